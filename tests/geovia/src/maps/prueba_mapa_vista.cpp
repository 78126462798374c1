#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "geovia/src/maps/mapa_vista.h"
#include "geovia/src/maps/osm_tile_cache.h"
#include "geovia/src/maps/polyline_flechas.h"
#include "geovia/src/ui/gps_fullscreen_modal.h"
#include "marco/registro.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <ctime>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Solo la carpeta de tiles de la prueba, nunca una ruta vacía (sería la carpeta de trabajo).
void borrarCarpetaTilesVista(const QString& ruta) {
    if (ruta.isEmpty() || !ruta.endsWith(OsmTileCache::nombreCarpeta)) return;
    QDir(ruta).removeRecursively();
}

QByteArray pngDeColor(QColor color) {
    return RespuestaFalsa::pngLiso(QSize(256, 256), color);
}

std::unique_ptr<QMainWindow> ventana(int ancho = 800, int alto = 600) {
    auto v = std::make_unique<QMainWindow>();
    v->setCentralWidget(new QWidget);
    v->resize(ancho, alto);
    v->show();
    if (!QTest::qWaitForWindowExposed(v.get())) qWarning("La ventana no se mostró");
    return v;
}

// Tiempo de procesador de este hilo, en ms: en una máquina ocupada el reloj de pared cuenta
// también lo que el sistema le dio a otros procesos.
double msDeProcesadorDelHilo() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// El mejor de varios primeros cuadros (las líneas se vuelven a trazar cada vez) de un mapa de
// 800 × 600 a zoom 14 con las capas de un trayecto, en ms del procesador. El mejor y no la
// media: lo que se mide es el trabajo del pintor y no las pausas de los demás.
double mejorPrimerCuadroMs(const QList<LatLng>& ruta, int veces) {
    CapaTilesMapa sinTiles;
    MapaVista mapa(osmMapOptions({19.4326, -99.1332}, 14, {}, [](const EventoMapa&) {}), sinTiles);
    mapa.resize(800, 600);
    QImage img(800, 600, QImage::Format_ARGB32_Premultiplied);
    const CapasTrayecto capas = capasTrayectoConFlechas(ruta);
    mapa.ponerMarcadores(capas.marcadores);
    double mejor = 1e9;
    for (int i = 0; i < veces; ++i) {
        mapa.ponerPolilineas(capas.polilineas);
        const double inicio = msDeProcesadorDelHilo();
        {
            QPainter p(&img);
            mapa.pintarEn(p, img.rect());
        }
        mejor = std::min(mejor, msDeProcesadorDelHilo() - inicio);
    }
    return mejor;
}

// Un trayecto que va y viene dentro del cuadro, con un paso de unos 40 m.
QList<LatLng> rutaEnElCuadro(int puntos) {
    QList<LatLng> r;
    for (int i = 0; i < puntos; ++i)
        r << LatLng{19.4326 + 0.018 * std::sin(i * 0.011), -99.1332 + 0.025 * std::sin(i * 0.0067)};
    return r;
}

PaginaModal* paginaGps() {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* p = qobject_cast<PaginaModal*>(w);
            p && p->objectName() == GpsFullscreenModal::nombreRuta && p->isVisible())
            return p;
    return nullptr;
}

} // namespace

