// Cotizaciones del editor (guardar, guardar y abrir su PDF, previa de factura) y el detalle
// de una nota a crédito abierta para editarse.
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/ventas/crear_venta/crear_venta_controller.h"
#include "modulos/ventas/services/previa_factura_pdf.h"
#include "modulos/ventas/services/venta_documento_salida_service.h"
#include "modulos/ventas/services/venta_lineas_service.h"
#include "modulos/ventas/services/venta_pie_cotizacion_service.h"
#include "modulos/ventas/shell/ventas_shell_navigation.h"
#include "services/api_ventas_service.h"

#include <exception>

namespace nuvra {

namespace {

// Saves quotes and the detail of credit notes, then takes the user to the PDF, the invoice
// preview, the worksheet or the history. The three quote actions share
// autorizarYPersistirCotizacion_, which goes through the discount authorization, the checks and
// the write; an empty result stops the action. The write leaves documentoActual and ticketActual
// up to date, and the PDF is made from that ticket. The cargando flag is up during writes and
// keeps a second save from starting meanwhile.
bool folioCotizacionOffline(const QString& folio) {
    return folio.startsWith(QStringLiteral("OFF-"));
}

} // namespace

QCoro::Task<std::optional<VentaDocumento>> CrearVentaController::persistirCotizacion_() {
    if (lineas().value().isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Ventas"), QStringLiteral("Agrega al menos un articulo"));
        co_return std::nullopt;
    }
    const bool credito = requiereCredito();
    if (credito) {
        const auto id = idClienteDocumento_();
        // Credit needs an identified customer, but not a positive id: a negative one passes here
        // and is measured against the credit already loaded.
        if (!id || *id == 0 || esPublicoGeneral()) {
            AppSnackbar::banner(QStringLiteral("Ventas"),
                                QStringLiteral(u"Público en general no tiene crédito: elige un cliente con crédito"));
            co_return std::nullopt;
        }
        // The credit is read again just before comparing, since the debt may have changed since
        // the customer was chosen. Negative ids are left out because cargarCreditoCliente would
        // set their credit to 0.
        if (*id > 0) {
            auto recarga = cargarCreditoCliente();
            co_await std::move(recarga);
        }
        if (creditoInsuficiente()) {
            AppSnackbar::banner(QStringLiteral("Credito"),
                                QStringLiteral("La cotizacion supera el credito disponible"));
            co_return std::nullopt;
        }
    }
    auto lista = clientePermiteAccion(credito ? AccionListaSat::ventaCredito : AccionListaSat::ventaContado);
    const bool permitido = co_await std::move(lista);
    if (!permitido) co_return std::nullopt;

    cargando = true;
    // intentar holds the failure as a result instead of letting it escape, so cargando comes down
    // on both outcomes before the notice is shown.
    auto resultado = co_await intentar(guardarCotizacion_());
    cargando = false;
    if (!resultado)
        avisarFallo(resultado, {.siNo = QStringLiteral("No se pudo generar cotizacion"),
                                .texto = TextoDeFallo::descripcion});
    co_return std::move(resultado).valorO(std::nullopt);
}

// Guarda la cotización y lee su ticket; nada si el pie no quedó guardado (ya avisó).
QCoro::Task<std::optional<VentaDocumento>> CrearVentaController::guardarCotizacion_() {
    // The blue lines are taken before writing, to be compared later with the notes that come back
    // in the ticket.
    const QStringList azules = pieService().obtenerLineasAzulesParaPersistir();
    const QString notas = construirNotasDocumento();
    const auto actual = documentoActual.value();
    // It is an edit only when the open document is already a quote. With a sale open, or with
    // nothing open, the request goes out as a new quote and carries its quote of origin.
    const bool edicion = actual && tipoDocumentoVentaDeTexto(actual->tipoDocumento) == TipoDocumentoVenta::cotizacion;
    DatosCrearOActualizarCotizacion d;
    d.esEdicion = edicion;
    d.descripcion = descripcion_->texto().trimmed().toUpper();
    d.formaPago = textoFormaPagoVenta(formaPago.value());
    d.idCliente = idClienteDocumento_();
    if (actual) d.idCotizacion = actual->idVenta;
    d.descuentoMonto = descuentoMonto();
    d.ivaPorcentaje = ivaPorcentaje();
    d.items = lineas().value();
    d.nombreCliente = nombreClienteParaDocumento();
    d.notas = notas;
    if (!edicion) d.idCotizacionOrigen = idCotizacionOrigen_;
    auto guardado = crearCotizacionConClaves(std::move(d));
    const VentaDocumento doc = co_await std::move(guardado);
    // The saved document is stored before its ticket is read. If that reading fails, the editor
    // already knows the quote, and the next attempt can edit it instead of creating another.
    documentoActual = doc;
    tipoDocumento = TipoDocumentoVenta::cotizacion;
    edicionCotizacion = true;
    auto lectura = operacionesService_.obtenerTicketHidratado(doc.idVenta);
    const VentaTicket ticket = co_await std::move(lectura);
    ticketActual = ticket;
    const bool offline = folioCotizacionOffline(doc.folio);
    // A quote with an offline folio is accepted without comparing its footer; for the others the
    // footer must be found in the notes read back.
    if (!offline && !pieService().verificarPieGuardadoEnNotas(ticket.notas, azules)) {
        AppSnackbar::banner(QStringLiteral("Cotizacion"),
                            QStringLiteral("El pie de cotizacion no se guardo correctamente. Revisa las lineas "
                                           "azules e intenta de nuevo."));
    } else {
        if (edicion) {
            AppSnackbar::banner(QStringLiteral("Ventas"), QStringLiteral("Cotizacion actualizada: ") + doc.folio);
        } else if (offline) {
            AppSnackbar::banner(QStringLiteral("Ventas"), QStringLiteral(u"Cotización guardada offline: ") +
                                                              doc.folio +
                                                              QStringLiteral(u". Se subirá al tener internet."));
        } else {
            AppSnackbar::banner(QStringLiteral("Ventas"), QStringLiteral("Cotizacion generada: ") + doc.folio);
        }
        co_return doc;
    }
    // The quote has already been written at this point. The empty result only stops the caller
    // from printing or leaving the editor, so the user can correct the blue lines and save again.
    co_return std::nullopt;
}

// Los tres guardados de cotización empiezan igual: libre el editor, el descuento
// autorizado y la cotización guardada. Nada si algo lo detuvo (cada paso ya avisó).
QCoro::Task<std::optional<VentaDocumento>> CrearVentaController::autorizarYPersistirCotizacion_() {
    // A save in progress makes the new request end quietly, without a notice or a second write.
    if (cargando.value()) co_return std::nullopt;
    auto autorizacion = autorizarDescuentoSiAplica_();
    const bool autorizado = co_await std::move(autorizacion);
    if (!autorizado) co_return std::nullopt;
    auto guardar = persistirCotizacion_();
    co_return co_await std::move(guardar);
}

QCoro::Task<> CrearVentaController::abrirPdfTicketActual_() {
    const auto ticket = ticketActual.value();
    if (!ticket) co_return;
    // A failed PDF does not stop the caller: the quote is saved, and the flow goes on to the
    // history or to close the worksheet.
    ignorarFallo(co_await intentar(VentaDocumentoSalidaService::asegurar().generarPdfYAbrir(*ticket)),
                 "la salida del PDF avisa de sus propias fallas");
}

QCoro::Task<> CrearVentaController::generarCotizacion() {
    auto guardar = autorizarYPersistirCotizacion_();
    const auto doc = co_await std::move(guardar);
    if (!doc) co_return;
    auto hoja = finalizarDocumentoDesdeHojaCrm_(doc->idVenta);
    const bool finalizada = co_await std::move(hoja);
    // With a worksheet the editor does not go to the history. If the link succeeded, the worksheet
    // has already been attended to; if it failed, the user stays here with the notice.
    if (finalizada || idServicioHojaTrabajo) co_return;
    terminarDocumentoYVolverAlHistorial_();
}

QCoro::Task<> CrearVentaController::generarCotizacionYAbrirPdf() {
    auto guardar = autorizarYPersistirCotizacion_();
    const auto doc = co_await std::move(guardar);
    if (!doc) co_return;
    if (!idServicioHojaTrabajo) {
        auto pdf = abrirPdfTicketActual_();
        co_await std::move(pdf);
        terminarDocumentoYVolverAlHistorial_();
        co_return;
    }
    // The false keeps the worksheet's window from being closed by the link step. The order is
    // link, open the PDF and only then call alFinalizarDocumentoHoja; without the link there is no
    // PDF and no closing.
    auto hoja = finalizarDocumentoDesdeHojaCrm_(doc->idVenta, false);
    const bool ligada = co_await std::move(hoja);
    if (!ligada) co_return;
    auto pdf = abrirPdfTicketActual_();
    co_await std::move(pdf);
    if (alFinalizarDocumentoHoja) alFinalizarDocumentoHoja(doc->idVenta);
}

QCoro::Task<> CrearVentaController::generarPrevioFactura() {
    auto guardar = autorizarYPersistirCotizacion_();
    const auto doc = co_await std::move(guardar);
    if (!doc) co_return;
    const QString titulo = QStringLiteral("Previo factura");
    // The quote stays saved; only the preview is refused, because it is requested from the sales
    // service by document id.
    if (folioCotizacionOffline(doc->folio)) {
        AppSnackbar::banner(titulo, QStringLiteral(u"Sincroniza el documento (estás offline) para generar la previa."));
        co_return;
    }
    auto* api = buscarSiExiste<ApiVentasService>();
    if (!api) {
        AppSnackbar::banner(titulo, QStringLiteral("Servicio de ventas no disponible"));
        co_return;
    }
    // Saving the quote has already lowered cargando, so it is raised again for the preview request
    // and lowered on success and failure alike.
    cargando = true;
    const auto abierta = co_await intentar(abrirPreviaFactura_(*doc, *api));
    if (!abierta)
        avisarFallo(abierta,
                    {.titulo = titulo,
                     .siNo = QStringLiteral(
                         u"No se pudo generar la previa. Revisa datos fiscales del cliente y artículos."),
                     .texto = TextoDeFallo::tecnico});
    cargando = false;
}

QCoro::Task<> CrearVentaController::abrirPreviaFactura_(VentaDocumento doc, ApiVentasService& api) {
    DatosTimbrarVenta datos;
    datos.idVenta = doc.idVenta;
    datos.formaPagoSat = requiereCredito() ? QStringLiteral("99") : QStringLiteral("03");
    auto pedir = api.previsualizarStampFactura(std::move(datos));
    const Json preview = co_await std::move(pedir);
    const Json* cuerpo = json::campo(preview, "stampBody");
    // A missing body, one that is not an object and an empty object are treated alike: there is a
    // notice, no PDF is opened and the worksheet is not linked.
    if (!cuerpo || !cuerpo->is_object() || cuerpo->empty()) {
        AppSnackbar::banner(QStringLiteral("Previo factura"), QStringLiteral("No se pudo armar el cuerpo de la factura"));
        co_return;
    }
    auto abrir = abrirPdfPreviaFactura(doc.folio, preview, VentaDocumentoSalidaService::asegurar());
    co_await std::move(abrir);
    // The worksheet is linked once the preview has been opened, and without closing its window, so
    // the editor remains available.
    if (idServicioHojaTrabajo) {
        auto hoja = finalizarDocumentoDesdeHojaCrm_(doc.idVenta, false);
        co_await std::move(hoja);
    }
}

QCoro::Task<> CrearVentaController::guardarEdicionCredito() {
    if (!modoEdicionCredito.value() || cargando.value()) co_return;
    if (lineas().value().isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Ventas"), QStringLiteral("Agrega al menos un articulo"));
        co_return;
    }
    const auto actual = documentoActual.value();
    // Only a note with a positive id can be updated; a document with a negative id is refused just
    // like a missing one.
    if (!actual || actual->idVenta <= 0) {
        AppSnackbar::banner(QStringLiteral("Ventas"), QStringLiteral("No hay nota a credito cargada"));
        co_return;
    }
    if (!descuentoAceptable_()) co_return;
    cargando = true;
    const auto hecho = co_await intentar(guardarDetalleCredito_(actual->idVenta));
    if (!hecho)
        avisarFallo(hecho, {.siNo = QStringLiteral(u"No se pudo actualizar la nota a crédito"),
                            .texto = TextoDeFallo::usuario});
    cargando = false;
}

QCoro::Task<> CrearVentaController::guardarDetalleCredito_(qint64 idVenta) {
    const QList<VentaLinea> items = lineas().value();
    // The seed joins the note's id and its lines: for note 41 it starts with "41-" followed by the
    // seed of the articles. The same note with the same lines therefore gives the same seed on a
    // retry.
    const QString clave = crearIdempotencyKey_(QStringLiteral("venta-credito-detalle"),
                                               QString::number(idVenta) + u'-' + semillaArticulos_(items));
    auto escritura = operacionesService_.actualizarDetalleCredito(idVenta, clave, items, construirNotasDocumento(),
                                                                  descuentoMonto(), ivaPorcentaje());
    const VentaDocumento doc = co_await std::move(escritura);
    documentoActual = doc;
    auto lectura = operacionesService_.obtenerTicketHidratado(doc.idVenta);
    const VentaTicket ticket = co_await std::move(lectura);
    ticketActual = ticket;
    AppSnackbar::banner(QStringLiteral("Ventas"), QStringLiteral(u"Nota a crédito actualizada: ") + doc.folio);
    // Leaving for the history is the last step, so a failure in the write or in the ticket reading
    // keeps the user in the editor with the lines intact.
    VentasShellNavigation::irAHistorialTrasDocumento();
}

} // namespace nuvra
