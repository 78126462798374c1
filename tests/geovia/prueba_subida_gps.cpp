#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "fuente_ubicacion_falsa.h"
#include "geovia/src/api/api_monitoreo_service.h"
#include "geovia/src/archive/gps_dia_archivo_service.h"
#include "geovia/src/capture/background_gps_uploader.h"
#include "geovia/src/capture/gps_cola_store.h"
#include "geovia/src/capture/monitoreo_gps_service.h"
#include "geovia/src/config/geovia_config.h"
#include "geovia/src/diagnostics/gps_capture_log_service.h"
#include "geovia/src/maps/origen_cliente.h"
#include "geovia/src/realtime/monitoreo_ws_client.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimeZone>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace std::chrono_literals;

namespace {

QDateTime ahoraSubida() {
    return QDateTime(QDate(2025, 3, 4), QTime(18, 0), QTimeZone::utc());
}

Json puntoSubida(int i, const QString& ia = {}) {
    Json p{{"lat", 19.0 + i * 0.01},
           {"lng", -99.0},
           {"acc", 5.0},
           {"vel", 1.5},
           {"t", 1741000000000LL + i * 60000LL},
           {"tr", false}};
    if (!ia.isEmpty()) p["ia"] = ia.toStdString();
    return p;
}

void sembrarCola(int n) {
    Json l = Json::array();
    for (int i = 0; i < n; ++i)
        l.push_back(puntoSubida(i));
    QFile f(GpsColaStore::archivo());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(json::aBytes(l));
}

size_t enCola() {
    QFile f(GpsColaStore::archivo());
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return json::parsear(f.readAll()).value_or(Json::array()).size();
}

// Los renglones de bitácora del día: "evento|detalle".
QStringList bitacoraDelDia(AlmacenPreferencias& prefs) {
    QStringList r;
    const auto j = json::parsear(
        prefs.texto(GpsCaptureLogService::prefijoDia + QStringLiteral("2025-03-04")).value_or(QString()));
    if (!j) return r;
    for (const auto& e : *j)
        r << json::leerTexto(e, "ev") + QLatin1Char('|') + json::leerTexto(e, "d");
    return r;
}

// El servidor acepta un lote hasta el punto `hasta` (sin contar) de la petición número `cual`.
RespuestaFalsa loteAceptado(int tamano, int hasta = -1) {
    Json reportados = Json::array(), historial = Json::array();
    for (int i = 0; i < tamano; ++i) {
        const bool ok = hasta < 0 || i < hasta;
        reportados.push_back(ok ? Json("2025-03-04 12:00:00") : Json(nullptr));
        historial.push_back(ok);
    }
    return RespuestaFalsa::json(
        200, Json{{"reportadoEnPorIndice", reportados}, {"historialInsertadoPorIndice", historial}});
}

} // namespace

class PruebaSubidaGps : public QObject {
    Q_OBJECT
    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    std::shared_ptr<RelojFalso> reloj_;
    std::shared_ptr<FuenteUbicacionFalsa> geo_;
    std::unique_ptr<BackendFalso> backend_;
    bool hayRed_ = true;

    GpsBackgroundCredentials creds(qint64 empresa = 7) {
        return GpsBackgroundCredentials{QStringLiteral("tok-gps"), empresa};
    }
    bool ejecutar(qint64 empresa = 7) {
        return esperar(BackgroundGpsUploader::ejecutar(backend_->url(), creds(empresa)));
    }

private Q_SLOTS:
    void init() {
        prefs_ = reiniciarEntorno();
        reloj_ = instalarRelojFalso(ahoraSubida());
        geo_ = std::make_shared<FuenteUbicacionFalsa>();
        FuenteUbicacionGps::reemplazar(geo_);
        backend_ = std::make_unique<BackendFalso>();
        hayRed_ = true;
        BackgroundGpsUploader::ponerSondeoRed([this] { return hayRed_; });
        QDir(CarpetasApp::soporte() + QStringLiteral("/gps_cola")).removeRecursively();
        QDir(CarpetasApp::soporte() + QStringLiteral("/gps_dia")).removeRecursively();
        backend_->responder("POST", "/monitoreo/ubicacion", 200,
                            Json{{"reportadoEn", "2025-03-04 12:00:00"}, {"historialInsertado", true}});
    }
    void cleanup() {
        Registro::instancia().limpiar();
        FuenteUbicacionGps::reemplazar(nullptr);
        BackgroundGpsUploader::ponerSondeoRed({});
        backend_.reset();
    }

