// Un pedido a proveedores de 2 000 líneas de 40 proveedores, con 300 palomitas esperando en la
// cola del equipo: ponerlo en pantalla (las palomitas encima, las cuentas) y armar sus grupos
// ordenados con sus renglones, como al recibir el pedido del servidor (meta: mediana de 15 ms
// o menos).
#include "config/api_config.h"
#include "marco/json/json.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "modulos/proveedores/pedidos/detalle/lineas_pedido_modelo.h"
#include "modulos/proveedores/pedidos/detalle/pedido_detalle_controller.h"
#include "modulos/proveedores/pedidos/pedido_cola_marcar.h"
#include "services/api_pedido_proveedor_service.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace nuvra;

namespace {

PedidoProveedorDetalle pedidoGrande() {
    Json lineas = Json::array();
    for (int i = 0; i < 2000; ++i) {
        Json l{{"idPedidoDet", 10000 + i},
               {"idArticulo", i + 1},
               {"nombreArticulo", "Artículo de ferretería " + std::to_string(i)},
               {"sku", "SKU-" + std::to_string(i)},
               {"skuProveedor", i % 3 == 0 ? "" : "P-" + std::to_string(i)},
               {"cantidad", 1 + i % 7},
               {"costoUnitario", 12.5 + i % 50},
               {"marcado", i % 5 == 0},
               {"stock", i % 9},
               {"stockMinimo", 5}};
        // One line in 40 has no supplier: 50 of the 2000. The rest are shared among ids 2 to 40,
        // 50 lines each.
        if (i % 40 != 0) {
            l["idProveedor"] = 1 + i % 40;
            l["nombreProveedor"] = "Proveedor " + std::to_string(40 - i % 40);
        }
        lineas.push_back(l);
    }
    return PedidoProveedorDetalle::fromJson(
        Json{{"idPedido", 17}, {"titulo", "Surtido"}, {"estado", "ABIERTO"}, {"lineas", lineas}});
}

void BM_AplicarPedidoConCola(benchmark::State& estado) {
    // The library calls this function more than once, so the preferences start from a new
    // in-memory store each time. It must be in place before the queue is filled, or the marks
    // would go to the previous store.
    AlmacenPreferencias::reemplazar(std::make_shared<AlmacenPreferenciasMemoria>());
    for (int i = 0; i < 300; ++i)
        PedidoColaMarcar::encolar(10000 + i * 6, i % 2 == 0);
    // The registry outlives a call: the service is created only the first time, while the
    // controller left by the previous call is removed before a new one is put in.
    auto& reg = Registro::instancia();
    ApiConfig::fijar(QStringLiteral("http://127.0.0.1:9"));
    if (!reg.registrado<ApiPedidoProveedorService>()) reg.crear<ApiPedidoProveedorService>();
    reg.quitar<PedidoDetalleController>(QString(), true);
    PedidoDetalleController::Opciones op;
    op.argumentos = QVariant(QVariantMap{{QStringLiteral("idPedido"), 17}});
    // The order comes from pedidoGrande through aplicarPedido, so the controller is told not to
    // load on start. Its idPedido, 17, matches the one in the JSON.
    op.cargarAlIniciar = false;
    auto& c = reg.poner(std::make_unique<PedidoDetalleController>(op));
    const PedidoProveedorDetalle pedido = pedidoGrande();
    for (auto _ : estado) {
        c.aplicarPedido(pedido);
        const auto filas = ModeloLineasPedido::filasDe(*c.pedido.value());
        benchmark::DoNotOptimize(filas.size());
        benchmark::DoNotOptimize(c.pedido.value()->lineasMarcadas());
    }
    estado.counters["pendientes"] = c.pendientes.value();
}
BENCHMARK(BM_AplicarPedidoConCola)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The last controller is still registered at this point, so the registry is closed while the
    // QApplication exists.
    cerrarRegistroAlSalir();
    return 0;
}
