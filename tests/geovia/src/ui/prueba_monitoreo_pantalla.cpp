#include "apoyo/avisos_prueba.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/ventana_prueba.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "geovia/src/api/api_monitoreo_service.h"
#include "geovia/src/config/geovia_config.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/home/home_pantalla.h"
#include "geovia/src/ui/monitoreo_controller.h"
#include "geovia/src/ui/monitoreo_mapas.h"
#include "geovia/src/ui/monitoreo_pantalla.h"
#include "geovia/src/ui/monitoreo_tarjeta_equipo.h"
#include "routes/app_pages.h"
#include "services/capacidades_service.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QStyleHints>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::monitoreo;
using namespace nuvra::pruebas;
using namespace std::chrono_literals;

namespace {

const LatLng kCentro{19.4326, -99.1332};

// Tres empleados: Ana en tiempo real (45 s) con señal y 42.5 km/h, Beto sin compartir a
// 420 s y Carla que maneja la unidad 7 sin nombre.
Json equipoDePrueba() {
    return Json::array({
        Json{{"idUsuario", 7},
             {"nombreCompleto", "Ana López"},
             {"compartiendo", true},
             {"latitud", 19.4326},
             {"longitud", -99.1332},
             {"haceSegundos", 5},
             {"intervaloSeg", 45},
             {"velocidadKmh", 42.5},
             {"origenCliente", "MOVIL"},
             {"kmHoy", 3.5},
             {"puntosGpsHoy", 40}},
        Json{{"idUsuario", "8"},
             {"nombreCompleto", "Beto Ruiz"},
             {"compartiendo", false},
             {"latitud", 19.44},
             {"longitud", -99.14},
             {"haceSegundos", 5},
             {"intervaloSeg", 420},
             {"velocidadKmh", 30},
             {"origenCliente", "ESCRITORIO"},
             {"reportadoEn", "2026-12-15T08:05:00"}},
        Json{{"idUsuario", 9},
             {"nombreCompleto", "Carla Díaz"},
             {"compartiendo", "S"},
             {"latitud", 19.42},
             {"longitud", -99.12},
             {"haceSegundos", 10},
             {"idUnidad", 7},
             {"nombreUnidad", ""},
             {"origenCliente", "MOVIL"}},
    });
}

Json respuestaEquipo(Json items) {
    return Json{{"items", std::move(items)}, {"intervaloSegGlobal", 300}, {"consumoLPor100Global", 10}};
}

// Una ruta de n puntos que empieza en `desde` y sube al noreste, para ver a qué mapa se
// ajusta. Termina donde está el empleado: su posición se une al final.
Json ruta(int n, qint64 id = 7, LatLng desde = {19.60, -99.30}) {
    Json puntos = Json::array();
    for (int i = 0; i < n; ++i) puntos.push_back(Json{{"lat", desde.lat + i * 0.002}, {"lng", desde.lng + i * 0.002}});
    return Json{{"idUsuario", id}, {"fecha", ""}, {"polyline", puntos}, {"puntosGps", n}, {"km", 2.25},
                {"litros", 0.2}, {"bitacoraGuardada", false}};
}

} // namespace

