/*
 * Builds the page for a new supplier: a title bar over a scrolling column with the shared fields
 * and a save button. The fields are linked to the controller's own texts, so the button passes no
 * data and just starts the controller's save. The controller must be registered before the page is
 * constructed.
 */
#include "modulos/proveedores/agregar_proveedor/agregar_proveedor_pantalla.h"

#include "core/ui/app_button_primary.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/proveedores/agregar_proveedor/agregar_proveedor_controller.h"
#include "modulos/proveedores/campos_proveedor_pantalla.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace nuvra {

AgregarProveedorPantalla::AgregarProveedorPantalla(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("agregarProveedorPantalla"));
    auto& c = buscar<AgregarProveedorController>();
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Agregar Proveedor"), this));

    // Created without a parent; the scroll area takes ownership when desplazableProveedor hands it
    // over.
    auto* columna = new QWidget;
    auto* col = new QVBoxLayout(columna);
    col->setContentsMargins(16, 16, 16, 24);
    col->setSpacing(12);
    ponerCamposProveedor(col, c.campos, QStringLiteral("Deuda inicial"));
    auto* guardar = new AppButtonPrimary(
        QStringLiteral("Guardar proveedor"),
        [&c] { lanzar(c.guardarProveedor(), QStringLiteral("AgregarProveedor")); },
        QStringLiteral("guardarProveedor"));
    // The same flag makes guardarProveedor ignore a second tap, so the button's look and the
    // controller's guard agree.
    observar(guardar, c.guardando, [guardar](bool v) { guardar->setOcupado(v); });
    col->addSpacing(8);
    col->addWidget(guardar);
    col->addStretch(1);
    raiz->addWidget(
        new AppResponsivePageBody(
            QStringLiteral("Nuevo proveedor"),
            QStringLiteral("Registra un proveedor nuevo con sus datos de contacto y deuda inicial."),
            desplazableProveedor(columna, QStringLiteral("formularioAgregarProveedor")), 920, true),
        1);
}

} // namespace nuvra
