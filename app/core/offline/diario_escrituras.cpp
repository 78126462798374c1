#include "core/offline/diario_escrituras.h"

#include "core/diagnostics/app_console_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/errores_offline.h"
#include "core/offline/offline_articulo_repository.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_comun.h"
#include "core/offline/offline_db.h"
#include "core/offline/offline_db_reparacion.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/offline/offline_venta_repository.h"
#include "core/offline/outbox_repository.h"
#include "core/ui/app_snackbar.h"
#include "marco/http/error_http.h"
#include "marco/http/peticion_http.h"
#include "marco/plataforma/candado_archivo.h"
#include "marco/registro.h"
#include "marco/sesion_usuario.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QUuid>
#include <exception>
#include <memory>

namespace nuvra {

namespace {

QString& corridaActual() {
    static QString c = offline::nuevoUuid();
    return c;
}

// --- Las corridas vivas ---
//
// Cada corrida que anota tiene, mientras el proceso vive, un candado del sistema sobre un archivo
// con su nombre en la carpeta de la base; el sistema lo suelta si el proceso muere (kill -9, un
// corte de luz). Así otra corrida sabe si las notas que ve son de alguien que aún espera su
// respuesta o de alguien que ya no va a volver por ellas.

QString carpetaCorridas(const QString& rutaBase) {
    const QFileInfo base(rutaBase);
    return base.absolutePath() + QLatin1Char('/') + base.fileName() + QStringLiteral(".corridas");
}

QString archivoCorrida(const QString& rutaBase, const QString& corrida) {
    return carpetaCorridas(rutaBase) + QLatin1Char('/') + corrida + QStringLiteral(".lock");
}

bool conCandados(const QString& rutaBase) {
    return !rutaBase.isEmpty() && rutaBase != QLatin1String(":memory:");
}

QHash<QString, std::shared_ptr<CandadoArchivo>>& candadosPropios() {
    static QHash<QString, std::shared_ptr<CandadoArchivo>> c;
    return c;
}

void anotarEnConsola(const QString& texto) {
    if (auto* consola = buscarSiExiste<AppConsoleService>())
        consola->registrarWarning(texto, QStringLiteral("DiarioEscrituras"));
}

// La corrida actual tiene su candado sobre esta base (lo toma la primera vez).
void tomarCandadoPropio(const QString& rutaBase) {
    if (!conCandados(rutaBase)) return;
    const QString clave = rutaBase + QLatin1Char('|') + corridaActual();
    const QString archivo = archivoCorrida(rutaBase, corridaActual());
    // Tomado ya, salvo que alguien haya borrado la carpeta de datos mientras tanto.
    if (candadosPropios().contains(clave) && QFileInfo::exists(archivo)) return;
    QDir().mkpath(carpetaCorridas(rutaBase));
    auto candado = std::make_shared<CandadoArchivo>();
    if (!candado->abrir(archivo) || !candado->intentar()) {
        // Sin él, otra corrida tomaría estas notas por abandonadas: se dice, y se sigue.
        anotarEnConsola(QStringLiteral("No se pudo tomar el candado de la corrida en ") + carpetaCorridas(rutaBase));
    }
    candadosPropios().insert(clave, std::move(candado));
}

// ¿Vive el proceso de esa corrida? Si su candado se deja tomar, no (o nunca lo tuvo): se suelta
// en el acto y su archivo sobra.
bool corridaViva(const QString& rutaBase, const QString& corrida) {
    if (corrida == corridaActual()) return true;
    if (!conCandados(rutaBase) || corrida.isEmpty()) return false;
    const QString archivo = archivoCorrida(rutaBase, corrida);
    if (!QFileInfo::exists(archivo)) return false;
    CandadoArchivo candado;
    if (!candado.abrir(archivo)) return false;
    if (!candado.intentar()) return true;
    candado.soltar();
    QFile::remove(archivo);
    return false;
}

// La tabla es pequeña (solo lo que espera respuesta ahora): sus sentencias van por la clave.
OfflineDb* base() {
    return OfflineDb::abiertaEnRegistro();
}

const QString kAnotar = QStringLiteral(
    "INSERT OR REPLACE INTO escritura_en_duda (clave, tipo, cuerpo, corrida, creada, idEmpresa, idUsuario, "
    "idSesion, abandonada, apartada) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0)");

QVariantList valoresAnotar(const QString& tipo, const QString& clave, const QString& cuerpo,
                           const IdentidadSesion& quien) {
    return {clave,
            tipo,
            cuerpo,
            corridaActual(),
            offline::ahoraIso(),
            offline::valorOpcional(ContextoOffline::empresaDe(quien)),
            offline::valorOpcional(ContextoOffline::usuarioDe(quien)),
            quien.idSesion.isEmpty() ? QVariant() : QVariant(quien.idSesion)};
}

// La nota no se pudo escribir: la causa, dicha para quien cobra, y la escritura no sale.
[[noreturn]] void lanzarNoAnotada(std::exception_ptr fallo) {
    throw ErrorGuardadoOffline(DiarioEscrituras::textoNoAnotada(causaLegibleOffline(fallo)));
}

struct Anotada {
    QString clave;
    QString tipo;
    Json cuerpo;
    IdentidadSesion quien;
};

// --- Lo que una nota necesita para reponerse ---

bool textoNoVacio(const Json& c, const char* campo) {
    const Json* v = json::campo(c, campo);
    return v && v->is_string() && !json::textoDe(*v).trimmed().isEmpty();
}

bool objetoNoVacio(const Json& c, const char* campo) {
    const Json* v = json::campo(c, campo);
    return v && v->is_object() && !v->empty();
}

// ¿Se deja leer entera? Una que no (el texto no es JSON, le falta lo que la repone) no se
// manda: reponerla como un registro vacío haría una venta o un cliente en blanco con la clave
// de la verdadera.
bool completa(const Anotada& a) {
    const Json& c = a.cuerpo;
    if (!c.is_object()) return false;
    if (a.tipo == DiarioEscrituras::tipoVentaAlta) {
        const Json* items = json::campo(c, "items");
        return textoNoVacio(c, "uuid") && items && items->is_array() && !items->empty();
    }
    if (a.tipo == DiarioEscrituras::tipoVentaConfirmar) {
        const Json* documento = json::campo(c, "documento");
        return documento && documento->is_object() && json::leerEntero(*documento, "idVenta") > 0;
    }
    if (a.tipo == DiarioEscrituras::tipoOperacion)
        return textoNoVacio(c, "opUuid") && textoNoVacio(c, "tipo") && objetoNoVacio(c, "payload");
    if (a.tipo == DiarioEscrituras::tipoPeticion) {
        const Json* payload = json::campo(c, "payload");
        return textoNoVacio(c, "uuid") && textoNoVacio(c, "op") && payload && payload->is_object() &&
               textoNoVacio(*payload, "ruta");
    }
    if (a.tipo == DiarioEscrituras::tipoClienteAlta) return objetoNoVacio(c, "cliente");
    if (a.tipo == DiarioEscrituras::tipoArticuloAlta) return objetoNoVacio(c, "articulo");
    if (a.tipo == DiarioEscrituras::tipoFila)
        return textoNoVacio(c, "entidad") && textoNoVacio(c, "op") && objetoNoVacio(c, "payload");
    return false;
}

// Qué escritura era, para decirle al usuario cuál no se pudo terminar.
QString descripcionDe(const QString& tipo, const Json& cuerpo) {
    if (cuerpo.is_object()) {
        for (const char* campo : {"descripcion", "nombreCliente"}) {
            if (textoNoVacio(cuerpo, campo)) return json::leerTexto(cuerpo, campo).trimmed();
        }
        if (const Json* p = json::campo(cuerpo, "payload"); p && p->is_object() && textoNoVacio(*p, "descripcion"))
            return json::leerTexto(*p, "descripcion").trimmed();
    }
    if (tipo == DiarioEscrituras::tipoVentaAlta) return QStringLiteral("Una venta");
    if (tipo == DiarioEscrituras::tipoVentaConfirmar) return QStringLiteral(u"La confirmación de una venta");
    if (tipo == DiarioEscrituras::tipoClienteAlta) return QStringLiteral("El alta de un cliente");
    if (tipo == DiarioEscrituras::tipoArticuloAlta) return QStringLiteral(u"El alta de un artículo");
    if (tipo == DiarioEscrituras::tipoFila) return QStringLiteral("Un abono a una cinta");
    if (tipo == DiarioEscrituras::tipoOperacion) return QStringLiteral(u"Una operación");
    return QStringLiteral("Una escritura");
}

// Las apartadas cuyo aviso ya espera a su usuario en este proceso.
QSet<QString>& avisosApartadas() {
    static QSet<QString> s;
    return s;
}

// La que no se deja leer queda apartada, y su usuario lo sabe una vez (si otro tiene la sesión,
// cuando él vuelva a entrar).
void apartar(OfflineDb& db, const QString& clave, const QString& tipo, const QString& texto,
             const IdentidadSesion& quien) {
    db.ejecutar(QStringLiteral("UPDATE escritura_en_duda SET apartada = 1 WHERE clave = ?"), {clave});
    anotarEnConsola(QStringLiteral("Escritura en duda ilegible, apartada sin mandarse: ") + tipo +
                    QStringLiteral(" ") + clave + QStringLiteral(": ") + texto.left(200));
    if (avisosApartadas().contains(clave)) return;
    avisosApartadas().insert(clave);
    const QString descripcion = descripcionDe(tipo, json::parsear(texto).value_or(Json()));
    SesionUsuario::avisarA(quien.idUsuario, [clave, descripcion] {
        AppSnackbar::banner(QStringLiteral("Error"),
                            QStringLiteral(u"«%1» no se pudo terminar: lo que quedó guardado de ella en este equipo "
                                           u"está dañado y no se envió. Revisa si llegó y, si no, captúrala otra vez.")
                                .arg(descripcion));
        avisosApartadas().remove(clave);
        try {
            if (auto* db = base())
                db->ejecutar(QStringLiteral("UPDATE escritura_en_duda SET apartada = 2 WHERE clave = ?"), {clave});
        } catch (const std::exception&) {
            // Se dirá otra vez en el siguiente arranque.
        }
    });
}

bool ventaLocalExiste(OfflineDb& db, const QString& localId) {
    return !db.valor(QStringLiteral("SELECT 1 FROM venta_local WHERE localId = ?"), {localId}).isNull();
}

QCoro::Task<> reponerOperacion(const Anotada& a) {
    const Json& c = a.cuerpo;
    const QString opUuid = json::leerTexto(c, "opUuid");
    OpcionesOperacionOffline opciones;
    opciones.opUuid = opUuid;
    opciones.dueno = a.quien;
    if (const auto it = c.find("deltasStock"); it != c.end() && it->is_array()) {
        for (const Json& d : *it)
            opciones.deltasStock.push_back({json::leerEntero(d, "idArticulo"), json::leerDoble(d, "delta")});
    }
    if (const auto it = c.find("deltasSaldo"); it != c.end() && it->is_array()) {
        for (const Json& d : *it)
            opciones.deltasSaldo.push_back(
                {json::leerTexto(d, "entidad"), json::leerEntero(d, "idEntidad"), json::leerDoble(d, "delta")});
    }
    // Si ya estaba en la cola (el respaldo se guardó y la nota no alcanzó a cerrarse), queda
    // como estaba: la cola tiene una fila por operación.
    auto tarea = buscar<OfflineOperacionesRepository>().encolar(json::leerTexto(c, "descripcion"), c.at("payload"),
                                                                json::leerTexto(c, "tipo"), std::move(opciones));
    co_await std::move(tarea);
}

OpcionesEncolar encolarDe(const Anotada& a, const QString& opUuid) {
    OpcionesEncolar opciones;
    opciones.opUuid = opUuid;
    // Las de antes guardaban su empresa y su usuario en el cuerpo.
    opciones.idEmpresa = ContextoOffline::empresaDe(a.quien);
    if (!opciones.idEmpresa) opciones.idEmpresa = json::leerEnteroOpcional(a.cuerpo, "idEmpresa");
    opciones.idUsuario = ContextoOffline::usuarioDe(a.quien);
    if (!opciones.idUsuario) opciones.idUsuario = json::leerEnteroOpcional(a.cuerpo, "idUsuario");
    return opciones;
}

QCoro::Task<> reponerPeticion(const Anotada& a) {
    const QString uuid = json::leerTexto(a.cuerpo, "uuid");
    auto tarea = buscar<OutboxRepository>().encolar(QStringLiteral("http"), uuid, json::leerTexto(a.cuerpo, "op"),
                                                    a.cuerpo.at("payload"), encolarDe(a, uuid));
    co_await std::move(tarea);
}

QCoro::Task<> reponerFila(const Anotada& a) {
    const QString localId = DiarioEscrituras::idLocalDeClave(a.clave);
    Json payload = a.cuerpo.at("payload");
    payload["idempotencyKey"] = a.clave;
    auto tarea = buscar<OutboxRepository>().encolar(json::leerTexto(a.cuerpo, "entidad"), localId,
                                                    json::leerTexto(a.cuerpo, "op"), std::move(payload),
                                                    encolarDe(a, localId));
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
        auto tarea = cache->guardarClienteOffline(a.cuerpo.at("cliente"), a.clave, a.quien);
        co_await std::move(tarea);
        co_return;
    }
    if (a.tipo == DiarioEscrituras::tipoArticuloAlta) {
        auto* articulos = buscarSiExiste<OfflineArticuloRepository>();
        if (!articulos) throw std::runtime_error("sin artículos en el equipo");
        auto tarea = articulos->guardarAltaEnviada(a.cuerpo.at("articulo"), a.clave, a.quien);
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
        d.dueno = a.quien;
        // Ya se había guardado en el equipo (el cierre llegó antes de borrar la nota).
        if (d.uuid && ventaLocalExiste(*base(), *d.uuid)) co_return;
        auto tarea = ventas->guardarCotizacionOVentaOffline(std::move(d));
        co_await std::move(tarea);
        co_return;
    }
    if (a.tipo == DiarioEscrituras::tipoVentaConfirmar) {
        const Json& c = a.cuerpo;
        const QString claveConfirmar = json::leerTexto(c, "claveConfirmar");
        ConfirmacionOfflineVenta confirmacion;
        confirmacion.folioPago = json::leerTexto(c, "folioPago");
        confirmacion.formaPago = json::leerTexto(c, "formaPago");
        confirmacion.formaPagoSat = json::leerTexto(c, "formaPagoSat");
        confirmacion.terminacionTarjeta = json::leerTexto(c, "terminacionTarjeta");
        confirmacion.tipoCobro = json::leerTexto(c, "tipoCobro");
        if (!claveConfirmar.isEmpty()) confirmacion.idempotencyKey = claveConfirmar;
        // Una sola copia de la confirmación aunque se reponga dos veces.
        confirmacion.localId = DiarioEscrituras::idLocalDeClave(a.clave);
        confirmacion.dueno = a.quien;
        auto tarea = ventas->guardarPendienteConfirmarDesdeServidor(c.at("documento"), std::move(confirmacion));
        co_await std::move(tarea);
        co_return;
    }
    throw std::runtime_error("tipo de escritura desconocido");
}

// La nota leída de su fila: clave, tipo, cuerpo, idEmpresa, idUsuario, idSesion. Sin cuerpo
// legible, `legible` queda en false.
Anotada leerAnotada(const QSqlQuery& q, bool& legible) {
    Anotada a;
    a.clave = q.value(0).toString();
    a.tipo = q.value(1).toString();
    const auto cuerpo = json::parsear(q.value(2).toString());
    legible = cuerpo.has_value();
    if (cuerpo) a.cuerpo = *cuerpo;
    a.quien.idEmpresa = q.value(3).toLongLong();
    a.quien.idUsuario = q.value(4).toLongLong();
    a.quien.idSesion = q.value(5).toString();
    return a;
}

const QString kColumnasAnotada =
    QStringLiteral("SELECT clave, tipo, cuerpo, idEmpresa, idUsuario, idSesion, corrida, abandonada FROM escritura_en_duda ");

} // namespace

