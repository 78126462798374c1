/*
 * Builds the supplier menu from the fixed table in entradas(). The constructor turns each row into
 * a button whose tap hands the row's route to the controller, adds a back button and gives it all
 * to one scaffold that fills the screen. The screen keeps no state of its own.
 */
#include "modulos/proveedores/menu_principal/menu_principal_proveedores_pantalla.h"

#include "core/ui/app_modulo_responsive_scaffold.h"
#include "core/ui/boton_icono.h"
#include "core/ui/boton_modulo_menu.h"
#include "marco/registro.h"
#include "modulos/proveedores/menu_principal/menu_principal_proveedores_controller.h"

#include <QPointer>
#include <QVBoxLayout>

namespace nuvra {

// The buttons appear in the order of this list, because the constructor walks it as it stands.
// Rows are filled by position (object name, title, description, route, icon), and since the five
// are strings, a swapped pair still compiles.
QList<EntradaMenuProveedores> MenuPrincipalProveedoresPantalla::entradas() {
    return {
        {QStringLiteral("entradaListarProveedores"), QStringLiteral("Listar Proveedores"),
         QStringLiteral("Ver todos los proveedores visibles"), QStringLiteral("/listar-proveedores"),
         QStringLiteral("list")},
        {QStringLiteral("entradaAgregarProveedor"), QStringLiteral("Agregar Proveedor"),
         QStringLiteral("Crear nuevo proveedor"), QStringLiteral("/agregar-proveedor"),
         QStringLiteral("person_add")},
        {QStringLiteral("entradaModificarProveedor"), QStringLiteral("Modificar Proveedor"),
         QStringLiteral("Seleccionar proveedor para editar"), QStringLiteral("/actualizar-proveedor"),
         QStringLiteral("edit_note")},
        {QStringLiteral("entradaEliminarProveedor"), QStringLiteral("Eliminar Proveedor"),
         QStringLiteral("Ocultar o eliminar permanentemente"), QStringLiteral("/eliminar-proveedor"),
         QStringLiteral("delete")},
        {QStringLiteral("entradaDeudaProveedores"), QStringLiteral("Deuda a Proveedores"),
         QStringLiteral("Ajustar deuda o registrar pagos"), QStringLiteral("/deuda-proveedor"),
         QStringLiteral("request_quote")},
        {QStringLiteral("entradaHacerPedido"), QStringLiteral("Hacer pedido"),
         QStringLiteral("Lista por proveedor con palomitas y TXT"), QStringLiteral("/pedidos-proveedor"),
         QStringLiteral("checklist")},
        {QStringLiteral("entradaIngresarMercancia"), QStringLiteral(u"Ingresar mercancía"),
         QStringLiteral("Capturar entrada y sumar stock al guardar"), QStringLiteral("/ingreso-mercancia"),
         QStringLiteral("inventory_2")},
        {QStringLiteral("entradaHistorialIngresos"), QStringLiteral("Historial de ingresos"),
         QStringLiteral("Ver movimientos de entrada y su detalle"),
         QStringLiteral("/historial-ingresos-mercancia"), QStringLiteral("history")},
    };
}

MenuPrincipalProveedoresPantalla::MenuPrincipalProveedoresPantalla(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("menuPrincipalProveedoresPantalla"));
    // The controller must already be registered here, since buscar hands back a reference.
    // QPointer turns null if the controller is destroyed first, and the button callbacks test it.
    QPointer<MenuPrincipalProveedoresController> c(&buscar<MenuPrincipalProveedoresController>());
    AppModuloResponsiveScaffold::Datos datos;
    datos.tituloBarra = QStringLiteral("Proveedores");
    datos.tituloPanel = QStringLiteral(u"Gestión de proveedores");
    datos.descripcion = QStringLiteral(
        u"Consulta, crea y actualiza proveedores, además de controlar deuda y pagos pendientes.");
    // The lambda copies e.ruta because e refers to a list that is gone once the loop ends, while
    // the tap comes much later.
    for (const EntradaMenuProveedores& e : entradas())
        datos.entradas << new BotonModuloMenu({e.nombre, e.titulo, e.descripcion, e.icono, false},
                                              [c, ruta = e.ruta] {
                                                  if (c) c->abrirRuta(ruta);
                                              });
    auto* volver = new BotonIcono(QStringLiteral("arrow_back"), QStringLiteral("Volver"),
                                  QStringLiteral("volverProveedores"));
    // With this as context the connection ends with the screen; the null test covers the
    // controller ending first.
    connect(volver, &QToolButton::clicked, this, [c] {
        if (c) c->regresar();
    });
    datos.botonInicial = volver;
    auto* raiz = new QVBoxLayout(this);
    // Without this the layout's default margins would leave a frame around the scaffold.
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(new AppModuloResponsiveScaffold(datos, this));
}

} // namespace nuvra
