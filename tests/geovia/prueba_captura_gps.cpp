#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "fuente_ubicacion_falsa.h"
#include "geovia/src/api/api_monitoreo_service.h"
#include "geovia/src/archive/gps_punto_dia.h"
#include "geovia/src/capture/filtro_muestra_gps.h"
#include "geovia/src/capture/gps_cola_store.h"
#include "geovia/src/capture/monitoreo_gps_service.h"
#include "geovia/src/config/geovia_config.h"
#include "geovia/src/diagnostics/gps_capture_log_service.h"
#include "marco/http/cliente_http.h"
#include "marco/json/json.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimeZone>
#include <cmath>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace std::chrono_literals;

namespace {

// Una captura cuya toma de posición falla: la prueba de diagnóstico debe dejar todo como estaba.
class CapturaQueFalla : public MonitoreoGpsService {
public:
    QCoro::Task<bool> tickGps_(bool, bool) override {
        throw std::runtime_error("sin receptor");
        co_return false;
    }
};

QStringList bitacoraCaptura(AlmacenPreferencias& prefs) {
    QStringList r;
    const auto j = json::parsear(
        prefs.texto(GpsCaptureLogService::prefijoDia + QStringLiteral("2025-03-04")).value_or(QString()));
    if (!j) return r;
    for (const auto& e : *j)
        r << json::leerTexto(e, "ev") + QLatin1Char('|') + json::leerTexto(e, "d");
    return r;
}

// Desplazamiento hacia el norte en metros.
double latMas(double lat, double metros) {
    return lat + metros / 6378137.0 * 180.0 / M_PI;
}

} // namespace

class PruebaCapturaGps : public QObject {
    Q_OBJECT
    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    std::shared_ptr<RelojFalso> reloj_;
    std::shared_ptr<FuenteUbicacionFalsa> geo_;
    std::unique_ptr<BackendFalso> backend_;
    bool online_ = true;
    std::optional<GpsLecturaTermica> termica_;
    QStringList avisos_;

    void instalarConfig() {
        GeoviaCallbacks c;
        const QString url = backend_->url();
        c.httpClientFn = [url] { return ClienteHttp(OpcionesClienteHttp{url, 3s, 3s, {}}); };
        c.onlineFn = [this] { return online_; };
        c.sessionClosingFn = [] { return false; };
        c.moduloOnFn = [] { return true; };
        c.requestLocationAlwaysFn = [this](bool, bool) -> QCoro::Task<bool> {
            co_return geo_->permisoActual == PermisoUbicacionGps::siempre;
        };
        c.readThermalFn = [this]() -> QCoro::Task<std::optional<GpsLecturaTermica>> { co_return termica_; };
        Geovia::install(std::make_unique<GeoviaConfig>(std::move(c)));
    }

    MonitoreoGpsService& captura() { return Registro::instancia().crear<MonitoreoGpsService>(); }

private Q_SLOTS:
    void init() {
        prefs_ = reiniciarEntorno();
        reloj_ = instalarRelojFalso(QDateTime(QDate(2025, 3, 4), QTime(18, 0), QTimeZone::utc()));
        geo_ = std::make_shared<FuenteUbicacionFalsa>();
        FuenteUbicacionGps::reemplazar(geo_);
        backend_ = std::make_unique<BackendFalso>();
        online_ = true;
        termica_.reset();
        avisos_.clear();
        MonitoreoGpsService::ponerAvisador(
            [this](const QString& t, const QString& m, int) { avisos_ << t + u'|' + m; });
        QDir(CarpetasApp::soporte() + QStringLiteral("/gps_cola")).removeRecursively();
        QDir(CarpetasApp::soporte() + QStringLiteral("/gps_dia")).removeRecursively();
        instalarConfig();
    }
    void cleanup() {
        Registro::instancia().limpiar();
        FuenteUbicacionGps::reemplazar(nullptr);
        MonitoreoGpsService::ponerAvisador({});
        backend_.reset();
    }

