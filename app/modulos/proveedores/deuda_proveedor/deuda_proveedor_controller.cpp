/*
 * Loads the suppliers, keeps one of them selected and sends two kinds of write for it: a new debt
 * total or a payment. Both writes go through the same stages: leave if busy, resolve the selected
 * id, parse the typed amount, send, then treat the answer as queued, failed or done. A completed
 * write puts the returned record in seleccionado before the list is reloaded, because the reload
 * leaves an existing selection alone. Payments also carry an idempotency key and are handed to the
 * user session, so that they can outlive the screen.
 */
#include "modulos/proveedores/deuda_proveedor/deuda_proveedor_controller.h"

#include "core/formato/formato_moneda.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/aviso_comprometido.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "marco/reloj.h"
#include "modulos/proveedores/datos_proveedor_formulario.h"
#include "services/api_proveedor_service.h"

#include <QPointer>

namespace nuvra {

namespace {

// Como los errores de las acciones de la pantalla: la petición con su texto técnico, cualquier
// otra falla con el suyo.
ComoAvisarFallo comoAvisarFalloDeudaProveedor() {
    return {.texto = TextoDeFallo::tecnico, .textoPropio = true, .comoError = true};
}

} // namespace

// An explicit argument wins over the open route, even when it holds an empty QVariant. With
// neither an argument nor a current navigator, args stays invalid and is still passed on to be
// read for an id.
DeudaProveedorController::DeudaProveedorController(std::optional<QVariant> argumentos, bool cargarAlIniciar)
    : api_(buscar<ApiProveedorService>())
    , cargarAlIniciar_(cargarAlIniciar) {
    QVariant args;
    if (argumentos)
        args = *argumentos;
    else if (auto* nav = Navegador::actual())
        args = nav->argumentos();
    idPendiente_ = idProveedorDeArgumentos(args);
}

void DeudaProveedorController::onInit() {
    Controlador::onInit();
    if (cargarAlIniciar_) lanzar(cargarProveedores(), QStringLiteral("DeudaProveedor"));
}

void DeudaProveedorController::onClose() {
    nuevaDeuda.disconnect();
    montoPago.disconnect();
}

// The milliseconds make two payments of the same amount to the same supplier differ, so calling
// this again for a retry gives another key. Repeating a key is the job of clavesPago_, which calls
// this through a lambda.
QString DeudaProveedorController::idempotencyKeyPago(qint64 idProveedor, double monto, qint64 milisegundos) {
    return QStringLiteral("pago-proveedor-") + QString::number(idProveedor) + u'-' +
           json::numeroComoTexto(monto) + u'-' + QString::number(milisegundos);
}

void DeudaProveedorController::seleccionarProveedor(const Proveedor& proveedor) {
    seleccionado = proveedor;
    nuevaDeuda.ponerTexto(QString::number(proveedor.deudaProveedor, 'f', 2));
}

// Searches the loaded list alone, so it finds nothing before the first load. An unknown id leaves
// the selection as it was.
void DeudaProveedorController::seleccionarPorId(qint64 id) {
    for (const Proveedor& p : proveedores.value())
        if (p.idProveedor == id) {
            seleccionarProveedor(p);
            return;
        }
}

QCoro::Task<> DeudaProveedorController::cargarProveedores() {
    ocupado = true;
    const auto lista = co_await intentar(api_.obtenerProveedores(false));
    if (lista) {
        proveedores = *lista;
        // The exchange empties idPendiente_ before the search, so a later reload cannot jump back
        // to the route's supplier. If that id is not in the list, nothing gets selected here and
        // the next step falls back to the first supplier.
        if (const auto pendiente = std::exchange(idPendiente_, std::nullopt)) seleccionarPorId(*pendiente);
        // Un proveedor ya elegido se queda con su registro (el de la última escritura).
        if (!seleccionado.value() && !lista->isEmpty()) seleccionarProveedor(lista->first());
    } else {
        avisarFallo(lista, {.siNo = QStringLiteral("No se pudo cargar proveedores"),
                            .texto = TextoDeFallo::tecnico,
                            .comoError = true});
    }
    ocupado = false;
}

// Covers two cases with one message: no supplier selected, and a selected record that has no id.
// Callers just stop on nullopt, since the user has already been told.
std::optional<qint64> DeudaProveedorController::idElegido_() const {
    const auto& p = seleccionado.value();
    if (!p || !p->idProveedor) {
        AppSnackbar::error(QStringLiteral("Selecciona un proveedor"), nullptr, QStringLiteral("Proveedor"));
        return std::nullopt;
    }
    return p->idProveedor;
}

QCoro::Task<> DeudaProveedorController::ajustarDeuda() {
    if (ocupado.value()) co_return;
    const auto id = idElegido_();
    if (!id) co_return;
    const auto deuda = parsearMontoCapturado(nuevaDeuda.texto());
    // Zero is accepted because it settles the debt; unreadable text and negative amounts stop
    // before anything is sent.
    if (!deuda || *deuda < 0) {
        AppSnackbar::error(QStringLiteral("deudaProveedor debe ser >= 0"), nullptr,
                           QStringLiteral("Validacion"));
        co_return;
    }
    BanderaOcupado ocupadoAhora(ocupado);
    const auto respuesta = co_await intentar(api_.ajustarDeudaProveedor(*id, *deuda));
    // A queued write has not changed the debt yet, so the selection and the list stay as they are
    // and just the banner appears.
    if (const auto* g = respuesta.guardado()) {
        AppSnackbar::banner(QStringLiteral("Offline"), g->mensaje());
        co_return;
    }
    if (!respuesta) {
        avisarFallo(respuesta, comoAvisarFalloDeudaProveedor());
        co_return;
    }
    // Set before the reload, which would otherwise keep showing the record from before the
    // adjustment.
    seleccionado = *respuesta;
    co_await cargarProveedores();
    AppSnackbar::exito(QStringLiteral("Deuda ajustada correctamente"));
}

QCoro::Task<> DeudaProveedorController::registrarPago() {
    if (ocupado.value()) co_return;
    const auto id = idElegido_();
    if (!id) co_return;
    const auto monto = parsearMontoCapturado(montoPago.texto());
    // Unlike the debt total, a payment of 0 is refused. That is also why resetting the field to
    // "0" stops a second tap.
    if (!monto || *monto <= 0) {
        AppSnackbar::error(QStringLiteral("montoPago debe ser > 0"), nullptr, QStringLiteral("Validacion"));
        co_return;
    }
    BanderaOcupado ocupadoAhora(ocupado);
    // The key is looked up by supplier and amount: for supplier 7 the lookup text is "pago|7|"
    // followed by the amount. Changing either one makes it a different payment. The lambda that
    // reads the clock is there for when a new key is needed.
    const QString clave =
        clavesPago_.clave(QStringLiteral("pago|%1|").arg(*id) + json::numeroComoTexto(*monto),
                          [&] { return idempotencyKeyPago(*id, *monto, Reloj::actual().ahoraMs()); });
    // El pago es de la sesión: si la pantalla se cierra mientras espera, sigue y el shell avisa.
    auto envio = SesionUsuario::actual()->comprometer<Proveedor>(
        QStringLiteral("Proveedores.pago"),
        [&api = api_, claves = clavesPago_, clave, idProveedor = *id, monto = *monto] {
            // The lambda holds copies of the key store, key, id and amount plus a reference to the
            // service, and nothing of the controller itself, so it can go on after the screen
            // closes. Capturing this would break that.
            return claves.esperar(clave, api.registrarPagoProveedor(idProveedor, monto, clave));
        },
        avisoComprometido<Proveedor>(QStringLiteral("Listo"), QStringLiteral("Pago registrado"),
                                     QStringLiteral("Offline")));
    const auto respuesta = co_await intentar(envio);
    if (const auto* g = respuesta.guardado()) {
        // El pago quedó en la cola: el campo vuelve a "0" para que otro toque no encole un
        // segundo pago con otra clave.
        AppSnackbar::banner(QStringLiteral("Offline"), g->mensaje());
        montoPago.ponerTexto(QStringLiteral("0"));
        co_return;
    }
    if (!respuesta) {
        avisarFallo(respuesta, comoAvisarFalloDeudaProveedor());
        co_return;
    }
    // Goes through seleccionarProveedor so that nuevaDeuda follows the new balance. If the
    // returned record owes 350, the field reads "350.00"; left at the old total, a tap on the
    // adjust button would write that total back over the payment.
    seleccionarProveedor(*respuesta);
    montoPago.ponerTexto(QStringLiteral("0"));
    co_await cargarProveedores();
    AppSnackbar::exito(QStringLiteral("Pago registrado"));
}

} // namespace nuvra
