/*
 * Holds the learned search synonyms as a map from canonical token to a set of synonyms, loads it
 * and reports on it. Data arrives as JSON or from the article API; both routes filter the pairs
 * first and then merge what passed. Each load empties the shared map beforehand, so it replaces
 * earlier learning. Maintenance runs the server cleanup and reloads only if that succeeded.
 */
#include "modulos/articulos/services/busqueda_articulos_service.h"

#include "marco/json/json.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "services/api_articulo_service.h"

#include <algorithm>

namespace nuvra {

// The action receives the trimmed text, and is not called for blank text or an empty function.
void BusquedaArticulosService::aplicarBusquedaReciente(const QString& texto,
                                                       const std::function<void(const QString&)>& accion) {
    const QString t = texto.trimmed();
    if (t.isEmpty() || !accion) return;
    accion(t);
}

QMap<QString, QSet<QString>>
BusquedaArticulosService::filtrarSinonimosAprendidosValidos_(const QMap<QString, QSet<QString>>& mapa) {
    QMap<QString, QSet<QString>> salida;
    for (auto it = mapa.cbegin(); it != mapa.cend(); ++it) {
        const QString canonico = normalizarTokenAprendizaje(it.key());
        if (canonico.isEmpty()) continue;
        QSet<QString> aceptados;
        for (const QString& s : it.value()) {
            const QString sinonimo = normalizarTokenAprendizaje(s);
            if (sinonimo.isEmpty()) continue;
            if (tokensSonAprendiblesComoSinonimos_(canonico, sinonimo)) aceptados.insert(sinonimo);
        }
        // Different raw keys can normalize to one token, so their sets are united; plain
        // assignment would keep only the last. A key with no accepted synonym gets no entry.
        if (!aceptados.isEmpty()) salida[canonico].unite(aceptados);
    }
    return salida;
}

// Only adds: it neither clears the map nor checks whether a pair is learnable, so callers do both
// beforehand.
void BusquedaArticulosService::fusionarSinonimosAprendidosBajoTokenCanonico_(
    const QMap<QString, QSet<QString>>& mapa) {
    for (auto it = mapa.cbegin(); it != mapa.cend(); ++it) {
        const QString canonico = normalizarTokenAprendizaje(it.key());
        if (canonico.isEmpty()) continue;
        // This creates the entry before any synonym is accepted, so an unfiltered key could remain
        // with an empty set and still be counted as a token.
        QSet<QString>& destino = sinonimosAprendidos_[canonico];
        for (const QString& s : it.value()) {
            const QString sinonimo = normalizarTokenAprendizaje(s);
            if (!sinonimo.isEmpty()) destino.insert(sinonimo);
        }
    }
}

void BusquedaArticulosService::aplicarSinonimosAprendidos_(const Json& sinonimosPorTermino) {
    // Clearing comes before the type check, so JSON that is not an object leaves nothing learned.
    sinonimosAprendidos_.clear();
    if (!sinonimosPorTermino.is_object()) return;
    QMap<QString, QSet<QString>> leido;
    for (auto it = sinonimosPorTermino.begin(); it != sinonimosPorTermino.end(); ++it) {
        if (!it.value().is_array()) continue;
        // An empty array also creates an entry here; the filter drops it later.
        QSet<QString>& sinonimos = leido[QString::fromStdString(it.key())];
        for (const Json& e : it.value())
            sinonimos.insert(json::textoDe(e));
    }
    fusionarSinonimosAprendidosBajoTokenCanonico_(filtrarSinonimosAprendidosValidos_(leido));
}

QCoro::Task<> BusquedaArticulosService::refrescarResumenAprendizajeLegacy() {
    if (auto* api = buscarSiExiste<ApiArticuloService>()) {
        auto tarea = api->obtenerAprendizajeBusquedaArticulos();
        const auto leido = co_await intentar(tarea);
        if (leido) {
            // Cleared only after the reply arrives, so searches during the wait still see the
            // previous synonyms.
            sinonimosAprendidos_.clear();
            fusionarSinonimosAprendidosBajoTokenCanonico_(filtrarSinonimosAprendidosValidos_(*leido));
            co_return;
        }
    }
    // Sin cliente o sin respuesta: no se usa lo aprendido de una lectura anterior.
    sinonimosAprendidos_.clear();
}

QCoro::Task<> BusquedaArticulosService::ejecutarMantenimientoBusquedaAutomatico() {
    auto* api = buscarSiExiste<ApiArticuloService>();
    if (!api) co_return;
    auto limpieza = api->limpiarAprendizajeInvalidoBusquedaArticulos();
    // Un servidor sin la limpieza (404) o sin red: lo aprendido se queda como estaba.
    const auto limpia = co_await intentar(limpieza);
    if (!limpia) co_return;
    // La relectura no falla: sin respuesta deja vacío lo aprendido.
    auto refresco = refrescarResumenAprendizajeLegacy();
    co_await std::move(refresco);
}

int BusquedaArticulosService::totalTokensAprendidos() const {
    return int(sinonimosAprendidos_.size());
}

int BusquedaArticulosService::totalSinonimosAprendidos() const {
    int total = 0;
    // A synonym listed under two canonical tokens counts twice.
    for (const QSet<QString>& s : sinonimosAprendidos_)
        total += int(s.size());
    return total;
}

QStringList BusquedaArticulosService::formatearLineasSinonimosAprendidos(const QMap<QString, QSet<QString>>& mapa) {
    QStringList lineas;
    // QMap ya recorre sus claves en orden de texto.
    for (auto it = mapa.cbegin(); it != mapa.cend(); ++it) {
        if (it.value().isEmpty()) continue;
        QStringList sinonimos = it.value().values();
        // QSet has no fixed order, so sorting keeps the lines repeatable: "tv" with {"tele",
        // "pantalla"} gives "tv → pantalla, tele".
        std::sort(sinonimos.begin(), sinonimos.end());
        lineas.append(it.key() + QStringLiteral(u" → ") + sinonimos.join(QStringLiteral(", ")));
    }
    return lineas;
}

} // namespace nuvra
