/*
 * Builds the edit page: a title bar over a scrolling column with the supplier selector, the shared
 * fields and the save button. Actions go from the selector and the button into controller
 * coroutines started with lanzar, and state comes back through bindings that refresh the selector
 * and the button. The controller must be registered beforehand, because the constructor looks it
 * up.
 */
#include "modulos/proveedores/actualizar_proveedor/actualizar_proveedor_pantalla.h"

#include "core/ui/app_button_primary.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/proveedores/actualizar_proveedor/actualizar_proveedor_controller.h"
#include "modulos/proveedores/campos_proveedor_pantalla.h"
#include "modulos/proveedores/selector_proveedor.h"

#include <QComboBox>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nuvra {

namespace {
const QString kOrigenActualizarProveedor = QStringLiteral("ActualizarProveedor");
}

ActualizarProveedorPantalla::ActualizarProveedorPantalla(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("actualizarProveedorPantalla"));
    auto& c = buscar<ActualizarProveedorController>();
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Modificar Proveedor"), this));

    auto* columna = new QWidget;
    auto* col = new QVBoxLayout(columna);
    col->setContentsMargins(16, 16, 16, 24);
    col->setSpacing(12);
    auto* selector = new SelectorProveedor(
        [&c](qint64 id) { lanzar(c.seleccionarProveedor(id), kOrigenActualizarProveedor); });
    selector->setObjectName(QStringLiteral("selectorProveedor"));
    // The list and the selected id change at different moments: an id from the route is set before
    // the list has arrived, so the lambda reads both.
    parteReactiva(selector,
                  [&c, selector] { selector->mostrar(c.proveedores.value(), c.idSeleccionado.value()); });
    col->addWidget(selector);
    ponerCamposProveedor(col, c.campos, QStringLiteral("Deuda"));
    auto* guardar = new AppButtonPrimary(
        QStringLiteral("Guardar cambios"),
        [&c] { lanzar(c.actualizarProveedor(), kOrigenActualizarProveedor); },
        QStringLiteral("guardarCambiosProveedor"));
    // ocupado is also true during loads, so the button shows busy while a supplier is being
    // fetched and not just while saving.
    observar(guardar, c.ocupado, [guardar](bool v) { guardar->setOcupado(v); });
    col->addSpacing(8);
    col->addWidget(guardar);
    col->addStretch(1);
    raiz->addWidget(
        new AppResponsivePageBody(
            QStringLiteral("Actualizar proveedor"),
            QStringLiteral(u"Selecciona un proveedor y actualiza su información principal con PUT."),
            desplazableProveedor(columna, QStringLiteral("formularioActualizarProveedor")), 920, true),
        1);
}

} // namespace nuvra
