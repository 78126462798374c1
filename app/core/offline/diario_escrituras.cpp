#include "core/offline/diario_escrituras.h"

#include "core/diagnostics/app_console_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/offline_articulo_repository.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_comun.h"
#include "core/offline/offline_db.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/offline/offline_venta_repository.h"
#include "core/offline/outbox_repository.h"
#include "marco/http/error_http.h"
#include "marco/http/peticion_http.h"
#include "marco/registro.h"

#include <QSqlQuery>
#include <QUuid>
#include <exception>

namespace nuvra {

namespace {

QString& corridaActual() {
    static QString c = offline::nuevoUuid();
    return c;
}

// La tabla es pequeña (solo lo que espera respuesta ahora): sus sentencias van por la clave.
OfflineDb* baseConDiario() {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) return nullptr;
    // Una vez por base abierta (cada apertura es otro objeto).
    static const char* const kPreparada = "nuvra.diarioEscrituras";
    if (!db->property(kPreparada).toBool()) {
        db->ejecutar(QStringLiteral("CREATE TABLE IF NOT EXISTS escritura_en_duda ("
                                    "clave TEXT PRIMARY KEY NOT NULL, tipo TEXT NOT NULL, cuerpo TEXT NOT NULL, "
                                    "corrida TEXT NOT NULL, creada TEXT NOT NULL, idEmpresa INTEGER)"));
        // Las anotadas antes de guardar su empresa se reponen como entonces, con la activa.
        if (!db->columnas(QStringLiteral("escritura_en_duda")).contains(QStringLiteral("idEmpresa")))
            db->ejecutar(QStringLiteral("ALTER TABLE escritura_en_duda ADD COLUMN idEmpresa INTEGER"));
        db->setProperty(kPreparada, true);
    }
    return db;
}

// Con la empresa activa al anotarla: su copia va a la cola y a las tablas del equipo de esa
// empresa, así que solo se repone con ella activa (las de otra esperan a que se entre a la suya).
const QString kAnotar = QStringLiteral("INSERT OR REPLACE INTO escritura_en_duda (clave, tipo, cuerpo, corrida, creada, "
                                       "idEmpresa) VALUES (?, ?, ?, ?, ?, ?)");
const QString kDeLaEmpresaActiva = QStringLiteral("(idEmpresa IS NULL OR idEmpresa = ?)");

void anotarEnConsola(const QString& texto) {
    if (auto* consola = buscarSiExiste<AppConsoleService>())
        consola->registrarWarning(texto, QStringLiteral("DiarioEscrituras"));
}

struct Anotada {
    QString clave;
    QString tipo;
    Json cuerpo;
};

bool ventaLocalExiste(OfflineDb& db, const QString& localId) {
    return !db.valor(QStringLiteral("SELECT 1 FROM venta_local WHERE localId = ?"), {localId}).isNull();
}

// La corrida de una nota abandonada: ninguna corrida la tiene como propia.
const QString kAbandonada = QStringLiteral("abandonada");

bool operacionEnCola(OfflineDb& db, const QString& opUuid) {
    return !db.valor(QStringLiteral("SELECT 1 FROM outbox WHERE entityType = 'sync_op' AND localId = ?"), {opUuid})
                .isNull();
}

QCoro::Task<> reponerOperacion(const Anotada& a) {
    const Json& c = a.cuerpo;
    const QString opUuid = json::leerTexto(c, "opUuid");
    if (opUuid.isEmpty()) throw std::runtime_error("operación sin UUID");
    // Ya estaba en la cola (el respaldo se guardó y la nota no alcanzó a cerrarse).
    if (operacionEnCola(*OfflineDb::abiertaEnRegistro(), opUuid)) co_return;
    OpcionesOperacionOffline opciones;
    opciones.opUuid = opUuid;
    if (const auto it = c.find("deltasStock"); it != c.end() && it->is_array()) {
        for (const Json& d : *it)
            opciones.deltasStock.push_back({json::leerEntero(d, "idArticulo"), json::leerDoble(d, "delta")});
    }
    if (const auto it = c.find("deltasSaldo"); it != c.end() && it->is_array()) {
        for (const Json& d : *it)
            opciones.deltasSaldo.push_back(
                {json::leerTexto(d, "entidad"), json::leerEntero(d, "idEntidad"), json::leerDoble(d, "delta")});
    }
    const Json payload = c.value("payload", Json::object());
    auto tarea = buscar<OfflineOperacionesRepository>().encolar(json::leerTexto(c, "descripcion"), payload,
                                                                json::leerTexto(c, "tipo"), std::move(opciones));
    co_await std::move(tarea);
}

QCoro::Task<> reponerPeticion(const Anotada& a) {
    const Json& c = a.cuerpo;
    const QString uuid = json::leerTexto(c, "uuid");
    if (uuid.isEmpty()) throw std::runtime_error("petición sin UUID");
    // Ya estaba en la cola (la copia se guardó y la nota no alcanzó a cerrarse).
    if (!OfflineDb::abiertaEnRegistro()
             ->valor(QStringLiteral("SELECT 1 FROM outbox WHERE entityType = 'http' AND localId = ?"), {uuid})
             .isNull())
        co_return;
    OpcionesEncolar opciones;
    opciones.opUuid = uuid;
    opciones.idEmpresa = json::leerEnteroOpcional(c, "idEmpresa");
    opciones.idUsuario = json::leerEnteroOpcional(c, "idUsuario");
    const Json payload = c.value("payload", Json::object());
    auto tarea = buscar<OutboxRepository>().encolar(QStringLiteral("http"), uuid, json::leerTexto(c, "op"), payload,
                                                    std::move(opciones));
    co_await std::move(tarea);
}

QCoro::Task<> reponerFila(const Anotada& a) {
    const QString entidad = json::leerTexto(a.cuerpo, "entidad");
    const QString op = json::leerTexto(a.cuerpo, "op");
    if (entidad.isEmpty() || op.isEmpty()) throw std::runtime_error("fila sin entidad");
    const QString localId = DiarioEscrituras::idLocalDeClave(a.clave);
    // Ya estaba en la cola (la copia se guardó y la nota no alcanzó a cerrarse).
    if (!OfflineDb::abiertaEnRegistro()
             ->valor(QStringLiteral("SELECT 1 FROM outbox WHERE entityType = ? AND localId = ?"), {entidad, localId})
             .isNull())
        co_return;
    Json payload = a.cuerpo.value("payload", Json::object());
    payload["idempotencyKey"] = a.clave;
    OpcionesEncolar opciones;
    opciones.idEmpresa = json::leerEnteroOpcional(a.cuerpo, "idEmpresa");
    auto tarea = buscar<OutboxRepository>().encolar(entidad, localId, op, std::move(payload), std::move(opciones));
    co_await std::move(tarea);
}

QCoro::Task<> reponer(Anotada a) {
    if (a.tipo == DiarioEscrituras::tipoFila) {
        auto tarea = reponerFila(a);
        co_await std::move(tarea);
        co_return;
    }
    if (a.tipo == DiarioEscrituras::tipoClienteAlta) {
        auto* cache = buscarSiExiste<OfflineCacheRepository>();
        if (!cache) throw std::runtime_error("sin clientes en el equipo");
        auto tarea = cache->guardarClienteOffline(a.cuerpo.value("cliente", Json::object()), a.clave);
        co_await std::move(tarea);
        co_return;
    }
    if (a.tipo == DiarioEscrituras::tipoArticuloAlta) {
        auto* articulos = buscarSiExiste<OfflineArticuloRepository>();
        if (!articulos) throw std::runtime_error("sin artículos en el equipo");
        auto tarea = articulos->guardarAltaEnviada(a.cuerpo.value("articulo", Json::object()), a.clave);
        co_await std::move(tarea);
        co_return;
    }
    if (a.tipo == DiarioEscrituras::tipoPeticion) {
        auto tarea = reponerPeticion(a);
        co_await std::move(tarea);
        co_return;
    }
    if (a.tipo == DiarioEscrituras::tipoOperacion) {
        auto tarea = reponerOperacion(a);
        co_await std::move(tarea);
        co_return;
    }
    auto* ventas = buscarSiExiste<OfflineVentaRepository>();
    if (!ventas) throw std::runtime_error("sin ventas en el equipo");
    if (a.tipo == DiarioEscrituras::tipoVentaAlta) {
        DatosVentaOffline d = DiarioEscrituras::ventaOfflineDesdeJson(a.cuerpo);
        d.idempotencyKey = a.clave;
        // Ya se había guardado en el equipo (el cierre llegó antes de borrar la nota).
        if (d.uuid && ventaLocalExiste(*OfflineDb::abiertaEnRegistro(), *d.uuid)) co_return;
        auto tarea = ventas->guardarCotizacionOVentaOffline(std::move(d));
        co_await std::move(tarea);
        co_return;
    }
    if (a.tipo == DiarioEscrituras::tipoVentaConfirmar) {
        const Json& c = a.cuerpo;
        const Json documento = c.value("documento", Json::object());
        const QString claveConfirmar = json::leerTexto(c, "claveConfirmar");
        auto tarea = ventas->guardarPendienteConfirmarDesdeServidor(
            documento, json::leerTexto(c, "folioPago"), json::leerTexto(c, "formaPago"),
            json::leerTexto(c, "formaPagoSat"), json::leerTexto(c, "terminacionTarjeta"),
            json::leerTexto(c, "tipoCobro"),
            claveConfirmar.isEmpty() ? std::nullopt : std::optional<QString>(claveConfirmar));
        co_await std::move(tarea);
        co_return;
    }
    throw std::runtime_error("tipo de escritura desconocido");
}

} // namespace

