/*
 * Builds the licence menu as a list of button entries handed to the shared responsive scaffold.
 * Each button carries a closure that asks the controller to open a fixed route, so the screen
 * never navigates by itself. The create permission is read once, during construction.
 */
#include "modulos/licencias/menu_principal/menu_principal_licencias_pantalla.h"

#include "core/ui/app_modulo_responsive_scaffold.h"
#include "core/ui/boton_modulo_menu.h"
#include "marco/registro.h"
#include "modulos/licencias/menu_principal/menu_principal_licencias_controller.h"
#include "services/capacidades_service.h"

#include <QPointer>
#include <QVBoxLayout>

namespace nuvra {

MenuPrincipalLicenciasPantalla::MenuPrincipalLicenciasPantalla(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("menuPrincipalLicenciasPantalla"));
    QPointer<MenuPrincipalLicenciasController> c(&buscar<MenuPrincipalLicenciasController>());
    // Returns a click handler bound to one route. The route is copied into the handler because it
    // runs long after this constructor ends, and the weak pointer turns a click into a no-op once
    // the controller is gone.
    const auto abrir = [c](const QString& ruta) {
        return [c, ruta] {
            if (c) c->abrirRuta(ruta);
        };
    };
    AppModuloResponsiveScaffold::Datos datos;
    datos.tituloBarra = QStringLiteral("Licencias");
    datos.tituloPanel = QStringLiteral(u"Gestión de keys");
    datos.descripcion =
        QStringLiteral(u"Administra licencias de Windows, Office y otras: a quién se asignaron, "
                       u"en qué equipo y cuándo vencen.");
    datos.entradas << new BotonModuloMenu(
        {QStringLiteral("entradaVerLicencias"), QStringLiteral("Ver licencias"),
         QStringLiteral("Listado con filtros, estado de uso y vencimientos."), QStringLiteral("vpn_key"),
         true},
        abrir(QStringLiteral("/listar-licencias")));
    if (CapacidadesService::deSesion().puedeCrearLicencias()) {
        // The spacer is added together with the second button, so without the permission no empty
        // gap is left under the first.
        auto* hueco = new QWidget;
        hueco->setFixedHeight(6);
        datos.entradas << hueco;
        datos.entradas << new BotonModuloMenu(
            {QStringLiteral("entradaAgregarLicencia"), QStringLiteral("Agregar licencia"),
             QStringLiteral("Registrar una key nueva (simple o compartida)."), QStringLiteral("add_circle"),
             false},
            abrir(QStringLiteral("/agregar-licencia")));
    }
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(new AppModuloResponsiveScaffold(datos, this));
}

} // namespace nuvra
