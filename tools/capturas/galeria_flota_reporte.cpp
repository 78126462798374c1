// El reporte de una unidad: la imagen del recorrido sobre tiles de muestra, la primera hoja
// del PDF y el diálogo de progreso con cancelar mientras baja el mapa.

#include "core/ui/control_dialogo_progreso.h"
#include "galeria.h"
#include "geovia/src/maps/geodesia.h"
#include "geovia/src/maps/osm_tile_cache.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "modulos/flota/pdf_flota_hoja_service.h"
#include "modulos/flota/pdf_recorrido_mapa.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Centre of the trace used by both the report image and the PDF.
const LatLng kCentroReporte{19.0414, -98.2063};

// Depends on nothing but constants, so each call gives the same points. That matters because the
// tiles are seeded from one call and the map is drawn from another: if the two differed, the
// drawing could need tiles that were not seeded.
Json polylineMuestra() {
    Json linea = Json::array();
    for (int i = 0; i <= 90; ++i) {
        const double t = i / 90.0;
        // Goes from 19.0294, -98.2223 at i = 0 to about 19.0504, -98.1923 at i = 90, with the sine
        // adding the curves between them.
        linea.push_back(Json{{"lat", kCentroReporte.lat - 0.012 + t * 0.024 + 0.003 * std::sin(t * 11)},
                             {"lng", kCentroReporte.lng - 0.016 + t * 0.03}});
    }
    return linea;
}

// Tiles de calles de muestra, ya como bytes en la caché: la imagen del reporte no sale a la
// red.
void sembrarTilesReporte() {
    // Goes from points to drawable stretches, then to their window, its zoom and the tiles that
    // cover it. These are the helpers of the report's own map module, so the seeded tiles follow
    // the trace when polylineMuestra changes.
    const auto tramos = recorrido_pdf::tramosDibujables(puntosDesdePolylineJson(polylineMuestra()));
    const VentanaMercatorPdf v = recorrido_pdf::ventanaDeTramos(tramos);
    int zoom = recorrido_pdf::zoomParaMercator(v);
    for (const TileXYZ& t : recorrido_pdf::tilesVentana(zoom, v)) {
        QImage tile(256, 256, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so the background is filled before anything is drawn.
        tile.fill(QColor(0xF2, 0xEF, 0xE9));
        QPainter p(&tile);
        p.setRenderHint(QPainter::Antialiasing);
        // One tile in three along each row or column gets the green block, for example x = 4, y =
        // 5, since 9 is divisible by 3.
        if ((t.x + t.y) % 3 == 0) p.fillRect(QRect(40, 150, 120, 80), QColor(0xC8, 0xE6, 0xC9));
        p.setPen(QPen(Qt::white, 10));
        for (int i = 0; i < 256; i += 64) {
            // The streets shift 0, 8 or 16 pixels with the tile's position, so neighbouring tiles
            // differ. When y % 3 is 2, the vertical ones fall at 16, 80, 144 and 208.
            p.drawLine(i + int(t.y % 3) * 8, 0, i + int(t.y % 3) * 8, 256);
            p.drawLine(0, i + int(t.x % 3) * 8, 256, i + int(t.x % 3) * 8);
        }
        p.setPen(QPen(QColor(0xFF, 0xE0, 0x82), 14));
        p.drawLine(0, 200, 256, 120);
        // The painter must finish before the image is saved, because it is still active on it
        // until then.
        p.end();
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        tile.save(&b, "PNG");
        // The key comes from the cache's own URL function and not from text built here, so a
        // lookup that uses the same function finds the tile.
        OsmTileCache::guardarMemoria(OsmTileCache::urlTileParaDescarga(t.z, t.x, t.y), bytes);
    }
}

// Seeds the tiles first and then waits for the drawing coroutine, which turns an asynchronous
// result into a plain return value for the widget code.
QByteArray imagenRecorridoMuestra() {
    sembrarTilesReporte();
    return esperarPdfImpresion([]() -> QCoro::Task<QByteArray> {
        auto render = renderRecorridoMapaPng(puntosDesdePolylineJson(polylineMuestra()), {});
        const auto png = co_await std::move(render);
        // With no image the result is an empty array. The pixmap then fails to load and the label
        // stays blank.
        co_return png.value_or(QByteArray());
    });
}

QWidget* imagenRecorridoGaleria() {
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("paginaImagenRecorrido"));
    auto* l = new QVBoxLayout(pagina);
    auto* imagen = new QLabel(pagina);
    imagen->setObjectName(QStringLiteral("imagenRecorrido"));
    imagen->setAlignment(Qt::AlignCenter);
    QPixmap px;
    px.loadFromData(imagenRecorridoMuestra(), "PNG");
    // Only the width is fixed; the height follows the image's proportions.
    imagen->setPixmap(px.scaledToWidth(380, Qt::SmoothTransformation));
    l->addWidget(imagen);
    l->addStretch(1);
    return pagina;
}

