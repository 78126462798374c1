#pragma once

#include "marco/controlador.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

struct CorteCaja;

// El reporte "CORTE DE DINERO" de un corte de caja en hoja carta. Sin estado: quien lo
// necesita primero registra la instancia (asegurar) y los demás la encuentran.
class PdfCorteCajaService : public Servicio {
    Q_OBJECT
public:
    static PdfCorteCajaService& asegurar();

    // Escribe el PDF en la carpeta temporal y lo abre en el visor, bajo el aviso de carga.
    // Todo fallo llega a quien llama.
    QCoro::Task<> generarYAbrir(CorteCaja corte);
    QCoro::Task<QByteArray> generarPdfBytes(CorteCaja corte);

    // "corte_caja_<fecha sin guiones>_f<folio>.pdf"; lo que no cabe en un nombre de archivo
    // (":" de una hora, "/") queda como "_".
    static QString nombreArchivo(const CorteCaja& corte);
    // "2024-05-01 6:30 p. m." en hora local; el texto tal cual si no es fecha y hora ISO;
    // nada si viene vacío.
    static std::optional<QString> formatoFechaHora_(const std::optional<QString>& texto);

private:
    QCoro::Task<> escribirYAbrir_(CorteCaja corte);
};

} // namespace nuvra
