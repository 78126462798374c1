#pragma once

#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "config/api_config.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/offline/offline_db.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/offline/outbox_repository.h"
#include "marco/registro.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace nuvra::pruebas {

// La capa sin conexión de verdad sobre una base en la carpeta de la prueba, con la cola
// genérica en los clientes que se creen después.
inline void levantarCapaOffline() {
    ContextoOffline::ponerConsultaEmpresa([] { return 1; });
    ContextoOffline::ponerConsultaUsuario([] { return 9; });
    abrirBaseOffline(rutaBaseOffline(QStringLiteral("ventas_offline.db")));
    registrarConectividadFalsa();
    Registro::instancia().crear<OutboxRepository>();
    Registro::instancia().crear<OfflineOperacionesRepository>();
    ponerFabricaInterceptorOffline([] { return std::make_shared<InterceptorOfflineGenerico>(); });
}

inline void bajarCapaOffline() {
    ponerFabricaInterceptorOffline({});
    ContextoOffline::ponerConsultaEmpresa({});
    ContextoOffline::ponerConsultaUsuario({});
}

// Los cambios de saldo guardados, «entidad:id:delta»: primero el de la venta y luego el del
// cliente (la base junta los de una operación por clave y no guarda el orden de llegada).
// El servidor falso y la capa sin conexión de cada prueba de ventas.
class MontajeVentas : protected MontajeCliente {
protected:
    void montarVentas() {
        montarBackend();
        levantarCapaOffline();
    }
    void desmontarVentas() {
        desmontarBackend();
        bajarCapaOffline();
    }
};

inline Json leerJson(const char* texto) {
    return *json::parsear(QByteArray(texto));
}

inline QStringList deltasSaldoGuardados() {
    QStringList r;
    buscar<OfflineDb>().recorrer(
        QStringLiteral(
            "SELECT entidad, idEntidad, delta FROM saldo_delta_local ORDER BY entidad DESC, idEntidad"),
        {}, [&r](const QSqlQuery& q) {
            r << QStringLiteral("%1:%2:%3")
                     .arg(q.value(0).toString())
                     .arg(q.value(1).toLongLong())
                     .arg(q.value(2).toDouble());
        });
    return r;
}

// La única operación tipada de la cola, tal como la guardó el respaldo.
inline Json operacionEnCola() {
    return *json::parsear(consultar(QStringLiteral("SELECT payloadJson FROM outbox")).toString());
}

} // namespace nuvra::pruebas
