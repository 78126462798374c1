/*
 * Sends requests through a client with the offline queue mounted and checks what stays in SQLite:
 * a write that cannot reach the server becomes a row in outbox, and a successful read becomes a
 * copy in http_cache that answers later when the network fails. Tests that go through cliente_
 * look at both the outcome the caller sees and the rows left behind; the others call the rule
 * functions directly. The database, the key provider and the user query are state shared with the
 * code under test, so init sets them up again before each test and cleanup removes the key
 * provider.
 */
#include "apoyo/prueba.h"
#include "apoyo_http_offline.h"
#include "apoyo_offline.h"
#include "core/network/mensajes_error_http.h"
#include "core/offline/cifrado_local.h"
#include "core/offline/offline_comun.h"
#include "core/offline/zona_sin_cola_http.h"
#include "marco/lanzar.h"
#include "marco/plataforma/almacen_seguro.h"

#include <QFile>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// This is a coroutine, so p and zona are taken by value and live in its frame until it ends, while
// cliente is a reference and must outlive the task. The request stays out of the queue only
// because marcada tags it; sending p as it came would make it an ordinary request.
QCoro::Task<RespuestaHttp> enviarEnZona(ClienteHttp& cliente, PeticionHttp p, ZonaSinColaHttp zona) {
    // Un nivel más abajo: la zona llega por el argumento, no por un estado global.
    auto tarea = cliente.enviar(zona.marcada(std::move(p)));
    co_return co_await std::move(tarea);
}

} // namespace

// QObject has to be the first base for moc to accept the class. The second base brings in the fake
// backend and the client that the tests use, and protected inheritance keeps them out of the
// public interface.
class PruebaInterceptorOffline : public QObject, protected MontajeColaHttp {
    Q_OBJECT

    void sinConexion() { buscar<ConnectivityService>().online = false; }
    // Counts the whole table with no filter by user or company, so a test that expects nothing
    // queued also notices a row stored under another owner.
    int filasOutbox() { return consultar("SELECT COUNT(*) FROM outbox").toInt(); }
    int filasCache() { return consultar("SELECT COUNT(*) FROM http_cache").toInt(); }
    // Expects exactly one queued row: the query has neither WHERE nor ORDER BY, and the parsed
    // value is dereferenced without a check. Call it after an assertion that something was queued.
    Json payloadOutbox() { return *json::parsear(consultar("SELECT payloadJson FROM outbox").toString()); }
    // Joins the raw bytes of the database and its side files. SQLite can keep recent pages in the
    // -wal file before they reach the main one, so searching only the main file could miss a
    // secret that is already on disk. A file that does not open is skipped, because which side
    // files exist depends on the journal mode.
    QByteArray archivosBase() {
        QByteArray todo;
        for (const auto& sufijo : {"", "-wal", "-journal"}) {
            QFile f(rutaBaseOffline() + QString::fromLatin1(sufijo));
            if (f.open(QIODevice::ReadOnly)) todo += f.readAll();
        }
        return todo;
    }
    // Works on its own copy of the request. The header is where the queue takes the company from:
    // "7" here ends up as idEmpresa 7 in outbox and as the second field of the cache key.
    static PeticionHttp conEmpresa(PeticionHttp p, const QString& empresa) {
        p.cabeceras.poner(QStringLiteral("X-Id-Empresa"), empresa);
        return p;
    }

private Q_SLOTS:
    // User 4 is the one the expected values refer to: it appears in idUsuario and opens the cache
    // keys, as in "4|7|/ventas?a=1&b=2". The query is installed after the context reset and before
    // the queue is mounted. No key provider is left in place, so a test that needs encryption has
    // to install one itself.
    void init() {
        montarBackend();
        reiniciarContextoOffline();
        CifradoLocal::ponerProveedorClave({});
        ContextoOffline::ponerConsultaUsuario([] { return 4; });
        montarColaHttp();
    }
    // The key provider is static and does not belong to this object, so it would carry over into
    // whatever runs next if it were not cleared here.
    void cleanup() {
        desmontarColaHttp();
        CifradoLocal::ponerProveedorClave({});
    }

