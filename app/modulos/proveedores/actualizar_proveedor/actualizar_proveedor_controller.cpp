/*
 * Loads the supplier list, fills the form from one supplier and sends the edited data back with a
 * PUT. On start, the list load settles which supplier is selected and goes on to load its fields.
 * Saving checks the fields, decides which debt to send, calls the service and closes the page. The
 * debt text written by the last load is kept, so that saving can tell whether the user changed it.
 */
#include "modulos/proveedores/actualizar_proveedor/actualizar_proveedor_controller.h"

#include "core/navigation/app_nav.h"
#include "core/ui/app_snackbar.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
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
    // Arguments given to the constructor win over those of the open route. With neither, the
    // QVariant stays invalid and yields no id.
    if (argumentos_)
        argumentos = *argumentos_;
    else if (auto* nav = Navegador::actual())
        argumentos = nav->argumentos();
    if (const auto id = idProveedorDeArgumentos(argumentos)) idSeleccionado = *id;
    ocupado = true;
    const auto lista = co_await intentar(api_.obtenerProveedores(false));
    if (lista) {
        proveedores = *lista;
        // An id that came in the arguments is kept; otherwise the first supplier is taken. With an
        // empty list and no id, no fields are loaded.
        if (!idSeleccionado.value() && !lista->isEmpty()) idSeleccionado = lista->first().idProveedor;
        if (const auto id = idSeleccionado.value()) co_await cargarProveedor(*id);
    } else {
        avisarFallo(lista, comoAvisarFalloProveedor(QStringLiteral("No se pudo cargar proveedores")));
    }
    ocupado = false;
}

QCoro::Task<> ActualizarProveedorController::cargarProveedor(qint64 id) {
    ocupado = true;
    const auto p = co_await intentar(api_.obtenerProveedorPorId(id));
    if (p) {
        campos.nombre.ponerTexto(p->nombreProveedor);
        campos.telefono.ponerTexto(p->telefonoProveedor);
        campos.direccion.ponerTexto(p->direccionProveedor);
        campos.contacto.ponerTexto(p->contactoProveedor);
        campos.rfc.ponerTexto(p->rfcProveedor.value_or(QString()));
        // The debt is written with two decimals, 1234.5 as "1234.50", and that same string is kept
        // because deudaParaGuardar_ compares text, not numbers.
        deudaCargada_ = QString::number(p->deudaProveedor, 'f', 2);
        campos.deuda.ponerTexto(deudaCargada_);
    } else {
        avisarFallo(p, comoAvisarFalloProveedor(QStringLiteral("No se pudo cargar proveedor")));
    }
    ocupado = false;
}

QCoro::Task<> ActualizarProveedorController::seleccionarProveedor(qint64 id) {
    idSeleccionado = id;
    co_await cargarProveedor(id);
}

QCoro::Task<double> ActualizarProveedorController::deudaParaGuardar_(qint64 id, double tecleada) {
    // The comparison is literal: with "1234.50" loaded, typing "1234.5" counts as a change and
    // goes out as typed.
    if (campos.deuda.texto() != deudaCargada_) co_return tecleada;
    // Sin poder leerla se manda la que se cargó, como antes; el PUT dirá si hay red.
    const auto actual = co_await intentar(api_.obtenerProveedorPorId(id));
    co_return actual ? actual->deudaProveedor : tecleada;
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
    // Raised before the first await, since saving may take two requests and the check at the top
    // must turn away taps during both.
    ocupado = true;
    Proveedor proveedor = *revision.proveedor;
    proveedor.idProveedor = *id;
    proveedor.deudaProveedor = co_await deudaParaGuardar_(*id, proveedor.deudaProveedor);
    const auto hecho = co_await intentar(api_.actualizarProveedor(*id, proveedor));
    // Cleared before the outcome is examined, so the early return on failure leaves the form
    // usable.
    ocupado = false;
    // A save stored for later is tested first and then closes the page just as a success does; a
    // failure returns with the form still open.
    if (const auto* g = hecho.guardado()) {
        AppSnackbar::banner(QStringLiteral("Offline"), g->mensaje());
    } else if (!hecho) {
        avisarFallo(hecho, comoAvisarFalloProveedor());
        co_return;
    } else {
        AppSnackbar::banner(QStringLiteral("OK"), QStringLiteral("Proveedor actualizado"));
    }
    // Calling an empty std::function would throw, and this member is public and replaceable.
    if (cerrar) cerrar();
}

} // namespace nuvra