class PruebaPantallaMonitoreo : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    std::unique_ptr<Navegador> nav_;
    AppPages::Adjunto previo_;
    bool admin_ = true;
    bool configurar_ = true;

    MonitoreoController& controlador() { return buscar<MonitoreoController>(); }

    MonitoreoPantalla* abrirDesdeInicio() {
        AppCapacidades::Datos d;
        d.rol = QStringLiteral("VENDEDOR");
        d.permisos = {QStringLiteral("mod.monitoreo")};
        const AppCapacidades caps(d);
        buscar<CapacidadesService>().capacidades = caps;
        for (const auto& t : HomePantalla::tarjetasPara(caps, 0, 0))
            if (t.titulo == u"Monitoreo") HomePantalla::abrirDestino(t.destino);
        if (!hastaQue([&] { return nav_->nombreActual() == u"/crm-monitoreo"; })) return nullptr;
        return qobject_cast<MonitoreoPantalla*>(nav_->tope()->pantalla.data());
    }

    // La pantalla con la primera carga del equipo terminada y el mapa puesto.
    MonitoreoPantalla* abrirCargada() {
        auto* p = abrirDesdeInicio();
        if (!p) return nullptr;
        if (!hastaQue([&] { return controlador().mapaListo.value() && p->mapa() && p->mapa()->mapa()->dibujado(); }))
            return nullptr;
        hastaQue([&] { return !controlador().cargandoEquipo.value(); });
        return p;
    }

    // Dos toques seguidos serían un doble clic: cada toque deja pasar ese plazo.
    static void tocarFila(MonitoreoPantalla* p, int fila) {
        auto* lista = p->lista();
        const QPoint punto = lista->rectDeFila(fila).topLeft() + QPoint(60, 20);
        QTest::mousePress(lista->viewport(), Qt::LeftButton, {}, punto,
                          QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20);
        QTest::mouseRelease(lista->viewport(), Qt::LeftButton, {}, punto);
    }

    static MapaEquipoFullscreen* pantallaCompleta() {
        for (auto* w : QApplication::allWidgets())
            if (auto* m = qobject_cast<MapaEquipoFullscreen*>(w)) return m;
        return nullptr;
    }

    static void cerrarPantallaCompleta() {
        for (auto* w : QApplication::allWidgets())
            if (auto* m = qobject_cast<PaginaModal*>(w)) m->intentarCerrar();
        QTRY_VERIFY(!pantallaCompleta());
    }

    static bool cerca(LatLng a, LatLng b, double tol = 0.02) {
        return std::abs(a.lat - b.lat) < tol && std::abs(a.lng - b.lng) < tol;
    }