    // Each row is a method and a path with the expected answer to "may this write wait in the
    // queue?". Several rows come in pairs that differ in one detail, and those pairs mark the edge
    // of a rule; when a rule changes, keep both sides of the pair.
    void reglasDeEscrituras_data() {
        QTest::addColumn<QString>("metodo");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<bool>("encolable");
        QTest::newRow("patch ocultar cliente") << "PATCH"
                                               << "/clientes/15/ocultar" << true;
        // Same area as the row above, but editing the client itself is refused while its
        // sub-action "ocultar" is accepted, so the rule looks at the whole path and not only at
        // its first segment.
        QTest::newRow("put cliente: camino propio") << "PUT"
                                                    << "/clientes/15" << false;
        QTest::newRow("borrar artículo") << "DELETE"
                                         << "/articulos/55" << true;
        QTest::newRow("cotizar") << "POST"
                                 << "/ventas/cotizar" << false;
        QTest::newRow("agenda crm") << "DELETE"
                                    << "/crm/agenda/3" << false;
        QTest::newRow("consulta calcular") << "POST"
                                           << "/ventas/calcular-total" << false;
        // The odd capitals check that the word is compared without regard to case. A POST of this
        // kind is a query that needs its answer at once, so sending it later would be of no use.
        QTest::newRow("consulta VaLiDar") << "POST"
                                          << "/cupones/VaLiDar" << false;
        // Counterpart of the previous row: the same word under PUT is queued, so the exclusion by
        // word applies to POST and not to the path alone.
        QTest::newRow("put con validar sí") << "PUT"
                                            << "/cupones/validar" << true;
        QTest::newRow("get") << "GET"
                             << "/ventas" << false;
        QTest::newRow("login") << "POST"
                               << "/auth/login" << false;
        QTest::newRow("cambio de contraseña") << "PUT"
                                              << "/auth/me/clave" << false;
        QTest::newRow("restablecer clave") << "POST"
                                           << "/usuarios/3/restablecer-clave" << false;
        QTest::newRow("administrar usuarios") << "PUT"
                                              << "/usuarios/3/rol" << false;
        QTest::newRow("correo") << "PUT"
                                << "/email/config" << false;
        QTest::newRow("whatsapp") << "PUT"
                                  << "/whatsapp/config" << false;
        QTest::newRow("ia") << "PUT"
                            << "/sistema/ia/config" << false;
        QTest::newRow("terminal") << "PUT"
                                  << "/mercadopago/terminales/T1/modo" << false;
        QTest::newRow("credenciales de facturación") << "PUT"
                                                     << "/empresa/facturacion/credenciales" << false;
        QTest::newRow("sync") << "POST"
                              << "/sync/push" << false;
    }
    // The body is a fixed, non-empty JSON object, which is an accepted kind of body, so the result
    // depends only on the method and the path.
    void reglasDeEscrituras() {
        QFETCH(QString, metodo);
        QFETCH(QString, ruta);
        QFETCH(bool, encolable);
        QCOMPARE(escrituraEncolable(metodo, ruta, CuerpoHttp(Json{{"a", 1}})), encolable);
    }

    // The path is the same in the three checks, so only the body decides: a multipart form and raw
    // bytes are refused, while an empty body is accepted. The queue keeps its payload as JSON
    // text, which has no direct place for binary content.
    void cuerposQueNoSeEncolan() {
        FormularioMultiparte f;
        f.bytes(QStringLiteral("archivo"), QByteArray("x"), QStringLiteral("a.txt"));
        QVERIFY(!escrituraEncolable("POST", "/ventas/5/adjuntos", CuerpoHttp(f)));
        QVERIFY(!escrituraEncolable("POST", "/ventas/5/adjuntos", CuerpoHttp::bytes("x")));
        QVERIFY(escrituraEncolable("POST", "/ventas/5/adjuntos", CuerpoHttp()));
    }

    // The article list is refused but a single article is accepted, so that exclusion must compare
    // the full path; turning it into a prefix check would also drop "/articulos/5".
    void lecturasCacheables() {
        QVERIFY(lecturaCacheable("/ventas"));
        QVERIFY(!lecturaCacheable("/articulos"));
        QVERIFY(!lecturaCacheable("/auth/me"));
        QVERIFY(!lecturaCacheable("/usuarios"));
        QVERIFY(lecturaCacheable("/articulos/5"));
    }

