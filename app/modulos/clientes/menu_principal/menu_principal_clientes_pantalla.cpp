/*
 * Builds the clients menu from a fixed table of entries. The constructor walks entradas() in order
 * and makes one button per row, whose tap goes to the controller found in the registry. Four rows
 * open the route they carry; the update row calls abrirActualizarCliente instead, which shows a
 * notice before opening the list.
 */
#include "modulos/clientes/menu_principal/menu_principal_clientes_pantalla.h"

#include "core/ui/app_modulo_responsive_scaffold.h"
#include "core/ui/boton_modulo_menu.h"
#include "marco/registro.h"
#include "modulos/clientes/menu_principal/menu_principal_clientes_controller.h"

#include <QPointer>
#include <QVBoxLayout>

namespace nuvra {

namespace {

QWidget* huecoMenuClientes() {
    auto* h = new QWidget;
    h->setFixedHeight(6);
    return h;
}

} // namespace

// The order here is the order on screen. The nombre of the update row is also a key: the
// constructor compares it to choose the tap action, so both strings must change together. That
// row's ruta is not used by its button, because the controller has the route written in itself.
QList<EntradaMenuClientes> MenuPrincipalClientesPantalla::entradas() {
    return {
        {QStringLiteral("entradaVerClientes"), QStringLiteral("Ver Clientes Guardados"),
         QStringLiteral("Lista clientes y abre expediente CRM (toque o icono carpeta)."),
         QStringLiteral("/listar-clientes"), QStringLiteral("inventory_2"), true},
        {QStringLiteral("entradaAgendaCrm"), QStringLiteral("Mi agenda CRM"),
         QStringLiteral("Citas de hoy, vencidas y recordatorios."), QStringLiteral("/crm-agenda"),
         QStringLiteral("event_note"), true},
        {QStringLiteral("entradaAgregarCliente"), QStringLiteral("Agregar Cliente"),
         QStringLiteral("Alta de cliente (POST). Misma pantalla que actualizar."),
         QStringLiteral("/agregar-cliente"), QStringLiteral("person_add"), false},
        {QStringLiteral("entradaActualizarCliente"), QStringLiteral("Actualizar Cliente"),
         QStringLiteral(u"Elige un cliente en el listado y edítalo en el mismo formulario."),
         QStringLiteral("/listar-clientes"), QStringLiteral("edit_note"), false},
        {QStringLiteral("entradaEliminarCliente"), QStringLiteral("Eliminar Cliente"),
         QStringLiteral("DELETE /clientes/:id (elimina)."), QStringLiteral("/eliminar-cliente"),
         QStringLiteral("delete_sweep"), false},
    };
}

MenuPrincipalClientesPantalla::MenuPrincipalClientesPantalla(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("menuPrincipalClientesPantalla"));
    // The button lambdas keep this QPointer rather than a reference, so a tap that comes after the
    // controller is destroyed does nothing.
    QPointer<MenuPrincipalClientesController> c(&buscar<MenuPrincipalClientesController>());
    AppModuloResponsiveScaffold::Datos datos;
    datos.tituloBarra = QStringLiteral("Clientes");
    datos.tituloPanel = QStringLiteral(u"Gestión de clientes");
    datos.descripcion = QStringLiteral(
        u"Administra tus clientes desde un solo lugar: alta, consulta, edición y eliminación.");
    for (const EntradaMenuClientes& e : entradas()) {
        std::function<void()> alTocar;
        if (e.nombre == u"entradaActualizarCliente")
            alTocar = [c] {
                if (c) c->abrirActualizarCliente();
            };
        else
            alTocar = [c, ruta = e.ruta] {
                if (c) c->abrirRuta(ruta);
            };
        datos.entradas << new BotonModuloMenu({e.nombre, e.titulo, e.descripcion, e.icono, e.resaltado},
                                              std::move(alTocar));
        // Las dos resaltadas van primero, cada una con un respiro de más debajo.
        if (e.resaltado) datos.entradas << huecoMenuClientes();
    }
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(new AppModuloResponsiveScaffold(datos, this));
}

} // namespace nuvra