QString DiarioEscrituras::corrida() {
    return corridaActual();
}

void DiarioEscrituras::nuevaCorrida() {
    // La de antes queda como la de un proceso que ya no está.
    const QString anterior = QLatin1Char('|') + corridaActual();
    for (auto it = candadosPropios().begin(); it != candadosPropios().end();) {
        if (it.key().endsWith(anterior)) {
            it = candadosPropios().erase(it);
        } else {
            ++it;
        }
    }
    avisosApartadas().clear();
    corridaActual() = offline::nuevoUuid();
}

QString DiarioEscrituras::textoNoAnotada(const QString& causa) {
    return QStringLiteral(u"No se envió: antes de mandarla tenía que quedar guardada en este equipo y no se pudo (%1).")
        .arg(causa);
}

bool DiarioEscrituras::anotar(const QString& tipo, const QString& clave, const Json& cuerpo) {
    if (clave.trimmed().isEmpty()) return false;
    auto* db = base();
    if (!db) return false;
    try {
        tomarCandadoPropio(db->ruta());
        db->ejecutar(kAnotar, valoresAnotar(tipo, clave, json::aTexto(cuerpo), ContextoOffline::duenoActual()));
    } catch (const ErrorGuardadoOffline&) {
        throw;
    } catch (const std::exception&) {
        lanzarNoAnotada(std::current_exception());
    }
    return true;
}