    // The text is built as area, action and an optional detail in brackets. POST gives "Alta",
    // DELETE gives "Borrado", and PUT and PATCH give "Cambio". Ids and {{...}} markers are left
    // out of the detail, so "/ventas/{{venta:abc}}/cancelar" keeps just "cancelar". An area with
    // no known label is shown as written in the path, and a path with no segments falls back to
    // "Operación".
    void descripciones_data() {
        QTest::addColumn<QString>("metodo");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("descripcion");
        QTest::newRow("alta") << "POST"
                              << "/clientes"
                              << "Clientes · Alta";
        QTest::newRow("borrado sin detalle") << "DELETE"
                                             << "/articulos/55"
                                             << "Artículos · Borrado";
        QTest::newRow("detalle con guiones") << "PATCH"
                                             << "/clientes/15/marcar-moroso"
                                             << "Clientes · Cambio (marcar moroso)";
        QTest::newRow("marcador fuera") << "PATCH"
                                        << "/ventas/{{venta:abc}}/cancelar"
                                        << "Ventas · Cambio (cancelar)";
        QTest::newRow("área desconocida") << "PUT"
                                          << "/garantias/3"
                                          << "garantias · Cambio";
        QTest::newRow("sin segmentos") << "POST"
                                       << "/"
                                       << "Operación · Alta";
    }
    void descripciones() {
        QFETCH(QString, metodo);
        QFETCH(QString, ruta);
        QFETCH(QString, descripcion);
        QCOMPARE(describirRequestOffline(metodo, ruta), descripcion);
    }

    // The key joins user, company, path and parameters. The parameters are given as b, a and come
    // out as a, b, so the order in which a caller writes them does not split the cache. A missing
    // user becomes 0, an empty company leaves its field empty, and the "?" stays even with no
    // parameters.
    void claveYRutaRelativa() {
        QCOMPARE(claveCacheHttp("7", 4, Json{{"b", 2}, {"a", "x"}}, "/ventas"),
                 QStringLiteral("4|7|/ventas?a=x&b=2"));
        QCOMPARE(claveCacheHttp("", std::nullopt, Json::object(), "/ventas"), QStringLiteral("0||/ventas?"));
        // The base address and the query are both removed, leaving "/ventas/3". A relative path
        // without a leading slash gains one, so both spellings meet the same rules and share a
        // key.
        auto p = PeticionHttp::get(QStringLiteral("https://api.ejemplo.mx/api/v1/ventas/3?x=1"));
        p.urlBase = QStringLiteral("https://api.ejemplo.mx/api/v1");
        QCOMPARE(rutaRelativaApi(p), QStringLiteral("/ventas/3"));
        QCOMPARE(rutaRelativaApi(PeticionHttp::get(QStringLiteral("ventas?x=1"))), QStringLiteral("/ventas"));
    }

    // A queued write still reaches the caller as an error, and the cause inside it is what tells
    // "saved for later" from "lost". With the connectivity flag off the backend must see no
    // request at all. Company 7 comes from the header and user 4 from the context query.
    void sinConexionLaEscrituraQuedaEnCola() {
        sinConexion();
        auto error = fallaCon<ErrorHttp>(cliente_->enviar(conEmpresa(
            PeticionHttp::patch(QStringLiteral("/clientes/15/ocultar"), Json{{"oculto", true}}), "7")));
        QVERIFY(error);
        const auto guardada = error->causaComo<OperacionGuardadaOffline>();
        QVERIFY(guardada);
        QCOMPARE(guardada->mensaje(), QStringLiteral("Clientes · Cambio (ocultar) guardado sin conexión. "
                                                     "Se enviará al volver internet."));
        QCOMPARE(backend_->cuantas(), 0);
        QCOMPARE(consultar("SELECT entityType FROM outbox").toString(), QStringLiteral("http"));
        QCOMPARE(consultar("SELECT idEmpresa FROM outbox").toLongLong(), 7);
        QCOMPARE(consultar("SELECT idUsuario FROM outbox").toLongLong(), 4);
        const Json payload = payloadOutbox();
        QCOMPARE(payload["metodo"], Json("PATCH"));
        QCOMPARE(payload["ruta"], Json("/clientes/15/ocultar"));
        QCOMPARE(payload["data"], (Json{{"oculto", true}}));
        // The request carried no Idempotency-Key, so the payload must not contain an empty or
        // invented one.
        QVERIFY(!payload.contains("idempotencyKey"));
    }

