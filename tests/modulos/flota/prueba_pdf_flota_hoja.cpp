/*
 * Checks the fleet report PDF from the numbers up to the buttons that request it. The lower tests
 * call the geometry, map and text functions directly and compare points, pixels and strings. The
 * middle ones build a PDF, write it to disk and read it back with pdftotext and pdfinfo. The upper
 * ones drive FlotaController, alone or through its tabs, against a fake server, and read the file
 * that the fake platform recorded as opened. Each test gets its window, server, services and list
 * of opened files from init, and then picks its permissions before it uses the controller.
 */
#include "apoyo/archivos_falsos.h"
#include "apoyo/avisos_prueba.h"
#include "apoyo/entorno.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/ui/app_banner.h"
#include "core/ui/control_dialogo_progreso.h"
#include "geovia/src/maps/osm_tile_cache.h"
#include "marco/http/peticiones_en_curso.h"
#include "marco/json/json.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"
#include "modulos/flota/flota_controller.h"
#include "modulos/flota/flota_hoja_tab.h"
#include "modulos/flota/flota_recorridos_tab.h"
#include "modulos/flota/pdf_flota_hoja_service.h"
#include "modulos/flota/pdf_recorrido_mapa.h"
#include "services/api_flota_service.h"
#include "services/capacidades_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QListView>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <numbers>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Runs an external tool to its end and returns what it wrote to standard output. The exit code and
// standard error are not looked at, so a tool that fails shows up as missing text in the caller's
// comparison.
QString salidaDe(const QString& programa, const QStringList& args) {
    QProcess p;
    pruebas::iniciarHerramienta(p, programa, args);
    // A process that did not start, or is still running after 20 s, gives an empty string.
    if (!p.waitForFinished(20000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// El texto del PDF con sus renglones juntados por blancos sencillos.
QString textoDePdf(const QString& ruta) {
    // The "-" makes pdftotext write to standard output instead of a .txt file. Collapsing the
    // blanks lets an expected sentence match even when the page wrapped it over two lines.
    return salidaDe(QStringLiteral("pdftotext"), {ruta, QStringLiteral("-")}).simplified();
}

// The name is fixed, so each call replaces the previous PDF and its path must be read before the
// next call. The QFile closes when the function returns, which flushes the bytes before another
// process opens the file.
QString escribir(const QTemporaryDir& dir, const QByteArray& bytes) {
    const QString ruta = dir.filePath(QStringLiteral("reporte.pdf"));
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return ruta;
}

// Una línea de ida y vuelta alrededor de la Ciudad de México, un punto cada ~60 m.
Json polylineDe(int n, double paso = 0.0006) {
    // Both coordinates grow with i, so the points form one straight diagonal. With n = 40 the last
    // one is 19.40 + 0.0006 × 39 = 19.4234 and -99.15 + 0.0003 × 39 = -99.1383. With n = 1 there
    // is a single point, which the tests use as a line too short to draw.
    Json r = Json::array();
    for (int i = 0; i < n; ++i)
        r.push_back(Json{{"lat", 19.40 + paso * i}, {"lng", -99.15 + paso * 0.5 * i}});
    return r;
}

// A projected point has decimals. Rounding down gives the pixel that contains it, where rounding
// to nearest could land on its neighbour. The point has to lie inside the image.
QColor pixel(const QImage& img, QPointF p) {
    return img.pixelColor(int(std::floor(p.x())), int(std::floor(p.y())));
}

} // namespace

// Fixture for all the report tests. QtTest runs init and cleanup around every test and every data
// row, so nothing set on the controller or the fake server carries over. The object itself, with
// its temporary folder, lives through the whole run.
class PruebaPdfFlotaHoja : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Shared with PlataformaArchivos, so the test can still read the list of opened paths after
    // the code under test has added to it.
    std::shared_ptr<PlataformaArchivosFalsa> archivos_;
    QTemporaryDir dir_;

    // Built on demand by controlador(), because the permissions have to be chosen first.
    std::unique_ptr<FlotaController> controlador_;

    // El controlador sin su carga de arranque (no se registra): la prueba pone lo que lee.
    FlotaController& controlador(bool conTrayecto) {
        // The capabilities go in before the controller exists, so it already sees them when it is
        // built. A second call destroys the earlier controller and leaves references to it
        // dangling.
        AppCapacidades::Datos d;
        d.rol = QStringLiteral("INSTALADOR");
        // Exactly one permission is granted. Without the trayecto one the user still has the fleet
        // module, so a refusal comes from the missing trayecto permission and not from lacking the
        // module.
        d.permisos.insert(conTrayecto ? QStringLiteral("acc.flota.ver_trayecto")
                                      : QStringLiteral("mod.flota"));
        buscar<CapacidadesService>().capacidades = AppCapacidades(d);
        controlador_ = std::make_unique<FlotaController>();
        return *controlador_;
    }

    PdfFlotaHojaService& pdf() { return buscar<PdfFlotaHojaService>(); }

    // Generates the report straight from the service, without the controller, and returns its
    // text. A nullopt asignacion or recorrido stands for data that did not come, which differs
    // from an empty object: without a recorrido the whole section is left out.
    QString textoDe(std::optional<Json> asignacion, Json hoja, std::optional<Json> recorrido,
                    QString* info = nullptr) {
        const QByteArray bytes =
            esperar(pdf().generarPdfBytes(std::move(asignacion), std::move(hoja), {}, std::move(recorrido)));
        const QString ruta = escribir(dir_, bytes);
        // The title, the page count and the page size are not part of the page text, so they are
        // asked of pdfinfo over the same file.
        if (info) *info = salidaDe(QStringLiteral("pdfinfo"), {ruta});
        return textoDePdf(ruta);
    }

    // Reads the most recently opened report. With nothing opened it returns an empty text, so a
    // later search fails with a message instead of reading past the end of an empty list.
    QString textoAbierto() {
        if (archivos_->abiertos.isEmpty()) return {};
        return textoDePdf(archivos_->abiertos.last());
    }

private Q_SLOTS:
    void init() {
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(720, 900);
        ventana_->show();
        // A failure here leaves init early, and QtTest then skips the test function. The tests
        // that click or look for visible dialogs need the window really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
        montarBackend();
        servicio<CapacidadesService>();
        servicio<ApiFlotaService>();
        servicio<PdfFlotaHojaService>();
        archivos_ = std::make_shared<PlataformaArchivosFalsa>();
        // From here on, opening a file adds its path to abiertos. A new fake for each test makes
        // the expected count start from zero.
        PlataformaArchivos::reemplazar(archivos_);
        // The tile cache keeps its state outside this object, so it is reset to stop one test's
        // tiles or failures from changing the next one.
        OsmTileCache::reiniciarEstado();
    }
    void cleanup() {
        AppBanner::cerrarActual();
        controlador_.reset();
        ventana_.reset();
        desmontarBackend();
    }

    void puntosDeLaPolyline() {
        // Of these eight entries two survive. The first shows the long key names and a number
        // given as text; the second shows that lat wins over latitud, which is 0 there. The rest
        // drop out for a value that is not finite, a missing longitude, text that is not a number,
        // or not being an object.
        const Json entrada = Json::array(
            {Json{{"latitud", "19.4"}, {"longitud", -99.1}},
             Json{{"lat", 19.5}, {"lng", "-99.2"}, {"latitud", 0}}, Json{{"lat", "NaN"}, {"lng", -99.1}},
             Json{{"lat", "inf"}, {"lng", -99.1}}, Json{{"lat", 19.4}}, Json{{"lat", "x"}, {"lng", 1}},
             Json(5), Json::array({19.4, -99.1})});
        const QList<LatLng> p = puntosDesdePolylineJson(entrada);
        QCOMPARE(p.size(), 2);
        QCOMPARE(p.at(0), (LatLng{19.4, -99.1}));
        QCOMPARE(p.at(1), (LatLng{19.5, -99.2}));
        // A root that is not an array gives no points, even when it looks like a point itself.
        QVERIFY(puntosDesdePolylineJson(Json{{"lat", 1}}).isEmpty());
    }

    // Lo que se dibuja: un salto deja sin imagen, un tramo largo se reduce con su último
    // punto, una ruta diminuta toma los tamaños mínimos y una muy larga baja al nivel 8.
    void geometriaDelDibujo() {
        // The two points are 0.009° of latitude apart, about 1,000 m. That counts as a jump and
        // splits the line, and a single point on either side is not a stretch that can be drawn.
        const QList<LatLng> salto{{19.40, -99.15}, {19.409, -99.15}};
        QVERIFY(recorrido_pdf::tramosDibujables(salto).isEmpty());
        // The result is an empty optional, not a blank image, which is how the report knows it
        // must print a text in place of the map.
        QVERIFY(!esperar(renderRecorridoMapaPng(salto, {})));

        QList<LatLng> largo;
        for (int i = 0; i < 3000; ++i)
            largo << LatLng{19.0 + i * 0.0005, -99.0};
        // Position i takes the original point floor(3000 / 1400 × i). Position 1 gives 2.14, so
        // point 2, and position 1398 gives 2995.7, so point 2995. The last position would give
        // 2997, but it is forced to point 2999 so that the route still ends where the vehicle did.
        const QList<LatLng> reducido = recorrido_pdf::reducirTramo(largo);
        QCOMPARE(reducido.size(), 1400);
        QCOMPARE(reducido.at(1), largo.at(2));
        QCOMPARE(reducido.at(1398), largo.at(int(std::floor(3000.0 / 1400 * 1398))));
        QCOMPARE(reducido.last(), largo.last());
        // Points 0.0005° apart, about 56 m, stay joined, so the line comes out as one stretch that
        // is already reduced.
        const auto tramos = recorrido_pdf::tramosDibujables(largo);
        QCOMPARE(tramos.size(), 1);
        QCOMPARE(tramos.first().size(), 1400);
        QCOMPARE(tramos.first().last(), largo.last());

        // 100 m × 100 m: la caja crece a 350 m y los márgenes quedan en 0.0008°.
        const double lat = 19.4;
        // The step of 0.0009° is about 100 m on each axis, well below the 350 m minimum. That
        // makes this triangle exercise the enlargement and not the real size of the route.
        const QList<LatLng> chica{{lat, -99.15}, {lat + 0.0009, -99.15 + 0.0009}, {lat + 0.0009, -99.15}};
        const LimitesRecorridoPdf b = bboxTrayectoPdf(chica);
        // 350 m over 111,320 m per degree is about 0.00314° of latitude. A degree of longitude is
        // shorter by the cosine of the latitude, so the same 350 m need about 0.00333° there. The
        // cosine is taken at the middle of the box, lat + 0.00045.
        const double spanLat = 350.0 / 111320.0;
        QVERIFY(std::abs((b.maxLat - b.minLat) - spanLat) < 1e-12);
        QVERIFY(std::abs((b.maxLng - b.minLng) -
                         spanLat / std::cos((lat + 0.00045) * std::numbers::pi / 180)) < 1e-12);
        const VentanaMercatorPdf v = recorrido_pdf::ventanaDeTramos({chica});
        const double x0 = OsmTileCache::lngToMercatorX(b.minLng - 0.0008);
        const double x1 = OsmTileCache::lngToMercatorX(b.maxLng + 0.0008);
        // Mercator y grows towards the south, so the top edge y0 comes from the largest latitude
        // and y1 from the smallest.
        const double y0 = OsmTileCache::latToMercatorY(b.maxLat + 0.0008);
        const double y1 = OsmTileCache::latToMercatorY(b.minLat - 0.0008);
        // The window has the proportion of the drawing area, 1784 × 1484, which is 16 less than
        // the 1800 × 1500 image on each side. To reach it one side is widened around the same
        // centre, so the box with its margins must still fit whole. The small tolerances absorb
        // floating point error.
        QVERIFY(std::abs((v.x1 - v.x0) / (v.y1 - v.y0) - 1784.0 / 1484.0) < 1e-9);
        QVERIFY(std::abs((v.x0 + v.x1) / 2 - (x0 + x1) / 2) < 1e-12);
        QVERIFY(std::abs((v.y0 + v.y1) / 2 - (y0 + y1) / 2) < 1e-12);
        QVERIFY(v.x1 - v.x0 >= x1 - x0 - 1e-15 && v.y1 - v.y0 >= y1 - y0 - 1e-15);

        // Cientos de kilómetros: ningún nivel cabe en 80 tiles y el pintor baja hasta el 8.
        QList<LatLng> carretera;
        // The road covers 12.5° of latitude and 15° of longitude in steps of roughly 400 m, short
        // enough not to count as jumps. Its size is what rules out a detailed zoom.
        for (int i = 0; i <= 5000; ++i)
            carretera << LatLng{16.0 + i * 0.0025, -108.0 + i * 0.003};
        const VentanaMercatorPdf lejos =
            recorrido_pdf::ventanaDeTramos(recorrido_pdf::tramosDibujables(carretera));
        // The zoom is computed in two steps. zoomParaMercator stops at 10, and tilesVentana
        // receives the variable by reference and lowers it to 8, so the value must be read again
        // after the call. At level 8 a tile spans 360 / 256 = 1.41°, so the road alone is over ten
        // tiles wide and the list still exceeds 80.
        int zoom = recorrido_pdf::zoomParaMercator(lejos);
        QCOMPARE(zoom, 10);
        const QList<TileXYZ> tiles = recorrido_pdf::tilesVentana(zoom, lejos);
        QCOMPARE(zoom, 8);
        QVERIFY(tiles.size() > 80);
        // A tile left over from a higher level would be painted at the wrong place and scale, so
        // all must carry the final zoom.
        for (const TileXYZ& t : tiles)
            QCOMPARE(t.z, qint64(8));
    }

    // Ningún tile llega y el PNG sale igual: fondo, marco, ruta y marcas; el avance de los
    // tiles se informa en su tramo.
    void imagenSinTiles() {
        // The callback writes here by reference, so the list has to outlive the render. It does,
        // because esperar returns once the render has ended.
        QList<std::pair<double, QString>> avisos;
        const QList<LatLng> puntos = puntosDesdePolylineJson(polylineDe(40));
        const auto png = esperar(renderRecorridoMapaPng(puntos, [&](double f, const QString& m) {
            avisos.append({f, m});
        }));
        QVERIFY(png);
        QImage img;
        QVERIFY(img.loadFromData(*png, "PNG"));
        QCOMPARE(img.size(), QSize(1800, 1500));
        // The frame colour is present on the left and right edges, and the background colour
        // already appears at (4, 4), so the frame is no more than four pixels thick at that
        // corner.
        QCOMPARE(img.pixelColor(0, 750), QColor(0x94, 0xA3, 0xB8));
        QCOMPARE(img.pixelColor(1799, 3), QColor(0x94, 0xA3, 0xB8));
        QCOMPARE(img.pixelColor(4, 4), QColor(0xEC, 0xEF, 0xF1));
        // The test repeats the steps of the renderer (cut into stretches, fit the window, project)
        // to learn where the ends of the route fall. It then expects the green start mark and the
        // red end mark exactly there, painted over the line.
        const auto tramos = recorrido_pdf::tramosDibujables(puntos);
        const VentanaMercatorPdf v = recorrido_pdf::ventanaDeTramos(tramos);
        QCOMPARE(pixel(img, recorrido_pdf::proyectar(v, tramos.first().first())), QColor(0x2E, 0x7D, 0x32));
        QCOMPARE(pixel(img, recorrido_pdf::proyectar(v, tramos.last().last())), QColor(0xC6, 0x28, 0x28));

        QVERIFY(avisos.size() >= 5);
        QCOMPARE(avisos.first().second, QStringLiteral(u"Preparando trayecto…"));
        QCOMPARE(avisos.last(), (std::pair<double, QString>{1.0, QStringLiteral("Mapa listo")}));
        // Without this flag the loop below would pass even if no tile notice had been sent, since
        // it skips the other messages.
        bool conTiles = false;
        for (const auto& [f, m] : avisos) {
            if (!m.startsWith(QStringLiteral(u"Descargando mapa… "))) continue;
            conTiles = true;
            // Downloading occupies the part of the bar from 0.1 to 0.85, which leaves room for the
            // preparation before it and the painting after it. The 1e-9 allows for rounding in the
            // fraction.
            QVERIFY2(f >= 0.1 && f <= 0.85 + 1e-9, qPrintable(m));
            QVERIFY(m.endsWith(QStringLiteral(" tiles")));
        }
        QVERIFY(conTiles);
    }

    void textosDeLaHoja_data() {
        QTest::addColumn<QString>("funcion");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("esperado");
        // The second column is JSON text, so "1" is a number and "\"S\"" a string, while ausente
        // stands for a missing field. For siNo, blanks and case do not matter, but "Si" is not a
        // recognised value and gives "-". For fmtNum, the decimals go down as the number grows:
        // 0.5 gives 0.500, 5 gives 5.00 and 123.456 gives 123.5. The sign counts, so -2 is
        // formatted like a small number. A consumption of 0 gives no suffix.
        const QList<std::tuple<const char*, const char*, const char*>> casos{
            {"siNo", "\"s\"", "Sí"},
            {"siNo", "\"S\"", "Sí"},
            {"siNo", "true", "Sí"},
            {"siNo", "1", "Sí"},
            {"siNo", "\" n \"", "No"},
            {"siNo", "false", "No"},
            {"siNo", "0", "No"},
            {"siNo", "\"Si\"", "-"},
            {"siNo", "\"SÍ\"", "-"},
            {"siNo", "ausente", "-"},
            {"fmtNum", "123.456", "123.5"},
            {"fmtNum", "5", "5.00"},
            {"fmtNum", "0.5", "0.500"},
            {"fmtNum", "-2", "-2.000"},
            {"fmtNum", "\"12\"", "12.0"},
            {"fmtNum", "\"abc\"", "-"},
            {"fmtNum", "ausente", "-"},
            {"sufijo", "0", ""},
            {"sufijo", "12.345", " · 12.3 L/100"},
            {"sufijo", "\"x\"", ""},
            {"sufijo", "ausente", ""}};
        for (const auto& [f, v, e] : casos)
            QTest::addRow("%s %s", f, v) << f << v << QString::fromUtf8(e);
    }
    void textosDeLaHoja() {
        QFETCH(QString, funcion);
        QFETCH(QString, valor);
        QFETCH(QString, esperado);
        // The word ausente is not JSON and is caught before parsing. It becomes a null pointer for
        // siNo and fmtNum, which is how they are told that the field does not exist.
        const std::optional<Json> v = valor == u"ausente" ? std::nullopt : json::parsear(valor);
        const Json* p = v ? &*v : nullptr;
        QString r;
        // Whatever is not siNo or fmtNum goes to consumoPdfSuffix. That one receives the whole
        // recorrido and not a value, so the value is wrapped in its field, or the object is left
        // empty when it is absent.
        if (funcion == u"siNo")
            r = PdfFlotaHojaService::siNo(p);
        else if (funcion == u"fmtNum")
            r = PdfFlotaHojaService::fmtNum(p);
        else
            r = PdfFlotaHojaService::consumoPdfSuffix(v ? Json{{"consumoLPor100", *v}} : Json::object());
        QCOMPARE(r, esperado);
    }

    // The id is JSON text again, and an empty one means that the field is not put in the hoja. A
    // whole number is accepted as a number or as text. Anything else falls back to 0, so the "../"
    // of the path row does not reach the file name.
    void nombreDelArchivo_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("ausente") << QString() << "flota_hoja_0.pdf";
        QTest::newRow("numero") << "15"
                                << "flota_hoja_15.pdf";
        QTest::newRow("texto numerico") << "\"15\""
                                        << "flota_hoja_15.pdf";
        QTest::newRow("ruta") << "\"../x\""
                              << "flota_hoja_0.pdf";
        QTest::newRow("decimal") << "\"1.5\""
                                 << "flota_hoja_0.pdf";
    }
    void nombreDelArchivo() {
        QFETCH(QString, id);
        QFETCH(QString, nombre);
        Json hoja = Json::object();
        if (!id.isEmpty()) hoja["idHoja"] = *json::parsear(id);
        QCOMPARE(PdfFlotaHojaService::nombreArchivo(hoja), nombre);
    }

    // Una hoja con seis fotos sin dirección, fallos y un recorrido sin línea que dibujar.
    void hojaCompleta() {
        // Seven elements, of which six are photos: the loose text at the end must not count. One
        // has a caption and the others only blanks, which have to be replaced by "Foto 2", "Foto
        // 3" and so on.
        Json fotos = Json::array();
        for (int i = 0; i < 6; ++i)
            fotos.push_back(Json{{"caption", i == 0 ? "Frente" : "  "}});
        fotos.push_back("no es foto");
        // The values mix types on purpose, such as the fuel as text and the odometer as a number.
        // The unit name here must lose to the one in the asignacion. The number 3 among the fallos
        // is not an object, so the heading has to say 2.
        const Json hoja{{"idHoja", 321},
                        {"fecha", "2024-03-05T08:00:00"},
                        {"estado", "ABIERTA"},
                        {"odometroKm", 45210},
                        {"combustiblePct", "75"},
                        {"aceiteOk", "S"},
                        {"refrigeranteOk", "N"},
                        {"observaciones", "  Llanta baja  "},
                        {"nombreUnidad", "Hoja"},
                        {"fotos", fotos},
                        {"fallos", Json::array({Json{{"titulo", "Freno"}, {"descripcion", "Rechina"}},
                                                Json{{"severidad", "ALTA"}, {"titulo", "Luz"}}, 3})}};
        QString info;
        const QString t = textoDe(Json{{"nombreUnidad", " Camioneta 7 "}}, hoja,
                                  Json{{"km", 123.456},
                                       {"litros", 5},
                                       {"consumoLPor100", 12.345},
                                       {"puntosGps", 57},
                                       {"polyline", Json::array()}},
                                  &info);
        // The word boundary after the 1 keeps "Pages: 10" from passing as a single page. The size
        // of 612 × 792 points is Letter paper, 8.5 × 11 inches at 72 points per inch.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))), qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral("Reporte unidad Camioneta 7")), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+612 x 792"))),
                 qPrintable(info));
        // The whole text goes in the failure message, because a missing fragment is hard to
        // explain without seeing what the page did say. The fallo without severidad must come out
        // as MEDIA, and the 57 points appear both as a figure and in the notice that replaces the
        // map.
        for (const QString& s :
             {QStringLiteral("REPORTE UNIDAD"),
              QStringLiteral("321"),
              QStringLiteral("05/03/2024"),
              QStringLiteral("ABIERTA"),
              QStringLiteral("DATOS DE APERTURA"),
              QStringLiteral(u"Odómetro: 45210 km"),
              QStringLiteral("Combustible: 75 %"),
              QStringLiteral(u"Aceite OK: Sí"),
              QStringLiteral("Refrigerante OK: No"),
              QStringLiteral("Km: 123.5 km"),
              QStringLiteral(u"Consumo: 5.00 L · 12.3 L/100"),
              QStringLiteral("GPS: 57 pts"),
              QStringLiteral("Obs: Llanta baja"),
              QStringLiteral(
                  "Hay 57 puntos GPS pero no hay polyline para dibujar. Pulsa Actualizar en Flota y "
                  "vuelve a generar el PDF."),
              QStringLiteral("FOTOS DE LA UNIDAD (6)"),
              QStringLiteral("Frente"),
              QStringLiteral("Foto 2"),
              QStringLiteral("Foto 4"),
              QStringLiteral("(Sin imagen)"),
              QStringLiteral(u"+2 foto(s) más en la app"),
              QStringLiteral(u"FALLOS DEL DÍA (2)"),
              QStringLiteral(u"• [MEDIA] Freno"),
              QStringLiteral("Rechina"),
              QStringLiteral(u"• [ALTA] Luz"),
              QStringLiteral("Flota hoja 321")})
            QVERIFY2(t.contains(s), qPrintable(s + QStringLiteral(" en: ") + t));
        // Four photos are drawn and the other two are only counted in "+2 foto(s)". None has an
        // address, so the four frames show the text for a missing image.
        QVERIFY(!t.contains(QStringLiteral("Foto 5")));
        QCOMPARE(t.count(QStringLiteral("(Sin imagen)")), 4);

        // Sin ningún punto, el otro texto; sin recorrido, ni la sección.
        const QString sinPuntos = textoDe(std::nullopt, Json{{"nombreUnidad", "U"}}, Json{{"km", 0}});
        QVERIFY(sinPuntos.contains(QStringLiteral(u"Sin trayecto GPS suficiente para este día.")));
        QVERIFY(sinPuntos.contains(QStringLiteral("REPORTE UNIDAD")));
        const QString sinRecorrido = textoDe(std::nullopt, Json::object(), std::nullopt);
        QVERIFY(!sinRecorrido.contains(QStringLiteral(u"RECORRIDO DEL DÍA")));
        QVERIFY(!sinRecorrido.contains(QStringLiteral("Km:")));
        QVERIFY(sinRecorrido.contains(QStringLiteral("Unidad")));
    }

    // Con mapa, la sección del recorrido lleva su leyenda; con cien fallos la hoja sigue
    // siendo una sola: lo que no cabe se corta.
    void unaSolaHojaConMapa() {
        QString info;
        // There is no puntosGps here, so the 40 in the legend is counted from the polyline. The
        // footer prints the id "abc" as it came, although it could not be used in the file name.
        const QString t =
            textoDe(std::nullopt, Json{{"idHoja", "abc"}, {"fallos", Json::array({Json{{"titulo", "Uno"}}})}},
                    Json{{"polyline", polylineDe(40)}}, &info);
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))), qPrintable(info));
        QVERIFY(t.contains(QStringLiteral(u"RECORRIDO DEL DÍA")));
        QVERIFY(t.contains(QStringLiteral(u"Verde = inicio · Rojo = fin · Flechas = sentido · 40 puntos · "
                                          u"Tiles (c) Esri - Source: Esri, OpenStreetMap")));
        QVERIFY(t.contains(QStringLiteral(u"• [MEDIA] Uno")));
        QVERIFY(t.contains(QStringLiteral("Flota hoja abc")));

        // A hundred entries are far more than a page can hold. "Fallo 1 Detalle" proves that the
        // list starts at the first one, since "Fallo 10 Detalle" does not contain it, and the
        // footer proves that the cut does not reach the end of the sheet.
        Json fallos = Json::array();
        for (int i = 0; i < 100; ++i)
            fallos.push_back(Json{{"titulo", "Fallo " + std::to_string(i + 1)}, {"descripcion", "Detalle"}});
        const QString lleno =
            textoDe(std::nullopt, Json{{"fallos", fallos}}, Json{{"polyline", polylineDe(40)}}, &info);
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))), qPrintable(info));
        QVERIFY(lleno.contains(QStringLiteral("Fallo 1 Detalle")));
        QVERIFY(lleno.contains(QStringLiteral("Flota hoja -")));
    }

    // El día de los recorridos sin hoja: "SIN HOJA", los datos de apertura en "-" y las
    // cifras del día cuando tampoco llega el trayecto.
    void pdfDelDiaSinHoja() {
        auto& c = controlador(true);
        // The selected unit is the number 7 and the list has it as the text "7"; they have to
        // match for the name to reach the report.
        c.idUnidadRecorridos = qint64(7);
        c.unidades = QList<Json>{Json{{"idUnidad", "7"}, {"nombre", "Camioneta 7"}}};
        // The server answers with the hoja of the 4th when the 5th was asked for. Its id 9 must
        // not be used, which is why the file is named with 0 and the status reads SIN HOJA.
        backend_->responder("GET", "/flota/hoja-dia", 200,
                            Json{{"fecha", "2024-03-04"}, {"hoja", Json{{"idHoja", 9}}}});
        // The trayecto fails with a 500, so the figures passed in from the day's card are the ones
        // that must be printed: 60.26 becomes 60.3 km and 7 becomes 7.00 L.
        backend_->responder("GET", "/flota/unidades/7/recorridos/dia", 500, Json{{"message", "caido"}});
        esperar(c.generarPdfDiaRecorridos(
            QStringLiteral(" 2024-03-05T00:00:00 "),
            Json{{"km", 60.26}, {"litros", 7}, {"consumoLPor100", 11.6}, {"puntosGps", 490}}));
        // The date arrives with blanks and a time, and the server must get just the day.
        QCOMPARE(backend_->ultima().parametro("fecha"), QStringLiteral("2024-03-05"));
        QCOMPARE(archivos_->abiertos.size(), 1);
        QCOMPARE(QFileInfo(archivos_->abiertos.first()).fileName(), QStringLiteral("flota_hoja_0.pdf"));
        const QString t = textoAbierto();
        for (const QString& s :
             {QStringLiteral("SIN HOJA"), QStringLiteral("Camioneta 7"), QStringLiteral(u"Odómetro: - km"),
              QStringLiteral("Combustible: - %"), QStringLiteral("Aceite OK: -"),
              QStringLiteral("Refrigerante OK: -"), QStringLiteral("Km: 60.3 km"),
              QStringLiteral(u"Consumo: 7.00 L · 11.6 L/100"), QStringLiteral("GPS: 490 pts"),
              QStringLiteral("Flota hoja -")})
            QVERIFY2(t.contains(s), qPrintable(s + QStringLiteral(" en: ") + t));
        // The failure of the trayecto is absorbed: the report opens, the controller is free again
        // and no banner appears.
        QVERIFY(!c.ocupado.value());
        QVERIFY2(textoDelAviso("mensajeBanner").isEmpty(), qPrintable(textoDelAviso("mensajeBanner")));
    }

    // Sin el permiso de trayecto el PDF del día sale sin mapa y el de la hoja no sale.
    void sinPermisoDeTrayecto() {
        auto& c = controlador(false);
        c.idUnidadRecorridos = qint64(7);
        backend_->responder("GET", "/flota/hoja-dia", 200,
                            Json{{"fecha", "2024-03-05"},
                                 {"hoja", Json{{"idHoja", 44}, {"estado", "CERRADA"}}},
                                 {"asignacion", Json{{"nombreUnidad", "Vocho"}}}});
        // The server does offer a polyline of 40 points. Without the permission the report must
        // leave it out and keep only the count, and that combination produces the notice about
        // points without a line.
        backend_->responder("GET", "/flota/unidades/7/recorridos/dia", 200,
                            Json{{"polyline", polylineDe(40)}, {"puntosGps", 40}});
        esperar(c.generarPdfDiaRecorridos(QStringLiteral("2024-03-05"), Json::object()));
        QCOMPARE(archivos_->abiertos.size(), 1);
        QCOMPARE(QFileInfo(archivos_->abiertos.first()).fileName(), QStringLiteral("flota_hoja_44.pdf"));
        const QString t = textoAbierto();
        QVERIFY(t.contains(QStringLiteral("Vocho")));
        QVERIFY(t.contains(QStringLiteral("CERRADA")));
        QVERIFY(t.contains(QStringLiteral("Hay 40 puntos GPS pero no hay polyline")));
        QVERIFY(!t.contains(QStringLiteral("Tiles (c) Esri")));

        // The same controller now tries the report of the hoja, which is refused outright. The
        // count of opened files stays at 1, the one from the day's report above.
        c.hojaDia = Json{{"hoja", Json{{"idHoja", 44}}}};
        esperar(c.generarPdfHojaUnidad());
        QCOMPARE(
            mensajeDelAviso(),
            QStringLiteral(u"No tienes permiso para el PDF/trayecto. Pide autorización en Usuarios/ACL."));
        QCOMPARE(archivos_->abiertos.size(), 1);
    }

    // La hoja del día completa su recorrido corto con el del servidor (que gana) y abre su
    // archivo; sin hoja avisa.
    void pdfDeLaHoja() {
        auto& c = controlador(true);
        esperar(c.generarPdfHojaUnidad());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No hay hoja abierta para exportar"));
        AppBanner::cerrarActual();

        // The hoja brings one point and 1 km, too little to draw, so the controller asks the
        // server for the day. The 30 points and 88 km that come back replace both values. The id
        // of the unit comes as text and the date with a blank and a time, and both must still give
        // the right request.
        c.hojaDia =
            Json{{"hoja", Json{{"idHoja", "../x"}, {"idUnidad", "3"}, {"fecha", " 2024-03-05T07:00:00"}}},
                 {"recorrido", Json{{"polyline", polylineDe(1)}, {"km", 1}}}};
        backend_->responder("GET", "/flota/unidades/3/recorridos/dia", 200,
                            Json{{"polyline", polylineDe(30)}, {"km", 88}});
        esperar(c.generarPdfHojaUnidad());
        QCOMPARE(backend_->peticiones("GET", "/flota/unidades/3/recorridos/dia").last().parametro("fecha"),
                 QStringLiteral("2024-03-05"));
        QCOMPARE(archivos_->abiertos.size(), 1);
        QCOMPARE(QFileInfo(archivos_->abiertos.first()).fileName(), QStringLiteral("flota_hoja_0.pdf"));
        // The odd id falls back to 0 in the name, and the file lands directly in the temporary
        // folder. The footer does keep the original "../x", since there it is just text.
        QVERIFY(QFileInfo::exists(CarpetasApp::temporal() + QStringLiteral("/flota_hoja_0.pdf")));
        const QString t = textoAbierto();
        QVERIFY2(t.contains(QStringLiteral("Km: 88.0 km")), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("Flota hoja ../x")));
        QVERIFY(t.contains(QStringLiteral("30 puntos")));
        QVERIFY(!c.ocupado.value());
    }

    // El botón de la hoja del día la vuelve a leer y abre su reporte.
    void botonPdfDeLaHoja() {
        auto& c = controlador(true);
        // The recorrido already has 30 points, so the report can draw its map from this answer and
        // the test sets no reply for the trayecto. The same object serves as the current state and
        // as what the server returns on the second read.
        const Json respuesta{{"fecha", "2024-03-05"},
                             {"hoja", Json{{"idHoja", 91}, {"idUnidad", 3}, {"estado", "ABIERTA"}}},
                             {"recorrido", Json{{"polyline", polylineDe(30)}, {"km", 12}}}};
        c.hojaDia = respuesta;
        backend_->responder("GET", "/flota/hoja-dia", 200, respuesta);
        // The window owns the tab and deletes it in cleanup.
        auto* tab = new FlotaHojaTab(c, ventana_.get());
        tab->resize(ventana_->size());
        tab->show();
        QPushButton* boton = nullptr;
        // The search is repeated until the button exists, because the tab may build its content
        // after being shown. The order of the conditions avoids touching a null pointer.
        QTRY_VERIFY((boton = tab->findChild<QPushButton*>(QStringLiteral("pdfReporteUnidad"))) &&
                    boton->isVisible() && boton->isEnabled());
        QCOMPARE(boton->text(), QStringLiteral("PDF reporte de unidad"));
        QTest::mouseClick(boton, Qt::LeftButton);
        // Reading the hoja, preparing the map and writing the PDF can take longer than the usual
        // wait of QTRY, so the limit goes up to 15 s.
        QTRY_COMPARE_WITH_TIMEOUT(archivos_->abiertos.size(), 1, 15000);
        QCOMPARE(QFileInfo(archivos_->abiertos.first()).fileName(), QStringLiteral("flota_hoja_91.pdf"));
        QVERIFY(backend_->cuantas("GET", "/flota/hoja-dia") >= 1);
        QVERIFY(textoAbierto().contains(QStringLiteral("30 puntos")));
        QTRY_VERIFY(!c.ocupado.value());
    }

    // Sin el permiso del trayecto la hoja no ofrece el reporte.
    void sinPermisoLaHojaNoOfreceElPdf() {
        auto& c = controlador(false);
        c.hojaDia = Json{{"fecha", "2024-03-05"}, {"hoja", Json{{"idHoja", 91}, {"estado", "ABIERTA"}}}};
        auto* tab = new FlotaHojaTab(c, ventana_.get());
        tab->resize(ventana_->size());
        tab->show();
        // Pending events are processed first, so that the missing button means it was not built
        // and not that it was still to come.
        QCoreApplication::processEvents();
        QVERIFY(!tab->findChild<QPushButton*>(QStringLiteral("pdfReporteUnidad")));
    }

    // El botón PDF de una tarjeta de día de los recorridos abre el reporte de ese día.
    void botonPdfDeUnDia() {
        auto& c = controlador(true);
        c.unidades = QList<Json>{Json{{"idUnidad", 1}, {"nombre", "Camioneta 1"}}};
        c.recorridosDesde = QStringLiteral("2024-03-01");
        c.recorridosHasta = QStringLiteral("2024-03-07");
        auto* tab = new FlotaRecorridosTab(c, ventana_.get());
        tab->resize(ventana_->size());
        tab->show();
        // The unit and its days are set with the tab already on screen, so the list has to fill
        // itself by following the changes in the controller.
        c.idUnidadRecorridos = qint64(1);
        c.recorridos =
            Json{{"unidad", Json{{"nombre", "Camioneta 1"}}},
                 {"dias", Json::array({Json{{"fecha", "2024-03-05"}, {"km", 60.25}, {"puntosGps", 2}}})}};
        backend_->responder(
            "GET", "/flota/hoja-dia", 200,
            Json{{"fecha", "2024-03-05"}, {"hoja", Json{{"idHoja", 77}, {"estado", "CERRADA"}}}});
        backend_->responder("GET", "/flota/unidades/1/recorridos/dia", 200,
                            Json{{"polyline", polylineDe(30)}});
        QListView* lista = nullptr;
        QTRY_VERIFY((lista = tab->findChild<QListView*>(QStringLiteral("listaDiasRecorridos"))) &&
                    lista->model() && lista->model()->rowCount() == 1 && lista->isVisible());
        // The PDF button of a card is painted by the delegate and is not a widget, so it cannot be
        // found by name. The click goes to the viewport of the list, at the centre of the
        // rectangle that the delegate computes for that row.
        const QRect fila = lista->visualRect(lista->model()->index(0, 0));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                          DelegadoDiasRecorridos::rectPdf(fila).center());
        QTRY_COMPARE_WITH_TIMEOUT(archivos_->abiertos.size(), 1, 15000);
        QCOMPARE(QFileInfo(archivos_->abiertos.first()).fileName(), QStringLiteral("flota_hoja_77.pdf"));
        const QString t = textoAbierto();
        QVERIFY(t.contains(QStringLiteral("CERRADA")));
        QVERIFY(t.contains(QStringLiteral("Camioneta 1")));
        QVERIFY(t.contains(QStringLiteral("30 puntos")));
        QTRY_VERIFY(!c.ocupado.value());
    }

    // Cancelar mientras se pide el trayecto: se detiene en el siguiente aviso, sin mensaje
    // ni archivo.
    void cancelarDuranteElTrayecto() {
        auto& c = controlador(true);
        c.hojaDia = Json{{"hoja", Json{{"idHoja", 5}, {"idUnidad", 3}, {"fecha", "2024-03-05"}}}};
        // La hoja se vuelve a leer antes del reporte: el servidor la da igual.
        backend_->responder("GET", "/flota/hoja-dia", 200, *c.hojaDia.value());
        // The delay of 400 ms keeps the request open long enough to find the dialog and cancel
        // while the answer is still on its way.
        backend_->responder("GET", "/flota/unidades/3/recorridos/dia",
                            RespuestaFalsa::json(200, Json{{"polyline", polylineDe(30)}}).conRetraso(400));
        // The task is kept without waiting for it. It advances while the waits below run the event
        // loop, and it must be awaited before the test ends because it works on the controller.
        auto tarea = c.generarPdfHojaUnidad();
        // Once this request has reached the server the hoja has been read again, so the
        // cancellation falls in the trayecto step and not before it.
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/flota/unidades/3/recorridos/dia") == 1; }));
        QVERIFY(c.ocupado.value());
        DialogoProgreso* dialogo = nullptr;
        QTRY_VERIFY((dialogo = ventana_->findChild<DialogoProgreso*>()) && dialogo->isVisible());
        // The signal is emitted directly, without the mouse. The click on the real button is
        // covered by the next test.
        Q_EMIT dialogo->capa()->cancelar();
        esperar(std::move(tarea));
        QVERIFY(archivos_->abiertos.isEmpty());
        QVERIFY(!QFileInfo::exists(CarpetasApp::temporal() + QStringLiteral("/flota_hoja_5.pdf")));
        QVERIFY2(textoDelAviso("mensajeBanner").isEmpty(), qPrintable(textoDelAviso("mensajeBanner")));
        QVERIFY(!c.ocupado.value());
    }

    // Cancelar mientras el reporte espera a un servidor que nunca contesta (la hoja que se
    // vuelve a leer, el trayecto o una foto de la hoja) corta la petición en la red y termina
    // sin aviso ni archivo, mucho antes del límite de la petición.
    void cancelarCortaLaPeticionQueSeEspera_data() {
        // Each row names the path that will not answer, in the order in which the report asks for
        // them.
        QTest::addColumn<QString>("callada");
        QTest::newRow("hoja") << "/flota/hoja-dia";
        QTest::newRow("trayecto") << "/flota/unidades/3/recorridos/dia";
        QTest::newRow("foto") << "/flota/foto.png";
    }
    void cancelarCortaLaPeticionQueSeEspera() {
        QFETCH(QString, callada);
        auto& c = controlador(true);
        // The hoja has no recorrido, which forces the request for the trayecto, and one photo
        // whose address points to the fake server.
        const Json hoja{
            {"hoja",
             Json{{"idHoja", 5},
                  {"idUnidad", 3},
                  {"fecha", "2024-03-05"},
                  {"fotos", Json::array({Json{{"accessUrl", backend_->url() + "/flota/foto.png"}}})}}}};
        c.hojaDia = hoja;
        backend_->responder("GET", "/flota/hoja-dia", 200, hoja);
        // A single point does not make a map, so no tiles are requested. That keeps the number of
        // open requests predictable further down.
        backend_->responder("GET", "/flota/unidades/3/recorridos/dia", 200,
                            Json{{"polyline", polylineDe(1)}});
        backend_->responder("GET", "/flota/foto.png",
                            RespuestaFalsa::png(RespuestaFalsa::pngLiso(QSize(16, 16), Qt::blue)));
        // The paths have normal answers and then the chosen one is silenced, so the report moves
        // on until it reaches that step and stays there.
        backend_->callar("GET", callada);
        auto tarea = c.generarPdfHojaUnidad();
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", callada) == 1; }));
        DialogoProgreso* dialogo = nullptr;
        QTRY_VERIFY((dialogo = ventana_->findChild<DialogoProgreso*>()) && dialogo->isVisible());
        // The one request in flight is the silenced one. If others were open, reaching zero later
        // would not show which one had been cut.
        QCOMPARE(peticionesHttpEnCurso(), 1);
        QElapsedTimer reloj;
        reloj.start();
        QTest::mouseClick(dialogo->findChild<QToolButton*>(QStringLiteral("cancelar")), Qt::LeftButton);
        esperar(std::move(tarea));
        // Ending the task is not enough: the request must also disappear from the network. The
        // server will not reply, so it can only finish by being aborted or by its own time limit,
        // and the 3 s bound rules out the latter.
        QVERIFY(hastaQue([] { return peticionesHttpEnCurso() == 0; }, 3000));
        QVERIFY2(reloj.elapsed() < 3000, qPrintable(QString::number(reloj.elapsed())));
        QVERIFY(archivos_->abiertos.isEmpty());
        QVERIFY(!QFileInfo::exists(CarpetasApp::temporal() + QStringLiteral("/flota_hoja_5.pdf")));
        // Leaves time for a late error from the aborted request to raise its banner, which would
        // otherwise appear after the check.
        QTest::qWait(100);
        QVERIFY2(textoDelAviso("mensajeBanner").isEmpty(), qPrintable(textoDelAviso("mensajeBanner")));
        QVERIFY(!c.ocupado.value());
    }
};

// The class has Q_OBJECT and lives in a .cpp, so the .moc generated from it must be included after
// its definition.
NUVRA_PRUEBA(PruebaPdfFlotaHoja)
#include "prueba_pdf_flota_hoja.moc"
