// Rendimiento de los registros del GPS en el equipo: plegar el archivo de un día de captura
// en tiempo real (17 280 puntos, uno cada 5 s, con sus cambios de estado: unos 40 000
// renglones) y escribir 800 renglones de la bitácora de captura en un mismo día. Metas: la
// mediana del plegado no pasa de 150 ms, y cada renglón de la bitácora de 3 ms.
#include "geovia/src/archive/gps_punto_dia.h"
#include "geovia/src/diagnostics/gps_capture_log_service.h"
#include "marco/json/json.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimeZone>
#include <benchmark/benchmark.h>

using namespace nuvra;

namespace {

QByteArray archivoDeUnDia() {
    const qint64 inicio = QDateTime(QDate(2025, 3, 4), QTime(6, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    QByteArray contenido;
    for (int i = 0; i < 17280; ++i) {
        GpsPuntoDia p;
        p.id = QString::number(1741068000000000LL + i * 5000000LL) +
               QStringLiteral("%1").arg(i % 999999, 6, 10, QLatin1Char('0'));
        p.tMs = inicio + i * 5000LL;
        p.lat = 19.4326 + i * 1e-5;
        p.lng = -99.1332 - i * 1e-5;
        p.acc = 4.0 + (i % 30);
        p.velKmh = (i % 90) * 1.1;
        p.tiempoReal = true;
        contenido += json::aBytes(p.toJsonLineaAlta()) + '\n';
        p.estado = QStringLiteral("encolado");
        contenido += json::aBytes(p.toJsonLineaUpdate()) + '\n';
        // Un tercio llega confirmado por el servidor con su hora.
        if (i % 3 == 0) {
            p.estado = QStringLiteral("enviado");
            p.enBd = QDateTime::fromMSecsSinceEpoch(p.tMs + 2000, QTimeZone::utc())
                         .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            contenido += json::aBytes(p.toJsonLineaUpdate()) + '\n';
        }
    }
    return contenido;
}

void BM_PlegarDiaGps(benchmark::State& estado) {
    const QByteArray contenido = archivoDeUnDia();
    for (auto _ : estado) {
        const auto puntos = GpsPuntoDia::plegarTexto(contenido);
        benchmark::DoNotOptimize(puntos.size());
    }
    estado.counters["renglones"] = static_cast<double>(contenido.count('\n'));
}
BENCHMARK(BM_PlegarDiaGps)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_BitacoraGps800(benchmark::State& estado) {
    const QDateTime en(QDate(2025, 3, 4), QTime(12, 0), QTimeZone::utc());
    QElapsedTimer reloj;
    qint64 ns = 0;
    for (auto _ : estado) {
        AlmacenPreferencias::reemplazar(std::make_shared<AlmacenPreferenciasMemoria>());
        reloj.start();
        for (int i = 0; i < 800; ++i) {
            GpsCaptureLogService::registrar(QStringLiteral("muestra de prueba"), QStringLiteral("capturado"),
                                            8.0, en.addSecs(i * 5), std::nullopt, 19.4326, -99.1332, 36.5);
        }
        ns += reloj.nsecsElapsed();
    }
    estado.counters["ms_por_renglon"] =
        static_cast<double>(ns) / 1e6 / (static_cast<double>(estado.iterations()) * 800.0);
}
BENCHMARK(BM_BitacoraGps800)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Registro::instancia().limpiar();
    return 0;
}