    // After a receive timeout nobody knows whether the server applied the write. Repeating a PUT
    // leaves the same result, and a POST with a key can be recognised as a repeat, so both may be
    // queued. A POST without a key could create a second expense, so it is not.
    void postSinClaveNoSeRepiteTrasTiempoAgotado_data() {
        QTest::addColumn<QString>("metodo");
        QTest::addColumn<bool>("conClave");
        QTest::addColumn<bool>("encolada");
        QTest::newRow("post sin clave") << "POST" << false << false;
        QTest::newRow("post con clave") << "POST" << true << true;
        QTest::newRow("put sin clave") << "PUT" << false << true;
    }
    void postSinClaveNoSeRepiteTrasTiempoAgotado() {
        QFETCH(QString, metodo);
        QFETCH(bool, conClave);
        QFETCH(bool, encolada);
        // The connectivity flag stays on here: the request does go out, the backend never answers
        // it, and the 150 ms receive limit set below ends the wait.
        backend_->callar("*", "/gastos/9");
        PeticionHttp p;
        p.metodo = metodo;
        p.ruta = QStringLiteral("/gastos/9");
        p.cuerpo = Json{{"monto", 10}};
        p.limiteRecepcion = std::chrono::milliseconds(150);
        if (conClave) p.cabeceras.poner(QStringLiteral("Idempotency-Key"), QStringLiteral("gasto-1"));
        auto error = fallaCon<ErrorHttp>(cliente_->enviar(p));
        QVERIFY(error);
        QCOMPARE(error->causaComo<OperacionGuardadaOffline>().has_value(), encolada);
        // When nothing was queued, the caller must get the original timeout and not some other
        // error, since it is the one who has to decide whether to try again.
        if (!encolada) QCOMPARE(error->tipo(), TipoErrorHttp::tiempoRecepcion);
        QCOMPARE(filasOutbox(), encolada ? 1 : 0);
        // The key travels in the payload so that a later resend can present the same one; with a
        // fresh key the server would take it for a new operation.
        if (conClave) QCOMPARE(payloadOutbox()["idempotencyKey"], Json("gasto-1"));
    }

    // The sale exists only on this device, so its path carries a negative temporary id. For this
    // UUID the last seven hex digits are 1b2c3d4, which gives -28492756 and the path
    // "/ventas/-28492756/cancelar". The server would not know that number, so the queue stores a
    // marker with the local id in its place.
    void ventaLocalEnLaRutaVaConSuMarcador() {
        const QString local = QStringLiteral("0190f5a2-3c4d-7e8f-9a0b-1c2da1b2c3d4");
        buscar<OfflineDb>().ejecutar(
            "INSERT INTO venta_local (localId, folio, tipoDocumento, estadoSync, payloadJson, createdAt, "
            "updatedAt) "
            "VALUES (?, 'OFF-1', 'venta', 'pendiente', '{}', '2026-01-01T00:00:00', '2026-01-01T00:00:00')",
            {local});
        const qint64 temporal = OfflineCacheRepository::idTemporalDesdeLocalId(local);
        sinConexion();
        auto error = fallaCon<ErrorHttp>(
            cliente_->patch(QStringLiteral("/ventas/%1/cancelar").arg(temporal), Json::object()));
        QVERIFY(error && error->causaComo<OperacionGuardadaOffline>());
        QCOMPARE(payloadOutbox()["ruta"], Json(QStringLiteral("/ventas/{{venta:%1}}/cancelar").arg(local)));
        QCOMPARE(payloadOutbox()["descripcion"], Json("Ventas · Cambio (cancelar)"));

        // Un id negativo que no es de ninguna venta local no se encola: sale a la red.
        error =
            fallaCon<ErrorHttp>(cliente_->patch(QStringLiteral("/ventas/-12345/cancelar"), Json::object()));
        QVERIFY(error);
        QVERIFY(!error->causaComo<OperacionGuardadaOffline>());
        // Still the single row from the first cancellation, so the second one added nothing.
        QCOMPARE(filasOutbox(), 1);
    }