QString DiarioEscrituras::corrida() {
    return corridaActual();
}

void DiarioEscrituras::nuevaCorrida() {
    corridaActual() = offline::nuevoUuid();
}

bool DiarioEscrituras::anotar(const QString& tipo, const QString& clave, const Json& cuerpo) {
    if (clave.trimmed().isEmpty()) return false;
    auto* db = baseConDiario();
    if (!db) return false;
    db->ejecutar(kAnotar, {clave, tipo, json::aTexto(cuerpo), corridaActual(), offline::ahoraIso(),
                           offline::valorOpcional(ContextoOffline::empresaActiva())});
    return true;
}

QCoro::Task<bool> DiarioEscrituras::anotarEnTrabajador(QString tipo, QString clave, std::function<Json()> cuerpo) {
    if (clave.trimmed().isEmpty()) co_return false;
    // La tabla se prepara en la conexión de la ventana (es corto); la fila, en la del hilo.
    auto* db = baseConDiario();
    if (!db) co_return false;
    auto escribir = [tipo = std::move(tipo), clave = std::move(clave), cuerpo = std::move(cuerpo),
                     corrida = corridaActual(), creada = offline::ahoraIso(),
                     empresa = offline::valorOpcional(ContextoOffline::empresaActiva())](OfflineDb& base) {
        base.ejecutar(kAnotar, {clave, tipo, json::aTexto(cuerpo()), corrida, creada, empresa});
    };
    auto tarea = db->enTrabajador(std::move(escribir));
    co_await std::move(tarea);
    co_return true;
}

