// Rendimiento del reporte de una unidad: la imagen de un recorrido de 3 000 puntos sobre los
// tiles que ya están en memoria, y el PDF de una hoja con esa imagen y cuatro fotos que sirve
// el servidor falso en el propio equipo. Metas: mediana de 700 ms para la imagen y de 1,5 s
// para el PDF.
#include "apoyo/backend_falso.h"
#include "apoyo/esperar.h"
#include "geovia/src/maps/osm_tile_cache.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"
#include "modulos/flota/pdf_flota_hoja_service.h"
#include "modulos/flota/pdf_recorrido_mapa.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

QByteArray imagenBench(int ancho, int alto, int semilla, const char* formato) {
    QImage img(ancho, alto, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(img.rect(), QColor::fromHsv((semilla * 29) % 360, 40, 235));
    for (int i = 0; i < 60; ++i) {
        p.setPen(QPen(QColor::fromHsv((i * 17 + semilla) % 360, 120, 180), 1 + i % 4));
        p.drawLine((i * 37) % ancho, (i * 53) % alto, (i * 71 + semilla) % ancho, (i * 19) % alto);
    }
    p.end();
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, formato, 85);
    return bytes;
}

// Un recorrido en zigzag de unos 50 m por paso (por la escala), sin saltos ni ratos quieto.
QList<LatLng> recorridoEscalado(double escala) {
    QList<LatLng> r;
    for (int i = 0; i < 3000; ++i)
        r << LatLng{19.30 + 0.03 * escala * std::sin(i / 40.0), -99.30 + i * 0.00045 * escala};
    return r;
}

int tilesDe(const QList<LatLng>& puntos) {
    const VentanaMercatorPdf v = recorrido_pdf::ventanaDeTramos(recorrido_pdf::tramosDibujables(puntos));
    int zoom = recorrido_pdf::zoomParaMercator(v);
    return int(recorrido_pdf::tilesVentana(zoom, v).size());
}

// La escala cuya ventana pide más tiles sin pasar de 80: la medición dibuja unos 80.
QList<LatLng> recorridoBench() {
    static const QList<LatLng> elegido = [] {
        QList<LatLng> mejor = recorridoEscalado(1);
        for (double e = 1; e <= 2.5; e += 0.02) {
            QList<LatLng> r = recorridoEscalado(e);
            if (tilesDe(r) > tilesDe(mejor)) mejor = std::move(r);
        }
        return mejor;
    }();
    return elegido;
}

Json polylineBench() {
    Json r = Json::array();
    for (const LatLng& p : recorridoBench())
        r.push_back(Json{{"lat", p.lat}, {"lng", p.lng}});
    return r;
}

// Los tiles de la ventana del recorrido, ya en la memoria de la caché.
int sembrarTiles() {
    const auto tramos = recorrido_pdf::tramosDibujables(recorridoBench());
    const VentanaMercatorPdf v = recorrido_pdf::ventanaDeTramos(tramos);
    int zoom = recorrido_pdf::zoomParaMercator(v);
    const QList<TileXYZ> tiles = recorrido_pdf::tilesVentana(zoom, v);
    int i = 0;
    for (const TileXYZ& t : tiles)
        OsmTileCache::guardarMemoria(OsmTileCache::urlTileParaDescarga(t.z, t.x, t.y),
                                     imagenBench(256, 256, i++, "PNG"));
    return int(tiles.size());
}

void BM_ImagenRecorrido3000Puntos(benchmark::State& estado) {
    const int tiles = sembrarTiles();
    const QList<LatLng> puntos = recorridoBench();
    for (auto _ : estado) {
        const auto png = esperar(renderRecorridoMapaPng(puntos, {}), 60000);
        if (!png) estado.SkipWithError("sin imagen");
        benchmark::DoNotOptimize(png);
    }
    estado.counters["tiles"] = tiles;
}
BENCHMARK(BM_ImagenRecorrido3000Puntos)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_PdfHojaConMapaY4Fotos(benchmark::State& estado) {
    sembrarTiles();
    BackendFalso backend;
    Json fotos = Json::array();
    for (int i = 0; i < 4; ++i) {
        RespuestaFalsa r;
        r.cuerpo = imagenBench(1600, 1200, i, "JPEG");
        r.conCabecera("Content-Type", "image/jpeg");
        const QString ruta = QStringLiteral("/fotos/%1.jpg").arg(i + 1);
        backend.responder(QStringLiteral("GET"), ruta, r);
        fotos.push_back(Json{{"accessUrl", backend.url(ruta)}, {"caption", "Foto de la unidad"}});
    }
    const Json hoja{{"idHoja", 812},
                    {"fecha", "2026-03-05"},
                    {"estado", "CERRADA"},
                    {"odometroKm", 45210},
                    {"combustiblePct", 75},
                    {"aceiteOk", "S"},
                    {"refrigeranteOk", "S"},
                    {"observaciones", "Sin novedad"},
                    {"fotos", fotos},
                    {"fallos", Json::array({Json{{"severidad", "BAJA"}, {"titulo", "Espejo flojo"}}})}};
    const Json recorrido{
        {"polyline", polylineBench()}, {"km", 142.6}, {"litros", 15.2}, {"consumoLPor100", 10.7}};
    PdfFlotaHojaService servicio;
    for (auto _ : estado) {
        const QByteArray pdf = esperar(
            servicio.generarPdfBytes(Json{{"nombreUnidad", "Camioneta 7"}}, hoja, {}, recorrido), 60000);
        if (pdf.isEmpty()) estado.SkipWithError("sin PDF");
        benchmark::DoNotOptimize(pdf.size());
    }
}
BENCHMARK(BM_PdfHojaConMapaY4Fotos)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir raiz;
    CarpetasApp::ponerRaiz(raiz.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cerrarRegistroAlSalir();
    return 0;
}
