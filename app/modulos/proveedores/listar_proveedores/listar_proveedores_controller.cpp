/*
 * Fetches the suppliers, turns them into rows and publishes them, with a loading flag, in two
 * properties the screen reads. The same fetch serves the start, the refresh button and the step
 * left with the company service, which is set in onInit and taken out in onClose. Navigation only
 * carries the supplier's id to the next page.
 */
#include "modulos/proveedores/listar_proveedores/listar_proveedores_controller.h"

#include "core/ui/app_snackbar.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/proveedores/datos_proveedor_formulario.h"
#include "services/api_proveedor_service.h"
#include "services/empresa_contexto_service.h"

#include <QPointer>
#include <QVariantMap>

namespace nuvra {

ListarProveedoresController::ListarProveedoresController(bool cargarAlIniciar)
    : api_(buscar<ApiProveedorService>())
    , cargarAlIniciar_(cargarAlIniciar) {}

void ListarProveedoresController::onInit() {
    Controlador::onInit();
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        // The service holds the step, so it captures a weak pointer: if the controller is already
        // gone when the step starts, nothing is fetched.
        QPointer<ListarProveedoresController> yo(this);
        empresa->ponerPaso(PasoEmpresa::listarProveedores, [yo](qint64) -> QCoro::Task<> {
            if (yo) co_await yo->listarProveedores();
        });
    }
    if (cargarAlIniciar_) lanzar(listarProveedores(), QStringLiteral("ListarProveedores"));
}

void ListarProveedoresController::onClose() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>())
        empresa->quitarPaso(PasoEmpresa::listarProveedores);
}

QCoro::Task<> ListarProveedoresController::listarProveedores() {
    cargando = true;
    const auto lista = co_await intentar(api_.obtenerProveedores(false));
    if (lista) {
        QList<ListarProveedorItem> nuevas;
        nuevas.reserve(lista->size());
        for (const Proveedor& p : *lista)
            nuevas << ListarProveedorItem::desdeProveedor(p);
        // The rows are gathered apart and assigned once, so whoever observes filas never sees a
        // half-filled list.
        filas = std::move(nuevas);
    } else {
        // A failed fetch leaves filas untouched: the rows of the last good load stay, and the
        // loading flag is still lowered below.
        avisarFallo(lista,
                    comoAvisarFalloProveedor(QStringLiteral("No se pudo cargar la lista de proveedores")));
    }
    cargando = false;
}

void ListarProveedoresController::irAActualizar(qint64 id) {
    if (auto* nav = Navegador::actual())
        nav->irA(QStringLiteral("/actualizar-proveedor"), QVariantMap{{QStringLiteral("idProveedor"), id}});
}

void ListarProveedoresController::irADeuda(qint64 id) {
    if (auto* nav = Navegador::actual())
        nav->irA(QStringLiteral("/deuda-proveedor"), QVariantMap{{QStringLiteral("idProveedor"), id}});
}

} // namespace nuvra
