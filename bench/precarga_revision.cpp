// Rendimiento de la revisión de un documento de compra: buscar con dos palabras sobre
// 50 000 artículos (meta: mediana de 30 ms o menos) y guardar el borrador de 200 líneas con
// 5 candidatos cada una (meta: 20 ms o menos).
#include "apoyo/catalogo_generado.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "modulos/proveedores/ingresos_mercancia/precarga_compra_borrador_store.h"
#include "modulos/proveedores/ingresos_mercancia/precarga_revision_controller.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

using namespace nuvra;

namespace {

// Builds the controller and its 50 000 articles on the first call and returns the same one
// afterwards. The pointer is never deleted, so the object lasts until the process ends and isn't
// destroyed after the application object.
PrecargaRevisionController& revisionConCatalogo() {
    static PrecargaRevisionController* c = [] {
        PrecargaRevisionArgs args;
        args.articulos = pruebas::generarCatalogo(50000);
        auto* nuevo = new PrecargaRevisionController(args);
        nuevo->articulos = args.articulos;
        return nuevo;
    }();
    return *c;
}

void BM_BuscarDosPalabras(benchmark::State& estado) {
    static const QStringList textos{QStringLiteral("camara domo"), QStringLiteral("cable cat6"),
                                    QStringLiteral("zzqx hik")};
    // The benchmark argument is an index into textos, so DenseRange(0, 2) must keep matching the
    // list: a fourth text needs the range to reach 3. The label shows the searched text in the
    // report instead of just its index.
    const QString texto = textos.at(estado.range(0));
    estado.SetLabel(texto.toStdString());
    auto& c = revisionConCatalogo();
    for (auto _ : estado)
        benchmark::DoNotOptimize(c.buscarArticulos(texto).size());
}
BENCHMARK(BM_BuscarDosPalabras)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BorradorPrecargaCompra borrador200() {
    BorradorPrecargaCompra b;
    Json lineas = Json::array();
    for (int i = 0; i < 200; ++i) {
        LineaRevisionPrecarga l;
        l.uid = i + 1;
        l.codigo = QStringLiteral("COD-%1").arg(i);
        l.descripcion = QStringLiteral("Tornillo hexagonal galvanizado de 1/4 x %1 pulgadas, caja").arg(i % 9 + 1);
        l.unidad = QStringLiteral("CJA");
        l.cantidadDocumento = 3;
        l.costoDocumento = 116.5;
        l.factorConversion = 12;
        l.idArticulo = i + 100;
        l.tituloArticulo = QStringLiteral("Tornillo hexagonal %1").arg(i);
        for (int k = 0; k < 5; ++k) {
            PrecargaArticulo a;
            a.idArticulo = i * 10 + k;
            a.nombreArticulo = QStringLiteral("Candidato %1 de la línea %2").arg(k).arg(i);
            a.sku = QStringLiteral("SKU-%1-%2").arg(i).arg(k);
            a.precioCompra = 9.5;
            l.candidatos << a;
        }
        b.lineas << l;
        // The code, description and quantity also go into resultadoJson, so the draft carries them
        // twice: in its lines and in the raw result.
        lineas.push_back(Json{{"codigo", l.codigo}, {"descripcion", l.descripcion}, {"cantidad", 3}});
    }
    b.resultadoJson = Json{{"motor", "cfdi_xml"}, {"lineas", lineas}};
    b.guardadoEn = QDateTime::currentDateTime();
    return b;
}

void BM_GuardarBorrador200(benchmark::State& estado) {
    // With preferences held in memory, the figure covers preparing and storing the draft, without
    // disk time. The replacement comes before the store object is created and used.
    AlmacenPreferencias::reemplazar(std::make_shared<AlmacenPreferenciasMemoria>());
    const BorradorPrecargaCompra b = borrador200();
    PrecargaCompraBorradorStore store;
    for (auto _ : estado)
        store.guardar(b);
}
BENCHMARK(BM_GuardarBorrador200)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Builds the catalogue up front, once the application object exists, so that the first search
    // benchmark finds it ready. It does so even when a filter leaves out the searches.
    revisionConCatalogo();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
