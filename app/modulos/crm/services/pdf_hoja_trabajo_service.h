#pragma once

#include "marco/controlador.h"
#include "models/crm_models.h"
#include "models/venta_documento.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Lo que se imprime de una hoja de trabajo además de la hoja misma.
struct DatosPdfHojaTrabajo {
    QString direccionCliente;
    std::optional<VentaTicket> documentoVinculado{};
    QString nombreCliente;
    QString nombreTecnico;
    QString rfcCliente;
    CrmServicio hoja;
    QString telefonoCliente;
    QString cedulaTecnico;
    bool tecnicoEsAutorizador = false;
};

// La hoja de trabajo en hoja carta: encabezado, cliente y datos, la ficha de su tipo, el
// informe, las observaciones, los materiales, las fotos, las firmas y, si está ligada a un
// documento de venta, las páginas de ese documento. El arranque registra uno para siempre.
class PdfHojaTrabajoService : public Servicio {
    Q_OBJECT
public:
    PdfHojaTrabajoService();
    ~PdfHojaTrabajoService() override;

    // Escribe "hoja_trabajo_<id>.pdf" en la carpeta temporal privada (reemplaza el anterior) y
    // lo abre, bajo el aviso "Generando PDF…". Los fallos llegan a quien llama.
    virtual QCoro::Task<> generarYAbrir(DatosPdfHojaTrabajo datos);
    QCoro::Task<QByteArray> generarPdfBytes(DatosPdfHojaTrabajo datos);

    static QString nombreArchivo(const CrmServicio& hoja);
    QString ultimoArchivo() const { return ultimoArchivo_; }

private:
    QCoro::Task<> generarYAbrirSinOverlay_(DatosPdfHojaTrabajo datos);
    QString ultimoArchivo_;
};

// Los renglones de cada ficha ("Etiqueta: valor"), como salen en el PDF.
QStringList lineasFichaComputoPdf(const CrmFichaComputo& f);
QStringList lineasFichaCamarasPdf(const CrmFichaCamaras& f);
QStringList lineasFichaSoftwarePdf(const CrmFichaSoftware& f);
QStringList lineasFichaCotizacionPdf(const CrmFichaCotizacion& f);
// "Etiqueta:  Sí  |  No  |  N/A" con la respuesta entre corchetes.
QString filaCheckPdf(const QString& etiqueta, const QString& valor);
// El texto recortado con sus saltos normalizados; "-" si queda vacío.
QString textoOVacioPdf(const QString& texto);

} // namespace nuvra