class PruebaMapaVista : public QObject {
    Q_OBJECT
    std::unique_ptr<BackendFalso> servidor_;

private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        servidor_ = std::make_unique<BackendFalso>();
        qputenv("NUVRA_MAPAS_TILES", servidor_->url().toUtf8());
        OsmTileCache::reiniciarEstado();
        // Sin prefetch en estas pruebas: solo la vista pide tiles.
        OsmTileCache::ponerEspera([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
    }
    void cleanup() {
        OsmTileCache::ponerEspera({});
        borrarCarpetaTilesVista(esperar(OsmTileCache::ensureDir()));
        OsmTileCache::reiniciarEstado();
        qunsetenv("NUVRA_MAPAS_TILES");
        Registro::instancia().limpiar();
        servidor_.reset();
    }

    void laCamaraNoSeMueveAntesDelPrimerDibujoYLuegoSi() {
        auto v = ventana();
        MapaController camara;
        int listos = 0;
        auto* mapa = new MapaVista(osmMapOptions({19.4326, -99.1332}, 14, [&] { ++listos; }), osmTileLayer());
        camara.adjuntar(mapa);
        QVERIFY(!camara.mover({20, -100}, 12));
        mapa->setParent(v->centralWidget());
        mapa->resize(512, 512);
        mapa->show();
        QTRY_VERIFY(camara.dibujado());
        QTRY_COMPARE(listos, 1);
        QVERIFY(camara.mover({20, -100}, 20));
        QCOMPARE(camara.camara()->zoom, 16.0); // el tope de las opciones
        QCOMPARE(camara.camara()->centro, (LatLng{20, -100}));

        // Encuadre: la caja cabe con su margen.
        const LimitesMapa caja{19.5, 19.3, -99.0, -99.3};
        QVERIFY(camara.ajustarLimites(caja, 56, 0, 16));
        const QPointF no = mapa->aPantalla({caja.norte, caja.oeste});
        const QPointF se = mapa->aPantalla({caja.sur, caja.este});
        QVERIFY(no.x() >= 55.9 && no.y() >= 55.9);
        QVERIFY(se.x() <= 512 - 55.9 && se.y() <= 512 - 55.9);
        QVERIFY(std::abs(no.x() - 56) < 0.5 || std::abs(no.y() - 56) < 0.5);
        QVERIFY(std::floor(camara.camara()->zoom) != camara.camara()->zoom); // fraccionario
        const LimitesMapa vis = camara.camara()->visibles;
        QVERIFY(vis.norte > caja.norte && vis.sur < caja.sur && vis.oeste < caja.oeste &&
                vis.este > caja.este);
    }

    void pintaLosTilesDeLaCacheYElFondoDondeFaltan() {
        auto v = ventana();
        const QColor verde(0x30, 0xA0, 0x40);
        auto* mapa = new MapaVista(osmMapOptions({0.5, 0.5}, 4), osmTileLayer(), v->centralWidget());
        mapa->resize(256, 256);
        // El tile del centro desde la memoria; los demás contestan 404.
        OsmTileCache::guardarMemoria(OsmTileCache::urlTile(4, 8, 7), pngDeColor(verde));
        mapa->show();
        QTRY_VERIFY(mapa->dibujado());
        QTRY_COMPARE(mapa->tilesPendientes(), 0);
        QTRY_COMPARE(mapa->grab().toImage().pixelColor(140, 100), verde);
        const QImage img = mapa->grab().toImage();
        QCOMPARE(img.pixelColor(100, 140), QColor(0xE0, 0xE0, 0xE0));
        QVERIFY(servidor_->cuantas() >= 1);
        QCOMPARE(servidor_->cuantas(), servidor_->peticiones().size());
        // Un tile que falló no se vuelve a pedir en cada dibujo.
        const int antes = servidor_->cuantas();
        mapa->repaint();
        QTest::qWait(30);
        QCOMPARE(servidor_->cuantas(), antes);
    }

    // Una línea translúcida no se oscurece donde el trazo se encima (una vuelta cerrada), sus
    // puntas son redondas, y los guiones caben enteros a lo largo de la línea.
    void lineasTranslucidasRedondasYGuiones() {
        CapaTilesMapa sinTiles; // sin proveedor: solo el fondo y las líneas
        MapaVista mapa(osmMapOptions({19.4326, -99.1332}, 14, {}, [](const EventoMapa&) {}), sinTiles);
        mapa.resize(200, 200);
        const QColor fondo(0xE0, 0xE0, 0xE0);
        PolilineaMapa vuelta;
        vuelta.ancho = 8;
        vuelta.color = QColor(0, 0, 255, 128);
        vuelta.puntos = {mapa.aLatLng({20, 100}), mapa.aLatLng({100, 100}), mapa.aLatLng({30, 110})};
        PolilineaMapa guiones;
        guiones.ancho = 4;
        guiones.color = QColor(200, 0, 0);
        guiones.guiones = {10, 10};
        guiones.puntos = {mapa.aLatLng({10, 150}), mapa.aLatLng({95, 152}), mapa.aLatLng({190, 150})};
        mapa.ponerPolilineas({vuelta, guiones});
        QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
        {
            QPainter p(&img);
            mapa.pintarEn(p, img.rect());
        }
        const auto cerca = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
                   std::abs(a.blue() - b.blue()) <= 3;
        };
        const QColor sencillo = img.pixelColor(40, 98);
        QVERIFY(!cerca(sencillo, fondo));
        QVERIFY2(cerca(img.pixelColor(90, 101), sencillo), "el trazo encimado se oscureció");
        QVERIFY(cerca(img.pixelColor(17, 100), sencillo)); // la punta redonda pasa del extremo
        QVERIFY(cerca(img.pixelColor(16, 96), fondo));     // pero no es cuadrada
        // 180 px en periodos de 20: nueve guiones, el último de 170 a 180; el de 90 a 100 sigue
        // de corrido tras el vértice.
        for (int x : {15, 55, 92, 97, 175})
            QVERIFY2(cerca(img.pixelColor(x, 151), QColor(200, 0, 0)), qPrintable(QString::number(x)));
        for (int x : {25, 65, 105, 125, 185})
            QVERIFY2(cerca(img.pixelColor(x, 151), fondo), qPrintable(QString::number(x)));

        // Arrastrar el mapa corre las líneas con él; quitarlas las quita del cuadro.
        const auto raton = [&](QEvent::Type tipo, QPointF pos, Qt::MouseButton boton,
                               Qt::MouseButtons botones) {
            QMouseEvent e(tipo, pos, mapa.mapToGlobal(pos), boton, botones, Qt::NoModifier);
            QCoreApplication::sendEvent(&mapa, &e);
        };
        raton(QEvent::MouseButtonPress, {100, 50}, Qt::LeftButton, Qt::LeftButton);
        raton(QEvent::MouseMove, {115, 50}, Qt::NoButton, Qt::LeftButton);
        raton(QEvent::MouseMove, {130, 50}, Qt::NoButton, Qt::LeftButton);
        raton(QEvent::MouseButtonRelease, {130, 50}, Qt::LeftButton, Qt::NoButton);
        const auto pintar = [&] {
            QPainter p(&img);
            mapa.pintarEn(p, img.rect());
        };
        pintar();
        QVERIFY(cerca(img.pixelColor(70, 98), sencillo));
        QVERIFY(cerca(img.pixelColor(120, 101), sencillo));
        QVERIFY(cerca(img.pixelColor(40, 98), fondo));
        mapa.ponerPolilineas({});
        pintar();
        QVERIFY(cerca(img.pixelColor(70, 98), fondo));
    }