    void laPruebaDeDiagnosticoSoloEscribeSuRenglon() {
        auto& gps = captura();
        esperar(gps.probarCapturaDiagnostico());
        QVERIFY(!gps.activo.value());
        QCOMPARE(bitacoraCaptura(*prefs_),
                 QStringList{QStringLiteral("capturado|prueba manual desde Configuración")});
        QVERIFY(avisos_.isEmpty());

        auto& falla = Registro::instancia().poner<MonitoreoGpsService>(std::make_unique<CapturaQueFalla>());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, esperar(falla.probarCapturaDiagnostico()));
        QVERIFY(!falla.activo.value());
        QVERIFY(avisos_.isEmpty());
        QCOMPARE(backend_->cuantas(), 0);
        QCOMPARE(geo_->flujos.size(), 0);
    }

    void alSalirSoloAvisaQueNoComparteSiCapturaba() {
        backend_->responder("POST", "/monitoreo/ubicacion", 500, Json::object());
        auto& gps = captura();
        esperar(gps.detenerTrasCierreSesion());
        QCOMPARE(backend_->cuantas(), 0);

        prefs_->ponerEntero(GpsStreamLatido::clave, reloj_->ahoraMs());
        gps.activo = true;
        gps.caliente = true;
        gps.filtro_.rechazosPrecision = 3;
        gps.velocidadKmh = 20.0;
        esperar(gps.detenerTrasCierreSesion());
        QCOMPARE(backend_->cuantas("POST", "/monitoreo/ubicacion"), 1);
        QCOMPARE(
            json::aTexto(backend_->ultima().json()),
            QStringLiteral(
                R"({"lat":0.0,"lng":0.0,"tiempoReal":false,"compartiendo":"N","origenCliente":"ESCRITORIO"})"));
        QVERIFY(!gps.activo.value());
        QVERIFY(!gps.velocidadKmh.value());
        QVERIFY(QTest::qWaitFor([this] { return !prefs_->contiene(GpsStreamLatido::clave); }, 1000));
        // Lo que sabe de la precisión y del calor sigue.
        QVERIFY(gps.caliente.value());
        QCOMPARE(gps.filtro_.rechazosPrecision, 3);
    }

    void elIntervaloDelServidorSeNormaliza_data() {
        QTest::addColumn<int>("respuesta");
        QTest::addColumn<int>("queda");
        QTest::newRow("30 es tiempo real") << 30 << 5;
        QTest::newRow("0") << 0 << 300;
        QTest::newRow("-1") << -1 << 300;
        QTest::newRow("901") << 901 << 300;
        QTest::newRow("60") << 60 << 60;
        QTest::newRow("900") << 900 << 900;
    }
    void elIntervaloDelServidorSeNormaliza() {
        QFETCH(int, respuesta);
        QFETCH(int, queda);
        QCOMPARE(normalizarIntervaloGps(respuesta).value_or(300), queda);
        QCOMPARE(esTiempoRealGps(queda), queda == 5);
    }

    void unaRespuestaSinIntervaloCuentaComoTrescientos_data() {
        QTest::addColumn<QString>("respuesta");
        QTest::newRow("sin clave") << "{}";
        QTest::newRow("texto") << R"({"intervaloSeg":"abc"})";
    }
    void unaRespuestaSinIntervaloCuentaComoTrescientos() {
        QFETCH(QString, respuesta);
        backend_->responder("GET", "/monitoreo/mi-config", 200, Json::parse(respuesta.toStdString()));
        QCOMPARE(esperar(ApiMonitoreoService().obtenerMiIntervalo()), 300);
    }

    void elEspacioEntreEnviosDirectos_data() {
        QTest::addColumn<int>("intervalo");
        QTest::addColumn<qint64>("gapMs");
        QTest::newRow("300") << 300 << qint64(180000);
        QTest::newRow("60") << 60 << qint64(36000);
        QTest::newRow("900") << 900 << qint64(540000);
        QTest::newRow("tiempo real") << 5 << qint64(2500);
    }
    void elEspacioEntreEnviosDirectos() {
        QFETCH(int, intervalo);
        QFETCH(qint64, gapMs);
        QCOMPARE(gapMinimoEnvioGpsMs(intervalo), gapMs);
    }

    void elCalorTieneHisteresis_data() {
        QTest::addColumn<bool>("antes");
        QTest::addColumn<double>("bateria");
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("despues");
        QTest::newRow("41.9 fresco") << false << 41.9 << 0 << false;
        QTest::newRow("42.0 caliente") << false << 42.0 << 0 << true;
        QTest::newRow("39.5 sigue caliente") << true << 39.5 << 0 << true;
        QTest::newRow("39.0 se enfría") << true << 39.0 << 0 << false;
        QTest::newRow("estado 2 a cualquier temperatura") << false << 20.0 << 2 << true;
    }
    void elCalorTieneHisteresis() {
        QFETCH(bool, antes);
        QFETCH(double, bateria);
        QFETCH(int, estado);
        QFETCH(bool, despues);
        QCOMPARE(calienteTrasLecturaGps(antes, bateria, estado), despues);
    }

    void elCalorCambiaElFlujoYLoAnota() {
        geo_->permisoActual = PermisoUbicacionGps::siempre;
        auto& gps = captura();
        gps.intervaloSeg = 5;
        gps.activo = true;
        esperar(gps.arrancarMuestreo_(false));
        QVERIFY(hastaQue([this] { return geo_->abiertos() == 1; }));
        QCOMPARE(geo_->flujos.last()->precision, PrecisionFlujoGps::mejor);
        QCOMPARE(geo_->flujos.last()->filtro, 3);

        termica_ = GpsLecturaTermica{42.0, 0};
        esperar(gps.revisarTemperatura_());
        QVERIFY(gps.caliente.value());
        QVERIFY(hastaQue([this] { return geo_->flujos.size() == 2 && geo_->abiertos() == 1; }));
        QCOMPARE(geo_->flujos.last()->precision, PrecisionFlujoGps::alta);
        QCOMPARE(geo_->flujos.last()->filtro, 25);
        QCOMPARE(gps.periodoTimerMs_(), 60000);

        // Una segunda lectura antes de un minuto no se hace.
        termica_ = GpsLecturaTermica{39.0, 0};
        esperar(gps.revisarTemperatura_());
        QVERIFY(gps.caliente.value());
        reloj_->avanzarMs(60000);
        esperar(gps.revisarTemperatura_());
        QVERIFY(!gps.caliente.value());
        QCOMPARE(bitacoraCaptura(*prefs_),
                 QStringList(
                     {QStringLiteral("calor|teléfono caliente (bat=42.0°C, térmico=0): GPS sin modo denso"),
                      QStringLiteral("enfriado|teléfono enfriado (bat=39.0°C): GPS normal")}));
    }

    void conCapturaEncendidaElTiempoRealUsaFlujoYCicloDeCinco() {
        backend_->responder("GET", "/monitoreo/mi-config", 200, Json{{"intervaloSeg", 30}});
        auto& gps = captura();
        gps.activo = true;
        esperar(gps.arrancarMuestreo_(false));
        QCOMPARE(gps.periodoTimerMs_(), 300000);
        QVERIFY(!gps.hayStream_());

        esperar(gps.cicloPeriodico_());
        QCOMPARE(gps.intervaloSeg.value(), 5);
        QVERIFY(gps.esTiempoReal());
        QVERIFY(hastaQue([&gps] { return gps.hayStream_(); }));
        QCOMPARE(gps.periodoTimerMs_(), 5000);
        QCOMPARE(geo_->abiertos(), 1);

        // Otro ciclo antes de un minuto no vuelve a preguntar.
        reloj_->avanzarMs(30000);
        esperar(gps.cicloPeriodico_());
        QCOMPARE(backend_->cuantas("GET", "/monitoreo/mi-config"), 1);
        reloj_->avanzarMs(30000);
        esperar(gps.cicloPeriodico_());
        QCOMPARE(backend_->cuantas("GET", "/monitoreo/mi-config"), 2);

        esperar(gps.detenerMuestreo_());
        QCOMPARE(gps.periodoTimerMs_(), 0);
        QCOMPARE(geo_->abiertos(), 0);
    }

    void sinRedNoPreguntaElIntervaloYElSiguienteCicloLoIntenta() {
        backend_->responder("GET", "/monitoreo/mi-config", 200, Json{{"intervaloSeg", 120}});
        auto& gps = captura();
        gps.activo = true;
        online_ = false;
        esperar(gps.cicloPeriodico_());
        esperar(gps.cicloPeriodico_());
        QCOMPARE(backend_->cuantas(), 0);
        online_ = true;
        esperar(gps.cicloPeriodico_());
        QCOMPARE(backend_->cuantas("GET", "/monitoreo/mi-config"), 1);
        QCOMPARE(gps.intervaloSeg.value(), 120);
        QCOMPARE(gps.periodoTimerMs_(), 120000);
    }

    void elLatidoUnaVezPorMinutoYNuncaTrasUnaFalla() {
        auto& gps = captura();
        gps.intervaloSeg = 5;
        gps.activo = true;
        esperar(gps.arrancarMuestreo_(false));
        QVERIFY(hastaQue([&gps] { return gps.hayStream_(); }));
        gps.marcarLatidoSiStreamVivo_();
        QCOMPARE(prefs_->entero(GpsStreamLatido::clave), std::optional<qint64>(reloj_->ahoraMs()));
        const qint64 primero = reloj_->ahoraMs();
        reloj_->avanzarMs(59000);
        gps.marcarLatidoSiStreamVivo_();
        QCOMPARE(prefs_->entero(GpsStreamLatido::clave), std::optional<qint64>(primero));
        reloj_->avanzarMs(1000);
        gps.marcarLatidoSiStreamVivo_();
        QCOMPARE(prefs_->entero(GpsStreamLatido::clave), std::optional<qint64>(reloj_->ahoraMs()));

        geo_->flujos.last()->alError(QStringLiteral("sin señal"));
        QCOMPARE(gps.periodoTimerMs_(), 5000);
        reloj_->avanzarMs(120000);
        gps.marcarLatidoSiStreamVivo_();
        QCOMPARE(prefs_->entero(GpsStreamLatido::clave), std::optional<qint64>(primero + 60000));
    }

    void sinPermisoUnCicloCadaQuinceSinFlujo() {
        geo_->permisoActual = PermisoUbicacionGps::denegado;
        auto& gps = captura();
        gps.intervaloSeg = 5;
        gps.activo = true;
        esperar(gps.arrancarMuestreo_(false));
        QVERIFY(hastaQue([&gps] { return gps.periodoTimerMs_() == 15000; }));
        QVERIFY(!gps.hayStream_());
        QCOMPARE(geo_->flujos.size(), 0);
        QVERIFY(bitacoraCaptura(*prefs_).contains(QStringLiteral("permiso|falta Permitir todo el tiempo")));
    }

    void unaMuestraEntreEnviosSeFiltraArchivaYEncola() {
        auto& gps = captura();
        gps.activo = true;
        gps.ultimoEnvioMs_ = reloj_->ahoraMs();
        const qint64 t0 = reloj_->ahoraMs();
        esperar(gps.onPosicionStream_(fixPrueba(19.4, -99.1, t0, 8)));
        QCOMPARE(gps.pendientes.value(), 1);
        QCOMPARE(gps.cola_.value(0).ia.has_value(), true);
        // Un salto de 700 m en 5 s no pasa.
        esperar(gps.onPosicionStream_(fixPrueba(latMas(19.4, 700), -99.1, t0 + 5000, 8)));
        QCOMPARE(gps.pendientes.value(), 1);
        QVERIFY(bitacoraCaptura(*prefs_).last().startsWith(QStringLiteral("filtrado|salto 700m en 5s")));
        QDir dias(CarpetasApp::soporte() + QStringLiteral("/gps_dia"));
        QFile f(dias.filePath(QStringLiteral("2025-03-04.jsonl")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const auto puntos = GpsPuntoDia::plegarLineas(f.readAll().split('\n'));
        QCOMPARE(puntos.size(), 1);
        QCOMPARE(puntos[0].origen, QStringLiteral("fg"));
        QCOMPARE(puntos[0].estado, QStringLiteral("encolado"));
        QCOMPARE(puntos[0].acc, std::optional<double>(8));

        // Sin envío directo previo, la posición iría directo (vacío aquí): nada se archiva.
        gps.ultimoEnvioMs_.reset();
        esperar(gps.onPosicionStream_(fixPrueba(19.41, -99.1, t0 + 60000, 8)));
        QCOMPARE(gps.pendientes.value(), 1);
    }

    void alIrAlFondoArmaElDespertadorSiElFlujoNoTraeMuestras() {
        int asegurados = 0, armados = 0;
        GeoviaCallbacks c;
        c.onlineFn = [] { return false; };
        c.ensureWakeUpFn = [&asegurados]() -> QCoro::Task<> {
            ++asegurados;
            co_return;
        };
        c.armBackgroundWakeUpFn = [&armados]() -> QCoro::Task<> {
            ++armados;
            co_return;
        };
        Geovia::install(std::make_unique<GeoviaConfig>(std::move(c)));
        auto& gps = captura();
        gps.cambioCicloVida(EstadoAppGps::pausada);
        QCOMPARE(asegurados + armados, 0);

        gps.intervaloSeg = 5;
        gps.activo = true;
        esperar(gps.arrancarMuestreo_(false));
        QVERIFY(hastaQue([&gps] { return gps.hayStream_(); }));
        gps.cambioCicloVida(EstadoAppGps::pausada);
        QCOMPARE(asegurados, 1);
        QCOMPARE(armados, 1);
        // Con una muestra aceptada hace menos de 90 s el flujo basta.
        gps.marcarPosicionAceptada_(fixPrueba(19.4, -99.1, reloj_->ahoraMs()));
        reloj_->avanzarMs(90000);
        gps.cambioCicloVida(EstadoAppGps::pausada);
        QCOMPARE(asegurados, 2);
        QCOMPARE(armados, 1);

        gps.cambioCicloVida(EstadoAppGps::reanudada);
        QCOMPARE(asegurados, 3);
        QVERIFY(hastaQue([this, &gps] { return gps.hayStream_() && geo_->flujos.size() == 2; }));
        QCOMPARE(gps.periodoTimerMs_(), 5000);
    }

    void elFiltroDeMuestras() {
        EstadoFiltroGps e;
        QStringList log;
        auto anotar = [&log](const QString& d, const QString& ev, const FixGps&, std::optional<double>,
                             std::optional<double>) { log << ev + u'|' + d; };
        const qint64 ahora = 1000000;
        // La primera pasa sea cual sea su precisión.
        QVERIFY(aceptaMuestraGps(e, fixPrueba(19.4, -99.1, 0, 300), ahora, anotar));
        QCOMPARE(e.mejorPrecision, 300.0);
        e.mejorPrecision = 8;
        marcarPosicionAceptadaGps(e, fixPrueba(19.4, -99.1, 0, 8), ahora);
        for (int i = 0; i < 5; ++i)
            QVERIFY(!aceptaMuestraGps(e, fixPrueba(19.4, -99.1, 1000, 60), ahora, anotar));
        QCOMPARE(log.count(QStringLiteral("filtrado|precision>50.0m")), 5);
        QVERIFY(aceptaMuestraGps(e, fixPrueba(19.4, -99.1, 1000, 60), ahora, anotar));
        QVERIFY(aceptaMuestraGps(e, fixPrueba(19.4, -99.1, 1000, 5), ahora, anotar));
        QCOMPARE(e.rechazosPrecision, 0);
        QCOMPARE(e.mejorPrecision, 5.0);
        for (double acc : {50.0, qInf(), qQNaN()})
            QVERIFY(aceptaMuestraGps(e, fixPrueba(19.4, -99.1, 1000, acc), ahora, anotar));

        log.clear();
        QVERIFY(!aceptaMuestraGps(e, fixPrueba(latMas(19.4, 700), -99.1, 5000, 5), ahora, anotar));
        QVERIFY(!aceptaMuestraGps(e, fixPrueba(latMas(19.4, 700), -99.1, 12000, 5), ahora, anotar));
        QVERIFY(aceptaMuestraGps(e, fixPrueba(latMas(19.4, 499.999), -99.1, 10000, 5), ahora, anotar));
        QVERIFY(aceptaMuestraGps(e, fixPrueba(latMas(19.4, 5000), -99.1, 0, 5), ahora, anotar));
        QCOMPARE(log, QStringList({QStringLiteral("filtrado|salto 700m en 5s"),
                                   QStringLiteral("filtrado|velocidad imposible 210km/h")}));
        // Tras 45 s sin aceptar nada, un tramo nuevo aunque esté lejos.
        QVERIFY(aceptaMuestraGps(e, fixPrueba(latMas(19.4, 5000), -99.1, 3000, 5), ahora + 45000, anotar));
        QCOMPARE(log.last(),
                 QStringLiteral("capturado|nuevo_tramo tras hueco 45s (ancla anterior descartada)"));
    }

    void laVelocidadEstimada_data() {
        QTest::addColumn<double>("velMs");
        QTest::addColumn<double>("metros");
        QTest::addColumn<int>("ms");
        QTest::addColumn<bool>("conAncla");
        QTest::addColumn<double>("esperada");
        QTest::newRow("36 y 38") << 10.0 << 38.0 / 3.6 * 10 << 10000 << true << 36.7;
        QTest::newRow("36 y 50") << 10.0 << 50.0 / 3.6 * 10 << 10000 << true << 50.0;
        QTest::newRow("1.4 m en 2 s") << qQNaN() << 1.4 << 2000 << true << 0.0;
        QTest::newRow("0.2 m/s sin ancla") << 0.2 << 0.0 << 0 << false << 12.5;
        QTest::newRow("solo el dispositivo") << 10.0 << 0.0 << 500 << true << 36.0;
    }
    void laVelocidadEstimada() {
        QFETCH(double, velMs);
        QFETCH(double, metros);
        QFETCH(int, ms);
        QFETCH(bool, conAncla);
        QFETCH(double, esperada);
        EstadoFiltroGps e;
        if (conAncla) marcarPosicionAceptadaGps(e, fixPrueba(19.4, -99.1, 0), 0);
        const double v = velocidadDesdeGps(e, fixPrueba(latMas(19.4, metros), -99.1, ms, 5, velMs), 12.5);
        QVERIFY2(std::abs(v - esperada) < 1e-6, qPrintable(QString::number(v)));
        QCOMPARE(velocidadDesdeGps(EstadoFiltroGps{}, fixPrueba(1, 1, 0, 5, 0.2), std::nullopt), 0.0);
    }
};

NUVRA_PRUEBA(PruebaCapturaGps)
#include "prueba_captura_gps.moc"