    void unLatidoRecienteSaltaElTrabajo_data() {
        QTest::addColumn<int>("edadSeg");
        QTest::addColumn<bool>("corre");
        QTest::newRow("100 s") << 100 << false;
        QTest::newRow("200 s") << 200 << true;
    }
    void unLatidoRecienteSaltaElTrabajo() {
        QFETCH(int, edadSeg);
        QFETCH(bool, corre);
        prefs_->ponerEntero(GpsStreamLatido::clave, reloj_->ahoraMs() - edadSeg * 1000LL);
        geo_->posicion = fixPrueba(19.4, -99.1, reloj_->ahoraMs(), 10);
        QVERIFY(ejecutar());
        QCOMPARE(geo_->tomas, corre ? 1 : 0);
        QCOMPARE(backend_->cuantas("POST", "/monitoreo/ubicacion"), corre ? 1 : 0);
        if (!corre)
            QCOMPARE(bitacoraDelDia(*prefs_),
                     QStringList{QStringLiteral("despertador|omitido: el GPS de la app ya está capturando")});
    }

    void laPrecisionAdmitidaDependeDeLaRed_data() {
        QTest::addColumn<bool>("red");
        QTest::addColumn<double>("precision");
        QTest::addColumn<bool>("usada");
        QTest::newRow("sin red 70 m") << false << 70.0 << true;
        QTest::newRow("sin red 90 m") << false << 90.0 << false;
        QTest::newRow("con red 50 m") << true << 50.0 << true;
        QTest::newRow("con red 60 m") << true << 60.0 << false;
        QTest::newRow("precisión infinita") << true << qInf() << false;
    }
    void laPrecisionAdmitidaDependeDeLaRed() {
        QFETCH(bool, red);
        QFETCH(double, precision);
        QFETCH(bool, usada);
        hayRed_ = red;
        geo_->posicion = fixPrueba(19.4, -99.1, reloj_->ahoraMs() - 1000, precision, 10.0);
        QVERIFY(ejecutar());
        QCOMPARE(geo_->limites, QList<std::chrono::milliseconds>{red ? 25000ms : 45000ms});
        QCOMPARE(backend_->cuantas("POST", "/monitoreo/ubicacion"), usada ? 1 : 0);
        const QStringList log = bitacoraDelDia(*prefs_);
        if (usada) {
            const Json cuerpo = backend_->ultima().json();
            QCOMPARE(cuerpo["velocidadKmh"], Json(36.0));
            QCOMPARE(cuerpo["origenCliente"], Json("ESCRITORIO"));
            QCOMPARE(cuerpo["desdeCola"], Json(true));
            QVERIFY(log.contains(QStringLiteral("enviado|despertador")));
        } else {
            QVERIFY2(log.last().startsWith(QStringLiteral("filtrado|despertador")),
                     qPrintable(log.join(u'\n')));
        }
    }

    void laUltimaPosicionConocidaSoloSiEsReciente_data() {
        QTest::addColumn<int>("edadSeg");
        QTest::addColumn<bool>("usada");
        QTest::newRow("60 s") << 60 << true;
        QTest::newRow("120 s") << 120 << false;
    }
    void laUltimaPosicionConocidaSoloSiEsReciente() {
        QFETCH(int, edadSeg);
        QFETCH(bool, usada);
        geo_->ultima = fixPrueba(19.4, -99.1, reloj_->ahoraMs() - edadSeg * 1000LL, 30);
        QVERIFY(ejecutar());
        QCOMPARE(backend_->cuantas("POST", "/monitoreo/ubicacion"), usada ? 1 : 0);
        if (!usada) {
            const QStringList log = bitacoraDelDia(*prefs_);
            QVERIFY(log.contains(QStringLiteral("error|despertador: lastKnown viejo 2min")));
            QCOMPARE(log.last(), QStringLiteral("error|despertador: sin coordenadas"));
        }
    }

