#pragma once

#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "config/api_config.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/fuente_red.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_db.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/offline/offline_venta_repository.h"
#include "core/offline/outbox_repository.h"
#include "marco/http/error_http.h"
#include "marco/registro.h"

#include <QVariant>
#include <memory>
#include <optional>

namespace nuvra::pruebas {

// Espera la tarea y devuelve la excepción E con la que terminó; nullopt si terminó bien o
// con otra.
template <class E, class T> std::optional<E> fallaCon(QCoro::Task<T> tarea) {
    try {
        esperar(std::move(tarea));
    } catch (const E& e) {
        return e;
    } catch (const std::exception& e) {
        qWarning("Terminó con otra excepción: %s", e.what());
    } catch (...) {
        qWarning("Terminó con una excepción desconocida");
    }
    return std::nullopt;
}

class FuenteRedFija : public FuenteRed {
public:
    bool hayRed() override { return true; }
};

// La base local de la prueba, abierta y con sus repositorios, como los deja el arranque.
inline void levantarCapaOffline(qint64 idEmpresa = 1) {
    ContextoOffline::ponerConsultaUsuario({});
    ContextoOffline::ponerConsultaEmpresa([idEmpresa] { return idEmpresa; });
    auto& db = Registro::instancia().poner(
        std::make_unique<OfflineDb>(carpetaArchivos() + QStringLiteral("/nuvra_offline_operaciones.db")));
    esperar(db.init());
    Registro::instancia().poner(std::make_unique<ConnectivityService>(std::make_unique<FuenteRedFija>()));
    Registro::instancia().crear<OutboxRepository>();
    Registro::instancia().crear<OfflineOperacionesRepository>();
    Registro::instancia().crear<OfflineCacheRepository>();
    Registro::instancia().crear<OfflineVentaRepository>();
}

inline QVariant consultar(const QString& sql, const QVariantList& valores = {}) {
    return buscar<OfflineDb>().valor(sql, valores);
}

} // namespace nuvra::pruebas
