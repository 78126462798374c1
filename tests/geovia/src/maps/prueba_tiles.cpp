/*
 * Exercises the map tile cache end to end: tile numbering, memory and disk storage, prefetch,
 * region download, pruning and the hook that prepares a region on opening. Requests go to a local
 * fake server whose address reaches the cache through environment variables. OsmTileCache keeps
 * its state in statics, so init and cleanup reset it around each test, and an injected wait
 * function replaces real pauses. A test usually prepares server answers or files, awaits the cache
 * with esperar, and then compares the requests received with what remained in memory, on disk or
 * in preferences.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/auth/ganchos_sesion.h"
#include "core/gps/herramientas_mapa_gps.h"
#include "core/gps/instalar_geovia_nuvra.h"
#include "geovia/fuente_ubicacion_falsa.h"
#include "geovia/src/config/geovia_config.h"
#include "geovia/src/maps/mapa_vista.h"
#include "geovia/src/maps/osm_cached_tile_provider.h"
#include "geovia/src/maps/osm_tile_cache.h"
#include "marco/json/json.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <qcoro/qcorosignal.h>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace std::chrono_literals;

namespace {

// Solo la carpeta de tiles de la prueba, nunca una ruta vacía (sería la carpeta de trabajo).
void borrarCarpetaTiles(const QString& ruta) {
    if (ruta.isEmpty() || !ruta.endsWith(OsmTileCache::nombreCarpeta)) return;
    QDir(ruta).removeRecursively();
}

// The bytes are also used for comparison: calling it again with the same colour must give the same
// PNG, as the link test relies on when it compares a downloaded tile with pngTile().
QByteArray pngTile(QColor color = QColor(0x90, 0xC0, 0x90)) {
    return RespuestaFalsa::pngLiso(QSize(256, 256), color);
}

// Las pausas de 280 ms esperan a que la prueba las suelte; las demás pasan al momento.
class PausasFalsas : public QObject {
    Q_OBJECT
public:
    int retenidas = 0;
    void soltar() {
        // The counter goes to zero before the signal, so a pause that begins as the waiting
        // coroutines resume is counted rather than wiped.
        retenidas = 0;
        Q_EMIT suelta();
    }
Q_SIGNALS:
    void suelta();
};

// pausaFalsa is a free function with no object of its own, so it finds the gate here. pausas_ owns
// the object; this pointer is valid from init until cleanup sets it to null.
PausasFalsas* pausas = nullptr;

QCoro::Task<> pausaFalsa(std::chrono::milliseconds ms) {
    // Only a 280 ms wait suspends, and it is counted first, so a test can see how many are held
    // before releasing them together. Any other duration finishes without suspending.
    if (ms == 280ms && pausas) {
        ++pausas->retenidas;
        co_await qCoro(pausas, &PausasFalsas::suelta);
    }
}

LatLng desplazadoAlNorte(LatLng origen, double km) {
    // Bisección sobre la misma distancia que usa la caché.
    double lo = 0, hi = 1;
    // lo always gives less than km and hi the distance or more, provided km is under one degree of
    // latitude, roughly 110 km. Eighty halvings go past the precision of a double; for 10.4 km the
    // offset settles near 0.094°.
    for (int i = 0; i < 80; ++i) {
        const double mid = (lo + hi) / 2;
        if (*distanciaVincentyKm(origen, {origen.lat + mid, origen.lng}) < km)
            lo = mid;
        else
            hi = mid;
    }
    return {origen.lat + (lo + hi) / 2, origen.lng};
}

QString carpetaTiles() {
    const QString c = esperar(OsmTileCache::ensureDir());
    // Aborts the whole run, because the callers append "/name" to this path and an empty one would
    // point them at the root of the disk. QVERIFY cannot be used in a function that returns a
    // value.
    if (c.isEmpty()) qFatal("Sin carpeta de tiles (soporte: %s, geovia: %s)", qPrintable(CarpetasApp::soporte()), qPrintable(carpetaSoporteGeovia(OsmTileCache::nombreCarpeta)));
    return c;
}

} // namespace

// Each slot starts with an empty cache, a new fake server and no location source. Tests that need
// tiles must call servirTiles themselves.
class PruebaTiles : public QObject {
    Q_OBJECT
    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    std::unique_ptr<BackendFalso> servidor_;
    // Owns the gate that the global pausas points to.
    std::unique_ptr<PausasFalsas> pausas_;

    void servirTiles() {
        servidor_->responder(QStringLiteral("GET"), QStringLiteral("^/ArcGIS/"),
                             RespuestaFalsa{200, pngTile(), {{"Content-Type", "image/png"}}});
    }
    // Only the paths, in the order the server recorded them. They follow the service's z/y/x
    // order, not the z, x, y of urlTile's arguments.
    QStringList tilesPedidos() const {
        QStringList r;
        for (const auto& p : servidor_->peticiones()) r << p.ruta;
        return r;
    }

private Q_SLOTS:
    void init() {
        prefs_ = reiniciarEntorno();
        // The server has to exist before the environment is set, since its URL is what the cache
        // will use as tile service.
        servidor_ = std::make_unique<BackendFalso>();
        qputenv("NUVRA_MAPAS_TILES", servidor_->url().toUtf8());
        qputenv("NUVRA_MAPAS_APP_ID", "mx.nuvra.pruebas");
        qputenv("NUVRA_MAPAS_WEB", "https://nuvra.example");
        OsmTileCache::reiniciarEstado();
        pausas_ = std::make_unique<PausasFalsas>();
        pausas = pausas_.get();
        OsmTileCache::ponerEspera(&pausaFalsa);
        FuenteUbicacionGps::reemplazar(nullptr);
    }
    // The wait and network hooks go first, so nothing run during the cleanup stops at the gate.
    // The folder is deleted before the static state is reset, and the server goes last, when the
    // cache has no more use for it.
    void cleanup() {
        OsmTileCache::ponerEspera({});
        OsmTileCache::ponerConsultaRed({});
        pausas = nullptr;
        Registro::instancia().limpiar();
        FuenteUbicacionGps::reemplazar(nullptr);
        HerramientasMapaGps::reemplazar(nullptr);
        qunsetenv("NUVRA_MAPAS_TILES");
        qunsetenv("NUVRA_MAPAS_APP_ID");
        qunsetenv("NUVRA_MAPAS_WEB");
        borrarCarpetaTiles(carpetaTiles());
        OsmTileCache::reiniciarEstado();
        servidor_.reset();
    }

    void direccionCabeceraYNombreDeArchivo() {
        // The arguments are z, x, y but the path carries the row before the column: x 3680 and y
        // 7300 end as 14/7300/3680.
        QCOMPARE(OsmTileCache::urlTile(14, 3680, 7300),
                 servidor_->url() + QStringLiteral("/ArcGIS/rest/services/World_Street_Map/MapServer/tile/14/7300/3680"));
        QCOMPARE(OsmTileCache::headersHttpTile().value(0).second,
                 QStringLiteral("Nuvra/1.0 (mx.nuvra.pruebas; https://nuvra.example; map-tiles)"));
        QCOMPARE(OsmTileCache::nombreArchivoTile(QStringLiteral("https://tiles.example.com/a/b/14/7300/3680")),
                 QStringLiteral("https_tiles.example.com_a_b_14_7300_3680"));
        // Each run of characters that cannot be in the name collapses into one underscore: "://"
        // gives one, "=%" gives one and the final "ñ" another, while letters, digits and dots
        // stay.
        QCOMPARE(OsmTileCache::nombreArchivoTile(QStringLiteral("http://x?y=1&z=%20ñ")), QStringLiteral("http_x_y_1_z_20_"));
        // Sin servicio configurado no hay host de fábrica.
        qunsetenv("NUVRA_MAPAS_TILES");
        QVERIFY(OsmTileCache::urlTile(1, 0, 0).startsWith(QStringLiteral("https:///ArcGIS/")));
        qputenv("NUVRA_MAPAS_TILES", "http://tiles.example.com");
        // A plain http address on this host gives the same URL without host as having no address
        // set.
        QVERIFY(OsmTileCache::urlTile(1, 0, 0).startsWith(QStringLiteral("https:///")));
    }

    void numerosDeTileDelMundoEnNivel2() {
        // Level 2 has 4 × 4 tiles. Longitude 180 would compute as column 4 and is held at 3, and
        // the list goes column by column: x outside, y inside.
        const QList<TileXYZ> t = OsmTileCache::tilesPrefetch(2, {85.0511, -85.0511, 180, -180});
        QCOMPARE(t.size(), 16);
        QCOMPARE(t.first(), (TileXYZ{0, 0, 2}));
        QCOMPARE(t.at(1), (TileXYZ{0, 1, 2}));
        QCOMPARE(t.last(), (TileXYZ{3, 3, 2}));
        QCOMPARE(OsmTileCache::latToMercatorY(0), 0.5);
        // Mercator grows without limit towards the pole, so latitudes beyond 85.05112878 are cut
        // to that value before projecting.
        QCOMPARE(OsmTileCache::latToMercatorY(90), OsmTileCache::latToMercatorY(85.05112878));
        QCOMPARE(OsmTileCache::lngToTile(2, -180), 0);
        // Latitude 19.4326 falls at 0.444955 of the world's height; times 16384 rows that is
        // 7290.1, cut to 7290.
        QCOMPARE(OsmTileCache::latToTile(14, 19.4326), 7290);
    }

    void nivelesDelPrefetch_data() {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QList<int>>("niveles");
        // The order is the rounded level, then one further out, then one closer in. 1.4 rounds to
        // 1 and loses level 0; 18.6 rounds to 19, is held at 18 and loses 19; 13.5 rounds up to
        // 14.
        QTest::newRow("1.4") << 1.4 << QList<int>{1, 2};
        QTest::newRow("18") << 18.0 << QList<int>{18, 17};
        QTest::newRow("18.6") << 18.6 << QList<int>{18, 17};
        QTest::newRow("13.5") << 13.5 << QList<int>{14, 13, 15};
    }
    void nivelesDelPrefetch() {
        QFETCH(double, zoom);
        QFETCH(QList<int>, niveles);
        QCOMPARE(OsmTileCache::nivelesPrefetch(zoom), niveles);
    }

    void tresFinesDeMovimientoDanUnSoloPrefetchConLaUltimaCamara() {
        servirTiles();
        const auto camara = [](double lat) {
            CamaraMapa c;
            c.centro = {lat, -99.13};
            c.zoom = 14;
            // A box of 0.002° per side, much smaller than a level 14 tile, which spans about
            // 0.022° of longitude.
            c.visibles = {lat + 0.001, lat - 0.001, -99.129, -99.131};
            return c;
        };
        OsmTileCache::onMapEvent({TipoEventoMapa::finMovimiento, camara(19.0)});
        OsmTileCache::onMapEvent({TipoEventoMapa::zoomRueda, camara(19.2)});
        OsmTileCache::onMapEvent({TipoEventoMapa::movimiento, camara(25.0)}); // no pide nada
        OsmTileCache::onMapEvent({TipoEventoMapa::finFling, camara(19.4)});
        // Three events wait at the gate and the plain movement does not. No request may leave
        // while they wait.
        QCOMPARE(pausas_->retenidas, 3);
        QCOMPARE(servidor_->cuantas(), 0);
        pausas_->soltar();
        QVERIFY(servidor_->esperarPeticiones(24));
        // esperarPeticiones returns once 24 have arrived; this extra time lets any surplus request
        // show up before the exact count.
        QTest::qWait(50);
        QCOMPARE(servidor_->cuantas(), 24);
        const QString fila = QString::number(OsmTileCache::latToTile(14, 19.4));
        const QString filaVieja = QString::number(OsmTileCache::latToTile(14, 19.0));
        // The first tile asked for is one row above and one column left of the visible box, so the
        // prefetch adds a border of one tile and starts at its corner.
        QVERIFY2(tilesPedidos().first().endsWith(u'/' + QString::number(OsmTileCache::latToTile(14, 19.4) - 1) + u'/' +
                                                 QString::number(OsmTileCache::lngToTile(14, -99.131) - 1)),
                 qPrintable(tilesPedidos().first()));
        // Row numbers of the first camera at level 14 must not appear: its wait ended too, but a
        // later event had already replaced it.
        for (const QString& r : tilesPedidos()) QVERIFY2(!r.contains(QStringLiteral("/14/") + filaVieja + u'/'), qPrintable(r));
        Q_UNUSED(fila);
    }

    void unArchivoVacioSeVuelveABajarYUnoConDatosNo() {
        servirTiles();
        const QString carpeta = carpetaTiles();
        const LimitesMapa l{19.4001, 19.3999, -99.1299, -99.1301};
        const qint64 x = OsmTileCache::lngToTile(14, -99.13), y = OsmTileCache::latToTile(14, 19.4);
        const QString vacio = OsmTileCache::archivoTile(carpeta, OsmTileCache::urlTile(14, x, y));
        const QString lleno = OsmTileCache::archivoTile(carpeta, OsmTileCache::urlTile(14, x - 1, y - 1));
        // Opening for writing creates a file of zero bytes, and the temporary closes it at once.
        // It stands for a download that left nothing.
        QFile(vacio).open(QIODevice::WriteOnly);
        {
            // The block closes the file, so its bytes are on disk before the prefetch looks at it.
            QFile f(lleno);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(pngTile());
        }
        // Passing the current generation keeps this direct call from being taken for one that a
        // newer camera has replaced.
        esperar(OsmTileCache::prefetchBounds(OsmTileCache::generacionPrefetch(), 14, l));
        QVERIFY(tilesPedidos().contains(QStringLiteral("/ArcGIS/rest/services/World_Street_Map/MapServer/tile/14/%1/%2")
                                            .arg(y)
                                            .arg(x)));
        QVERIFY(!tilesPedidos().contains(
            QStringLiteral("/ArcGIS/rest/services/World_Street_Map/MapServer/tile/14/%1/%2").arg(y - 1).arg(x - 1)));
        QVERIFY(QFileInfo(vacio).size() > 0);
        // The tile already on disk does not use up a place in the limit: the number of real
        // requests still reaches maxTilesPrefetch.
        QCOMPARE(servidor_->cuantas(), OsmTileCache::maxTilesPrefetch);
        QCOMPARE(servidor_->ultima().cabecera(QStringLiteral("User-Agent")),
                 QStringLiteral("Nuvra/1.0 (mx.nuvra.pruebas; https://nuvra.example; map-tiles)"));
    }

    // Un tile que no es de 256x256 (uno de 4000x4000 ocupaba 64 MB decodificado) no se pinta ni
    // se guarda, ni en memoria ni en disco, ni al cargarlo el mapa ni en la descarga de alrededor.
    void tilesDeOtroTamanoNoSeGuardan_data() {
        QTest::addColumn<QSize>("tamano");
        QTest::newRow("4000x4000") << QSize(4000, 4000);
        QTest::newRow("512x512") << QSize(512, 512);
        QTest::newRow("256x128") << QSize(256, 128);
    }
    void tilesDeOtroTamanoNoSeGuardan() {
        QFETCH(QSize, tamano);
        servidor_->responder(QStringLiteral("GET"), QStringLiteral("^/ArcGIS/"),
                             RespuestaFalsa::png(RespuestaFalsa::pngLiso(tamano, QColor(0x90, 0xC0, 0x90))));
        const QString carpeta = carpetaTiles();
        const CapaTilesMapa capa = osmTileLayer();
        const TileXYZ tile{5, 9, 14};
        OsmCachedImage imagen = capa.proveedor->getImage(tile, capa.plantillaUrl);
        // The server answers 200 with a valid PNG; the size alone has to make the load fail.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, esperar(imagen.cargar()));
        QVERIFY(!OsmTileCache::leerMemoria(imagen.url()));
        QVERIFY(!QFileInfo::exists(OsmTileCache::archivoTile(carpeta, imagen.url())));

        const LimitesMapa l{19.4001, 19.3999, -99.1299, -99.1301};
        esperar(OsmTileCache::prefetchBounds(OsmTileCache::generacionPrefetch(), 14, l));
        // One request came from the load above. More than one proves that the prefetch did
        // download, so the empty memory and folder below come from rejecting the tiles.
        QVERIFY(servidor_->cuantas() > 1);
        QCOMPARE(OsmTileCache::entradasMemoria(), 0);
        QCOMPARE(QDir(carpeta).entryList(QDir::Files).size(), 0);

        // Uno del tamaño del servicio sí.
        servirTiles();
        // The same URL that was rejected before now loads, so the rejection leaves no lasting mark
        // on it. This relies on the newer answer taking the place of the earlier one for the same
        // pattern.
        OsmCachedImage buena = capa.proveedor->getImage(tile, capa.plantillaUrl);
        QCOMPARE(esperar(buena.cargar()).size(), QSize(OsmTileCache::ladoTile, OsmTileCache::ladoTile));
        QVERIFY(OsmTileCache::leerMemoria(buena.url()));
    }

    // Un tile de la carpeta que es un enlace (a la imagen de otro usuario) no se lee, no se toca
    // ni se escribe a través de él, al mostrarlo en el mapa ni al pedirlo para un reporte: el
    // tile viene del servidor.
    void unEnlaceEnLaCacheNoSeSigue_data() {
        QTest::addColumn<bool>("lote");
        QTest::newRow("en el mapa") << false;
        QTest::newRow("para un reporte") << true;
    }
    void unEnlaceEnLaCacheNoSeSigue() {
        QFETCH(bool, lote);
        servirTiles();
        const QString carpeta = carpetaTiles();
        const QString ajena = carpetaArchivos() + QStringLiteral("/de-otro/foto.png");
        QDir().mkpath(QFileInfo(ajena).absolutePath());
        // Red against the server's green: the colour of the result tells which of the two images
        // was read.
        const QByteArray suya = pngTile(Qt::red);
        {
            QFile f(ajena);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(suya);
            QVERIFY(
                f.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4)), QFileDevice::FileModificationTime));
        }
        const QDateTime hora = QFileInfo(ajena).lastModified();
        const TileXYZ tile{460, 914, 11};
        const QString url = OsmTileCache::urlTile(tile.z, tile.x, tile.y);
        const QString enlace = OsmTileCache::archivoTile(carpeta, url);
        NUVRA_ENLAZAR_O_SALTAR(ajena, enlace);

        QByteArray bytes;
        if (lote) {
            const auto r = esperar(OsmTileCache::obtenerBytesTilesLote({tile}, [](int, int) {}));
            // Batch keys are z/x/y, so tile {460, 914, 11} is "11/460/914", unlike the URL, where
            // y goes before x.
            QVERIFY(r.value(QStringLiteral("11/460/914")).has_value());
            bytes = *r.value(QStringLiteral("11/460/914"));
        } else {
            OsmCachedTileProvider proveedor;
            OsmCachedImage imagen = proveedor.getImage(tile, OsmTileCache::plantillaUrl());
            const QImage dibujada = esperar(imagen.cargar());
            QCOMPARE(dibujada.pixelColor(128, 128), QColor(0x90, 0xC0, 0x90));
            bytes = esperar(imagen.bytesParaUrl());
        }
        QCOMPARE(bytes, pngTile());
        // In the map case the image is drawn and its bytes are then requested as well; both uses
        // have to share one download.
        QCOMPARE(servidor_->cuantas(), 1);
        OsmCachedImage::tocar(enlace);
        // Lets any work that tocar leaves in the event loop run before the date is read.
        QCoreApplication::processEvents();
        QCOMPARE(QFileInfo(ajena).lastModified(), hora);
        QFile f(ajena);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), suya);
        // The downloaded tile must not have replaced the link either.
        QVERIFY(QFileInfo(enlace).isSymLink());
    }

    void laMemoriaSueltaLaEntradaMenosUsada() {
        for (int i = 0; i < OsmTileCache::maxMemoria; ++i)
            OsmTileCache::guardarMemoria(QStringLiteral("u%1").arg(i), QByteArray("x"));
        // Reading counts as use. With u0 read and u1 rewritten, u2 is the oldest when "nueva" goes
        // over the limit, and it is the only one to leave.
        QVERIFY(OsmTileCache::leerMemoria(QStringLiteral("u0")));
        OsmTileCache::guardarMemoria(QStringLiteral("u1"), QByteArray("y")); // reescribir también refresca
        OsmTileCache::guardarMemoria(QStringLiteral("nueva"), QByteArray("z"));
        QCOMPARE(OsmTileCache::entradasMemoria(), OsmTileCache::maxMemoria);
        QVERIFY(OsmTileCache::leerMemoria(QStringLiteral("u0")));
        QCOMPARE(*OsmTileCache::leerMemoria(QStringLiteral("u1")), QByteArray("y"));
        QVERIFY(!OsmTileCache::leerMemoria(QStringLiteral("u2")));
        QVERIFY(OsmTileCache::leerMemoria(QStringLiteral("u3")));
    }

    void podaSobreArchivosDispersos_data() {
        QTest::addColumn<int>("mib");
        QTest::addColumn<bool>("poda");
        QTest::newRow("201 MiB") << 201 << true;
        QTest::newRow("200 MiB exactos") << 200 << false;
    }
    void podaSobreArchivosDispersos() {
        QFETCH(int, mib);
        QFETCH(bool, poda);
        const QString carpeta = carpetaTiles();
        const QDateTime base = QDateTime::currentDateTime().addDays(-10);
        for (int i = 0; i < mib; ++i) {
            // Zero padding to three digits makes the alphabetical order match the numeric one,
            // which the first and last checks below depend on.
            QFile f(carpeta + QStringLiteral("/t%1").arg(i, 3, 10, QLatin1Char('0')));
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Gives the file its size without writing data, so 201 MiB are cheap to set up. The
            // date is set afterwards because resizing may change it, and while the file is open
            // because setFileTime requires it.
            QVERIFY(f.resize(1024 * 1024));
            // El más nuevo primero en el nombre: la poda va por la hora, no por el orden.
            f.setFileTime(base.addSecs(-i * 60), QFileDevice::FileModificationTime);
        }
        // Pruning starts only above 200 MiB, so exactly 200 removes nothing. With 201 it goes on
        // down to a lower target instead of stopping at the limit: the 41 oldest go and 160
        // remain.
        esperar(OsmTileCache::podarSiHaceFalta(carpeta));
        const qint64 total = OsmTileCache::tamanoCarpetaBytes(carpeta);
        const QStringList quedan = QDir(carpeta).entryList(QDir::Files, QDir::Name);
        if (!poda) {
            QCOMPARE(quedan.size(), mib);
            return;
        }
        QVERIFY(total <= OsmTileCache::metaPodaBytes);
        QCOMPARE(quedan.size(), 160);
        // Quedan los más recientes: t000..t159.
        QCOMPARE(quedan.first(), QStringLiteral("t000"));
        QCOMPARE(quedan.last(), QStringLiteral("t159"));
    }

    void regionSuficiente_data() {
        QTest::addColumn<double>("radio");
        QTest::addColumn<int>("maxZ");
        QTest::addColumn<double>("km");
        QTest::addColumn<int>("horas");
        QTest::addColumn<bool>("basta");
        // The base row sits at the accepted edge and each of the next three changes one value to
        // break one condition: distance, detail or radius. The last row has room to spare in
        // everything but its age.
        QTest::newRow("10.4 km") << 24.5 << 14 << 10.4 << 18 << true;
        QTest::newRow("10.5 km") << 24.5 << 14 << 10.5 << 18 << false;
        QTest::newRow("maxZ 13") << 24.5 << 13 << 10.4 << 18 << false;
        QTest::newRow("radio 24.4") << 24.4 << 14 << 10.4 << 18 << false;
        QTest::newRow("19 horas") << 25.0 << 14 << 1.0 << 19 << false;
    }
    void regionSuficiente() {
        QFETCH(double, radio);
        QFETCH(int, maxZ);
        QFETCH(double, km);
        QFETCH(int, horas);
        QFETCH(bool, basta);
        // The clock stands still, so a region saved 18 hours ago is exactly 64 800 s old when it
        // is evaluated and the edge does not depend on how long the test takes.
        auto reloj = instalarRelojFalso();
        const LatLng centro{19.4326, -99.1332};
        OsmRegionMeta m;
        m.lat = centro.lat;
        m.lng = centro.lng;
        m.radioKm = radio;
        m.minZ = 11;
        m.maxZ = maxZ;
        m.fecha = reloj->ahora().addSecs(-horas * 3600);
        OsmTileCache::guardarMetaRegion(m);
        // The query point is moved away from the saved centre, so km is the distance between where
        // the user is and where the region was downloaded.
        QCOMPARE(esperar(OsmTileCache::regionAlAbrirSuficiente(desplazadoAlNorte(centro, km))), basta);
    }

    void metaDeRegionSeGuardaEnOrdenYSeLeeConValoresPorOmision() {
        auto reloj = instalarRelojFalso(QDateTime(QDate(2026, 12, 15), QTime(10, 0, 5, 120)));
        OsmRegionMeta m{19.5, -99.25, 25.0, 11, 14, reloj->ahora()};
        OsmTileCache::guardarMetaRegion(m);
        // The text is compared whole: key order, the decimal in 25.0 and the milliseconds of the
        // date are all part of the stored format.
        QCOMPARE(*prefs_->texto(OsmTileCache::claveMetaRegion),
                 QStringLiteral(R"({"lat":19.5,"lng":-99.25,"radioKm":25.0,"minZ":11,"maxZ":14,"fecha":"2026-12-15T10:00:05.120"})"));
        QCOMPARE(OsmTileCache::leerMetaRegion()->fecha, reloj->ahora());

        // Missing keys take default values, and a missing date is read as now, which the fixed
        // clock allows to compare exactly.
        prefs_->ponerTexto(OsmTileCache::claveMetaRegion, QStringLiteral("{}"));
        const auto vacia = OsmTileCache::leerMetaRegion();
        QVERIFY(vacia);
        QCOMPARE(vacia->lat, 0.0);
        QCOMPARE(vacia->lng, 0.0);
        QCOMPARE(vacia->radioKm, 8.0);
        QCOMPARE(vacia->minZ, 12);
        QCOMPARE(vacia->maxZ, 15);
        QCOMPARE(vacia->fecha, reloj->ahora());
        // A key that is present with the wrong type is not the same as a missing one: the whole
        // record is discarded, as with JSON that is not an object.
        prefs_->ponerTexto(OsmTileCache::claveMetaRegion, QStringLiteral(R"({"lat":"19"})"));
        QVERIFY(!OsmTileCache::leerMetaRegion());
        prefs_->ponerTexto(OsmTileCache::claveMetaRegion, QStringLiteral("[1]"));
        QVERIFY(!OsmTileCache::leerMetaRegion());
    }

    void tilesDeLaRegion() {
        const LatLng c{19.4326, -99.1332};
        // The minimum and maximum levels may come in either order; the result is the same list in
        // the same order.
        QCOMPARE(OsmTileCache::tilesRegion(c, 11, 14, 25), OsmTileCache::tilesRegion(c, 14, 11, 25));
        // Levels 0 and 20 are outside the range and are brought to 1 and 18.
        const auto todos = OsmTileCache::tilesRegion(c, 0, 20, 0.05);
        QCOMPARE(todos.first().z, 1);
        QCOMPARE(todos.last().z, 18);
        // A 85° el coseno (0.087) se cambia por 0.2.
        const LatLng polo{85, 10};
        // With the floor of 0.2 the half width is 25 / 22.2 = 1.126°, which at level 8 covers
        // columns 134 to 135. The true cosine would give 2.58° and columns 133 to 136.
        const double dLng = 25 / (111 * 0.2);
        const auto cerca = OsmTileCache::tilesRegion(polo, 8, 8, 25);
        const qint64 columnas = OsmTileCache::lngToTile(8, 10 + dLng) - OsmTileCache::lngToTile(8, 10 - dLng) + 1;
        QCOMPARE(cerca.first().x, OsmTileCache::lngToTile(8, 10 - dLng));
        QCOMPARE(cerca.last().x, OsmTileCache::lngToTile(8, 10 + dLng));
        QVERIFY(columnas > 1);
        // Pasando el meridiano 180 se corta al borde del mundo.
        const auto borde = OsmTileCache::tilesRegion({0, 179.99}, 4, 4, 25);
        QCOMPARE(borde.last().x, 15);
    }

    void descargaDeRegionCuentaErroresYGuardaLaRegion() {
        servirTiles();
        auto reloj = instalarRelojFalso();
        const LatLng c{19.4326, -99.1332};
        const auto tiles = OsmTileCache::tilesRegion(c, 0, 20, 0.05);
        // Un 200 sin cuerpo es un error; un archivo ya presente cuenta como en caché.
        const TileXYZ vacio = tiles.at(3);
        // The empty answer is served only once. A second attempt at this tile would receive a good
        // PNG, so the single error counted below also shows that it is not retried.
        servidor_->responderUnaVez(QStringLiteral("GET"),
                                   QStringLiteral("/ArcGIS/rest/services/World_Street_Map/MapServer/tile/%1/%2/%3")
                                       .arg(vacio.z)
                                       .arg(vacio.y)
                                       .arg(vacio.x),
                                   RespuestaFalsa::vacia(200));
        const TileXYZ previo = tiles.at(5);
        {
            QFile f(OsmTileCache::archivoTile(carpetaTiles(), OsmTileCache::urlTile(previo.z, previo.x, previo.y)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(pngTile());
        }
        QList<QPair<int, int>> avances;
        const auto r = esperar(OsmTileCache::descargarRegion(c, 0, 20, 0.05,
                                                             [&](int h, int t) { avances.append({h, t}); }, 0ms),
                               30000);
        const int total = static_cast<int>(tiles.size());
        QCOMPARE(r.errores, 1);
        QCOMPARE(r.enCache, 1);
        // Each tile ends in exactly one of the three counters: one error, one already on disk, and
        // the rest new.
        QCOMPARE(r.nuevos, total - 2);
        QVERIFY(!r.detenidoPorLimite);
        QCOMPARE(avances.first(), qMakePair(0, total));
        QCOMPARE(avances.last(), qMakePair(total, total));
        const auto meta = OsmTileCache::leerMetaRegion();
        // The saved record carries the levels really downloaded, 1 to 18, not the 0 and 20
        // requested. It is saved in spite of the failed tile.
        QCOMPARE(meta->minZ, 1);
        QCOMPARE(meta->maxZ, 18);
        QCOMPARE(meta->fecha, reloj->ahora());

        // Emptying has to reach every place that remembers tiles: the folder's files, the region
        // record, the byte counter and the memory.
        esperar(OsmTileCache::vaciar());
        QVERIFY(QDir(carpetaTiles()).exists());
        QVERIFY(QDir(carpetaTiles()).isEmpty());
        QVERIFY(!OsmTileCache::leerMetaRegion());
        QCOMPARE(prefs_->entero(OsmTileCache::claveBytes), 0);
        QVERIFY(!OsmTileCache::leerMemoria(OsmTileCache::urlTile(previo.z, previo.x, previo.y)));
    }

    void loteDeVeinteAvisaPorGruposYElRelevoCaeAlServidorDeTiles() {
        servirTiles();
        // El relevo del servidor propio corta cada petición: cada tile cae al servidor de tiles.
        // (Uno que no contesta cae igual al vencer su plazo, el mismo para el servidor de tiles:
        // con un plazo corto, una máquina ocupada hacía caer también a este.)
        BackendFalso backend;
        backend.cortar(QStringLiteral("GET"), QStringLiteral("^/mapas/tile/"));
        GeoviaCallbacks cb;
        // The base ends in a slash and the expected URL below has only one before "mapas", so
        // joining them must not double it.
        const QString base = backend.url() + QStringLiteral("/");
        cb.baseUrlFn = [base] { return base; };
        Geovia::install(std::make_unique<GeoviaConfig>(std::move(cb)));
        QCOMPARE(OsmTileCache::urlTileParaDescarga(11, 460, 914),
                 backend.url() + QStringLiteral("/mapas/tile/11/914/460"));
        QList<TileXYZ> tiles;
        for (int i = 0; i < 19; ++i) tiles.append({460 + i, 914, 11});
        tiles.append({460, 914, 11}); // repetido: una sola clave
        QList<QPair<int, int>> avances;
        const auto r =
            esperar(OsmTileCache::obtenerBytesTilesLote(tiles, [&](int h, int t) { avances.append({h, t}); }), 20000);
        // Progress advances in groups of eight and counts positions in the request, so the
        // repeated tile is included in the 20 although the result has 19 keys.
        QCOMPARE(avances, (QList<QPair<int, int>>{{0, 20}, {8, 20}, {16, 20}, {20, 20}}));
        QCOMPARE(r.size(), 19);
        QVERIFY(r.value(QStringLiteral("11/460/914")).has_value());
        for (const auto& v : r) QVERIFY(v.has_value());
        QVERIFY(backend.cuantas() >= 1);
        // The relay request must not carry the session's credentials.
        QVERIFY(!backend.peticiones().first().tieneCabecera(QStringLiteral("Authorization")));
        // Nineteen downloads for twenty positions: the repeated tile does not cost a second one.
        QCOMPARE(servidor_->cuantas(), 19);

        QList<QPair<int, int>> vacio;
        // An empty batch still reports once, with 0 of 0, so a progress display receives its
        // closing call.
        esperar(OsmTileCache::obtenerBytesTilesLote({}, [&](int h, int t) { vacio.append({h, t}); }));
        QCOMPARE(vacio, (QList<QPair<int, int>>{{0, 0}}));
    }

    void laRegionAlAbrirCorreUnaVezYSeCallaSinRed() {
        servirTiles();
        auto ubicacion = std::make_shared<FuenteUbicacionFalsa>();
        ubicacion->ultima = fixPrueba(19.4326, -99.1332, 0);
        FuenteUbicacionGps::reemplazar(ubicacion);
        enlazarServiciosGps();
        const auto gancho = GanchosSesion::actuales().asegurarRegionMapaAlAbrir;
        QVERIFY(gancho);

        // Only an explicit false stops the download. The location is already valid here, so the
        // lack of network is the only reason for zero requests.
        OsmTileCache::ponerConsultaRed([] { return std::optional<bool>(false); });
        esperar(gancho());
        QCOMPARE(servidor_->cuantas(), 0);

        // La consulta de red que falla cuenta como con red; una segunda llamada mientras
        // corre la primera vuelve al momento.
        OsmTileCache::ponerConsultaRed([]() -> std::optional<bool> { throw std::runtime_error("sin respuesta"); });
        // A QCoro task starts running when it is called, not when it is awaited, so the flag is
        // already raised on the next line.
        auto primera = gancho();
        QVERIFY(OsmTileCache::asegurandoRegion());
        esperar(gancho());
        // Unos 650 tiles, cada uno escrito entero en el disco: bajo wine, con la máquina ocupada,
        // más de un minuto. El plazo solo corta una espera colgada.
        esperar(std::move(primera), 120000);
        QVERIFY(!OsmTileCache::asegurandoRegion());
        const int tiles = static_cast<int>(OsmTileCache::tilesRegion({19.4326, -99.1332}, 14, 11, 25).size());
        // Exactly one request per tile: the overlapping call above added none.
        QCOMPARE(servidor_->cuantas(), tiles);
        QCOMPARE(OsmTileCache::leerMetaRegion()->maxZ, 14);
        // La pantalla de configuración ve la misma caché y la misma zona.
        const auto zona = esperar(HerramientasMapaGps::actual().zonaGuardada());
        QVERIFY(zona);
        QCOMPARE(zona->radioKm, 25.0);
        QCOMPARE(zona->zoomMinimo, 11);
        QVERIFY(esperar(HerramientasMapaGps::actual().tamanoCacheBytes()) > 0);

        // Ya con la región al día no se baja nada más.
        servidor_->olvidarPeticiones();
        // The position and the clock have barely moved since the download, so the saved region
        // still serves.
        esperar(gancho());
        QCOMPARE(servidor_->cuantas(), 0);
        // Sin posición conocida y con el servicio apagado tampoco.
        esperar(OsmTileCache::vaciar());
        ubicacion->ultima.reset();
        ubicacion->activo = false;
        esperar(gancho());
        QCOMPARE(servidor_->cuantas(), 0);
        esperar(HerramientasMapaGps::actual().vaciarCache());
        QVERIFY(!esperar(HerramientasMapaGps::actual().zonaGuardada()));
        HerramientasMapaGps::reemplazar(nullptr);
    }
};

NUVRA_PRUEBA(PruebaTiles)

#include "prueba_tiles.moc"
