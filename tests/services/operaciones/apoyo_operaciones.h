#pragma once

#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/offline_db.h"
#include "marco/http/error_http.h"
#include "marco/registro.h"

namespace nuvra::pruebas {

// La base local de la prueba, abierta y con sus repositorios, como los deja el arranque.
inline void levantarCapaOffline(qint64 idEmpresa = 1) {
    ContextoOffline::ponerConsultaUsuario({});
    ContextoOffline::ponerConsultaEmpresa([idEmpresa] { return idEmpresa; });
    abrirBaseOffline(rutaBaseOffline(QStringLiteral("nuvra_offline_operaciones.db")));
    registrarConectividadFalsa();
    registrarRepositoriosOffline();
}

} // namespace nuvra::pruebas
