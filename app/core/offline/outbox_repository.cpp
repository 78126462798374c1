#include "core/offline/outbox_repository.h"

#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/lectura_sqlite_directa.h"
#include "core/offline/offline_comun.h"
#include "core/offline/offline_db.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "marco/reloj.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <algorithm>

namespace nuvra {

namespace {

const QString kColumnasItem = QStringLiteral(
    "SELECT id, entityType, localId, op, payloadJson, intentos, error, opUuid, idEmpresa, fechaCliente, "
    "conflictosJson, createdAt, idUsuario FROM outbox ");

// Las mismas lecturas que FilaSqliteDirecta, sobre una fila de QSqlQuery: las columnas de un
// elemento se leen en un solo lugar (leerItem), por cualquiera de los dos caminos.
struct FilaQt {
    const QSqlQuery& q;
    qint64 entero(int c) const {
        const QVariant v = q.value(c);
        return v.isNull() ? 0 : v.toLongLong();
    }
    QString texto(int c, const QString& = {}) const { return q.value(c).toString(); }
    std::optional<qint64> enteroOpcional(int c) const { return offline::enteroOpcional(q.value(c)); }
    std::optional<QString> textoOpcional(int c) const { return offline::textoOpcional(q.value(c)); }
    bool nulo(int c) const { return q.value(c).isNull(); }
};

// Un elemento de la fila `f` (una FilaSqliteDirecta o una FilaQt). Leída sin QVariant, el tipo, la
// operación y las fechas casi siempre se repiten de la fila `anterior` y se comparten con ella:
// con decenas de miles de filas por subir, leerlas por QSqlQuery costaba varias veces lo que
// cuesta en SQLite, antes del primer lote.
template <class Fila> OutboxItem leerItem(const Fila& f, const OutboxItem* anterior) {
    static const OutboxItem vacio;
    const OutboxItem& a = anterior ? *anterior : vacio;
    OutboxItem it;
    it.id = f.entero(0);
    it.entityType = f.texto(1, a.entityType);
    it.localId = f.texto(2);
    it.op = f.texto(3, a.op);
    it.payloadJson = f.texto(4);
    it.intentos = f.entero(5);
    it.error = f.textoOpcional(6);
    it.opUuid = f.textoOpcional(7);
    it.idEmpresa = f.enteroOpcional(8);
    if (!f.nulo(9)) it.fechaCliente = f.texto(9, a.fechaCliente.value_or(QString()));
    it.conflictosJson = f.textoOpcional(10);
    it.createdAtTexto = f.texto(11, a.createdAtTexto);
    it.idUsuario = f.enteroOpcional(12);
    return it;
}

// Los elementos de las filas de `donde`, detrás de los que `lista` ya tenga.
void listarEn(OfflineDb& db, const QString& donde, const QVariantList& valores, QList<OutboxItem>& lista) {
    const QString sql = kColumnasItem + donde;
    if (LecturaSqliteDirecta::recorrer(db.db(), sql, valores,
                                       [&](const FilaSqliteDirecta& f) {
                                           lista.append(leerItem(f, lista.isEmpty() ? nullptr : &lista.constLast()));
                                       }))
        return;
    db.recorrer(sql, valores, [&](const QSqlQuery& q) { lista.append(leerItem(FilaQt{q}, nullptr)); });
}

// Lo que una toma deja dicho de la fila `f` (una FilaSqliteDirecta o una FilaQt): el estado y la
// hora casi siempre se repiten de la fila `anterior` y se comparten con ella.
template <class Fila> FilaTomada leerTomada(const Fila& f, const FilaTomada& anterior) {
    return FilaTomada{f.entero(0), f.texto(1, anterior.estado), f.texto(2, anterior.updatedAt)};
}

// Nombres de campo que guardan secretos. Se comparan en minúsculas y sin "_" ni "-".
bool esCampoSecreto(const std::string& clave) {
    QString k = QString::fromStdString(clave).toLower();
    k.remove(QLatin1Char('_'));
    k.remove(QLatin1Char('-'));
    static const QStringList contiene = {
        QStringLiteral("password"),   QStringLiteral("passwd"),     QStringLiteral("contrasena"),
        QStringLiteral("contraseña"), QStringLiteral("token"),      QStringLiteral("secret"),
        QStringLiteral("apikey"),     QStringLiteral("privatekey"), QStringLiteral("llaveprivada")};
    static const QStringList exactos = {
        QStringLiteral("clave"),         QStringLiteral("claveacceso"), QStringLiteral("clavesecreta"),
        QStringLiteral("pin"),           QStringLiteral("nip"),         QStringLiteral("pass"),
        QStringLiteral("cvv"),           QStringLiteral("cvc"),         QStringLiteral("authorization"),
        QStringLiteral("numerotarjeta"), QStringLiteral("cardnumber")};
    if (exactos.contains(k)) return true;
    return std::any_of(contiene.cbegin(), contiene.cend(), [&](const QString& c) { return k.contains(c); });
}

using offline::listaJson;

Json valorDeColumna(const QVariant& v) {
    if (v.isNull()) return nullptr;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return v.toLongLong();
    case QMetaType::Double:
        return v.toDouble();
    default:
        return v.toString();
    }
}

} // namespace

