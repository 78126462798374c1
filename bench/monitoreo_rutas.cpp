// Rendimiento del mapa del equipo: poner un recorrido de 3 000 puntos y armar sus capas (meta:
// mediana de 15 ms o menos), y armar las líneas de 30 rastros de 700 puntos (meta: 10 ms).
#include "geovia/src/api/api_monitoreo_service.h"
#include "geovia/src/maps/polyline_flechas.h"
#include "geovia/src/ui/monitoreo_controller.h"
#include "marco/json/json.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cmath>

using namespace nuvra;

namespace {

// Un día en movimiento: pasos de 8 a 14 m con vueltas suaves y ratos detenido.
QList<LatLng> caminoDelDia(int n, int semilla) {
    QList<LatLng> r;
    r.reserve(n);
    double lat = 19.4326 + semilla * 0.01;
    double lng = -99.1332;
    double rumbo = semilla * 0.7;
    for (int i = 0; i < n; ++i) {
        // The index is cut into blocks of 150 points and the fifth of each five is a stop: points
        // 600 to 749, 1350 to 1499 and so on. A 3000-point path has four stops; a 700-point one
        // ends inside its first, at point 600.
        const bool quieto = (i / 150) % 5 == 4;
        const double paso = quieto ? 0.5 : 8 + (i % 7);
        rumbo += std::sin(i * 0.05 + semilla) * 0.08;
        // Metres become degrees by dividing by the length of one degree of latitude. A degree of
        // longitude shrinks with the cosine of the latitude, so the next line divides by that too,
        // with the latitude in radians.
        lat += paso * std::cos(rumbo) / 111'195.0;
        lng += paso * std::sin(rumbo) / (111'195.0 * std::cos(lat * 3.14159265358979 / 180));
        r.append({lat, lng});
    }
    return r;
}

// Puts the path in the form of a service reply, with points as JSON objects, so the controller has
// to convert them inside the measured loop.
MonitoreoRecorridoRespuesta respuestaDe(const QList<LatLng>& camino) {
    MonitoreoRecorridoRespuesta r;
    r.idUsuario = 7;
    r.fecha = QStringLiteral("2025-03-04");
    for (const LatLng& p : camino)
        r.polyline.append(Json{{"lat", p.lat}, {"lng", p.lng}});
    r.puntos = r.polyline;
    r.puntosGps = camino.size();
    r.km = 31.2;
    r.litros = 3.1;
    return r;
}

void BM_AplicarRecorridoYCapas(benchmark::State& estado) {
    MonitoreoController c;
    const MonitoreoRecorridoRespuesta r = respuestaDe(caminoDelDia(3000, 1));
    for (auto _ : estado) {
        // Empties the trails before each pass, so a pass doesn't depend on what the one before
        // left there. The capas are then built from the route that aplicarRecorrido_ has just
        // stored.
        c.rastros = QMap<qint64, QList<LatLng>>();
        c.aplicarRecorrido_(r);
        const CapasTrayecto capas = capasTrayectoConFlechas(c.recorrido.value(), true);
        benchmark::DoNotOptimize(capas.marcadores.size());
    }
}

void BM_LineasDe30Rastros(benchmark::State& estado) {
    MonitoreoController c;
    QMap<qint64, QList<LatLng>> rastros;
    for (int i = 0; i < 30; ++i)
        rastros.insert(i + 1, caminoDelDia(700, i));
    c.rastros = rastros;
    for (auto _ : estado) {
        // The trails are keyed 1 to 30, so 7 is one of them, the one made with seed 6.
        const QList<PolilineaMapa> lineas = c.polilineasRastrosVivos(7);
        benchmark::DoNotOptimize(lineas.size());
    }
}

} // namespace

// Only aggregates are printed, the median among them, which is the figure the goal is set on. With
// nine repetitions it is the fifth fastest.
BENCHMARK(BM_AplicarRecorridoYCapas)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LineasDe30Rastros)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
