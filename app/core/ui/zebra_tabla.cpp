/*
 * Chooses a row's background by index parity, so neighbouring rows always alternate.
 */
#include "core/ui/zebra_tabla.h"

#include "core/theme/esquema_colores.h"

namespace nuvra {

QColor colorZebraTabla(const EsquemaColores& colores, int indice) {
    return indice % 2 == 0 ? colores.surfaceContainerLow : colores.surface;
}

} // namespace nuvra
