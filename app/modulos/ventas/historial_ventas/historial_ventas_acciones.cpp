// Las acciones de las tarjetas del historial que llevan a otra pantalla, el cambio de la
// forma de pago SAT, el lector del documento completo y la vista previa.
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"

#include "core/offline/offline_venta_repository.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/app_snackbar.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/ventas/crear_venta/forma_pago_venta_dialogo.h"
#include "modulos/ventas/historial_ventas/historial_ventas_menu_visibilidad.h"
#include "modulos/ventas/historial_ventas/vista_previa_documento_dialogo.h"
#include "modulos/ventas/services/venta_documento_operaciones_service.h"
#include "modulos/ventas/shell/ventas_shell_navigation.h"
#include "services/api_ventas_service.h"

#include <QPointer>
#include <QVariantMap>
#include <stdexcept>

namespace nuvra {

namespace {

const QString kTituloVentasAcciones = QStringLiteral("Ventas");

// Shared by the three editor actions, which differ only in the key they send: sale 57 with key
// "idVenta" travels as {"idVenta": 57}. Both the argument map and the task are locals of this
// coroutine, so they stay alive until the navigation finishes.
QCoro::Task<> abrirEditorHistorial(const char* clave, qint64 idVenta) {
    const QVariantMap argumentos{{QString::fromLatin1(clave), idVenta}};
    auto tarea = VentasShellNavigation::irACrearVentaConArgumentos(argumentos);
    co_await std::move(tarea);
}

} // namespace

// The row comes in by value because a coroutine keeps its own copy of such parameters, so a list
// reload during the wait cannot invalidate it. Checks run from local to type to state, and the
// first that fails decides the banner.
QCoro::Task<> HistorialVentasController::retomarSiEsCotizacion(VentaDocumentoResumen fila) {
    if (fila.esLocal) {
        AppSnackbar::banner(kTituloVentasAcciones, QStringLiteral("Sincroniza el documento antes de retomarlo"));
        co_return;
    }
    if (tipoDocumentoVentaDeTexto(fila.tipoDocumento) != TipoDocumentoVenta::cotizacion) {
        AppSnackbar::banner(kTituloVentasAcciones, QStringLiteral("Solo se retoman cotizaciones"));
        co_return;
    }
    // Exact, case-sensitive comparison with the uppercase text, unlike the document type, which
    // goes through a parser first.
    if (fila.estadoDocumento == u"CANCELADA") {
        AppSnackbar::banner(kTituloVentasAcciones, QStringLiteral("La cotizacion esta cancelada"));
        co_return;
    }
    co_await abrirEditorHistorial("idVenta", fila.idVenta);
}

// Accepts a synced document of any type or state, unlike retomarSiEsCotizacion; the separate key
// is what tells the two requests apart.
QCoro::Task<> HistorialVentasController::retomarArticulos(VentaDocumentoResumen fila) {
    if (fila.esLocal) {
        AppSnackbar::banner(kTituloVentasAcciones, QStringLiteral("Sincroniza el documento antes de retomarlo"));
        co_return;
    }
    co_await abrirEditorHistorial("idVentaRetomarArticulos", fila.idVenta);
}

QCoro::Task<> HistorialVentasController::editarDetalleCredito(VentaDocumentoResumen fila) {
    if (!fila.esLocal && fila.puedeEditarDetalleCredito()) {
        co_await abrirEditorHistorial("idVentaEditarCredito", fila.idVenta);
        co_return;
    }
    // The CFDI text is given only to synced rows with a stamped invoice. A local row falls to the
    // second text even if it carries an invoice, because esLocal is tested first.
    AppSnackbar::banner(kTituloVentasAcciones, !fila.esLocal && fila.tieneFacturaTimbrada()
                                                   ? QStringLiteral("La venta ya tiene CFDI; no se puede editar")
                                                   : QStringLiteral(u"Solo notas a crédito con saldo y sin facturar"));
}

QCoro::Task<> HistorialVentasController::abrirCobranza(VentaDocumentoResumen fila) {
    if (fila.esLocal) {
        AppSnackbar::banner(kTituloVentasAcciones, QStringLiteral("Sincroniza la venta antes de cobranza"));
        co_return;
    }
    // The idCliente key is present even when the sale has no customer; its value is then an
    // invalid QVariant, so a reader must check the value and not just the key.
    QVariantMap argumentos{{QStringLiteral("idCliente"), fila.idCliente ? QVariant(*fila.idCliente) : QVariant()},
                           {QStringLiteral("idVenta"), fila.idVenta}};
    // With no current navigator the action ends silently, without a banner.
    if (auto* nav = Navegador::actual()) nav->irA(QStringLiteral("/cobranza/abonar"), argumentos);
    co_return;
}

QCoro::Task<> HistorialVentasController::cambiarFormaPagoVenta(VentaDocumentoResumen fila) {
    if (fila.esLocal) {
        AppSnackbar::banner(kTituloVentasAcciones,
                            QStringLiteral("No se puede cambiar la forma de pago de este documento"));
        co_return;
    }
    // The specific reason goes before the general visibility check below, so the user gets the
    // precise message when there is one.
    if (const auto bloqueo = HistorialVentasMenuVisibilidad::mensajeBloqueoCambiarFormaPago(fila)) {
        AppSnackbar::banner(kTituloVentasAcciones, *bloqueo);
        co_return;
    }
    if (!HistorialVentasMenuVisibilidad::mostrarCambiarFormaPago(fila)) {
        AppSnackbar::banner(kTituloVentasAcciones,
                            QStringLiteral("No se puede cambiar la forma de pago de este documento"));
        co_return;
    }
    // The dialog opens filled with the payment data the row already has, so confirming without
    // edits sends back what the dialog returns for those same values.
    OpcionesFormaPagoVenta opciones;
    opciones.claveInicial = fila.formaPagoSat;
    opciones.terminacionInicial = fila.terminacionTarjeta;
    opciones.folioInicial = fila.folioPago;
    opciones.tipoCobroInicial = fila.tipoCobro;
    opciones.permitirTerminalMp = false;
    auto dialogo = FormaPagoVentaDialogo::mostrar(opciones);
    const std::optional<FormaPagoCobroVenta> elegida = co_await std::move(dialogo);
    // An empty result means no payment method was chosen. The busy flag is read after the dialog
    // because another operation may have started while this coroutine was suspended.
    if (!elegida || cargando.value()) co_return;

    cargando = true;
    DatosFormaPagoSat datos;
    datos.idVenta = fila.idVenta;
    datos.formaPagoSat = elegida->formaPagoSat;
    datos.folioPago = elegida->folioPago;
    datos.terminacionTarjeta = elegida->terminacionTarjeta;
    datos.tipoCobro = elegida->tipoCobro;
    // intentar turns a failure into a value instead of letting it leave the coroutine, so the line
    // that lowers cargando also runs when the request fails.
    auto tareaHecho = buscar<ApiVentasService>().actualizarFormaPagoSat(datos);
    const auto hecho = co_await intentar(tareaHecho);
    cargando = false;
    // Three outcomes: stored for later upload, failed, or applied. The stored case is tested first
    // so it gets its own message, and like the applied one it goes on to reload the list; a
    // failure returns before that.
    if (const auto* g = hecho.guardado()) {
        // El cambio guardado para subir después ya es un hecho para la pantalla.
        AppSnackbar::banner(QStringLiteral("Offline"), g->mensaje());
    } else if (!hecho) {
        avisarFallo(hecho, {.siNo = QStringLiteral("No se pudo actualizar la forma de pago"),
                            .texto = TextoDeFallo::tecnico});
        co_return;
    } else {
        AppSnackbar::banner(kTituloVentasAcciones, QStringLiteral("Forma de pago actualizada"));
    }
    co_await cargarHistorial();
}

// Looks for the ticket in order: offline storage for local rows, the operations service for
// negative ids, then the API. A source that is not registered is skipped and the next condition is
// tried.
QCoro::Task<VentaTicket> HistorialVentasController::ticketDeItem_(VentaDocumentoResumen fila) {
    if (fila.esLocal && fila.localId && !fila.localId->isEmpty()) {
        if (auto* offline = buscarSiExiste<OfflineVentaRepository>()) {
            auto lectura = offline->ticketLocalDesdeLocalId(*fila.localId);
            const std::optional<Json> guardado = co_await std::move(lectura);
            // A missing offline ticket ends the search here rather than falling through to the
            // API; the exception reaches whoever awaits the task.
            if (!guardado) throw std::runtime_error("Documento offline no encontrado");
            co_return VentaTicket::fromJson(*guardado);
        }
    }
    if (fila.idVenta < 0) {
        if (auto* operaciones = buscarSiExiste<VentaDocumentoOperacionesService>()) {
            auto lectura = operaciones->obtenerTicketHidratado(fila.idVenta);
            co_return co_await std::move(lectura);
        }
    }
    auto lectura = buscar<ApiVentasService>().obtenerTicket(fila.idVenta);
    VentaTicket ticket = co_await std::move(lectura);
    // The invoice folio comes from the row and is set on a copy of the ticket. This applies to the
    // API route alone, since the other two return earlier.
    if (fila.tieneFacturaTimbrada()) {
        VentaTicket::Cambios cambios;
        cambios.folioFactura = fila.folioCfdiCompleto();
        co_return ticket.copyWith(cambios);
    }
    co_return ticket;
}

QCoro::Task<> HistorialVentasController::abrirVistaPreviaDocumento(QWidget* contexto, VentaDocumentoResumen fila) {
    // The dialog may ask for the ticket after the controller is gone, so the loader holds a
    // QPointer, which turns null on destruction, instead of a bare this.
    QPointer<HistorialVentasController> yo(this);
    // Captures belong to the closure and not to the coroutine frame. Here they are read before the
    // wait and ticketDeItem_ gets its own copy of the row, so nothing captured is needed after
    // resuming; keep it so when adding steps.
    CargadorTicketPrevia cargador = [yo, fila]() -> QCoro::Task<VentaTicket> {
        if (!yo) throw std::runtime_error("El historial ya se cerró");
        auto lectura = yo->ticketDeItem_(fila);
        co_return co_await std::move(lectura);
    };
    auto vista = VistaPreviaDocumentoDialogo::mostrar(std::move(cargador), contexto, fila);
    co_await std::move(vista);
}

} // namespace nuvra