    void elPuntoQueNoLlegaSeEncolaYSeMarca() {
        backend_->responder("POST", "/monitoreo/ubicacion", 503, Json::object());
        backend_->responder("POST", "/monitoreo/ubicacion/lote", 503, Json::object());
        geo_->posicion = fixPrueba(19.4, -99.1, reloj_->ahoraMs(), 10);
        QVERIFY(ejecutar(0));
        QCOMPARE(enCola(), size_t(1));
        QVERIFY(bitacoraDelDia(*prefs_).contains(QStringLiteral("encolado|despertador sin red/error")));
        QCOMPARE(backend_->ultima().cabecera("Authorization"), QStringLiteral("Bearer tok-gps"));
        QCOMPARE(backend_->ultima().cabecera("X-Id-Empresa"), QString());
        QCOMPARE(backend_->ultima().cabecera("X-NUVRA-Client-App"), QStringLiteral("nuvra-mobile"));
        // El archivo del día lo tiene encolado.
        QDir dias(CarpetasApp::soporte() + QStringLiteral("/gps_dia"));
        QFile f(dias.filePath(dias.entryList(QDir::Files).value(0)));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(GpsPuntoDia::plegarLineas(f.readAll().split('\n')).value(0).estado,
                 QStringLiteral("encolado"));
    }

    void loteDeCienHastaDondeElServidorReconoce() {
        sembrarCola(250);
        backend_->responderUnaVez("POST", "/monitoreo/ubicacion/lote", loteAceptado(100));
        backend_->responderUnaVez("POST", "/monitoreo/ubicacion/lote", loteAceptado(100, 40));
        auto cliente = BackgroundGpsUploader::crearCliente(backend_->url(), creds());
        QVERIFY(esperar(BackgroundGpsUploader::vaciarPorLote(cliente, *esperar(GpsColaStore::leer()))));
        const auto lotes = backend_->peticiones("POST", "/monitoreo/ubicacion/lote");
        QCOMPARE(lotes.size(), 2);
        QCOMPARE(lotes[0].json()["puntos"].size(), size_t(100));
        QCOMPARE(lotes[0].json()["origenCliente"], Json("ESCRITORIO"));
        QCOMPARE(
            json::aTexto(lotes[0].json()["puntos"][0]),
            QStringLiteral(
                R"({"lat":19.0,"lng":-99.0,"acc":5.0,"velocidadKmh":1.5,"t":1741000000000,"tr":false})"));
        QCOMPARE(enCola(), size_t(110));

        backend_->olvidarPeticiones();
        backend_->responder("POST", "/monitoreo/ubicacion/lote", loteAceptado(100));
        QVERIFY(esperar(BackgroundGpsUploader::vaciarPorLote(cliente, *esperar(GpsColaStore::leer()))));
        const auto resto = backend_->peticiones("POST", "/monitoreo/ubicacion/lote");
        QCOMPARE(resto.size(), 2);
        QCOMPARE(resto[1].json()["puntos"].size(), size_t(10));
        QCOMPARE(enCola(), size_t(0));
    }

