/*
 * Loads one sale with its ticket and payments, and runs the actions on them: register, delete,
 * receipt, stamp and cancel a payment complement. The screen observes the public properties and
 * calls ejecutarAccion with a value taken from accionesDe. Actions check cargando before starting
 * and raise it while they work, dialogs and PIN included, so they exclude one another. Those that
 * change something on the server end by calling cargarDatos, which also lowers cargando by itself.
 * Registering and cancelling take their idempotency keys from clavesAbono_, so a retry of the same
 * operation can be recognised.
 */
#include "modulos/ventas/abonos_venta/abonos_venta_controller.h"

#include "core/formato/formato_moneda.h"
#include "core/platform/archivo_temporal_helper_io.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/aviso_comprometido.h"
#include "core/ui/ventana_overlay.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/navegacion/ruta.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "marco/texto_editable.h"
#include "modulos/ventas/historial_ventas/cancelacion_cfdi_dialogo.h"
#include "modulos/ventas/pdf/pdf_ticket_service.h"
#include "modulos/ventas/services/complemento_pago_dialogos.h"
#include "modulos/ventas/services/venta_facturacion_sat_helper.h"
#include "modulos/whatsapp/lib/services/autorizacion_pin_whatsapp.h"
#include "services/api_ventas_service.h"

#include <QVariantMap>

