// Rendimiento del buscador del editor de ventas: una tecla sobre 50 000 artículos y 200 kits,
// de la consulta a los resultados (artículos y después kits) contados y a los seis renglones
// que pinta el bloque, como lo hace el editor. El índice del catálogo se prepara una vez,
// como en el editor, y no entra en la medición.
#include "apoyo/catalogo_generado.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/ventas/models/venta_busqueda_resultado.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace nuvra;

namespace {

const QList<ArticuloListaItem>& catalogoVenta() {
    static const QList<ArticuloListaItem> c = pruebas::generarCatalogo(50000);
    return c;
}

// Kits armados con nombres del catálogo, para que las consultas también los encuentren.
const QList<KitVenta>& kitsVenta() {
    static const QList<KitVenta> k = [] {
        QList<KitVenta> r;
        for (int i = 0; i < 200; ++i) {
            const ArticuloListaItem& a = catalogoVenta().at(i * 250);
            KitVenta kit;
            kit.idKit = i + 1;
            kit.nombreKit = QStringLiteral("Kit ") + a.nombre;
            kit.sku = QStringLiteral("KIT-%1").arg(i + 1);
            kit.descripcionCotizacion =
                QStringLiteral("Incluye ") + a.nombre + QStringLiteral(" e instalación");
            kit.precioVenta = 1000 + i;
            kit.eliminado = i % 20 == 0 ? QStringLiteral("S") : QStringLiteral("N");
            r << kit;
        }
        return r;
    }();
    return k;
}

const IndiceBusquedaArticulos& indiceVenta() {
    static const IndiceBusquedaArticulos i = BusquedaArticulosService::prepararIndice(catalogoVenta());
    return i;
}

const QStringList& mezclaVenta() {
    static const QStringList m{
        QStringLiteral("c"),           QStringLiteral("ca"),           QStringLiteral("camara"),
        QStringLiteral("cable utp"),   QStringLiteral("hikvison"),     QStringLiteral("bala 4mp"),
        QStringLiteral("disco 2tb"),   catalogoVenta().at(4321).sku,   catalogoVenta().at(777).skuProveedor,
        QStringLiteral("instalacion"), QStringLiteral("fuente poder"), QStringLiteral("zzqx"),
    };
    return m;
}

QList<ResultadoBusquedaVenta> teclaVenta(const BusquedaArticulosService& busqueda, const QString& texto) {
    const PosicionesBusquedaVenta p =
        posicionesResultadosBusquedaVenta(indiceVenta(), busqueda, texto, kitsVenta());
    benchmark::DoNotOptimize(p.size());
    return materializarResultadosBusquedaVenta(p, catalogoVenta(), kitsVenta(), 6);
}

void BM_TeclaVenta(benchmark::State& estado) {
    BusquedaArticulosService busqueda;
    const QString consulta = mezclaVenta().at(estado.range(0));
    estado.SetLabel(consulta.toStdString());
    for (auto _ : estado) {
        const auto r = teclaVenta(busqueda, consulta);
        benchmark::DoNotOptimize(r.size());
    }
    estado.counters["hallados"] =
        double(posicionesResultadosBusquedaVenta(indiceVenta(), busqueda, consulta, kitsVenta()).size());
}
BENCHMARK(BM_TeclaVenta)->DenseRange(0, 11)->Unit(benchmark::kMillisecond);

// Toda la mezcla en cada vuelta; la mediana es la meta (menos de 30 ms).
void BM_MezclaTeclasVenta(benchmark::State& estado) {
    BusquedaArticulosService busqueda;
    std::vector<double> ms;
    for (auto _ : estado) {
        for (const QString& q : mezclaVenta()) {
            QElapsedTimer t;
            t.start();
            const auto r = teclaVenta(busqueda, q);
            benchmark::DoNotOptimize(r.size());
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(ms.begin(), ms.end());
    estado.counters["mediana_ms"] = ms[ms.size() / 2];
    estado.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    estado.counters["max_ms"] = ms.back();
}
BENCHMARK(BM_MezclaTeclasVenta)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    catalogoVenta();
    kitsVenta();
    indiceVenta();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