private Q_SLOTS:
    void init() {
        admin_ = true;
        configurar_ = true;
        montarBackend();
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AuthSessionStore>();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<CapacidadesService>();
        GeoviaCallbacks cb;
        const QString url = backend_->url();
        cb.httpClientFn = [url] { return ClienteHttp(OpcionesClienteHttp{url, 3s, 3s, {}}); };
        cb.watchTeamFn = [this] { return admin_; };
        cb.configMonitoreoFn = [this] { return configurar_; };
        Geovia::install(std::make_unique<GeoviaConfig>(std::move(cb)));
        r.crear<ApiMonitoreoService>();
        backend_->responder("GET", "/auth/me", 200, Json{{"usuario", {{"usuario", "ana"}, {"rol", "VENDEDOR"}}}});
        backend_->responder("GET", "/monitoreo/instaladores", 200, respuestaEquipo(equipoDePrueba()));
        backend_->responder("GET", "/monitoreo/recorrido", 200, ruta(0));
        backend_->responder("PUT", "/monitoreo/config", 200, Json::object());

        ventana_ = abrirVentanaPrueba(1280, 900);
        previo_ = AppPages::reemplazarAdjunto(QStringLiteral("/"), AppPages::Adjunto{[] { return new QLabel; }, {}});
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
        nav_->reemplazarTodoCon(QStringLiteral("/"));
    }
    void cleanup() {
        nav_.reset();
        ventana_.reset();
        AppBanner::cerrarActual();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(previo_));
        Registro::instancia().quitar<MonitoreoController>();
        desmontarBackend();
    }

    // La tarjeta del inicio abre el mapa para quien vigila al equipo y el texto para los demás.
    void desdeLaTarjetaDelInicio_data() {
        QTest::addColumn<bool>("admin");
        QTest::newRow("administrador") << true;
        QTest::newRow("otro usuario") << false;
    }
    void desdeLaTarjetaDelInicio() {
        QFETCH(bool, admin);
        admin_ = admin;
        auto* p = abrirDesdeInicio();
        QVERIFY(p);
        auto* soloAdmin = p->findChild<QLabel*>(QStringLiteral("soloAdministradores"));
        if (!admin) {
            QTRY_VERIFY(soloAdmin->isVisible());
            QVERIFY(soloAdmin->text().startsWith(u"El mapa del equipo es solo para administradores"));
            QVERIFY(soloAdmin->text().endsWith(u"no necesita esta pantalla."));
            QVERIFY(p->findChildren<MapaVista*>().isEmpty());
            QTest::qWait(50);
            QCOMPARE(backend_->cuantas("GET", "/monitoreo/instaladores"), 0);
            return;
        }
        QVERIFY(hastaQue([&] { return p->mapa() && p->mapa()->isVisible(); }));
        QVERIFY(!soloAdmin->isVisible());
        QTRY_COMPARE(p->lista()->modelo()->rowCount(), 3);
        QCOMPARE(p->foco()->count(), 4);
        QCOMPARE(p->foco()->itemText(0), QStringLiteral("Todos"));
        QVERIFY(p->foco()->itemText(1).startsWith(u"Ana López · "));
    }

    void equipoVacio() {
        backend_->responder("GET", "/monitoreo/instaladores", 200, respuestaEquipo(Json::array()));
        auto* p = abrirCargada();
        QVERIFY(p);
        QTRY_VERIFY(p->findChild<QLabel*>(QStringLiteral("sinEmpleados"))->isVisible());
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("sinEmpleados"))->text(),
                 QStringLiteral("Sin empleados en el listado. Pulsa Actualizar."));
        QCOMPARE(p->foco()->count(), 1);
        QCOMPARE(p->foco()->itemText(0), QStringLiteral("Todos"));
        auto* rastros = p->findChild<QPushButton*>(QStringLiteral("chipRastros"));
        QCOMPARE(rastros->text(), QStringLiteral("Rastros (0)"));
        QVERIFY(!p->findChild<QPushButton*>(QStringLiteral("limpiarRastros"))->isEnabled());
    }

    // Mientras carga la lista, "Actualizar" se apaga con su anillo.
    void actualizarMientrasCarga() {
        auto* p = abrirCargada();
        QVERIFY(p);
        auto* actualizar = p->findChild<QPushButton*>(QStringLiteral("actualizarEquipo"));
        QVERIFY(actualizar->isEnabled());
        backend_->retrasar("GET", "/monitoreo/instaladores", 400);
        const int antes = backend_->cuantas("GET", "/monitoreo/instaladores");
        QTest::mouseClick(actualizar, Qt::LeftButton);
        QTRY_VERIFY(!actualizar->isEnabled());
        QVERIFY(actualizar->findChild<IndicadorCircular*>()->isVisible());
        QVERIFY(hastaQue([&] { return !controlador().cargandoEquipo.value(); }));
        QTRY_VERIFY(actualizar->isEnabled());
        QVERIFY(!actualizar->findChild<IndicadorCircular*>()->isVisible());
        QVERIFY(backend_->cuantas("GET", "/monitoreo/instaladores") > antes);
    }

    // Lo que lleva cada tarjeta según su registro.
    void tarjetasSegunElRegistro() {
        auto* p = abrirCargada();
        QVERIFY(p);
        QTRY_COMPARE(p->lista()->modelo()->rowCount(), 3);
        const auto ana = p->lista()->modelo()->en(0);
        QCOMPARE(ana.intervaloMinutos, 0);
        QVERIFY(ana.senalFresca);
        QCOMPARE(ana.velocidad, std::optional<double>(42.5));
        QStringList chips;
        for (const auto& c : MetaChip::deTarjeta(ana)) chips << c.texto;
        QVERIFY(chips.contains(QStringLiteral("Tiempo real")));
        QVERIFY(chips.contains(QStringLiteral("43 km/h")));
        QCOMPARE(ana.etiqueta, QStringLiteral("Celular"));

        const auto beto = p->lista()->modelo()->en(1);
        QCOMPARE(beto.intervaloMinutos, 8);
        QVERIFY(!beto.senalFresca);
        QVERIFY(!beto.velocidad);

        const auto carla = p->lista()->modelo()->en(2);
        QCOMPARE(carla.icono, QStringLiteral("directions_car"));
        QCOMPARE(carla.etiqueta, QStringLiteral("Unidad"));
        QVERIFY(!carla.velocidad); // 300 s: no es tiempo real

        // Al enfocar a Ana, el 0 (rayo) queda elegido en su sección.
        tocarFila(p, 0);
        QTRY_VERIFY(p->lista()->seccionDe(7));
        const auto botones = p->lista()->seccionDe(7)->botonesIntervalo();
        QVERIFY(botones.at(0)->seleccionado());
        QCOMPARE(botones.at(0)->minutos(), 0);
    }

    // Mientras se guarda el intervalo de un empleado, solo sus botones quedan inertes.
    void intervaloEnGuardado() {
        auto* p = abrirCargada();
        QVERIFY(p);
        QTRY_COMPARE(p->lista()->modelo()->rowCount(), 3);
        tocarFila(p, 0);
        QTRY_VERIFY(p->lista()->seccionDe(7));
        backend_->retrasar("PUT", "/monitoreo/config", 400);
        auto* cinco = p->lista()->seccionDe(7)->botonesIntervalo().at(2);
        QCOMPARE(cinco->minutos(), 5);
        QTest::mouseClick(cinco, Qt::LeftButton);
        QTRY_VERIFY(controlador().guardandoIntervaloDe.value() == std::optional<qint64>(7));
        QTRY_VERIFY(!p->lista()->seccionDe(7)->botonesIntervalo().at(3)->responde());
        QVERIFY(p->lista()->modelo()->en(0).guardandoIntervalo);
        QVERIFY(!p->lista()->modelo()->en(1).guardandoIntervalo);
        QVERIFY(!p->lista()->modelo()->en(2).guardandoIntervalo);
        QVERIFY(hastaQue([&] { return !controlador().guardandoIntervaloDe.value(); }));
        QTRY_VERIFY(p->lista()->seccionDe(7)->botonesIntervalo().at(3)->responde());
        QCOMPARE(backend_->cuantas("PUT", "/monitoreo/config"), 1);
        QTRY_VERIFY(p->lista()->seccionDe(7)->botonesIntervalo().at(2)->seleccionado());
    }

    // Sin el permiso de bitácora, "Generar" se apaga y "Ver" sigue pidiendo la ruta.
    void generarSinPermiso() {
        configurar_ = false;
        auto* p = abrirCargada();
        QVERIFY(p);
        QTRY_COMPARE(p->lista()->modelo()->rowCount(), 3);
        tocarFila(p, 0);
        QTRY_VERIFY(p->lista()->seccionDe(7));
        auto* s = p->lista()->seccionDe(7);
        QVERIFY(hastaQue([&] { return !controlador().cargandoRecorrido.value(); }));
        QTRY_VERIFY(s->findChild<QPushButton*>(QStringLiteral("verRecorrido"))->isEnabled());
        QVERIFY(!s->findChild<QPushButton*>(QStringLiteral("generarBitacora"))->isEnabled());
        const int antes = backend_->cuantas("GET", "/monitoreo/recorrido");
        QTest::mouseClick(s->findChild<QPushButton*>(QStringLiteral("verRecorrido")), Qt::LeftButton);
        QTRY_VERIFY(backend_->cuantas("GET", "/monitoreo/recorrido") > antes);
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("idUsuario")), QStringLiteral("7"));
        QCOMPARE(backend_->cuantas("POST", "/monitoreo/bitacora/generar"), 0);
    }

    // Tocar la tarjeta enfocada quita el foco y cierra su sección; "Ver todos" también.
    void quitarElFoco() {
        auto* p = abrirCargada();
        QVERIFY(p);
        QTRY_COMPARE(p->lista()->modelo()->rowCount(), 3);
        tocarFila(p, 1);
        QTRY_COMPARE(controlador().seleccionado.value(), std::optional<qint64>(8));
        QTRY_VERIFY(p->lista()->fraccionSeccion(8) >= 1.0);
        QCOMPARE(p->foco()->currentData().toLongLong(), 8);
        tocarFila(p, 1);
        QTRY_VERIFY(!controlador().seleccionado.value());
        QTRY_VERIFY(!p->lista()->seccionDe(8));
        QCOMPARE(p->foco()->currentIndex(), 0);

        p->foco()->setCurrentIndex(3);
        Q_EMIT p->foco()->activated(3);
        QTRY_COMPARE(controlador().seleccionado.value(), std::optional<qint64>(9));
        QTest::mouseClick(p->findChild<QPushButton*>(QStringLiteral("verTodos")), Qt::LeftButton);
        QTRY_VERIFY(!controlador().seleccionado.value());
        QVERIFY(controlador().recorrido.value().isEmpty());
    }

    // Los rastros: el chip los apaga (ningún mapa los dibuja) y los rehace al prenderlo.
    void rastros() {
        auto* p = abrirCargada();
        QVERIFY(p);
        auto* chip = p->findChild<QPushButton*>(QStringLiteral("chipRastros"));
        auto* limpiar = p->findChild<QPushButton*>(QStringLiteral("limpiarRastros"));
        QTRY_COMPARE(chip->text(), QStringLiteral("Rastros (3)"));
        QVERIFY(chip->isChecked());
        QVERIFY(limpiar->isEnabled());
        // Un segundo punto para Ana, a unos 200 m: ya hay un trazo que dibujar.
        auto equipo = equipoDePrueba();
        equipo[0]["latitud"] = 19.4344;
        backend_->responder("GET", "/monitoreo/instaladores", 200, respuestaEquipo(equipo));
        esperar(controlador().cargarMapaAdmin(false));
        QVERIFY(!capasMapaEquipo(controlador(), [](std::optional<qint64>) {}).lineas.isEmpty());

        QTest::mouseClick(chip, Qt::LeftButton);
        QVERIFY(!controlador().mostrarRastros.value());
        QVERIFY(capasMapaEquipo(controlador(), [](std::optional<qint64>) {}).lineas.isEmpty());
        QTest::mouseClick(chip, Qt::LeftButton);
        QVERIFY(controlador().mostrarRastros.value());
        QVERIFY(!controlador().rastros.value().isEmpty());

        QTest::mouseClick(limpiar, Qt::LeftButton);
        QTRY_COMPARE(chip->text(), QStringLiteral("Rastros (0)"));
        QVERIFY(!limpiar->isEnabled());
    }

    // Sin foco, la pantalla completa no pide ruta y encuadra a todos; con foco vuelve a pedir
    // la ruta sin avisos y se centra en el enfocado.
    void pantallaCompletaAlAbrir() {
        auto* p = abrirCargada();
        QVERIFY(p);
        QTRY_COMPARE(p->lista()->modelo()->rowCount(), 3);
        const int antes = backend_->cuantas("GET", "/monitoreo/recorrido");
        QTest::mouseClick(p->findChild<QPushButton*>(QStringLiteral("pantallaCompleta")), Qt::LeftButton);
        QTRY_VERIFY(pantallaCompleta());
        auto* fs = pantallaCompleta();
        QCOMPARE(controlador().mapaPantallaCompleta.data(), fs->camara());
        QVERIFY(hastaQue([&] { return fs->mapa()->dibujado(); }));
        QTRY_VERIFY(fs->findChild<QLabel*>(QStringLiteral("sinFocoFullscreen")));
        QCOMPARE(fs->findChild<QLabel*>(QStringLiteral("sinFocoFullscreen"))->text(),
                 QStringLiteral("Elige un empleado para ver su recorrido del día."));
        QVERIFY(!fs->findChild<QPushButton*>(QStringLiteral("verRecorridoFullscreen"))->isEnabled());
        QVERIFY(!fs->findChild<QPushButton*>(QStringLiteral("generarFullscreen"))->isEnabled());
        QVERIFY(fs->findChild<QPushButton*>(QStringLiteral("fechaFullscreen"))->isEnabled());
        QTRY_COMPARE(fs->mapa()->marcadores().size() >= 3, true);
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas("GET", "/monitoreo/recorrido"), antes);
        // Encuadra a los tres, que están cerca del centro.
        QTRY_VERIFY(cerca(fs->mapa()->camara().centro, kCentro, 0.05));
        cerrarPantallaCompleta();
        QVERIFY(!controlador().mapaPantallaCompleta);

        controlador().seleccionarEmpleado(9);
        QVERIFY(hastaQue([&] { return !controlador().cargandoRecorrido.value(); }));
        const int conFoco = backend_->cuantas("GET", "/monitoreo/recorrido");
        AppBanner::cerrarActual();
        QTest::mouseClick(p->findChild<QPushButton*>(QStringLiteral("pantallaCompleta")), Qt::LeftButton);
        QTRY_VERIFY(pantallaCompleta());
        fs = pantallaCompleta();
        QTRY_VERIFY(backend_->cuantas("GET", "/monitoreo/recorrido") > conFoco);
        QVERIFY(hastaQue([&] { return !controlador().cargandoRecorrido.value(); }));
        // Silenciosa: la ruta vacía no avisa nada.
        QVERIFY(!AppBanner::actual());
        QTRY_VERIFY(cerca(fs->mapa()->camara().centro, LatLng{19.42, -99.12}, 0.005));
        QCOMPARE(fs->foco()->currentData().toLongLong(), 9);
        cerrarPantallaCompleta();
    }

    // Abierta, las cargas de ruta sin cámara se ajustan en ella; cerrada, en el mapa incrustado.
    void cargasDeRutaSegunElMapaAbierto() {
        auto* p = abrirCargada();
        QVERIFY(p);
        QTRY_COMPARE(p->lista()->modelo()->rowCount(), 3);
        controlador().seleccionarEmpleado(7);
        QVERIFY(hastaQue([&] { return !controlador().cargandoRecorrido.value(); }));
        backend_->responder("GET", "/monitoreo/recorrido", 200, ruta(10));
        QTest::mouseClick(p->findChild<QPushButton*>(QStringLiteral("pantallaCompleta")), Qt::LeftButton);
        QTRY_VERIFY(pantallaCompleta());
        auto* fs = pantallaCompleta();
        QVERIFY(hastaQue([&] { return fs->mapa()->dibujado() && !controlador().cargandoRecorrido.value(); }));
        QTest::qWait(50);
        const LatLng incrustadoAntes = p->mapa()->mapa()->camara().centro;
        esperar(controlador().cargarRecorridoDia(opcionesRuta(nullptr, std::nullopt, true, true)));
        // La caja de la ruta con Ana al final.
        QVERIFY(cerca(fs->mapa()->camara().centro, LatLng{19.525, -99.217}));
        QVERIFY(cerca(p->mapa()->mapa()->camara().centro, incrustadoAntes, 0.0001));
        // Con la ruta a la vista: cifras y "Quitar ruta".
        QTRY_VERIFY(fs->findChild<QPushButton*>(QStringLiteral("quitarRutaFullscreen")));
        QStringList cifras;
        for (auto* c : fs->findChildren<StatChip*>()) cifras << c->text();
        QCOMPARE(cifras, (QStringList{QStringLiteral("10 pts"), QStringLiteral("2.3 km"), QStringLiteral("0.20 L")}));
        cerrarPantallaCompleta();

        p->mapa()->mapa()->mover(kCentro, 13);
        esperar(controlador().cargarRecorridoDia(opcionesRuta(nullptr, std::nullopt, true, true)));
        QVERIFY(cerca(p->mapa()->mapa()->camara().centro, LatLng{19.525, -99.217}));
    }

    // "Ajustar vista" de la pantalla completa: con un punto centra al empleado, con dos o más
    // ajusta la ruta, sin foco encuadra a todos. Con un punto no hay cifras.
    void ajustarVistaEnPantallaCompleta() {
        auto* p = abrirCargada();
        QVERIFY(p);
        QTRY_COMPARE(p->lista()->modelo()->rowCount(), 3);
        // Un solo punto, donde ya está Carla: no se le une nada.
        backend_->responder("GET", "/monitoreo/recorrido", 200, ruta(1, 9, LatLng{19.42, -99.12}));
        controlador().seleccionarEmpleado(9);
        QVERIFY(hastaQue([&] { return !controlador().cargandoRecorrido.value(); }));
        QTest::mouseClick(p->findChild<QPushButton*>(QStringLiteral("pantallaCompleta")), Qt::LeftButton);
        QTRY_VERIFY(pantallaCompleta());
        auto* fs = pantallaCompleta();
        QVERIFY(hastaQue([&] { return fs->mapa()->dibujado() && !controlador().cargandoRecorrido.value(); }));
        QTest::qWait(50);
        QVERIFY(fs->findChildren<StatChip*>().isEmpty());
        auto* ajustar = fs->findChild<QToolButton*>(QStringLiteral("ajustarVistaFullscreen"));
        fs->mapa()->mover(LatLng{19.0, -99.0}, 10);
        QTest::mouseClick(ajustar, Qt::LeftButton);
        QTRY_VERIFY(cerca(fs->mapa()->camara().centro, LatLng{19.42, -99.12}, 0.001));

        backend_->responder("GET", "/monitoreo/recorrido", 200, ruta(10, 9));
        esperar(controlador().cargarRecorridoDia(opcionesRuta(fs->camara(), std::nullopt, false, true)));
        QTRY_COMPARE(fs->findChildren<StatChip*>().size(), 3);
        fs->mapa()->mover(LatLng{19.0, -99.0}, 10);
        QTest::mouseClick(ajustar, Qt::LeftButton);
        QTRY_VERIFY(cerca(fs->mapa()->camara().centro, LatLng{19.519, -99.21}));

        // "Todos" quita el foco y la ruta y encuadra a todos en este mapa.
        fs->foco()->setCurrentIndex(0);
        Q_EMIT fs->foco()->activated(0);
        QTRY_VERIFY(!controlador().seleccionado.value());
        QVERIFY(controlador().recorrido.value().isEmpty());
        QTRY_VERIFY(cerca(fs->mapa()->camara().centro, kCentro, 0.05));
        fs->mapa()->mover(LatLng{19.0, -99.0}, 10);
        QTest::mouseClick(ajustar, Qt::LeftButton);
        QTRY_VERIFY(cerca(fs->mapa()->camara().centro, kCentro, 0.05));
        cerrarPantallaCompleta();
    }
};

NUVRA_PRUEBA(PruebaPantallaMonitoreo)
#include "prueba_monitoreo_pantalla.moc"
