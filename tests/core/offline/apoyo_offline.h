#pragma once

#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_offline.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_db.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/offline/offline_venta_repository.h"
#include "core/offline/outbox_repository.h"
#include "marco/registro.h"

#include <QSqlQuery>
#include <QVariant>

namespace nuvra::pruebas {

// Deja la capa offline sin empresa ni usuario (cada prueba pone los suyos).
inline void reiniciarContextoOffline() {
    ContextoOffline::ponerConsultaEmpresa({});
    ContextoOffline::ponerConsultaUsuario({});
}

} // namespace nuvra::pruebas
