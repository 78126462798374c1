/*
 * Checks the controller that follows a team on the map: how it reads each member, polls the
 * server, joins live points to trails, loads a day's route and moves the camera. A fake clock
 * stands at 10:00 on 2025-03-04 and the fake backend supplies the replies, so ages, throttles and
 * intervals are moved by hand instead of waited for. Tests set a reply, fire a timer or call a
 * method, and then read the controller's observable values, the notices collected by the callbacks
 * and the requests received. The controller lives in the registry, which cleanup empties before
 * destroying the window and its map.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/auth_estado_app_service.h"
#include "geovia/src/api/api_monitoreo_service.h"
#include "geovia/src/config/geovia_config.h"
#include "geovia/src/maps/mapa_vista.h"
#include "geovia/src/maps/osm_tile_cache.h"
#include "geovia/src/maps/polyline_flechas.h"
#include "geovia/src/ui/monitoreo_controller.h"
#include "marco/http/cliente_http.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/registro.h"

#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <ctime>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace std::chrono_literals;

namespace {

// Coincides with the centre the controller uses when there is no saved zone, as the "sin zona" row
// shows.
constexpr double latBase = 19.4326;
constexpr double lngBase = -99.1332;
// Must agree with the date that init gives to the fake clock; otherwise routes and trails made
// with it would belong to another day.
const QString hoy = QStringLiteral("2025-03-04");

// Metros hacia el norte en grados de latitud, en la esfera de 6 371 km.
double alNorte(double metros) {
    // Arc length over radius gives radians, turned here into degrees: 10 m is about 0.00009°. All
    // points share one longitude, so the distance between two of them is the difference of their
    // metres.
    return latBase + metros / 6371000.0 * 180.0 / 3.14159265358979323846;
}

// By default a healthy member: sharing, reported ten seconds before the fake clock, five seconds
// old and with a 300 s interval. Passing nullopt leaves the key out altogether, which is how the
// tests obtain a member without position or without an interval of their own.
Json miembro(qint64 id, std::optional<double> lat = latBase,
             QString reportadoEn = QStringLiteral("2025-03-04T09:59:50"), int hace = 5,
             std::optional<int> intervalo = 300) {
    Json j = Json::object();
    j["idUsuario"] = id;
    j["nombreCompleto"] = QStringLiteral("Empleado %1").arg(id).toStdString();
    j["compartiendo"] = "S";
    if (lat) {
        j["latitud"] = *lat;
        j["longitud"] = lngBase;
    }
    j["reportadoEn"] = reportadoEn.toStdString();
    j["haceSegundos"] = hace;
    if (intervalo) j["intervaloSeg"] = *intervalo;
    return j;
}

// The global interval is what a member without their own falls back to, and the server's day can
// differ from the local one.
Json respuestaEquipo(const QList<Json>& items, const QString& hoyServidor = hoy) {
    Json lista = Json::array();
    for (const Json& i : items)
        lista.push_back(i);
    return Json{{"items", lista}, {"intervaloSegGlobal", 300}, {"hoyYmd", hoyServidor.toStdString()}};
}

// Un recorrido de `n` puntos cada `pasoM` metros hacia el norte, desde `desdeM`.
Json recorrido(qint64 id, const QString& fecha, int n, double pasoM = 10, double desdeM = 0) {
    // The points go in polyline and puntos stays empty. The first is at desdeM and the last at
    // desdeM + (n - 1) × pasoM: ten points with the default step end at 90 m, not 100.
    Json puntos = Json::array();
    for (int i = 0; i < n; ++i)
        puntos.push_back(Json{{"lat", alNorte(desdeM + i * pasoM)}, {"lng", lngBase}});
    // km and litros are the same whatever the points say, so the "3.50 km · 0.35 L" notices can be
    // compared as fixed text.
    return Json{{"idUsuario", id},    {"fecha", fecha.toStdString()},
                {"polyline", puntos}, {"puntos", Json::array()},
                {"puntosGps", n},     {"km", 3.5},
                {"litros", 0.35},     {"bitacoraGuardada", true}};
}

} // namespace

class PruebaMonitoreoController : public QObject, protected MontajeCliente {
    Q_OBJECT
    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    std::shared_ptr<RelojFalso> reloj_;
    std::unique_ptr<QMainWindow> ventana_;
    // The window owns it; this is a plain pointer that cleanup resets after the window has gone.
    MapaVista* mapa_ = nullptr;
    // The permission callbacks read these two flags on each call, so a test can grant or withdraw
    // a permission after installation.
    bool puedeVer_ = true;
    bool puedeConfigurar_ = true;
    QStringList avisosEnLinea_;
    QStringList avisosSinSenal_;

    // Opens the controller as the application does, through its binding. With a map, the view is
    // attached and drawn before returning, because camera checks need a map that can already move.
    // A timeout only warns, so the checks that follow are the ones that fail.
    MonitoreoController& abrir(bool conMapa = false) {
        if (conMapa)
            mapa_ = new MapaVista(osmMapOptions({latBase, lngBase}, 12), osmTileLayer(), ventana_.get());
        MonitoreoBinding().dependencies();
        auto& c = Registro::instancia().buscar<MonitoreoController>();
        if (conMapa) {
            c.mapaIncrustado()->adjuntar(mapa_);
            ventana_->setCentralWidget(mapa_);
            mapa_->show();
            if (!hastaQue([&] { return c.mapaIncrustado()->dibujado(); })) qWarning("El mapa no se dibujó");
        }
        if (!hastaQue([&] { return c.mapaListo.value(); })) qWarning("El controlador no quedó listo");
        return c;
    }

    // Una vuelta del sondeo, como la da su temporizador.
    void sondear(MonitoreoController& c) {
        QVERIFY(c.timerSondeo());
        // Both counters are read before firing. The request count rises when the server hears the
        // question and tic when the controller has dealt with the answer; waiting for the first
        // alone would let a test read the old team.
        const int antes = backend_->cuantas("GET", "/monitoreo/instaladores");
        const int tic = c.tic;
        QMetaObject::invokeMethod(c.timerSondeo(), "timeout");
        // A failed check in this helper leaves the helper and not the test that called it, though
        // QtTest does record the failure.
        QVERIFY(hastaQue(
            [&] { return backend_->cuantas("GET", "/monitoreo/instaladores") > antes && c.tic > tic; }));
    }

    // Replaces the reply for the polls to come; what the controller already holds stays as it is
    // until sondear runs.
    void equipo(const QList<Json>& items) {
        backend_->responder("GET", "/monitoreo/instaladores", 200, respuestaEquipo(items));
    }

private Q_SLOTS:
    void init() {
        prefs_ = montarBackend();
        reloj_ = instalarRelojFalso(QDateTime(QDate(2025, 3, 4), QTime(10, 0)));
        puedeVer_ = true;
        puedeConfigurar_ = true;
        avisosEnLinea_.clear();
        avisosSinSenal_.clear();
        GeoviaCallbacks cb;
        const QString url = backend_->url();
        cb.httpClientFn = [url] { return ClienteHttp(OpcionesClienteHttp{url, 3s, 3s, {}}); };
        cb.baseUrlFn = [url] { return url; };
        cb.watchTeamFn = [this] { return puedeVer_; };
        cb.configMonitoreoFn = [this] { return puedeConfigurar_; };
        // The callback receives the body first and the title last. They are stored as "title |
        // body", so one comparison covers both.
        cb.notifyOnlineFn = [this](QString cuerpo, qint64, QString, QString titulo) {
            avisosEnLinea_ << titulo + QStringLiteral(" | ") + cuerpo;
        };
        cb.notifyNoSignalFn = [this](QString cuerpo, qint64, QString, QString titulo) {
            avisosSinSenal_ << titulo + QStringLiteral(" | ") + cuerpo;
        };
        Geovia::install(std::make_unique<GeoviaConfig>(std::move(cb)));
        servicio<ApiMonitoreoService>();
        // Gives every test an empty team as a starting reply, since opening the controller asks
        // for the list straight away.
        equipo({});
        // Los tiles del mapa los contesta el servidor falso, sin prefetch.
        qputenv("NUVRA_MAPAS_TILES", url.toUtf8());
        OsmTileCache::reiniciarEstado();
        OsmTileCache::ponerEspera([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(640, 480);
        ventana_->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
        AppBanner::cerrarActual();
    }
    void cleanup() {
        // The controller goes before the window because it holds the map that the window owns.
        Registro::instancia().limpiar();
        ventana_.reset();
        mapa_ = nullptr;
        OsmTileCache::ponerEspera({});
        const QString tiles = esperar(OsmTileCache::ensureDir());
        // The deletion is recursive, so it goes ahead only if the path ends in the cache's own
        // folder name.
        if (tiles.endsWith(OsmTileCache::nombreCarpeta)) QDir(tiles).removeRecursively();
        OsmTileCache::reiniciarEstado();
        qunsetenv("NUVRA_MAPAS_TILES");
        desmontarBackend();
    }

    // ------------------------------------------------------------ valores de un empleado

    void senalYEstado_data() {
        QTest::addColumn<Json>("item");
        QTest::addColumn<int>("umbral");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<bool>("fresca");
        // All the rows built here share one reported time, 09:05:33, which the offline text prints
        // without seconds.
        const auto con = [](std::optional<int> intervalo, int hace) {
            return miembro(7, latBase, QStringLiteral("2025-03-04T09:05:33"), hace, intervalo);
        };
        // The expected thresholds fit three intervals plus 15 s, kept between 90 and 1800: 20 s
        // gives 75 and rises to 90, 600 s gives 1815 and falls to 1800, and a missing interval
        // counts as 60 s, 195.
        QTest::newRow("intervalo 20") << con(20, 10) << 90 << "Hace 10s" << true;
        QTest::newRow("intervalo 600") << con(600, 10) << 1800 << "Hace 10s" << true;
        QTest::newRow("sin intervalo") << con(std::nullopt, 10) << 195 << "Hace 10s" << true;
        QTest::newRow("intervalo 0") << con(0, 10) << 90 << "Hace 10s" << true;
        QTest::newRow("59 s") << con(std::nullopt, 59) << 195 << "Hace 59s" << true;
        // Minutes are cut and not rounded: 60 s and 119 s both read as 1 min.
        QTest::newRow("60 s") << con(std::nullopt, 60) << 195 << "Hace 1 min" << true;
        QTest::newRow("119 s") << con(std::nullopt, 119) << 195 << "Hace 1 min" << true;
        QTest::newRow("pasado el umbral")
            << con(20, 91) << 90 << QStringLiteral(u"Offline · última 04/03/2025 09:05") << false;
        // Without an age there is nothing to compare with the threshold, and the member counts as
        // online.
        Json sinEdad = con(60, 0);
        sinEdad.erase("haceSegundos");
        QTest::newRow("sin edad") << sinEdad << 195 << QStringLiteral(u"En línea") << true;
        // No position outweighs a recent report: the age is 5 s and the threshold 915, yet the
        // signal is not fresh.
        QTest::newRow("sin posición")
            << miembro(7, std::nullopt) << 915 << QStringLiteral(u"Sin posición") << false;
        // Not sharing also outweighs the age, 10 s here against a threshold of 195.
        Json noComparte = con(60, 10);
        noComparte["compartiendo"] = "N";
        QTest::newRow("no comparte") << noComparte << 195
                                     << QStringLiteral(u"Offline · última 04/03/2025 09:05") << false;
        // The previous row already holds its own copy, so this object can be altered for the next
        // one.
        noComparte.erase("reportadoEn");
        QTest::newRow("no comparte, sin fecha") << noComparte << 195 << "Offline" << false;
        Json textoComparte = con(60, 10);
        textoComparte["compartiendo"] = " true ";
        QTest::newRow("comparte en texto") << textoComparte << 195 << "Hace 10s" << true;
        Json ceroCero = con(60, 10);
        // One zero as a number and the other as text: both have to be read as zero for the pair to
        // be discarded.
        ceroCero["latitud"] = 0;
        ceroCero["longitud"] = "0";
        QTest::newRow("(0, 0) no es posición") << ceroCero << 195 << QStringLiteral(u"Sin posición") << false;
    }
    void senalYEstado() {
        QFETCH(Json, item);
        QFETCH(int, umbral);
        QFETCH(QString, estado);
        QFETCH(bool, fresca);
        QCOMPARE(MonitoreoController::umbralSenalDe(item), umbral);
        QCOMPARE(MonitoreoController::estadoDe(item), estado);
        QCOMPARE(MonitoreoController::senalFresca(item), fresca);
    }

    void edadConSuBase() {
        // Reportado 100 s antes de la respuesta, sellado hace 30 s: 130 s, más que los 105 de 30 s.
        Json item = miembro(7, latBase, QStringLiteral("2025-03-04T09:05:33"), 100, 30);
        // The extra half second is dropped: 30.5 s since the stamp count as 30, which added to the
        // 100 reported give 130. The threshold for a 30 s interval is 3 × 30 + 15 = 105, so the
        // signal is lost.
        item["_haceBaseMs"] = reloj_->ahoraMs() - 30'500;
        QCOMPARE(MonitoreoController::haceSegundosDe(item), std::optional<qint64>(130));
        QCOMPARE(MonitoreoController::estadoDe(item), QStringLiteral(u"Offline · última 04/03/2025 09:05"));
        QVERIFY(!MonitoreoController::senalFresca(item));
        // Una base en el futuro cuenta como cero transcurrido.
        item["_haceBaseMs"] = reloj_->ahoraMs() + 60'000;
        // Back to the 100 reported seconds. A clock that steps backwards must not make a signal
        // look younger than the server said.
        QCOMPARE(MonitoreoController::haceSegundosDe(item), std::optional<qint64>(100));
        // An age that cannot be read is no age at all, rather than zero.
        item["haceSegundos"] = "x";
        QCOMPARE(MonitoreoController::haceSegundosDe(item), std::nullopt);
    }

    void textos_data() {
        QTest::addColumn<Json>("item");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("ultima");
        QTest::addColumn<QString>("subtitulo");
        // Sharing is switched off so the subtitle does not depend on the age. A null origin leaves
        // origenCliente out instead of storing a null.
        const auto con = [](Json nombre, Json usuario, Json reportado, Json origen = nullptr) {
            Json j = miembro(12);
            j["nombreCompleto"] = nombre;
            j["usuario"] = usuario;
            j["reportadoEn"] = reportado;
            j["compartiendo"] = "N";
            if (!origen.is_null()) j["origenCliente"] = origen;
            return j;
        };
        // "Usuario 12" for id 12 is a filler name, so the trimmed user name is preferred. With an
        // empty user name, as in the next row, the filler is what remains.
        QTest::newRow("genérico con usuario")
            << con("Usuario 12", " ventas2 ", "2025-03-04T09:05:33", "movil") << "ventas2"
            << "04/03/2025 09:05" << QStringLiteral(u"Offline · última 04/03/2025 09:05 · Celular");
        QTest::newRow("genérico sin usuario")
            << con("Usuario 12", "", "2025-03-04 09:05") << "Usuario 12"
            << "04/03/2025 09:05" << QStringLiteral(u"Offline · última 04/03/2025 09:05");
        // With neither name nor user, the name is built from the id. A date that cannot be read is
        // shown as it came, and the origin is recognised whatever its case.
        QTest::newRow("sin nombre") << con(nullptr, nullptr, "ayer", "ESCRITORIO") << "Usuario 12"
                                    << "ayer" << QStringLiteral(u"Offline · última ayer · Windows");
        // A proper name wins over the user name and loses only its outer blanks. An empty date
        // leaves out the "última" part, and an unknown origin adds nothing.
        QTest::newRow("nombre propio")
            << con(" Ana María López ", "ana", "", "otro") << QStringLiteral(u"Ana María López") << ""
            << "Offline";
    }
    void textos() {
        QFETCH(Json, item);
        QFETCH(QString, nombre);
        QFETCH(QString, ultima);
        QFETCH(QString, subtitulo);
        QCOMPARE(MonitoreoController::nombreDe(item), nombre);
        QCOMPARE(MonitoreoController::ultimaConexionTxt(item), ultima);
        QCOMPARE(MonitoreoController::subtituloEquipo(item), subtitulo);
    }

    void minutosDeSeg_data() {
        QTest::addColumn<int>("segundos");
        QTest::addColumn<int>("minutos");
        // The rows fit choosing the nearest offered value, with ties going down: 540 s is 9 min,
        // halfway between 8 and 10, and gives 8; 420 s is 7 min and is closer to 8 than to 5. An
        // hour stops at 15, and 30 s falls to 0.
        for (auto [s, m] : {std::pair{30, 0},
                            {60, 1},
                            {90, 1},
                            {150, 1},
                            {300, 5},
                            {420, 8},
                            {540, 8},
                            {0, 0},
                            {3600, 15},
                            {600, 10}})
            QTest::addRow("%d s", s) << s << m;
    }
    void minutosDeSeg() {
        QFETCH(int, segundos);
        QFETCH(int, minutos);
        QCOMPARE(MonitoreoController::minutosDeSeg(segundos), minutos);
    }

    void colorDelRastro_data() {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("color");
        // The colour depends on the id alone, so a person keeps it between polls. The sign is
        // ignored, -7 and 7 being equal, and the palette repeats: 19 is 12 above 7 and shares its
        // colour.
        for (auto [id, c] : {std::pair<qint64, const char*>{-7, "#3949ab"},
                             {7, "#3949ab"},
                             {19, "#3949ab"},
                             {-5, "#00897b"},
                             {13, "#1e88e5"},
                             {0, "#e53935"}})
            QTest::addRow("%lld", static_cast<long long>(id)) << id << QString::fromLatin1(c);
    }
    void colorDelRastro() {
        QFETCH(qint64, id);
        QFETCH(QString, color);
        QCOMPARE(MonitoreoController::colorRastroDe(id).name(), color);
    }

    void diasDeCalendarioConCambioDeHorario() {
        // En Tijuana el horario cambia el 9 de marzo de 2025: restar 24 h a la medianoche del
        // 10 cae en el 8.
        const QByteArray antes = qgetenv("TZ");
        // The C library reads the zone from the environment, and tzset makes it notice the change;
        // the same pair of calls puts the earlier value back at the end.
        qputenv("TZ", "America/Tijuana");
        tzset();
        // 9 March has 23 hours there, so counting back 24 from midnight on the 10th reaches 23:00
        // on the 8th. Whole calendar days have to be subtracted.
        QCOMPARE(MonitoreoController::ymdSumarDias_(QStringLiteral("2025-03-10"), -1),
                 QStringLiteral("2025-03-09"));
        // The opposite case: 2 November has 25 hours, and adding 24 to its midnight would stay on
        // the same date.
        QCOMPARE(MonitoreoController::ymdSumarDias_(QStringLiteral("2025-11-02"), 1),
                 QStringLiteral("2025-11-03"));
        QCOMPARE(MonitoreoController::ymdSumarDias_(QStringLiteral("2024-12-31"), 1),
                 QStringLiteral("2025-01-01"));
        // Text that is not a date comes back unchanged.
        QCOMPARE(MonitoreoController::ymdSumarDias_(QStringLiteral("hoy"), 1), QStringLiteral("hoy"));
        qputenv("TZ", antes);
        tzset();
    }

    // ------------------------------------------------------------ lectores

    void lecturaDeLasRespuestas() {
        auto& api = Registro::instancia().buscar<ApiMonitoreoService>();
        // Entries that are not objects are skipped, so one member of three survives. Numbers sent
        // as text are accepted and the day is trimmed.
        backend_->responder("GET", "/monitoreo/instaladores", 200,
                            Json{{"items", Json::array({miembro(7), 3, "x"})},
                                 {"intervaloSegGlobal", "45"},
                                 {"consumoLPor100Global", "12.5"},
                                 {"hoyYmd", " 2025-03-04 "}});
        auto e = esperar(api.listarInstaladores());
        QCOMPARE(e.items.size(), 1);
        QCOMPARE(e.intervaloSegGlobal, 45);
        QCOMPARE(e.consumoLPor100Global, 12.5);
        QCOMPARE(e.hoyYmd, std::optional<QString>(hoy));
        // Each field falls back on its own: an object instead of a list gives no members, "4.5" is
        // not a whole number and leaves 300, the missing consumption gives 10, and a blank day is
        // the same as none.
        backend_->responder("GET", "/monitoreo/instaladores", 200,
                            Json{{"items", Json::object()}, {"intervaloSegGlobal", "4.5"}, {"hoyYmd", "  "}});
        e = esperar(api.listarInstaladores());
        QVERIFY(e.items.isEmpty());
        QCOMPARE(e.intervaloSegGlobal, 300);
        QCOMPARE(e.consumoLPor100Global, 10.0);
        QCOMPARE(e.hoyYmd, std::nullopt);

        // The reader is looser with numbers than with flags: "12" and "3.5" are read and "x"
        // becomes 0, but the text "true" does not count as the boolean.
        backend_->responder("GET", "/monitoreo/recorrido", 200,
                            Json{{"idUsuario", "7"},
                                 {"fecha", hoy.toStdString()},
                                 {"puntos", Json::array({Json{{"lat", "19.4"}, {"lng", -99.1}}, 5})},
                                 {"puntosGps", "12"},
                                 {"km", "3.5"},
                                 {"litros", "x"},
                                 {"bitacoraGuardada", "true"}});
        const auto r = esperar(api.obtenerRecorrido(hoy, 7));
        const auto p = backend_->ultima();
        QCOMPARE(p.parametro(QStringLiteral("idUsuario")), QStringLiteral("7"));
        QCOMPARE(p.parametro(QStringLiteral("fecha")), hoy);
        QCOMPARE(r.idUsuario, 7);
        QCOMPARE(r.puntos.size(), 1);
        QVERIFY(r.polyline.isEmpty());
        QCOMPARE(r.puntosGps, 12);
        QCOMPARE(r.km, 3.5);
        QCOMPARE(r.litros, 0.0);
        QCOMPARE(r.consumoLPor100, 10.0);
        QVERIFY(!r.bitacoraGuardada);
        // A successful reply with no body must produce an empty route and not an error.
        backend_->responder("GET", "/monitoreo/recorrido", RespuestaFalsa::vacia(200));
        QCOMPARE(esperar(api.obtenerRecorrido(hoy, 7)).fecha, QString());
    }

    // ------------------------------------------------------------ arranque

    void zonaGuardada_data() {
        // An invalid QVariant means the key is not written at all, which differs from writing a
        // zero.
        QTest::addColumn<QVariant>("lat");
        QTest::addColumn<QVariant>("lng");
        QTest::addColumn<QVariant>("zoom");
        QTest::addColumn<LatLng>("centro");
        QTest::addColumn<double>("zoomEsperado");
        QTest::newRow("zona guardada")
            << QVariant(20.5) << QVariant(-100.25) << QVariant(9.5) << LatLng{20.5, -100.25} << 9.5;
        // The saved zoom is limited to 16 on reading, so a very close view from last time does not
        // come back as it was.
        QTest::newRow("zoom 18 queda en 16")
            << QVariant(20.5) << QVariant(-100.25) << QVariant(18.0) << LatLng{20.5, -100.25} << 16.0;
        QTest::newRow("sin zoom es 13")
            << QVariant(20.5) << QVariant(-100.25) << QVariant() << LatLng{20.5, -100.25} << 13.0;
        // The whole zone is discarded along with its zoom: the expected value is the default 12,
        // not the saved 10.
        QTest::newRow("(0, 0) no cuenta")
            << QVariant(0.0) << QVariant(0.0) << QVariant(10.0) << LatLng{latBase, lngBase} << 12.0;
        QTest::newRow("sin zona") << QVariant() << QVariant() << QVariant() << LatLng{latBase, lngBase}
                                  << 12.0;
    }
    void zonaGuardada() {
        QFETCH(QVariant, lat);
        QFETCH(QVariant, lng);
        QFETCH(QVariant, zoom);
        QFETCH(LatLng, centro);
        QFETCH(double, zoomEsperado);
        // Preferences are written before opening, because the controller reads them as it starts.
        if (lat.isValid()) prefs_->escribir(MonitoreoController::prefLat, lat);
        if (lng.isValid()) prefs_->escribir(MonitoreoController::prefLng, lng);
        if (zoom.isValid()) prefs_->escribir(MonitoreoController::prefZoom, zoom);
        // "x" is dropped and " 9 " is trimmed, leaving the set {7, 9}.
        prefs_->ponerListaTextos(MonitoreoController::prefAvisarEnLinea, {"7", "x", " 9 "});
        auto& c = abrir();
        QCOMPARE(c.centroMapa.value(), centro);
        QCOMPARE(c.zoomMapa.value(), zoomEsperado);
        QCOMPARE(c.avisarEnLineaIds.value(), (QSet<qint64>{7, 9}));
        QVERIFY(c.quiereAvisoEnLinea(7) && !c.quiereAvisoEnLinea(8) && !c.quiereAvisoEnLinea(std::nullopt));
        c.setAvisarEnLinea(8, true);
        c.setAvisarEnLinea(7, false);
        // Adding 8 and removing 7 leaves {8, 9}. A QSet has no order, so the saved list has to be
        // put in order for this comparison to hold.
        QCOMPARE(prefs_->listaTextos(MonitoreoController::prefAvisarEnLinea), QStringList({"8", "9"}));
    }

    void primeraCargaYElDiaDelServidor() {
        // El servidor ya va en el 5: el día del equipo sigue al servidor, no al reloj local.
        backend_->responder(
            "GET", "/monitoreo/instaladores", 200,
            respuestaEquipo({miembro(7), miembro(8, alNorte(500), QStringLiteral("2025-03-04T09:59:59"))},
                            QStringLiteral("2025-03-05")));
        auto& c = abrir();
        QCOMPARE(backend_->cuantas("GET", "/monitoreo/instaladores"), 1);
        QCOMPARE(c.fecha.value(), QStringLiteral("2025-03-05"));
        QCOMPARE(c.hoyYmd_(), QStringLiteral("2025-03-05"));
        QCOMPARE(c.equipo.value().size(), 2);
        // Each member is stamped with the local time at which the reply arrived; haceSegundosDe
        // adds the time elapsed since then to the age sent by the server.
        QCOMPARE(c.equipo.value()[0]["_haceBaseMs"].get<qint64>(), reloj_->ahoraMs());
        // El centro va a la señal más reciente.
        QCOMPARE(c.centroMapa.value(), (LatLng{alNorte(500), lngBase}));
        QCOMPARE(c.periodoSeg, 5);
        QVERIFY(c.timerTic());
        // Un cambio de capacidades no vuelve a cargar: la primera carga ya se intentó.
        GeoviaConfig::I().notifyCapabilitiesChanged();
        QCOMPARE(backend_->cuantas("GET", "/monitoreo/instaladores"), 1);

        // Un día elegido en el pasado no lo toca la respuesta.
        c.fecha = QStringLiteral("2025-03-01");
        // Loads the team again with the same reply, which still says the 5th. A chosen past day
        // stays put; only someone looking at the current day is carried along.
        esperar(c.cargarMapaAdmin(true));
        QCOMPARE(c.fecha.value(), QStringLiteral("2025-03-01"));
    }

    void sinPermisoNoCargaHastaQueLoTiene() {
        puedeVer_ = false;
        auto& c = abrir();
        QCOMPARE(backend_->cuantas("GET", "/monitoreo/instaladores"), 0);
        // Without permission there is not even a poll timer, so nothing goes out later by itself.
        QVERIFY(!c.timerSondeo());
        puedeVer_ = true;
        // The controller listens for changes in capabilities, and this one starts the load that
        // was held back. The second notification further down must not start another.
        GeoviaConfig::I().notifyCapabilitiesChanged();
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/monitoreo/instaladores") == 1; }));
        QVERIFY(hastaQue([&] { return c.timerSondeo() != nullptr; }));
        GeoviaConfig::I().notifyCapabilitiesChanged();
        QCOMPARE(backend_->cuantas("GET", "/monitoreo/instaladores"), 1);
    }

    void laCargaFallidaAvisaYSigueSondeando() {
        backend_->responder("GET", "/monitoreo/instaladores", 500, Json{{"message", "caído"}});
        auto& c = abrir();
        // A failed first load still counts as attempted: the ready flag is set, the loading state
        // ends and the poll timer runs, so the team appears as soon as the server recovers.
        QVERIFY(c.equipoListo);
        QVERIFY(!c.cargandoEquipo.value());
        QTRY_COMPARE(tituloDelAviso(), QStringLiteral("Monitoreo"));
        QVERIFY(mensajeDelAviso().startsWith(QStringLiteral("No se pudo cargar el equipo: ")));
        QVERIFY(c.timerSondeo());
        // El sondeo que falla no dice nada ni cambia lo que hay.
        AppBanner::cerrarActual();
        // Fired directly, without sondear, because here it is enough for the second request to
        // arrive. The short wait afterwards lets the failure be handled before checking that no
        // notice came out.
        QMetaObject::invokeMethod(c.timerSondeo(), "timeout");
        QVERIFY(backend_->esperarPeticiones(2));
        QTest::qWait(20);
        QVERIFY(!AppBanner::actual());
    }

    // ------------------------------------------------------------ sondeo y señal

    void elSondeoConservaLaSenalMasFresca() {
        equipo({miembro(7, latBase, QStringLiteral("2025-03-04T09:59:50"), 40)});
        auto& c = abrir();
        reloj_->avanzarMs(20'000);
        // Diez segundos más vieja, en otra posición: se queda la de pantalla con su edad de nuevo.
        equipo({miembro(7, alNorte(300), QStringLiteral("2025-03-04T09:59:40"), 3), miembro(8)});
        sondear(c);
        const QList<Json> e = c.equipo.value();
        QCOMPARE(e.size(), 2);
        QCOMPARE(MonitoreoController::puntoDe_(e[0]), std::optional<LatLng>(LatLng{latBase, lngBase}));
        // The 20 s that passed are not added: the member on screen keeps its 40 and its base moves
        // to the present. Employee 8, new in this reply, joins the list as usual.
        QCOMPARE(MonitoreoController::haceSegundosDe(e[0]), std::optional<qint64>(40));
        QCOMPARE(e[0]["_haceBaseMs"].get<qint64>(), reloj_->ahoraMs());
        // Una más nueva sí reemplaza.
        equipo({miembro(7, alNorte(300), QStringLiteral("2025-03-04T10:00:15"), 3)});
        // 10:00:15 is later than the 09:59:50 on screen, so position and age both come from the
        // reply this time.
        sondear(c);
        QCOMPARE(MonitoreoController::puntoDe_(c.equipo.value()[0]),
                 std::optional<LatLng>(LatLng{alNorte(300), lngBase}));
        QCOMPARE(MonitoreoController::haceSegundosDe(c.equipo.value()[0]), std::optional<qint64>(3));
    }

    void avisosDeSenal() {
        auto apagado = [](qint64 id) {
            Json j = miembro(id);
            j["compartiendo"] = "N";
            return j;
        };
        // Only employee 7 is watched. Employee 8 goes through several of the same changes, and the
        // lists compared below show that it produces no notice.
        prefs_->ponerListaTextos(MonitoreoController::prefAvisarEnLinea, {"7"});
        // Al abrir nadie tiene señal: la primera revisión solo anota.
        equipo({apagado(7), apagado(8)});
        auto& c = abrir();
        // The first look sets the baseline. Without it, opening the screen would announce as a
        // change whatever state each person was already in.
        QVERIFY(c.senalInicializada);
        QVERIFY(avisosEnLinea_.isEmpty() && avisosSinSenal_.isEmpty());

        equipo({miembro(7), miembro(8)});
        sondear(c);
        // This moment is second 0 for the waits that follow. The system callback and the banner
        // inside the application carry the same text.
        QCOMPARE(avisosEnLinea_,
                 QStringList{QStringLiteral(u"Monitoreo | Empleado 7 está nuevamente en línea")});
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral(u"Empleado 7 está nuevamente en línea"));

        reloj_->avanzarMs(20'000);
        equipo({apagado(7), apagado(8)});
        sondear(c);
        // Second 20, the first loss of signal. The text includes the last report because the
        // member has a readable date.
        QCOMPARE(avisosSinSenal_,
                 QStringList{QStringLiteral(
                     u"Monitoreo · sin señal | Empleado 7 sin señal GPS · última 04/03/2025 09:59")});

        // De vuelta a los 40 s del primer aviso: no se repite.
        reloj_->avanzarMs(20'000);
        equipo({miembro(7), miembro(8)});
        sondear(c);
        QCOMPARE(avisosEnLinea_.size(), 1);
        // Se va otra vez dentro de los 120 s: tampoco.
        reloj_->avanzarMs(5'000);
        equipo({apagado(7)});
        sondear(c);
        // Second 45, just 25 s after the loss already announced. The limits for return and loss
        // are counted apart.
        QCOMPARE(avisosSinSenal_.size(), 1);
        // A los 50 s del primero sí.
        reloj_->avanzarMs(5'000);
        equipo({miembro(7)});
        sondear(c);
        // Second 50. Together with the silence at second 40, this places the limit for return
        // notices between the two.
        QCOMPARE(avisosEnLinea_.size(), 2);

        // El segundero también revisa: la edad que avanza apaga la señal.
        Json sinFecha = miembro(7);
        sinFecha.erase("reportadoEn");
        equipo({sinFecha});
        sondear(c);
        // A thousand seconds plus the initial 5 make 1005, over the 915 s threshold of a 300 s
        // interval, and also well past the 120 s limit between losses.
        reloj_->avanzarMs(1'000'000);
        // No request is involved: the one-second timer notices that the age has crossed the
        // threshold. With reportadoEn removed, the notice uses the wording without a date.
        QMetaObject::invokeMethod(c.timerTic(), "timeout");
        QCOMPARE(avisosSinSenal_.size(), 2);
        QVERIFY(avisosSinSenal_.last().endsWith(QStringLiteral(
            u"Empleado 7 dejó de reportar GPS (posible app cerrada, sin red o desinstalada)")));
    }

    void periodosDelSondeo() {
        equipo({miembro(7, latBase, QStringLiteral("2025-03-04T09:59:50"), 5, 60), miembro(8)});
        auto& c = abrir();
        QCOMPARE(c.periodoSeg, 5);
        QCOMPARE(c.timerSondeo()->interval(), 5000);
        equipo({miembro(7, latBase, QStringLiteral("2025-03-04T09:59:50"), 5, 30), miembro(8)});
        sondear(c);
        // One member with a 30 s interval is enough to poll every 3 s, though the other stays at
        // 300. With 60 s, as at the start of the test, the pace is the usual 5 s.
        QCOMPARE(c.periodoSeg, 3);
        QCOMPARE(c.timerSondeo()->interval(), 3000);

        // In the background the poll goes on at a slow pace, while the one-second timer
        // disappears.
        c.didChangeAppLifecycleState(MonitoreoController::EstadoCicloApp::paused);
        QCOMPARE(c.periodoSeg, 60);
        QCOMPARE(c.timerSondeo()->interval(), 60000);
        QVERIFY(!c.timerTic());
        // Noted before resuming, since the immediate poll is launched from that same call.
        const int antes = backend_->cuantas("GET", "/monitoreo/instaladores");
        const int tic = c.tic;
        c.didChangeAppLifecycleState(MonitoreoController::EstadoCicloApp::resumed);
        QCOMPARE(c.periodoSeg, 3);
        QVERIFY(c.timerTic() && c.timerTic()->isActive());
        // Vuelve con un sondeo en el momento.
        QVERIFY(hastaQue(
            [&] { return backend_->cuantas("GET", "/monitoreo/instaladores") == antes + 1 && c.tic > tic; }));
        equipo({miembro(7), miembro(8)});
        sondear(c);
        // The pace is worked out again from each reply, so it drops back once nobody needs the
        // fast one.
        QCOMPARE(c.periodoSeg, 5);
    }

    // ------------------------------------------------------------ rastros y puntos en vivo

    void rastroDe700_data() {
        QTest::addColumn<double>("metros");
        QTest::addColumn<bool>("crece");
        QTest::newRow("10 m") << 10.0 << true;
        QTest::newRow("5 m") << 5.0 << false;
    }
    void rastroDe700() {
        QFETCH(double, metros);
        QFETCH(bool, crece);
        // The member stands exactly on the last point of the trail: index 699 × 10 m = 6990.
        // Opening therefore leaves nothing pending to add.
        equipo({miembro(7, alNorte(6990))});
        auto& c = abrir();
        QList<LatLng> rastro;
        for (int i = 0; i < 700; ++i)
            rastro.append({alNorte(i * 10), lngBase});
        c.rastros = QMap<qint64, QList<LatLng>>{{7, rastro}};
        // The time has to be later than 09:59:50; otherwise the poll would keep the position on
        // screen and the trail could not grow in either case.
        equipo({miembro(7, alNorte(6990 + metros), QStringLiteral("2025-03-04T10:00:00"))});
        sondear(c);
        const QList<LatLng> r = c.rastros.value().value(7);
        QCOMPARE(r.size(), 700);
        // A trail holds 700 points. At 10 m the new point enters and the oldest leaves, so the
        // first one becomes the former second. At 5 m the movement is too small and the trail is
        // untouched.
        QCOMPARE(r.first(), crece ? rastro[1] : rastro[0]);
        QCOMPARE(r.last().lat, crece ? alNorte(6990 + metros) : rastro.last().lat);
    }

    void rastrosDeOtroDiaSeVacian() {
        equipo({miembro(7)});
        auto& c = abrir();
        c.rastros = QMap<qint64, QList<LatLng>>{{8, {{1, 1}, {1, 2}}}};
        // Trails belong to one day. With this date left behind, the next poll throws them all away
        // and starts again with the current positions, which is why 8 vanishes and 7 appears.
        c.fechaRastros = QStringLiteral("2025-03-03");
        sondear(c);
        QCOMPARE(c.rastros.value().keys(), QList<qint64>{7});
        QCOMPARE(c.fechaRastros, std::optional<QString>(hoy));
    }

    void lineasDeLosRastros() {
        auto& c = abrir();
        // El 8 tiene un salto de 300 m: queda en dos tramos.
        c.rastros = QMap<qint64, QList<LatLng>>{{7, {{alNorte(0), lngBase}, {alNorte(50), lngBase}}},
                                                {8,
                                                 {{alNorte(0), lngBase},
                                                  {alNorte(10), lngBase},
                                                  {alNorte(310), lngBase},
                                                  {alNorte(320), lngBase}}},
                                                {9, {{alNorte(0), lngBase}}}};
        QList<PolilineaMapa> l = c.polilineasRastrosVivos(std::nullopt);
        // One line for 7 and two for 8, from 0 to 10 m and from 310 to 320 m. Employee 9 has a
        // single point, which draws no line.
        QCOMPARE(l.size(), 3);
        for (const auto& p : l)
            QCOMPARE(p.ancho, 4.0);
        QCOMPARE(l[0].color.name(), MonitoreoController::colorRastroDe(7).name());
        // The tolerance absorbs the rounding QColor applies when storing the alpha.
        QVERIFY(std::abs(l[0].color.alphaF() - 0.88) < 0.01);

        l = c.polilineasRastrosVivos(8);
        QCOMPARE(l.size(), 3);
        // The others come first in the list, thinner and paler, and the focused one last and at
        // full width, so it is drawn over them.
        QCOMPARE(l[0].ancho, 2.6); // el 7 abajo, tenue
        QVERIFY(std::abs(l[0].color.alphaF() - 0.35) < 0.01);
        QCOMPARE(l[2].ancho, 4.0);
        // Con su ruta a la vista, el rastro del enfocado no se dibuja.
        c.recorrido = QList<LatLng>{{1, 1}, {1, 2}};
        // Just the line of 7 remains. Drawing both the route and the live trail of the same person
        // would lay one line on top of the other.
        QCOMPARE(c.polilineasRastrosVivos(8).size(), 1);
        c.mostrarRastros = false;
        QVERIFY(c.polilineasRastrosVivos(std::nullopt).isEmpty());
        c.mostrarRastros = true;
        const int tic = c.tic;
        c.limpiarRastrosVivos();
        QVERIFY(c.rastros.value().isEmpty());
        // Clearing raises tic by one, so whoever follows that counter learns of the change.
        QCOMPARE(c.tic.value(), tic + 1);
    }

    void puntosEnVivo_data() {
        QTest::addColumn<QString>("reportado");
        QTest::addColumn<bool>("aplica");
        // The member on screen reported at 10:00:10. Three seconds earlier is discarded as out of
        // order, one second earlier is tolerated, and a date that cannot be read is no reason to
        // reject the point.
        QTest::newRow("3 s antes") << "2025-03-04T10:00:07" << false;
        QTest::newRow("1 s antes") << "2025-03-04T10:00:09" << true;
        QTest::newRow("sin fecha legible") << "ayer" << true;
    }
    void puntosEnVivo() {
        QFETCH(QString, reportado);
        QFETCH(bool, aplica);
        equipo({miembro(7, latBase, QStringLiteral("2025-03-04T10:00:10"))});
        auto& c = abrir();
        // Live points name their coordinates lat and lng while the list uses latitud and longitud;
        // reading the result back with puntoDe_ shows that the position reached the member.
        c.aplicarLiveEnLista_(Json{{"idUsuario", 7},
                                   {"lat", alNorte(80)},
                                   {"lng", lngBase},
                                   {"velocidadKmh", 31.5},
                                   {"reportadoEn", reportado.toStdString()}});
        const Json m = c.equipo.value()[0];
        QCOMPARE(MonitoreoController::puntoDe_(m)->lat, aplica ? alNorte(80) : latBase);
        QCOMPARE(json::tiene(m, "velocidadKmh"), aplica);
        if (aplica) {
            // A point that has just arrived has an age of zero, whatever the member's age was
            // before.
            QCOMPARE(m["haceSegundos"].get<int>(), 0);
            // The position from opening and the new one 80 m further on.
            QCOMPARE(c.rastros.value().value(7).size(), 2);
        }
        // Un punto de alguien que no está en la lista pide la lista de nuevo.
        const int antes = backend_->cuantas("GET", "/monitoreo/instaladores");
        // Nothing is known of 99, so it cannot be added from the point alone. This time the
        // coordinates carry the long names.
        c.aplicarLiveEnLista_(Json{{"idUsuario", 99}, {"latitud", 1}, {"longitud", 1}});
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/monitoreo/instaladores") == antes + 1; }));
    }

    // ------------------------------------------------------------ recorrido del día

    void rutaLargaSeAdelgazaConservandoElUltimo() {
        // Without a position there is no marker, so the route is neither extended nor corrected at
        // its end and the sizes depend on the thinning alone.
        equipo({miembro(7, std::nullopt)});
        backend_->responder("GET", "/monitoreo/recorrido", 200, recorrido(7, hoy, 3000, 5));
        auto& c = abrir();
        c.seleccionarEmpleado(7);
        QTRY_COMPARE(c.recorrido.value().size(), 2500);
        // Picking index floor(i × 3000 / 2500) would end at floor(2498.8 + 200) = 2998 for i =
        // 2499. The true last point, 2999, has to be put there on purpose, or the route would stop
        // short.
        QCOMPARE(c.recorrido.value().last().lat, alNorte(2999 * 5));
        QCOMPARE(c.recorrido.value()[1].lat, alNorte(1 * 5)); // floor(1 × 3000 / 2500)
        QCOMPARE(c.km.value(), 3.5);
        QVERIFY(c.bitacoraGuardada.value());
        QVERIFY(c.ultimaCargaRecorrido);
        // El rastro sale del recorrido, también adelgazado.
        QCOMPARE(c.rastros.value().value(7).size(), 2500);
        QVERIFY(!c.cargandoRecorrido.value());
    }

    void rastroSembradoDesdeElRecorrido_data() {
        QTest::addColumn<int>("puntosRuta");
        QTest::addColumn<double>("finRutaM");
        QTest::addColumn<int>("esperado");
        // El rastro en pantalla: 20 puntos que terminan a 190 m.
        QTest::newRow("más corto y a 100 m: queda el de antes") << 5 << 90.0 << 20;
        // The route has more points and replaces the trail, but the last live point is added to
        // its end, 30 + 1, so the line still reaches the latest position.
        QTest::newRow("más largo y a 100 m: lo une al de antes") << 30 << 90.0 << 31;
        // The ends are 300 m apart, too far to treat one as the continuation of the other, and the
        // route wins despite having fewer points.
        QTest::newRow("más corto pero lejos: gana la ruta") << 5 << 490.0 << 5;
        // At 2 m the join would add a point on practically the same spot, so the route stays with
        // its 30.
        QTest::newRow("a 2 m: sin unir") << 30 << 188.0 << 30;
    }
    void rastroSembradoDesdeElRecorrido() {
        QFETCH(int, puntosRuta);
        QFETCH(double, finRutaM);
        QFETCH(int, esperado);
        equipo({miembro(7, std::nullopt)});
        // There is one step fewer than points: 90 m in 5 points are 4 steps of 22.5 m.
        const double paso = finRutaM / (puntosRuta - 1);
        backend_->responder("GET", "/monitoreo/recorrido", 200, recorrido(7, hoy, puntosRuta, paso));
        auto& c = abrir();
        QList<LatLng> previo;
        for (int i = 0; i < 20; ++i)
            previo.append({alNorte(i * 10), lngBase});
        c.rastros = QMap<qint64, QList<LatLng>>{{7, previo}};
        c.seleccionarEmpleado(7);
        QTRY_COMPARE(c.recorrido.value().size(), puntosRuta);
        const QList<LatLng> r = c.rastros.value().value(7);
        QCOMPARE(r.size(), esperado);
        if (esperado == puntosRuta + 1) QCOMPARE(r.last(), previo.last());
        // Con los rastros apagados no se siembra nada.
        c.mostrarRastros = false;
        c.limpiarRastrosVivos();
        // Choosing 7 again while it is focused would release it; passing through 8 makes the next
        // call a fresh selection that loads the route.
        c.seleccionarEmpleado(8);
        c.seleccionarEmpleado(7);
        QTRY_VERIFY(!c.cargandoRecorrido.value());
        QVERIFY(c.rastros.value().isEmpty());
    }

    void laRutaTerminaEnLaMarca_data() {
        QTest::addColumn<double>("metros");
        QTest::addColumn<int>("puntos");
        QTest::addColumn<bool>("terminaEnLaMarca");
        // At this distance the last point is moved onto the marker, so the count stays at ten.
        // Closer than that it is left alone, and from further away the marker is added as one more
        // point.
        QTest::newRow("4 m: reemplaza el último") << 4.0 << 10 << true;
        QTest::newRow("0.5 m: queda igual") << 0.5 << 10 << false;
        QTest::newRow("10 m: se agrega") << 10.0 << 11 << true;
    }
    void laRutaTerminaEnLaMarca() {
        QFETCH(double, metros);
        QFETCH(int, puntos);
        QFETCH(bool, terminaEnLaMarca);
        // La ruta llega a 90 m; la marca está `metros` más allá.
        equipo({miembro(7, alNorte(90 + metros))});
        backend_->responder("GET", "/monitoreo/recorrido", 200, recorrido(7, hoy, 10));
        auto& c = abrir();
        c.seleccionarEmpleado(7);
        // Both the route and its correction at the end are applied together, so the size can be
        // checked as soon as there is something.
        QTRY_VERIFY(!c.recorrido.value().isEmpty());
        QCOMPARE(c.recorrido.value().size(), puntos);
        QCOMPARE(c.recorrido.value().last().lat, terminaEnLaMarca ? alNorte(90 + metros) : alNorte(90));
    }

    void diaSinPuntosMuestraElVecino_data() {
        QTest::addColumn<bool>("explicito");
        QTest::newRow("Ver recorrido") << true;
        QTest::newRow("selección") << false;
    }
    void diaSinPuntosMuestraElVecino() {
        QFETCH(bool, explicito);
        equipo({miembro(7, std::nullopt)});
        backend_->responderCon("GET", "/monitoreo/recorrido", [](const PeticionRecibida& p) {
            const QString f = p.parametro(QStringLiteral("fecha"));
            // Today is empty and both neighbours have ten points, which forces the tie. The start
            // tells them apart: 0 m for the 3rd and 1000 m for the 5th.
            const int n = f == hoy ? 0 : 10;
            return RespuestaFalsa::json(200,
                                        recorrido(7, f, n, 50, f == QStringLiteral("2025-03-03") ? 0 : 1000));
        });
        auto& c = abrir();
        if (explicito) {
            // Sets the focus without the loading that seleccionarEmpleado starts, so the explicit
            // call that follows is the only one.
            c.seleccionado = 7;
            esperar(c.cargarRecorridoDia(
                {.mapCtrl = nullptr, .idUsuario = std::nullopt, .ajustarVista = true, .silencioso = false}));
        } else {
            c.seleccionarEmpleado(7);
            // Today, the day before and the day after: three requests for one selection.
            QTRY_COMPARE(backend_->cuantas("GET", "/monitoreo/recorrido"), 3);
            QTRY_VERIFY(!c.cargandoRecorrido.value());
        }
        // Gana el día anterior en el empate.
        QCOMPARE(c.fecha.value(), QStringLiteral("2025-03-03"));
        // The date moves together with the route, so the screen does not label one day's line with
        // another.
        QCOMPARE(c.recorrido.value().size(), 10);
        QCOMPARE(c.recorrido.value().first().lat, alNorte(0));
        const auto p = backend_->peticiones("GET", "/monitoreo/recorrido");
        QCOMPARE(p[1].parametro(QStringLiteral("fecha")), QStringLiteral("2025-03-03"));
        QCOMPARE(p[2].parametro(QStringLiteral("fecha")), QStringLiteral("2025-03-05"));
        // Someone who asked for the route is told that the day changed. A plain selection makes
        // the same change without a notice, and the helper then returns an empty text.
        QCOMPARE(mensajeDelAviso(),
                 explicito ? QStringLiteral(u"Sin puntos en la fecha elegida; mostrando 2025-03-03")
                           : QString());
    }

    void avisosDeLaCargaDeRecorrido() {
        equipo({miembro(7, std::nullopt)});
        auto& c = abrir();
        // With nobody focused it warns and stops before reaching the server. The silent variant
        // stops in the same way but says nothing.
        esperar(c.cargarRecorridoDia());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Selecciona un empleado del equipo"));
        QCOMPARE(backend_->cuantas("GET", "/monitoreo/recorrido"), 0);
        AppBanner::cerrarActual();
        esperar(c.cargarRecorridoDia(
            {.mapCtrl = nullptr, .idUsuario = std::nullopt, .ajustarVista = false, .silencioso = true}));
        QVERIFY(!AppBanner::actual());

        backend_->responder("GET", "/monitoreo/recorrido", 200, recorrido(7, hoy, 1));
        c.seleccionado = 7;
        esperar(c.cargarRecorridoDia());
        // One point is still stored as the route, as the size checked at the end shows; the notice
        // only explains why there is no line.
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Solo hay 1 punto; no hay trayecto que dibujar"));
        // The failure must leave the previous route in place, so a passing error does not blank
        // the map.
        backend_->responder("GET", "/monitoreo/recorrido", 500, Json{{"message", "x"}});
        esperar(c.cargarRecorridoDia());
        QCOMPARE(tituloDelAviso(), QStringLiteral(u"Bitácora"));
        QVERIFY(mensajeDelAviso().startsWith(QStringLiteral("No se pudo cargar el recorrido: ")));
        QCOMPARE(c.recorrido.value().size(), 1); // lo anterior sigue a la vista
        QVERIFY(!c.cargandoRecorrido.value());
    }

    void laRespuestaDelEnfocadoAnteriorSeDescarta_data() {
        QTest::addColumn<bool>("bitacora");
        QTest::newRow("recorrido") << false;
        QTest::newRow("bitácora") << true;
    }
    void laRespuestaDelEnfocadoAnteriorSeDescarta() {
        QFETCH(bool, bitacora);
        // Neither has a position, so no marker adds a point and the sizes 5 and 8 identify whose
        // reply was written.
        equipo({miembro(7, std::nullopt), miembro(8, std::nullopt)});
        // A (7) contesta lento, B (8) más lento aún: la de A llega con B ya enfocado.
        backend_->responderCon("GET", "/monitoreo/recorrido", [](const PeticionRecibida& p) {
            const bool a = p.parametro(QStringLiteral("idUsuario")) == u"7";
            return RespuestaFalsa::json(200, recorrido(a ? 7 : 8, hoy, a ? 5 : 8, 20, a ? 0 : 5000))
                .conRetraso(a ? 200 : 400);
        });
        backend_->responder("POST", "/monitoreo/bitacora/generar",
                            RespuestaFalsa::json(200, recorrido(7, hoy, 5, 20)).conRetraso(200));
        auto& c = abrir();
        const int antes = backend_->cuantas();
        QList<int> vistos;
        // Records each size the route passes through, because the final value alone would not
        // reveal a brief write from A. The handler works only while this object is alive, so it
        // has to stay in scope until the checks.
        const auto vigia =
            c.recorrido.addNotifier([&] { vistos << static_cast<int>(c.recorrido.value().size()); });
        if (bitacora) {
            c.seleccionado = 7;
            // Launched without waiting, so the focus can change while the server is still working.
            lanzar(c.generarBitacoraDia());
        } else {
            c.seleccionarEmpleado(7);
        }
        // The first request must already be at the server when the focus moves; otherwise there
        // would be no late reply to discard.
        QVERIFY(backend_->esperarPeticiones(antes + 1));
        c.seleccionarEmpleado(8);
        QTRY_COMPARE(c.recorrido.value().size(), 8);
        QTRY_VERIFY(!c.cargandoRecorrido.value());
        QCOMPARE(c.seleccionado.value(), std::optional<qint64>(8));
        QVERIFY2(!vistos.contains(5), qPrintable(QString::number(vistos.size())));
        if (bitacora) {
            // La bitácora se guardó igual y lo dice.
            QTRY_COMPARE(mensajeDelAviso(), QStringLiteral(u"Guardada: 3.50 km · 0.35 L"));
            // The saved log belongs to 7, who was focused when it was requested, though 8 is
            // focused when the reply comes.
            QCOMPARE(backend_->peticiones("POST", "/monitoreo/bitacora/generar").first().json()["idUsuario"],
                     7);
        }
    }

    // Quien ve al equipo pero no configura el monitoreo no guarda bitácoras: el botón se apaga
    // y la acción tampoco manda nada.
    void bitacoraSinPermisoNoSeManda() {
        // Viewing stays allowed, so the list loads and the employee can be chosen; just the
        // permission to configure is missing.
        puedeConfigurar_ = false;
        equipo({miembro(7, std::nullopt)});
        auto& c = abrir();
        c.seleccionado = 7;
        esperar(c.generarBitacoraDia());
        QCOMPARE(tituloDelAviso(), QStringLiteral("Sin permiso"));
        QCOMPARE(backend_->cuantas("POST", "/monitoreo/bitacora/generar"), 0);
    }

    void bitacoraDelDia() {
        equipo({miembro(7, std::nullopt)});
        auto& c = abrir();
        esperar(c.generarBitacoraDia());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Selecciona un empleado del equipo"));
        QCOMPARE(backend_->cuantas("POST", "/monitoreo/bitacora/generar"), 0);
        // Depends on the permission and not on having someone selected: nobody is focused at this
        // point.
        QVERIFY(c.puedeGenerarBitacora());

        // The loaded route has 2 points and the generated one 6, so the size tells which of the
        // two is on screen after saving.
        backend_->responder("GET", "/monitoreo/recorrido", 200, recorrido(7, hoy, 2));
        backend_->responder("POST", "/monitoreo/bitacora/generar", 200, recorrido(7, hoy, 6));
        c.seleccionarEmpleado(7);
        QTRY_VERIFY(!c.cargandoRecorrido.value());
        esperar(c.generarBitacoraDia());
        const Json cuerpo = backend_->peticiones("POST", "/monitoreo/bitacora/generar").first().json();
        QCOMPARE(cuerpo["fecha"], hoy.toStdString());
        QCOMPARE(c.recorrido.value().size(), 6);
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Guardada: 3.50 km · 0.35 L"));
        backend_->responder("POST", "/monitoreo/bitacora/generar", 500, Json{{"message", "x"}});
        // The same call against a failing server: it has to report the problem and also end the
        // loading state.
        esperar(c.generarBitacoraDia());
        QVERIFY(mensajeDelAviso().startsWith(QStringLiteral("No se pudo generar: ")));
        QVERIFY(!c.cargandoRecorrido.value());
    }

    void elegirElDiaRecargaElRecorrido() {
        equipo({miembro(7, std::nullopt)});
        backend_->responder("GET", "/monitoreo/recorrido", 200,
                            recorrido(7, QStringLiteral("2025-02-20"), 4));
        auto& c = abrir();
        QDate minimo, maximo, inicial;
        // Takes the place of the date dialog. It notes the limits it was offered and answers with
        // a fixed day without opening anything.
        c.elegirDia = [&](QWidget*, QDate mi, QDate ma, QDate in) -> QCoro::Task<std::optional<QDate>> {
            minimo = mi;
            maximo = ma;
            inicial = in;
            co_return QDate(2025, 2, 20);
        };
        esperar(c.elegirFechaBitacora(nullptr));
        QCOMPARE(minimo, QDate(2024, 1, 1));
        // The last day offered is tomorrow by the fake clock, and the calendar opens on the day
        // being viewed.
        QCOMPARE(maximo, QDate(2025, 3, 5));
        QCOMPARE(inicial, QDate(2025, 3, 4));
        QCOMPARE(c.fecha.value(), QStringLiteral("2025-02-20"));
        QCOMPARE(backend_->cuantas("GET", "/monitoreo/recorrido"), 0); // nadie enfocado
        c.seleccionado = 7;
        // The same day is chosen again; what changes is that there is now someone focused, and so
        // the route is requested.
        esperar(c.elegirFechaBitacora(nullptr));
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("fecha")), QStringLiteral("2025-02-20"));
        QCOMPARE(c.recorrido.value().size(), 4);
    }

    void refrescoDelRecorridoCada90Segundos() {
        equipo({miembro(7, std::nullopt)});
        backend_->responder("GET", "/monitoreo/recorrido", 200, recorrido(7, hoy, 3));
        auto& c = abrir();
        c.seleccionarEmpleado(7);
        QTRY_VERIFY(c.ultimaCargaRecorrido);
        QTRY_VERIFY(!c.cargandoRecorrido.value());
        reloj_->avanzarMs(60'000);
        sondear(c);
        // Sixty seconds after the load it is too early. sondear has already waited for the poll to
        // be processed, so the count can be read at once.
        QCOMPARE(backend_->cuantas("GET", "/monitoreo/recorrido"), 1);
        reloj_->avanzarMs(30'000);
        // With these thirty seconds the age of the route reaches exactly 90, which is enough to
        // ask for it again.
        sondear(c);
        QTRY_COMPARE(backend_->cuantas("GET", "/monitoreo/recorrido"), 2);
        QTRY_VERIFY(!c.cargandoRecorrido.value());
        // Al volver al primer plano no espera los 90 s.
        c.didChangeAppLifecycleState(MonitoreoController::EstadoCicloApp::resumed);
        QTRY_COMPARE(backend_->cuantas("GET", "/monitoreo/recorrido"), 3);
    }

    // ------------------------------------------------------------ cámara y marcas

    void camaraYSeleccion() {
        equipo({miembro(7)});
        auto& c = abrir(true);
        c.onMapaMontado(true);
        // A lone member is framed at zoom 14, and the framing is saved as the zone for the next
        // start.
        QTRY_COMPARE(c.mapaIncrustado()->camara()->zoom, 14.0);
        QCOMPARE(prefs_->doble(MonitoreoController::prefZoom), std::optional<double>(14));
        QCOMPARE(prefs_->doble(MonitoreoController::prefLat), std::optional<double>(latBase));
        QVERIFY(c.ultimoEncuadre);

        backend_->responder("GET", "/monitoreo/recorrido", 200, recorrido(7, hoy, 3));
        c.seleccionarEmpleado(7);
        // The camera goes to the person on selection, without waiting for the route, which is
        // still on its way.
        QCOMPARE(c.mapaIncrustado()->camara()->zoom, 15.0);
        QCOMPARE(c.zoomMapa.value(), 15.0);
        // La ruta llega a 20 m y termina donde está la marca.
        QTRY_COMPARE(c.recorrido.value().size(), 4);
        // Seguir al enfocado conserva el zoom que puso el usuario.
        c.mapaIncrustado()->mover({latBase, lngBase}, 11);
        equipo({miembro(7, alNorte(400), QStringLiteral("2025-03-04T10:00:00"))});
        sondear(c);
        QCOMPARE(c.mapaIncrustado()->camara()->zoom, 11.0);
        // The centre passes through the map's own calculations, so a tiny difference is allowed.
        QVERIFY(std::abs(c.mapaIncrustado()->camara()->centro.lat - alNorte(400)) < 1e-9);

        // Elegir otra vez al mismo lo suelta y encuadra a todos.
        c.seleccionarEmpleado(7);
        QCOMPARE(c.seleccionado.value(), std::nullopt);
        // Releasing the focus also clears the route and its figures, including the time of the
        // last load, so a later selection starts from nothing.
        QVERIFY(c.recorrido.value().isEmpty());
        QCOMPARE(c.puntosGps.value(), 0);
        QVERIFY(!c.ultimaCargaRecorrido);
        QCOMPARE(*c.ultimoEncuadre, reloj_->ahora());
        // The 11 set by hand is kept while following someone; framing everyone replaces it.
        QCOMPARE(c.mapaIncrustado()->camara()->zoom, 14.0);
    }

    void encuadreDelEquipo() {
        // Dos a 10 m: el encuadre se detiene en 15.
        equipo({miembro(7), miembro(8, alNorte(10)), miembro(9, std::nullopt)});
        auto& c = abrir(true);
        // Two points this close would allow a much larger zoom; the limit of 15 keeps some
        // surroundings in view. Employee 9 has no position and does not take part.
        c.ajustarCamara(nullptr, true);
        QCOMPARE(c.mapaIncrustado()->camara()->zoom, 15.0);
        QCOMPARE(c.puntosVisiblesEnMapa().size(), 2);
        // Elegir a quien no tiene posición encuadra a todos también.
        c.mapaIncrustado()->mover({20, -100}, 8);
        backend_->responder("GET", "/monitoreo/recorrido", 200, recorrido(9, hoy, 0));
        c.seleccionarEmpleado(9);
        QCOMPARE(c.mapaIncrustado()->camara()->zoom, 15.0);
        // Sin nadie con posición vuelve a la zona guardada.
        c.seleccionarEmpleado(std::nullopt);
        // Written straight into the controller, so no poll brings back the members who do have a
        // position.
        c.equipo = QList<Json>{miembro(9, std::nullopt)};
        c.centroMapa = LatLng{20, -101};
        c.zoomMapa = 9;
        c.ajustarCamara(nullptr, true);
        QCOMPARE(c.mapaIncrustado()->camara()->centro, (LatLng{20, -101}));
        QCOMPARE(c.mapaIncrustado()->camara()->zoom, 9.0);
        // Con datos que llegan, el equipo se encuadra a lo más cada 8 s.
        c.ultimoEncuadre = reloj_->ahora();
        equipo({miembro(7), miembro(8, alNorte(10))});
        c.mapaIncrustado()->mover({20, -100}, 8);
        // Seven seconds after the last framing, the poll updates the team but leaves the camera
        // where the user put it. One more second reaches the limit of eight and the camera moves.
        reloj_->avanzarMs(7'000);
        sondear(c);
        QCOMPARE(c.mapaIncrustado()->camara()->zoom, 8.0);
        reloj_->avanzarMs(1'000);
        sondear(c);
        QCOMPARE(c.mapaIncrustado()->camara()->zoom, 15.0);
    }

    void marcas_data() {
        QTest::addColumn<Json>("item");
        QTest::addColumn<bool>("elegido");
        QTest::addColumn<QSizeF>("caja");
        // The speed is shown with a 30 s interval or in real time, and not with 60 s. It adds 14
        // to the height of the box, and being chosen adds 20 to the width and 10 to the height.
        Json rapido = miembro(7, latBase, QStringLiteral("2025-03-04T09:59:50"), 5, 30);
        rapido["velocidadKmh"] = 42.6;
        Json lento = rapido;
        lento["intervaloSeg"] = 60;
        Json tiempoReal = lento;
        tiempoReal["tiempoReal"] = true;
        // Same interval and speed as the first row, but without sharing there is no fresh signal
        // and an old speed would mislead.
        Json sinSenal = rapido;
        sinSenal["compartiendo"] = "N";
        QTest::newRow("elegido con velocidad") << rapido << true << QSizeF(128, 92);
        QTest::newRow("elegido sin velocidad") << lento << true << QSizeF(128, 78);
        QTest::newRow("con velocidad") << rapido << false << QSizeF(108, 82);
        QTest::newRow("sin velocidad") << lento << false << QSizeF(108, 68);
        QTest::newRow("tiempo real") << tiempoReal << false << QSizeF(108, 82);
        QTest::newRow("sin señal no muestra velocidad") << sinSenal << false << QSizeF(108, 68);
    }
    void marcas() {
        QFETCH(Json, item);
        QFETCH(bool, elegido);
        QFETCH(QSizeF, caja);
        auto& c = abrir();
        c.equipo = QList<Json>{item, miembro(8, std::nullopt)};
        std::optional<qint64> tocado;
        // Employee 8 has no position and yields no marker, hence the single one expected.
        const auto m = c.construirMarkers_(elegido ? std::optional<qint64>(7) : std::nullopt,
                                           [&](std::optional<qint64> id) { tocado = id; });
        QCOMPARE(m.size(), 1);
        QCOMPARE(m[0].tamano, caja);
        // The key joins the id and the position to five decimals; the double dash is the separator
        // followed by the minus sign. A member who moves therefore gets a different key.
        QCOMPARE(m[0].clave, QStringLiteral("m-7-19.43260--99.13320"));
        QCOMPARE(m[0].punto, (LatLng{latBase, lngBase}));
        // The marker remembers its own id, so the touch reports 7 even when nobody was chosen.
        m[0].alTocar();
        QCOMPARE(tocado, std::optional<qint64>(7));
        QImage img(m[0].tamano.toSize(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        m[0].pintar(p, QRectF(QPointF(0, 0), m[0].tamano));
        // Painting has to be finished before the image is read.
        p.end();
        QVERIFY(img != QImage(img.size(), img.format()));
    }

    // ------------------------------------------------------------ intervalo

    void intervaloDeUnEmpleado() {
        equipo({miembro(7), miembro(8, latBase, QStringLiteral("2025-03-04T09:59:50"), 5, std::nullopt)});
        backend_->responder("PUT", "/monitoreo/config", 200, Json::object());
        auto& c = abrir();
        QCOMPARE(c.intervaloSegDeUsuario(7), 300);
        QCOMPARE(c.intervaloSegDeUsuario(8), 300); // sin el suyo, el global
        QCOMPARE(c.intervaloSegDeUsuario(99), 300);
        // The argument is in minutes and the server receives seconds. Zero stands for real time
        // and is sent as 5 s.
        esperar(c.setIntervaloUsuario(7, 0));
        QCOMPARE(backend_->ultima().json(), (Json{{"idUsuario", 7}, {"intervaloSeg", 5}}));
        // The member in memory is updated without waiting for another poll, and the polling pace
        // changes with it.
        const Json m = c.equipo.value()[0];
        QCOMPARE(m["intervaloSeg"], 5);
        QCOMPARE(m["tiempoReal"], true);
        QCOMPARE(m["intervaloPersonalizado"], true);
        QCOMPARE(c.periodoSeg, 3);
        QCOMPARE(c.guardandoIntervaloDe.value(), std::nullopt);
        esperar(c.setIntervaloUsuario(7, 0));
        // The value is already in force, so repeating it sends nothing.
        QCOMPARE(backend_->cuantas("PUT", "/monitoreo/config"), 1);
        esperar(c.setIntervaloUsuario(7, 20));
        // Twenty minutes is not among the choices: it is brought down to 15, which is 900 s.
        QCOMPARE(backend_->ultima().json()["intervaloSeg"], 900);
        QCOMPARE(c.equipo.value()[0]["tiempoReal"], false);
        QCOMPARE(c.periodoSeg, 5);
        backend_->responder("PUT", "/monitoreo/config", 500, Json{{"message", "x"}});
        esperar(c.setIntervaloUsuario(7, 1));
        QVERIFY(mensajeDelAviso().startsWith(QStringLiteral("No se pudo guardar el intervalo: ")));
        // The change is kept only if the server accepts it; after the failure the previous 900 s
        // are still there.
        QCOMPARE(c.intervaloSegDeUsuario(7), 900);
    }

    // ------------------------------------------------------------ sesión

    void alCerrarSesionSeQuitaConSusTemporizadores() {
        equipo({miembro(7)});
        auto& primero = abrir();
        // QPointer turns null when its object is destroyed, so it tells a deleted controller or
        // timer from one that was merely stopped.
        QPointer<MonitoreoController> viejo(&primero);
        QPointer<QTimer> sondeo(primero.timerSondeo());
        QPointer<QTimer> tic(primero.timerTic());
        QVERIFY(sondeo && tic);
        auto& auth = Registro::instancia().crear<AuthEstadoAppService>();
        // Closing the session has to remove the controller itself: if it survived, the next user
        // would find the previous one's team and a timer still polling.
        esperar(auth.limpiarTrasCierreSesion());
        QVERIFY(viejo.isNull());
        QVERIFY(sondeo.isNull() && tic.isNull());
        // El siguiente usuario recibe uno nuevo, que carga otra vez.
        auto& nuevo = Registro::instancia().buscar<MonitoreoController>();
        QVERIFY(!nuevo.cerrado());
        // One load from the old controller and one from the new, with no further polls in between.
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/monitoreo/instaladores") == 2; }));
    }

    void cerrarDuranteUnaPeticionNoToca() {
        equipo({miembro(7, std::nullopt)});
        auto& c = abrir();
        backend_->responder("GET", "/monitoreo/recorrido",
                            RespuestaFalsa::json(200, recorrido(7, hoy, 3)).conRetraso(150));
        // Counted before the selection, to be sure that the route request has left and its reply
        // is still pending when the controller is removed.
        const int antes = backend_->cuantas();
        c.seleccionarEmpleado(7);
        QVERIFY(backend_->esperarPeticiones(antes + 1));
        QPointer<MonitoreoController> p(&c);
        Registro::instancia().quitar<MonitoreoController>(QString(), true);
        // The controller is gone at once, without waiting for the request. The pause that follows
        // is longer than the 150 ms delay, so the late reply does arrive during the test.
        QVERIFY(p.isNull());
        QTest::qWait(250); // la respuesta llega a un controlador que ya no existe
    }
};

NUVRA_PRUEBA(PruebaMonitoreoController)

#include "prueba_monitoreo_controller.moc"
