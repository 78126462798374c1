// Rendimiento del cotejo del día: 17 280 puntos del equipo (uno cada 5 s) contra 17 280 del
// servidor, casi todos emparejables. Meta: la mediana no pasa de 100 ms.
#include "geovia/src/archive/gps_comparador_dia.h"

#include <QCoreApplication>
#include <QDateTime>
#include <benchmark/benchmark.h>

using namespace nuvra;

namespace {

struct Dia {
    QList<GpsPuntoDia> disp;
    QList<GpsPuntoNube> nube;
};

const Dia& diaDeMedicion() {
    static const Dia d = [] {
        Dia r;
        const qint64 inicio = QDateTime(QDate(2025, 3, 4), QTime(6, 0), Qt::UTC).toMSecsSinceEpoch();
        for (int i = 0; i < 17280; ++i) {
            GpsPuntoDia p;
            p.id = QString::number(i);
            p.tMs = inicio + i * 5000LL;
            p.lat = 19.4326 + i * 1e-5;
            p.lng = -99.1332 - i * 1e-5;
            p.tiempoReal = true;
            p.estado = i % 10 == 0 ? QStringLiteral("encolado") : QStringLiteral("enviado");
            // Un tercio con la hora del servidor: seis horas menos y 2 s de viaje.
            const QString bd = QDateTime::fromMSecsSinceEpoch(p.tMs - 6 * 3600000LL + 2000, Qt::UTC)
                                   .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (i % 3 == 0 && p.estado == u"enviado") p.enBd = bd;
            r.disp << p;
            GpsPuntoNube n;
            n.lat = p.lat + 2e-6;
            n.lng = p.lng;
            n.reportadoEn = bd;
            n.bdMs = GpsPuntoNube::parseBdMs(bd);
            r.nube << n;
        }
        return r;
    }();
    return d;
}

void BM_CotejoDiaGps(benchmark::State& estado) {
    const Dia& d = diaDeMedicion();
    const GpsComparadorDia comparador;
    for (auto _ : estado) {
        auto r = comparador.comparar(d.disp, QStringLiteral("2025-03-04"), d.nube);
        benchmark::DoNotOptimize(r.emparejados.size());
    }
}

} // namespace

BENCHMARK(BM_CotejoDiaGps)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