// --- IdMapOffline ---

void IdMapOffline::guardar(OfflineDb& db, const QString& entityType, const QString& localId,
                           qint64 serverId) {
    db.ejecutar(
        QStringLiteral("INSERT OR REPLACE INTO id_map (entityType, localId, serverId) VALUES (?, ?, ?)"),
        {entityType, localId, serverId});
}

std::optional<qint64> IdMapOffline::serverId(OfflineDb& db, const QString& entityType,
                                             const QString& localId) {
    return offline::enteroOpcional(
        db.valor(QStringLiteral("SELECT serverId FROM id_map WHERE entityType = ? AND localId = ? LIMIT 1"),
                 {entityType, localId}));
}

std::optional<QString> IdMapOffline::localId(OfflineDb& db, const QString& entityType, qint64 serverId) {
    return offline::textoOpcional(
        db.valor(QStringLiteral("SELECT localId FROM id_map WHERE entityType = ? AND serverId = ? LIMIT 1"),
                 {entityType, serverId}));
}

// --- Cola ---

qint64 OutboxRepository::insertarFila(OfflineDb& db, const QString& entityType, const QString& localId,
                                      const QString& op, const Json& payload,
                                      const OpcionesEncolar& opciones) {
    const QString ahora = offline::ahoraIso();
    // Sin dueño dado, el de lo que se escribe ahora (la sesión de lo comprometido en curso): la
    // fila sube solo con su usuario y su empresa.
    const IdentidadSesion dueno = ContextoOffline::duenoActual();
    const auto empresa = opciones.idEmpresa ? opciones.idEmpresa : ContextoOffline::empresaDe(dueno);
    const auto usuario = opciones.idUsuario ? opciones.idUsuario : ContextoOffline::usuarioDe(dueno);
    const QString fechaCliente = opciones.fechaCliente ? offline::textoIso(*opciones.fechaCliente) : ahora;
    // Una operación tiene una sola fila: la que ya estaba (la puso otra corrida, o una copia
    // anterior de la misma escritura) queda como está.
    std::optional<qint64> id;
    db.recorrer(
        QStringLiteral("INSERT INTO outbox (entityType, localId, op, payloadJson, estado, intentos, error, "
                       "createdAt, updatedAt, opUuid, idEmpresa, idUsuario, fechaCliente) "
                       "VALUES (?, ?, ?, ?, 'pendiente', 0, NULL, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING RETURNING id"),
        {entityType, localId, op, json::aTexto(payload), ahora, ahora, offline::valorOpcional(opciones.opUuid),
         offline::valorOpcional(empresa), offline::valorOpcional(usuario), fechaCliente},
        [&id](const QSqlQuery& q) { id = q.value(0).toLongLong(); });
    if (id) return *id;
    const auto existente = operacionEnCola(db, opciones.opUuid.value_or(QString()));
    return existente.value_or(-1);
}

