// Cancelar una venta cerrada y cancelar su CFDI ante el SAT desde el historial.
#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/ventana_overlay.h"
#include "marco/http/error_http.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/mercadopago_config/reembolso_terminal_dialogo.h"
#include "modulos/ventas/historial_ventas/cancelacion_cfdi_dialogo.h"
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"
#include "modulos/ventas/historial_ventas/historial_ventas_menu_visibilidad.h"
#include "modulos/ventas/models/venta_factura_models.h"
#include "modulos/ventas/services/venta_documento_operaciones_service.h"
#include "modulos/ventas/services/venta_facturacion_sat_helper.h"
#include "modulos/whatsapp/lib/services/autorizacion_pin_whatsapp.h"
#include "services/api_ventas_service.h"

#include <chrono>

namespace nuvra {

namespace {

const QString kTituloCancelacionVentas = QStringLiteral("Ventas");

AppSnackbar::OpcionesBanner bannerCancelacionSeisSegundos() {
    AppSnackbar::OpcionesBanner op;
    op.duration = std::chrono::seconds(6);
    return op;
}

} // namespace

// Builds the question from the row alone, without asking the server. For a credit sale with a
// total of 1000 and a balance of 400, it says that 400 comes off the client's debt and that 600 in
// payments will be removed. A sale that is not on credit has pagado at 0, so the paragraph about
// payments never appears for it.
QString HistorialVentasController::textoConfirmacionCancelarVenta(const VentaDocumentoResumen& fila) {
    const bool credito = formaPagoVentaDeTexto(fila.formaPago) == FormaPagoVenta::credito;
    const double saldo = fila.saldoPendiente;
    const double pagado = credito ? fila.total - saldo : 0.0;
    QString efecto;
    // The 0.009 limit treats anything under one cent as zero, so a leftover from subtracting
    // doubles, such as 0.0000001, is not announced as a debt or a payment.
    if (!credito)
        efecto = QStringLiteral("En contado: no aplica deuda del cliente.");
    else if (saldo > 0.009)
        efecto = QStringLiteral(u"En crédito: se restará ") + formatoMoneda(saldo) +
                 QStringLiteral(u" de la deuda pendiente del cliente (lo que aún no se había pagado de esta venta).");
    else
        efecto = QStringLiteral(u"En crédito: la venta ya está pagada; la deuda del cliente no requiere ajuste "
                                u"adicional al cancelar.");
    QString abonos;
    if (pagado > 0.009)
        abonos = QStringLiteral("\n- Tiene ") + formatoMoneda(pagado) +
                 QStringLiteral(u" en abonos: se eliminarán junto con la venta (devuelva ese dinero al cliente). "
                                u"Solo se permite si esos abonos no han entrado en un corte de caja ni en una "
                                u"entrega de cuentas.");
    return QStringLiteral(u"¿Cancelar la venta ") + fila.folio + QStringLiteral(u"? Esta acción no se puede deshacer.") +
           QStringLiteral(u"\n\n- Se devolverán al inventario las cantidades vendidas de cada artículo.\n- ") + efecto +
           abonos;
}

// Runs the checks that need only the row first, then the administrator query, then the question to
// the user, and calls the server last. A rejected check shows its reason and ends without touching
// cargando. The row is taken by value because the coroutine goes on using it after the caller has
// returned.
QCoro::Task<> HistorialVentasController::cancelarVentaHistorial(VentaDocumentoResumen fila) {
    if (fila.esLocal) {
        AppSnackbar::banner(kTituloCancelacionVentas,
                            QStringLiteral("No se puede cancelar una venta pendiente de subir. Sincroniza primero o "
                                           "descarta desde el dispositivo."));
        co_return;
    }
    if (tipoDocumentoVentaDeTexto(fila.tipoDocumento) != TipoDocumentoVenta::venta) {
        AppSnackbar::banner(kTituloCancelacionVentas, QStringLiteral("Solo se pueden cancelar ventas confirmadas"));
        co_return;
    }
    if (fila.estadoDocumento != u"CERRADA") {
        AppSnackbar::banner(kTituloCancelacionVentas,
                            QStringLiteral("Solo se pueden cancelar ventas cerradas desde el historial"));
        co_return;
    }
    // A value here is the reason the sale is blocked, ready to show; an empty optional lets the
    // cancellation go on.
    if (const auto bloqueo = HistorialVentasMenuVisibilidad::mensajeBloqueoCancelarVenta(fila)) {
        AppSnackbar::banner(kTituloCancelacionVentas, *bloqueo);
        co_return;
    }
    auto consulta = usuarioActualEsAdministrador();
    const bool admin = co_await std::move(consulta);
    if (!admin) {
        AppSnackbar::banner(kTituloCancelacionVentas, QStringLiteral("Solo el administrador puede cancelar ventas"));
        co_return;
    }
    ConfirmacionDialogo::Opciones op;
    op.textoCancelar = QStringLiteral("No");
    op.colorConfirmar = AppTheme::actual().colores.error;
    op.destructiva = true;
    auto pregunta = ConfirmacionDialogo::mostrar(textoConfirmacionCancelarVenta(fila), QStringLiteral(u"Sí, cancelar"),
                                                 QStringLiteral("Cancelar venta"), op);
    const bool confirmado = co_await std::move(pregunta);
    // cargando is looked at after the dialog closes, because another operation may have started
    // while the question was open. There is no wait between this test and raising the flag, so
    // nothing on this thread can slip in between.
    if (!confirmado || cargando.value()) co_return;

    cargando = true;
    auto* operaciones = buscarSiExiste<VentaDocumentoOperacionesService>();
    // The service is created on first need and left in the registry, where the next cancellation
    // finds it.
    if (!operaciones)
        operaciones = &Registro::instancia().poner<VentaDocumentoOperacionesService>(
            std::make_unique<VentaDocumentoOperacionesService>(buscar<ApiVentasService>()));
    auto tareaHecho = operaciones->cancelarDocumento(fila.idVenta);
    // intentar hands back a failure as a value, so the next line lowers cargando whether the call
    // worked or not. An exception escaping here would leave the flag raised and block later
    // cancellations.
    const auto hecho = co_await intentar(tareaHecho);
    cargando = false;
    // There are three endings. A saved operation shows its own message and a completed one offers
    // the terminal refund; both go on to reload the list. A failure returns early and leaves the
    // list as it was.
    if (const auto* g = hecho.guardado()) {
        AppSnackbar::banner(QStringLiteral(u"Cancelación pendiente"), g->mensaje(), bannerCancelacionSeisSegundos());
    } else if (!hecho) {
        // An HTTP error is shown with the text meant for the user, for six seconds; other failures
        // get the fixed message.
        avisarFallo(hecho, hecho.falloDe<ErrorHttp>()
                               ? ComoAvisarFallo{.titulo = QStringLiteral("No se pudo cancelar"),
                                                 .texto = TextoDeFallo::usuario,
                                                 .opciones = bannerCancelacionSeisSegundos()}
                               : ComoAvisarFallo{.titulo = kTituloCancelacionVentas,
                                                 .siNo = QStringLiteral("No se pudo cancelar la venta")});
        co_return;
    } else {
        AppSnackbar::banner(kTituloCancelacionVentas,
                            QStringLiteral("Venta cancelada; stock y deuda actualizados en el servidor"));
        // El reembolso se ofrece con la lista ya libre y antes de recargarla.
        auto oferta =
            ReembolsoTerminalDialogo::ofrecerSugerido(buscar<ApiVentasService>().tomarReembolsoTerminalSugerido(fila.idVenta));
        co_await std::move(oferta);
    }
    co_await cargarHistorial();
}

// Goes from the dialog to local validation, then to the PIN, and last to the server. Closing the
// dialog or failing to get authorization ends it quietly with nothing sent to cancel the invoice.
// The sale itself is not cancelled here, just its CFDI.
QCoro::Task<> HistorialVentasController::cancelarFactura(VentaDocumentoResumen fila) {
    // Without a positive id there is no sale on the server to refer to, so it leaves without a
    // notice.
    if (fila.idVenta <= 0) co_return;
    if (!fila.tieneFacturaTimbrada()) {
        AppSnackbar::banner(QStringLiteral("Factura"), QStringLiteral("Solo se puede cancelar un CFDI en estado timbrada."));
        co_return;
    }
    auto dialogo = CancelacionCfdiDialogo::mostrar(fila.folio, fila.uuidCfdi);
    const std::optional<ResultadoCancelacionCfdi> elegido = co_await std::move(dialogo);
    if (!elegido) co_return;
    // Validation comes before the PIN so that a wrong reason or substitute does not cost an
    // authorization message.
    if (const auto invalido = validarCancelacionCfdi(elegido->uuidSustituto, elegido->motivo)) {
        AppSnackbar::banner(QStringLiteral("Cancelar"), *invalido);
        co_return;
    }
    // El PIN se pide a todos, también al administrador.
    QWidget* contexto = ventanaParaOverlay(nullptr);
    if (!contexto) co_return;
    const QString explicacion =
        QStringLiteral(u"Cancelar un CFDI requiere autorización por WhatsApp. Se envía un PIN ") +
        ServicioAutorizacionPin::alAdministrador() + QStringLiteral(u"; escríbelo aquí para continuar.");
    auto pin = solicitarPinAutorizacionWhatsapp(contexto, lineasMensajeCancelarCfdi(fila.folio, elegido->motivo, fila.uuidCfdi),
                                                explicacion, QStringLiteral(u"Cancelar CFDI · PIN"));
    const bool autorizado = co_await std::move(pin);
    // The wait for the PIN can be long, so cargando is checked again right before it is raised.
    if (!autorizado || cargando.value()) co_return;

    cargando = true;
    DatosCancelarFactura datos;
    datos.id = fila.idVenta;
    datos.motivo = elegido->motivo;
    // A blank substitute leaves the optional empty instead of sending an empty text.
    if (!elegido->uuidSustituto.trimmed().isEmpty()) datos.folioSustitucion = elegido->uuidSustituto;
    // The last argument describes the content of the request. Sale 15 with motive "02" and no
    // substitute gives "cancelar|15|02|", and a change of motive or substitute gives a different
    // text. Keep in it whatever changes the meaning of the request.
    datos.idempotencyKey =
        claves_.clave(QStringLiteral("venta-factura-cancelar"), QString::number(fila.idVenta),
                      QStringLiteral("cancelar|%1|").arg(fila.idVenta) + datos.motivo + u'|' +
                          datos.folioSustitucion.value_or(QString()));
    auto tareaResultado =
        claves_.esperar(datos.idempotencyKey, buscar<ApiVentasService>().cancelarFacturaVenta(datos));
    auto resultado = co_await intentar(tareaResultado);
    if (!resultado) {
        // Both ways out must lower cargando: this one, and the one after the success notice.
        cargando = false;
        avisarFallo(
            resultado,
            {.titulo = QStringLiteral("Factura"), .texto = TextoDeFallo::tecnico, .textoPropio = true});
        co_return;
    }
    const QString uuid = resultado->uuid.trimmed();
    // The notice shows the UUID that came back or, if it came blank, the sale's folio.
    AppSnackbar::banner(QStringLiteral(u"Cancelación enviada"),
                        QStringLiteral("Motivo ") + elegido->motivo + QStringLiteral(u" · ") +
                            (uuid.isEmpty() ? QStringLiteral("venta ") + fila.folio : uuid));
    cargando = false;
    // The row takes the result first, so the list need not wait for the reload to show the new
    // state.
    aplicarResultadoFacturaEnLista(fila.idVenta, *resultado);
    co_await cargarHistorial();
}

} // namespace nuvra
