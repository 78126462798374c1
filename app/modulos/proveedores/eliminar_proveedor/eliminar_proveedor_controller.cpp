#include "modulos/proveedores/eliminar_proveedor/eliminar_proveedor_controller.h"

#include "core/ui/app_snackbar.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/proveedores/datos_proveedor_formulario.h"
#include "services/api_proveedor_service.h"

#include <QPointer>

namespace nuvra {

namespace {

bool sinIdProveedor(const Proveedor& p) {
    if (p.idProveedor) return false;
    AppSnackbar::banner(QStringLiteral("Proveedor"), QStringLiteral("No hay idProveedor"));
    return true;
}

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
    try {
        auto peticion = api_.obtenerProveedores(incluirOcultos.value());
        QList<Proveedor> lista = co_await std::move(peticion);
        if (!cerrado()) proveedores = std::move(lista);
    } catch (const ErrorHttp& e) {
        if (!cerrado()) AppSnackbar::banner(QStringLiteral("Error"), textoFallaProveedor(e));
    } catch (const std::exception&) {
        if (!cerrado())
            AppSnackbar::banner(QStringLiteral("Error"), QStringLiteral("No se pudo cargar proveedores"));
    }
    cargando = false;
}

QCoro::Task<> EliminarProveedorController::toggleIncluirOcultos(bool valor) {
    incluirOcultos = valor;
    co_await cargar();
}

QCoro::Task<> EliminarProveedorController::escribir_(QCoro::Task<> escritura, QString hecho) {
    cargando = true;
    try {
        co_await std::move(escritura);
        AppSnackbar::banner(QStringLiteral("OK"), hecho);
        co_await cargar();
    } catch (const ErrorHttp& e) {
        if (!cerrado()) {
            // Guardado para después: la lista no cambia hasta que el servidor lo haga.
            if (const auto aviso = avisoGuardadoSinConexion(e))
                AppSnackbar::banner(QStringLiteral("Offline"), *aviso);
            else
                AppSnackbar::banner(QStringLiteral("Error"), textoFallaProveedor(e));
        }
    }
    cargando = false;
}

QCoro::Task<> EliminarProveedorController::ocultarProveedor(Proveedor proveedor) {
    if (sinIdProveedor(proveedor)) co_return;
    auto tarea =
        escribir_(ocultarSinResultado(api_, *proveedor.idProveedor), QStringLiteral("Proveedor ocultado"));
    co_await std::move(tarea);
}

QCoro::Task<> EliminarProveedorController::eliminarPermanente(Proveedor proveedor) {
    if (sinIdProveedor(proveedor)) co_return;
    auto tarea =
        escribir_(api_.eliminarProveedor(*proveedor.idProveedor), QStringLiteral("Proveedor eliminado"));
    co_await std::move(tarea);
}

} // namespace nuvra
