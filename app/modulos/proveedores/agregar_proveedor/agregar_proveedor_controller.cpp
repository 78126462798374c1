#include "modulos/proveedores/agregar_proveedor/agregar_proveedor_controller.h"

#include "core/ui/app_snackbar.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "services/api_proveedor_service.h"

#include <QPointer>

namespace nuvra {

AgregarProveedorController::AgregarProveedorController()
    : api_(buscar<ApiProveedorService>()) {}

void AgregarProveedorController::onClose() {
    campos.soltar();
}

QString AgregarProveedorController::idempotencyKey(const Proveedor& p) {
    // Una sola alta por formulario: tras un intento en duda la clave se repite aunque se haya
    // corregido un dato, porque el proveedor pudo quedar creado.
    return claves_.clave(QStringLiteral("proveedor"),
                         p.nombreProveedor + u'|' + p.telefonoProveedor + u'|' + p.contactoProveedor + u'|' +
                             json::numeroComoTexto(p.deudaProveedor),
                         QStringLiteral("alta"));
}

void AgregarProveedorController::volverAlMenu_() {
    auto* nav = Navegador::actual();
    if (!nav) return;
    if (!nav->volverHastaRuta(kRutaMenu)) nav->reemplazarTodoCon(kRutaMenu);
}

QCoro::Task<> AgregarProveedorController::guardarProveedor() {
    if (guardando.value()) co_return;
    const RevisionProveedor revision = revisarCamposProveedor(campos);
    if (!revision.proveedor) {
        AppSnackbar::banner(revision.titulo, revision.mensaje);
        co_return;
    }
    guardando = true;
    const Proveedor proveedor = *revision.proveedor;
    const QString clave = idempotencyKey(proveedor);
    const auto creado = co_await intentar(claves_.esperar(clave, api_.crearProveedor(proveedor, clave)));
    guardando = false;
    if (const auto* g = creado.guardado()) {
        // Guardado para cuando vuelva la red: el alta ya está hecha para el usuario, y otro
        // toque encolaría un segundo proveedor con otra clave.
        AppSnackbar::banner(QStringLiteral("Offline"), g->mensaje());
    } else if (!creado) {
        avisarFallo(creado, comoAvisarFalloProveedor());
        co_return;
    } else {
        AppSnackbar::banner(QStringLiteral("OK"), QStringLiteral("Proveedor creado con id ") +
                                                      (creado->idProveedor ? QString::number(*creado->idProveedor)
                                                                           : QString()));
    }
    volverAlMenu_();
}

} // namespace nuvra