    // The three successful reads ask for the same thing with the parameters in different order, so
    // they also prove that the stored copy is found by its normalised key.
    void getGuardadoContestaSinServidor() {
        backend_->responder("GET", "/ventas", 200, Json::array({Json{{"id", 1}}}));
        esperar(cliente_->enviar(conEmpresa(PeticionHttp::get("/ventas", Json{{"b", 2}, {"a", 1}}), "7")));
        QCOMPARE(filasCache(), 1);

        // Servidor caído estando "en línea": contesta la copia tras el fallo de conexión.
        backend_->cortar("GET", "/ventas");
        // The flag still says online, so the request is tried first and the copy is used only
        // after the connection fails. The x-nuvra-offline-cache header holds a readable ISO date,
        // which lets a caller tell a stored answer from a fresh one.
        auto r = esperar(
            cliente_->enviar(conEmpresa(PeticionHttp::get("/ventas", Json{{"a", 1}, {"b", 2}}), "7")));
        QCOMPARE(r.estado, 200);
        QCOMPARE(r.json(), Json::array({Json{{"id", 1}}}));
        QVERIFY(!r.cabeceras.valor(QStringLiteral("x-nuvra-offline-cache")).isEmpty());
        QVERIFY(offline::leerIso(r.cabeceras.valor(QStringLiteral("x-nuvra-offline-cache"))));

        // Sin conexión ni se intenta la red.
        sinConexion();
        // Clears the requests counted so far; otherwise the zero checked below would be mixed with
        // the two earlier calls.
        backend_->olvidarPeticiones();
        r = esperar(
            cliente_->enviar(conEmpresa(PeticionHttp::get("/ventas", Json{{"a", 1}, {"b", 2}}), "7")));
        QCOMPARE(r.estado, 200);
        QCOMPARE(backend_->cuantas(), 0);

        // Otra empresa u otros parámetros tienen su propia copia.
        auto error = fallaCon<ErrorHttp>(
            cliente_->enviar(conEmpresa(PeticionHttp::get("/ventas", Json{{"a", 1}, {"b", 2}}), "8")));
        // Company 8 looks for "4|8|/ventas?a=1&b=2" while the stored key begins with "4|7|". With
        // no copy to give, the request goes to the network and returns its plain connection error.
        QVERIFY(error);
        QCOMPARE(error->tipo(), TipoErrorHttp::errorConexion);
        QVERIFY(fallaCon<ErrorHttp>(
            cliente_->enviar(conEmpresa(PeticionHttp::get("/ventas", Json{{"a", 2}}), "7"))));
    }

    // The limit is 2 × 1024 × 1024 = 2097152 characters and is inclusive: that length is stored
    // and one more is not.
    void tamanoMaximoDeLaCopia_data() {
        QTest::addColumn<qsizetype>("largo");
        QTest::addColumn<int>("filas");
        QTest::newRow("justo el tope") << qsizetype(2097152) << 1;
        QTest::newRow("un carácter de más") << qsizetype(2097153) << 0;
    }
    // The length counted is that of the whole JSON text. For 2097152 the string has 2097148
    // letters, and the brackets and quotes add the other four. The interceptor is called directly,
    // with no client or backend in between.
    void tamanoMaximoDeLaCopia() {
        QFETCH(qsizetype, largo);
        QFETCH(int, filas);
        // ["xxx…"]: cuatro caracteres además del texto.
        RespuestaHttp r = RespuestaHttp::conJson(200, Json::array({QString(largo - 4, QLatin1Char('x'))}));
        InterceptorOfflineGenerico interceptor;
        esperar(interceptor.alResponder(PeticionHttp::get("/reportes/grande"), r));
        QCOMPARE(filasCache(), filas);
    }

    // Covers both directions. While online, successful answers from the profile and user paths
    // must leave no copy; once offline, the writes with passwords must go to the network and fail
    // there instead of being queued.
    void credencialesNuncaEnColaNiEnCache() {
        backend_->responder("GET", "/auth/me", 200, Json{{"usuario", {{"id", 4}}}});
        backend_->responder("GET", "/usuarios", 200, Json::array());
        esperar(cliente_->get("/auth/me"));
        esperar(cliente_->get("/usuarios"));
        QCOMPARE(filasCache(), 0);

        sinConexion();
        // Drops the 200 answers scripted above before cutting everything. If they stayed, the last
        // GET could succeed from the backend and would say nothing about the cache.
        backend_->olvidarGuion();
        backend_->cortar("*", "^/");
        for (auto p : {PeticionHttp::post("/auth/login", Json{{"usuario", "ana"}, {"password", "secreta"}}),
                       PeticionHttp::put("/auth/me/clave", Json{{"actual", "a"}, {"nueva", "b"}}),
                       PeticionHttp::post("/usuarios", Json{{"usuario", "luis"}, {"password", "x"}}),
                       PeticionHttp::get("/auth/me")}) {
            auto error = fallaCon<ErrorHttp>(cliente_->enviar(p));
            QVERIFY(error);
            QCOMPARE(error->tipo(), TipoErrorHttp::errorConexion);
        }
        QCOMPARE(filasOutbox(), 0);
        // An empty outbox is not enough, because SQLite can leave the bytes of a deleted row in
        // the file; searching the raw files also catches a password that was written and then
        // removed.
        QVERIFY(!archivosBase().contains("secreta"));
    }

