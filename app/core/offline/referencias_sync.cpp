/*
 * Resolves references in two steps: temporary ids to local ids, then local ids to server ids. The
 * first three loops add what they find to the set the last loop walks, so that loop has to come
 * last. An id with no match is left out of the result.
 */
#include "core/offline/referencias_sync.h"

#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_venta_repository.h"
#include "core/offline/outbox_repository.h"
#include "marco/registro.h"

#include <utility>

namespace nuvra {

QCoro::Task<ReferenciasHalladas> buscarReferencias(PedidosReferencias pedidos) {
    ReferenciasHalladas h;
    for (const qint64 t : std::as_const(pedidos.articulos)) {
        auto tarea = buscar<OfflineCacheRepository>().localIdArticuloPorServerOTemp(t);
        if (const auto local = co_await std::move(tarea)) {
            // If -5 maps to "abc", the pair ("articulo", "abc") joins the set and the last loop
            // looks up its server id.
            h.articulos.insert(t, *local);
            pedidos.locales.insert({QStringLiteral("articulo"), *local});
        }
    }
    for (const qint64 t : std::as_const(pedidos.clientes)) {
        auto tarea = buscar<OfflineCacheRepository>().localIdClientePorServerOTemp(t);
        if (const auto local = co_await std::move(tarea)) {
            h.clientes.insert(t, *local);
            // An empty local id stays in the result but is not looked up for a server id.
            if (!local->isEmpty()) pedidos.locales.insert({QStringLiteral("cliente"), *local});
        }
    }
    for (const qint64 t : std::as_const(pedidos.ventas)) {
        auto tarea = buscar<OfflineVentaRepository>().localIdDesdeIdTemporal(t);
        if (const auto local = co_await std::move(tarea)) {
            h.ventas.insert(t, *local);
            pedidos.locales.insert({QStringLiteral("venta"), *local});
        }
    }
    for (const auto& [entidad, local] : std::as_const(pedidos.locales)) {
        auto tarea = buscar<OutboxRepository>().resolverServerId(entidad, local);
        if (const auto id = co_await std::move(tarea)) h.idsServidor.insert({entidad, local}, *id);
    }
    co_return h;
}

} // namespace nuvra
