/*
 * Lets requests go on working without a network: writes are stored in an outbox and JSON reads are
 * answered from saved copies. `alPedir` acts before sending, `alResponder` saves good reads and
 * closes diary notes, and `alFallar` queues or serves a copy when the network fails midway. They
 * share state through the request's `extra` map, which carries the sender's id and the diary uuid
 * from one step to the next. `escrituraEncolable` and `lecturaCacheable` decide by path what may
 * be stored. When nothing can be stored or served, the request or its error generally continues
 * unchanged.
 */
#include "core/offline/interceptor_offline_generico.h"

#include "core/offline/cifrado_local.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/diario_escrituras.h"
#include "core/offline/errores_offline.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_comun.h"
#include "core/offline/offline_db.h"
#include "core/offline/offline_db_reparacion.h"
#include "core/offline/outbox_repository.h"
#include "core/offline/zona_sin_cola_http.h"
#include "marco/registro.h"
#include "marco/reloj.h"

#include <QDebug>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QUrl>
#include <algorithm>

namespace nuvra {

namespace {

QRegularExpression patron(const char* texto,
                          QRegularExpression::PatternOptions opciones = QRegularExpression::NoPatternOption) {
    return QRegularExpression(QString::fromUtf8(texto), opciones);
}

bool coincide(const QList<QRegularExpression>& lista, const QString& ruta) {
    // `match` searches anywhere in the path, so each expression has to bring its own anchors.
    return std::any_of(lista.begin(), lista.end(), [&](const auto& re) { return re.match(ruta).hasMatch(); });
}

// Nunca en cola ni en caché. Tras las rutas de sesión, sincronización, monitoreo e
// infraestructura van las que llevan credenciales o secretos: guardarlas dejaría en la
// base local contraseñas, claves de servicios y configuración de cuentas.
const QList<QRegularExpression>& rutasExcluidas() {
    static const QList<QRegularExpression> lista{
        patron("^/auth(/|$)"),
        patron("^/sync(/|$)"),
        patron("^/monitoreo(/|$)"),
        patron("^/dispositivos?-fcm(/|$)"),
        patron("^/sistema/(version|salud|health)"),
        patron("^/articulos/imagen-storage/"),
        patron("^/mercadopago(/|$)"),
        patron("^/usuarios(/|$)"),
        patron("^/email(-config)?(/|$)"),
        patron("^/whatsapp(/|$)"),
        patron("^/(sistema/ia|ia-config)(/|$)"),
        patron("^/empresas?/facturacion(/|$)"),
        patron("^/facturacion(/|$)"),
        // Un candado guardado se mandaría después y le quitaría la hoja a quien la edite entonces.
        patron("^/crm/servicios/[^/]+/bloqueo$"),
        patron("(^|/)(restablecer-clave|clave|password|contrasena)(/|$)", QRegularExpression::CaseInsensitiveOption),
    };
    return lista;
}

struct EscrituraPropia {
    QString metodo;
    QRegularExpression patron;
};

// Writes that this generic queue must refuse because they are listed as having their own fallback.
// The method "*" stands for any write method, and "-?" in the confirm path also admits negative
// temporary ids.
const QList<EscrituraPropia>& escriturasConRespaldoPropio() {
    static const QList<EscrituraPropia> lista{
        {QStringLiteral("POST"), patron("^/ventas/cotizar$")},
        {QStringLiteral("POST"), patron("^/ventas/-?\\d+/confirmar$")},
        {QStringLiteral("POST"), patron("^/articulos$")},
        {QStringLiteral("PUT"), patron("^/articulos/\\d+$")},
        {QStringLiteral("POST"), patron("^/clientes$")},
        {QStringLiteral("PUT"), patron("^/clientes/\\d+$")},
        {QStringLiteral("*"), patron("^/crm/(agenda|tareas)(/|$)")},
        {QStringLiteral("POST"), patron("^/inventario/conteos/\\d+/(lineas|cerrar)$")},
    };
    return lista;
}

const QList<QRegularExpression>& lecturasConRespaldoPropio() {
    // Both expressions are closed with "$", so "/articulos" is left out of the copies while
    // "/articulos/5" can still be saved.
    static const QList<QRegularExpression> lista{patron("^/articulos$"), patron("^/articulos/resolver-escaneo$")};
    return lista;
}

// Recognises POST paths that ask rather than change, so that they are not replayed later. The
// words are searched anywhere in the path and without regard to case, and `escrituraEncolable`
// applies them to POST alone. A new POST route containing one of these words will not be queued.
const QRegularExpression& postDeConsulta() {
    static const QRegularExpression re = patron(
        "(previa|preview|previsualizar|check|validar|buscar|parsear|calcular|simular|resolver|consultar|login|"
        "refresh|limpiar-invalidos|probar|test)",
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Keyed by the first path segment, for the text shown to the user. A segment missing here is shown
// as it is, so a new area works without an entry.
const QHash<QString, QString>& areas() {
    static const QHash<QString, QString> tabla{
        {QStringLiteral("ventas"), QStringLiteral("Ventas")},
        {QStringLiteral("clientes"), QStringLiteral("Clientes")},
        {QStringLiteral("cuentas-cxc"), QStringLiteral("Cuentas por cobrar")},
        {QStringLiteral("cuentas-cxp"), QStringLiteral("Cuentas por pagar")},
        {QStringLiteral("articulos"), QStringLiteral("Artículos")},
        {QStringLiteral("proveedores"), QStringLiteral("Proveedores")},
        {QStringLiteral("pedidos-proveedor"), QStringLiteral("Pedidos a proveedor")},
        {QStringLiteral("ingresos-mercancia"), QStringLiteral("Ingresos de mercancía")},
        {QStringLiteral("precargas"), QStringLiteral("Precargas")},
        {QStringLiteral("crm"), QStringLiteral("CRM")},
        {QStringLiteral("almacen"), QStringLiteral("Almacén")},
        {QStringLiteral("inventario"), QStringLiteral("Inventario")},
        {QStringLiteral("reinversion"), QStringLiteral("Reinversión")},
        {QStringLiteral("caja-movimientos"), QStringLiteral("Caja")},
        {QStringLiteral("ahorros"), QStringLiteral("Ahorros")},
        {QStringLiteral("usuarios"), QStringLiteral("Usuarios")},
        {QStringLiteral("empresa"), QStringLiteral("Empresa")},
        {QStringLiteral("empresas"), QStringLiteral("Empresa")},
        {QStringLiteral("etiquetas"), QStringLiteral("Etiquetas")},
        {QStringLiteral("etiquetas-cable"), QStringLiteral("Etiquetas de cable")},
        {QStringLiteral("grupos-etiqueta"), QStringLiteral("Grupos de etiquetas")},
        {QStringLiteral("kits"), QStringLiteral("Kits")},
        {QStringLiteral("whatsapp"), QStringLiteral("WhatsApp")},
        {QStringLiteral("email-config"), QStringLiteral("Correo")},
        {QStringLiteral("ia-config"), QStringLiteral("IA")},
        {QStringLiteral("licencias"), QStringLiteral("Licencias")},
        {QStringLiteral("flota"), QStringLiteral("Flota")},
        {QStringLiteral("departamentos"), QStringLiteral("Departamentos")},
        {QStringLiteral("categorias-articulo"), QStringLiteral("Categorías")},
        {QStringLiteral("subcategorias-articulo"), QStringLiteral("Subcategorías")},
        {QStringLiteral("conceptos-facturables"), QStringLiteral("Conceptos facturables")},
    };
    return tabla;
}

const QRegularExpression& entero() {
    static const QRegularExpression re(QStringLiteral("^-?\\d+$"));
    return re;
}

// Either flag keeps the request out of both the queue and the copies. The replay flag matters
// most: without it, a queued write that failed while being replayed could be queued again.
bool omitir(const PeticionHttp& p) {
    return p.extra.value(ZonaSinColaHttp::bandera()).toBool() ||
           p.extra.value(InterceptorOfflineGenerico::banderaReplay()).toBool();
}

// Such a read refuses a saved copy in `alPedir` and after a failure, but its answer still
// refreshes the copy in `alResponder`.
bool soloDelServidor(const PeticionHttp& p) {
    return p.extra.value(InterceptorOfflineGenerico::banderaLecturaFresca()).toBool();
}

QString textoFalla(std::exception_ptr e) {
    try {
        // Rethrowing is the way to reach the text inside an `exception_ptr`; something not derived
        // from `std::exception` falls to the fixed text.
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return QString::fromUtf8(ex.what());
    } catch (...) {
    }
    return QStringLiteral("error desconocido");
}

// Turns a failure to obtain the user into "no user", so building a key or a row does not fail for
// that reason.
std::optional<qint64> idUsuario() {
    try {
        return ContextoOffline::usuarioActual();
    } catch (...) {
        return std::nullopt;
    }
}

// Los segmentos negativos son ids temporales de ventas hechas en el equipo: se cambian por
// el marcador de su venta. nullopt cuando alguno no es de una venta conocida.
std::optional<QString> rutaConVentasLocales(const QString& ruta) {
    static const QRegularExpression negativo(QStringLiteral("^-\\d+$"));
    QStringList segmentos = ruta.split(QLatin1Char('/'));
    // The usual path, with no negative segment, returns here without touching the database.
    if (std::none_of(segmentos.begin(), segmentos.end(),
                     [](const QString& s) { return negativo.match(s).hasMatch(); })) {
        return ruta;
    }
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) return std::nullopt;
    // The table is read for local ids only; the temporary number is recomputed from each one,
    // which gives the reverse lookup needed below.
    QHash<qint64, QString> porTemporal;
    db->recorrer(QStringLiteral("SELECT localId FROM venta_local"), {}, [&](const QSqlQuery& q) {
        const QString local = q.value(0).toString();
        porTemporal.insert(OfflineCacheRepository::idTemporalDesdeLocalId(local), local);
    });
    // With local sale "abc" whose temporary id is -17, "/ventas/-17/notas" becomes
    // "/ventas/{{venta:abc}}/notas". One unmatched negative segment rejects the whole path, and
    // `filaCola` then produces no row.
    for (auto& s : segmentos) {
        if (!negativo.match(s).hasMatch()) continue;
        const auto it = porTemporal.constFind(s.toLongLong());
        if (it == porTemporal.constEnd()) return std::nullopt;
        s = QStringLiteral("{{venta:") + *it + QStringLiteral("}}");
    }
    return segmentos.join(QLatin1Char('/'));
}

// Cada respuesta del servidor, o su falta, le dice al servicio de conectividad si volvió.
void anotarServidor(bool contesto) {
    if (auto* c = buscarSiExiste<ConnectivityService>()) c->anotarRespuestaServidor(contesto);
}

// The cause is an `OperacionGuardadaOffline`, and `alFallarSinNota_` looks for exactly that to
// avoid queueing the same write a second time.
ErrorHttp errorGuardado(const PeticionHttp& p, const QString& mensaje) {
    return ErrorHttp(TipoErrorHttp::desconocido, p, mensaje, std::nullopt,
                     std::make_exception_ptr(OperacionGuardadaOffline(mensaje)));
}

// Lo que la cola guarda de una escritura: su fila, o nada si no se encola (o no se puede
// guardar sin exponer un secreto).
struct FilaCola {
    QString uuid;
    QString metodo;
    QString descripcion;
    Json payload;
    OpcionesEncolar opciones;
};

// La clave en el diario de una escritura que la cola guardaría: se anota con su fila.
const char* const kNotaDiario = "nuvra.notaDiarioHttp";
// Quién mandó la escritura, anotado al salir: su copia en la cola es de él aunque la falla
// llegue cuando ya tiene la sesión otro.
const char* const kUsuarioEscritura = "nuvra.idUsuarioEscritura";

void anotarUsuario(PeticionHttp& p) {
    // The first note wins, so a request that passes through here again keeps its original sender
    // even if the session has changed.
    if (p.extra.contains(QString::fromLatin1(kUsuarioEscritura))) return;
    p.extra.insert(QString::fromLatin1(kUsuarioEscritura), ContextoOffline::duenoActual().idUsuario);
}

std::optional<qint64> usuarioDeEscritura(const PeticionHttp& p) {
    const QVariant v = p.extra.value(QString::fromLatin1(kUsuarioEscritura));
    // Without a note the current user is taken. A note of zero or less means the write left with
    // no user, and it stays that way instead of being credited to whoever is logged in now.
    if (!v.isValid()) return idUsuario();
    const qint64 id = v.toLongLong();
    return id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

// Builds the row without storing it, so `anotarEnDiario` and `encolar` share the same rules and
// the same payload. The checks come first: path allowed, secrets encrypted, temporary ids
// replaced. Failing any of them gives nullopt.
std::optional<FilaCola> filaCola(const PeticionHttp& p, const QString& ruta) {
    const QString metodo = p.metodoMayusculas();
    if (!escrituraEncolable(metodo, ruta, p.cuerpo)) return std::nullopt;
    Json data = p.cuerpo.json() ? *p.cuerpo.json() : Json();
    if (CifradoLocal::tieneSecretosEnClaro(data)) {
        // Sin almacén seguro no hay dónde dejar la clave: la petición sigue a la red.
        if (!CifradoLocal::disponible()) return std::nullopt;
        data = CifradoLocal::cifrarCampos(data);
    }
    const auto rutaFinal = rutaConVentasLocales(ruta);
    if (!rutaFinal) return std::nullopt;
    FilaCola f;
    // La anotada en el diario al salir es la misma fila: el diario la reconoce en la cola.
    const QString anotada = p.extra.value(QString::fromLatin1(kNotaDiario)).toString();
    f.uuid = anotada.isEmpty() ? offline::nuevoUuid() : anotada;
    f.metodo = metodo;
    const QString clave = p.cabeceras.valor(QStringLiteral("Idempotency-Key")).trimmed();
    const QString descripcionDada = p.extra.value(InterceptorOfflineGenerico::banderaDescripcion()).toString();
    // Described from the rewritten path, whose "{{venta:...}}" segments `describirRequestOffline`
    // skips, so temporary ids do not reach the text.
    f.descripcion = descripcionDada.isEmpty() ? describirRequestOffline(metodo, *rutaFinal) : descripcionDada;

    f.payload = Json::object();
    f.payload["metodo"] = metodo;
    f.payload["ruta"] = *rutaFinal;
    // A missing or non-object query is stored as an empty object, so the payload has the same
    // shape for every row built here.
    f.payload["query"] = p.consulta.is_object() ? p.consulta : Json::object();
    f.payload["data"] = data;
    // The original idempotency key travels with the row, so a replay can be recognised as the same
    // operation as the first attempt.
    if (!clave.isEmpty()) f.payload["idempotencyKey"] = clave;
    f.payload["descripcion"] = f.descripcion;

    f.opciones.opUuid = f.uuid;
    bool esNumero = false;
    const qint64 empresa = p.cabeceras.valor(QStringLiteral("X-Id-Empresa")).trimmed().toLongLong(&esNumero);
    // A missing or non-numeric header leaves the company unset rather than storing the 0 that a
    // failed conversion returns.
    if (esNumero) f.opciones.idEmpresa = empresa;
    f.opciones.idUsuario = usuarioDeEscritura(p);
    return f;
}

// The result reads backwards from the usual: an `ErrorHttp` means the write was saved and the
// caller should reject with it, while nullopt means it was not saved. Exceptions are logged and
// also end in nullopt. The request is taken by value, so the coroutine keeps its own copy while
// suspended.
QCoro::Task<std::optional<ErrorHttp>> encolar(PeticionHttp p, QString ruta) {
    auto* outbox = buscarSiExiste<OutboxRepository>();
    const QString metodo = p.metodoMayusculas();
    if (!outbox) co_return std::nullopt;
    std::exception_ptr fallo;
    try {
        std::optional<FilaCola> f = filaCola(p, ruta);
        if (!f) co_return std::nullopt;
        auto tarea = outbox->encolar(QStringLiteral("http"), f->uuid, f->metodo, f->payload, f->opciones);
        const qint64 id = co_await std::move(tarea);
        // A negative id counts as not stored, so the user is not told that the write was kept.
        if (id < 0) co_return std::nullopt;
        co_return errorGuardado(p, OperacionGuardadaOffline::mensajePeticion(f->descripcion));
    } catch (...) {
        fallo = std::current_exception();
    }
    qDebug().noquote() << QStringLiteral("[offline-cola] no se pudo encolar ") + metodo + QStringLiteral(" ") + ruta +
                              QStringLiteral(": ") + textoFalla(fallo);
    co_return std::nullopt;
}

// Una escritura con clave de idempotencia que la cola guardaría sin red se anota en el diario
// antes de salir: si el programa se cierra o se mata mientras espera, el siguiente arranque la
// pone en la cola con la misma clave. Sin clave no se anota: repetirla podría duplicarla.
void anotarEnDiario(PeticionHttp& p, const QString& ruta) {
    if (p.cabeceras.valor(QStringLiteral("Idempotency-Key")).trimmed().isEmpty()) return;
    try {
        const std::optional<FilaCola> f = filaCola(p, ruta);
        if (!f) return;
        Json nota = Json::object();
        nota["uuid"] = f->uuid;
        nota["op"] = f->metodo;
        nota["payload"] = f->payload;
        if (f->opciones.idEmpresa) nota["idEmpresa"] = *f->opciones.idEmpresa;
        if (f->opciones.idUsuario) nota["idUsuario"] = *f->opciones.idUsuario;
        DiarioEscrituras::anotar(DiarioEscrituras::tipoPeticion, DiarioEscrituras::clavePeticion(f->uuid), nota);
        // Marked only once the note is written. `notaEnDiario` relies on this mark to know that
        // there is something to close, and `filaCola` reuses it as the uuid of the queued row.
        p.extra.insert(QString::fromLatin1(kNotaDiario), f->uuid);
    } catch (...) {
        // Sin nota la escritura sale igual, como antes.
    }
}

// An empty result means the request has no diary note; callers test for that before closing
// anything.
QString notaEnDiario(const PeticionHttp& p) {
    const QString uuid = p.extra.value(QString::fromLatin1(kNotaDiario)).toString();
    return uuid.isEmpty() ? QString() : DiarioEscrituras::clavePeticion(uuid);
}

// The user and company are part of the key, so one account is not served another's copy. The user
// is the current one at the time of the call, not the one noted in the request.
QString claveDe(const PeticionHttp& p, const QString& ruta) {
    return claveCacheHttp(p.cabeceras.valor(QStringLiteral("X-Id-Empresa")).trimmed(), idUsuario(), p.consulta,
                          ruta);
}

std::optional<RespuestaHttp> leerCopia(const PeticionHttp& p, const QString& ruta) {
    auto* db = OfflineDb::abiertaEnRegistro();
    // Copies are rebuilt as JSON answers, so a request expecting bytes or another type must not
    // receive one.
    if (!db || !lecturaCacheable(ruta) || p.tipoRespuesta != TipoRespuestaHttp::json) return std::nullopt;
    try {
        std::optional<QString> texto;
        QString fecha;
        db->recorrer(QStringLiteral("SELECT json, updatedAt FROM http_cache WHERE clave = ?"), {claveDe(p, ruta)},
                     [&](const QSqlQuery& q) {
                         texto = q.value(0).toString();
                         fecha = q.value(1).toString();
                     });
        if (!texto) return std::nullopt;
        auto cuerpo = json::parsear(*texto);
        // An unreadable copy is logged and treated as absent, which lets the request continue as
        // if nothing had been saved.
        if (!cuerpo) throw std::runtime_error("copia ilegible");
        auto r = RespuestaHttp::conJson(200, CifradoLocal::descifrarCampos(*cuerpo));
        // The header carries the date of the copy and also marks the answer as local.
        // `alResponder` checks it so as not to save the copy again with a fresh date, nor take it
        // as a sign of life from the server.
        r.cabeceras.poner(InterceptorOfflineGenerico::cabeceraCopia(), fecha);
        return r;
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[offline-cache] lectura ") + ruta + QStringLiteral(": ") +
                                  QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

// Si los textos y claves del valor suman más de `tope` bytes; deja de contar al pasarlo.
bool textosPasanDe(const Json& valor, std::size_t& quedan) {
    // The budget is shared by reference through the whole recursion. With 10 bytes left, a text of
    // 6 leaves 4, and a following text of 5 exceeds them and stops the count. Comparing before
    // subtracting keeps the unsigned value from wrapping round.
    const auto restar = [&quedan](std::size_t n) {
        if (n > quedan) return true;
        quedan -= n;
        return false;
    };
    if (valor.is_string()) return restar(valor.get_ref<const std::string&>().size());
    if (valor.is_object()) {
        for (auto it = valor.begin(); it != valor.end(); ++it)
            if (restar(it.key().size()) || textosPasanDe(it.value(), quedan)) return true;
    } else if (valor.is_array()) {
        for (const Json& e : valor)
            if (textosPasanDe(e, quedan)) return true;
    }
    return false;
}

void guardarCopia(const PeticionHttp& p, const QString& ruta, const Json& cuerpo) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db || !lecturaCacheable(ruta)) return;
    // Una respuesta que de seguro no cabe no se escribe entera en el hilo de la ventana para
    // descartarla después (un nombre de 30 MB la detenía): cada carácter de la copia sale de a
    // lo más tres bytes de sus textos.
    std::size_t quedan = 3 * std::size_t(InterceptorOfflineGenerico::maximoCopia);
    if (textosPasanDe(cuerpo, quedan)) return;
    try {
        QString texto = json::aTexto(cuerpo);
        // The exact limit, measured on the serialised text before encryption; the earlier estimate
        // only discards bodies that are certainly too big.
        if (texto.size() > InterceptorOfflineGenerico::maximoCopia) return;
        if (CifradoLocal::tieneSecretosEnClaro(cuerpo)) {
            // With secrets and no secure store the copy is dropped instead of being written in the
            // clear.
            if (!CifradoLocal::disponible()) return;
            texto = json::aTexto(CifradoLocal::cifrarCampos(cuerpo));
        }
        // Una copia por cada lectura del servidor: esperar al disco en cada una detendría la
        // ventana, y perderla con la luz solo la hace pedir otra vez.
        const ConfirmacionDiferida diferida(*db);
        db->ejecutar(QStringLiteral("INSERT OR REPLACE INTO http_cache (clave, idUsuario, json, updatedAt) "
                                    "VALUES (?, ?, ?, ?)"),
                     {claveDe(p, ruta), offline::valorOpcional(idUsuario()), texto, offline::ahoraIso()});
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[offline-cache] guardar ") + ruta + QStringLiteral(": ") +
                                  QString::fromUtf8(e.what());
    }
}

// Failures in which no connection was established, so the write cannot have been carried out. Send
// and receive timeouts are kept apart because the server may already have acted.
bool esConexion(TipoErrorHttp t) {
    return t == TipoErrorHttp::errorConexion || t == TipoErrorHttp::tiempoConexion;
}

} // namespace

// Each test can only refuse: write method, excluded path, own fallback, consulting POST, body
// type. What survives them all may be replayed later from its JSON, which is why multipart and raw
// byte bodies are turned away.
bool escrituraEncolable(const QString& metodo, const QString& ruta, const CuerpoHttp& data) {
    const QString m = metodo.trimmed().toUpper();
    static const QStringList escrituras{QStringLiteral("POST"), QStringLiteral("PUT"), QStringLiteral("PATCH"),
                                        QStringLiteral("DELETE")};
    if (!escrituras.contains(m)) return false;
    if (coincide(rutasExcluidas(), ruta)) return false;
    for (const auto& e : escriturasConRespaldoPropio()) {
        if ((e.metodo == QStringLiteral("*") || e.metodo == m) && e.patron.match(ruta).hasMatch()) return false;
    }
    if (m == QStringLiteral("POST") && postDeConsulta().match(ruta).hasMatch()) return false;
    if (data.esMultiparte() || data.esBytes()) return false;
    return true;
}

// Used both when reading and when saving, so a path added to either list stops being served from
// copies already stored.
bool lecturaCacheable(const QString& ruta) {
    return !coincide(rutasExcluidas(), ruta) && !coincide(lecturasConRespaldoPropio(), ruta);
}

QString claveCacheHttp(const QString& idEmpresa, std::optional<qint64> idUsuario, const Json& query,
                       const QString& ruta) {
    QStringList pares;
    if (query.is_object()) {
        QList<std::pair<QString, QString>> lista;
        for (auto it = query.begin(); it != query.end(); ++it) {
            lista.append({QString::fromStdString(it.key()), json::textoDe(it.value())});
        }
        // Sorted by name so that the order of the parameters does not create separate copies. For
        // user 7, company "3", path "/clientes" and the pairs b=2, a=1, the key is
        // "7|3|/clientes?a=1&b=2".
        std::stable_sort(lista.begin(), lista.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [nombre, valor] : lista) pares.append(nombre + QLatin1Char('=') + valor);
    }
    // No user is written as 0, and the "?" stays even when there are no parameters. Altering this
    // format makes the saved copies unreachable.
    return QString::number(idUsuario.value_or(0)) + QLatin1Char('|') + idEmpresa + QLatin1Char('|') + ruta +
           QLatin1Char('?') + pares.join(QLatin1Char('&'));
}

// Reduces any form of the path to the one the expressions above expect: leading slash, no base, no
// query. With base path "/api/", an absolute address whose path is "/api/clientes" is cut to
// "clientes" and becomes "/clientes". A relative "clientes?x=1" gives the same result, since the
// base is removed only from absolute addresses.
QString rutaRelativaApi(const PeticionHttp& peticion) {
    QString ruta = peticion.ruta;
    const QUrl url(ruta);
    if (url.isValid() && !url.scheme().isEmpty()) {
        ruta = url.path();
        const QString base = QUrl(peticion.urlBase).path();
        if (!base.isEmpty() && base != QStringLiteral("/") && ruta.startsWith(base)) ruta = ruta.mid(base.size());
    }
    if (!ruta.startsWith(QLatin1Char('/'))) ruta.prepend(QLatin1Char('/'));
    const auto corte = ruta.indexOf(QLatin1Char('?'));
    return corte >= 0 ? ruta.left(corte) : ruta;
}

QString describirRequestOffline(const QString& metodo, const QString& ruta) {
    QStringList segmentos;
    for (const auto& s : ruta.split(QLatin1Char('/'))) {
        // Sale markers are dropped here; the split also yields an empty piece before the leading
        // slash, which would otherwise be taken as the area.
        if (!s.isEmpty() && !s.startsWith(QStringLiteral("{{"))) segmentos.append(s);
    }
    const QString area = segmentos.isEmpty() ? QStringLiteral("Operación")
                                             : areas().value(segmentos.first(), segmentos.first());
    const QString m = metodo.trimmed().toUpper();
    // Any method other than POST or DELETE reads as a change, so PUT and PATCH share the same
    // word.
    const QString accion = m == QStringLiteral("POST")     ? QStringLiteral("Alta")
                           : m == QStringLiteral("DELETE") ? QStringLiteral("Borrado")
                                                           : QStringLiteral("Cambio");
    QString detalle;
    // Looks from the end for the last segment that is not a number. POST
    // "/clientes/12/notas-internas" gives "Clientes · Alta (notas internas)". PUT "/clientes/12"
    // skips 12, arrives at the area itself and adds no detail.
    for (auto i = segmentos.size() - 1; i >= 0; --i) {
        if (entero().match(segmentos[i]).hasMatch()) continue;
        if (i > 0) detalle = QStringLiteral(" (") + QString(segmentos[i]).replace(QLatin1Char('-'), QLatin1Char(' ')) +
                             QLatin1Char(')');
        break;
    }
    return area + QStringLiteral(" · ") + accion + detalle;
}

// Checks both halves the queue needs, an open database and a registered outbox, without creating
// either.
bool colaOfflineDisponible() {
    return OfflineDb::abiertaEnRegistro() != nullptr && Registro::instancia().registrado<OutboxRepository>();
}

// Queues the email of a sale that may still exist only on this device. Unlike `encolar`, it throws
// when the row cannot be stored, so returning normally means the email is pending. It does not go
// through `filaCola`; the payload is written by hand with the same basic fields.
QCoro::Task<OperacionGuardadaOffline> encolarCorreoVentaPendiente(QString pdfVenta, QString localId) {
    if (!colaOfflineDisponible()) throw ErrorEstadoOffline(ErrorEstadoOffline::sinModoOffline());
    const QString uuid = offline::nuevoUuid();
    const QString descripcion = pdfVenta == QStringLiteral("cotizacion") ? QStringLiteral("Correo de cotización")
                                                                          : QStringLiteral("Correo de comprobante");
    Json payload = Json::object();
    payload["metodo"] = "POST";
    // The sale is named by its marker, not by a number: "cotizacion" and local id "abc" give
    // "/ventas/{{venta:abc}}/cotizacion/enviar-email".
    payload["ruta"] = QStringLiteral("/ventas/{{venta:") + localId + QStringLiteral("}}/") + pdfVenta +
                      QStringLiteral("/enviar-email");
    payload["query"] = Json::object();
    payload["data"] = Json::object();
    payload["pdfVenta"] = pdfVenta;
    payload["descripcion"] = descripcion;
    OpcionesEncolar opciones;
    opciones.opUuid = uuid;
    opciones.idUsuario = idUsuario();
    auto tarea = buscar<OutboxRepository>().encolar(QStringLiteral("http"), uuid, QStringLiteral("POST"),
                                                    payload, opciones);
    const qint64 id = co_await std::move(tarea);
    if (id < 0) throw ErrorEstadoOffline(ErrorEstadoOffline::sinBaseLocal());
    co_return OperacionGuardadaOffline(OperacionGuardadaOffline::mensajeCorreoPendiente(descripcion));
}

void purgarCacheHttpOffline() {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) return;
    try {
        // 3888000 seconds are 45 days. The dates are compared as text, which works only while
        // `textoIso` and the stored `updatedAt` share one format that sorts by time.
        const QString corte = offline::textoIso(ahora().addSecs(-3888000));
        const ConfirmacionDiferida diferida(*db);
        db->ejecutar(QStringLiteral("DELETE FROM http_cache WHERE updatedAt < ?"), {corte});
        // Runs after the purge by age, and of what remains keeps the 4000 most recent copies.
        db->ejecutar(QStringLiteral("DELETE FROM http_cache WHERE clave NOT IN "
                                    "(SELECT clave FROM http_cache ORDER BY updatedAt DESC LIMIT 4000)"));
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[offline-cache] purga: ") + QString::fromUtf8(e.what());
    }
}

// Online, it only annotates writes and lets the request go. Offline, a write is queued and a GET
// is answered from its copy; if neither is possible the request still goes out, and its failure
// arrives at `alFallar`.
QCoro::Task<DecisionHttp> InterceptorOfflineGenerico::alPedir(PeticionHttp& peticion) {
    if (!OfflineDb::abiertaEnRegistro() || omitir(peticion)) co_return DecisionHttp::seguir();
    // Done before looking at the connection, because both the diary note and the queued row take
    // the sender from here.
    if (peticion.metodoMayusculas() != QStringLiteral("GET")) anotarUsuario(peticion);
    if (offline::hayConexion()) {
        if (peticion.metodoMayusculas() != QStringLiteral("GET")) anotarEnDiario(peticion, rutaRelativaApi(peticion));
        co_return DecisionHttp::seguir();
    }
    const QString ruta = rutaRelativaApi(peticion);
    if (peticion.metodoMayusculas() != QStringLiteral("GET")) {
        auto tarea = encolar(peticion, ruta);
        auto guardado = co_await std::move(tarea);
        // The rejection is how a saved write is reported: the caller gets an error whose cause
        // says that the operation was kept.
        if (guardado) co_return DecisionHttp::rechazar(*guardado, true);
        co_return DecisionHttp::seguir();
    }
    if (soloDelServidor(peticion)) co_return DecisionHttp::seguir();
    // Only a missing copy lets an offline read go on to the network.
    if (auto copia = leerCopia(peticion, ruta)) co_return DecisionHttp::resolver(*copia);
    co_return DecisionHttp::seguir();
}

QCoro::Task<DecisionHttp> InterceptorOfflineGenerico::alResponder(const PeticionHttp& peticion,
                                                                  RespuestaHttp& respuesta) {
    // An answer built from a copy did not come from the server and must not mark it as reachable.
    if (!respuesta.cabeceras.contiene(cabeceraCopia())) anotarServidor(true);
    // La respuesta llegó: ya no está en duda.
    if (const QString nota = notaEnDiario(peticion); !nota.isEmpty()) DiarioEscrituras::cerrar(nota);
    // Only a 200 with an object or array from the server is saved. Other states and bare values
    // such as a number or null leave the previous copy untouched.
    if (OfflineDb::abiertaEnRegistro() && !omitir(peticion) && peticion.metodoMayusculas() == QStringLiteral("GET") &&
        respuesta.estado == 200 && respuesta.esJson() &&
        (respuesta.json().is_object() || respuesta.json().is_array()) &&
        !respuesta.cabeceras.contiene(cabeceraCopia())) {
        guardarCopia(peticion, rutaRelativaApi(peticion), respuesta.json());
    }
    co_return DecisionHttp::seguir();
}

// Wraps `alFallarSinNota_` so that the diary is settled only once the outcome is known. Closing
// the note earlier would lose the write if the program ended while it was being queued.
QCoro::Task<DecisionHttp> InterceptorOfflineGenerico::alFallar(ErrorHttp& error) {
    const PeticionHttp& p = error.peticion();
    // La nota del diario se cierra con una respuesta o con la copia en la cola; sin ninguna
    // de las dos (cancelada, cortada sin copia) queda en duda para la siguiente sincronización.
    const QString nota = notaEnDiario(p);
    if (!nota.isEmpty()) {
        auto decision = alFallarSinNota_(error);
        const DecisionHttp d = co_await std::move(decision);
        if (error.tieneRespuesta() || d.tipo() == DecisionHttp::Tipo::rechazar) {
            DiarioEscrituras::cerrar(nota);
        } else {
            DiarioEscrituras::abandonar(nota);
        }
        co_return d;
    }
    auto decision = alFallarSinNota_(error);
    co_return co_await std::move(decision);
}

// The order matters: connectivity is updated first, even for requests the queue ignores; then
// comes the closed database; then the cases to leave alone; and only at the end the queue or the
// copy.
QCoro::Task<DecisionHttp> InterceptorOfflineGenerico::alFallarSinNota_(ErrorHttp& error) {
    const PeticionHttp& p = error.peticion();
    // Solo una respuesta o su falta por la red dicen algo del servidor; una petición cancelada
    // o que ya quedó en la cola, no.
    if (error.tieneRespuesta())
        anotarServidor(!servidorAusente(error.estadoHttp()));
    else if (esConexion(error.tipo()) || error.tipo() == TipoErrorHttp::tiempoEnvio ||
             error.tipo() == TipoErrorHttp::tiempoRecepcion)
        anotarServidor(false);
    // La capa existe pero su base está cerrada: la escritura que habría quedado en el equipo no
    // quedó, y eso es lo que se dice en lugar del aviso de red.
    if (const auto* db = buscarSiExiste<OfflineDb>(); db && !db->abierta() && !omitir(p) &&
        esConexion(error.tipo()) && p.metodoMayusculas() != QStringLiteral("GET") &&
        escrituraEncolable(p.metodoMayusculas(), rutaRelativaApi(p), p.cuerpo)) {
        co_return DecisionHttp::rechazar(errorGuardadoOfflineFallido(error, nullptr));
    }
    // A write already saved by `alPedir` comes back with this cause; going on would add a second
    // row for it.
    if (!OfflineDb::abiertaEnRegistro() || omitir(p) || error.causaComo<OperacionGuardadaOffline>()) {
        co_return DecisionHttp::seguir();
    }
    const QString ruta = rutaRelativaApi(p);
    const TipoErrorHttp tipo = error.tipo();
    if (p.metodoMayusculas() != QStringLiteral("GET")) {
        const bool porTiempo = tipo == TipoErrorHttp::tiempoEnvio || tipo == TipoErrorHttp::tiempoRecepcion;
        // Un POST sin clave de idempotencia que se quedó sin respuesta pudo haberse hecho
        // ya en el servidor: repetirlo duplicaría la alta.
        const bool seguro = !p.cabeceras.valor(QStringLiteral("Idempotency-Key")).trimmed().isEmpty() ||
                            p.metodoMayusculas() != QStringLiteral("POST");
        // A failed connection is always safe to queue. After a timeout, a PUT without a key is
        // queued but a POST without one is not, and its error continues to the caller.
        if (esConexion(tipo) || (porTiempo && seguro)) {
            auto tarea = encolar(p, ruta);
            auto guardado = co_await std::move(tarea);
            // If the row could not be stored the original error goes on, so the user is not told
            // that something was saved.
            if (guardado) co_return DecisionHttp::rechazar(*guardado);
        }
        co_return DecisionHttp::seguir();
    }
    // A read changes nothing, so a receive timeout is enough to fall back on the copy. When there
    // is none, the error follows its course.
    if ((esConexion(tipo) || tipo == TipoErrorHttp::tiempoRecepcion) && !soloDelServidor(p)) {
        if (auto copia = leerCopia(p, ruta)) co_return DecisionHttp::resolver(*copia);
    }
    co_return DecisionHttp::seguir();
}

} // namespace nuvra
