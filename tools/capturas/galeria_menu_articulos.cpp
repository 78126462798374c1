// El menú de artículos con tres perfiles: solo listar, menú sin links y administrador.
#include "core/auth/app_capacidades.h"
#include "core/settings/app_settings_service.h"
#include "galeria.h"
#include "marco/registro.h"
#include "modulos/articulos/menu_principal/menu_principal_articulos_binding.h"
#include "modulos/articulos/menu_principal/menu_principal_articulos_pantalla.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/articulos/services/carrito_local_service.h"
#include "services/api_articulo_service.h"
#include "services/capacidades_service.h"

#include <QMainWindow>

using namespace nuvra;

namespace {

// The services are created the first time and reused by later captures; what changes between
// profiles is the capabilities value, overwritten on each call before the page is built.
QWidget* menuArticulosCaptura(const char* rol, QStringList codigos) {
    auto& r = Registro::instancia();
    if (!r.registrado<AppSettingsService>()) r.crear<AppSettingsService>();
    if (!r.registrado<ApiArticuloService>()) r.crear<ApiArticuloService>();
    if (!r.registrado<BusquedaArticulosService>()) r.crear<BusquedaArticulosService>();
    if (!r.registrado<CarritoLocalService>()) r.crear<CarritoLocalService>();
    // Reusing this service is harmless to the next profile because its capabilities are replaced
    // whole below, without merging old codes.
    if (!r.registrado<CapacidadesService>()) r.crear<CapacidadesService>();
    AppCapacidades::Datos d;
    d.rol = QString::fromLatin1(rol);
    d.permisos = QSet<QString>(codigos.cbegin(), codigos.cend());
    // An empty list does not mean "no permissions": it selects the rights derived from the role.
    // ("ADMINISTRADOR", {}) goes through desdeRol, while ("VENDEDOR", {"pag.articulos.listar"})
    // builds the capabilities from the role and that code.
    buscar<CapacidadesService>().capacidades =
        codigos.isEmpty() ? AppCapacidades::desdeRol(d.rol) : AppCapacidades(d);
    MenuPrincipalArticulosBinding().dependencies();
    return new MenuPrincipalArticulosPantalla;
}

} // namespace

// The two seller captures share the role and differ in a single code, so differences between their
// images come from that permission.
NUVRA_CAPTURA(menuArticulosListar,
              {QStringLiteral("menu-articulos-listar"),
               [] { return menuArticulosCaptura("VENDEDOR", {QStringLiteral("pag.articulos.listar")}); },
               {},
               700})
NUVRA_CAPTURA(menuArticulosMenu,
              {QStringLiteral("menu-articulos-menu"),
               [] { return menuArticulosCaptura("VENDEDOR", {QStringLiteral("pag.articulos.menu")}); },
               {},
               1100})
NUVRA_CAPTURA(menuArticulosAdmin, {QStringLiteral("menu-articulos-admin"),
                                   [] { return menuArticulosCaptura("ADMINISTRADOR", {}); },
                                   {},
                                   1300})