    // Con la base local cerrada, una escritura que habría quedado en la cola dice por qué no
    // quedó; la que nunca se guarda en el equipo sigue con el aviso de red.
    void escrituraConLaBaseCerradaDicePorQue() {
        // Takes the working database out of the registry and then tries to open another one in a
        // folder without write permission, so the queue has nowhere to store the write.
        Registro::instancia().quitar<OfflineDb>({}, true);
        QVERIFY(!abrirBaseOffline(carpetaSinEscritura() + QStringLiteral("/nuvra_offline.db")).abierta());
        backend_->cortar("*", "^/");
        const auto guardable = fallaCon<ErrorHttp>(cliente_->enviar(PeticionHttp::patch("/clientes/15/ocultar", Json::object())));
        QVERIFY(guardable);
        // The error type is still the network one; only the text built from it changes. Code that
        // branches on the type therefore behaves the same whether or not the database is open.
        QCOMPARE(guardable->tipo(), TipoErrorHttp::errorConexion);
        const QString mensaje = mensajeDesdeDio(*guardable);
        QVERIFY2(mensaje.startsWith(QStringLiteral(u"No se pudo guardar sin conexión: no se puede escribir en la "
                                                   u"carpeta de datos ")),
                 qPrintable(mensaje));
        QCOMPARE(mensajeUsuarioDesdeDio(*guardable), mensaje);
        for (auto p : {PeticionHttp::post("/auth/login", Json{{"usuario", "ana"}, {"password", "x"}}),
                       PeticionHttp::get("/ventas")}) {
            const auto red = fallaCon<ErrorHttp>(cliente_->enviar(p));
            QVERIFY(red);
            QVERIFY(mensajeDesdeDio(*red).startsWith(QStringLiteral("No se pudo conectar con el servidor.")));
        }
    }

    // Two ways for a request to opt out of the queue: a flag on the request itself, and a zone.
    // The flag matters when resending a stored row, since a resend that failed and was queued
    // again would leave two rows for one operation.
    void replayYZonaSeDejanEnPaz() {
        backend_->cortar("*", "^/");
        sinConexion();
        auto p = PeticionHttp::patch("/clientes/1/ocultar", Json::object());
        p.extra.insert(InterceptorOfflineGenerico::banderaReplay(), true);
        auto error = fallaCon<ErrorHttp>(cliente_->enviar(p));
        QVERIFY(error && error->tipo() == TipoErrorHttp::errorConexion);

        // Dentro de la zona, la lectura tampoco sale de la caché.
        buscar<OfflineDb>().ejecutar(
            "INSERT INTO http_cache (clave, idUsuario, json, updatedAt) VALUES (?, 4, '[1]', ?)",
            {claveCacheHttp("", 4, Json::object(), "/ventas"), offline::ahoraIso()});
        // Control check: outside the zone this same read is answered from the row just inserted.
        // Without it, the failure below could simply mean that the key did not match.
        QVERIFY(esperar(cliente_->get("/ventas")).esJson());
        error = fallaCon<ErrorHttp>(sinColaHttpOffline([this](const ZonaSinColaHttp& zona) {
            return enviarEnZona(*cliente_, PeticionHttp::get("/ventas"), zona);
        }));
        QVERIFY(error && error->tipo() == TipoErrorHttp::errorConexion);
        QCOMPARE(filasOutbox(), 0);
    }