void DiarioEscrituras::cerrar(const QString& clave) {
    if (clave.trimmed().isEmpty()) return;
    auto* db = baseConDiario();
    if (!db) return;
    db->ejecutar(QStringLiteral("DELETE FROM escritura_en_duda WHERE clave = ?"), {clave});
}

void DiarioEscrituras::abandonar(const QString& clave) {
    if (clave.trimmed().isEmpty()) return;
    auto* db = baseConDiario();
    if (!db) return;
    db->ejecutar(QStringLiteral("UPDATE escritura_en_duda SET corrida = ? WHERE clave = ?"), {kAbandonada, clave});
}

QString DiarioEscrituras::claveOperacion(const QString& opUuid) {
    // Con prefijo: no se topa con la clave de idempotencia de una venta anotada.
    return QStringLiteral("op:") + opUuid;
}

QString DiarioEscrituras::clavePeticion(const QString& uuid) {
    return QStringLiteral("http:") + uuid;
}

void DiarioEscrituras::anotarOperacion(const QString& opUuid, const QString& descripcion, const QString& tipo,
                                       const Json& payload, const DeltasRespaldoOffline& deltas) {
    if (opUuid.trimmed().isEmpty()) return;
    Json c = Json::object();
    c["opUuid"] = opUuid;
    c["descripcion"] = descripcion;
    c["tipo"] = tipo;
    c["payload"] = payload;
    Json stock = Json::array();
    for (const DeltaStockLocal& d : deltas.deltasStock)
        stock.push_back(Json{{"idArticulo", d.idArticulo}, {"delta", d.delta}});
    c["deltasStock"] = std::move(stock);
    Json saldo = Json::array();
    for (const DeltaSaldoLocal& d : deltas.deltasSaldo)
        saldo.push_back(Json{{"entidad", d.entidad}, {"idEntidad", d.idEntidad}, {"delta", d.delta}});
    c["deltasSaldo"] = std::move(saldo);
    anotar(tipoOperacion, claveOperacion(opUuid), c);
}

