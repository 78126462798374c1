#pragma once

#include <QList>

namespace nuvra {

// Junta renglones nuevos con los que ya tiene un kit o una precarga: las cantidades de un
// mismo artículo se suman en el renglón que ya estaba (que conserva todo lo demás) y los
// artículos nuevos van al final con `nuevo(renglón, orden)`. Sin artículo o sin cantidad
// positiva, el renglón nuevo se ignora.
template <class Item, class Nuevo>
QList<Item> fusionarItemsPorArticulo(const QList<Item>& actuales, const QList<Item>& nuevos, Nuevo nuevo) {
    QList<Item> salida = actuales;
    for (const Item& n : nuevos) {
        if (n.idArticulo <= 0 || !(n.cantidad > 0)) continue;
        bool sumado = false;
        for (Item& e : salida) {
            if (e.idArticulo != n.idArticulo) continue;
            e.cantidad += n.cantidad;
            sumado = true;
            break;
        }
        if (!sumado) salida.push_back(nuevo(n, salida.size() + 1));
    }
    return salida;
}

} // namespace nuvra