QCoro::Task<bool> DiarioEscrituras::anotarEnTrabajador(QString tipo, QString clave, std::function<Json()> cuerpo) {
    if (clave.trimmed().isEmpty()) co_return false;
    auto* db = base();
    if (!db) co_return false;
    tomarCandadoPropio(db->ruta());
    // De quien la comprometió, ahora: la fila se escribe en el hilo de la base.
    const IdentidadSesion quien = ContextoOffline::duenoActual();
    auto escribir = [tipo = std::move(tipo), clave = std::move(clave), cuerpo = std::move(cuerpo),
                     valores = valoresAnotar(QString(), QString(), QString(), quien)](OfflineDb& w) mutable {
        valores[0] = clave;
        valores[1] = tipo;
        valores[2] = json::aTexto(cuerpo());
        w.ejecutar(kAnotar, valores);
    };
    std::exception_ptr fallo;
    try {
        auto tarea = db->enTrabajador(std::move(escribir));
        co_await std::move(tarea);
    } catch (...) {
        fallo = std::current_exception();
    }
    if (fallo) lanzarNoAnotada(fallo);
    co_return true;
}

void DiarioEscrituras::cambiar(const QString& clave, const QString& tipo, const Json& cuerpo) {
    if (clave.trimmed().isEmpty()) return;
    auto* db = base();
    if (!db) return;
    try {
        db->ejecutar(QStringLiteral("UPDATE escritura_en_duda SET tipo = ?, cuerpo = ? WHERE clave = ?"),
                     {tipo, json::aTexto(cuerpo), clave});
    } catch (const std::exception&) {
        lanzarNoAnotada(std::current_exception());
    }
}

