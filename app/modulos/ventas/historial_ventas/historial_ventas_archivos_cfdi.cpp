// Los archivos del CFDI timbrado (PDF hecho en el equipo desde el XML, correo, estado) y la
// previa de la factura de un documento sin timbrar.
#include "core/pdf/log_factura_pdf.h"
#include "core/pdf/pdf_venta_documentos_shared.h"
#include "core/platform/archivo_temporal_helper_io.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/control_dialogo_progreso.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/limite_tiempo.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/ventas/historial_ventas/dialogos/timbrado_dialogos.h"
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"
#include "modulos/ventas/models/venta_factura_models.h"
#include "modulos/ventas/pdf/pdf_factura_cfdi_service.h"
#include "modulos/ventas/services/venta_facturacion_sat_helper.h"
#include "services/api_ventas_service.h"

#include <QElapsedTimer>
#include <chrono>
#include <stdexcept>

namespace nuvra {

namespace {

// The 45 is also written out in the log texts and in the user message of
// descargarXmlYGenerarPdfCfdi_, so changing the limit means changing those texts too.
constexpr std::chrono::seconds kLimitePdfCfdi{45};

// Keeps the log short: 48 characters or fewer are shown whole, while a 60-character text gives its
// first 48 plus the ellipsis. Blank text gives "(vacio)".
QString vistaXmlParaLog(const QString& xml) {
    const QString t = xml.trimmed();
    if (t.isEmpty()) return QStringLiteral("(vacio)");
    return t.size() > 48 ? t.left(48) + QStringLiteral(u"…") : t;
}

// A PDF starts with "%PDF", so these four bytes show in the log whether the generator returned
// one. The size check covers empty or truncated output.
QString cabeceraPdfParaLog(const QByteArray& pdf) {
    return pdf.size() < 4 ? QStringLiteral("?") : QString::fromLatin1(pdf.left(4));
}

// Ignores case, so "Factura.PDF" counts; an empty list gives false.
bool tieneAdjuntoPdf(const QStringList& adjuntos) {
    return std::any_of(adjuntos.begin(), adjuntos.end(),
                       [](const QString& a) { return a.toLower().endsWith(QStringLiteral(".pdf")); });
}

void avisarXmlVacioCfdi() {
    AppSnackbar::banner(QStringLiteral("Factura"),
                        QStringLiteral(u"El XML está vacío; no se puede continuar"));
}

// Sin estado; vive todo el proceso porque un PDF que pasa del límite sigue armándose.
const PdfFacturaCfdiService& servicioPdfCfdi() {
    // Built on the first call, and C++ guarantees a single construction even if several threads
    // arrive at once.
    static const PdfFacturaCfdiService servicio;
    return servicio;
}

} // namespace

QString HistorialVentasController::slugArchivoCfdi(const VentaDocumentoResumen& fila) {
    // Falls back from full folio to UUID to sale id, skipping blank values. With both texts blank
    // and idVenta 812, the base is "812", so the name never starts from an empty text.
    QString base = fila.folioCfdiCompleto();
    if (base.trimmed().isEmpty()) base = fila.uuidCfdi;
    if (base.trimmed().isEmpty()) base = QString::number(fila.idVenta);
    return slugArchivoDesdeFolio(base, fila.idVenta);
}

QCoro::Task<ArchivosCfdi> HistorialVentasController::prepararPdfYXmlCfdi(VentaDocumentoResumen fila) {
    // La capa de progreso llama a la corrutina miembro, ligada al controlador.
    auto tarea = [this, fila] { return descargarXmlYGenerarPdfCfdi_(fila); };
    auto conAviso = conOverlayCargaSimple(std::move(tarea), QStringLiteral(u"Generando factura PDF…"));
    ArchivosCfdi r = co_await std::move(conAviso);
    // The result has three states: a failure, a success with no files because the XML was empty,
    // and a success with files. Testing r first avoids dereferencing a failure. The empty case is
    // announced here, so callers only log it, whereas a failure is left for them to show.
    if (r && !*r) avisarXmlVacioCfdi();
    co_return r;
}

QCoro::Task<ArchivosCfdi>
HistorialVentasController::descargarXmlYGenerarPdfCfdi_(VentaDocumentoResumen fila) {
    // Started before the download, so the time logged at the end covers both the request and the
    // PDF.
    QElapsedTimer reloj;
    reloj.start();
    logFacturaPdf(QStringLiteral("GET /ventas/%1/factura/xml (para PDF)").arg(fila.idVenta));
    auto descarga = buscar<ApiVentasService>().descargarXmlFacturaVenta(fila.idVenta);
    auto descargado = co_await intentar(descarga);
    // The failure is handed back inside the result, not thrown, so callers inspect the returned
    // value to tell what happened.
    if (!descargado) co_return ArchivosCfdi::sinValorDe(descargado);
    const QString xml = std::move(descargado).valor();
    logFacturaPdf(QStringLiteral("XML recibido %1 caracteres en %2 ms preview=%3")
                      .arg(xml.size())
                      .arg(reloj.elapsed())
                      .arg(vistaXmlParaLog(xml)));
    // XML made only of spaces counts as empty. It returns a success without files, not an error,
    // which is what lets prepararPdfYXmlCfdi choose its own warning.
    if (xml.trimmed().isEmpty()) {
        logFacturaPdf(QStringLiteral(u"XML vacío; no se puede generar PDF"), OpcionesLogFacturaPdf::aviso());
        co_return ArchivosCfdi(std::nullopt);
    }
    logFacturaPdf(QStringLiteral("Inicio generarPdfBytesDesdeXml timeout=45s"));
    // The payment reference is built from the row's payment fields and passed to the generator
    // next to the XML.
    const QString referencia =
        referenciaPagoFactura(fila.folioPago, fila.formaPagoSat, fila.terminacionTarjeta, fila.tipoCobro);
    auto render = conLimite(servicioPdfCfdi().generarPdfBytesDesdeXml(xml, referencia), kLimitePdfCfdi);
    auto generado = co_await intentar(render);
    if (!generado) {
        // La falla del PDF queda en la bitácora de facturas; el plazo vencido, con su texto para
        // el usuario.
        if (generado.falloDe<ErrorTiempoAgotado>()) {
            // The log receives the original timeout, while the caller gets a new exception whose
            // text can be shown to the user.
            logFacturaPdf(QStringLiteral("Timeout generando PDF (>45s)"),
                          OpcionesLogFacturaPdf::conError(generado.fallo()));
            co_return ArchivosCfdi::conFallo(std::make_exception_ptr(
                std::runtime_error("La generación del PDF tardó más de 45 segundos")));
        }
        logFacturaPdf(QStringLiteral(u"generarPdfBytesDesdeXml falló"),
                      OpcionesLogFacturaPdf::conError(generado.fallo()));
        // Any failure other than the timeout goes up unchanged, so the caller can still tell its
        // type.
        co_return ArchivosCfdi::sinValorDe(generado);
    }
    const QByteArray pdf = std::move(generado).valor();
    const QString slug = slugArchivoCfdi(fila);
    logFacturaPdf(QStringLiteral("PDF generado %1 bytes total=%2 ms cabecera=%3")
                      .arg(pdf.size())
                      .arg(reloj.elapsed())
                      .arg(cabeceraPdfParaLog(pdf)));
    logFacturaPdf(QStringLiteral("slug archivo=") + slug);
    co_return ArchivosCfdi(ArchivosCfdiPreparados{pdf, slug, xml});
}

// Chooses among three routes: a PDF with abrirPdf opens in the viewer, a PDF without it is shared
// as PDF, and any other type is shared as a file. abrirPdf has no effect on a file that is not a
// PDF, and textoShare is used only in the last route. A failure in any route propagates, so the
// caller has to wrap the call.
QCoro::Task<> HistorialVentasController::entregarArchivoCfdi(bool abrirPdf, QByteArray bytes, QString mime,
                                                             QString nombreArchivo, QString textoShare) {
    logFacturaPdf(QStringLiteral("entregarArchivoCfdi archivo=%1 mime=%2 bytes=%3 abrirPdf=%4")
                      .arg(nombreArchivo, mime)
                      .arg(bytes.size())
                      .arg(abrirPdf ? QStringLiteral("true") : QStringLiteral("false")));
    // Exact comparison: "application/PDF" or a type with parameters would take the generic file
    // route.
    const bool esPdf = mime == QStringLiteral("application/pdf");
    if (esPdf && abrirPdf) {
        logFacturaPdf(QStringLiteral("entregarArchivoCfdi ruta=abrir visor"));
        auto t = abrirPdfDesdeBytes(bytes, nombreArchivo);
        co_await std::move(t);
        logFacturaPdf(QStringLiteral("entregarArchivoCfdi ruta=abrir visor terminada"));
    } else if (esPdf) {
        logFacturaPdf(QStringLiteral("entregarArchivoCfdi ruta=compartir PDF"));
        auto t = compartirPdfDesdeBytes(bytes, nombreArchivo);
        co_await std::move(t);
        logFacturaPdf(QStringLiteral("entregarArchivoCfdi ruta=compartir PDF terminada"));
    } else {
        logFacturaPdf(QStringLiteral("entregarArchivoCfdi ruta=compartir archivo"));
        auto t = compartirBytesComoArchivo(bytes, mime, nombreArchivo, textoShare);
        co_await std::move(t);
        logFacturaPdf(QStringLiteral("entregarArchivoCfdi ruta=compartir archivo terminada"));
    }
}

QCoro::Task<> HistorialVentasController::abrirPdfFacturaCfdi(VentaDocumentoResumen fila) {
    logFacturaPdf(QStringLiteral("abrirPdfFacturaCfdi inicio idVenta=%1 folio=%2 cargando=%3")
                      .arg(fila.idVenta)
                      .arg(fila.folio, cargando.value() ? QStringLiteral("true") : QStringLiteral("false")));
    // Both checks run before cargando is raised, so these exits have no flag to lower.
    if (fila.idVenta <= 0) {
        logFacturaPdf(QStringLiteral(u"abrirPdfFacturaCfdi abortado: idVenta inválido"), OpcionesLogFacturaPdf::aviso());
        AppSnackbar::banner(QStringLiteral("Factura PDF"), QStringLiteral(u"Documento inválido"));
        co_return;
    }
    if (!fila.puedeDescargarCfdi()) {
        logFacturaPdf(QStringLiteral("abrirPdfFacturaCfdi abortado: sin CFDI descargable estado=") +
                          fila.estadoFactura,
                      OpcionesLogFacturaPdf::aviso());
        AppSnackbar::banner(
            QStringLiteral("Factura SAT"),
            QStringLiteral("No hay factura del SAT: primero debe timbrarse el CFDI correctamente."));
        co_return;
    }
    cargando = true;
    logFacturaPdf(QStringLiteral("Spinner ON, pidiendo XML+PDF"));
    // Used for a failed preparation and for a failed delivery, so both are logged and shown alike.
    // An HTTP error changes only the log text, not the notice.
    const auto fallar = [](const std::exception_ptr& fallo) {
        logFacturaPdf(falloDe<ErrorHttp>(fallo) ? QStringLiteral("abrirPdfFacturaCfdi DioException")
                                                : QStringLiteral("abrirPdfFacturaCfdi error"),
                      OpcionesLogFacturaPdf::conError(fallo));
        avisarFallo(fallo, {.titulo = QStringLiteral("Factura PDF"), .texto = TextoDeFallo::facturaPdf, .comoError = true});
    };
    auto preparacion = prepararPdfYXmlCfdi(fila);
    const ArchivosCfdi archivos = co_await std::move(preparacion);
    if (!archivos) {
        fallar(archivos.fallo());
    } else if (!*archivos) {
        // No banner here, because prepararPdfYXmlCfdi has already warned about the empty XML.
        logFacturaPdf(QStringLiteral(u"preparar devolvió null, no hay PDF"), OpcionesLogFacturaPdf::aviso());
    } else {
        // The first asterisk opens the result and the second the optional. The reference stays
        // valid across the wait below because archivos lives in this coroutine until it ends.
        const ArchivosCfdiPreparados& a = **archivos;
        // Lowered before the delivery so the history does not stay busy while the file is handed
        // to the viewer.
        cargando = false;
        logFacturaPdf(QStringLiteral("Spinner OFF, entregar PDF %1 bytes slug=%2").arg(a.pdfBytes.size()).arg(a.slug));
        auto tareaEntregado =
            entregarArchivoCfdi(true, a.pdfBytes, QStringLiteral("application/pdf"),
                                QStringLiteral("factura_") + a.slug + QStringLiteral(".pdf"),
                                QStringLiteral("Factura CFDI ") + fila.folio);
        // Wrapped because entregarArchivoCfdi lets its failures through; without this, one would
        // skip the closing lines below.
        const auto entregado = co_await intentar(tareaEntregado);
        if (entregado)
            logFacturaPdf(QStringLiteral("abrirPdfFacturaCfdi entrega terminada"));
        else
            fallar(entregado.fallo());
    }
    // The failure and empty-XML branches arrive with the flag still raised, and this is where they
    // lower it.
    cargando = false;
    logFacturaPdf(QStringLiteral("abrirPdfFacturaCfdi finally cargando=false"));
}

QCoro::Task<> HistorialVentasController::enviarFacturaPorCorreo(VentaDocumentoResumen fila) {
    // The failure lambda below captures this title by reference, which is valid because both live
    // in the same coroutine frame.
    const QString titulo = QStringLiteral("Correo CFDI");
    if (fila.idVenta <= 0 || !fila.puedeDescargarCfdi()) {
        AppSnackbar::banner(titulo, QStringLiteral("La venta debe estar timbrada"));
        co_return;
    }
    // Held until the coroutine ends, which is why the early exits below do not touch cargando by
    // hand as abrirPdfFacturaCfdi does.
    const BanderaOcupado ocupado(cargando);
    logFacturaPdf(QStringLiteral("enviarFacturaPorCorreo inicio idVenta=%1").arg(fila.idVenta));
    // De una petición, su texto técnico; de otra falla, su propio texto.
    const auto fallar = [&titulo](const std::exception_ptr& fallo) {
        logFacturaPdf(falloDe<ErrorHttp>(fallo) ? QStringLiteral("enviarFacturaPorCorreo DioException")
                                                : QStringLiteral("enviarFacturaPorCorreo error"),
                      OpcionesLogFacturaPdf::conError(fallo));
        avisarFallo(fallo, {.titulo = titulo, .texto = TextoDeFallo::tecnico, .textoPropio = true});
    };
    auto preparacion = prepararPdfYXmlCfdi(fila);
    const ArchivosCfdi archivos = co_await std::move(preparacion);
    if (!archivos) {
        fallar(archivos.fallo());
        co_return;
    }
    if (!*archivos) {
        logFacturaPdf(QStringLiteral("enviarFacturaPorCorreo abortado: sin PDF/XML"), OpcionesLogFacturaPdf::aviso());
        co_return;
    }
    // Base64 uses four characters for every three bytes, so a 300,000-byte PDF becomes 400,000
    // characters; the log line below gives both sizes. The output is pure ASCII, so fromLatin1
    // loses nothing.
    const QString base64 = QString::fromLatin1((*archivos)->pdfBytes.toBase64());
    logFacturaPdf(QStringLiteral("enviarFacturaPorCorreo PDF listo bytes=%1 b64Chars=%2")
                      .arg((*archivos)->pdfBytes.size())
                      .arg(base64.size()));
    auto tareaEnviado = buscar<ApiVentasService>().enviarEmailCfdiVenta(fila.idVenta, base64);
    const auto enviado = co_await intentar(tareaEnviado);
    if (!enviado) {
        fallar(enviado.fallo());
        co_return;
    }
    const ResultadoEmailVenta& r = *enviado;
    const QString adjuntos = r.adjuntos.isEmpty() ? QStringLiteral("(sin lista)") : r.adjuntos.join(QStringLiteral(", "));
    logFacturaPdf(QStringLiteral("enviarFacturaPorCorreo respuesta enviado=%1 adjuntos=%2 omitido=%3")
                      .arg(r.enviado ? QStringLiteral("true") : QStringLiteral("false"), adjuntos,
                           r.pdfOmitidoMotivo.value_or(QStringLiteral("-"))));
    // Success needs both the sent flag and a PDF among the attachments. With enviado true but only
    // "factura.xml" listed, the flow goes to the other branch and tells the user the PDF was not
    // attached.
    if (r.enviado && tieneAdjuntoPdf(r.adjuntos)) {
        QString mensaje = r.mensaje + QStringLiteral(u" · Adjuntos: ") + adjuntos;
        if (r.jobId) mensaje += QStringLiteral(" (") + *r.jobId + QLatin1Char(')');
        AppSnackbar::banner(titulo, mensaje);
    } else {
        // An absent reason and an empty one are treated alike: both lead to the generic text with
        // the attachment list.
        const QString motivo = r.pdfOmitidoMotivo.value_or(QString());
        AppSnackbar::banner(titulo,
                            !motivo.isEmpty() ? motivo : QStringLiteral(u"No se adjuntó el PDF. Adjuntos: ") + adjuntos);
    }
}

QCoro::Task<> HistorialVentasController::consultarEstadoFactura(VentaDocumentoResumen fila) {
    // Returns without notice for ids of zero or less. There is no check for a stamped CFDI, since
    // the query also serves invoices still without a UUID.
    if (fila.idVenta <= 0) co_return;
    // Stays raised through the request and until the dialog with the result closes; the failure
    // exit lowers it on its own.
    cargando = true;
    auto tareaConsulta = buscar<ApiVentasService>().consultarFacturaVenta(fila.idVenta);
    const auto consulta = co_await intentar(tareaConsulta);
    if (!consulta) {
        // De una petición, su texto técnico; de otra falla, su propio texto.
        avisarFallo(
            consulta,
            {.titulo = QStringLiteral("Factura"), .texto = TextoDeFallo::tecnico, .textoPropio = true});
        cargando = false;
        co_return;
    }
    const VentaFacturaResultado& r = *consulta;
    QStringList lineas;
    if (const QString folioCfdi = fila.folioCfdiCompleto(); !folioCfdi.isEmpty())
        lineas << QStringLiteral("Factura ") + folioCfdi;
    // The UUID and status lines always appear, so the dialog has at least two. Folio, code, detail
    // and note are added only when they have text.
    lineas << (r.uuid.trimmed().isEmpty() ? QStringLiteral(u"UUID: (sin UUID — aún no timbrada)")
                                          : QStringLiteral("UUID: ") + r.uuid);
    lineas << QStringLiteral("Estado: ") + etiquetaEstadoFactura(r.estadoFactura);
    if (const QString c = r.codigoErrorFactura.value_or(QString()).trimmed(); !c.isEmpty())
        lineas << QStringLiteral(u"Código: ") + c;
    if (const QString m = r.mensajeErrorFactura.value_or(QString()).trimmed(); !m.isEmpty())
        lineas << QStringLiteral("Detalle: ") + m;
    if (const QString n = r.nota.value_or(QString()).trimmed(); !n.isEmpty()) lineas << n;
    auto dialogo = mostrarLineasFactura(QStringLiteral("Venta ") + fila.folio, lineas);
    co_await std::move(dialogo);
    cargando = false;
}

} // namespace nuvra
