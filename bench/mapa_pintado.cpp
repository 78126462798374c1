// Rendimiento del mapa: un cuadro de 1280 × 800 a zoom 14 sobre tiles ya en la caché, con 40
// marcas, 20 rastros de 700 puntos y una ruta de 2 500 puntos. Meta: la mediana no pasa de 8 ms.
// Se mide también el cuadro en que las líneas se vuelven a trazar (líneas nuevas o otro zoom).
#include "geovia/src/maps/mapa_vista.h"
#include "geovia/src/maps/osm_tile_cache.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace nuvra;

namespace {

// Paints a map view straight into an in-memory image, without showing the widget. Both benchmarks
// share one map, built on first use with its tiles, lines and markers already loaded. One repeats
// the frame with nothing changed; the other hands the lines back before each frame, with the timer
// paused, so only the repaint that follows is timed.
const LatLng kCentro{19.4326, -99.1332};

MapaVista& mapaDeMedicion() {
    static MapaVista* mapa = [] {
        const CapaTilesMapa capa = osmTileLayer();
        QPixmap tile(256, 256);
        tile.fill(QColor(0xF2, 0xEF, 0xE9));
        {
            // The inner block ends the painter before the pixmap is handed out as a tile.
            QPainter p(&tile);
            p.setPen(QPen(Qt::white, 6));
            for (int i = 8; i < 256; i += 48) {
                p.drawLine(i, 0, i, 256);
                p.drawLine(0, i, 256, i);
            }
        }
        const qint64 cx = OsmTileCache::lngToTile(14, kCentro.lng),
                     cy = OsmTileCache::latToTile(14, kCentro.lat);
        // A grid of 9 × 7 tiles of 256 pixels, 2304 × 1792 in all, covers the 1280 × 800 frame
        // wherever the centre falls inside its tile. The addresses come from the same layer the
        // map receives below, so the keys match.
        for (qint64 x = cx - 4; x <= cx + 4; ++x)
            for (qint64 y = cy - 3; y <= cy + 3; ++y)
                MapaVista::ponerTileDecodificado(capa.urlDe({x, y, 14}), tile);
        auto* m = new MapaVista(osmMapOptions(kCentro, 14, {}, [](const EventoMapa&) {}), capa);
        m->resize(1280, 800);
        QList<PolilineaMapa> lineas;
        for (int r = 0; r < 20; ++r) {
            PolilineaMapa l;
            l.ancho = 2.6;
            l.color = QColor::fromHsv(r * 18, 200, 220, 90);
            // At zoom 14 a degree of longitude is about 11650 pixels, so the 700 points span some
            // 1140 and the whole trail fits across the frame.
            for (int i = 0; i < 700; ++i)
                l.puntos << LatLng{kCentro.lat - 0.03 + r * 0.003 + std::sin(i * 0.05) * 0.002,
                                   kCentro.lng - 0.05 + i * 0.00014};
            lineas << l;
        }
        PolilineaMapa ruta;
        ruta.ancho = 4;
        ruta.color = QColor(0x1E, 0x88, 0xE5, 224);
        for (int i = 0; i < 2500; ++i)
            ruta.puntos << LatLng{kCentro.lat - 0.02 + i * 0.000016,
                                  kCentro.lng - 0.04 + i * 0.00003 + std::cos(i * 0.1) * 0.0003};
        lineas << ruta;
        m->ponerPolilineas(lineas);
        QList<MarcadorMapa> marcas;
        for (int i = 0; i < 40; ++i) {
            MarcadorMapa mk;
            mk.clave = QString::number(i);
            // Integer division makes a grid of 8 latitudes by 5 longitudes: marker 10 falls in row
            // 2, column 1.
            mk.punto = {kCentro.lat - 0.025 + (i % 8) * 0.007, kCentro.lng - 0.04 + (i / 8) * 0.018};
            mk.tamano = {26, 26};
            mk.pintar = [](QPainter& p, const QRectF& r) {
                p.setPen(QPen(Qt::white, 2));
                p.setBrush(QColor(0x8E, 0x24, 0xAA));
                // Shrinking by 2 on each side leaves room for the outline, which is drawn half
                // outside the ellipse.
                p.drawEllipse(r.adjusted(2, 2, -2, -2));
            };
            marcas << mk;
        }
        m->ponerMarcadores(marcas);
        return m;
    }();
    return *mapa;
}

void BM_CuadroMapa(benchmark::State& estado) {
    MapaVista& mapa = mapaDeMedicion();
    QImage lienzo(1280, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : estado) {
        QPainter p(&lienzo);
        mapa.pintarEn(p, QRect(0, 0, 1280, 800));
        // The painter is closed before the image's pixels are read.
        p.end();
        benchmark::DoNotOptimize(lienzo.constBits());
    }
}

// El cuadro después de cambiar las líneas (o la cámara de zoom): se vuelven a trazar todas.
void BM_CuadroMapaLineasNuevas(benchmark::State& estado) {
    MapaVista& mapa = mapaDeMedicion();
    QImage lienzo(1280, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : estado) {
        estado.PauseTiming();
        // The same lines go back in, so both benchmarks draw the same picture and differ only in
        // the work of tracing it.
        mapa.ponerPolilineas(mapa.polilineas());
        estado.ResumeTiming();
        QPainter p(&lienzo);
        mapa.pintarEn(p, QRect(0, 0, 1280, 800));
        p.end();
        benchmark::DoNotOptimize(lienzo.constBits());
    }
}

} // namespace

// Registered first, and benchmarks run in that order, so the lines are already traced when
// BM_CuadroMapa begins.
BENCHMARK(BM_CuadroMapaLineasNuevas)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CuadroMapa)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform when constructed; it replaces any
    // value already set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