std::optional<qint64> OutboxRepository::operacionEnCola(OfflineDb& db, const QString& opUuid) {
    if (opUuid.isEmpty()) return std::nullopt;
    return offline::enteroOpcional(db.valor(QStringLiteral("SELECT id FROM outbox WHERE opUuid = ?"), {opUuid}));
}

void OutboxRepository::avisarEncolado() {
    if (auto* o = buscarSiExiste<OutboxRepository>()) {
        o->programarRecuento_();
        o->avisarSiEnLinea_();
    }
}

QCoro::Task<qint64> OutboxRepository::encolar(QString entityType, QString localId, QString op, Json payload,
                                              OpcionesEncolar opciones) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return -1;
    const qint64 id = insertarFila(*db, entityType, localId, op, payload, opciones);
    programarRecuento_();
    avisarSiEnLinea_();
    co_return id;
}

QList<OutboxItem> OutboxRepository::listar_(OfflineDb& db, const QString& donde,
                                            const QVariantList& valores) {
    QList<OutboxItem> lista;
    listarEn(db, donde, valores, lista);
    return lista;
}

QCoro::Task<QList<OutboxItem>> OutboxRepository::listarPendientes(bool ignorarBackoff) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return QList<OutboxItem>{};
    // Pueden ser decenas de miles de filas con su payload: se leen en el hilo de la base.
    auto leer = [ignorarBackoff, momento = nuvra::ahora()](OfflineDb& w) {
        return listarPendientesEn_(w, ignorarBackoff, momento);
    };
    auto tarea = db->enTrabajador(std::move(leer));
    co_return co_await std::move(tarea);
}

QList<OutboxItem> OutboxRepository::listarPendientesEn_(OfflineDb& db, bool ignorarBackoff,
                                                        const QDateTime& momento) {
    // Un estado por consulta: el índice (estado, id) ya las da en orden de id y se juntan
    // aquí. Con los dos estados en una sola consulta SQLite ordena todas las filas de
    // nuevo, y con miles por subir eso cuesta más que leerlas.
    // Una espera que vence más allá de la más larga posible se anotó con el reloj adelantado
    // (y luego corregido): no es una espera real, y sin esto la fila no subiría en días.
    QString donde = QStringLiteral("WHERE estado = ? ");
    if (!ignorarBackoff) {
        donde += QStringLiteral("AND (siguienteIntentoEn IS NULL OR siguienteIntentoEn = '' OR "
                                "siguienteIntentoEn <= ? OR siguienteIntentoEn > ?) ");
    }
    donde += QStringLiteral("ORDER BY id");
    auto deEstado = [&](const QString& estado) {
        QVariantList v{estado};
        if (!ignorarBackoff) v << offline::textoIso(momento) << offline::textoIso(momento.addSecs(esperaMaximaSegundos));
        // Crecer la lista de decenas de miles de elementos los movía todos una y otra vez, cada
        // vez a memoria nueva: se reserva de una vez lo que cuenta el índice por estado, sin
        // leer las filas (las que aún esperan su turno sobran).
        QList<OutboxItem> lista;
        const QVariant cuantas =
            db.valor(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE estado = ?"), {estado});
        lista.reserve(cuantas.toLongLong());
        listarEn(db, donde, v, lista);
        return lista;
    };
    QList<OutboxItem> pendientes = deEstado(QStringLiteral("pendiente"));
    QList<OutboxItem> conError = deEstado(QStringLiteral("error"));
    if (conError.isEmpty()) return pendientes;
    if (pendientes.isEmpty()) return conError;
    QList<OutboxItem> todas;
    todas.reserve(pendientes.size() + conError.size());
    std::merge(std::make_move_iterator(pendientes.begin()), std::make_move_iterator(pendientes.end()),
               std::make_move_iterator(conError.begin()), std::make_move_iterator(conError.end()),
               std::back_inserter(todas),
               [](const OutboxItem& a, const OutboxItem& b) { return a.id < b.id; });
    return todas;
}

QCoro::Task<bool> OutboxRepository::marcarProcesando(qint64 id) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return false;
    TransaccionOffline t(*db);
    const bool tomada = !tomarEn(*db, {id}, offline::ahoraIso()).isEmpty();
    t.confirmar();
    co_return tomada;
}

