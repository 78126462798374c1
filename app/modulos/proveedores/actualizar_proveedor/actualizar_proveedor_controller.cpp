#include "modulos/proveedores/actualizar_proveedor/actualizar_proveedor_controller.h"

#include "core/navigation/app_nav.h"
#include "core/ui/app_snackbar.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "services/api_proveedor_service.h"

#include <QPointer>
#include <QVariantMap>

namespace nuvra {

ActualizarProveedorController::ActualizarProveedorController(std::optional<QVariant> argumentos,
                                                             bool cargarAlIniciar)
    : cerrar([] { AppNav::cerrarTope(); })
    , api_(buscar<ApiProveedorService>())
    , argumentos_(std::move(argumentos))
    , cargarAlIniciar_(cargarAlIniciar) {}

void ActualizarProveedorController::onInit() {
    Controlador::onInit();
    if (cargarAlIniciar_) lanzar(cargarListaProveedores(), QStringLiteral("ActualizarProveedor"));
}

void ActualizarProveedorController::onClose() {
    campos.soltar();
}

QCoro::Task<> ActualizarProveedorController::cargarListaProveedores() {
    QVariant argumentos;
    if (argumentos_)
        argumentos = *argumentos_;
    else if (auto* nav = Navegador::actual())
        argumentos = nav->argumentos();
    if (const auto id = idProveedorDeArgumentos(argumentos)) idSeleccionado = *id;
    ocupado = true;
    try {
        auto peticion = api_.obtenerProveedores(false);
        QList<Proveedor> lista = co_await std::move(peticion);
        proveedores = lista;
        if (!idSeleccionado.value() && !lista.isEmpty()) idSeleccionado = lista.first().idProveedor;
        if (const auto id = idSeleccionado.value()) co_await cargarProveedor(*id);
    } catch (const ErrorHttp& e) {
        if (!cerrado()) AppSnackbar::banner(QStringLiteral("Error"), textoFallaProveedor(e));
    } catch (const std::exception&) {
        if (!cerrado())
            AppSnackbar::banner(QStringLiteral("Error"), QStringLiteral("No se pudo cargar proveedores"));
    }
    ocupado = false;
}

QCoro::Task<> ActualizarProveedorController::cargarProveedor(qint64 id) {
    ocupado = true;
    try {
        auto peticion = api_.obtenerProveedorPorId(id);
        const Proveedor p = co_await std::move(peticion);
        campos.nombre.ponerTexto(p.nombreProveedor);
        campos.telefono.ponerTexto(p.telefonoProveedor);
        campos.direccion.ponerTexto(p.direccionProveedor);
        campos.contacto.ponerTexto(p.contactoProveedor);
        campos.rfc.ponerTexto(p.rfcProveedor.value_or(QString()));
        deudaCargada_ = QString::number(p.deudaProveedor, 'f', 2);
        campos.deuda.ponerTexto(deudaCargada_);
    } catch (const ErrorHttp& e) {
        if (!cerrado()) AppSnackbar::banner(QStringLiteral("Error"), textoFallaProveedor(e));
    } catch (const std::exception&) {
        if (!cerrado())
            AppSnackbar::banner(QStringLiteral("Error"), QStringLiteral("No se pudo cargar proveedor"));
    }
    ocupado = false;
}

QCoro::Task<> ActualizarProveedorController::seleccionarProveedor(qint64 id) {
    idSeleccionado = id;
    co_await cargarProveedor(id);
}

QCoro::Task<double> ActualizarProveedorController::deudaParaGuardar_(qint64 id, double tecleada) {
    if (campos.deuda.texto() != deudaCargada_) co_return tecleada;
    try {
        auto peticion = api_.obtenerProveedorPorId(id);
        const Proveedor actual = co_await std::move(peticion);
        co_return actual.deudaProveedor;
    } catch (const std::exception&) {
        // Sin poder leerla se manda la que se cargó, como antes; el PUT dirá si hay red.
        co_return tecleada;
    }
}

QCoro::Task<> ActualizarProveedorController::actualizarProveedor() {
    if (ocupado.value()) co_return;
    const auto id = idSeleccionado.value();
    if (!id) {
        AppSnackbar::banner(QStringLiteral("Proveedor"), QStringLiteral(u"No se encontró idProveedor"));
        co_return;
    }
    RevisionProveedor revision = revisarCamposProveedor(campos);
    if (!revision.proveedor) {
        AppSnackbar::banner(revision.titulo, revision.mensaje);
        co_return;
    }
    ocupado = true;
    Proveedor proveedor = *revision.proveedor;
    proveedor.idProveedor = *id;
    bool cerrarAlFinal = false;
    try {
        proveedor.deudaProveedor = co_await deudaParaGuardar_(*id, proveedor.deudaProveedor);
        auto peticion = api_.actualizarProveedor(*id, proveedor);
        co_await std::move(peticion);
        AppSnackbar::banner(QStringLiteral("OK"), QStringLiteral("Proveedor actualizado"));
        cerrarAlFinal = true;
    } catch (const ErrorHttp& e) {
        if (const auto aviso = avisoGuardadoSinConexion(e)) {
            AppSnackbar::banner(QStringLiteral("Offline"), *aviso);
            cerrarAlFinal = true;
        } else {
            AppSnackbar::banner(QStringLiteral("Error"), textoFallaProveedor(e));
        }
    } catch (const std::exception& e) {
        if (!cerrado()) AppSnackbar::banner(QStringLiteral("Error"), QString::fromUtf8(e.what()));
    }
    ocupado = false;
    if (cerrarAlFinal && cerrar) cerrar();
}

} // namespace nuvra
