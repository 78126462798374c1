/*
 * Loads the supplier list and runs the hide and delete actions on it. Both actions check for an id
 * and then pass their request to escribir_, which handles the queued, failed and completed
 * outcomes alike. The list is not edited locally: after a completed write it is fetched again,
 * with the current setting for hidden suppliers.
 */
#include "modulos/proveedores/eliminar_proveedor/eliminar_proveedor_controller.h"

#include "core/ui/app_snackbar.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/proveedores/datos_proveedor_formulario.h"
#include "services/api_proveedor_service.h"

namespace nuvra {

namespace {

// Returns true when the action must stop, having already told the user. The callers rely on this
// check before they dereference the optional id.
bool sinIdProveedor(const Proveedor& p) {
    if (p.idProveedor) return false;
    AppSnackbar::banner(QStringLiteral("Proveedor"), QStringLiteral("No hay idProveedor"));
    return true;
}

// Awaits the request and drops its result, giving the Task<> that escribir_ takes. Exceptions
// still pass through to it.
QCoro::Task<> ocultarSinResultado(ApiProveedorService& api, qint64 id) {
    co_await api.ocultarProveedor(id);
}

} // namespace

EliminarProveedorController::EliminarProveedorController(bool cargarAlIniciar)
    : api_(buscar<ApiProveedorService>())
    , cargarAlIniciar_(cargarAlIniciar) {}

void EliminarProveedorController::onInit() {
    Controlador::onInit();
    if (cargarAlIniciar_) lanzar(cargar(), QStringLiteral("EliminarProveedor"));
}

QCoro::Task<> EliminarProveedorController::cargar() {
    cargando = true;
    auto lista = co_await intentar(api_.obtenerProveedores(incluirOcultos.value()));
    if (lista)
        proveedores = std::move(lista).valor();
    else
        avisarFallo(lista, comoAvisarFalloProveedor(QStringLiteral("No se pudo cargar proveedores")));
    cargando = false;
}

QCoro::Task<> EliminarProveedorController::toggleIncluirOcultos(bool valor) {
    // Set before loading, because cargar reads this property to build the request.
    incluirOcultos = valor;
    co_await cargar();
}

// The order of the tests matters to the user: a queued write gets the offline banner and no
// reload, a failure gets its notice, and the text in hecho appears after a completed write alone.
QCoro::Task<> EliminarProveedorController::escribir_(QCoro::Task<> escritura, QString hecho) {
    BanderaOcupado ocupado(cargando);
    const auto escrita = co_await intentar(escritura);
    if (const auto* g = escrita.guardado()) {
        // Guardado para después: la lista no cambia hasta que el servidor lo haga.
        AppSnackbar::banner(QStringLiteral("Offline"), g->mensaje());
        co_return;
    }
    if (!escrita) {
        avisarFallo(escrita, comoAvisarFalloProveedor());
        co_return;
    }
    AppSnackbar::banner(QStringLiteral("OK"), hecho);
    co_await cargar();
}

// Takes the supplier by value, so the coroutine has its own copy if the list is replaced while it
// waits.
QCoro::Task<> EliminarProveedorController::ocultarProveedor(Proveedor proveedor) {
    if (sinIdProveedor(proveedor)) co_return;
    auto envio = escribir_(ocultarSinResultado(api_, *proveedor.idProveedor), QStringLiteral("Proveedor ocultado"));
    co_await std::move(envio);
}

QCoro::Task<> EliminarProveedorController::eliminarPermanente(Proveedor proveedor) {
    if (sinIdProveedor(proveedor)) co_return;
    auto envio = escribir_(api_.eliminarProveedor(*proveedor.idProveedor), QStringLiteral("Proveedor eliminado"));
    co_await std::move(envio);
}

} // namespace nuvra
