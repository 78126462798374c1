#pragma once

// El ancla de los benches del buscador: un recorrido ingenuo de textos ya normalizados, sin
// índice, que cuenta los que tienen todas las palabras de la consulta.

#include "modulos/articulos/services/busqueda_articulos_service.h"

#include <QStringList>
#include <algorithm>

namespace nuvra::bench {

struct RecorridoIngenuo {
    QStringList textos; // cada uno ya pasado por normalizarTexto

    qsizetype contar(const QString& consulta) const {
        const QStringList palabras =
            BusquedaArticulosService::tokenizarTexto(BusquedaArticulosService::normalizarTexto(consulta));
        return std::count_if(textos.begin(), textos.end(), [&](const QString& t) {
            return std::all_of(palabras.begin(), palabras.end(), [&](const QString& p) { return t.contains(p); });
        });
    }
};

} // namespace nuvra::bench
