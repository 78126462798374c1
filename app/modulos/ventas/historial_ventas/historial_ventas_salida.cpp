// La salida de los documentos desde el historial: impresión en ticket u hoja, PDF, WhatsApp,
// correo, el texto para el proveedor y los archivos del CFDI (PDF, ZIP y XML).
#include "core/impresion/impresion_ticket_service.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/pdf/log_factura_pdf.h"
#include "core/pdf/pdf_venta_documentos_shared.h"
#include "core/platform/archivo_temporal_helper_io.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/control_dialogo_progreso.h"
#include "marco/http/error_http.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "marco/texto_xml.h"
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"
#include "modulos/ventas/historial_ventas/historial_ventas_menu_visibilidad.h"
#include "modulos/ventas/impresion/formato_impresion_dialogo.h"
#include "modulos/ventas/pdf/pdf_factura_cfdi_ticket_service.h"
#include "modulos/ventas/pdf/pdf_ticket_service.h"
#include "modulos/ventas/pdf/pdf_ticket_venta_service.h"
#include "modulos/ventas/services/cfdi_paquete_zip_service.h"
#include "modulos/ventas/services/cfdi_xml_parser.h"
#include "modulos/ventas/services/venta_documento_salida_service.h"
#include "modulos/ventas/services/venta_facturacion_sat_helper.h"
#include "services/api_ventas_service.h"

#include <exception>

