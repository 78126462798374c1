// Rendimiento de la depuración de clientes con 5 000 clientes: cambiar la lista entera (como
// al recargar) y pintar la primera pantalla fuera de línea. La meta es un cuadro (16 ms).
#include "core/theme/aplicador_tema.h"
#include "marco/registro.h"
#include "modulos/clientes/eliminar_cliente/eliminar_cliente_controller.h"
#include "modulos/clientes/eliminar_cliente/eliminar_cliente_pantalla.h"
#include "services/api_cliente_service.h"

#include <QApplication>
#include <QPixmap>
#include <benchmark/benchmark.h>
#include <memory>

using namespace nuvra;

namespace {

QList<Cliente> clientesDepuracionBench(int semilla) {
    QList<Cliente> r;
    r.reserve(5000);
    for (int i = 0; i < 5000; ++i) {
        Cliente c;
        c.idCliente = 1000 + i;
        c.nombreCliente = QStringLiteral("Cliente %1 de prueba").arg(i + semilla);
        if (i % 3 == 0) c.aliasCliente = QStringLiteral("Taller %1").arg(i);
        if (i % 4 == 0) c.nombreFacturacion = QStringLiteral("SERVICIOS %1 SA DE CV").arg(i);
        if (i % 7 == 0) c.eliminadoCliente = QStringLiteral("S");
        r << c;
    }
    return r;
}

void BM_ReemplazarYPintarDepuracion(benchmark::State& estado) {
    auto& reg = Registro::instancia();
    if (!reg.registrado<ApiClienteService>()) reg.crear<ApiClienteService>();
    reg.quitar<EliminarClienteController>(QString(), true);
    auto& c = reg.poner(
        std::make_unique<EliminarClienteController>(OpcionesEliminarCliente{.cargarAlIniciar = false}));
    auto pantalla = std::make_unique<EliminarClientePantalla>();
    pantalla->resize(1280, 800);
    pantalla->show();
    const QList<Cliente> a = clientesDepuracionBench(0);
    const QList<Cliente> b = clientesDepuracionBench(1);
    bool turno = false;
    for (auto _ : estado) {
        c.clientes = turno ? a : b;
        turno = !turno;
        QApplication::processEvents();
        const QPixmap cuadro = pantalla->grab();
        benchmark::DoNotOptimize(cuadro.cacheKey());
    }
    pantalla.reset();
    reg.quitar<EliminarClienteController>(QString(), true);
}
BENCHMARK(BM_ReemplazarYPintarDepuracion)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    AplicadorTema tema;
    tema.aplicar(ModoTema::light);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cerrarRegistroAlSalir();
    return 0;
}