namespace nuvra {

namespace {

const QString kOrigenAbonosVenta = QStringLiteral("AbonosVentaController");

// De una petición, la frase para el usuario; de otra falla, su propio texto.
void avisarFalloAbonos(const std::exception_ptr& fallo) {
    avisarFallo(fallo, {.texto = TextoDeFallo::usuario, .textoPropio = true});
}

} // namespace

AbonosVentaController::AbonosVentaController()
    : monto_(new TextoEditable(QStringLiteral("0"), this))
    , nota_(new TextoEditable(QString(), this)) {}

AbonosVentaController::~AbonosVentaController() = default;

// The sale comes from the navigation arguments. Without a navigator or a valid id nothing is
// requested: venta stays empty and cargando false, which the screen shows as a sale not found.
void AbonosVentaController::onInit() {
    auto* nav = Navegador::actual();
    const auto id = nav ? idVentaDeArgumentos(nav->argumentos()) : std::nullopt;
    if (!id) return;
    idVenta = *id;
    lanzar(cargarDatos(*id), kOrigenAbonosVenta);
}

// Cuts the outgoing signals of both texts, so the input fields stop hearing from them. The objects
// themselves stay alive until the controller, their parent, is destroyed.
void AbonosVentaController::onClose() {
    monto_->disconnect();
    nota_->disconnect();
}

std::optional<qint64> AbonosVentaController::idVentaDeArgumentos(const QVariant& argumentos) {
    // Only a real QVariantMap is accepted, with no conversion: a bare number such as 15 gives no
    // id.
    if (argumentos.typeId() != QMetaType::QVariantMap) return std::nullopt;
    return ruta::idDeArgumento(argumentos.toMap(), QStringLiteral("idVenta"));
}

std::optional<double> AbonosVentaController::leerMontoAbono(const QString& texto) {
    const auto v = parsearMontoCapturado(texto.trimmed());
    // Written as a negated comparison so that NaN is refused too, as it is not greater than 0.
    // Both "0" and "-5" end here.
    if (!v || !(*v > 0)) return std::nullopt;
    return v;
}

// The milliseconds make two separate payments of the same amount differ: sale 7, amount 12.5 and
// ms 1000 give "abono-7-12.5-1000". registrarAbono calls this only from the generator it hands to
// clavesAbono_.
QString AbonosVentaController::claveAbono(qint64 id, double monto, qint64 ms) {
    return QStringLiteral("abono-") + QString::number(id) + QLatin1Char('-') + json::numeroComoTexto(monto) +
           QLatin1Char('-') + QString::number(ms);
}

// Looks in three places, in order: uuidCfdiPago, uuid, and then uuidCfdiPago inside the abono
// object. Values are trimmed first, so a blank one does not stop the search: with uuid " " and
// abono.uuidCfdiPago "X1" the result is "X1".
QString AbonosVentaController::uuidComplementoDe(const Json& r) {
    for (const char* clave : {"uuidCfdiPago", "uuid"}) {
        const QString u = json::leerTexto(r, clave).trimmed();
        if (!u.isEmpty()) return u;
    }
    if (const Json* abono = json::campo(r, "abono"); abono && abono->is_object())
        return json::leerTexto(*abono, "uuidCfdiPago").trimmed();
    return {};
}

// Can be called on its own or as the last step of another action. It lowers cargando when it ends,
// even if the caller had raised it, so a caller with work left must raise it again.
QCoro::Task<> AbonosVentaController::cargarDatos(qint64 id) {
    cargando = true;
    auto leidos = co_await intentar(leerDatos_(id));
    // The properties change only once the three reads have succeeded. After a failure the screen
    // keeps the previous sale, ticket and payments, never a mix of old and new.
    if (leidos) {
        venta = leidos->venta;
        ticket = leidos->ticket;
        abonos = leidos->abonos;
    } else {
        avisarFallo(leidos, {.siNo = QStringLiteral("No se pudo cargar abonos de la venta"),
                             .texto = TextoDeFallo::usuario});
    }
    cargando = false;
}

// The reads run one after another, each starting when the previous one has finished. An exception
// in any of them leaves through the task and reaches the intentar in cargarDatos.
QCoro::Task<AbonosVentaController::DatosLeidos> AbonosVentaController::leerDatos_(qint64 id) {
    auto& api = buscar<ApiVentasService>();
    DatosLeidos d;
    auto leerVenta = api.obtenerVentaPorId(id);
    d.venta = co_await std::move(leerVenta);
    auto leerTicket = api.obtenerTicket(id);
    d.ticket = co_await std::move(leerTicket);
    auto leerAbonos = api.obtenerAbonosVenta(id);
    d.abonos = co_await std::move(leerAbonos);
    co_return d;
}

// Validates, sends the payment through the session and then separates three endings: kept as
// pending, failed, or registered. Only the last one reloads the sale.
QCoro::Task<> AbonosVentaController::registrarAbono() {
    if (cargando.value()) co_return;
    const auto id = idVenta.value();
    if (!id) {
        AppSnackbar::banner(QStringLiteral("Abonos"), QStringLiteral("No se encontro idVenta"));
        co_return;
    }
    const auto monto = leerMontoAbono(monto_->texto());
    if (!monto) {
        AppSnackbar::banner(QStringLiteral("Validacion"), QStringLiteral("montoAbono debe ser mayor a 0"));
        co_return;
    }
    // Nothing above suspends, so a second tap cannot slip in between the check of cargando and
    // this line.
    cargando = true;
    DatosAbonoVenta d;
    // The first argument identifies the payment by sale, amount and method, for example
    // "abono|7|12.5|EFECTIVO"; the second builds a new key. Repeating a payment whose outcome is
    // unknown therefore reuses its key, while a different amount or method counts as another
    // payment. The note is not part of the signature.
    d.idempotencyKey = clavesAbono_.clave(QStringLiteral("abono|%1|").arg(*id) +
                                              json::numeroComoTexto(*monto) + u'|' + metodoPago.value(),
                                          [&] { return claveAbono(*id, *monto, Reloj::actual().ahoraMs()); });
    d.metodoPago = metodoPago.value();
    d.nota = nota_->texto().trimmed();
    d.montoAbono = *monto;
    d.permitirOffline = true;
    // Customer and folio are filled in only if the ticket and the sale are loaded; the payment can
    // be sent without them.
    if (const auto t = ticket.value()) d.idClienteSaldo = t->idCliente;
    if (const auto v = venta.value()) d.folio = v->folio;
    // El abono es de la sesión: si la pantalla se cierra mientras espera, sigue y avisa.
    auto envio = SesionUsuario::actual()->comprometer<VentaDocumento>(
        QStringLiteral("Abonos.registrar"),
        [claves = clavesAbono_, idVenta = *id, d] {
            // Uses only the values copied into the lambda and never the controller, which may be
            // gone by the time this runs.
            return claves.esperar(d.idempotencyKey, buscar<ApiVentasService>().registrarAbonoVenta(idVenta, d));
        },
        avisoComprometido<VentaDocumento>(QStringLiteral("OK"), QStringLiteral("Abono registrado"),
                                          QStringLiteral("Abono pendiente")));
    auto respuesta = co_await intentar(envio);
    // Must be tested before the general failure: a payment kept as pending also counts as having
    // no response, and would otherwise be announced as an error.
    if (const auto* guardado = respuesta.guardado()) {
        // The fields are cleared because the payment is already kept; leaving the amount there
        // would invite entering it twice. On a real failure they are left as typed, ready to
        // retry.
        monto_->ponerTexto(QStringLiteral("0"));
        nota_->ponerTexto(QString());
        AppSnackbar::banner(QStringLiteral("Abono pendiente"), guardado->mensaje());
    } else if (!respuesta) {
        avisarFalloAbonos(respuesta.fallo());
    } else {
        // Shows the new balance at once. If the reload below fails, this sale from the response is
        // the one that remains.
        venta = *respuesta;
        monto_->ponerTexto(QStringLiteral("0"));
        nota_->ponerTexto(QString());
        auto recarga = cargarDatos(*id);
        co_await std::move(recarga);
        // cargarDatos has just lowered the indicator; it goes up again so that the three endings
        // share the lowering at the bottom.
        cargando = true;
        AppSnackbar::banner(QStringLiteral("OK"), QStringLiteral("Abono registrado"));
    }
    cargando = false;
}

QCoro::Task<> AbonosVentaController::anularAbono(VentaAbono abono) {
    if (cargando.value()) co_return;
    const auto id = idVenta.value();
    if (!id) {
        AppSnackbar::banner(QStringLiteral("Abonos"), QStringLiteral("No se encontro idVenta"));
        co_return;
    }
    // A stamped payment is refused before the PIN is requested. Its complement is cancelled
    // through cancelarComplementoPago instead.
    if (abono.tieneComplementoPagoTimbrado()) {
        AppSnackbar::banner(QStringLiteral("Abonos"),
                            QStringLiteral(u"No se puede eliminar: el complemento de pago ya está timbrado"));
        co_return;
    }
    // Se apaga en cualquier salida: sin autorizar, con error o al cerrarse la pantalla.
    BanderaOcupado ocupado(cargando);
    auto pin = autorizarConPinSiNoEsAdmin(
        {QStringLiteral("Eliminar abono"),
         QStringLiteral("Venta #") + QString::number(*id) + QStringLiteral(u" · ") + formatoMoneda(abono.montoAbono)},
        QStringLiteral(u"Eliminar abono · PIN"));
    // The server call comes only after this answer. A refusal leaves without a message and with
    // the payment untouched.
    const bool autorizado = co_await std::move(pin);
    if (!autorizado) co_return;
    auto tareaRespuesta = buscar<ApiVentasService>().anularAbonoVenta(abono.idVentaAbono);
    auto respuesta = co_await intentar(tareaRespuesta);
    if (!respuesta) {
        avisarFalloAbonos(respuesta.fallo());
        co_return;
    }
    // Published before reloading, so the balance without this payment is kept even if the reload
    // fails.
    venta = *respuesta;
    auto recarga = cargarDatos(*id);
    co_await std::move(recarga);
    AppSnackbar::banner(QStringLiteral("OK"), QStringLiteral("Abono eliminado"));
}

QCoro::Task<> AbonosVentaController::abrirComprobanteAbono(VentaAbono abono) {
    return comprobante_(std::move(abono), false);
}

QCoro::Task<> AbonosVentaController::compartirComprobanteAbono(VentaAbono abono) {
    return comprobante_(std::move(abono), true);
}

// Common path for opening and sharing. The ticket is required because the receipt is built from it
// together with the payment; if it was not loaded, no PDF is attempted.
QCoro::Task<> AbonosVentaController::comprobante_(VentaAbono abono, bool compartir) {
    if (cargando.value()) co_return;
    const auto t = ticket.value();
    if (!t) {
        AppSnackbar::banner(QStringLiteral("Abonos"), QStringLiteral("No se pudo cargar ticket"));
        co_return;
    }
    cargando = true;
    auto tareaEntregado = entregarComprobante_(*t, std::move(abono), compartir);
    const auto entregado = co_await intentar(tareaEntregado);
    // A failed request shows the phrase meant for the user. Other failures, such as one while
    // producing the PDF, show their own text after a prefix that depends on the action.
    if (entregado.falloDe<ErrorHttp>()) {
        avisarFalloAbonos(entregado.fallo());
    } else if (!entregado) {
        avisarFallo(entregado, {.textoPropio = true,
                                .prefijo = compartir ? QStringLiteral("No se pudo compartir el comprobante: ")
                                                     : QStringLiteral("No se pudo abrir el comprobante: ")});
    }
    cargando = false;
}

QCoro::Task<> AbonosVentaController::entregarComprobante_(VentaTicket ticket, VentaAbono abono,
                                                          bool compartir) {
    auto& pdf = buscar<PdfTicketService>();
    if (compartir) {
        // Sharing needs the bytes and a file name, so both are obtained here; opening leaves the
        // whole job to the service.
        auto bytes = pdf.generarPdfComprobanteAbonoBytes(ticket, abono);
        const QByteArray contenido = co_await std::move(bytes);
        const QString nombre = PdfTicketService::nombreArchivoComprobanteAbono(ticket, abono);
        auto envio = compartirPdfDesdeBytes(contenido, nombre);
        co_await std::move(envio);
    } else {
        auto abrir = pdf.generarYAbrirPdfComprobanteAbono(ticket, abono);
        co_await std::move(abrir);
    }
}

// Needs a loaded sale with a stamped invoice and a payment that admits a complement. Each missing
// condition has its own message, and all are checked before asking for the SAT payment form.
QCoro::Task<> AbonosVentaController::timbrarComplementoPago(VentaAbono abono) {
    if (cargando.value()) co_return;
    const auto id = idVenta.value();
    const auto v = venta.value();
    const QString titulo = QStringLiteral("CFDI P");
    if (!id || !v) {
        AppSnackbar::banner(titulo, QStringLiteral("No hay venta cargada"));
        co_return;
    }
    if (!v->tieneFacturaTimbrada()) {
        AppSnackbar::banner(titulo, QStringLiteral(u"Primero factura la venta a crédito (ingreso PPD)"));
        co_return;
    }
    if (!abono.puedeTimbrarComplementoPago()) {
        AppSnackbar::banner(titulo, QStringLiteral("Este movimiento no puede timbrar complemento"));
        co_return;
    }
    cargando = true;
    auto elegida = co_await intentar(elegirFormaPagoSatComplemento(ventanaParaOverlay(nullptr)));
    if (!elegida) {
        cargando = false;
        avisarFalloAbonos(elegida.fallo());
        co_return;
    }
    const std::optional<QString> forma = *elegida;
    // Two different exits: a failed dialog was reported above, while an empty choice means that
    // the user gave up, so it ends silently. Both lower the indicator by hand, since there is no
    // guard object here.
    if (!forma) {
        cargando = false;
        co_return;
    }
    const QString clave = QStringLiteral("abono-cfdi-p-") + QString::number(abono.idVentaAbono) +
                          QLatin1Char('-') + QString::number(Reloj::actual().ahoraMs());
    auto tareaRespuesta = buscar<ApiVentasService>().facturarPagoAbono(*forma, abono.idVentaAbono, clave);
    auto respuesta = co_await intentar(tareaRespuesta);
    if (respuesta) {
        const QString uuid = uuidComplementoDe(*respuesta);
        AppSnackbar::banner(QStringLiteral("CFDI P timbrado"),
                            uuid.isEmpty() ? QStringLiteral("Complemento de pago OK") : QStringLiteral("UUID: ") + uuid);
        auto recarga = cargarDatos(*id);
        co_await std::move(recarga);
    } else if (const auto* pendiente = respuesta.guardado()) {
        // Salió y no hubo respuesta: se pide otra vez con su clave al volver la conexión.
        AppSnackbar::banner(QStringLiteral("CFDI P"), pendiente->mensaje());
    } else {
        avisarFalloAbonos(respuesta.fallo());
    }
    cargando = false;
}

// Wraps the whole cancellation so that the indicator is lowered in one place, whichever step ends
// it. If a condition is missing it returns without a message.
QCoro::Task<> AbonosVentaController::cancelarComplementoPago(VentaAbono abono) {
    const auto id = idVenta.value();
    if (!id || !abono.tieneComplementoPagoTimbrado() || cargando.value()) co_return;
    cargando = true;
    // Lo que sigue hasta el envío no pide nada al servidor de ventas; el indicador ya
    // detiene cualquier otra acción mientras se elige motivo y PIN.
    const auto hecho = co_await intentar(cancelarComplemento_(abono, *id));
    if (!hecho) avisarFalloAbonos(hecho.fallo());
    cargando = false;
}

// Las salidas antes de tiempo dejan apagar el indicador a quien la llamó.
QCoro::Task<> AbonosVentaController::cancelarComplemento_(VentaAbono abono, qint64 id) {
    auto esAdmin = usuarioActualEsAdministrador();
    const bool admin = co_await std::move(esAdmin);
    if (!admin) {
        AppSnackbar::banner(QStringLiteral("CFDI P"),
                            QStringLiteral("Solo el administrador puede cancelar un complemento de pago"));
        co_return;
    }
    const auto v = venta.value();
    // If the sale is not loaded, its id stands in for the folio in the dialog and in the PIN
    // message.
    const QString folio = v ? v->folio : QString::number(id);
    const QString documento =
        QStringLiteral(u"Complemento de pago · abono #") + QString::number(abono.idVentaAbono);
    auto dialogo = CancelacionCfdiDialogo::mostrar(folio, abono.uuidCfdiPago, documento);
    const std::optional<ResultadoCancelacionCfdi> elegido = co_await std::move(dialogo);
    if (!elegido) co_return;
    if (const auto invalido = validarCancelacionCfdi(elegido->uuidSustituto, elegido->motivo)) {
        AppSnackbar::banner(QStringLiteral("Cancelar"), *invalido);
        co_return;
    }
    QWidget* contexto = ventanaParaOverlay(nullptr);
    // The PIN dialog needs a window to sit on; without one nothing is authorised and so nothing is
    // sent.
    if (!contexto) co_return;
    const QString explicacion =
        QStringLiteral(u"Cancelar un CFDI requiere autorización por WhatsApp. Se envía un PIN ") +
        ServicioAutorizacionPin::alAdministrador() + QStringLiteral(u"; escríbelo aquí para continuar.");
    auto pin = solicitarPinAutorizacionWhatsapp(
        contexto,
        lineasMensajeCancelarCfdi(folio + QStringLiteral(" (abono #") + QString::number(abono.idVentaAbono) +
                                      QLatin1Char(')'),
                                  elegido->motivo, abono.uuidCfdiPago),
        explicacion, QStringLiteral(u"Cancelar CFDI P · PIN"));
    const bool autorizado = co_await std::move(pin);
    if (!autorizado) co_return;
    DatosCancelarFactura datos;
    // This is the id of the payment, not of the sale; the sale's id is used here only for the
    // fallback folio and the reload.
    datos.id = abono.idVentaAbono;
    datos.motivo = elegido->motivo;
    // The substitute is set only when it has text; a blank one leaves the optional empty instead
    // of sending an empty string.
    if (!elegido->uuidSustituto.trimmed().isEmpty())
        datos.folioSustitucion = elegido->uuidSustituto.trimmed();
    // Reason and substitute are part of the signature, so correcting either makes it a new
    // request, while repeating the same cancellation keeps its key. With payment 31 it starts with
    // "cfdi-p-cancelar|31|".
    const QString firma = QStringLiteral("cfdi-p-cancelar|%1|").arg(abono.idVentaAbono) + datos.motivo +
                          u'|' + datos.folioSustitucion.value_or(QString());
    datos.idempotencyKey = clavesAbono_.clave(firma, [&] {
        return QStringLiteral("abono-cfdi-p-cancelar-") + QString::number(abono.idVentaAbono) +
               QLatin1Char('-') + QString::number(Reloj::actual().ahoraMs());
    });
    auto envio = clavesAbono_.esperar(datos.idempotencyKey,
                                      buscar<ApiVentasService>().cancelarComplementoPagoAbono(datos));
    // Awaited without intentar on purpose of flow: a failure leaves this method, skips the success
    // message and the reload, and is reported by cancelarComplementoPago.
    co_await envio;
    AppSnackbar::banner(QStringLiteral(u"Cancelación enviada"),
                        QStringLiteral("Complemento del abono #") + QString::number(abono.idVentaAbono) +
                            QStringLiteral(u" · motivo ") + elegido->motivo);
    auto recarga = cargarDatos(id);
    co_await std::move(recarga);
}

// The second text of each pair is the value that ejecutarAccion compares, and both lists must
// change together. An active, unstamped payment that admits a complement, on an invoiced sale,
// gets Eliminar, Timbrar, Abrir and Compartir; once stamped, the first two give way to Cancelar.
// The two receipt entries are unconditional.
QList<std::pair<QString, QString>> AbonosVentaController::accionesDe(const VentaAbono& a) const {
    QList<std::pair<QString, QString>> r;
    const bool timbrado = a.tieneComplementoPagoTimbrado();
    if (a.estaActivo() && !timbrado) r.append({QStringLiteral("Eliminar"), QStringLiteral("anular")});
    const auto v = venta.value();
    if (a.puedeTimbrarComplementoPago() && v && v->tieneFacturaTimbrada())
        r.append({QStringLiteral("Timbrar complemento pago"), QStringLiteral("cfdi_p")});
    if (timbrado) r.append({QStringLiteral("Cancelar complemento pago"), QStringLiteral("cancelar_cfdi_p")});
    r.append({QStringLiteral("Abrir comprobante"), QStringLiteral("pdf")});
    r.append({QStringLiteral("Compartir comprobante"), QStringLiteral("share")});
    return r;
}

// Takes the payment by value, so it outlives the menu that launched the action. A value outside
// the known ones does nothing.
QCoro::Task<> AbonosVentaController::ejecutarAccion(QString valor, VentaAbono abono) {
    if (valor == u"anular") {
        // accionesDe already hides this entry for inactive payments; the check covers a direct
        // call with that value.
        if (abono.estaActivo()) {
            auto tarea = anularAbono(abono);
            co_await std::move(tarea);
        }
    } else if (valor == u"cfdi_p") {
        auto tarea = timbrarComplementoPago(abono);
        co_await std::move(tarea);
    } else if (valor == u"cancelar_cfdi_p") {
        auto tarea = cancelarComplementoPago(abono);
        co_await std::move(tarea);
    } else if (valor == u"pdf") {
        auto tarea = abrirComprobanteAbono(abono);
        co_await std::move(tarea);
    } else if (valor == u"share") {
        auto tarea = compartirComprobanteAbono(abono);
        co_await std::move(tarea);
    }
}

} // namespace nuvra
