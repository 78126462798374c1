/*
 * Checks what ApiSyncService sends and how it reads the replies, using a fake backend. A typical
 * test sets a reply, waits for the call with esperar and then inspects the backend's last request:
 * headers, query and body. init points the configuration at the backend and sets the active
 * company to 7, which push falls back on. lecturaDelResultado needs no request, since it feeds
 * JSON directly to ResultadoOperacionSync::fromJson.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "core/ids/identidad_dispositivo.h"
#include "core/network/interceptor_sesion.h"
#include "marco/http/error_http.h"
#include "marco/registro.h"
#include "services/api_sync_service.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

class PruebaApiSyncService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        backend_ = std::make_unique<BackendFalso>();
        ApiConfig::fijar(backend_->url());
        // 7 is different from the 9 that push receives below, so the header shows which of the two
        // companies was used.
        ponerProveedorEmpresaActiva([] { return qint64(7); });
        api_ = &Registro::instancia().crear<ApiSyncService>();
    }
    void cleanup() {
        Registro::instancia().limpiar();
        // This provider lives outside the registry, so limpiar does not remove it and it has to be
        // emptied by hand.
        ponerProveedorEmpresaActiva({});
        backend_.reset();
    }

    void pushConCabecerasYCuerpoEnOrden() {
        // Two of the four entries are not objects and are skipped without spoiling the rest, which
        // leaves two results. The numeric opUuid 12 is read as the text "12".
        backend_->responder("POST", "/sync/push", 200,
                            Json{{"resultados", Json::array({Json{{"opUuid", "a"}, {"estado", "ok"}, {"idEntidad", 51}},
                                                             "basura", 3,
                                                             Json{{"opUuid", 12}, {"estado", "reintentar"}}})}});
        // The operations go in already serialised as bytes, yet they must appear in the body as
        // JSON objects inside the array, not as quoted strings.
        const QList<QByteArray> ops{json::aBytes(Json{{"opUuid", "a"}}), json::aBytes(Json{{"opUuid", "b"}})};
        const auto res = esperar(api_->push(9, ops, 14));
        QCOMPARE(res.size(), 2);
        QCOMPARE(res[0].idEntidad, std::optional<qint64>(51));
        QCOMPARE(res[1].opUuid, QStringLiteral("12"));
        QCOMPARE(res[1].estado, QStringLiteral("reintentar"));

        const auto p = backend_->ultima();
        const QString id = esperar(IdentidadDispositivo::id());
        const QString version = esperar(IdentidadDispositivo::versionApp());
        QVERIFY(!id.isEmpty());
        QCOMPARE(p.cabecera("X-Id-Dispositivo"), id);
        QCOMPARE(p.cabecera("X-Version-App"), version);
        QCOMPARE(p.cabecera("X-Id-Empresa"), QStringLiteral("9"));
        const Json cuerpo = p.json();
        QStringList claves;
        for (auto it = cuerpo.begin(); it != cuerpo.end(); ++it)
            claves << QString::fromStdString(it.key());
        // The order counts here, not just the presence of the keys, so Json has to keep insertion
        // order; sorted by name, "idDispositivo" would come first.
        QCOMPARE(claves, (QStringList{"operaciones", "idDispositivo", "versionApp", "plataforma", "pendientes"}));
        QCOMPARE(cuerpo.at("operaciones"), Json::array({Json{{"opUuid", "a"}}, Json{{"opUuid", "b"}}}));
        QCOMPARE(p.cabecera("Content-Type"), CuerpoHttp::tipoContenidoJson());
        QCOMPARE(cuerpo.at("plataforma"), Json("windows"));
        QCOMPARE(cuerpo.at("pendientes"), Json(14));

        // Sin empresa del lote va la activa.
        esperar(api_->push(std::nullopt, {}, 0));
        QCOMPARE(backend_->ultima().cabecera("X-Id-Empresa"), QStringLiteral("7"));
    }

    void respuestasSinResultados_data() {
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::newRow("sin cuerpo") << QByteArray();
        QTest::newRow("sin resultados") << QByteArray(R"({"ok":true})");
        QTest::newRow("resultados no lista") << QByteArray(R"({"resultados":{"opUuid":"a"}})");
    }
    // A 200 reply without a usable list gives an empty result and not an exception, whether the
    // body is absent, lacks "resultados" or holds an object there.
    void respuestasSinResultados() {
        QFETCH(QByteArray, cuerpo);
        RespuestaFalsa r = RespuestaFalsa::vacia(200);
        if (!cuerpo.isEmpty()) r = RespuestaFalsa::texto(200, QString::fromUtf8(cuerpo), "application/json");
        backend_->responder("POST", "/sync/push", r);
        QVERIFY(esperar(api_->push(1, {json::aBytes(Json{{"opUuid", "x"}})}, 1)).isEmpty());
    }

    void lecturaDelResultado() {
        // Each field has its own tolerance. 409.7 is cut to 409, but the text "5" is not taken as
        // an id, nor "folio" as a reply object. Of the four conflicts only the two objects stay,
        // so index 1 is "stock". The text "true" does not ask for a revision, while 3 and false
        // become the texts "3" and "false".
        const Json j = Json::parse(R"({"status":409.7,"idEntidad":"5","respuesta":"folio",
            "conflictos":[1,{"campo":"precio"},"x",{"campo":"stock"}],
            "requiereRevision":"true","motivoRevision":3,"error":false})");
        const auto r = ResultadoOperacionSync::fromJson(j);
        QCOMPARE(r.opUuid, QString());
        QCOMPARE(r.status, std::optional<qint64>(409));
        QVERIFY(!r.idEntidad);
        QVERIFY(!r.respuesta);
        QCOMPARE(r.conflictos.size(), 2);
        QCOMPARE(r.conflictos[1].at("campo"), Json("stock"));
        QVERIFY(!r.requiereRevision);
        QCOMPARE(r.motivoRevision, std::optional<QString>(QStringLiteral("3")));
        QCOMPARE(r.error, std::optional<QString>(QStringLiteral("false")));

        // The counterpart: a real true does count, an object is kept as the reply, and a null
        // reason is the same as none.
        const auto ok = ResultadoOperacionSync::fromJson(
            Json::parse(R"({"requiereRevision":true,"respuesta":{"folio":"A-1"},"motivoRevision":null})"));
        QVERIFY(ok.requiereRevision);
        QCOMPARE(ok.respuesta->at("folio"), Json("A-1"));
        QVERIFY(!ok.motivoRevision);
    }

    void pullConsulta() {
        backend_->responder("GET", "/sync/pull", 200, Json{{"items", Json::array()}, {"hayMas", false}});
        Json r = esperar(api_->pull(QStringLiteral("articulos"), QString(), 0));
        QCOMPARE(r.at("hayMas"), Json(false));
        auto p = backend_->ultima();
        // Just "entidad" and "limite" travel: an empty date and an id of 0 are left out of the
        // query instead of being sent blank.
        QCOMPARE(p.consulta.size(), 2);
        QCOMPARE(p.parametro("entidad"), QStringLiteral("articulos"));
        QCOMPARE(p.parametro("limite"), QStringLiteral("1000"));

        esperar(api_->pull(QStringLiteral("clientes"), QStringLiteral("2026-12-01T10:00:00"), 40));
        p = backend_->ultima();
        QCOMPARE(p.parametro("desde"), QStringLiteral("2026-12-01T10:00:00"));
        QCOMPARE(p.parametro("desdeId"), QStringLiteral("40"));

        backend_->responder("GET", "/sync/pull", RespuestaFalsa::vacia(200));
        // An empty body becomes an empty object, so the caller can look up keys. A negative id is
        // left out just like 0.
        QCOMPARE(esperar(api_->pull(QStringLiteral("clientes"), QString(), -1)), Json::object());
        QVERIFY(!backend_->ultima().tieneParametro("desdeId"));

        backend_->responder("GET", "/sync/pull", 404);
        try {
            esperar(api_->pull(QStringLiteral("articulos"), QString(), 0));
            // Reached only if pull did not throw; without it a swallowed 404 would pass the test
            // unnoticed.
            QFAIL("debía fallar");
        } catch (const ErrorHttp& e) {
            QCOMPARE(e.estadoHttp(), 404);
        }
    }

    void dispositivosYRevision() {
        backend_->responder("GET", "/sync/dispositivos", 200, Json{{"dispositivos", Json::array()}});
        QVERIFY(esperar(api_->dispositivos()).contains("dispositivos"));
        backend_->responder("PATCH", "/sync/ventas/33/revisada", 204);
        esperar(api_->marcarVentaRevisada(33));
        QCOMPARE(backend_->ultima().metodo, QStringLiteral("PATCH"));
        // The sale travels in the path alone, so the PATCH has no body, and the 204 without
        // content must not be an error.
        QVERIFY(backend_->ultima().cuerpo.isEmpty());
    }

private:
    std::unique_ptr<BackendFalso> backend_;
    ApiSyncService* api_ = nullptr;
};

NUVRA_PRUEBA(PruebaApiSyncService)
#include "prueba_api_sync_service.moc"