QCoro::Task<QList<qint64>> OutboxRepository::marcarProcesando(QList<qint64> ids) {
    auto tarea = tomarLote(std::move(ids));
    const QList<FilaTomada> tomadas = co_await std::move(tarea);
    QList<qint64> lista;
    lista.reserve(tomadas.size());
    for (const FilaTomada& f : tomadas)
        lista.append(f.id);
    co_return lista;
}

QCoro::Task<QList<FilaTomada>> OutboxRepository::tomarLote(QList<qint64> ids) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db || ids.isEmpty()) co_return QList<FilaTomada>{};
    // Un lote son cientos de filas: se toman en el hilo de la base, en una transacción.
    auto tomar = [ids = std::move(ids), ahora = offline::ahoraIso()](OfflineDb& w) {
        TransaccionOffline t(w);
        QList<FilaTomada> tomadas = tomarConEstadoEn(w, ids, ahora);
        t.confirmar();
        return tomadas;
    };
    auto tarea = db->enTrabajador(std::move(tomar));
    co_return co_await std::move(tarea);
}

QCoro::Task<> OutboxRepository::soltarLote(QList<FilaTomada> filas) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db || filas.isEmpty()) co_return;
    auto soltar = [filas = std::move(filas)](OfflineDb& w) {
        TransaccionOffline t(w);
        soltarEn(w, filas);
        t.confirmar();
    };
    auto tarea = db->enTrabajador(std::move(soltar));
    co_await std::move(tarea);
    programarRecuento_();
}

QList<qint64> OutboxRepository::tomarEn(OfflineDb& db, const QList<qint64>& ids, const QString& ahoraIso) {
    // Leer las filas y marcarlas no es un solo paso: entre ambos otra corrida pudo tomarlas.
    // La condición sobre el estado hace de la marca la toma, y la sentencia devuelve las que
    // marcó: una sola pasada para todo el lote. Las filas se buscan por id ("+estado" deja
    // fuera el índice por estado, que haría a SQLite juntar las filas antes de cambiar la
    // columna por la que las encontró).
    QSet<qint64> libres;
    db.recorrer(QStringLiteral("UPDATE outbox SET estado = 'procesando', updatedAt = ? "
                               "WHERE id IN (SELECT value FROM json_each(?)) AND +estado IN ('pendiente', 'error') "
                               "RETURNING id"),
                {ahoraIso, listaJson(ids)}, [&](const QSqlQuery& q) { libres.insert(q.value(0).toLongLong()); });
    QList<qint64> tomadas;
    tomadas.reserve(libres.size());
    for (const qint64 id : ids)
        if (libres.contains(id)) tomadas.append(id);
    return tomadas;
}