    void zonaCubreLoAnidadoYNoLoConcurrente() {
        // Las dos peticiones están en vuelo a la vez y fallan por conexión.
        backend_->responder("PATCH", "^/clientes/\\d+/ocultar$", RespuestaFalsa::corte().conRetraso(150));
        // The coroutine launched below writes to these locals through references, so the test may
        // not return before terminoZona becomes true.
        bool terminoZona = false;
        std::optional<ErrorHttp> errorZona;
        // The captures live in the lambda object and not in the coroutine frame, so enZona has to
        // stay a named local until the coroutine ends; launching a temporary lambda would leave
        // its references dangling.
        auto enZona = [&]() -> QCoro::Task<> {
            try {
                auto tarea =
                    sinColaHttpOffline([this](const ZonaSinColaHttp& zona) -> QCoro::Task<RespuestaHttp> {
                        auto tarea = enviarEnZona(
                            *cliente_, PeticionHttp::patch("/clientes/1/ocultar", Json::object()), zona);
                        co_return co_await std::move(tarea);
                    });
                co_await std::move(tarea);
            } catch (const ErrorHttp& e) {
                errorZona = e;
            }
            // Placed after the catch so that the wait below ends whether the request failed or
            // not.
            terminoZona = true;
        };
        lanzar(enZona(), QStringLiteral("prueba"));
        // Waits until the zone's request has reached the backend, whose cut is delayed by 150 ms.
        // The second request therefore starts while the zone is still open, which is the overlap
        // being tested; a zone kept in a global flag would wrongly cover it too.
        QVERIFY(backend_->esperarPeticiones(1));
        auto afuera = fallaCon<ErrorHttp>(cliente_->patch("/clientes/2/ocultar", Json::object()));
        QVERIFY(hastaQue([&] { return terminoZona; }));

        QVERIFY(errorZona);
        QCOMPARE(errorZona->tipo(), TipoErrorHttp::errorConexion);
        QVERIFY(afuera && afuera->causaComo<OperacionGuardadaOffline>());
        QCOMPARE(filasOutbox(), 1);
        QCOMPARE(payloadOutbox()["ruta"], Json("/clientes/2/ocultar"));
    }

    // No request is sent here: the function writes the outbox row itself and returns the notice
    // for the user. The path holds a marker because the sale has no server id yet, and pdfVenta
    // keeps the document type next to it.
    void correoDeVentaPendiente() {
        QVERIFY(colaOfflineDisponible());
        const auto aviso = esperar(encolarCorreoVentaPendiente("cotizacion", "abc-1"));
        QCOMPARE(aviso.mensaje(), QStringLiteral("Correo de cotización pendiente: se enviará con el folio "
                                                 "definitivo cuando la venta suba."));
        const Json payload = payloadOutbox();
        QCOMPARE(payload["ruta"], Json("/ventas/{{venta:abc-1}}/cotizacion/enviar-email"));
        QCOMPARE(payload["pdfVenta"], Json("cotizacion"));
        QCOMPARE(consultar("SELECT op FROM outbox").toString(), QStringLiteral("POST"));
    }

    // There are 4003 rows and the purge must leave 4000. "vieja" and "reciente", 46 and 44 days
    // old, are the two oldest, and k4000, written 4000 seconds before the fixed time, comes next;
    // those three go and k3999 is the oldest one left.
    void purgaDeLaCache() {
        auto reloj = instalarRelojFalso();
        const QDateTime hoy = ahora();
        auto& db = buscar<OfflineDb>();
        {
            // One transaction for the 4003 inserts, because SQLite would otherwise commit each one
            // separately, which is slow. The block closes it before the purge starts its own work.
            TransaccionOffline t(db);
            db.ejecutar("INSERT INTO http_cache VALUES ('vieja', 4, '[]', ?)",
                        {offline::textoIso(hoy.addDays(-46))});
            db.ejecutar("INSERT INTO http_cache VALUES ('reciente', 4, '[]', ?)",
                        {offline::textoIso(hoy.addDays(-44))});
            for (int i = 0; i < 4001; ++i) {
                db.ejecutar("INSERT INTO http_cache VALUES (?, 4, '[]', ?)",
                            {QStringLiteral("k%1").arg(i), offline::textoIso(hoy.addSecs(-i))});
            }
            t.confirmar();
        }
        purgarCacheHttpOffline();
        QCOMPARE(filasCache(), 4000);
        QCOMPARE(consultar("SELECT COUNT(*) FROM http_cache WHERE clave IN ('vieja', 'reciente', 'k4000')")
                     .toInt(),
                 0);
        QCOMPARE(consultar("SELECT COUNT(*) FROM http_cache WHERE clave = 'k3999'").toInt(), 1);
    }

