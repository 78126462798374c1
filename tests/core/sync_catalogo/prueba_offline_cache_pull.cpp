/*
 * Drives OfflineCachePullService against a fake HTTP backend and a real SQLite catalogue, then
 * checks what was requested, what reached the tables and what was reported. Each test programs
 * replies for /sync/pull (or the full-list sources), runs a pull to its end with esperar, and
 * reads the result through SQL, the repository, the service's observable values or the console
 * log. Cursors are kept per entity and per company, so many tests run two pulls in a row: the
 * first leaves state behind, the second must resume from it. Company 5 is the active one unless a
 * test changes it. The services live in the global Registro, which is rebuilt around every test
 * and every data row.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/memoria_prueba.h"
#include "apoyo/prueba.h"
#include "apoyo_catalogo.h"
#include "config/api_config.h"
#include "core/diagnostics/app_console_service.h"
#include "core/offline/guardia_paginas.h"
#include "core/offline/imagen_articulo_cache_service.h"
#include "core/offline/offline_cache_pull_service.h"
#include "core/offline/offline_comun.h"
#include "core/settings/app_settings_service.h"
#include "data/auth/auth_token_provider.h"
#include "marco/registro.h"
#include "services/api_articulo_service.h"
#include "services/api_cliente_service.h"
#include "services/api_empresa_service.h"
#include "services/api_sync_service.h"
#include "services/empresa_contexto_service.h"
#include "services/enlace_clientes_sync.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Smallest article the cache accepts: an id and a name derived from it. With the default null the
// "eliminado" key is left out entirely, so the no-mark case is tested as a missing key and not as
// an empty value.
Json articulo(qint64 id, const char* eliminado = nullptr) {
    Json a{{"idArticulo", id}, {"nombre", "Artículo " + std::to_string(id)}};
    if (eliminado) a["eliminado"] = eliminado;
    return a;
}

// Builds the /sync/pull reply envelope. Without a cursor the key is absent rather than null, which
// is how the tests model a server that gives no position to resume from. hayMas is independent of
// the cursor, so contradictory replies such as "more pages, no cursor" can be built too.
Json pagina(Json items, std::optional<std::pair<QString, qint64>> cursor, bool hayMas) {
    Json r = Json::object();
    r["items"] = std::move(items);
    if (cursor) r["cursor"] = Json{{"desde", cursor->first}, {"desdeId", cursor->second}};
    r["hayMas"] = hayMas;
    return r;
}

} // namespace

// Fixture shared by all the cases. Qt Test calls init and cleanup around each test function and
// again around each row of the _data tables, so no row sees the cursors, requests or triggers of
// the one before.
class PruebaOfflineCachePull : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Order matters here: the environment and preferences are reset first, the backend address is
    // set before any service exists, and the pull service is created last, once the company
    // context, the catalogue and ApiSyncService are in place.
    void init() {
        auto prefs = reiniciarEntorno();
        prefs->ponerEntero(EmpresaContextoService::claveIdActiva, 5);
        reiniciarContextoCatalogo();
        backend_ = std::make_unique<BackendFalso>();
        ApiConfig::fijar(backend_->url());
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AppConsoleService>();
        r.crear<ApiEmpresaService>();
        empresa_ = &r.crear<EmpresaContextoService>();
        // Set directly as well as through the stored preference, so the tests that expect the
        // X-Id-Empresa header to be 5 start from a known value in memory.
        empresa_->idEmpresaActiva = 5;
        abrirCatalogoOffline();
        r.crear<ApiSyncService>();
        pull_ = &r.crear<OfflineCachePullService>();
    }
    // Services go before the backend, so nothing still registered outlives the server it talks to.
    // After limpiar, empresa_ and pull_ point to destroyed objects until the next init assigns
    // them again.
    void cleanup() {
        Registro::instancia().limpiar();
        reiniciarContextoCatalogo();
        backend_.reset();
    }

    // Two article pages and one client page. The articles end with ids 1 and 2 cached, because "x"
    // is not an object and id 0 is not a valid id; the second page then marks 2 as hidden. Both
    // bad entries are skipped without failing the pull.
    void incrementalConCursorYOcultos() {
        backend_->responderCon("GET", "/sync/pull", [](const PeticionRecibida& p) {
            if (p.parametro("entidad") == u"articulos") {
                // The first page is recognised by the absence of desde, since no cursor is stored
                // yet. A pull that failed to send the cursor back would receive this same page
                // again.
                if (!p.tieneParametro("desde"))
                    return RespuestaFalsa::json(
                        200, pagina(Json::array({articulo(1), articulo(2), "x", articulo(0)}),
                                    std::pair{QStringLiteral("2026-12-01T10:00:00"), qint64(2)}, true));
                // The mark is written " si ", in lower case and with spaces around it, so the test
                // also fixes that the deletion flag is read leniently. This entry must flag the
                // existing row 2, not add another.
                return RespuestaFalsa::json(200, pagina(Json::array({articulo(2, " si ")}),
                                                        std::pair{QStringLiteral("2026-12-02T09:00:00"), qint64(3)},
                                                        false));
            }
            // Of these three clients only 10 stays: 11 comes already deleted and is not stored,
            // and the id "x" is not a number. Unlike a hidden article, a deleted client is not
            // counted afterwards.
            return RespuestaFalsa::json(
                200, pagina(Json::array({Json{{"idCliente", 10}, {"nombreCliente", "Ana"}},
                                         Json{{"idCliente", 11}, {"eliminadoCliente", "S"}},
                                         Json{{"idCliente", "x"}}}),
                            std::nullopt, false));
        });
        QVERIFY(esperar(pull_->pullSiOnline()));
        QVERIFY(!pull_->descargando.value());
        QVERIFY(!pull_->ultimoError.value());
        QVERIFY(pull_->ultimaDescarga.value());
        // El oculto sigue contado, marcado para borrar.
        QCOMPARE(pull_->articulosEnCache.value(), 2);
        QCOMPARE(consultarCatalogo(QStringLiteral("SELECT pendingDelete FROM articulo_cache WHERE serverId = 2")).toInt(), 1);
        QCOMPARE(pull_->clientesEnCache.value(), 1);

        const auto pulls = backend_->peticiones("GET", "/sync/pull");
        // Two article pages plus one client page. Index 1 is the second article page, so it has to
        // carry both halves of the cursor that the first reply gave.
        QCOMPARE(pulls.size(), 3);
        QCOMPARE(pulls[1].parametro("desde"), QStringLiteral("2026-12-01T10:00:00"));
        QCOMPARE(pulls[1].parametro("desdeId"), QStringLiteral("2"));
        // The company header and the page limit have to be present on every request, follow-up
        // pages included, not only on the one that opens the download.
        for (const auto& p : pulls) {
            QCOMPARE(p.cabecera("X-Id-Empresa"), QStringLiteral("5"));
            QCOMPARE(p.parametro("limite"), QStringLiteral("1000"));
        }
        auto& repo = buscar<OfflineCacheRepository>();
        // A cursor is stored as the date and the id joined by a bar, and it is the one from the
        // last page written: id 3, not the 2 of the first page.
        QCOMPARE(esperar(repo.leerEstado(OfflineCachePullService::claveCursor(QStringLiteral("articulos"), 5))),
                 std::optional<QString>(QStringLiteral("2026-12-02T09:00:00|3")));
        // The client reply had no cursor, so nothing may be stored under its key. An empty or
        // invented value would be sent as a position in the next pull.
        QVERIFY(!esperar(repo.leerEstado(OfflineCachePullService::claveCursor(QStringLiteral("clientes"), 5))));
    }

    // La página siguiente se pide mientras la actual se escribe, pero el cursor avanza solo
    // con lo escrito: si una página no se puede escribir, la descarga falla con el cursor de
    // la anterior, la adelantada no se escribe, y la siguiente descarga sigue desde ahí.
    void paginaQueNoSeEscribeNoMueveElCursor() {
        const QString t = QStringLiteral("2026-12-01T10:00:00");
        // The pages form a chain driven by desdeId: absent or below 2 gives articles 1 and 2, 2
        // gives article 3, and anything higher gives article 4 and ends the download. The page
        // that a request gets therefore shows which cursor the service sent.
        backend_->responderCon("GET", "/sync/pull", [t](const PeticionRecibida& p) {
            if (p.parametro("entidad") != u"articulos")
                return RespuestaFalsa::json(200, pagina(Json::array(), std::nullopt, false));
            // toLongLong yields 0 when the text is empty, so the very first request, which has no
            // desdeId, falls into the first branch.
            const qint64 desdeId = p.parametro("desdeId").toLongLong();
            if (desdeId < 2)
                return RespuestaFalsa::json(200, pagina(Json::array({articulo(1), articulo(2)}), std::pair{t, 2}, true));
            if (desdeId == 2) return RespuestaFalsa::json(200, pagina(Json::array({articulo(3)}), std::pair{t, 3}, true));
            return RespuestaFalsa::json(200, pagina(Json::array({articulo(4)}), std::pair{t, 4}, false));
        });
        // Makes the second page impossible to write: RAISE(ABORT) turns the insert of article 3
        // into an SQL error, while 1, 2 and 4 would go in without trouble. If 4 showed up in the
        // table, the page fetched ahead had been written after a failure.
        consultarCatalogo(QStringLiteral("CREATE TRIGGER prueba_falla BEFORE INSERT ON articulo_cache "
                                         "WHEN NEW.serverId = 3 BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
        const QString clave = OfflineCachePullService::claveCursor(QStringLiteral("articulos"), 5);
        auto& repo = buscar<OfflineCacheRepository>();

        QVERIFY(!esperar(pull_->pullSiOnline()));
        QVERIFY(pull_->ultimoError.value());
        QVERIFY(!pull_->descargando.value());
        // Page one was written, so its cursor stands. Page two had cursor 3 but never reached the
        // table; storing that value would make the next pull skip article 3 for good.
        QCOMPARE(esperar(repo.leerEstado(clave)), std::optional<QString>(t + QStringLiteral("|2")));
        QCOMPARE(consultarCatalogo(QStringLiteral("SELECT group_concat(serverId) FROM (SELECT serverId FROM "
                                                  "articulo_cache ORDER BY rowid)"))
                     .toString(),
                 QStringLiteral("1,2"));

        // The cause of the failure is removed and the request log emptied, so that first() below
        // is the opening request of the second pull and not one left from the failed attempt.
        consultarCatalogo(QStringLiteral("DROP TRIGGER prueba_falla"));
        backend_->olvidarPeticiones();
        QVERIFY(esperar(pull_->pullSiOnline()));
        QCOMPARE(backend_->peticiones("GET", "/sync/pull").first().parametro("desdeId"), QStringLiteral("2"));
        // The retry goes through 2, 3 and 4 and finishes with the cursor of the last page.
        // Ordering by rowid also shows that the rows went in page by page, each id once.
        QCOMPARE(esperar(repo.leerEstado(clave)), std::optional<QString>(t + QStringLiteral("|4")));
        QCOMPARE(consultarCatalogo(QStringLiteral("SELECT group_concat(serverId) FROM (SELECT serverId FROM "
                                                  "articulo_cache ORDER BY rowid)"))
                     .toString(),
                 QStringLiteral("1,2,3,4"));
    }

    // Las páginas de clientes, como las de artículos: filas, bajas y cursor en una sola
    // transacción. Si algo de la página no se escribe (una alta, una baja o su propio
    // cursor), nada de ella queda y el cursor sigue en la anterior.
    void paginaDeClientesQueNoSeEscribeNoMueveElCursor_data() {
        // disparador is the event and condition of the trigger that breaks page two,
        // bajaEnLaSegunda decides whether that page deletes client 12 or adds 13, and alFinal
        // lists the ids expected once the trigger is gone and the pull is repeated.
        QTest::addColumn<QString>("disparador");
        QTest::addColumn<bool>("bajaEnLaSegunda");
        QTest::addColumn<QString>("alFinal");
        QTest::newRow("alta") << QStringLiteral("BEFORE INSERT ON cliente_cache WHEN NEW.serverId = 13")
                              << false << QStringLiteral("10,12,13,14");
        // Here page two is a deletion of 12. While the trigger is in place 12 must survive; after
        // the retry it is gone, leaving 10 and 14.
        QTest::newRow("baja") << QStringLiteral("BEFORE DELETE ON cliente_cache WHEN OLD.serverId = 12")
                              << true << QStringLiteral("10,14");
        // The pattern matches a stored cursor ending in "|3", the one of page two, and lets "|2"
        // and "|4" through. The row of client 13 is fine by itself, so this case proves that a
        // failed cursor write also takes the rows of its page back.
        QTest::newRow("cursor") << QStringLiteral("BEFORE INSERT ON sync_estado WHEN NEW.valor LIKE '%|3'")
                                << false << QStringLiteral("10,12,13,14");
    }
    void paginaDeClientesQueNoSeEscribeNoMueveElCursor() {
        QFETCH(QString, disparador);
        QFETCH(bool, bajaEnLaSegunda);
        QFETCH(QString, alFinal);
        const QString t = QStringLiteral("2026-12-01T10:00:00");
        backend_->responderCon("GET", "/sync/pull", [t, bajaEnLaSegunda](const PeticionRecibida& p) {
            // Articles get an empty final page, so whatever fails in this test can only come from
            // the clients.
            if (p.parametro("entidad") != u"clientes")
                return RespuestaFalsa::json(200, pagina(Json::array(), std::nullopt, false));
            const qint64 desdeId = p.parametro("desdeId").toLongLong();
            if (desdeId < 2)
                return RespuestaFalsa::json(
                    200, pagina(Json::array({Json{{"idCliente", 10}}, Json{{"idCliente", 12}}}),
                                std::pair{t, 2}, true));
            if (desdeId == 2) {
                // A single entry per page keeps the outcome clear: the page either changes exactly
                // one client or changes nothing.
                const Json segunda = bajaEnLaSegunda ? Json{{"idCliente", 12}, {"eliminadoCliente", "S"}}
                                                     : Json{{"idCliente", 13}};
                return RespuestaFalsa::json(200, pagina(Json::array({segunda}), std::pair{t, 3}, true));
            }
            return RespuestaFalsa::json(
                200, pagina(Json::array({Json{{"idCliente", 14}}}), std::pair{t, 4}, false));
        });
        // The row supplies only the middle of the statement; the name stays fixed so that the same
        // DROP TRIGGER works for the three cases.
        consultarCatalogo(QStringLiteral("CREATE TRIGGER prueba_falla ") + disparador +
                          QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
        const QString clave = OfflineCachePullService::claveCursor(QStringLiteral("clientes"), 5);
        auto& repo = buscar<OfflineCacheRepository>();
        // Sorted by serverId, not by rowid, so the expected list depends only on which clients
        // exist and not on the order in which they were written.
        const QString clientes = QStringLiteral("SELECT group_concat(serverId) FROM (SELECT serverId FROM "
                                                "cliente_cache ORDER BY serverId)");

        QVERIFY(!esperar(pull_->pullSiOnline()));
        QVERIFY(pull_->ultimoError.value());
        // The same state is expected for all three causes: the cursor of page one and clients 10
        // and 12. In the "baja" row that means 12 is still there, and in the "cursor" row that 13
        // was taken back.
        QCOMPARE(esperar(repo.leerEstado(clave)), std::optional<QString>(t + QStringLiteral("|2")));
        QCOMPARE(consultarCatalogo(clientes).toString(), QStringLiteral("10,12"));

        consultarCatalogo(QStringLiteral("DROP TRIGGER prueba_falla"));
        backend_->olvidarPeticiones();
        QVERIFY(esperar(pull_->pullSiOnline()));
        QStringList desdeIds;
        // Articles share the endpoint, so their request is filtered out before checking the
        // sequence of client cursors.
        for (const auto& p : backend_->peticiones("GET", "/sync/pull"))
            if (p.parametro("entidad") == u"clientes") desdeIds << p.parametro("desdeId");
        // The retry repeats the page that failed (2) and goes on to the next (3). A list starting
        // with an empty text would mean the download began from scratch; one starting with 3 would
        // mean page two was lost.
        QCOMPARE(desdeIds, QStringList({QStringLiteral("2"), QStringLiteral("3")}));
        QCOMPARE(esperar(repo.leerEstado(clave)), std::optional<QString>(t + QStringLiteral("|4")));
        QCOMPARE(consultarCatalogo(clientes).toString(), alFinal);
    }

    // Checks how a stored cursor is read back, damaged values included. The expected desde and
    // desdeId are the parameters of the first request, where an empty text stands for a parameter
    // without value.
    void cursorGuardado_data() {
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QString>("desdeId");
        QTest::newRow("fecha y id") << QStringLiteral("2026-11-30T08:00:00|57") << QStringLiteral("2026-11-30T08:00:00")
                                    << QStringLiteral("57");
        // Without the bar the value is not taken as a date alone: neither parameter is sent and
        // the download starts from the beginning.
        QTest::newRow("sin barra") << QStringLiteral("2026-11-30T08:00:00") << QString() << QString();
        // The text before the first bar is still used as desde, but what follows is not a number,
        // so desdeId stays empty instead of turning into a 0 or stopping the pull.
        QTest::newRow("id que no es número") << QStringLiteral("a|b|x") << QStringLiteral("a") << QString();
    }
    void cursorGuardado() {
        QFETCH(QString, guardado);
        QFETCH(QString, desde);
        QFETCH(QString, desdeId);
        auto& repo = buscar<OfflineCacheRepository>();
        // The state is planted before the pull, under the key for articles of company 5, so it is
        // the very first request that has to use it.
        esperar(repo.guardarEstado(OfflineCachePullService::claveCursor(QStringLiteral("articulos"), 5), guardado));
        // hayMas sin artículos también termina bien.
        backend_->responder("GET", "/sync/pull", 200, pagina(Json::array(), std::nullopt, true));
        QVERIFY(esperar(pull_->pullSiOnline()));
        const auto primera = backend_->peticiones("GET", "/sync/pull").first();
        QCOMPARE(primera.parametro("desde"), desde);
        QCOMPARE(primera.parametro("desdeId"), desdeId);
        // One request per entity, although each reply says there is more. An empty page without a
        // cursor gives nothing to continue with and ends normally; the same reply with articles in
        // it is treated as a failure in descargaQueNoAvanzaSeCorta.
        QCOMPARE(backend_->cuantas("GET", "/sync/pull"), 2);

        // La descarga completa olvida los cursores.
        backend_->olvidarPeticiones();
        // The replies above carried no cursor, so the planted one was not replaced by a newer one.
        // In the rows where it is readable, a first request without desde shows that pullCompleto
        // discarded it.
        QVERIFY(esperar(pull_->pullCompleto()));
        QVERIFY(!backend_->peticiones("GET", "/sync/pull").first().tieneParametro("desde"));
    }

    // A 404 from /sync/pull means the server has no incremental endpoint. The service then reads
    // the complete lists through the functions given to ponerFuentes, and that counts as a
    // successful pull.
    void sinPullUsaListasCompletas() {
        backend_->responder("GET", "/sync/pull", 404);
        QList<ConsultaListaArticulos> paginas;
        QList<qint64> empresas;
        FuentesCatalogoServidor f;
        // Each call records what it was asked for and returns one article whose id depends on the
        // page: 101, 102 and 103. With totalPaginas at 3 the service must ask exactly three times.
        // The lambdas capture locals by reference, which holds because esperar finishes the pull
        // before the test returns.
        f.paginaArticulos = [&](ConsultaListaArticulos c,
                                ContextoDescargaCatalogo ctx) -> QCoro::Task<PaginaListaArticulos> {
            paginas << c;
            empresas << ctx.idEmpresa;
            PaginaListaArticulos p;
            // Marked as hidden on purpose: the three articles must still be counted below, in
            // contrast with the incremental path, which acts on this mark.
            p.articulos = {articulo(100 + c.pagina, "S")};
            p.totalPaginas = 3;
            co_return p;
        };
        int listas = 0;
        bool sinCola = false;
        f.listarClientes = [&](ContextoDescargaCatalogo ctx) -> QCoro::Task<QList<Json>> {
            ++listas;
            // Captured inside the call because the zone carried by the context is only of interest
            // while the download runs; the check comes later, once the pull has finished.
            sinCola = ctx.zona.estaActiva();
            co_return QList<Json>{Json{{"idCliente", 7}, {"nombreCliente", "Luis"}}};
        };
        pull_->ponerFuentes(f);
        QVERIFY(esperar(pull_->pullSiOnline()));
        QCOMPARE(paginas.size(), 3);
        QCOMPARE(paginas[2].pagina, 3);
        QCOMPARE(paginas[0].porPagina, 100);
        QCOMPARE(paginas[0].orden, QStringLiteral("recien_agregados"));
        QCOMPARE(paginas[0].filtro, QStringLiteral("todos"));
        // Every page receives the company in its context, so the source does not need to consult
        // the active one by itself.
        QCOMPARE(empresas, (QList<qint64>{5, 5, 5}));
        QCOMPARE(listas, 1);
        QVERIFY(sinCola);
        // En este camino no se mira la marca de oculto ni se guarda cursor.
        QCOMPARE(pull_->articulosEnCache.value(), 3);
        QCOMPARE(pull_->clientesEnCache.value(), 1);
        QCOMPARE(consultarCatalogo(QStringLiteral("SELECT COUNT(*) FROM sync_estado WHERE clave LIKE 'cursor.%'")).toInt(),
                 0);
    }

    // Con los clientes de la aplicación enlazados como en el arranque: las listas completas
    // salen con la empresa con que empezó la descarga aunque la activa cambie, y las filas
    // se guardan en la forma de la caché.
    // Lo que la descarga deja en la base, columna por columna y byte por byte: el JSON guardado
    // (orden de las claves, números, nulos, textos con acentos, comillas, diagonales y fuera
    // del plano básico), su tipo en SQLite, los códigos de cada artículo, su id en el mapa, la
    // baja, el orden de las filas y el cursor. Una fila ya guardada se reescribe en su lugar.
    void filasDescargadasTalCualSeGuardan() {
        // The clock is frozen so that updatedAt can be compared for equality. With real time, the
        // value of ahoraIso() read after the pull would differ from the one written during it.
        instalarRelojFalso(QDateTime(QDate(2026, 12, 15), QTime(10, 0, 5, 250)));
        auto& repo = buscar<OfflineCacheRepository>();
        // Articles 9 and 8 exist before the download, so the pull has two known rows to deal with
        // (one to update, one to mark as deleted) as well as two new ones, 7 and 6.
        esperar(repo.upsertArticulosServidor({articulo(9), articulo(8)}, 5));
        // One article that exercises the conversions. "12.90" becomes 12.9, "S" becomes true and
        // the department "4" becomes 4, while the category 2.5 is no valid id and becomes null. A
        // blank description turns into null, yet sku and claveUnidad keep their spaces. Of the
        // images only 12 is left as extra: 11 repeats the main one, and the empty url and the bare
        // 3 are dropped. otroCampo is not kept.
        const Json completo{
            {"idArticulo", 7},
            {"nombre", "Cúter \"pro\" ñ \\ \U0001F600\n"},
            {"descripcion", "  "},
            {"urlWeb", "https://nuvra.mx/a?x=1&y=é"},
            {"sku", " ab-12/x "},
            {"skuProveedor", "PRV 7.ñ"},
            {"codigoBarras", "abc750"},
            {"claveProdServ", "31161500"},
            {"claveUnidad", " "},
            {"precioCompra", 7.5},
            {"precioVenta", "12.90"},
            {"stock", 3.25},
            {"unidadMedida", "KG"},
            {"permiteDecimales", "S"},
            {"ubicacion", "A-1"},
            {"categoria", ""},
            {"idDepartamento", "4"},
            {"nombreDepartamento", "Ferretería"},
            {"idCategoriaArticulo", 2.5},
            {"idRecursoImagen", 11},
            {"imagenUrl", "https://img/7.jpg"},
            {"imagenUrl2", nullptr},
            {"imagenes", Json::array({Json{{"idRecurso", 11}, {"url", "https://img/7.jpg"}},
                                      Json{{"idRecurso", "12"}, {"url", " https://img/7b.jpg "}},
                                      Json{{"url", ""}}, 3})},
            {"eliminado", "N"},
            {"otroCampo", Json::array({1, 2})}};
        const QString t = QStringLiteral("2026-12-01T10:00:00");
        backend_->responderCon("GET", "/sync/pull", [&](const PeticionRecibida& p) {
            if (p.parametro("entidad") != u"articulos")
                return RespuestaFalsa::json(200, pagina(Json::array(), std::nullopt, false));
            // Article 6 brings little more than an id, which shows the value each missing field
            // takes: empty text, 0.0, false or null depending on the field. Its stock arrives as
            // the text "2" and is stored as the number 2.
            if (!p.tieneParametro("desde"))
                return RespuestaFalsa::json(200, pagina(Json::array({completo, Json{{"idArticulo", 6}, {"stock", "2"}}}),
                                                        std::pair{t, qint64(7)}, true));
            // 1e21 does not fit in a 64-bit integer, so the price has to survive as a
            // floating-point number and is written 1e+21. Article 9 comes only with its id and the
            // mark, and its cached JSON must not be replaced by that near-empty entry.
            return RespuestaFalsa::json(
                200, pagina(Json::array({Json{{"idArticulo", 8}, {"nombre", "Lija"}, {"precioVenta", 1e21}},
                                         Json{{"idArticulo", 9}, {"eliminado", "si"}}}),
                            std::pair{t, qint64(9)}, false));
        });
        QVERIFY(esperar(pull_->pullSiOnline()));
        // Read after the pull, which is valid only because of the frozen clock. In the rows below,
        // the group "01|1|5" reads as dirty 0, pendingDelete 1, updatedAt equal to this value,
        // company 5; the other rows have "00" because they are not marked.
        const QString ahora = offline::ahoraIso();
        // localId|serverId|tipo|json|dirty pendingDelete|updatedAt de ahora|idEmpresa.
        const QStringList filas{
            QString::fromUtf8("srv-art-9|9|text|{\"idArticulo\":9,\"nombre\":\"Artículo 9\",\"descripcion\":null,\"urlWeb\":null,\"sku\":\"\",\"sk"
                              "uProveedor\":\"\",\"codigoBarras\":\"\",\"claveProdServ\":\"\",\"claveUnidad\":\"\",\"objetoImp\":\"\",\"precioCompra\":0"
                              ".0,\"precioVenta\":0.0,\"stock\":0,\"unidadMedida\":\"\",\"permiteDecimales\":false,\"ubicacion\":\"\",\"categoria\""
                              ":\"\",\"idDepartamento\":null,\"nombreDepartamento\":null,\"idCategoriaArticulo\":null,\"nombreCategoriaArtic"
                              "ulo\":null,\"idRecursoImagen\":null,\"imagenUrl\":null,\"idRecursoImagen2\":null,\"imagenUrl2\":null,\"idRecur"
                              "soImagen3\":null,\"imagenUrl3\":null,\"imagenesExtra\":[]}|01|1|5"),
            QString::fromUtf8("srv-art-7|7|text|{\"idArticulo\":7,\"nombre\":\"Cúter \\\"pro\\\" ñ \\\\ 😀\\n\",\"descripcion\":null,\"urlWeb\":\"http"
                              "s://nuvra.mx/a?x=1&y=é\",\"sku\":\" ab-12/x \",\"skuProveedor\":\"PRV 7.ñ\",\"codigoBarras\":\"abc750\",\"clavePro"
                              "dServ\":\"31161500\",\"claveUnidad\":\" \",\"objetoImp\":\"\",\"precioCompra\":7.5,\"precioVenta\":12.9,\"stock\":3.2"
                              "5,\"unidadMedida\":\"KG\",\"permiteDecimales\":true,\"ubicacion\":\"A-1\",\"categoria\":\"\",\"idDepartamento\":4,\"n"
                              "ombreDepartamento\":\"Ferretería\",\"idCategoriaArticulo\":null,\"nombreCategoriaArticulo\":null,\"idRecurso"
                              "Imagen\":11,\"imagenUrl\":\"https://img/7.jpg\",\"idRecursoImagen2\":null,\"imagenUrl2\":null,\"idRecursoImage"
                              "n3\":null,\"imagenUrl3\":null,\"imagenesExtra\":[{\"idRecurso\":12,\"url\":\"https://img/7b.jpg\"}]}|00|1|5"),
            QString::fromUtf8("srv-art-6|6|text|{\"idArticulo\":6,\"nombre\":\"\",\"descripcion\":null,\"urlWeb\":null,\"sku\":\"\",\"skuProveedor"
                              "\":\"\",\"codigoBarras\":\"\",\"claveProdServ\":\"\",\"claveUnidad\":\"\",\"objetoImp\":\"\",\"precioCompra\":0.0,\"precio"
                              "Venta\":0.0,\"stock\":2,\"unidadMedida\":\"\",\"permiteDecimales\":false,\"ubicacion\":\"\",\"categoria\":\"\",\"idDep"
                              "artamento\":null,\"nombreDepartamento\":null,\"idCategoriaArticulo\":null,\"nombreCategoriaArticulo\":null,"
                              "\"idRecursoImagen\":null,\"imagenUrl\":null,\"idRecursoImagen2\":null,\"imagenUrl2\":null,\"idRecursoImagen3\""
                              ":null,\"imagenUrl3\":null,\"imagenesExtra\":[]}|00|1|5"),
            QString::fromUtf8("srv-art-8|8|text|{\"idArticulo\":8,\"nombre\":\"Lija\",\"descripcion\":null,\"urlWeb\":null,\"sku\":\"\",\"skuProve"
                              "edor\":\"\",\"codigoBarras\":\"\",\"claveProdServ\":\"\",\"claveUnidad\":\"\",\"objetoImp\":\"\",\"precioCompra\":0.0,\"pr"
                              "ecioVenta\":1e+21,\"stock\":0,\"unidadMedida\":\"\",\"permiteDecimales\":false,\"ubicacion\":\"\",\"categoria\":\"\","
                              "\"idDepartamento\":null,\"nombreDepartamento\":null,\"idCategoriaArticulo\":null,\"nombreCategoriaArticulo\""
                              ":null,\"idRecursoImagen\":null,\"imagenUrl\":null,\"idRecursoImagen2\":null,\"imagenUrl2\":null,\"idRecursoIm"
                              "agen3\":null,\"imagenUrl3\":null,\"imagenesExtra\":[]}|00|1|5"),
        };
        // All rows are joined into one text, so a single comparison covers content, number of rows
        // and rowid order. typeof(json) makes sure the column holds text and not a blob, and
        // char(10) matches the line break used to join the expected list.
        QCOMPARE(consultarCatalogo(
                     QStringLiteral("SELECT group_concat(f, char(10)) FROM (SELECT localId || '|' || serverId || '|' || "
                                    "typeof(json) || '|' || json || '|' || dirty || pendingDelete || '|' || "
                                    "(updatedAt = ?) || '|' || idEmpresa AS f FROM articulo_cache ORDER BY rowid)"),
                     {ahora})
                     .toString(),
                 filas.join(QLatin1Char('\n')));
        // The codes are stored normalised for searching. From article 7, the bar code "abc750" is
        // upper-cased, " ab-12/x " is trimmed and also kept as "ab12x", and "PRV 7.ñ" gives "prv
        // 7.ñ" and "prv7n", with the accent removed. Articles without codes add no rows for those
        // fields.
        QCOMPARE(consultarCatalogo(QStringLiteral("SELECT group_concat(f, ';') FROM (SELECT campo || ':' || typeof(codigo) "
                                                  "|| ':' || codigo || ':' || localId AS f FROM articulo_codigo "
                                                  "ORDER BY localId, campo, codigo)"))
                     .toString(),
                 QString::fromUtf8("6:text:-1:srv-art-6;1:text:ABC750:srv-art-7;2:text:ab-12/x:srv-art-7;3:text:ab12x:srv-art-"
                                   "7;4:text:prv 7.ñ:srv-art-7;5:text:prv7n:srv-art-7;6:text:-1:srv-art-7;6:text:-1:srv-art-8;"
                                   "6:text:-1:srv-art-9"));
        // One entry per article, in order of first appearance: the seeded 9 and 8, then 7 and 6.
        // Downloading 8 and 9 again neither duplicates nor moves their entries.
        QCOMPARE(consultarCatalogo(QStringLiteral("SELECT group_concat(f, ';') FROM (SELECT entityType || ':' || localId "
                                                  "|| ':' || typeof(serverId) || serverId AS f FROM id_map ORDER BY rowid)"))
                     .toString(),
                 QStringLiteral("articulo:srv-art-9:integer9;articulo:srv-art-8:integer8;articulo:srv-art-7:integer7;articulo:srv-art-6:integer6"));
        QCOMPARE(esperar(repo.leerEstado(OfflineCachePullService::claveCursor(QStringLiteral("articulos"), 5))),
                 std::optional<QString>(t + QStringLiteral("|9")));
    }

    // La página incremental se lee con el lector de artículos de la aplicación (ahora en el
    // hilo de la base): los nombres del servidor quedan con las claves de la caché, la baja se
    // marca y una página sin ningún artículo válido no escribe pero mueve el cursor.
    void incrementalConElLectorDeLaAplicacion() {
        // The application's own API services are created and then connected by
        // enlazarClientesSync, so this test uses the real article reader instead of the plain one
        // that the other incremental cases rely on.
        auto& r = Registro::instancia();
        r.crear<ApiArticuloService>();
        r.crear<ApiClienteService>();
        enlazarClientesSync();
        // Article 32 has to be in the cache beforehand, so that the deletion in the first page
        // finds a row to mark.
        esperar(buscar<OfflineCacheRepository>().upsertArticulosServidor({articulo(32)}, 5));
        backend_->responderCon("GET", "/sync/pull", [](const PeticionRecibida& p) {
            if (p.parametro("entidad") != u"articulos")
                return RespuestaFalsa::json(200, pagina(Json::array(), std::nullopt, false));
            if (!p.tieneParametro("desde"))
                return RespuestaFalsa::json(
                    200,
                    pagina(Json::array(
                               {Json{{"idArticulo", 31}, {"nombreArticulo", "Broca"}},
                                Json{{"idArticulo", 32}, {"nombreArticulo", "Lija"}, {"eliminado", "S"}}}),
                           std::pair{QStringLiteral("2026-12-01T10:00:00"), qint64(32)}, true));
            // The only entry has id 0, so the page contributes no rows. Its cursor must be stored
            // all the same; otherwise each later pull would ask for this page again.
            return RespuestaFalsa::json(
                200, pagina(Json::array({Json{{"idArticulo", 0}, {"nombreArticulo", "Nada"}}}),
                            std::pair{QStringLiteral("2026-12-02T10:00:00"), qint64(33)}, false));
        });
        QVERIFY(esperar(pull_->pullSiOnline()));
        QVERIFY(!pull_->ultimoError.value());

        auto& repo = buscar<OfflineCacheRepository>();
        // The row is looked up by its server id, 31, through the local id. Reading "nombre" from
        // it proves that nombreArticulo was translated before saving and not stored under the
        // server's name.
        const auto fila = esperar(
            repo.leerArticuloRaw(esperar(repo.localIdArticuloPorServerOTemp(31)).value_or(QString())));
        QVERIFY(fila);
        QCOMPARE(json::leerTexto(*fila, "nombre"), QStringLiteral("Broca"));
        QCOMPARE(
            consultarCatalogo(QStringLiteral("SELECT pendingDelete FROM articulo_cache WHERE serverId = 32"))
                .toInt(),
            1);
        // Only 31 and 32. The count includes the row marked for deletion and confirms that the
        // page with id 0 added nothing.
        QCOMPARE(consultarCatalogo(QStringLiteral("SELECT COUNT(*) FROM articulo_cache")).toInt(), 2);
        QCOMPARE(
            esperar(repo.leerEstado(OfflineCachePullService::claveCursor(QStringLiteral("articulos"), 5))),
            std::optional<QString>(QStringLiteral("2026-12-02T10:00:00|33")));
    }

    // Filas que no pasan los límites de cordura se omiten y se cuentan; las demás de la
    // página se escriben. Un nombre de 30 MB llevaba la memoria a casi 2 GB, detenía la
    // ventana más de 20 s y quedaba entero en la caché.
    void filasInvalidasSeOmitenYSeCuentan() {
        auto& r = Registro::instancia();
        r.crear<ApiArticuloService>();
        r.crear<ApiClienteService>();
        enlazarClientesSync();
        // Eleven entries, of which only 41 and 45 are acceptable; a negative stock is allowed,
        // negative prices are not. The other nine fail by name size, price or id. The large ids
        // sit one step outside the qint64 range: 9223372036854775808 is 2^63, and
        // -9223372036854775809 rounds to exactly -2^63 if held as a double, so a check made after
        // that conversion would let it in.
        Json items = Json::array({Json{{"idArticulo", 41}, {"nombreArticulo", "Broca"}, {"precioVenta", 10}},
                                  Json{{"idArticulo", 42}, {"nombreArticulo", std::string(30 * 1024 * 1024, 'x')}},
                                  Json{{"idArticulo", 43}, {"nombreArticulo", "Lija"}, {"precioVenta", -116}},
                                  Json{{"idArticulo", 44}, {"nombreArticulo", "Pinza"}, {"precioCompra", -1}},
                                  Json::parse(R"({"idArticulo":9223372036854775808,"nombreArticulo":"Fuera"})"),
                                  Json{{"idArticulo", 45}, {"nombreArticulo", "Cinta"}, {"stock", -3}},
                                  // Cada campo por su tipo, como en las páginas del catálogo.
                                  Json::parse(R"({"idArticulo":"abc","precioVenta":"caro","nombreArticulo":{"x":1}})"),
                                  Json{{"idArticulo", 46}, {"nombreArticulo", "Nan"}, {"precioVenta", "NaN"}},
                                  Json::parse(R"({"idArticulo":1.5,"nombreArticulo":"Medio"})"),
                                  Json::parse(R"({"idArticulo":-9223372036854775809,"nombreArticulo":"Borde"})"),
                                  Json{{"nombreArticulo", "Sin id"}, {"precioVenta", 10}}});
        // The reply is assembled and serialised once, before the measurements start, so that
        // preparing 30 MB of JSON is not charged to the pull. The handler below refers to this
        // local, which stays alive until the test ends.
        RespuestaFalsa paginaArticulos;
        paginaArticulos.estado = 200;
        paginaArticulos.conCabecera("Content-Type", "application/json");
        paginaArticulos.cuerpo = json::aBytes(pagina(std::move(items), std::nullopt, false));
        // Keeps the body below 32 MB, so the test is about rejecting one row inside a readable
        // page and not about a reply that is too large as a whole.
        QVERIFY(paginaArticulos.cuerpo.size() < 32 * 1024 * 1024);
        backend_->responderCon("GET", "/sync/pull", [&paginaArticulos](const PeticionRecibida& p) {
            if (p.parametro("entidad") == u"articulos") return paginaArticulos;
            // Only client 10 is valid: the name of 11 has 2048 characters and the debt of 12 is
            // not a finite number. That is where the 2 in the second warning comes from.
            return RespuestaFalsa::json(
                200, pagina(Json::array({Json{{"idCliente", 10}, {"nombreCliente", "Ana"}},
                                         Json{{"idCliente", 11}, {"nombreCliente", std::string(2048, 'y')}},
                                         Json{{"idCliente", 12}, {"nombreCliente", "Beto"}, {"deudaCliente", "Infinity"}}}),
                            std::nullopt, false));
        });

        // La ventana sigue atendiendo mientras llega y se escribe la página.
        QElapsedTimer desdeUltimo;
        // Measures how long the event loop goes without attending to anything. The timer should
        // fire every 10 ms; restart() returns the time since the previous beat and sets the clock
        // to zero, so the maximum is the longest gap between two beats.
        desdeUltimo.start();
        qint64 paradaMasLarga = 0;
        QTimer latido;
        latido.setInterval(10);
        QObject::connect(&latido, &QTimer::timeout, [&] {
            paradaMasLarga = std::max(paradaMasLarga, desdeUltimo.restart());
        });
        latido.start();
        // The peak has to be reset before reading the starting value, because a peak only rises
        // and an earlier test could hide the growth of this one. When the reset is not possible
        // the result is false and the memory limit below is not applied.
        const bool medirPico = reiniciarPicoResidente();
        const qint64 antes = picoResidenteMb();
        QVERIFY(esperar(pull_->pullSiOnline()));
        const qint64 crecimiento = picoResidenteMb() - antes;
        latido.stop();
        QVERIFY(!pull_->ultimoError.value());

        QCOMPARE(consultarCatalogo(QStringLiteral("SELECT group_concat(serverId) FROM (SELECT serverId FROM "
                                                  "articulo_cache ORDER BY serverId)"))
                     .toString(),
                 QStringLiteral("41,45"));
        // Checks the cached rows themselves: no large text got in under any field, not even cut
        // down to a size above 64 KB.
        QCOMPARE(consultarCatalogo(QStringLiteral("SELECT MAX(length(json)) FROM articulo_cache")).toInt() <
                     64 * 1024,
                 true);
        QCOMPARE(pull_->clientesEnCache.value(), 1);
        auto& consola = buscar<AppConsoleService>();
        // Requires the exact text and the warning level, so a wrong count fails the test just as a
        // missing message does.
        const auto anotado = [&](const QString& texto) {
            for (const auto& e : consola.entradas.value())
                if (e.msg == texto && e.level == AppConsoleLevel::warning) return true;
            return false;
        };
        QVERIFY(anotado(QStringLiteral(u"Se omitieron 9 artículos inválidos de la respuesta del servidor")));
        QVERIFY(anotado(QStringLiteral(u"Se omitieron 2 clientes inválidos de la respuesta del servidor")));
        // Lo que cuesta la página (con las copias del servidor falso, que vive en este mismo
        // proceso), no decenas de copias del nombre.
        if (medirPico) {
            // The limit gets a margin for memory that AddressSanitizer holds back after it is
            // freed, which would otherwise look like growth caused by the pull.
            QVERIFY2(crecimiento < 400 + kCuarentenaAsanMb, qPrintable(QString::number(crecimiento)));
        }
        qInfo().noquote() << QStringLiteral("parada más larga de la ventana: %1 ms; pico: %2 MB de más")
                                 .arg(paradaMasLarga)
                                 .arg(crecimiento);
        // The limit of 2000 ms is scaled by lentitudPruebas(), so that slower test setups do not
        // fail for reasons unrelated to the pull.
        QVERIFY2(paradaMasLarga < 2000 * lentitudPruebas(), qPrintable(QString::number(paradaMasLarga)));
    }

    // The full-list path again, now with the application's real API services instead of lambdas.
    // It checks the query parameters they send, the company they use and the shape in which the
    // rows are stored.
    void listasCompletasPorLosClientesDeLaAplicacion() {
        auto& r = Registro::instancia();
        r.crear<ApiArticuloService>();
        r.crear<ApiClienteService>();
        enlazarClientesSync();
        backend_->responder("GET", "/sync/pull", 404);
        backend_->responderCon("GET", "/articulos", [this](const PeticionRecibida& p) {
            // The active company changes to 9 while the first page is being answered. Everything
            // requested afterwards, page 2 and the client list, must still go out with the 5 that
            // was active when the pull began.
            empresa_->idEmpresaActiva = 9;
            const int n = p.parametro("pagina").toInt();
            // Page 1 gives article 201 and page 2 gives 202. The field uses the server's name, so
            // the check at the end of the test can tell whether it was translated.
            Json item{{"idArticulo", 200 + n}, {"nombreArticulo", "Broca"}};
            return RespuestaFalsa::json(200, Json{{"items", Json::array({item})}, {"totalPaginas", 2}});
        });
        backend_->responder("GET", "/clientes", 200,
                            Json::array({Json{{"idCliente", 7}, {"nombreCliente", "Luis"}, {"eliminadoCliente", "N"}}}));
        QVERIFY(esperar(pull_->pullSiOnline()));

        const auto paginas = backend_->peticiones("GET", "/articulos");
        QCOMPARE(paginas.size(), 2);
        QCOMPARE(paginas[0].parametro("limite"), QStringLiteral("100"));
        QCOMPARE(paginas[0].parametro("orden"), QStringLiteral("recien_agregados"));
        QCOMPARE(paginas[1].parametro("pagina"), QStringLiteral("2"));
        // Covers every request received, the initial attempt at /sync/pull and the client list
        // included, not only the article pages.
        for (const auto& p : backend_->peticiones()) QCOMPARE(p.cabecera("X-Id-Empresa"), QStringLiteral("5"));
        QCOMPARE(backend_->cuantas("GET", "/clientes"), 1);
        // The rows must also be filed under 5. Taking the company at the time of writing would
        // have stored them under 9.
        QCOMPARE(consultarCatalogo(QStringLiteral("SELECT COUNT(*) FROM articulo_cache WHERE idEmpresa = 5")).toInt(), 2);
        QCOMPARE(consultarCatalogo(QStringLiteral("SELECT COUNT(*) FROM cliente_cache WHERE idEmpresa = 5")).toInt(), 1);
        const auto fila = esperar(buscar<OfflineCacheRepository>().leerArticuloRaw(
            esperar(buscar<OfflineCacheRepository>().localIdArticuloPorServerOTemp(201)).value_or(QString())));
        QVERIFY(fila);
        QCOMPARE(json::leerTexto(*fila, "nombre"), QStringLiteral("Broca"));
    }

    // Un servidor que dice "hay más" sin mover el cursor (o que promete páginas sin fin) no
    // deja la descarga preguntando para siempre: se corta, queda en la consola y la entidad
    // falla en esta descarga; la otra se descarga igual.
    void descargaQueNoAvanzaSeCorta_data() {
        // The column only selects which misbehaving server the test sets up; the expected results
        // are worked out from it inside the test.
        QTest::addColumn<QString>("caso");
        QTest::newRow("el mismo cursor") << "cursor";
        QTest::newRow("sin cursor y con artículos") << "sinCursor";
        QTest::newRow("lista completa de páginas sin fin") << "paginas";
    }
    void descargaQueNoAvanzaSeCorta() {
        QFETCH(QString, caso);
        int paginasLista = 0;
        if (caso == u"paginas") {
            backend_->responderCon("GET", "/sync/pull", [](const PeticionRecibida& p) {
                // Only articles are refused with 404, so only they fall back to the full list.
                // Clients are answered normally, which is why listarClientes is not provided here.
                if (p.parametro("entidad") == u"articulos") return RespuestaFalsa::json(404, Json::object());
                return RespuestaFalsa::json(
                    200, pagina(Json::array({Json{{"idCliente", 10}}}), std::nullopt, false));
            });
            FuentesCatalogoServidor f;
            f.paginaArticulos = [&](ConsultaListaArticulos c,
                                    ContextoDescargaCatalogo) -> QCoro::Task<PaginaListaArticulos> {
                ++paginasLista;
                PaginaListaArticulos p;
                // Each page brings a different article, so the content seems to advance all the
                // time. Nothing but the limit on the number of pages can stop this download.
                p.articulos = {articulo(c.pagina)};
                p.totalPaginas = 2'000'000'000;
                co_return p;
            };
            pull_->ponerFuentes(f);
        } else {
            // With a cursor, the first reply moves from nothing to id 2 and the second repeats it,
            // so the cut comes after two article requests. Without one, the first page already
            // says there is more without telling where to continue, and the cut comes after one.
            const bool conCursor = caso == u"cursor";
            backend_->responderCon("GET", "/sync/pull", [conCursor](const PeticionRecibida& p) {
                if (p.parametro("entidad") == u"clientes")
                    return RespuestaFalsa::json(
                        200, pagina(Json::array({Json{{"idCliente", 10}}}), std::nullopt, false));
                std::optional<std::pair<QString, qint64>> cursor;
                if (conCursor) cursor = std::pair{QStringLiteral("2026-12-01T10:00:00"), qint64(2)};
                return RespuestaFalsa::json(200, pagina(Json::array({articulo(1)}), cursor, true));
            });
        }
        QVERIFY(!esperar(pull_->pullSiOnline()));
        const QString error = pull_->ultimoError.value().value_or(QString());
        QVERIFY2(error.startsWith(QStringLiteral(u"La descarga de artículos ")), qPrintable(error));
        QVERIFY(!pull_->descargando.value());
        if (caso == u"paginas") {
            // The download goes up to the limit and makes no call beyond it, whatever totalPaginas
            // promises.
            QCOMPARE(paginasLista, GuardiaPaginas::maximoPaginas);
        } else {
            // Las páginas de artículos hasta la que no movió el cursor, y ni una más (la otra
            // petición es la de clientes).
            QCOMPARE(backend_->cuantas("GET", "/sync/pull") - 1, caso == u"cursor" ? 2 : 1);
        }
        // The client was saved although the pull as a whole returned false: one entity failing
        // does not cancel the other.
        QCOMPARE(consultarCatalogo(QStringLiteral("SELECT COUNT(*) FROM cliente_cache")).toInt(), 1);
        auto& consola = buscar<AppConsoleService>();
        // The console entry is awaited instead of read once, so the test does not depend on its
        // being there the moment the pull returns. The same error text must appear in ultimoError
        // and, with its prefix, in the log.
        QVERIFY(hastaQue([&] {
            for (const auto& e : consola.entradas.value())
                if (e.msg == QStringLiteral(u"Fallo al sincronizar artículos: ") + error &&
                    e.src == u"OfflinePull" && e.level == AppConsoleLevel::error)
                    return true;
            return false;
        }));
    }

    // A 403 on clients is a matter of permissions and not a failed download: the pull returns
    // true, ultimoError stays empty and the articles are saved. The only trace is a warning in the
    // console.
    void sinPermisoEnClientesNoBloquea() {
        backend_->responderCon("GET", "/sync/pull", [](const PeticionRecibida& p) {
            if (p.parametro("entidad") == u"clientes") return RespuestaFalsa::json(403, Json{{"mensaje", "No"}});
            return RespuestaFalsa::json(200, pagina(Json::array({articulo(1)}), std::nullopt, false));
        });
        QVERIFY(esperar(pull_->pullSiOnline()));
        QVERIFY(!pull_->ultimoError.value());
        QCOMPARE(pull_->articulosEnCache.value(), 1);
        auto& consola = buscar<AppConsoleService>();
        QVERIFY(hastaQue([&] {
            for (const auto& e : consola.entradas.value())
                if (e.msg == u"Sin permiso para sincronizar clientes (se omite; no bloquea sync)" &&
                    e.src == u"OfflinePull" && e.level == AppConsoleLevel::warning)
                    return true;
            return false;
        }));
    }

    // When both entities fail, the error shown is the one from articles, taken from the server's
    // own message, and ultimaDescarga stays without a value because nothing was completed.
    void fallanAmbas() {
        backend_->responderCon("GET", "/sync/pull", [](const PeticionRecibida& p) {
            return RespuestaFalsa::json(
                500, Json{{"mensaje", p.parametro("entidad") == u"articulos" ? "Artículos caídos" : "Clientes caídos"}});
        });
        QVERIFY(!esperar(pull_->pullSiOnline()));
        QCOMPARE(pull_->ultimoError.value().value_or(QString()), QStringLiteral("Artículos caídos"));
        QVERIFY(!pull_->ultimaDescarga.value());
        QVERIFY(!pull_->descargando.value());
        // La siguiente descarga borra el error al empezar.
        backend_->responder("GET", "/sync/pull", 200, pagina(Json::array(), std::nullopt, false));
        QVERIFY(esperar(pull_->pullSiOnline()));
        QVERIFY(!pull_->ultimoError.value());
    }

    // Two calls made while a download for the same company is running share it: both get true, and
    // the backend sees one request per entity, 2 in total instead of 4. The delay of 100 ms keeps
    // the first one in flight when the second arrives.
    void dosPeticionesUnaDescarga() {
        backend_->responder("GET", "/sync/pull", RespuestaFalsa::json(200, pagina(Json::array({articulo(1)}), std::nullopt, false)).conRetraso(100));
        // Both tasks are started before either is awaited, which is what makes them overlap;
        // awaiting the first one straight away would run them in sequence. The service comes in as
        // a parameter, because a coroutine keeps its parameters in its own frame, unlike the
        // captures of a lambda.
        auto ambas = [](OfflineCachePullService* s) -> QCoro::Task<int> {
            auto a = s->pullSiOnline();
            auto b = s->pullSiOnline();
            const bool ra = co_await std::move(a);
            const bool rb = co_await std::move(b);
            co_return int(ra) + int(rb);
        };
        QCOMPARE(esperar(ambas(pull_)), 2);
        QCOMPARE(backend_->cuantas("GET", "/sync/pull"), 2);
    }

    // Sharing a download is only right within one company. Here the active company changes between
    // two calls, so the second needs a download of its own, and neither may mix rows or cursors
    // with the other.
    void cambioDeEmpresaAMediaDescarga() {
        backend_->responderCon("GET", "/sync/pull", [](const PeticionRecibida& p) {
            // The reply is derived from the company in the header: 5 gives article 500, client 50
            // and cursor "t5|5"; 8 gives 800, 80 and "t8|8". A request sent with the wrong header
            // would therefore leave recognisable ids in the tables.
            const qint64 id = p.cabecera("X-Id-Empresa").toLongLong();
            Json items = Json::array();
            if (p.parametro("entidad") == u"articulos") items.push_back(articulo(id * 100));
            else items.push_back(Json{{"idCliente", id * 10}, {"nombreCliente", "C"}});
            return RespuestaFalsa::json(200, pagina(items, std::pair{QStringLiteral("t%1").arg(id), id}, false))
                .conRetraso(80);
        });
        auto correr = [](OfflineCachePullService* s, EmpresaContextoService* e) -> QCoro::Task<int> {
            auto primera = s->pullSiOnline();
            // Changed while the first pull is still waiting for its delayed reply. That pull must
            // keep working for 5 until the end, in its headers as well as in what it saves.
            e->idEmpresaActiva = 8;
            auto segunda = s->pullSiOnline();
            const bool a = co_await std::move(primera);
            const bool b = co_await std::move(segunda);
            co_return int(a) + int(b);
        };
        QCOMPARE(esperar(correr(pull_, empresa_)), 2);
        // Dos descargas, una por empresa, cada una con su cabecera.
        QCOMPARE(backend_->cuantas("GET", "/sync/pull"), 4);
        QCOMPARE(consultarCatalogo(QStringLiteral("SELECT idEmpresa FROM articulo_cache WHERE serverId = 500")).toInt(), 5);
        QCOMPARE(consultarCatalogo(QStringLiteral("SELECT idEmpresa FROM articulo_cache WHERE serverId = 800")).toInt(), 8);
        QCOMPARE(consultarCatalogo(QStringLiteral("SELECT idEmpresa FROM cliente_cache WHERE serverId = 50")).toInt(), 5);
        QCOMPARE(consultarCatalogo(QStringLiteral("SELECT idEmpresa FROM cliente_cache WHERE serverId = 80")).toInt(), 8);
        auto& repo = buscar<OfflineCacheRepository>();
        QCOMPARE(esperar(repo.leerEstado(OfflineCachePullService::claveCursor(QStringLiteral("articulos"), 5))),
                 std::optional<QString>(QStringLiteral("t5|5")));
        QCOMPARE(esperar(repo.leerEstado(OfflineCachePullService::claveCursor(QStringLiteral("clientes"), 8))),
                 std::optional<QString>(QStringLiteral("t8|8")));

        // De vuelta en la 5, retoma sus propios cursores.
        backend_->olvidarPeticiones();
        // The cursor of 8 was stored in between, so finding "t5" in the first request shows that
        // the key separates companies and that switching back does not restart the download.
        empresa_->idEmpresaActiva = 5;
        QVERIFY(esperar(pull_->pullSiOnline()));
        const auto p = backend_->peticiones("GET", "/sync/pull").first();
        QCOMPARE(p.parametro("desde"), QStringLiteral("t5"));
        QCOMPARE(p.cabecera("X-Id-Empresa"), QStringLiteral("5"));
    }

    // Both conditions are checked before going to the network: the pull returns false and the
    // backend receives nothing. init registers no AuthTokenProvider, so the other tests do not
    // meet this check with a provider that lacks a token.
    void sinTokenOSinBaseNoPide() {
        auto& token = Registro::instancia().crear<AuthTokenProvider>();
        QVERIFY(!esperar(pull_->pullSiOnline()));
        token.token = QStringLiteral("");
        QVERIFY(!esperar(pull_->pullSiOnline()));
        QCOMPARE(backend_->cuantas(), 0);
        QVERIFY(!pull_->ultimaDescarga.value());
        token.token = QStringLiteral("t");
        backend_->responder("GET", "/sync/pull", 200, pagina(Json::array(), std::nullopt, false));
        // With a token in place the same service works again, without being created anew. This
        // also shows that the refusals above were due to the token and nothing else.
        QVERIFY(esperar(pull_->pullSiOnline()));
        backend_->olvidarPeticiones();
        // The database is withdrawn with the service still registered. The request log was emptied
        // just before, so the 0 below refers only to this last attempt.
        Registro::instancia().quitar<OfflineDb>({}, true);
        QVERIFY(!esperar(pull_->pullSiOnline()));
        QCOMPARE(backend_->cuantas(), 0);
    }

    // The image cache is registered after the pull service already exists, and its photos are
    // still fetched, so the pull must not depend on having found it at construction.
    void precargaLasFotos() {
        auto& cache = Registro::instancia().crear<ImagenArticuloCacheService>();
        esperar(cache.init());
        const QString url = backend_->url(QStringLiteral("/img/1.png"));
        RespuestaFalsa img;
        img.cuerpo = "png";
        img.cabeceras << qMakePair(QByteArray("Content-Type"), QByteArray("image/png"));
        backend_->responder("GET", "/img/1.png", img);
        Json a = articulo(1);
        a["imagenUrl"] = url;
        // The article is captured by value, so the handler keeps its own copy with the photo's
        // address. The client page is empty, since only articles matter here.
        backend_->responderCon("GET", "/sync/pull", [a](const PeticionRecibida& p) {
            return RespuestaFalsa::json(
                200, pagina(p.parametro("entidad") == u"articulos" ? Json::array({a}) : Json::array(), std::nullopt, false));
        });
        QVERIFY(esperar(pull_->pullSiOnline()));
        // The photo may arrive after the pull has finished, so the file is awaited and not
        // demanded at once.
        QVERIFY(hastaQue([&] { return cache.archivo(url).has_value(); }));
    }

private:
    // Owns the fake server. It is created before the services that use it and released after them,
    // in cleanup.
    std::unique_ptr<BackendFalso> backend_;
    // This pointer and the next are borrowed from Registro, which owns the objects. They are valid
    // only between init and cleanup and must not be deleted here.
    EmpresaContextoService* empresa_ = nullptr;
    OfflineCachePullService* pull_ = nullptr;
};

// Registers the class with the test runner. The .moc include that follows is required because a
// class with Q_OBJECT is declared in a .cpp file, so its meta-object code has to be compiled
// together with it.
NUVRA_PRUEBA(PruebaOfflineCachePull)
#include "prueba_offline_cache_pull.moc"
