#include "apoyo/montaje_offline.h"

#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/offline/offline_venta_repository.h"
#include "core/offline/outbox_repository.h"
#include "marco/registro.h"

#include <memory>

namespace nuvra::pruebas {

QString rutaBaseOffline(const QString& nombre) {
    return carpetaArchivos() + QLatin1Char('/') + nombre;
}

OfflineDb& abrirBaseOffline(const QString& ruta) {
    auto& db = Registro::instancia().poner(std::make_unique<OfflineDb>(ruta));
    esperar(db.init());
    return db;
}

ConnectivityService& registrarConectividadFalsa() {
    return Registro::instancia().poner(
        std::make_unique<ConnectivityService>(std::make_unique<FuenteRedFalsa>()));
}

void registrarRepositoriosOffline() {
    Registro::instancia().crear<OutboxRepository>();
    Registro::instancia().crear<OfflineOperacionesRepository>();
    Registro::instancia().crear<OfflineCacheRepository>();
    Registro::instancia().crear<OfflineVentaRepository>();
}

QVariant consultar(const QString& sql, const QVariantList& valores) {
    return buscar<OfflineDb>().valor(sql, valores);
}

} // namespace nuvra::pruebas
