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

// El ancla de SQLite con FTS5: los mismos textos (nombre y códigos normalizados) en una tabla
// de texto completo en memoria y, de cada consulta, la primera página sin ordenar: cada
// palabra como principio de una palabra del texto, todas a la vez.
class AnclaFts5 {
public:
    explicit AnclaFts5(const QStringList& textos, int porPagina = 50)
        : db_(QStringLiteral(":memory:"))
        , porPagina_(porPagina) {
        db_.ejecutar("CREATE VIRTUAL TABLE t USING fts5(texto, tokenize = 'unicode61')");
        db_.ejecutar("BEGIN");
        sqlite3_stmt* poner = db_.preparar("INSERT INTO t (rowid, texto) VALUES (?, ?)");
        for (qsizetype i = 0; i < textos.size(); ++i) {
            sqlite3_bind_int64(poner, 1, i + 1);
            SqliteCrudo::texto(poner, 2, textos.at(i).toUtf8());
            SqliteCrudo::correr(poner);
        }
        db_.ejecutar("COMMIT");
        pagina_ = db_.preparar("SELECT rowid FROM t WHERE t MATCH ? LIMIT ?");
    }

    int primeraPagina(const QString& consulta) {
        const QStringList palabras =
            BusquedaArticulosService::tokenizarTexto(BusquedaArticulosService::normalizarTexto(consulta));
        if (palabras.isEmpty()) return 0;
        QStringList terminos;
        for (const QString& p : palabras)
            terminos << u'"' + p + QStringLiteral("\"*");
        SqliteCrudo::texto(pagina_, 1, terminos.join(u' ').toUtf8());
        sqlite3_bind_int(pagina_, 2, porPagina_);
        return SqliteCrudo::correr(pagina_);
    }

private:
    SqliteCrudo db_;
    int porPagina_;
    sqlite3_stmt* pagina_ = nullptr;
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
