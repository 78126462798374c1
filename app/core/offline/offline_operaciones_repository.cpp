#include "core/offline/offline_operaciones_repository.h"

#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/errores_offline.h"
#include "core/offline/offline_comun.h"
#include "core/offline/offline_db.h"
#include "core/offline/operacion_guardada_offline.h"
#include "core/offline/outbox_repository.h"
#include "marco/http/error_http.h"
#include "marco/registro.h"
#include "marco/reloj.h"

#include <QSqlQuery>
#include <algorithm>
#include <map>

namespace nuvra {

namespace {

// Un mismo artículo (o saldo) puede llegar varias veces en una operación, p. ej. dos
// renglones del mismo artículo en una venta. La llave de la tabla es la operación y el
// artículo, así que se suman antes de escribir: reemplazar perdería cantidades.
std::map<qint64, double> juntarStock(const QList<DeltaStockLocal>& deltas) {
    std::map<qint64, double> suma;
    for (const auto& d : deltas) {
        if (d.delta != 0) suma[d.idArticulo] += d.delta;
    }
    return suma;
}

std::map<std::pair<QString, qint64>, double> juntarSaldo(const QList<DeltaSaldoLocal>& deltas) {
    std::map<std::pair<QString, qint64>, double> suma;
    for (const auto& d : deltas) {
        if (d.delta != 0) suma[{d.entidad, d.idEntidad}] += d.delta;
    }
    return suma;
}

using offline::anadirCadenaJson;

} // namespace

bool OfflineOperacionesRepository::sinConexion_() {
    auto* conectividad = buscarSiExiste<ConnectivityService>();
    return conectividad && !conectividad->online.value();
}

QCoro::Task<> OfflineOperacionesRepository::guardarSinConexion_(QString descripcion, QString opUuid,
                                                                ConstructorPayload payload, QString tipo,
                                                                DeltasRespaldoOffline deltas, IdentidadSesion dueno) {
    OpcionesOperacionOffline opciones;
    opciones.dueno = std::move(dueno);
    if (!opUuid.isEmpty()) opciones.opUuid = opUuid;
    opciones.deltasStock = std::move(deltas.deltasStock);
    opciones.deltasSaldo = std::move(deltas.deltasSaldo);
    // El payload va en una variable con nombre: g++ 12 destruye dos veces los temporales de
    // una expresión co_await cuando después se lanza una excepción.
    Json datos = payload ? payload() : Json::object();
    auto tarea = encolar(descripcion, std::move(datos), tipo, std::move(opciones));
    co_await std::move(tarea);
    throw OperacionGuardadaOffline(OperacionGuardadaOffline::mensajeOperacion(TipoOperacionSync::etiqueta(tipo)));
}

bool OfflineOperacionesRepository::disponible() const {
    return OfflineDb::abiertaEnRegistro() != nullptr;
}

QString OfflineOperacionesRepository::escribirOperacion(OfflineDb& db, const QString& descripcion,
                                                        const Json& payload, const QString& tipo,
                                                        const OpcionesOperacionOffline& opciones) {
    const QString uuid =
        opciones.opUuid && !opciones.opUuid->isEmpty() ? *opciones.opUuid : offline::nuevoUuid();
    // Ya en la cola (otra corrida la repuso, o es la misma copia otra vez): su fila, sus cambios
    // pendientes y su registro local ya están, y escribirlos de nuevo los contaría dos veces. La
    // transacción de quien llama tiene el candado de escritura: nadie la encola entre medio.
    if (OutboxRepository::operacionEnCola(db, uuid)) return uuid;
    const QDateTime momento = ahora();
    const QString ahoraTexto = offline::textoIso(momento);
    const IdentidadSesion dueno = opciones.dueno.value_or(ContextoOffline::duenoActual());
    const auto empresa = ContextoOffline::empresaDe(dueno);
    const auto usuario = ContextoOffline::usuarioDe(dueno);
    const QVariant empresaValor = offline::valorOpcional(empresa);

    if (const auto tabla = TipoOperacionSync::tablaLocal(tipo)) {
        db.ejecutar(
            QStringLiteral("INSERT OR REPLACE INTO %1 (uuid, tipo, idEmpresa, descripcion, payloadJson, "
                           "estado, idServidor, error, createdAt, updatedAt) "
                           "VALUES (?, ?, ?, ?, ?, 'pendiente', NULL, NULL, ?, ?)")
                .arg(*tabla),
            {uuid, tipo, empresaValor, descripcion, json::aTexto(payload), ahoraTexto, ahoraTexto});
    }
    for (const auto& [idArticulo, delta] : juntarStock(opciones.deltasStock)) {
        if (delta == 0) continue;
        db.ejecutar(
            QStringLiteral("INSERT OR REPLACE INTO stock_delta_local (opUuid, idArticulo, delta, idEmpresa, "
                           "createdAt) VALUES (?, ?, ?, ?, ?)"),
            {uuid, idArticulo, delta, empresaValor, ahoraTexto});
    }
    for (const auto& [clave, delta] : juntarSaldo(opciones.deltasSaldo)) {
        if (delta == 0) continue;
        db.ejecutar(
            QStringLiteral("INSERT OR REPLACE INTO saldo_delta_local (opUuid, entidad, idEntidad, delta, "
                           "idEmpresa, createdAt) VALUES (?, ?, ?, ?, ?, ?)"),
            {uuid, clave.first, clave.second, delta, empresaValor, ahoraTexto});
    }

    Json sobre = Json::object();
    sobre["opUuid"] = uuid;
    sobre["tipo"] = tipo;
    if (opciones.entidadUuid) sobre["entidadUuid"] = *opciones.entidadUuid;
    if (opciones.idempotencyKey && !opciones.idempotencyKey->trimmed().isEmpty())
        sobre["idempotencyKey"] = opciones.idempotencyKey->trimmed();
    sobre["descripcion"] = descripcion;
    sobre["payload"] = payload;
    OpcionesEncolar enc;
    enc.opUuid = uuid;
    enc.idEmpresa = empresa;
    enc.idUsuario = usuario;
    enc.fechaCliente = momento;
    OutboxRepository::insertarFila(db, QStringLiteral("sync_op"), uuid, tipo, sobre, enc);
    return uuid;
}

QCoro::Task<QString> OfflineOperacionesRepository::encolar(QString descripcion, Json payload, QString tipo,
                                                           OpcionesOperacionOffline opciones) {
    if (!disponible()) throw ErrorEstadoOffline(ErrorEstadoOffline::sinModoOffline());
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) throw ErrorEstadoOffline(ErrorEstadoOffline::sinBaseLocal());
    // La operación completa o nada: una fila local sin su fila de outbox mostraría sus
    // cambios para siempre sin subir nunca.
    TransaccionOffline t(*db);
    const QString uuid = escribirOperacion(*db, descripcion, payload, tipo, opciones);
    t.confirmar();
    OutboxRepository::avisarEncolado();
    co_return uuid;
}

