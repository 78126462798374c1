/*
 * Both texts are trimmed, so a SKU of only spaces counts as empty.
 */
#include "modulos/articulos/agregar_articulos/sugerir_sku_articulo_util.h"

namespace nuvra {

bool puedePedirSugerenciaSku(const QString& nombre, const QString& sku) {
    return !nombre.trimmed().isEmpty() && sku.trimmed().isEmpty();
}

} // namespace nuvra