    // Un punto lejísimos o que no es número en la ruta no cuelga el mapa: cada recta se recorta
    // a lo visible antes de cortarla en guiones, y los guiones de un cuadro tienen tope. Con el tope
    // lleno (longitud 1e9) el cuadro lleva unos 25 ms de procesador sin optimizar, y hasta cuatro
    // veces eso en una máquina con todos sus núcleos ocupados; sin recorte ni tope serían miles de
    // millones de guiones, así que 400 ms separan de sobra un cuadro lento de uno colgado.
    void unPuntoImposibleNoFrenaElPrimerCuadro_data() {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lng");
        QTest::newRow("longitud 1e9") << 19.43 << 1e9;
        QTest::newRow("latitud 1e9") << 1e9 << -99.13;
        QTest::newRow("NaN") << std::nan("") << -99.13;
        QTest::newRow("infinito") << 19.43 << std::numeric_limits<double>::infinity();
    }
    void unPuntoImposibleNoFrenaElPrimerCuadro() {
        QFETCH(double, lat);
        QFETCH(double, lng);
        // Con el punto imposible en medio, y en una ruta de solo saltos (la punteada).
        QList<LatLng> ruta = rutaEnElCuadro(300);
        ruta.insert(150, LatLng{lat, lng});
        QList<LatLng> saltos;
        for (int i = 0; i < 40; ++i)
            saltos << LatLng{19.4326 + (i % 2 ? 0.012 : -0.012), -99.16 + i * 0.0015};
        saltos.insert(20, LatLng{lat, lng});
        for (const auto& r : {ruta, saltos}) {
            const double ms = mejorPrimerCuadroMs(r, 3);
            QVERIFY2(ms < 400 * lentitudPruebas(), qPrintable(QStringLiteral("el primer cuadro tardó %1 ms").arg(ms)));
        }
    }

    // 2 500 puntos con un 30 % de saltos: cientos de tramos sueltos en un cuadro.
    void rutaLargaConSaltosCabeEnUnCuadro() {
        QList<LatLng> ruta = rutaEnElCuadro(2500);
        for (int i = 0; i < ruta.size(); ++i)
            if (i % 20 == 0 || i % 20 == 7 || i % 20 == 13) ruta[i].lat += 0.012; // ~1.3 km fuera
        const double ms = mejorPrimerCuadroMs(ruta, 5);
        QVERIFY2(ms < 16 * lentitudPruebas(), qPrintable(QStringLiteral("el primer cuadro tardó %1 ms").arg(ms)));
    }