void DiarioEscrituras::cerrar(const QString& clave) {
    if (clave.trimmed().isEmpty()) return;
    auto* db = base();
    if (!db) return;
    try {
        db->ejecutar(QStringLiteral("DELETE FROM escritura_en_duda WHERE clave = ?"), {clave});
    } catch (const std::exception& e) {
        // Queda en duda: se repone con la misma clave y el servidor no repite nada.
        anotarEnConsola(QStringLiteral("No se pudo cerrar la escritura ") + clave + QStringLiteral(": ") +
                        QString::fromUtf8(e.what()));
    }
}

void DiarioEscrituras::abandonar(const QString& clave) {
    if (clave.trimmed().isEmpty()) return;
    auto* db = base();
    if (!db) return;
    try {
        db->ejecutar(QStringLiteral("UPDATE escritura_en_duda SET abandonada = 1 WHERE clave = ? AND corrida = ?"),
                     {clave, corridaActual()});
    } catch (const std::exception& e) {
        // Sigue siendo de esta corrida: la repone quien la halle cuando esta ya no esté.
        anotarEnConsola(QStringLiteral("No se pudo dejar en duda la escritura ") + clave + QStringLiteral(": ") +
                        QString::fromUtf8(e.what()));
    }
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
    auto* db = base();
    if (!db) return 0;
    return db->valor(QStringLiteral("SELECT COUNT(*) FROM escritura_en_duda WHERE apartada = 0")).toInt();
}