QCoro::Task<> OfflineOperacionesRepository::registrarResultado(QString opUuid, bool ok, QString tipo,
                                                               std::optional<QString> error,
                                                               std::optional<qint64> idServidor) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return;
    TransaccionOffline t(*db);
    registrarResultadosEn(*db, {{opUuid, ok, tipo, error, idServidor}}, offline::ahoraIso());
    t.confirmar();
}

void OfflineOperacionesRepository::registrarResultadosEn(OfflineDb& db, const QList<ResultadoLocal>& resultados,
                                                         const QString& ahoraIso) {
    // Las aceptadas van juntas, una sentencia por tabla: cada una con su id del servidor, en
    // una lista JSON que SQLite abre con json_each. Las rechazadas son pocas y van una a una.
    // Las filas seguidas casi siempre son del mismo tipo: su tabla se busca una vez por racha.
    QHash<QString, QString> aceptadasPorTabla;
    QStringList aceptadas;
    aceptadas.reserve(resultados.size());
    const QString* tipoAnterior = nullptr;
    std::optional<QString> tabla;
    QString* lista = nullptr;
    for (const ResultadoLocal& r : resultados) {
        if (!tipoAnterior || *tipoAnterior != r.tipo) {
            tipoAnterior = &r.tipo;
            tabla = TipoOperacionSync::tablaLocal(r.tipo);
            lista = nullptr;
        }
        if (r.ok) {
            aceptadas.append(r.opUuid);
            if (!tabla) continue;
            if (!lista) {
                lista = &aceptadasPorTabla[*tabla];
                if (lista->isEmpty()) lista->reserve(resultados.size() * 56);
            }
            lista->append(lista->isEmpty() ? QLatin1Char('[') : QLatin1Char(','));
            lista->append(QLatin1Char('['));
            anadirCadenaJson(*lista, r.opUuid);
            lista->append(QLatin1Char(','));
            if (r.idServidor) lista->append(QString::number(*r.idServidor));
            else lista->append(QLatin1String("null"));
            lista->append(QLatin1Char(','));
            if (r.error) anadirCadenaJson(*lista, *r.error);
            else lista->append(QLatin1String("null"));
            lista->append(QLatin1Char(']'));
            continue;
        }
        if (!tabla) continue;
        db.ejecutar(QStringLiteral("UPDATE %1 SET estado = 'conflicto', idServidor = COALESCE(?, idServidor), "
                                   "error = ?, updatedAt = ? WHERE uuid = ?")
                        .arg(*tabla),
                    {offline::valorOpcional(r.idServidor), offline::valorOpcional(r.error), ahoraIso, r.opUuid});
    }
    for (auto it = aceptadasPorTabla.begin(); it != aceptadasPorTabla.end(); ++it) {
        it.value().append(QLatin1Char(']'));
        db.ejecutar(QStringLiteral("UPDATE %1 SET estado = 'sincronizada', idServidor = COALESCE(r.id, %1.idServidor), "
                                   "error = r.error, updatedAt = ? FROM (SELECT json_extract(value, '$[0]') AS uuid, "
                                   "json_extract(value, '$[1]') AS id, json_extract(value, '$[2]') AS error "
                                   "FROM json_each(?)) AS r WHERE %1.uuid = r.uuid")
                        .arg(it.key()),
                    {ahoraIso, it.value()});
    }
    if (!aceptadas.isEmpty()) limpiarDeltasEn(db, aceptadas);
}