    void toquesVanALaMarcaDeArribaOAlMapa() {
        auto v = ventana();
        std::optional<LatLng> tocado;
        QStringList marcas;
        auto op = osmMapOptions({19.4, -99.1}, 14, {}, {}, [&](LatLng p, QPointF) { tocado = p; });
        auto* mapa = new MapaVista(op, osmTileLayer(), v->centralWidget());
        mapa->resize(400, 300);
        mapa->show();
        QTRY_VERIFY(mapa->dibujado());
        const auto marca = [&](QString clave) {
            MarcadorMapa m;
            m.clave = clave;
            m.punto = {19.4, -99.1};
            m.tamano = {30, 30};
            m.pintar = [](QPainter& p, const QRectF& r) { p.fillRect(r, Qt::red); };
            m.alTocar = [&marcas, clave] { marcas << clave; };
            return m;
        };
        mapa->ponerMarcadores({marca(QStringLiteral("abajo")), marca(QStringLiteral("arriba"))});
        QTest::mouseClick(mapa, Qt::LeftButton, {}, QPoint(205, 150));
        QCOMPARE(marcas, QStringList{QStringLiteral("arriba")});
        QVERIFY(!tocado);
        QTest::mouseClick(mapa, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(tocado);
        QVERIFY(tocado->lat > 19.4 && tocado->lng < -99.1);
    }

    void arrastreYTeclasAvisanElFinDelMovimiento() {
        auto v = ventana();
        QList<TipoEventoMapa> eventos;
        auto op = osmMapOptions({19.4, -99.1}, 14, {}, [&](const EventoMapa& e) { eventos << e.tipo; });
        auto* mapa = new MapaVista(op, osmTileLayer(), v->centralWidget());
        mapa->resize(400, 300);
        mapa->show();
        QTRY_VERIFY(mapa->dibujado());
        QTest::mousePress(mapa, Qt::LeftButton, {}, QPoint(200, 150));
        QMouseEvent mov(QEvent::MouseMove, QPointF(260, 150), mapa->mapToGlobal(QPointF(260, 150)),
                        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(mapa, &mov);
        QTest::qWait(120);
        QTest::mouseRelease(mapa, Qt::LeftButton, {}, QPoint(260, 150));
        QVERIFY(eventos.contains(TipoEventoMapa::finMovimiento));
        QVERIFY(mapa->camara().centro.lng < -99.1);
        eventos.clear();
        mapa->setFocus();
        const double z = mapa->camara().zoom;
        QTest::keyClick(mapa, Qt::Key_Plus);
        QCOMPARE(mapa->camara().zoom, z + 1);
        QTest::keyClick(mapa, Qt::Key_Up);
        QCOMPARE(eventos,
                 (QList<TipoEventoMapa>{TipoEventoMapa::finMovimiento, TipoEventoMapa::finMovimiento}));
    }

    void pantallaCompletaCierraUnaSolaVezYContestaElValorDelCuerpo() {
        auto v = ventana();
        // Una página de abajo que debe quedar abierta.
        auto abajo = AppModalPantallaCompleta::mostrar<int>([](PaginaModal&) { return new QWidget; },
                                                            QStringLiteral("Debajo"), {{}, {}, v.get()});
        QTRY_VERIFY(DialogoKit::tope());
        auto* pagAbajo = DialogoKit::tope();

        auto tarea = GpsFullscreenModal::mostrar<int>(
            v.get(), [](PaginaModal&) { return new QWidget; }, QStringLiteral("Mapa"));
        QTRY_VERIFY(paginaGps());
        PaginaModal* gps = paginaGps();
        QVERIFY(gps->barra());
        gps->intentarCerrar();
        gps->intentarCerrar();
        QCOMPARE(esperar(std::move(tarea)), std::optional<int>());
        QTRY_VERIFY(!paginaGps());
        QCOMPARE(DialogoKit::tope(), pagAbajo);
        QVERIFY(pagAbajo->isVisible());

        // Esc dos veces: lo mismo.
        auto tarea2 = GpsFullscreenModal::mostrar<int>(
            v.get(), [](PaginaModal&) { return new QWidget; }, QStringLiteral("Mapa"));
        QTRY_VERIFY(paginaGps());
        QTest::keyClick(paginaGps(), Qt::Key_Escape);
        if (paginaGps()) QTest::keyClick(paginaGps(), Qt::Key_Escape);
        QCOMPARE(esperar(std::move(tarea2)), std::optional<int>());
        QTRY_COMPARE(DialogoKit::tope(), pagAbajo);

        // El cuerpo cierra con su valor.
        auto tarea3 = GpsFullscreenModal::mostrar<int>(
            v.get(),
            [](PaginaModal& p) {
                auto* w = new QWidget;
                QTimer::singleShot(0, &p, [&p] { p.cerrarCon(7); });
                return w;
            },
            QStringLiteral("Mapa"));
        QCOMPARE(esperar(std::move(tarea3)), std::optional<int>(7));
        QTRY_COMPARE(DialogoKit::tope(), pagAbajo);
        qobject_cast<PaginaModal*>(pagAbajo)->intentarCerrar();
        esperar(std::move(abajo));
    }
};

NUVRA_PRUEBA(PruebaMapaVista)

#include "prueba_mapa_vista.moc"
