// Rendimiento del selector de clientes con 5 000 clientes en memoria, en pantalla fuera de
// línea: abrirlo (armarlo, mostrarlo, su primer acomodo y pintado), el refiltrado y
// redibujado de una tecla en la búsqueda y el borrado de la búsqueda. La meta es no pasar
// de un cuadro (16 ms) en ninguno.
#include "core/theme/aplicador_tema.h"
#include "core/ui/selector_cliente.h"
#include "marco/registro.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <memory>

using namespace nuvra;

namespace {

const QList<Cliente>& clientesBench() {
    static const QList<Cliente> lista = [] {
        static const QStringList nombres{"Ana",    "Beto",   "Carla", "Daniel", "Elena",
                                         "Fabián", "Gloria", "Hugo",  "Irma",   "Jorge"};
        static const QStringList apellidos{"López",   "Martínez", "García", "Hernández", "Pérez",
                                           "Sánchez", "Ramírez",  "Torres", "Flores",    "Rivera"};
        QList<Cliente> r;
        r.reserve(5000);
        for (int i = 0; i < 5000; ++i) {
            Cliente c;
            c.idCliente = 1000 + i;
            c.nombreCliente =
                nombres.at(i % 10) + u' ' + apellidos.at((i / 10) % 10) + u' ' + apellidos.at((i / 100) % 10);
            if (i % 3 == 0) c.aliasCliente = QStringLiteral("Taller %1").arg(i);
            if (i % 4 == 0) c.nombreFacturacion = QStringLiteral("SERVICIOS %1 SA DE CV").arg(i);
            r << c;
        }
        return r;
    }();
    return lista;
}

// Una ventana del ancho del diálogo con el cuerpo del selector dentro.
struct VentanaSelector {
    std::unique_ptr<QWidget> ventana = std::make_unique<QWidget>();
    SelectorClienteCuerpo* cuerpo = nullptr;
    QLineEdit* busqueda = nullptr;

    VentanaSelector() {
        ventana->resize(560, 640);
        auto* columna = new QVBoxLayout(ventana.get());
        cuerpo = new SelectorClienteCuerpo(clientesBench(), std::nullopt, false, [](const Cliente&) {});
        columna->addWidget(cuerpo);
        ventana->show();
        busqueda = cuerpo->findChild<QLineEdit*>(QStringLiteral("busqueda"));
        pintar();
    }
    // Lo que vería el usuario: se atienden los acomodos pendientes y se pinta la ventana.
    void pintar() {
        QApplication::processEvents();
        const QPixmap cuadro = ventana->grab();
        benchmark::DoNotOptimize(cuadro.cacheKey());
    }
};

void BM_AbrirSelector(benchmark::State& estado) {
    for (auto _ : estado) {
        VentanaSelector v;
        benchmark::DoNotOptimize(v.cuerpo->filtrados().size());
        estado.PauseTiming();
        v.ventana.reset();
        QApplication::processEvents();
        estado.ResumeTiming();
    }
}
BENCHMARK(BM_AbrirSelector)->Unit(benchmark::kMillisecond);

// Una tecla sobre la lista completa: la búsqueda que más filas deja.
void BM_TeclaEnBusqueda(benchmark::State& estado) {
    VentanaSelector v;
    for (auto _ : estado) {
        estado.PauseTiming();
        v.busqueda->clear();
        v.pintar();
        estado.ResumeTiming();
        v.busqueda->insert(QStringLiteral("a"));
        v.pintar();
    }
    estado.counters["filas"] = double(v.cuerpo->filtrados().size());
}
BENCHMARK(BM_TeclaEnBusqueda)->Unit(benchmark::kMillisecond);

void BM_BorrarBusqueda(benchmark::State& estado) {
    VentanaSelector v;
    for (auto _ : estado) {
        estado.PauseTiming();
        v.busqueda->setText(QStringLiteral("taller 12"));
        v.pintar();
        estado.ResumeTiming();
        v.busqueda->clear();
        v.pintar();
    }
    estado.counters["filas"] = double(v.cuerpo->filtrados().size());
}
BENCHMARK(BM_BorrarBusqueda)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    AplicadorTema tema;
    tema.aplicar(ModoTema::light);
    clientesBench();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cerrarRegistroAlSalir();
    return 0;
}