QCoro::Task<> OfflineOperacionesRepository::limpiarDeltas(QString opUuid) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return;
    TransaccionOffline t(*db);
    limpiarDeltasEn(*db, {opUuid});
    t.confirmar();
}

void OfflineOperacionesRepository::limpiarDeltasEn(OfflineDb& db, const QStringList& opUuids) {
    const QString texto = offline::listaJson(opUuids);
    db.ejecutar(QStringLiteral("DELETE FROM stock_delta_local WHERE opUuid IN (SELECT value FROM json_each(?))"),
                {texto});
    db.ejecutar(QStringLiteral("DELETE FROM saldo_delta_local WHERE opUuid IN (SELECT value FROM json_each(?))"),
                {texto});
}

namespace {
// La suma por artículo de lo pendiente de la empresa, con `filtro` (una condición más, con sus
// valores) o sin él.
QHash<qint64, double> sumarDeltas(OfflineDb& db, std::optional<qint64> empresa, const QString& filtro,
                                  QVariantList valores) {
    QHash<qint64, double> suma;
    const QVariant c = offline::valorOpcional(empresa);
    valores << c << c;
    db.recorrer(QStringLiteral("SELECT idArticulo, SUM(delta) FROM stock_delta_local WHERE ") + filtro +
                    QStringLiteral("(? IS NULL OR idEmpresa IS NULL OR idEmpresa = ?) GROUP BY idArticulo"),
                valores, [&](const QSqlQuery& q) {
                    suma.insert(q.value(0).toLongLong(), q.value(1).isNull() ? 0.0 : q.value(1).toDouble());
                });
    return suma;
}
} // namespace

QHash<qint64, double> OfflineOperacionesRepository::sumarDeltasStock(OfflineDb& db,
                                                                     std::optional<qint64> empresa) {
    return sumarDeltas(db, empresa, {}, {});
}

QHash<qint64, double> OfflineOperacionesRepository::sumarDeltasStock(OfflineDb& db, std::optional<qint64> empresa,
                                                                     const QList<qint64>& articulos) {
    if (articulos.isEmpty()) return {};
    Json ids = Json::array();
    for (const qint64 id : articulos)
        ids.push_back(id);
    return sumarDeltas(db, empresa, QStringLiteral("idArticulo IN (SELECT value FROM json_each(?)) AND "),
                       {json::aTexto(ids)});
}

QCoro::Task<QHash<qint64, double>> OfflineOperacionesRepository::deltasStockPendientes() {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return QHash<qint64, double>{};
    co_return sumarDeltasStock(*db, ContextoOffline::empresaActiva());
}

QCoro::Task<int> OfflineOperacionesRepository::purgarSincronizadas(int dias) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return 0;
    // Cada DELETE recorre su tabla entera: tras una subida grande eran milisegundos de la
    // ventana al final de cada corrida. Se borra en el hilo de la base, y quien llama lo
    // espera en el mismo punto de siempre.
    auto purgar = [corte = offline::textoIso(ahora().addDays(-dias))](OfflineDb& w) {
        int total = 0;
        TransaccionOffline t(w);
        for (const QString& tabla : TipoOperacionSync::tablasLocales()) {
            total += w.ejecutar(
                QStringLiteral("DELETE FROM %1 WHERE estado = 'sincronizada' AND updatedAt < ?").arg(tabla), {corte});
        }
        total += w.ejecutar(QStringLiteral("DELETE FROM venta_local WHERE estadoSync = 'sincronizado' AND "
                                           "updatedAt < ? AND requiereRevision = 0"),
                            {corte});
        total += OutboxRepository::purgarHechasEn(w, corte);
        t.confirmar();
        return total;
    };
    auto tarea = db->enTrabajador(std::move(purgar));
    co_return co_await std::move(tarea);
}

} // namespace nuvra
