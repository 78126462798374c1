/*
 * Gives the catalogue tests an open local database with its repositories in the registry, plus a
 * one-value query that needs abrirCatalogoOffline to have run first.
 */
#pragma once

#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_db.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/offline/offline_venta_repository.h"
#include "core/offline/outbox_repository.h"
#include "marco/registro.h"

#include <QVariant>

namespace nuvra::pruebas {

// These lookups are static and outlive a test, so empty functions are put back to drop whatever
// the previous one left.
inline void reiniciarContextoCatalogo() {
    ContextoOffline::ponerConsultaEmpresa({});
    ContextoOffline::ponerConsultaUsuario({});
}

// La base local de la prueba, abierta, con sus repositorios como los registra el arranque.
inline OfflineDb& abrirCatalogoOffline() {
    auto& db = Registro::instancia().poner(
        std::make_unique<OfflineDb>(carpetaArchivos() + QStringLiteral("/nuvra_offline.db")));
    // Waits until the database is open before the repositories are created.
    esperar(db.init());
    Registro::instancia().crear<OutboxRepository>();
    Registro::instancia().crear<OfflineOperacionesRepository>();
    Registro::instancia().crear<OfflineCacheRepository>();
    Registro::instancia().crear<OfflineVentaRepository>();
    return db;
}

inline QVariant consultarCatalogo(const QString& sql, const QVariantList& valores = {}) {
    return buscar<OfflineDb>().valor(sql, valores);
}

} // namespace nuvra::pruebas