    void queCuentaComoReconocidoEnUnLote_data() {
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<int>("quitados");
        QTest::addColumn<QString>("estado");
        QTest::newRow("historial vacío, hora presente")
            << R"({"reportadoEnPorIndice":["2025-03-04 12:00:00",null],"historialInsertadoPorIndice":[]})"
            << 1 << "enviado";
        QTest::newRow("historial en false")
            << R"({"reportadoEnPorIndice":["2025-03-04 12:00:00",null],"historialInsertadoPorIndice":[false,false]})"
            << 0 << "capturado";
        QTest::newRow("dedupe con espacios")
            << R"({"reportadoEnPorIndice":[null,null],"omitidoPorIndice":[" dedupe ",""]})" << 1 << "enviado";
        QTest::newRow("tiempo inválido")
            << R"({"reportadoEnPorIndice":[null,null],"omitidoPorIndice":["t_invalido","x"]})" << 1
            << "descartado";
        QTest::newRow("sin lista de horas")
            << R"({"historialInsertadoPorIndice":[true,true]})" << 0 << "capturado";
    }
    void queCuentaComoReconocidoEnUnLote() {
        QFETCH(QString, respuesta);
        QFETCH(int, quitados);
        QFETCH(QString, estado);
        const auto id = esperar(GpsDiaArchivoService::archivarEstatico(19, -99, 1741100000000, 5.0, 1.5,
                                                                       QStringLiteral("fg"), false));
        Json l = Json::array({puntoSubida(0, *id), puntoSubida(1)});
        QFile f(GpsColaStore::archivo());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(json::aBytes(l));
        f.close();
        backend_->responder("POST", "/monitoreo/ubicacion/lote",
                            RespuestaFalsa::json(200, Json::parse(respuesta.toStdString())));
        auto cliente = BackgroundGpsUploader::crearCliente(backend_->url(), creds());
        QCOMPARE(esperar(BackgroundGpsUploader::vaciarPorLote(cliente, l)), quitados > 0);
        QCOMPARE(enCola(), size_t(2 - quitados));
        const auto puntos = esperar(Registro::instancia().crear<GpsDiaArchivoService>().cargarDiaConVecinos(
            GpsDiaArchivoService::diaActual()));
        QCOMPARE(puntos.value(0).estado, estado);
    }

    void sinRutaDeLotesVaPuntoPorPuntoYNoSeAtoraConUnRechazo() {
        sembrarCola(3);
        backend_->responder("POST", "/monitoreo/ubicacion/lote", 404, Json::object());
        backend_->responderUnaVez("POST", "/monitoreo/ubicacion",
                                  RespuestaFalsa::json(422, Json{{"error", "t"}}));
        auto cliente = BackgroundGpsUploader::crearCliente(backend_->url(), creds());
        esperar(BackgroundGpsUploader::vaciarCola(cliente));
        QCOMPARE(backend_->cuantas("POST", "/monitoreo/ubicacion"), 3);
        QCOMPARE(enCola(), size_t(0));

        // Cualquier otra falla detiene la subida en ese punto.
        sembrarCola(3);
        backend_->olvidarPeticiones();
        backend_->responderUnaVez("POST", "/monitoreo/ubicacion", RespuestaFalsa::json(500, Json::object()));
        esperar(BackgroundGpsUploader::vaciarCola(cliente));
        QCOMPARE(backend_->cuantas("POST", "/monitoreo/ubicacion"), 1);
        QCOMPARE(enCola(), size_t(3));
    }

