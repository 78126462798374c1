#pragma once

#include "core/validators/telefono_internacional.h"
#include "marco/controlador.h"

#include <QProperty>
#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

// La salida de los documentos de venta fuera de la impresora: el último PDF generado y el
// chat de WhatsApp con el cliente. Un solo servicio sin etiqueta, que registra quien lo
// necesita primero y se queda para el resto del proceso.
class VentaDocumentoSalidaService : public Servicio {
    Q_OBJECT
public:
    // El registrado; si no hay, lo crea y lo registra.
    static VentaDocumentoSalidaService& asegurar();

    // Ruta del último PDF generado; vacía al principio y tras limpiarArchivoPdf.
    QProperty<QString> archivoPdf;
    // Lo comparten las operaciones que muestran el diálogo de progreso.
    QProperty<bool> ocupado{false};

    void limpiarArchivoPdf();

    // Sin teléfono avisa y no abre nada; con él, el chat (que exige 10 cifras).
    QCoro::Task<> abrirWhatsAppCliente(PaisTelefonoCliente pais, QString telefono);
};

} // namespace nuvra
