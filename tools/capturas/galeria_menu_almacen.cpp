// El menú del almacén para un administrador y para quien solo tiene "mod.almacen".

#include "core/auth/app_capacidades.h"
#include "galeria.h"
#include "marco/registro.h"
#include "modulos/almacen/menu_almacen/menu_almacen_binding.h"
#include "modulos/almacen/menu_almacen/menu_almacen_pantalla.h"
#include "services/capacidades_service.h"

#include <QWidget>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Rights are set before the binding and the page, so the menu is built with the profile already in
// place.
QWidget* menuAlmacenGaleria(bool administrador) {
    auto& r = Registro::instancia();
    r.quitar<CapacidadesService>(QString(), true);
    AppCapacidades::Datos d;
    // The administrator gets no explicit permissions, so that capture rests on the role alone; the
    // other profile has its role plus one code.
    d.rol = administrador ? QStringLiteral("ADMINISTRADOR") : QStringLiteral("ALMACEN");
    if (!administrador) d.permisos = {QStringLiteral("mod.almacen")};
    r.crear<CapacidadesService>().capacidades = AppCapacidades(d);
    MenuAlmacenBinding().dependencies();
    auto* p = new MenuAlmacenPantalla;
    // Los derechos solo valen mientras la página vive.
    QObject::connect(p, &QObject::destroyed, [] { Registro::instancia().quitar<CapacidadesService>(QString(), true); });
    return p;
}

} // namespace

NUVRA_CAPTURA(almacenMenu, {"almacen-menu", [] { return menuAlmacenGaleria(true); }, {}, 1300})
NUVRA_CAPTURA(almacenMenuSoloModulo, {"almacen-menu-solo-modulo", [] { return menuAlmacenGaleria(false); }, {}, 700})
