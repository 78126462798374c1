#pragma once

// El ancla de los benches del buscador: un recorrido ingenuo de textos ya normalizados, sin
// índice, que cuenta los que tienen todas las palabras de la consulta.

#include "apoyo_escala.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"

#include <QStringList>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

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

// Los contadores de una mezcla medida junto a su ancla: mediana, p90 y peor caso de cada
// consulta, los del ancla, la razón de medianas y la pausa más larga del hilo de la ventana.
inline void contadoresConAncla(benchmark::State& estado, qsizetype articulos, const std::vector<double>& ms,
                               const std::vector<double>& ancla, double pausaMaxMs) {
    const Resumen r = resumir(ms), a = resumir(ancla);
    estado.counters["articulos"] = double(articulos);
    estado.counters["mediana_ms"] = r.mediana;
    estado.counters["p90_ms"] = r.p90;
    estado.counters["max_ms"] = r.maximo;
    estado.counters["ancla_mediana_ms"] = a.mediana;
    estado.counters["ancla_p90_ms"] = a.p90;
    estado.counters["razon_mediana"] = a.mediana > 0 ? r.mediana / a.mediana : 0;
    estado.counters["pausa_max_ventana_ms"] = pausaMaxMs;
}

} // namespace nuvra::bench
