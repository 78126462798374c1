#pragma once

#include "models/kit_venta.h"

#include <QList>

// Lo que hace falta para llevar un kit a un renglón de venta.
namespace nuvra {

// Los componentes de un renglón de kit llevados de una cantidad del renglón a otra: cada
// uno conserva su nombre y su SKU y su cantidad se multiplica por nueva ÷ anterior (la
// razón primero). Con cualquiera de las dos cantidades en 0 o menos, la misma lista.
QList<KitComponenteSnapshot> escalarSnapshotPorCantidad(const QList<KitComponenteSnapshot>& snapshot,
                                                        double cantidadAnterior, double cantidadNueva);

} // namespace nuvra