QList<FilaTomada> OutboxRepository::tomarConEstadoEn(OfflineDb& db, const QList<qint64>& ids,
                                                     const QString& ahoraIso) {
    // Lo que la toma cambia (el estado y su hora) se lee antes en la misma transacción: nadie
    // más escribe entre las dos sentencias.
    QHash<qint64, FilaTomada> antes;
    antes.reserve(ids.size());
    const QString todas = listaJson(ids);
    const QString leer = QStringLiteral(
        "SELECT id, estado, updatedAt FROM outbox WHERE id IN (SELECT value FROM json_each(?)) "
        "AND +estado IN ('pendiente', 'error')");
    FilaTomada anterior;
    auto anotar = [&](FilaTomada f) {
        anterior = f;
        antes.insert(f.id, std::move(f));
    };
    if (!LecturaSqliteDirecta::recorrer(db.db(), leer, {todas},
                                        [&](const FilaSqliteDirecta& f) { anotar(leerTomada(f, anterior)); }))
        db.recorrer(leer, {todas}, [&](const QSqlQuery& q) { anotar(leerTomada(FilaQt{q}, anterior)); });
    QList<FilaTomada> tomadas;
    if (antes.isEmpty()) return tomadas;
    // Las que se marcan son justo las leídas: la transacción ya tiene el candado de escritura
    // (BEGIN IMMEDIATE), así que nadie cambió su estado entre las dos sentencias, y la marca no
    // necesita devolverlas otra vez.
    tomadas.reserve(antes.size());
    QList<qint64> libres;
    libres.reserve(antes.size());
    for (const qint64 id : ids) {
        if (const auto it = antes.constFind(id); it != antes.constEnd()) {
            tomadas.append(*it);
            libres.append(id);
        }
    }
    // Casi siempre se toman todas: la lista ya escrita sirve otra vez.
    db.ejecutar(QStringLiteral("UPDATE outbox SET estado = 'procesando', updatedAt = ? "
                               "WHERE id IN (SELECT value FROM json_each(?))"),
                {ahoraIso, libres.size() == ids.size() ? todas : listaJson(libres)});
    return tomadas;
}

void OutboxRepository::soltarEn(OfflineDb& db, const QList<FilaTomada>& filas) {
    // Solo las que siguen tomadas: una que ya se anotó (un cuerpo que no pudo armarse) queda así.
    for (const FilaTomada& f : filas) {
        db.ejecutar(QStringLiteral(
                        "UPDATE outbox SET estado = ?, updatedAt = ? WHERE id = ? AND estado = 'procesando'"),
                    {f.estado, f.updatedAt, f.id});
    }
}

std::chrono::seconds OutboxRepository::esperaReintento(qint64 intentos) {
    const qint64 n = std::clamp<qint64>(intentos, 1, fallosHastaConflicto);
    return std::chrono::seconds(std::min<qint64>(30LL << (n - 1), esperaMaximaSegundos));
}

bool OutboxRepository::esVentaOPago(const QString& entityType, const QString& op) {
    return entityType == u"venta" || (entityType == u"sync_op" && op.startsWith(u"venta."));
}

std::chrono::seconds OutboxRepository::esperaReintento(const QString& entityType, const QString& op,
                                                       qint64 intentos) {
    const std::chrono::seconds espera = esperaReintento(intentos);
    if (!esVentaOPago(entityType, op)) return espera;
    return std::min(espera, std::chrono::seconds(esperaMaximaVentaSegundos));
}

QCoro::Task<> OutboxRepository::marcarError(qint64 id, QString error, qint64 intentos) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return;
    EstadoFilaLote e;
    e.id = id;
    e.clase = EstadoFilaLote::Clase::error;
    e.error = std::move(error);
    e.intentos = intentos;
    if (intentos < fallosHastaConflicto) {
        db->recorrer(QStringLiteral("SELECT entityType, op FROM outbox WHERE id = ?"), {id},
                     [&](const QSqlQuery& q) {
                         e.entityType = q.value(0).toString();
                         e.op = q.value(1).toString();
                     });
    }
    escribirEstadosEn(*db, {e}, nuvra::ahora());
    programarRecuento_();
}

