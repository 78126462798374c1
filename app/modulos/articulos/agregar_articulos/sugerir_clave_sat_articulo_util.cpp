/*
 * Spaces alone do not count as a title, because it is trimmed first.
 */
#include "modulos/articulos/agregar_articulos/sugerir_clave_sat_articulo_util.h"

namespace nuvra {

bool puedePedirSugerenciaClaveSat(const QString& titulo) {
    return !titulo.trimmed().isEmpty();
}

} // namespace nuvra