int DiarioEscrituras::anotadas() {
    auto* db = baseConDiario();
    if (!db) return 0;
    return db->valor(QStringLiteral("SELECT COUNT(*) FROM escritura_en_duda")).toInt();
}

QCoro::Task<int> DiarioEscrituras::reponerEnDuda() {
    auto* db = baseConDiario();
    if (!db) co_return 0;
    QList<Anotada> enDuda;
    db->recorrer(QStringLiteral("SELECT clave, tipo, cuerpo FROM escritura_en_duda WHERE corrida <> ? AND ") +
                     kDeLaEmpresaActiva + QStringLiteral(" ORDER BY creada"),
                 {corridaActual(), offline::valorOpcional(ContextoOffline::empresaActiva())},
                 [&enDuda](const QSqlQuery& q) {
                     enDuda.append({q.value(0).toString(), q.value(1).toString(),
                                    json::parsear(q.value(2).toString()).value_or(Json::object())});
                 });
    int repuestas = 0;
    for (Anotada& a : enDuda) {
        const QString clave = a.clave;
        try {
            auto tarea = reponer(std::move(a));
            co_await std::move(tarea);
            cerrar(clave);
            ++repuestas;
        } catch (...) {
            // Queda anotada: la siguiente sincronización lo vuelve a intentar.
            anotarEnConsola(QStringLiteral("No se pudo pasar a la cola la escritura en duda ") + clave);
        }
    }
    co_return repuestas;
}

QCoro::Task<> DiarioEscrituras::reponerAhora(QString clave) {
    auto* db = baseConDiario();
    if (!db) throw std::runtime_error("sin base local");
    std::optional<Anotada> anotada;
    db->recorrer(QStringLiteral("SELECT tipo, cuerpo FROM escritura_en_duda WHERE clave = ? AND ") + kDeLaEmpresaActiva,
                 {clave, offline::valorOpcional(ContextoOffline::empresaActiva())}, [&](const QSqlQuery& q) {
                     anotada = Anotada{clave, q.value(0).toString(),
                                       json::parsear(q.value(1).toString()).value_or(Json::object())};
                 });
    if (!anotada) throw std::runtime_error("escritura no anotada con la empresa activa");
    auto tarea = reponer(std::move(*anotada));
    co_await std::move(tarea);
}

Json DiarioEscrituras::notaPeticion(const PeticionHttp& p, const QString& descripcion) {
    const QString clave = p.cabeceras.valor(QStringLiteral("Idempotency-Key")).trimmed();
    Json payload = Json::object();
    payload["metodo"] = p.metodoMayusculas();
    payload["ruta"] = p.ruta;
    payload["query"] = p.consulta.is_object() ? p.consulta : Json::object();
    payload["data"] = p.cuerpo.json() ? *p.cuerpo.json() : Json::object();
    payload["idempotencyKey"] = clave;
    payload["descripcion"] = descripcion;
    Json c = Json::object();
    c["uuid"] = idLocalDeClave(clave);
    c["op"] = p.metodoMayusculas();
    c["payload"] = std::move(payload);
    if (const auto empresa = ContextoOffline::empresaActiva()) c["idEmpresa"] = *empresa;
    return c;
}

Json DiarioEscrituras::notaFila(const QString& entidad, const QString& op, const Json& payload) {
    Json c = Json::object();
    c["entidad"] = entidad;
    c["op"] = op;
    c["payload"] = payload;
    if (const auto empresa = ContextoOffline::empresaActiva()) c["idEmpresa"] = *empresa;
    return c;
}

QString DiarioEscrituras::idLocalDeClave(const QString& clave) {
    static const QUuid espacio(QStringLiteral("6f1c0d2e-8a47-4c1b-9e35-2d7a41b8c960"));
    return QUuid::createUuidV5(espacio, clave).toString(QUuid::WithoutBraces);
}

DiarioEscrituras::Nota::~Nota() {
    if (activa()) DiarioEscrituras::abandonar(clave_);
}

void DiarioEscrituras::Nota::anotar(const QString& tipo, const QString& clave, const Json& cuerpo) {
    if (DiarioEscrituras::anotar(tipo, clave, cuerpo)) clave_ = clave;
}