void OutboxRepository::escribirEstadosEn(OfflineDb& db, const QList<EstadoFilaLote>& estados,
                                         const QDateTime& momento) {
    const QString ahora = offline::textoIso(momento);
    QList<qint64> simples;
    simples.reserve(estados.size());
    for (const EstadoFilaLote& e : estados) {
        // En su octavo fallo la fila deja de reintentarse.
        const bool conflicto = e.clase == EstadoFilaLote::Clase::conflicto ||
                               (e.clase == EstadoFilaLote::Clase::error && e.intentos >= fallosHastaConflicto);
        if (conflicto) {
            db.ejecutar(
                QStringLiteral("UPDATE outbox SET estado = 'conflicto', error = ?, intentos = ?, "
                               "conflictosJson = NULL, siguienteIntentoEn = NULL, updatedAt = ? WHERE id = ?"),
                {e.error, e.intentos, ahora, e.id});
        } else if (e.clase == EstadoFilaLote::Clase::error) {
            const QDateTime siguiente = momento.addSecs(esperaReintento(e.entityType, e.op, e.intentos).count());
            db.ejecutar(QStringLiteral("UPDATE outbox SET estado = 'error', error = ?, intentos = ?, updatedAt = ?, "
                                       "siguienteIntentoEn = ? WHERE id = ?"),
                        {e.error, e.intentos, ahora, offline::textoIso(siguiente), e.id});
        } else if (!e.hecho.requiereRevision && !e.hecho.respuestaJson && !e.hecho.conflictosJson &&
                   !e.hecho.motivoRevision) {
            // Casi todas: hechas sin nada más que anotar, juntas en una sola sentencia.
            simples.append(e.id);
        } else {
            db.ejecutar(
                QStringLiteral("UPDATE outbox SET estado = 'hecho', updatedAt = ?, siguienteIntentoEn = NULL, "
                               "requiereRevision = ?, respuestaJson = ?, conflictosJson = ?, error = ? "
                               "WHERE id = ?"),
                {ahora, e.hecho.requiereRevision ? 1 : 0, offline::valorOpcional(e.hecho.respuestaJson),
                 offline::valorOpcional(e.hecho.conflictosJson), offline::valorOpcional(e.hecho.motivoRevision),
                 e.id});
        }
    }
    if (simples.isEmpty()) return;
    db.ejecutar(QStringLiteral("UPDATE outbox SET estado = 'hecho', updatedAt = ?, siguienteIntentoEn = NULL, "
                               "requiereRevision = 0, respuestaJson = NULL, conflictosJson = NULL, error = NULL "
                               "WHERE id IN (SELECT value FROM json_each(?))"),
                {ahora, listaJson(simples)});
}

bool OutboxRepository::hayPorSubir() {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) return false;
    return !db->valor(QStringLiteral("SELECT 1 FROM outbox WHERE estado IN ('pendiente', 'error') LIMIT 1"))
                .isNull();
}

int OutboxRepository::adelantarReintentos() {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) return 0;
    return db->ejecutar(QStringLiteral("UPDATE outbox SET siguienteIntentoEn = NULL WHERE estado = 'error' "
                                       "AND siguienteIntentoEn IS NOT NULL AND siguienteIntentoEn > ?"),
                        {offline::ahoraIso()});
}

QCoro::Task<> OutboxRepository::marcarConflicto(qint64 id, QString error, qint64 intentos) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return;
    EstadoFilaLote e;
    e.id = id;
    e.clase = EstadoFilaLote::Clase::conflicto;
    e.error = std::move(error);
    e.intentos = intentos;
    escribirEstadosEn(*db, {e}, nuvra::ahora());
    programarRecuento_();
}

QCoro::Task<> OutboxRepository::marcarHecho(qint64 id, OpcionesHecho opciones) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return;
    EstadoFilaLote e;
    e.id = id;
    e.hecho = std::move(opciones);
    escribirEstadosEn(*db, {e}, nuvra::ahora());
    programarRecuento_();
}

// --- Contadores ---

void OutboxRepository::programarRecuento_() {
    // Contar recorre todas las filas por subir: tras cada cambio se cuenta una sola vez,
    // al volver al ciclo de eventos, aunque se hayan encolado cientos de filas seguidas.
    if (recuentoProgramado_) return;
    recuentoProgramado_ = true;
    QTimer::singleShot(0, this, [this] {
        recuentoProgramado_ = false;
        refrescarAhora_();
    });
}

void OutboxRepository::refrescarAhora_() {
    auto* db = OfflineDb::abiertaEnRegistro();
    const auto [pendientes, conflictos] = db ? contarEn_(*db) : std::pair<int, int>{0, 0};
    ponerRecuento_(pendientes, conflictos);
}

