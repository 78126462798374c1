// Tiempo desde que arranca el proceso hasta el primer fotograma de la ventana raíz, y
// memoria pico en ese momento, en la plataforma sin pantalla. En la misma corrida, alternado
// arranque por arranque, el ancla: una ventana de Qt a secas del mismo tamaño; y la razón
// entre las medianas de los dos. También la razón con la misma ventana con un renglón de texto
// (`ancla_texto_ms`): la vacía no carga la base de letras ni un motor de letra, y cualquier
// primer fotograma con texto sí. El arranque del programa sale también en sus dos partes: lo
// que tarda antes de su main (el cargador, con sus bibliotecas) y de su main al fotograma.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <optional>
#include <vector>

namespace {

struct Arranque {
    double ms = 0;
    double memoriaKb = 0;
    // Lo que el programa midió desde su main hasta el primer fotograma; nada si no lo dice (el
    // ancla). El resto del arranque es lo de antes de main: el cargador con las bibliotecas.
    std::optional<double> desdeMainMs;
};

// Un arranque del programa dado, hasta que informa su primer fotograma; nada si no llegó.
std::optional<Arranque> arrancar(const QString& programa, const QString& ejecucion, const QString& datos,
                                 const QStringList& argumentos = {}) {
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("NUVRA_MEDIR_ARRANQUE"), QStringLiteral("1"));
    // Una carpeta de ejecución propia: un Nuvra abierto en la máquina no recibe el arranque.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), ejecucion);
    // Y sus datos, configuración y caché en una carpeta propia, no en las del usuario.
    env.insert(QStringLiteral("XDG_DATA_HOME"), datos + QStringLiteral("/datos"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), datos + QStringLiteral("/configuracion"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), datos + QStringLiteral("/cache"));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(programa, argumentos);
    QByteArray salida;
    while (!salida.contains("primer-fotograma") && p.waitForReadyRead(10000))
        salida += p.readAllStandardOutput();
    Arranque a;
    a.ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    p.waitForFinished(10000);
    salida += p.readAllStandardOutput();
    if (!salida.contains("primer-fotograma")) return std::nullopt;
    const int i = salida.indexOf("memoria-pico-kb=");
    if (i >= 0) a.memoriaKb = salida.mid(i + 16).split('\n').first().trimmed().toDouble();
    const int j = salida.indexOf("primer-fotograma-ms=");
    if (j >= 0) a.desdeMainMs = salida.mid(j + 20).split('\n').first().trimmed().toDouble();
    return a;
}

double mediana(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

void BM_Arranque(benchmark::State& estado) {
    double memoriaMaxKb = 0;
    QTemporaryDir ejecucion;
    QTemporaryDir datos;
    std::vector<double> propios;
    std::vector<double> anclas;
    std::vector<double> anclasTexto;
    std::vector<double> desdeMain;
    std::vector<double> antesDeMain;
    // Otro programa en lugar del de esta compilación (para comparar dos compilaciones con las
    // mismas anclas en la misma máquina).
    const QString programa = qEnvironmentVariableIsSet("NUVRA_ARRANQUE_PROGRAMA")
                                 ? qEnvironmentVariable("NUVRA_ARRANQUE_PROGRAMA")
                                 : QStringLiteral(NUVRA_LANZADOR);
    for (auto _ : estado) {
        const auto ancla = arrancar(QStringLiteral(NUVRA_VENTANA_VACIA), ejecucion.path(), datos.path());
        const auto propio = arrancar(programa, ejecucion.path(), datos.path());
        const auto anclaTexto =
            arrancar(QStringLiteral(NUVRA_VENTANA_VACIA), ejecucion.path(), datos.path(), {QStringLiteral("--texto")});
        if (!propio || !ancla || !anclaTexto) {
            estado.SkipWithError("el programa no llegó a su primer fotograma");
            break;
        }
        estado.SetIterationTime(propio->ms / 1000.0);
        propios.push_back(propio->ms);
        anclas.push_back(ancla->ms);
        anclasTexto.push_back(anclaTexto->ms);
        if (propio->desdeMainMs) {
            desdeMain.push_back(*propio->desdeMainMs);
            antesDeMain.push_back(propio->ms - *propio->desdeMainMs);
        }
        memoriaMaxKb = std::max(memoriaMaxKb, propio->memoriaKb);
    }
    const double ancla = mediana(anclas);
    estado.counters["memoria_pico_MiB"] = memoriaMaxKb / 1024.0;
    estado.counters["mediana_ms"] = mediana(propios);
    estado.counters["ancla_ms"] = ancla;
    // Las dos partes del arranque del programa, cada una con su mediana.
    estado.counters["desde_main_ms"] = mediana(desdeMain);
    estado.counters["antes_de_main_ms"] = mediana(antesDeMain);
    estado.counters["razon_ancla"] = ancla > 0 ? mediana(propios) / ancla : 0;
    const double anclaTexto = mediana(anclasTexto);
    estado.counters["ancla_texto_ms"] = anclaTexto;
    estado.counters["razon_ancla_texto"] = anclaTexto > 0 ? mediana(propios) / anclaTexto : 0;
}

} // namespace

BENCHMARK(BM_Arranque)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