QCoro::Task<> DiarioEscrituras::Nota::anotarEnTrabajador(QString tipo, QString clave, std::function<Json()> cuerpo) {
    auto escritura = DiarioEscrituras::anotarEnTrabajador(std::move(tipo), clave, std::move(cuerpo));
    if (co_await std::move(escritura)) clave_ = clave;
}

void DiarioEscrituras::Nota::anotarOperacion(const QString& opUuid, const QString& descripcion, const QString& tipo,
                                             const Json& payload, const DeltasRespaldoOffline& deltas) {
    if (opUuid.trimmed().isEmpty()) return;
    DiarioEscrituras::anotarOperacion(opUuid, descripcion, tipo, payload, deltas);
    clave_ = DiarioEscrituras::claveOperacion(opUuid);
}

void DiarioEscrituras::Nota::cerrar() {
    if (!activa()) return;
    DiarioEscrituras::cerrar(clave_);
    clave_.clear();
}

void DiarioEscrituras::Nota::abandonar() {
    if (!activa()) return;
    DiarioEscrituras::abandonar(clave_);
    clave_.clear();
}

void DiarioEscrituras::Nota::concluir(std::exception_ptr fallo, bool deRespaldo) {
    if (!activa()) return;
    bool enDuda = false;
    try {
        std::rethrow_exception(fallo);
    } catch (const OperacionGuardadaOffline&) {
    } catch (const ErrorHttp& e) {
        // Cancelada o cortada sin que el servidor contestara ni quedara copia: no se sabe si se
        // hizo. Tras el respaldo, cualquier falla es que la copia no quedó.
        enDuda = deRespaldo || (!e.tieneRespuesta() && !e.causaComo<OperacionGuardadaOffline>());
    } catch (...) {
        // La copia no se pudo guardar: la nota es lo único que queda de la escritura.
        enDuda = deRespaldo;
    }
    if (enDuda) {
        abandonar();
        return;
    }
    cerrar();
}

Json DiarioEscrituras::ventaOfflineComoJson(const DatosVentaOffline& d) {
    Json j = Json::object();
    if (d.clienteLocalId) j["clienteLocalId"] = *d.clienteLocalId;
    j["descripcion"] = d.descripcion;
    j["esVentaConfirmada"] = d.esVentaConfirmada;
    j["formaPago"] = d.formaPago;
    if (d.idCliente) j["idCliente"] = *d.idCliente;
    j["descuentoMonto"] = d.descuentoMonto;
    j["ivaPorcentaje"] = d.ivaPorcentaje;
    Json items = Json::array();
    for (const Json& i : d.items)
        items.push_back(i);
    j["items"] = std::move(items);
    j["nombreCliente"] = d.nombreCliente;
    j["notas"] = d.notas;
    if (d.uuid) j["uuid"] = *d.uuid;
    if (d.formaPagoSat) j["formaPagoSat"] = *d.formaPagoSat;
    if (d.terminacionTarjeta) j["terminacionTarjeta"] = *d.terminacionTarjeta;
    if (d.folioPago) j["folioPago"] = *d.folioPago;
    if (d.tipoCobro) j["tipoCobro"] = *d.tipoCobro;
    return j;
}

DatosVentaOffline DiarioEscrituras::ventaOfflineDesdeJson(const Json& j) {
    DatosVentaOffline d;
    d.clienteLocalId = json::leerTextoOpcional(j, "clienteLocalId");
    d.descripcion = json::leerTexto(j, "descripcion");
    d.esVentaConfirmada = j.value("esVentaConfirmada", false);
    d.formaPago = json::leerTexto(j, "formaPago");
    d.idCliente = json::leerEnteroOpcional(j, "idCliente");
    d.descuentoMonto = json::leerDoble(j, "descuentoMonto");
    d.ivaPorcentaje = json::leerDoble(j, "ivaPorcentaje");
    if (const auto it = j.find("items"); it != j.end() && it->is_array()) {
        for (const Json& i : *it)
            d.items << i;
    }
    d.nombreCliente = json::leerTexto(j, "nombreCliente");
    d.notas = json::leerTexto(j, "notas");
    d.uuid = json::leerTextoOpcional(j, "uuid");
    d.formaPagoSat = json::leerTextoOpcional(j, "formaPagoSat");
    d.terminacionTarjeta = json::leerTextoOpcional(j, "terminacionTarjeta");
    d.folioPago = json::leerTextoOpcional(j, "folioPago");
    d.tipoCobro = json::leerTextoOpcional(j, "tipoCobro");
    return d;
}

} // namespace nuvra
