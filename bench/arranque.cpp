// Tiempo desde que arranca el proceso hasta el primer fotograma de la ventana raíz, y
// memoria pico en ese momento, en la plataforma sin pantalla.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_Arranque(benchmark::State& estado) {
    double memoriaMaxKb = 0;
    // Una carpeta de ejecución propia: un Nuvra abierto en la máquina no recibe el arranque.
    QTemporaryDir ejecucion;
    for (auto _ : estado) {
        QProcess p;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("NUVRA_MEDIR_ARRANQUE"), QStringLiteral("1"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), ejecucion.path());
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(QStringLiteral(NUVRA_LANZADOR), {});
        QByteArray salida;
        while (!salida.contains("primer-fotograma") && p.waitForReadyRead(10000))
            salida += p.readAllStandardOutput();
        const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
        p.waitForFinished(10000);
        salida += p.readAllStandardOutput();
        if (!salida.contains("primer-fotograma")) {
            estado.SkipWithError("el programa no llegó a su primer fotograma");
            break;
        }
        estado.SetIterationTime(ms / 1000.0);
        const int i = salida.indexOf("memoria-pico-kb=");
        if (i >= 0)
            memoriaMaxKb =
                std::max(memoriaMaxKb, salida.mid(i + 16).split('\n').first().trimmed().toDouble());
    }
    estado.counters["memoria_pico_MiB"] = memoriaMaxKb / 1024.0;
}
BENCHMARK(BM_Arranque)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