    void elClienteDelMonitoreo() {
        try {
            esperar(ApiMonitoreoService().listarSesionesActivas());
            QFAIL("debía fallar");
        } catch (const ErrorEstadoGeovia&) {
        }
        QCOMPARE(backend_->cuantas(), 0);

        GeoviaCallbacks c;
        const QString url = backend_->url();
        c.httpClientFn = [url] { return ClienteHttp(OpcionesClienteHttp{url, 3s, 3s, {}}); };
        Geovia::install(std::make_unique<GeoviaConfig>(std::move(c)));
        ApiMonitoreoService api;

        backend_->responder("GET", "/usuarios/sesiones", 200, Json{{"items", Json{{"a", 1}}}});
        QVERIFY(esperar(api.listarSesionesActivas()).isEmpty());
        backend_->responder("GET", "/usuarios/sesiones", 200,
                            Json{{"items", Json::array({Json{{"id", 1}}, 2, "x"})}});
        QCOMPARE(esperar(api.listarSesionesActivas()).size(), 1);

        for (const auto& [cerradas, esperado] :
             {std::pair{Json(3), 3}, std::pair{Json("3"), 3}, std::pair{Json("tres"), 0}}) {
            backend_->responder("POST", "/usuarios/sesiones/cerrar-inactivas", 200,
                                Json{{"cerradas", cerradas}});
            QCOMPARE(esperar(api.cerrarSesionesInactivas()), esperado);
        }
        QCOMPARE(backend_->ultima().json(), Json::object());

        for (int estado : {404, 405}) {
            backend_->responder("GET", "/monitoreo/mi-recorrido", estado, Json::object());
            try {
                esperar(api.obtenerMiRecorrido(QStringLiteral("2025-03-04")));
                QFAIL("debía fallar");
            } catch (const ErrorEstadoGeovia& e) {
                QCOMPARE(QString::fromUtf8(e.what()),
                         QStringLiteral("Servidor sin /monitoreo/mi-recorrido; actualiza el backend."));
            }
        }
        backend_->responder("GET", "/monitoreo/mi-recorrido", 500, Json::object());
        QVERIFY_THROWS_EXCEPTION(ErrorHttp, esperar(api.obtenerMiRecorrido(QStringLiteral("2025-03-04"))));
        QCOMPARE(backend_->ultima().parametro("fecha"), QStringLiteral("2025-03-04"));

        backend_->responder("GET", "/monitoreo/mi-recorrido.txt", RespuestaFalsa::vacia(200));
        QCOMPARE(esperar(api.descargarMiRecorridoTxt(QStringLiteral("2025-03-04"))), QString());
        QCOMPARE(backend_->ultima().cabecera("Accept"), QStringLiteral("text/plain"));

        backend_->responder("DELETE", "^/usuarios/sesiones/.*", 200, Json::object());
        esperar(api.cerrarSesionRemota(QStringLiteral("a/b c")));
        QCOMPARE(backend_->ultima().rutaCruda, QStringLiteral("/usuarios/sesiones/a%2Fb%20c"));

        backend_->responder("POST", "/monitoreo/bitacora/generar", 200,
                            Json{{"km", "12.5"}, {"bitacoraGuardada", "S"}});
        const auto bitacora = esperar(api.generarBitacora(QStringLiteral("2025-03-04"), 9));
        QCOMPARE(bitacora.km, 12.5);
        QVERIFY(!bitacora.bitacoraGuardada);
        QCOMPARE(json::aTexto(backend_->ultima().json()),
                 QStringLiteral(R"({"idUsuario":9,"fecha":"2025-03-04"})"));

        for (const auto& [valor, inserto] :
             {std::pair{Json(true), true}, std::pair{Json(1), true}, std::pair{Json("1"), true},
              std::pair{Json("S"), true}, std::pair{Json("N"), false}, std::pair{Json(0), false}}) {
            QCOMPARE(
                ReporteUbicacionRespuesta::fromJson(Json{{"historialInsertado", valor}}).historialInsertado,
                inserto);
        }
        QCOMPARE(ReporteUbicacionRespuesta::fromJson(Json{{"intervaloSeg", "abc"}}).intervaloSeg, 300);
    }

    void elOrigenDelEquipo() {
        QCOMPARE(OrigenCliente::detectar(), QStringLiteral("ESCRITORIO"));
        QCOMPARE(OrigenCliente::etiquetaUi(QStringLiteral(" movil ")), QStringLiteral("Celular"));
        QCOMPARE(OrigenCliente::etiquetaUi(QStringLiteral("escritorio")), QStringLiteral("Windows"));
        QCOMPARE(OrigenCliente::etiquetaUi(QStringLiteral("reloj")), QString());
        QCOMPARE(OrigenCliente::iconoUi(QStringLiteral("reloj")), QStringLiteral("devices_other"));
    }

    void losServiciosDeEscritorioQuedanQuietos() {
        auto& ws = Registro::instancia().crear<MonitoreoWsClient>();
        QVERIFY(!ws.habilitado());
        QVERIFY(!ws.modo.value());
        auto& gps = Registro::instancia().crear<MonitoreoGpsService>();
        esperar(gps.iniciarTrasSesion());
        esperar(gps.iniciarTrasSesion(false));
        QVERIFY(!gps.activo.value());
        QCOMPARE(gps.periodoTimerMs_(), 0);
        QVERIFY(!gps.hayStream_());
        QCOMPARE(gps.intervaloSeg.value(), 300);
        QVERIFY(std::isinf(gps.filtro_.mejorPrecision));
        Registro::instancia().quitar<MonitoreoWsClient>();
        QCOMPARE(backend_->cuantas(), 0);
    }
};

NUVRA_PRUEBA(PruebaSubidaGps)
#include "prueba_subida_gps.moc"
