#pragma once

#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/fuente_red.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_db.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/offline/offline_venta_repository.h"
#include "core/offline/outbox_repository.h"
#include "marco/registro.h"

#include <QSqlQuery>
#include <QVariant>
#include <stdexcept>

namespace nuvra::pruebas {

inline QString rutaBaseOffline() {
    return carpetaArchivos() + QStringLiteral("/nuvra_offline.db");
}

// Deja la capa offline sin empresa ni usuario (cada prueba pone los suyos).
inline void reiniciarContextoOffline() {
    ContextoOffline::ponerConsultaEmpresa({});
    ContextoOffline::ponerConsultaUsuario({});
}

// Registra la base local de la prueba y la abre.
inline OfflineDb& abrirBaseOffline(const QString& ruta = rutaBaseOffline()) {
    auto& db = Registro::instancia().poner(std::make_unique<OfflineDb>(ruta));
    esperar(db.init());
    return db;
}

// Los repositorios, como los registra el arranque.
inline void registrarRepositoriosOffline() {
    Registro::instancia().crear<OutboxRepository>();
    Registro::instancia().crear<OfflineOperacionesRepository>();
    Registro::instancia().crear<OfflineCacheRepository>();
    Registro::instancia().crear<OfflineVentaRepository>();
}

// Red del sistema a voluntad de la prueba.
class FuenteRedFalsa : public FuenteRed {
    Q_OBJECT
public:
    bool red = true;
    bool fallar = false;
    int consultas = 0;

    bool hayRed() override {
        ++consultas;
        if (fallar) throw std::runtime_error("sin respuesta del sistema");
        return red;
    }
    void cambiar(bool hay) {
        red = hay;
        Q_EMIT redCambio();
    }
};

// Una sola columna de una sola fila, con SQL crudo sobre la base abierta.
inline QVariant consultar(const QString& sql, const QVariantList& valores = {}) {
    return buscar<OfflineDb>().valor(sql, valores);
}

} // namespace nuvra::pruebas
