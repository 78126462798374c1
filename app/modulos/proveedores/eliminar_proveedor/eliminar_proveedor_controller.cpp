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
    QPointer<EliminarProveedorController> yo(this);
    cargando = true;
    try {
        auto peticion = api_.obtenerProveedores(incluirOcultos.value());
        QList<Proveedor> lista = co_await std::move(peticion);
        if (yo && !yo->cerrado()) proveedores = std::move(lista);
    } catch (const ErrorHttp& e) {
        if (yo && !yo->cerrado()) AppSnackbar::banner(QStringLiteral("Error"), textoFallaProveedor(e));
    } catch (const std::exception&) {
        if (yo && !yo->cerrado())
            AppSnackbar::banner(QStringLiteral("Error"), QStringLiteral("No se pudo cargar proveedores"));
    }
    if (yo) cargando = false;
}

QCoro::Task<> EliminarProveedorController::toggleIncluirOcultos(bool valor) {
    incluirOcultos = valor;
    co_await cargar();
}

QCoro::Task<> EliminarProveedorController::escribir_(QCoro::Task<> escritura, QString hecho) {
    QPointer<EliminarProveedorController> yo(this);
    cargando = true;
    try {
        co_await std::move(escritura);
        if (!yo || yo->cerrado()) co_return;
        AppSnackbar::banner(QStringLiteral("OK"), hecho);
        co_await cargar();
    } catch (const ErrorHttp& e) {
        if (yo && !yo->cerrado()) {
            // Guardado para después: la lista no cambia hasta que el servidor lo haga.
            if (const auto aviso = avisoGuardadoSinConexion(e))
                AppSnackbar::banner(QStringLiteral("Offline"), *aviso);
            else
                AppSnackbar::banner(QStringLiteral("Error"), textoFallaProveedor(e));
        }
    }
    if (yo) cargando = false;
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
