// Timbrado y archivos del CFDI desde el historial. Todavía sin flujo: cada operación
// responde que no timbró o no hace nada.
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"

namespace nuvra {

// Because of co_return the body is a coroutine, so callers co_await it like the longer operations
// even though it answers at once.
QCoro::Task<bool> HistorialVentasController::facturarDocumentoPorId(qint64, std::optional<SeleccionTimbradoCfdi>) {
    co_return false;
}

QCoro::Task<bool> HistorialVentasController::iniciarFacturacion(VentaDocumentoResumen, std::optional<qint64>,
                                                                std::optional<SeleccionTimbradoCfdi>) {
    co_return false;
}

QCoro::Task<> HistorialVentasController::abrirPdfFacturaCfdi(VentaDocumentoResumen) { co_return; }
QCoro::Task<> HistorialVentasController::enviarFacturaPorCorreo(VentaDocumentoResumen) { co_return; }
QCoro::Task<> HistorialVentasController::consultarEstadoFactura(VentaDocumentoResumen) { co_return; }
QCoro::Task<> HistorialVentasController::previaFactura(VentaDocumentoResumen, std::optional<qint64>) { co_return; }

// An empty optional says there are no files to hand over, which is different from a failure:
// imprimirFacturaEn_ and entregarArchivoFacturaCfdi_ both answer it with a result that carries no
// error, so no failure notice appears.
QCoro::Task<std::optional<ArchivosCfdiPreparados>>
HistorialVentasController::prepararPdfYXmlCfdi(VentaDocumentoResumen) {
    co_return std::nullopt;
}

QCoro::Task<std::optional<ArchivosCfdiPreparados>>
HistorialVentasController::descargarXmlYGenerarPdfCfdi(VentaDocumentoResumen) {
    co_return std::nullopt;
}

// The sale id in decimal is the base of the CFDI file names: idVenta 42 gives "42", which
// nombresSalida turns into factura_42.pdf and 42.xml. The folio plays no part, so its characters
// cannot reach these names.
QString HistorialVentasController::slugArchivoCfdi(const VentaDocumentoResumen& fila) {
    return QString::number(fila.idVenta);
}

QCoro::Task<> HistorialVentasController::mostrarPreviaFacturaPdf(QString, std::optional<qint64>, qint64, QString,
                                                                 SeleccionTimbradoCfdi) {
    co_return;
}

QCoro::Task<> HistorialVentasController::entregarArchivoCfdi(bool, QByteArray, QString, QString, QString) {
    co_return;
}

} // namespace nuvra