QCoro::Task<> OutboxRepository::refrescarEnTrabajador() {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return;
    auto tarea = db->enTrabajador([](OfflineDb& w) { return contarEn_(w); });
    const auto [pendientes, conflictos] = co_await std::move(tarea);
    ponerRecuento_(pendientes, conflictos);
}

std::pair<int, int> OutboxRepository::contarEn_(OfflineDb& db) {
    const int pendientes =
        db.valor(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE estado IN ('pendiente', 'error', 'conflicto')"))
            .toInt();
    const int conflictos = db.valor(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE estado = 'conflicto'")).toInt();
    return {pendientes, conflictos};
}

void OutboxRepository::ponerRecuento_(int pendientes, int conflictos) {
    // Los conflictos antes: quien redibuja al cambiar `pendientes` ya los encuentra al día.
    if (auto* c = buscarSiExiste<ConnectivityService>()) {
        c->conflictos = conflictos;
        c->pendientes = pendientes;
    }
    totalConflictos = conflictos;
}

void OutboxRepository::avisarSiEnLinea_() {
    if (alEncolar && offline::hayConexion()) alEncolar();
}

QCoro::Task<> OutboxRepository::refrescarPendientes() {
    refrescarAhora_();
    co_return;
}

QCoro::Task<std::optional<QDateTime>> OutboxRepository::proximoReintento() {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return std::nullopt;
    // Se compara como texto, igual que al listar: lo escribe siempre textoIso.
    // Las que vencen más allá de la espera más larga ya cuentan como vencidas al listar.
    const QDateTime momento = nuvra::ahora();
    const QString cuando =
        db->valor(QStringLiteral(
                      "SELECT MIN(siguienteIntentoEn) FROM outbox WHERE estado IN ('pendiente', 'error') "
                      "AND siguienteIntentoEn IS NOT NULL AND siguienteIntentoEn > ? AND siguienteIntentoEn "
                      "<= ?"),
                  {offline::textoIso(momento), offline::textoIso(momento.addSecs(esperaMaximaSegundos))})
            .toString();
    co_return offline::leerIso(cuando);
}

QCoro::Task<int> OutboxRepository::contarPendientes() {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return 0;
    co_return db
        ->valor(
            QStringLiteral("SELECT COUNT(*) FROM outbox WHERE estado IN ('pendiente', 'error', 'conflicto')"))
        .toInt();
}

QCoro::Task<int> OutboxRepository::contarConflictos() {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return 0;
    co_return db->valor(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE estado = 'conflicto'")).toInt();
}

QCoro::Task<bool> OutboxRepository::tienePendientesDe(QString entityType, QString localId) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return false;
    co_return !db
        ->valor(QStringLiteral("SELECT 1 FROM outbox WHERE entityType = ? AND localId = ? AND "
                               "estado IN ('pendiente', 'error') LIMIT 1"),
                {entityType, localId})
        .isNull();
}

// --- Mapa de ids ---

QCoro::Task<> OutboxRepository::guardarIdMap(QString entityType, QString localId, qint64 serverId) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return;
    IdMapOffline::guardar(*db, entityType, localId, serverId);
}

QCoro::Task<std::optional<qint64>> OutboxRepository::resolverServerId(QString entityType, QString localId) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return std::nullopt;
    co_return IdMapOffline::serverId(*db, entityType, localId);
}

QCoro::Task<std::optional<QString>> OutboxRepository::resolverLocalId(QString entityType, qint64 serverId) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return std::nullopt;
    co_return IdMapOffline::localId(*db, entityType, serverId);
}

// --- Pantalla de sincronización ---

QCoro::Task<QList<OutboxItem>> OutboxRepository::listarParaRevision() {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return QList<OutboxItem>{};
    co_return listar_(
        *db, QStringLiteral("WHERE estado = 'hecho' AND requiereRevision = 1 ORDER BY id DESC LIMIT 30"), {});
}

QCoro::Task<QList<OutboxItem>> OutboxRepository::listarConflictos() {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return QList<OutboxItem>{};
    co_return listar_(*db, QStringLiteral("WHERE estado = 'conflicto' ORDER BY id"), {});
}