namespace nuvra {

namespace {

const QString kMensajeCargandoDocumento = QStringLiteral(u"Cargando documento…");

// Los fallos al leer el documento para el PDF, la carta o WhatsApp: de una petición, su
// descripción; de otra falla, su propio texto.
ComoAvisarFallo avisoCargaSalida(const QString& sinMensaje) {
    return {.siNo = sinMensaje, .texto = TextoDeFallo::descripcion, .textoPropio = true};
}

// Imprimir: de una petición, lo que diga `comoPeticion`; de otra falla, su texto tras el prefijo.
ComoAvisarFallo avisoImpresionSalida(const std::exception_ptr& fallo, ComoAvisarFallo comoPeticion) {
    if (falloDe<ErrorHttp>(fallo)) return comoPeticion;
    return {.titulo = QStringLiteral("Imprimir"), .textoPropio = true, .prefijo = QStringLiteral("No se pudo imprimir: ")};
}

} // namespace

// Builds the names from two independent bases: the cleaned folio for sale output and slugCfdi for
// invoice output. With slugCfdi "42" the invoice names are factura_42, factura_ticket_42,
// factura_42.pdf, 42_cfdi.zip and 42.xml. Callers that print a sale or write the supplier text
// pass an empty slugCfdi, so they must read just the names built from the folio.
HistorialVentasController::NombresSalidaHistorial
HistorialVentasController::nombresSalida(const QString& folio, qint64 idVenta, const QString& slugCfdi) {
    const QString slug = slugArchivoDesdeFolio(folio, idVenta);
    NombresSalidaHistorial n;
    n.ventaHoja = QStringLiteral("venta_") + slug;
    n.ventaTicket = QStringLiteral("ticket_") + slug;
    n.facturaHoja = QStringLiteral("factura_") + slugCfdi;
    n.facturaTicket = QStringLiteral("factura_ticket_") + slugCfdi;
    n.facturaPdf = QStringLiteral("factura_") + slugCfdi + QStringLiteral(".pdf");
    n.paqueteZip = slugCfdi + QStringLiteral("_cfdi.zip");
    n.pdfEnZip = slugCfdi + QStringLiteral(".pdf");
    n.xmlEnZip = slugCfdi + QStringLiteral(".xml");
    n.facturaXml = slugCfdi + QStringLiteral(".xml");
    // El folio llega al nombre del archivo: limpio, como todos los demás.
    n.sufijoTxtProveedor = slug;
    return n;
}

// Takes the print service by reference, so the caller has to keep it alive until this task ends;
// imprimirVentaEn_ and imprimirFacturaEn_ do so by awaiting it. The PDF and the job name come by
// value and belong to this coroutine.
QCoro::Task<> HistorialVentasController::enviarTicketImpresion_(const ImpresionTicketService& impresion, QByteArray pdf,
                                                                QString nombreTrabajo) {
    // El diálogo de impresión del sistema viene enseguida: sin aviso de progreso encima.
    if (impresion.tipo() == u"SISTEMA") {
        auto trabajo = impresion.imprimirPdfTicket(pdf, nombreTrabajo);
        co_await std::move(trabajo);
        co_return;
    }
    // The overlay receives a function that starts the work, not a running task, so printing begins
    // when the overlay calls it. The lambda holds its own copies of the PDF and the name.
    auto paso = [&impresion, pdf, nombreTrabajo]() { return impresion.imprimirPdfTicket(pdf, nombreTrabajo); };
    auto trabajo = conOverlayCargaSimple(std::move(paso), QStringLiteral(u"Preparando ticket…"));
    co_await std::move(trabajo);
}

// The steps go from cheap to costly: check the type, ask for the format, read the document, then
// generate and print. Leaving the format dialog without a choice therefore costs no document read.
QCoro::Task<> HistorialVentasController::imprimirVenta(VentaDocumentoResumen fila) {
    if (!HistorialVentasMenuVisibilidad::mostrarImprimirTicket(fila)) {
        AppSnackbar::banner(QStringLiteral("Imprimir"), QStringLiteral("Solo las ventas se pueden imprimir"));
        co_return;
    }
    // Lives in this frame until the end because imprimirVentaEn_ and enviarTicketImpresion_ hold
    // references to it across their waits.
    const ImpresionTicketService impresion;
    const int ancho = impresion.anchoMm();
    auto eleccion = elegirFormatoImpresion(ancho, impresion.descripcionDestino(),
                                           QStringLiteral("Imprimir venta ") + fila.folio);
    const std::optional<FormatoImpresion> formato = co_await std::move(eleccion);
    if (!formato) co_return;
    auto carga = cargarDocumentoParaSalida_(fila, QStringLiteral("No se pudo obtener ticket"));
    const std::optional<VentaTicket> leido = co_await std::move(carga);
    // No notice here: cargarDocumentoParaSalida_ has already shown the failure or the user has
    // declined to retry.
    if (!leido) co_return;
    // Wraps generation and printing together, so an exception from either one arrives as a failed
    // result and gets a single notice.
    const auto impreso = co_await intentar(imprimirVentaEn_(impresion, *leido, *formato == FormatoImpresion::hoja));
    if (!impreso)
        avisarFallo(impreso, avisoImpresionSalida(impreso.fallo(),
                                                  {.siNo = QStringLiteral("No se pudo obtener ticket"),
                                                   .texto = TextoDeFallo::descripcion}));
}

// Lets exceptions out on purpose of its contract: imprimirVenta catches them with intentar. Both
// branches generate the PDF under a progress overlay and print afterwards, but the sheet goes
// straight to the printer service while the ticket passes through enviarTicketImpresion_, which
// decides whether printing needs an overlay too.
QCoro::Task<> HistorialVentasController::imprimirVentaEn_(const ImpresionTicketService& impresion, VentaTicket ticket,
                                                          bool enHoja) {
    const NombresSalidaHistorial nombres = nombresSalida(ticket.folio, ticket.idVenta, QString());
    if (enHoja) {
        // En hoja siempre sale la carta de compra, también para una venta de contado.
        auto generar = [ticket]() { return buscar<PdfTicketService>().generarPdfCompraCreditoCartaBytes(ticket); };
        auto generacion = conOverlayCargaSimple(std::move(generar), QStringLiteral(u"Generando hoja…"));
        const QByteArray pdf = co_await std::move(generacion);
        auto trabajo = impresion.imprimirPdfHoja(pdf, nombres.ventaHoja);
        co_await std::move(trabajo);
    } else {
        // The paper width in millimetres shapes the ticket drawing; the sheet branch has no use
        // for it.
        const int ancho = impresion.anchoMm();
        // El servicio vive en esta corrutina mientras dibuja: su corrutina sigue con él
        // después de cada espera (un temporal ya no estaría).
        const PdfTicketVentaService servicio;
        auto generar = [&servicio, ticket, ancho]() { return servicio.generarPdfBytes(ticket, false, ancho); };
        auto generacion = conOverlayCargaSimple(std::move(generar), QStringLiteral(u"Generando ticket…"));
        const QByteArray pdf = co_await std::move(generacion);
        auto envio = enviarTicketImpresion_(impresion, pdf, nombres.ventaTicket);
        co_await std::move(envio);
    }
}

// Draws the invoice ticket from the XML, not from the sale row: download, parse, add logo and
// company name, then generate. An empty optional means the XML was blank and the user has been
// told; download and parsing errors leave as exceptions for the caller's intentar.
QCoro::Task<std::optional<QByteArray>> HistorialVentasController::generarPdfFacturaTicket_(VentaDocumentoResumen fila,
                                                                                          int anchoMm) {
    auto descarga = buscar<ApiVentasService>().descargarXmlFacturaVenta(fila.idVenta);
    const QString xml = co_await std::move(descarga);
    // Trimmed before the test, so an answer made of spaces or line breaks also stops here and does
    // not reach the parser.
    if (xml.trimmed().isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Factura"), QStringLiteral(u"El XML está vacío; no se puede continuar"));
        co_return std::nullopt;
    }
    auto lectura = CfdiXmlParser::parsearEnSegundoPlano(xml);
    const CfdiRepresentacion cfdi = co_await std::move(lectura);
    auto lecturaLogo = cargarLogoEmpresaMemoryImage();
    const std::optional<QImage> logo = co_await std::move(lecturaLogo);
    QString empresa;
    // The settings service is optional: when it is not registered the company name stays empty and
    // the ticket is still generated.
    if (auto* ajustes = buscarSiExiste<AppSettingsService>()) empresa = ajustes->empresaNombre.value().trimmed();
    // The payment reference comes from the history row, the one piece of payment data here that is
    // not taken from the parsed XML.
    const QString referencia =
        referenciaPagoFactura(fila.folioPago, fila.formaPagoSat, fila.terminacionTarjeta, fila.tipoCobro);
    PdfFacturaCfdiTicketService servicio;
    auto generacion = servicio.generarPdfBytes(cfdi, anchoMm, logo, empresa, referencia);
    co_return co_await std::move(generacion);
}

// Asks for the format before any file is prepared, then leaves the work to imprimirFacturaEn_.
// That method reports failures as a Resultado, so the notice and the log entry are both made here
// from the same failure.
QCoro::Task<> HistorialVentasController::imprimirFactura(VentaDocumentoResumen fila) {
    if (!fila.puedeDescargarCfdi()) {
        AppSnackbar::banner(QStringLiteral("Factura SAT"),
                            QStringLiteral("No hay factura del SAT: primero debe timbrarse el CFDI correctamente."));
        co_return;
    }
    const ImpresionTicketService impresion;
    const int ancho = impresion.anchoMm();
    auto eleccion = elegirFormatoImpresion(ancho, impresion.descripcionDestino(),
                                           QStringLiteral("Imprimir factura ") + fila.folio);
    const std::optional<FormatoImpresion> formato = co_await std::move(eleccion);
    if (!formato) co_return;
    auto impresionFactura = imprimirFacturaEn_(impresion, fila, *formato == FormatoImpresion::hoja);
    const Resultado<void> impreso = co_await std::move(impresionFactura);
    if (!impreso) {
        logFacturaPdf(QStringLiteral("Imprimir factura falló"), OpcionesLogFacturaPdf::conError(impreso.fallo()));
        avisarFallo(impreso, avisoImpresionSalida(impreso.fallo(), {.titulo = QStringLiteral("Imprimir"),
                                                                    .texto = TextoDeFallo::facturaPdf,
                                                                    .comoError = true}));
    }
}

// There are three endings: a failure, a print that was carried out, and a result without error
// although nothing was printed because there was no PDF. The caller shows a notice for the first
// alone, so whoever returns an empty PDF has to inform the user itself, as
// generarPdfFacturaTicket_ does.
QCoro::Task<Resultado<void>>
HistorialVentasController::imprimirFacturaEn_(const ImpresionTicketService& impresion,
                                              VentaDocumentoResumen fila, bool enHoja) {
    if (enHoja) {
        auto preparacion = prepararPdfYXmlCfdi(fila);
        const ArchivosCfdi archivos = co_await std::move(preparacion);
        // Two layers to open in order: first whether preparing failed, then whether it produced
        // files. sinValorDe carries the failure over to a result of type void.
        if (!archivos) co_return Resultado<void>::sinValorDe(archivos);
        if (!*archivos) co_return {};
        const NombresSalidaHistorial nombres = nombresSalida(fila.folio, fila.idVenta, (*archivos)->slug);
        auto trabajo = impresion.imprimirPdfHoja((*archivos)->pdfBytes, nombres.facturaHoja);
        co_return co_await intentar(trabajo);
    }
    const int ancho = impresion.anchoMm();
    // The row and width are copied into the lambda, but it also captures the controller, which
    // must stay alive until the overlay finishes.
    auto generar = [this, fila, ancho]() { return generarPdfFacturaTicket_(fila, ancho); };
    auto generacion =
        conOverlayCargaSimple(std::move(generar), QStringLiteral(u"Generando ticket de factura…"));
    const auto pdf = co_await intentar(generacion);
    if (!pdf) co_return Resultado<void>::sinValorDe(pdf);
    if (!*pdf) co_return {};
    // The ticket branch has no prepared files to take a slug from, so it derives one from the row;
    // the sheet branch uses the slug that came with the files.
    const NombresSalidaHistorial nombres = nombresSalida(fila.folio, fila.idVenta, slugArchivoCfdi(fila));
    auto envio = enviarTicketImpresion_(impresion, **pdf, nombres.facturaTicket);
    co_return co_await intentar(envio);
}

// The type is checked here because imprimirTicket does not look at the document.
QCoro::Task<> HistorialVentasController::generarTicket(VentaDocumentoResumen fila) {
    if (tipoDocumentoVentaDeTexto(fila.tipoDocumento) != TipoDocumentoVenta::venta) {
        AppSnackbar::banner(QStringLiteral("Ticket"), QStringLiteral("Solo las ventas pueden generar ticket"));
        co_return;
    }
    auto tarea = imprimirTicket(fila);
    co_await std::move(tarea);
}

QCoro::Task<> HistorialVentasController::imprimirTicket(VentaDocumentoResumen) {
    // La impresora Bluetooth solo existe en la aplicación del teléfono.
    AppSnackbar::banner(QStringLiteral(u"Impresión"),
                        QStringLiteral(u"La impresora Bluetooth solo está disponible en la app para Android o iOS."));
    co_return;
}

// Shared reader for printing, PDF, letter and WhatsApp. It repeats until the ticket is read, the
// failure is one that gets a plain notice, or the user declines to retry. An empty optional means
// the user has already seen a message, so callers just leave.
QCoro::Task<std::optional<VentaTicket>>
HistorialVentasController::cargarDocumentoParaSalida_(VentaDocumentoResumen fila, QString sinMensaje) {
    while (true) {
        // A new task is created on each round through this function, because a coroutine that has
        // already run to its failure cannot be awaited again for another attempt.
        auto cargar = [this, fila]() { return ticketDeItem_(fila); };
        auto tareaTicket = conOverlayCargaSimple(std::move(cargar), kMensajeCargandoDocumento);
        auto ticket = co_await intentar(tareaTicket);
        if (ticket) co_return std::move(ticket).valor();
        // Recién timbrada, la copia del equipo no trae la factura: en lugar de sacarla se
        // dice que el servidor no contestó y se ofrece leer otra vez.
        auto* api = buscarSiExiste<ApiVentasService>();
        // The retry question is reserved for sales with a server id that the API marks as readable
        // from the server alone. With idVenta 0, with no API service registered, or with an
        // unmarked sale, the failure is shown and the loop ends.
        if (fila.idVenta < 1 || !api || !api->ticketSoloDelServidor(fila.idVenta)) {
            avisarFallo(ticket, avisoCargaSalida(sinMensaje));
            co_return std::nullopt;
        }
        auto pregunta = ConfirmacionDialogo::mostrar(
            QStringLiteral(u"No se pudo leer el ticket del servidor. La venta ") + fila.folio +
                QStringLiteral(u" se acaba de timbrar y la copia guardada en el equipo no trae su factura."),
            QStringLiteral("Reintentar"), QStringLiteral("Ticket"));
        const bool otraVez = co_await std::move(pregunta);
        if (!otraVez) co_return std::nullopt;
    }
}

// The ticket stays in this frame while the output service works on it, since the task is awaited
// before returning.
QCoro::Task<> HistorialVentasController::crearPdfYAbrir(VentaDocumentoResumen fila) {
    auto carga = cargarDocumentoParaSalida_(fila, QStringLiteral("No se pudo obtener ticket"));
    const std::optional<VentaTicket> ticket = co_await std::move(carga);
    if (!ticket) co_return;
    auto salida = VentaDocumentoSalidaService::asegurar().generarPdfYAbrir(*ticket);
    co_await std::move(salida);
}

// Rejects quotations before loading anything, so they cost neither a request nor an overlay.
QCoro::Task<> HistorialVentasController::crearPdfCartaYAbrir(VentaDocumentoResumen fila) {
    if (tipoDocumentoVentaDeTexto(fila.tipoDocumento) != TipoDocumentoVenta::venta) {
        AppSnackbar::banner(QStringLiteral("PDF"), QStringLiteral("La carta aplica a ventas"));
        co_return;
    }
    auto carga = cargarDocumentoParaSalida_(fila, QStringLiteral("No se pudo obtener ticket"));
    const std::optional<VentaTicket> ticket = co_await std::move(carga);
    if (!ticket) co_return;
    auto salida = VentaDocumentoSalidaService::asegurar().generarPdfCompraCreditoCartaYAbrir(*ticket);
    co_await std::move(salida);
}

// Follows the same path as crearPdfYAbrir; the fallback text differs so that a failed read speaks
// of the sending and not of the ticket.
QCoro::Task<> HistorialVentasController::enviarDocumentoPorWhatsApp(VentaDocumentoResumen fila) {
    auto carga = cargarDocumentoParaSalida_(fila, QStringLiteral(u"No se pudo preparar el envío"));
    const std::optional<VentaTicket> ticket = co_await std::move(carga);
    if (!ticket) co_return;
    auto salida = VentaDocumentoSalidaService::asegurar().enviarDocumentoPorWhatsApp(*ticket);
    co_await std::move(salida);
}

// Has three routes. A document without a server copy but with a local id goes to the offline queue
// if that is available; without those it gets a banner; one stored on the server is sent now with
// its PDF. For example, idVenta 0 with local id "a1" is queued, and idVenta 0 with no local id is
// refused.
QCoro::Task<> HistorialVentasController::enviarDocumentoPorCorreo(VentaDocumentoResumen fila) {
    // Either sign is enough: a local document counts as lacking a server copy even if its idVenta
    // is positive.
    const bool sinServidor = fila.idVenta < 1 || fila.esLocal;
    if (sinServidor && fila.localId && !fila.localId->isEmpty() && colaOfflineDisponible()) {
        // The queue receives the kind of document as text, so anything that is not a quotation is
        // queued as "comprobante".
        const QString tipo = tipoDocumentoVentaDeTexto(fila.tipoDocumento) == TipoDocumentoVenta::cotizacion ? QStringLiteral("cotizacion")
                                                                 : QStringLiteral("comprobante");
        const auto encolado = co_await intentar(encolarCorreoVentaPendiente(tipo, *fila.localId));
        if (encolado)
            AppSnackbar::banner(QStringLiteral("Correo"), encolado->mensaje());
        else
            avisarFallo(encolado, {.titulo = QStringLiteral("Correo"),
                                   .siNo = QStringLiteral("El documento debe estar guardado en el servidor"),
                                   .texto = TextoDeFallo::fijo});
        co_return;
    }
    if (sinServidor) {
        AppSnackbar::banner(QStringLiteral("Correo"), QStringLiteral("El documento debe estar guardado en el servidor"));
        co_return;
    }
    const bool cotizacion = tipoDocumentoVentaDeTexto(fila.tipoDocumento) == TipoDocumentoVenta::cotizacion;
    const QString titulo = cotizacion ? QStringLiteral(u"Correo cotización") : QStringLiteral("Correo comprobante");
    // There is no co_await between this test and taking the flag, so another operation on the same
    // thread cannot slip in between. A second request while busy is dropped without a message. The
    // offline route above does not consult the flag.
    if (cargando.value()) co_return;
    const BanderaOcupado ocupado(cargando);
    // La capa de progreso llama a la corrutina miembro, ligada al controlador.
    auto paso = [this, fila, cotizacion] { return enviarCorreoConPdf_(fila, cotizacion); };
    auto tareaR = conOverlayCargaSimple(std::move(paso), QStringLiteral(u"Generando PDF y enviando correo…"));
    // Three outcomes follow: an exception, an answer that says the mail was not sent, and a sent
    // one. The second is a normal reply from the server call, so it needs its own test.
    const auto r = co_await intentar(tareaR);
    if (!r) {
        // De una petición, su texto técnico; de otra falla, su propio texto.
        avisarFallo(r, {.titulo = titulo, .texto = TextoDeFallo::tecnico, .textoPropio = true});
    } else if (!r->enviado) {
        // The reason may be absent or blank; both end up as an empty text and give way to the
        // general message.
        const QString motivo = r->pdfOmitidoMotivo.value_or(QString()).trimmed();
        AppSnackbar::banner(titulo, motivo.isEmpty() ? QStringLiteral("No se pudo encolar el correo") : motivo);
    } else {
        // A blank message is replaced and the job id is added when there is one: an empty message
        // with jobId "A17" shows "Correo encolado (A17)".
        QString texto = r->mensaje.trimmed().isEmpty() ? QStringLiteral("Correo encolado") : r->mensaje;
        if (r->jobId && !r->jobId->trimmed().isEmpty()) texto += QStringLiteral(" (") + *r->jobId + u')';
        AppSnackbar::banner(titulo, texto);
    }
}

// Reads the ticket, generates its PDF and sends it as text inside the request. Nothing is caught
// here: an error in any of the three steps reaches the intentar in enviarDocumentoPorCorreo, which
// shows it under the right title.
QCoro::Task<ResultadoEmailVenta> HistorialVentasController::enviarCorreoConPdf_(VentaDocumentoResumen fila,
                                                                                bool cotizacion) {
    auto lectura = ticketDeItem_(fila);
    const VentaTicket ticket = co_await std::move(lectura);
    auto generacion = VentaDocumentoSalidaService::asegurar().generarPdfBytes(ticket);
    const QByteArray pdf = co_await std::move(generacion);
    // Base64 uses plain ASCII characters, so fromLatin1 converts it without loss. The text is
    // about a third longer than the PDF: 300 bytes become 400 characters.
    const QString base64 = QString::fromLatin1(pdf.toBase64());
    auto& api = buscar<ApiVentasService>();
    // The conditional evaluates one branch, so a single request is created, for either the
    // quotation or the receipt.
    auto envio = cotizacion ? api.enviarEmailCotizacion(fila.idVenta, base64)
                            : api.enviarEmailComprobanteVenta(fila.idVenta, base64);
    co_return co_await std::move(envio);
}

// Outer layer of generarTxtProveedor_: it turns exceptions into notices. A failed request shows
// its description, while another kind of failure is shown under the "Proveedor" title.
QCoro::Task<> HistorialVentasController::generarTxtProveedor(VentaDocumentoResumen fila) {
    auto tareaHecho = generarTxtProveedor_(std::move(fila));
    const auto hecho = co_await intentar(tareaHecho);
    if (!hecho)
        avisarFallo(
            hecho, hecho.falloDe<ErrorHttp>()
                       ? ComoAvisarFallo{.siNo = QStringLiteral("No se pudo generar TXT proveedor"),
                                         .texto = TextoDeFallo::descripcion}
                       : ComoAvisarFallo{.titulo = QStringLiteral("Proveedor"),
                                         .siNo = QStringLiteral("No se pudo generar el TXT para proveedor")});
}

// Reads the ticket directly and not through cargarDocumentoParaSalida_, so there is no overlay or
// retry question here and read errors go to generarTxtProveedor.
QCoro::Task<> HistorialVentasController::generarTxtProveedor_(VentaDocumentoResumen fila) {
    auto lectura = ticketDeItem_(fila);
    const VentaTicket ticket = co_await std::move(lectura);
    // Returns normally after the banner, so the outer layer sees a success and does not add a
    // second message.
    if (ticket.items.isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Proveedor"), QStringLiteral(u"Este documento no tiene artículos"));
        co_return;
    }
    const NombresSalidaHistorial nombres = nombresSalida(ticket.folio, ticket.idVenta, QString());
    auto generacion =
        VentaDocumentoSalidaService::asegurar().generarTxtProveedor(ticket.items, nombres.sufijoTxtProveedor);
    co_await std::move(generacion);
}

// This method and the ZIP one share a single path; the flag picks the format, so a change to the
// checks or to the delivery affects both.
QCoro::Task<> HistorialVentasController::compartirPdfFacturaCfdi(VentaDocumentoResumen fila) {
    auto tarea = compartirArchivoFacturaCfdi_(fila, false);
    co_await std::move(tarea);
}

QCoro::Task<> HistorialVentasController::compartirZipFacturaCfdi(VentaDocumentoResumen fila) {
    auto tarea = compartirArchivoFacturaCfdi_(fila, true);
    co_await std::move(tarea);
}

// Checks the id, then the stamped CFDI, then whether another operation is running. The first two
// explain the refusal in a banner and in the log; the last one returns silently. An idVenta of 0
// stops at the first check, before the invoice is considered.
QCoro::Task<> HistorialVentasController::compartirArchivoFacturaCfdi_(VentaDocumentoResumen fila, bool comoZip) {
    const QString titulo = comoZip ? QStringLiteral("Factura ZIP") : QStringLiteral("Factura PDF");
    logFacturaPdf(titulo + QStringLiteral(" idVenta=") + QString::number(fila.idVenta));
    if (fila.idVenta <= 0) {
        logFacturaPdf(titulo + QStringLiteral(": documento inválido"), OpcionesLogFacturaPdf::aviso());
        AppSnackbar::banner(titulo, QStringLiteral(u"Documento inválido"));
        co_return;
    }
    if (!fila.puedeDescargarCfdi()) {
        logFacturaPdf(titulo + QStringLiteral(": sin CFDI timbrado"), OpcionesLogFacturaPdf::aviso());
        AppSnackbar::banner(QStringLiteral("Factura SAT"),
                            comoZip ? QStringLiteral(u"No hay paquete CFDI: la venta aún no está timbrada.")
                                    : QStringLiteral("No hay factura del SAT: primero debe timbrarse el CFDI correctamente."));
        co_return;
    }
    if (cargando.value()) co_return;
    cargando = true;
    auto entrega = entregarArchivoFacturaCfdi_(fila, comoZip, titulo);
    const Resultado<void> entregado = co_await std::move(entrega);
    if (!entregado) {
        logFacturaPdf(titulo + QStringLiteral(" falló"), OpcionesLogFacturaPdf::conError(entregado.fallo()));
        avisarFallo(entregado, {.titulo = titulo, .texto = TextoDeFallo::facturaPdf, .comoError = true});
    }
    cargando = false;
}

// Prepares the files, chooses PDF or ZIP and delivers. Failures come back as a Resultado for
// compartirArchivoFacturaCfdi_ to report; having no files counts as a result without error, so it
// produces no notice there.
QCoro::Task<Resultado<void>>
HistorialVentasController::entregarArchivoFacturaCfdi_(VentaDocumentoResumen fila, bool comoZip,
                                                       QString titulo) {
    auto preparacion = prepararPdfYXmlCfdi(fila);
    const ArchivosCfdi preparados = co_await std::move(preparacion);
    cargando = false;
    if (!preparados) co_return Resultado<void>::sinValorDe(preparados);
    if (!*preparados) co_return {};
    // Points inside preparados, through the result and the optional, so it is valid while that
    // variable lives in this frame. Both layers were tested just above; reaching this line without
    // those tests would dereference nothing.
    const ArchivosCfdiPreparados* archivos = &**preparados;
    const NombresSalidaHistorial nombres = nombresSalida(fila.folio, fila.idVenta, archivos->slug);
    // The PDF values are the starting point. The ZIP branch must replace bytes, MIME type and name
    // together, or the file would carry a type or extension that does not match its content.
    QByteArray bytes = archivos->pdfBytes;
    QString mime = QStringLiteral("application/pdf");
    QString nombre = nombres.facturaPdf;
    QString texto = QStringLiteral("Factura CFDI ") + fila.folio;
    if (comoZip) {
        // Packs the PDF and the XML that were prepared together. With slug "42" the package is
        // named 42_cfdi.zip.
        bytes = empaquetarCfdiPdfXmlZip(archivos->slug, archivos->pdfBytes, archivos->xmlTexto);
        mime = QStringLiteral("application/zip");
        nombre = nombres.paqueteZip;
        texto += QStringLiteral(" (PDF + XML)");
        logFacturaPdf(QStringLiteral("ZIP CFDI %1 (%2 bytes)").arg(nombre).arg(bytes.size()));
    }
    auto entrega = entregarArchivoCfdi(false, bytes, mime, nombre, texto);
    const Resultado<void> entregado = co_await intentar(entrega);
    if (entregado) logFacturaPdf(titulo + QStringLiteral(" entregado: ") + nombre);
    co_return entregado;
}

// Applies the same order of checks as compartirArchivoFacturaCfdi_, but needs the XML alone, so it
// downloads that directly without preparing a PDF.
QCoro::Task<> HistorialVentasController::compartirXmlFactura(VentaDocumentoResumen fila) {
    logFacturaPdf(QStringLiteral("XML CFDI idVenta=") + QString::number(fila.idVenta));
    if (fila.idVenta <= 0) {
        logFacturaPdf(QStringLiteral(u"XML CFDI: documento inválido"), OpcionesLogFacturaPdf::aviso());
        AppSnackbar::banner(QStringLiteral("Factura"), QStringLiteral(u"Documento inválido para descargar XML"));
        co_return;
    }
    if (!fila.puedeDescargarCfdi()) {
        logFacturaPdf(QStringLiteral("XML CFDI: sin CFDI timbrado"), OpcionesLogFacturaPdf::aviso());
        AppSnackbar::banner(QStringLiteral("Factura SAT"),
                            QStringLiteral(u"No hay XML del SAT: la venta aún no está timbrada. Use Ver estado CFDI o "
                                           u"Facturar."));
        co_return;
    }
    if (cargando.value()) co_return;
    const BanderaOcupado ocupado(cargando);
    // The download, the empty check and the delivery run inside this call, so an exception in any
    // of them ends in one log entry and one notice.
    const auto entregado = co_await intentar(entregarXmlFactura_(fila));
    if (!entregado) {
        logFacturaPdf(QStringLiteral(u"XML CFDI falló"), OpcionesLogFacturaPdf::conError(entregado.fallo()));
        avisarFallo(entregado, {.titulo = QStringLiteral("Factura"), .texto = TextoDeFallo::facturaPdf});
    }
}

// Downloads the XML and shares it without parsing it. Errors leave as exceptions for
// compartirXmlFactura.
QCoro::Task<> HistorialVentasController::entregarXmlFactura_(VentaDocumentoResumen fila) {
    auto descarga = buscar<ApiVentasService>().descargarXmlFacturaVenta(fila.idVenta);
    const QString xml = co_await std::move(descarga);
    // Logged before the blank test, so an empty answer also leaves its size in the log.
    logFacturaPdf(QStringLiteral("XML CFDI %1 caracteres").arg(xml.size()));
    if (xml.trimmed().isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Factura"), QStringLiteral(u"El XML está vacío"));
        co_return;
    }
    // The CFDI slug names the file and the folio appears in the accompanying text: idVenta 42 is
    // shared as 42.xml.
    const NombresSalidaHistorial nombres = nombresSalida(fila.folio, fila.idVenta, slugArchivoCfdi(fila));
    // En la codificación que declara, como llegó: un ISO-8859-1 escrito en UTF-8 no se leería.
    auto entrega = compartirBytesComoArchivo(bytesXmlSegunDeclaracion(xml), QStringLiteral("application/xml"),
                                             nombres.facturaXml, QStringLiteral("XML CFDI ") + fila.folio);
    co_await std::move(entrega);
    // Comes after the wait, so a delivery that throws does not leave this entry in the log.
    logFacturaPdf(QStringLiteral("XML CFDI entregado: ") + nombres.facturaXml);
}

} // namespace nuvra