// Builds sheet and trip in memory and waits for the PDF bytes. The tiles are seeded first because
// the trip carries the same polyline they were computed from.
QWidget* pdfReporteGaleria() {
    sembrarTilesReporte();
    Json fotos = Json::array();
    // The photos carry only a caption and no image, and the second caption is empty, so the page
    // is tried with a photo without text.
    for (const char* pie : {"Frente", "", "Tablero", "Llanta trasera", "Interior", "Carga"})
        fotos.push_back(Json{{"caption", pie}});
    // The second fault has a title but no severity or description, to show a fault with partial
    // data next to a complete one.
    const Json hoja{{"idHoja", 812},
                    {"fecha", "2025-03-04"},
                    {"estado", "CERRADA"},
                    {"odometroKm", 45210},
                    {"combustiblePct", 75},
                    {"aceiteOk", "S"},
                    {"refrigeranteOk", "N"},
                    {"observaciones", "Llanta trasera izquierda baja"},
                    {"fotos", fotos},
                    {"fallos", Json::array({Json{{"severidad", "ALTA"},
                                                 {"titulo", "Frenos rechinan"},
                                                 {"descripcion", "Al frenar en bajada"}},
                                            Json{{"titulo", "Espejo flojo"}}})}};
    const Json recorrido{{"polyline", polylineMuestra()},
                         {"km", 84.6},
                         {"litros", 10.2},
                         {"consumoLPor100", 12.06},
                         {"puntosGps", 1130}};
    PdfFlotaHojaService servicio;
    // The lambda captures by reference, which is valid because the call waits here while servicio,
    // hoja and recorrido are still alive.
    const QByteArray pdf = esperarPdfImpresion([&] {
        return servicio.generarPdfBytes(Json{{"nombreUnidad", "Camioneta 3 · Reparto Norte"}}, hoja, {},
                                        recorrido);
    });
    return galeriaPdfImpresion(QStringLiteral("Reporte de la unidad"), pdf);
}

// Takes the control by value so the coroutine keeps its own share of it while suspended.
QCoro::Task<> abrirProgresoMuestra(std::shared_ptr<ControlDialogoProgreso> control,
                                   ControlDialogoProgreso::OpcionesMostrar op) {
    auto muestra = control->mostrar(QStringLiteral(u"Generando PDF…"), op);
    // The progress is updated only after mostrar has completed, so the new text and value replace
    // the initial ones.
    co_await std::move(muestra);
    // Gives about 0.584: 0.1 plus 31/48 of 0.75. The product starts with 0.75, so the division is
    // not an integer one; 31 / 48 by itself would be 0.
    control->actualizar(QStringLiteral(u"Descargando mapa… 31 / 48 tiles"), 0.1 + 0.75 * 31 / 48);
}

QWidget* fondoReporte() {
    return new QLabel(QStringLiteral("Flota"));
}

} // namespace

NUVRA_CAPTURA(flotaImagenRecorrido,
              {QStringLiteral("flota-imagen-recorrido"), imagenRecorridoGaleria, {}, 420})
NUVRA_CAPTURA(flotaPdfReporte, {QStringLiteral("flota-pdf-reporte"), pdfReporteGaleria, {}, 1100})
NUVRA_CAPTURA(flotaProgresoReporte, {QStringLiteral("flota-progreso-reporte"), fondoReporte,
                                     [](QMainWindow& v) {
                                         // Static so the control outlives this callback, which
                                         // returns while the dialog is still on screen. Running it
                                         // again replaces the previous control.
                                         static std::shared_ptr<ControlDialogoProgreso> control;
                                         control = std::make_shared<ControlDialogoProgreso>();
                                         ControlDialogoProgreso::OpcionesMostrar op;
                                         op.progresoInicial = 0.0;
                                         op.context = &v;
                                         // The callback is not a coroutine and cannot wait, so the
                                         // task is handed to lanzar.
                                         lanzar(abrirProgresoMuestra(control, op), QStringLiteral("Galería"));
                                     },
                                     560})
