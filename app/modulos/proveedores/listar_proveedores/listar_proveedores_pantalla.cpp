/*
 * Shows the supplier rows and opens a menu of actions on each. The controller's properties feed a
 * reactive block, which refreshes the model and chooses the visible page; presses go the other
 * way, from the row's delegate to the menu and from there to the controller. The supplier whose
 * menu is open is remembered in one shared field.
 */
#include "modulos/proveedores/listar_proveedores/listar_proveedores_pantalla.h"

#include "core/formato/formato_moneda.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/proveedores/delegado_fila_proveedor.h"
#include "modulos/proveedores/lista_proveedores_pagina.h"
#include "modulos/proveedores/listar_proveedores/listar_proveedores_controller.h"

#include <QMenu>
#include <QVBoxLayout>

namespace nuvra {

QString ModeloListarProveedores::detalle(const ListarProveedorItem& f) {
    // Gives two lines of text: phone 555 and contact Ana make "Tel: 555 | Contacto: Ana", with the
    // formatted debt below.
    return QStringLiteral("Tel: ") + f.telefonoProveedor + QStringLiteral(" | Contacto: ") +
           f.contactoProveedor + QStringLiteral("\nDeuda: ") + formatoMoneda(f.deudaProveedor);
}

// The name also serves as accessible text, and the detail travels under UserRole. Other roles get
// an invalid QVariant.
QVariant ModeloListarProveedores::dato(const ListarProveedorItem& f, int rol) const {
    if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole) return f.nombreProveedor;
    if (rol == Qt::UserRole) return detalle(f);
    return {};
}

ListarProveedoresPantalla::ListarProveedoresPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<ListarProveedoresController>()) {
    setObjectName(QStringLiteral("listarProveedoresPantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* refrescar = new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Refrescar"),
                                     QStringLiteral("refrescarProveedores"));
    connect(refrescar, &QToolButton::clicked, this,
            [this] { lanzar(c_.listarProveedores(), QStringLiteral("ListarProveedores")); });
    AppTituloAppbar::Opciones op;
    op.acciones = {refrescar};
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Listar Proveedores"), op, this));

    // One menu serves all the rows. Its actions read idMenu_ when triggered, not when connected,
    // so the id must be set before the menu opens.
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("menuFilaProveedor"));
    auto* editar = menu_->addAction(QStringLiteral("Modificar"));
    editar->setObjectName(QStringLiteral("editar"));
    connect(editar, &QAction::triggered, this, [this] { c_.irAActualizar(idMenu_); });
    auto* deuda = menu_->addAction(QStringLiteral("Deuda/Pago"));
    deuda->setObjectName(QStringLiteral("deuda"));
    connect(deuda, &QAction::triggered, this, [this] { c_.irADeuda(idMenu_); });

    modelo_ = new ModeloListarProveedores(this);
    pagina_ = new ListaProveedoresPagina(modelo_, QStringLiteral("listaProveedores"));
    auto* delegado = new DelegadoFilaProveedor(
        {{QStringLiteral("more_vert"), QStringLiteral("Acciones"), std::nullopt}}, 2,
        [this](int fila, int, const QRect& rect) {
            // The row number is checked against the model as it is now: with 3 rows, only 0 to 2
            // go on.
            if (fila < 0 || fila >= modelo_->rowCount()) return;
            // The id is kept instead of the row because popup returns at once: if a reload
            // reorders the list while the menu is open, the action still reaches the supplier that
            // was pressed.
            idMenu_ = modelo_->en(fila).idProveedor;
            menu_->popup(pagina_->lista()->viewport()->mapToGlobal(rect.bottomLeft()));
        },
        pagina_->lista());
    pagina_->lista()->setItemDelegate(delegado);

    raiz->addWidget(
        new AppResponsivePageBody(
            QStringLiteral("Listado de proveedores"),
            QStringLiteral(u"Consulta proveedores, abre su edición o registra pagos/deuda desde el menú "
                           u"de acciones."),
            pagina_, 920, true),
        1);
    // Both properties are read inside the block, so it depends on the rows and on the loading
    // flag. The model is updated before the page is chosen, so the list comes into view with its
    // new rows already in place.
    parteReactiva(this, [this] {
        const auto& filas = c_.filas.value();
        modelo_->actualizar(filas);
        pagina_->mostrar(c_.cargando.value(), !filas.isEmpty());
    });
}

} // namespace nuvra
