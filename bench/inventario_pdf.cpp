// Rendimiento del inventario en PDF: 2000 artículos con todas las columnas y sin fotos, desde
// la lista hasta los bytes (las dos pasadas del acomodo y el pintado). Meta: menos de 2 s.
#include "core/settings/app_settings_service.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"
#include "modulos/articulos/services/pdf_inventario_articulos_service.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>

using namespace nuvra;

namespace {

// Generates a fixed list of articles, passes it to the PDF service and waits for the bytes on a
// local event loop, so each iteration covers one whole document. The list and the settings are
// prepared outside the timed loop. Every field comes from the row index, so all runs lay out the
// same content, with short and long names, empty cells and negative stock mixed in.
QList<ArticuloListaItem> articulosBench() {
    QList<ArticuloListaItem> r;
    for (int i = 0; i < 2000; ++i) {
        ArticuloListaItem a;
        a.idArticulo = i + 1;
        a.sku = QStringLiteral("SKU-%1").arg(i, 5, 10, QLatin1Char('0'));
        a.codigoBarras = i % 3 == 0 ? QString() : QStringLiteral("75010%1").arg(i, 7, 10, QLatin1Char('0'));
        a.nombre = i % 4 == 0 ? QStringLiteral("Cable USB tipo C a Lightning trenzado de nylon de dos metros %1").arg(i)
                              : QStringLiteral("Foco LED %1 W").arg(i % 40);
        if (i % 5 != 0) a.nombreDepartamento = QStringLiteral("Departamento %1").arg(i % 12);
        a.precioCompra = 12.5 * (i % 300);
        a.precioVenta = 1234.56 + i;
        // Runs from -3 to 13: row 0 gives -3, row 3 gives 0 and row 16 gives 13.
        a.stock = i % 17 - 3;
        r << a;
    }
    return r;
}

QByteArray esperarBytes(QCoro::Task<QByteArray> tarea) {
    std::optional<QByteArray> r;
    QEventLoop ciclo;
    // The task comes in as a parameter, so it lives in the coroutine's own frame while it is
    // suspended.
    auto correr = [&](QCoro::Task<QByteArray> t) -> QCoro::Task<> {
        r = co_await std::move(t);
        ciclo.quit();
    };
    auto envoltura = correr(std::move(tarea));
    // A task that finishes without suspending has already called quit() on a loop that was not
    // running; entering exec() then would wait forever.
    if (!r) ciclo.exec();
    return r.value_or(QByteArray());
}

void BM_Inventario2000(benchmark::State& estado) {
    auto& settings = Registro::instancia().crear<AppSettingsService>();
    settings.pdfConImagenesProductos = false;
    PdfInventarioArticulosService servicio(settings);
    const QList<ArticuloListaItem> articulos = articulosBench();
    for (auto _ : estado) {
        const QByteArray pdf =
            esperarBytes(servicio.generarPdfBytes(articulos, InventarioPdfColumnasOpciones::porDefecto()));
        benchmark::DoNotOptimize(pdf.size());
    }
}
BENCHMARK(BM_Inventario2000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir raiz;
    // Set before any benchmark creates a service, so the app's folders hang from a temporary
    // directory.
    CarpetasApp::ponerRaiz(raiz.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cerrarRegistroAlSalir();
    return 0;
}
