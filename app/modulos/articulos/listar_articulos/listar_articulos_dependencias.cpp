#include "modulos/articulos/listar_articulos/listar_articulos_dependencias.h"

#include "core/auth/ganchos_sesion.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/articulos/ingreso_rapido/articulo_ingreso_rapido_service.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"

#include <memory>

namespace nuvra {

void registrarDependenciasListarArticulos(bool incluirIngresoRapido) {
    Registro& r = Registro::instancia();
    if (incluirIngresoRapido && !r.registrado<ArticuloIngresoRapidoService>())
        r.poner(std::make_unique<ArticuloIngresoRapidoService>());
    if (!r.registrado<BusquedaArticulosService>())
        r.perezoso<BusquedaArticulosService>([] { return std::make_unique<BusquedaArticulosService>(); },
                                             true);
    if (!r.registrado<ListarArticulosController>())
        r.perezoso<ListarArticulosController>([] { return std::make_unique<ListarArticulosController>(); },
                                              true);
    // Al volver a la ruta la lista se lee otra vez desde la primera página: lo vendido o
    // editado en otra pantalla ya se ve.
    GanchosSesion::actuales().recargasAlEntrarRuta.insert(QStringLiteral("/listar-articulos"), [] {
        if (auto* c = buscarSiExiste<ListarArticulosController>())
            lanzar(c->cargarArticulos(), QStringLiteral("ListarArticulosController.cargarArticulos"));
    });
    // Al cerrar sesión la lista se va con los demás controladores del usuario.
    GanchosSesion::actuales().quitasDeSesion.insert(QStringLiteral("ListarArticulosController"), [] {
        Registro::instancia().quitar<ListarArticulosController>(QString(), true);
    });
}

} // namespace nuvra
