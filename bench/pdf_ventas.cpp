// Rendimiento del ticket de rollo: una venta a crédito de 80 mm de unos 200 mm de largo
// (diez renglones, uno de ellos kit, y seis movimientos) hasta los bytes del PDF. La meta es
// que la mediana no pase de 50 ms.
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"
#include "models/kit_venta.h"
#include "models/venta_documento.h"
#include "modulos/ventas/pdf/pdf_ticket_venta_service.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimeZone>
#include <benchmark/benchmark.h>
#include <optional>

using namespace nuvra;

namespace {

VentaTicket ticketBench() {
    VentaTicket t;
    t.idVenta = 4120;
    t.folio = QStringLiteral("V-4120");
    t.tipoDocumento = QStringLiteral("VENTA");
    t.formaPago = QStringLiteral("CREDITO");
    t.estadoCobro = QStringLiteral("PARCIAL");
    t.nombreCliente = QStringLiteral("Instalaciones y Cableado del Bajío");
    t.descripcion = QStringLiteral("Obra bodega norte");
    t.fechaDocumento = QDateTime(QDate(2026, 3, 5), QTime(12, 0), QTimeZone::utc());
    for (int i = 1; i <= 10; ++i) {
        VentaLinea l;
        l.sku = QStringLiteral("CAM-DOMO-%1").arg(i);
        l.nombreArticulo = QStringLiteral("CÁMARA DOMO 4 MP CON VISIÓN NOCTURNA %1").arg(i);
        l.precioUnitario = 1249.9 + i;
        l.cantidad = 1 + i % 3;
        // Only the fifth line carries kit components, so the ticket mixes plain lines with one
        // that has two parts to print.
        if (i == 5)
            l.componentesKit = QList<KitComponenteSnapshot>{{2, QStringLiteral("CABLE UTP"), QStringLiteral("UTP")},
                                                            {1, QStringLiteral("FUENTE 12V"), QStringLiteral("F12")}};
        t.subtotal += l.importe();
        t.items << l;
    }
    t.ivaPorcentaje = 16;
    // The 0.16 repeats the percentage set just above; change both together or the printed rate and
    // the amount will disagree.
    t.ivaMonto = t.subtotal * 0.16;
    t.total = t.subtotal + t.ivaMonto;
    double pagado = 0;
    for (int i = 1; i <= 6; ++i) {
        VentaAbono a;
        a.idVentaAbono = 900 + i;
        // Movements 1 to 5 are payments and the sixth is an adjustment with its reason. They are
        // dated 6 to 11 March, after the sale of the 5th.
        a.tipoMovimiento = i == 6 ? QStringLiteral("AJUSTE") : QStringLiteral("ABONO");
        a.montoAbono = 500;
        a.metodoPago = QStringLiteral("EFECTIVO");
        a.motivoAjuste = i == 6 ? QStringLiteral("Flete") : QString();
        a.fechaAbono = QDateTime(QDate(2026, 3, 5 + i), QTime(17, 15), QTimeZone::utc());
        pagado += 500;
        t.abonos << a;
    }
    // pagado is 6 × 500 = 3000 here, adjustment included, so the balance is the total less 3000.
    t.saldoPendiente = t.total - pagado;
    t.creditoRestante = 20000;
    return t;
}

// Turns the asynchronous service call into a blocking one: a small coroutine stores the bytes in r
// and stops the local event loop. The lambda captures r, ciclo and the arguments by reference, so
// correr, tarea and those locals have to stay alive until it ends.
QByteArray generarTicketBench(const PdfTicketVentaService& servicio, const VentaTicket& t) {
    std::optional<QByteArray> r;
    QEventLoop ciclo;
    auto correr = [&]() -> QCoro::Task<> {
        auto dibujo = servicio.generarPdfBytes(t, false, 80);
        r = co_await std::move(dibujo);
        ciclo.quit();
    };
    auto tarea = correr();
    // The coroutine starts running as soon as it is called. If it finished without suspending,
    // quit() came before exec() and had no effect, and entering the loop then would wait forever;
    // r already holding a value is what tells the two cases apart.
    if (!r) ciclo.exec();
    return r.value_or(QByteArray());
}

void BM_TicketRollo80(benchmark::State& estado) {
    const PdfTicketVentaService servicio;
    // The sale and the service are built once outside the loop, so the time covers just the
    // generation of the PDF and the wait for it.
    const VentaTicket t = ticketBench();
    qint64 bytes = 0;
    for (auto _ : estado) {
        const QByteArray pdf = generarTicketBench(servicio, t);
        bytes = pdf.size();
        benchmark::DoNotOptimize(bytes);
    }
    estado.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_TicketRollo80)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Declared after app and before the benchmarks run, so the temporary root outlives them and is
    // removed on return, once the registry has been closed.
    QTemporaryDir raiz;
    CarpetasApp::ponerRaiz(raiz.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cerrarRegistroAlSalir();
    return 0;
}
