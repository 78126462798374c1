#include "modulos/ventas/services/kit_aplicar.h"

namespace nuvra {

QList<KitComponenteSnapshot> escalarSnapshotPorCantidad(const QList<KitComponenteSnapshot>& snapshot,
                                                        double cantidadAnterior, double cantidadNueva) {
    if (!(cantidadAnterior > 0) || !(cantidadNueva > 0)) return snapshot;
    // La razón primero: 4 cables de 2 piezas a 3 piezas son 6 cables, no 5.999….
    const double razon = cantidadNueva / cantidadAnterior;
    QList<KitComponenteSnapshot> escalado;
    escalado.reserve(snapshot.size());
    for (const KitComponenteSnapshot& c : snapshot) {
        KitComponenteSnapshot copia = c;
        copia.cantidad = razon * c.cantidad;
        escalado.push_back(std::move(copia));
    }
    return escalado;
}

} // namespace nuvra