    // The secrets sit one level down, inside "cuenta" and "equipo", so encryption has to walk
    // nested objects. The test follows them from the response and the request to the raw files and
    // back.
    void secretosCifradosEnLaBase() {
        CifradoLocal::ponerProveedorClave([] { return QByteArray(32, '\x5a'); });
        backend_->responder("GET", "/licencias/4", 200,
                            Json{{"id", 4}, {"cuenta", {{"contrasenaCuenta", "clave-licencia-77"}}}});
        esperar(cliente_->get("/licencias/4"));
        QCOMPARE(filasCache(), 1);

        sinConexion();
        auto error = fallaCon<ErrorHttp>(
            cliente_->put("/crm/hojas-servicio/3",
                          Json{{"equipo", {{"contrasenaEquipo", "pin-equipo-4321"}, {"marca", "X"}}}}));
        QVERIFY(error && error->causaComo<OperacionGuardadaOffline>());

        const QByteArray archivo = archivosBase();
        // Guards the two checks below, which would pass for no reason if the files could not be
        // read.
        QVERIFY(!archivo.isEmpty());
        QVERIFY(!archivo.contains("clave-licencia-77"));
        QVERIFY(!archivo.contains("pin-equipo-4321"));

        // Se recupera al leer: la respuesta guardada y lo que el reenvío mandará.
        const auto r = esperar(cliente_->get("/licencias/4"));
        QCOMPARE(r.json()["cuenta"]["contrasenaCuenta"], Json("clave-licencia-77"));
        // The payload is read straight from the table, so its secret is still encrypted and has to
        // be decrypted here. "marca" must come through unchanged, as it is not a secret field.
        const Json data = CifradoLocal::descifrarCampos(payloadOutbox()["data"]);
        QCOMPARE(data["equipo"]["contrasenaEquipo"], Json("pin-equipo-4321"));
        QCOMPARE(data["equipo"]["marca"], Json("X"));

        // Con otra clave no se abre: sin copia, la lectura sale a la red.
        CifradoLocal::ponerProveedorClave([] { return QByteArray(32, '\x11'); });
        // The 200 scripted at the start would still answer, so this path is cut: a success could
        // then come only from the stored copy, which the new key must not open.
        backend_->cortar("GET", "/licencias/4");
        QVERIFY(fallaCon<ErrorHttp>(cliente_->get("/licencias/4")));
    }

    // The first load finds the store empty, creates a key and saves it; later loads must reuse it.
    // Creating another one on each start would make everything encrypted earlier unreadable.
    void laClaveDelEquipoSeCreaUnaVezEnElAlmacenSeguro() {
        AlmacenSeguroMemoria almacen;
        esperar(CifradoLocal::cargarClave(almacen));
        QVERIFY(CifradoLocal::disponible());
        const auto guardada = almacen.valor(CifradoLocal::claveAlmacen);
        QVERIFY(guardada);
        const QString cifrado = CifradoLocal::cifrar(QStringLiteral("pin-1"));

        // Otro arranque con el mismo almacén abre lo cifrado antes.
        CifradoLocal::ponerProveedorClave({});
        esperar(CifradoLocal::cargarClave(almacen));
        QCOMPARE(almacen.valor(CifradoLocal::claveAlmacen), guardada);
        QCOMPARE(CifradoLocal::descifrar(cifrado), std::optional<QString>(QStringLiteral("pin-1")));

        // Un almacén que falla no deja clave: los secretos no se guardarán.
        CifradoLocal::ponerProveedorClave({});
        AlmacenSeguroMemoria roto;
        roto.fallar = true;
        esperar(CifradoLocal::cargarClave(roto));
        QVERIFY(!CifradoLocal::disponible());
    }

    // init leaves no key provider, so a response or a write with a secret has no way to be
    // encrypted. Neither is stored in clear: the response is simply not cached, and the write goes
    // back to the caller as an ordinary failure with no "saved" cause.
    void sinAlmacenSeguroLosSecretosNoSeGuardan() {
        backend_->responder("GET", "/licencias/4", 200, Json{{"contrasenaCuenta", "clave-licencia-77"}});
        esperar(cliente_->get("/licencias/4"));
        QCOMPARE(filasCache(), 0);
        sinConexion();
        auto error =
            fallaCon<ErrorHttp>(cliente_->put("/crm/hojas-servicio/3", Json{{"contrasenaEquipo", "pin"}}));
        QVERIFY(error && !error->causaComo<OperacionGuardadaOffline>());
        QCOMPARE(filasOutbox(), 0);
        // Un secreto vacío no hace falta cifrarlo.
        error = fallaCon<ErrorHttp>(cliente_->put("/crm/hojas-servicio/3", Json{{"contrasenaEquipo", ""}}));
        QVERIFY(error && error->causaComo<OperacionGuardadaOffline>());
    }
};

// The .moc include that follows is required because the Q_OBJECT class is declared in a .cpp;
// without it the metaobject code would not be linked.
NUVRA_PRUEBA(PruebaInterceptorOffline)
#include "prueba_interceptor_offline.moc"
