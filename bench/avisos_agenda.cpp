// Rendimiento de la revisión de avisos de la agenda, que corre cada 30 s en el hilo de la
// ventana: avisosAMostrarAhora sobre 2 000 citas pendientes y 6 000 avisos ya mostrados. La
// meta es que no pase de 5 ms.
#include "core/agenda/crm_agenda_aviso_planificador.h"
#include "models/crm_models.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace nuvra;

namespace {

struct Escenario {
    QDateTime ahora{QDate(2026, 12, 15), QTime(10, 0)};
    QList<CrmAgendaItem> citas;
    QSet<QString> mostrados;

    Escenario() {
        // La mitad ya pasó (avisos al inicio vigentes), la otra mitad viene en los próximos días.
        for (int i = 0; i < 2000; ++i) {
            CrmAgendaItem c;
            c.idAgenda = i + 1;
            c.titulo = QStringLiteral("Visita %1").arg(i);
            c.nombreCliente = QStringLiteral("Cliente %1").arg(i);
            c.fechaHoraInicio = ahora.addSecs((i % 2 == 0 ? -1 : 1) * 60LL * (5 + i * 3));
            c.recordarMinutosAntes = 30;
            citas << c;
        }
        for (const CrmAgendaAviso& a : CrmAgendaAvisoPlanificador::avisosAMostrarAhora(ahora, citas, {}))
            mostrados.insert(CrmAgendaAvisoPlanificador::entradaMostrado(a));
        for (int i = 0; mostrados.size() < 6000; ++i)
            mostrados.insert(QStringLiteral("%1_alInicio@2026-11-%2T09:00:00").arg(90000 + i).arg(1 + i % 28));
    }
};

void BM_AvisosAMostrarAhora(benchmark::State& estado) {
    static const Escenario e;
    for (auto _ : estado) {
        auto avisos = CrmAgendaAvisoPlanificador::avisosAMostrarAhora(e.ahora.addSecs(1), e.citas, e.mostrados);
        benchmark::DoNotOptimize(avisos);
    }
}
BENCHMARK(BM_AvisosAMostrarAhora)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