Json OutboxRepository::sinSecretos(const Json& valor) {
    if (valor.is_object()) {
        Json copia = Json::object();
        for (auto it = valor.begin(); it != valor.end(); ++it) {
            copia[it.key()] =
                esCampoSecreto(it.key()) && !it.value().is_null() ? Json("***") : sinSecretos(it.value());
        }
        return copia;
    }
    if (valor.is_array()) {
        Json copia = Json::array();
        for (const auto& e : valor)
            copia.push_back(sinSecretos(e));
        return copia;
    }
    return valor;
}

QCoro::Task<Json> OutboxRepository::exportarPendientes() {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return Json{{"operaciones", Json::array()}};
    Json operaciones = Json::array();
    db->recorrer(QStringLiteral("SELECT * FROM outbox WHERE estado != 'hecho' ORDER BY id"), {},
                 [&](const QSqlQuery& q) {
                     const QSqlRecord r = q.record();
                     Json fila = Json::object();
                     for (int i = 0; i < r.count(); ++i) {
                         const QString nombre = r.fieldName(i);
                         const QVariant v = q.value(i);
                         if (nombre == u"payloadJson") {
                             const QString texto = v.toString();
                             if (texto.trimmed().isEmpty()) {
                                 fila["payload"] = Json::object();
                                 continue;
                             }
                             if (auto p = json::parsear(texto)) {
                                 fila["payload"] = sinSecretos(*p);
                                 continue;
                             }
                             // Un texto que no se entiende no se puede limpiar campo por
                             // campo: mejor no exportarlo que arriesgar un secreto.
                             fila["payloadJson"] = nullptr;
                             continue;
                         }
                         if (nombre == u"respuestaJson" && !v.isNull()) {
                             if (auto p = json::parsear(v.toString())) {
                                 fila["respuestaJson"] = json::aTexto(sinSecretos(*p)).toStdString();
                                 continue;
                             }
                         }
                         fila[nombre.toStdString()] = valorDeColumna(v);
                     }
                     operaciones.push_back(std::move(fila));
                 });
    Json doc = Json::object();
    doc["exportadoEn"] = offline::ahoraIso();
    doc["version"] = 4;
    doc["operaciones"] = std::move(operaciones);
    co_return doc;
}

QCoro::Task<std::optional<OutboxItem>> OutboxRepository::descartar(qint64 id) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return std::nullopt;
    const auto filas = listar_(*db, QStringLiteral("WHERE id = ?"), {id});
    if (filas.isEmpty()) co_return std::nullopt;
    const OutboxItem antes = filas.first();
    const QString texto =
        (QStringLiteral("Descartada por el usuario: ") + antes.error.value_or(QString())).trimmed();
    db->ejecutar(QStringLiteral("UPDATE outbox SET estado = 'hecho', error = ?, updatedAt = ? WHERE id = ?"),
                 {texto, offline::ahoraIso(), id});
    programarRecuento_();
    co_return antes;
}

QCoro::Task<> OutboxRepository::reintentar(qint64 id) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return;
    db->ejecutar(
        QStringLiteral("UPDATE outbox SET estado = 'pendiente', intentos = 0, siguienteIntentoEn = NULL, "
                       "updatedAt = ? WHERE id = ? AND estado IN ('conflicto', 'error')"),
        {offline::ahoraIso(), id});
    programarRecuento_();
    avisarSiEnLinea_();
}

QCoro::Task<int> OutboxRepository::purgarHechasAntesDe(QDateTime fecha) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return 0;
    co_return purgarHechasEn(*db, offline::textoIso(fecha));
}

int OutboxRepository::purgarHechasEn(OfflineDb& db, const QString& corte) {
    return db.ejecutar(
        QStringLiteral("DELETE FROM outbox WHERE estado = 'hecho' AND updatedAt < ? AND requiereRevision = 0"),
        {corte});
}

} // namespace nuvra
