// La pantalla de grupos de compatibilidad: cargando, vacía y con un grupo oculto en la lista.
#include "core/ui/app_banner.h"
#include "galeria.h"
#include "marco/registro.h"
#include "modulos/articulos/compatibilidad/compatibilidad_articulos_controller.h"
#include "modulos/articulos/compatibilidad/compatibilidad_articulos_pantalla.h"

#include <QMainWindow>

using namespace nuvra;

namespace {

// Puts the compatibility groups screen into one of three states by overwriting the fields of a
// single controller, which is shared by all the captures in the file. The state chosen here
// decides the rows, the hidden-items switch and the loading flag together, and a hook closes the
// current banner before the picture matters.
enum class EstadoCompatibilidad { cargando, vacia, lista };

QWidget* compatibilidadCaptura(EstadoCompatibilidad estado) {
    auto& r = Registro::instancia();
    // An existing controller is reused, not replaced, so values from the previous capture are
    // still in it. That is why the three assignments at the end run for every state, even when
    // they write an empty list or false.
    auto* existente = r.buscarSiExiste<CompatibilidadArticulosController>();
    auto& c = existente ? *existente : r.poner(std::make_unique<CompatibilidadArticulosController>());
    QList<GrupoCompatibilidad> grupos;
    if (estado == EstadoCompatibilidad::lista) {
        // One row out of four, the third, is marked S as hidden; the others carry N. Ids are
        // handed out from 1 to 4 in this order.
        const std::pair<const char*, const char*> filas[] = {{"ALMACENAMIENTO", "N"},
                                                             {"CABLES Y CONECTORES", "N"},
                                                             {"FUENTES DE PODER", "S"},
                                                             {"MONTAJE", "N"}};
        qint64 id = 1;
        for (const auto& [nombre, eliminado] : filas) {
            GrupoCompatibilidad g;
            g.idGrupoCompatibilidad = id++;
            g.nombreGrupoCompatibilidad = QString::fromUtf8(nombre);
            g.eliminado = QString::fromUtf8(eliminado);
            grupos << g;
        }
    }
    c.grupos = grupos;
    // Switched on just for the list state, the one that contains a hidden group.
    c.mostrarOcultos = estado == EstadoCompatibilidad::lista;
    c.cargando = estado == EstadoCompatibilidad::cargando;
    return new CompatibilidadArticulosPantalla;
}

void sinAviso(QMainWindow&) {
    AppBanner::cerrarActual();
}

} // namespace

NUVRA_CAPTURA(compatibilidadCargando,
              {QStringLiteral("compatibilidad-cargando"),
               [] { return compatibilidadCaptura(EstadoCompatibilidad::cargando); }, sinAviso, 600})
NUVRA_CAPTURA(compatibilidadVacia,
              {QStringLiteral("compatibilidad-vacia"),
               [] { return compatibilidadCaptura(EstadoCompatibilidad::vacia); }, sinAviso, 600})
NUVRA_CAPTURA(compatibilidadLista,
              {QStringLiteral("compatibilidad-lista"),
               [] { return compatibilidadCaptura(EstadoCompatibilidad::lista); }, sinAviso, 600})
