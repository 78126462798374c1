// Unir notas, editar el detalle de una nota a crédito, reimprimir comprobantes y las
// facturas de la cinta de un cliente.
#include "core/formato/formato_moneda.h"
#include "core/network/idempotency_key.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/control_dialogo_progreso.h"
#include "marco/http/error_http.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "modulos/ventas/cobranza/cobranza_controller.h"
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"
#include "modulos/ventas/pdf/pdf_ticket_service.h"
#include "modulos/ventas/services/venta_documento_salida_service.h"
#include "modulos/ventas/shell/ventas_shell_navigation.h"
#include "services/api_ventas_service.h"

#include <QVariantMap>

namespace nuvra {

// Joins the marked notes into one credit sale. Every check runs before the confirmation and before
// cargando is raised, so a rejected selection changes no state and stays marked for correction.
QCoro::Task<> CobranzaController::unirNotasSeleccionadas() {
    // Works on a copy of the marks, so the confirmation text, the key and the request refer to the
    // same notes even if marks change while the dialog is open.
    const IdsMarcadosCobranza ids = notasParaUnir.value();
    if (ids.size() < 2) {
        AppSnackbar::banner(QStringLiteral("Unir notas"), QStringLiteral("Selecciona al menos 2 notas"));
        co_return;
    }
    QList<VentaDocumentoResumen> elegidas;
    for (const auto& n : notas.value())
        if (ids.contains(n.idVenta)) elegidas.append(n);
    // The marks hold only ids, and the notes come from the loaded list. With three marked and two
    // still listed, the sizes differ and the join stops instead of quietly leaving one out.
    if (elegidas.size() != ids.size()) {
        AppSnackbar::banner(QStringLiteral("Unir notas"), QStringLiteral(u"Alguna nota ya no está en la lista"));
        co_return;
    }
    for (const auto& n : elegidas) {
        if (!notaElegibleParaUnir(n)) {
            AppSnackbar::banner(QStringLiteral("Unir notas"),
                                QStringLiteral("La nota ") + n.folio + QStringLiteral(" no es elegible para unir"));
            co_return;
        }
    }
    for (const auto& n : elegidas) {
        // Comparing each note with the first is enough to prove that all share one customer. The
        // first exists because at least two notes got this far.
        if (n.idCliente != elegidas.first().idCliente) {
            AppSnackbar::banner(QStringLiteral("Unir notas"),
                                QStringLiteral("Todas las notas deben ser del mismo cliente"));
            co_return;
        }
    }
    QStringList folios;
    for (const auto& n : elegidas) folios.append(n.folio);
    const QString listaFolios = folios.join(QStringLiteral(", "));
    const QString mensaje = QStringLiteral(u"Se unirán ") + QString::number(elegidas.size()) +
                            QStringLiteral(" notas (") + listaFolios +
                            QStringLiteral(u") en una sola venta a crédito.\nEl nuevo documento llevará en el "
                                           u"concepto: «Unión de ventas folios ") +
                            listaFolios + QStringLiteral(u"».\n¿Continuar?");
    auto pregunta = confirmar(mensaje, QStringLiteral("Unir"), QStringLiteral("Unir notas"), QStringLiteral("Cancelar"));
    const bool unir = co_await std::move(pregunta);
    if (!unir) co_return;
    cargando = true;
    QList<qint64> lista(ids.begin(), ids.end());
    QStringList partes;
    for (qint64 id : lista) partes.append(QString::number(id));
    // Ids 12 and 15 taken in that order, with the clock at 5000 ms, give
    // "cobranza-unir-12-15-5000".
    const QString clave = QStringLiteral("cobranza-unir-") + partes.join(QLatin1Char('-')) + QLatin1Char('-') +
                          QString::number(Reloj::actual().ahoraMs());
    // There are three outcomes: stored for later upload, failed, or joined. The stored case is
    // handled first, so it gets its own message and never reaches the code that reads the new
    // document.
    const auto unida = co_await intentar(apiVentas_.unirNotas(clave, lista));
    if (const auto* g = unida.guardado()) {
        // La unión guardada para subir después ya está pedida: se suelta la selección para que
        // las mismas notas no se encolen dos veces.
        notasParaUnir = IdsMarcadosCobranza{};
        modoUnirNotas = false;
        AppSnackbar::banner(QStringLiteral("Offline"), g->mensaje());
        cargando = false;
        co_return;
    }
    if (!unida) {
        // A failure keeps the marks and the join mode, so the user can try again without selecting
        // the notes once more.
        avisarFallo(
            unida, {.siNo = QStringLiteral("No se pudieron unir las notas"), .texto = TextoDeFallo::usuario});
        cargando = false;
        co_return;
    }
    // A reference into unida, which lives in this coroutine until it ends, so it stays valid
    // across the awaits below.
    const VentaDocumento& nueva = *unida;
    notasParaUnir = IdsMarcadosCobranza{};
    modoUnirNotas = false;
    auto resumen = cargarResumenCxc(false);
    co_await std::move(resumen);
    // The customer is read after the summary reload, so the rest follows the selection as it
    // stands now. With none, there is no list to refresh and a banner with the folio is enough.
    const auto cliente = clienteSeleccionado.value();
    if (!cliente) {
        AppSnackbar::banner(QStringLiteral("OK"), QStringLiteral("Notas unidas en folio ") + nueva.folio);
    } else {
        auto recarga = cargarNotasPendientes(cliente->idCliente);
        co_await std::move(recarga);
        // The new note is looked for in the freshly loaded list, so this must come after
        // cargarNotasPendientes.
        std::optional<VentaDocumentoResumen> fila;
        for (const auto& n : notas.value())
            if (n.idVenta == nueva.idVenta) fila = n;
        // If the reloaded list does not include the new note, a row is built from the server's
        // document. Selection and the payments screen both need a summary row, so the flow can
        // finish either way. The customer id is taken from the current selection.
        if (!fila) {
            VentaDocumentoResumen r;
            r.idVenta = nueva.idVenta;
            r.folio = nueva.folio;
            r.tipoDocumento = nueva.tipoDocumento;
            r.estadoDocumento = nueva.estadoDocumento;
            r.formaPago = nueva.formaPago;
            r.estadoCobro = nueva.estadoCobro;
            r.idCliente = cliente->idCliente;
            r.nombreCliente = nueva.nombreCliente;
            r.descripcion = nueva.descripcion;
            r.total = nueva.total;
            r.saldoPendiente = nueva.saldoPendiente;
            r.fechaDocumento = nueva.fechaDocumento;
            fila = r;
        }
        auto sel = seleccionarNota(*fila, true);
        co_await std::move(sel);
        // A blank description would leave the banner ending in nothing, so a general phrase takes
        // its place.
        const QString descripcion = nueva.descripcion.trimmed().isEmpty()
                                        ? QStringLiteral("Concepto con folios de origen.")
                                        : nueva.descripcion;
        AppSnackbar::banner(QStringLiteral("OK"),
                            QStringLiteral("Nota unida folio ") + nueva.folio + QStringLiteral(". ") + descripcion);
        abrirDetalleAbonos(*fila);
    }
    cargando = false;
}

// Delegates the rule to the note itself, so whoever enables the action and
// editarDetalleCreditoNota can share one criterion.
bool CobranzaController::puedeEditarDetalleCredito(const VentaDocumentoResumen& nota) {
    return nota.puedeEditarDetalleCredito();
}

// Checks the rule again before opening the editor, whatever the caller did. A stamped invoice gets
// its own explanation; the other reasons share one message.
QCoro::Task<> CobranzaController::editarDetalleCreditoNota(VentaDocumentoResumen nota) {
    if (!puedeEditarDetalleCredito(nota)) {
        AppSnackbar::banner(QStringLiteral("Cobranza"), nota.tieneFacturaTimbrada()
                                                            ? QStringLiteral("La nota ya tiene CFDI; no se puede editar")
                                                            : QStringLiteral(u"Solo notas a crédito con saldo y sin facturar"));
        co_return;
    }
    QVariantMap argumentos{{QStringLiteral("idVentaEditarCredito"), nota.idVenta}};
    auto editor = VentasShellNavigation::irACrearVentaConArgumentos(argumentos);
    co_await std::move(editor);
    // The selection is read after the editor returns, not before, so the reload matches the
    // customer selected at that point. Without a valid id there is nothing to reload.
    const auto cliente = clienteSeleccionado.value();
    if (cliente && cliente->idCliente > 0) {
        auto recarga = cargarNotasPendientes(cliente->idCliente);
        co_await std::move(recarga);
    }
}

// Builds a ticket in memory for a movement that belongs to no single sale, so the receipt
// generator can treat it like any other. Nothing is read from or sent to the server.
VentaTicket CobranzaController::ticketLiquidacionCinta(const VentaAbono& abono,
                                                       const std::optional<VentaAbonoHistorial>& historial) {
    VentaTicket t;
    t.idVenta = 0;
    // A missing history and a blank folio end the same way, with "CINTA" printed as the folio.
    const QString folio = historial ? historial->folio.trimmed() : QString();
    t.folio = folio.isEmpty() ? QStringLiteral("CINTA") : folio;
    t.tipoDocumento = QStringLiteral("CINTA");
    t.estadoDocumento = QStringLiteral("CERRADA");
    t.formaPago = QStringLiteral("CREDITO");
    t.estadoCobro = QStringLiteral("PAGADO");
    t.fechaDocumento = abono.fechaAbono;
    // Without a history the customer fields keep their default values, since the movement is not
    // used to fill them.
    if (historial) {
        t.idCliente = historial->idCliente;
        t.nombreCliente = historial->nombreCliente;
    }
    t.descripcion = QStringLiteral("Cinta CxC");
    // The discount is added back to recover the amount settled: a payment of 900 with a discount
    // of 100 gives subtotal and total 1000, with the 100 shown apart in descuentoMonto.
    t.subtotal = abono.montoAbono + abono.montoDescuento;
    t.total = t.subtotal;
    t.descuentoMonto = abono.montoDescuento;
    t.abonos = {abono};
    return t;
}

// Same envelope as abrirPdfVentaNota: busy flag, progress layer and a notice on failure. Failures
// other than HTTP ones show their own text after the prefix.
QCoro::Task<> CobranzaController::reimprimirComprobanteAbono(VentaAbono abono,
                                                             std::optional<VentaAbonoHistorial> historial) {
    cargando = true;
    // La capa de progreso llama a la corrutina miembro, ligada al controlador.
    auto paso = [this, abono, historial] { return abrirComprobanteReimpreso_(abono, historial); };
    auto tareaHecho = conOverlayCargaSimple(std::move(paso), QStringLiteral(u"Generando comprobante…"));
    const auto hecho = co_await intentar(tareaHecho);
    if (!hecho)
        avisarFallo(hecho, hecho.falloDe<ErrorHttp>()
                               ? ComoAvisarFallo{.texto = TextoDeFallo::usuario}
                               : ComoAvisarFallo{
                                     .textoPropio = true,
                                     .prefijo = QStringLiteral("No se pudo reimprimir el comprobante: ")});
    cargando = false;
}

// Prints exactly the movement it was given. It does not search by type as abrirComprobanteAbono_
// does, so an older receipt can be reprinted even when newer ones exist.
QCoro::Task<> CobranzaController::abrirComprobanteReimpreso_(VentaAbono abono,
                                                             std::optional<VentaAbonoHistorial> historial) {
    VentaTicket ticket;
    // An id below 1 means there is no sale to ask the server for, so the ticket is made from the
    // movement and its history. With a real id the full ticket is read.
    if (abono.idVenta < 1) {
        ticket = ticketLiquidacionCinta(abono, historial);
    } else {
        auto lectura = apiVentas_.obtenerTicket(abono.idVenta);
        ticket = co_await std::move(lectura);
    }
    auto pdf =
        pdfTicketService_().generarYAbrirPdfComprobanteAbono(ticket, abono, deudaClienteSeleccionado_());
    co_await std::move(pdf);
}

// Lists the stamped invoices of the customer's cinta and hands the chosen one to the invoice
// controller. The search is by customer, so the result may include invoices other than the one for
// this movement.
QCoro::Task<> CobranzaController::facturasCintaDeAbono(VentaAbonoHistorial historial) {
    // A missing id becomes 0, so it falls under the same check as an invalid one.
    const qint64 idCliente = historial.idCliente.value_or(0);
    if (idCliente <= 0) {
        AppSnackbar::banner(QStringLiteral("Factura"), QStringLiteral("El movimiento no tiene cliente"));
        co_return;
    }
    cargando = true;
    FiltrosHistorialVentas f;
    f.tipoDocumento = QStringLiteral("CINTA");
    f.idCliente = idCliente;
    const auto docs = co_await intentar(apiVentas_.obtenerHistorial(f));
    // Lowered right after the request and before any return, so every exit below leaves the
    // controller free, including while the user is choosing in the sheet.
    cargando = false;
    if (!docs) {
        // De otra falla que una petición (una respuesta que no se pudo leer), su propio texto.
        avisarFallo(
            docs, {.titulo = QStringLiteral("Factura"), .texto = TextoDeFallo::usuario, .textoPropio = true});
        co_return;
    }
    QList<VentaDocumentoResumen> facturadas;
    // The history also brings documents with no downloadable CFDI. Offering them would lead to
    // actions that cannot be completed, so they are dropped before the sheet opens.
    for (const auto& d : *docs)
        if (d.puedeDescargarCfdi()) facturadas.append(d);
    if (facturadas.isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Factura"), QStringLiteral("La cinta de ") + historial.nombreCliente +
                                                           QStringLiteral(" no tiene facturas timbradas"));
        co_return;
    }
    if (!hojaFacturasCinta) co_return;
    auto hoja = hojaFacturasCinta(historial.nombreCliente, facturadas);
    const auto eleccion = co_await std::move(hoja);
    if (!eleccion) co_return;
    auto& factura = controladorFactura();
    // The choice is a pair: first is what the invoice controller receives, second is the action.
    // Any action other than "correo" or "pdf" does nothing.
    if (eleccion->second == QStringLiteral("correo")) {
        auto t = factura.enviarFacturaPorCorreo(eleccion->first);
        co_await std::move(t);
    } else if (eleccion->second == QStringLiteral("pdf")) {
        auto t = factura.abrirPdfFacturaCfdi(eleccion->first);
        co_await std::move(t);
    }
}

// Finds or creates the history controller under its own tag, which keeps it apart from one
// registered without that tag. The registry owns it, so callers receive only a reference.
HistorialVentasController& CobranzaController::controladorFactura() {
    auto& r = Registro::instancia();
    if (auto* h = r.buscarSiExiste<HistorialVentasController>(kEtiquetaFactura)) return *h;
    VentaDocumentoSalidaService::asegurar();
    // Set only when the instance is created here. On the early return above the flag is not
    // touched, so it tells a controller made by this class from one that was already registered.
    creoControladorFactura_ = true;
    OpcionesHistorialVentas op;
    op.embebido = true;
    return r.poner<HistorialVentasController>(std::make_unique<HistorialVentasController>(op), kEtiquetaFactura);
}

} // namespace nuvra