int DiarioEscrituras::apartadas() {
    auto* db = base();
    if (!db) return 0;
    return db->valor(QStringLiteral("SELECT COUNT(*) FROM escritura_en_duda WHERE apartada <> 0")).toInt();
}

QCoro::Task<int> DiarioEscrituras::reponerEnDuda() {
    auto* db = base();
    if (!db) co_return 0;
    const QString ruta = db->ruta();
    tomarCandadoPropio(ruta);
    struct Candidata {
        Anotada anotada;
        bool legible = false;
        QString texto;
        QString corrida;
        int abandonada = 0;
    };
    QList<Candidata> candidatas;
    // Solo las de quien tiene la sesión y su empresa: su copia sube con ellos, y las de otro
    // esperan a que él vuelva. Las anotadas antes de guardar su usuario, con quien esté.
    db->recorrer(kColumnasAnotada +
                     QStringLiteral("WHERE apartada = 0 AND (corrida <> ? OR abandonada = 1) "
                                    "AND (idEmpresa IS NULL OR idEmpresa = ?) AND (idUsuario IS NULL OR idUsuario = ?) "
                                    "ORDER BY creada"),
                 {corridaActual(), offline::valorOpcional(ContextoOffline::empresaActiva()),
                  offline::valorOpcional(ContextoOffline::usuarioActual())},
                 [&candidatas](const QSqlQuery& q) {
                     Candidata c;
                     c.anotada = leerAnotada(q, c.legible);
                     c.texto = q.value(2).toString();
                     c.corrida = q.value(6).toString();
                     c.abandonada = q.value(7).toInt();
                     candidatas.append(std::move(c));
                 });
    int repuestas = 0;
    // Cada corrida se mira una vez: dos programas que miran a la vez el candado de una muerta se
    // topan uno con otro, y el que se topó la toma por viva; preguntarlo en cada nota podía dejar
    // una sin tomar por ninguno de los dos.
    QHash<QString, bool> vivas;
    for (Candidata& c : candidatas) {
        // La de otra corrida que sigue viva es suya: aún espera su respuesta (otro programa
        // abierto sobre la misma base).
        if (c.corrida != corridaActual()) {
            auto viva = vivas.find(c.corrida);
            if (viva == vivas.end()) viva = vivas.insert(c.corrida, corridaViva(ruta, c.corrida));
            if (*viva) continue;
        }
        // Tomarla es marcarla como de esta corrida solo si sigue como se leyó: de dos programas
        // que la ven a la vez, la toma uno.
        const int tomada = db->ejecutar(
            QStringLiteral("UPDATE escritura_en_duda SET corrida = ?, abandonada = 0 WHERE clave = ? AND corrida = ? "
                           "AND abandonada = ? AND apartada = 0"),
            {corridaActual(), c.anotada.clave, c.corrida, c.abandonada});
        if (tomada != 1) continue;
        if (!c.legible || !completa(c.anotada)) {
            apartar(*db, c.anotada.clave, c.anotada.tipo, c.texto, c.anotada.quien);
            continue;
        }
        const QString clave = c.anotada.clave;
        try {
            auto tarea = reponer(std::move(c.anotada));
            co_await std::move(tarea);
            cerrar(clave);
            ++repuestas;
        } catch (...) {
            // Queda en duda, de esta corrida: la siguiente sincronización lo vuelve a intentar.
            abandonar(clave);
            anotarEnConsola(QStringLiteral("No se pudo pasar a la cola la escritura en duda ") + clave);
        }
    }
    co_return repuestas;
}

QCoro::Task<> DiarioEscrituras::reponerAhora(QString clave) {
    auto* db = base();
    if (!db) throw std::runtime_error("sin base local");
    std::optional<Anotada> anotada;
    bool legible = false;
    db->recorrer(kColumnasAnotada + QStringLiteral("WHERE clave = ? AND corrida = ? AND apartada = 0"),
                 {clave, corridaActual()}, [&](const QSqlQuery& q) { anotada = leerAnotada(q, legible); });
    if (!anotada) throw std::runtime_error("escritura no anotada en esta corrida");
    if (!legible || !completa(*anotada)) throw std::runtime_error("escritura anotada incompleta");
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
    return c;
}

Json DiarioEscrituras::notaFila(const QString& entidad, const QString& op, const Json& payload) {
    Json c = Json::object();
    c["entidad"] = entidad;
    c["op"] = op;
    c["payload"] = payload;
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
    if (opUuid.trimmed().isEmpty() || !base()) return;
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
