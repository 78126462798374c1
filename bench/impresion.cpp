// Rendimiento de la impresión de tickets ESC/POS: las franjas de un búfer de 576 × 1600 (un
// ticket de 200 mm), meta de 5 ms; y un ticket de rollo de 80 mm de unos 200 mm, del PDF al
// trabajo completo con el rasterizado incluido, meta de 30 ms. "Usar" del editor de
// anotación: una foto de 2000 × 1500 con 50 trazos, compuesta a 1.5 veces y en JPEG, meta de
// 400 ms. Y una etiqueta de cable de dos renglones que no caben, el ajuste de texto más
// largo, meta de 25 ms.
#include "core/impresion/escpos_raster.h"
#include "core/impresion/impresion_ticket_service.h"
#include "core/impresion/niimbot/render_etiqueta_cable.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"
#include "models/venta_documento.h"
#include "modulos/crm/widgets/editor_anotacion_evidencia.h"
#include "modulos/ventas/pdf/pdf_ticket_venta_service.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <QTimeZone>
#include <benchmark/benchmark.h>
#include <optional>

using namespace nuvra;

namespace {

template <class T> T esperarBench(QCoro::Task<T> tarea) {
    std::optional<T> r;
    QEventLoop ciclo;
    auto correr = [&]() -> QCoro::Task<> {
        r = co_await std::move(tarea);
        ciclo.quit();
    };
    auto t = correr();
    if (!r) ciclo.exec();
    return std::move(*r);
}

// Una venta a crédito de ocho renglones y tres abonos: unos 200 mm de rollo de 80 mm.
VentaTicket ticketImpresionBench() {
    VentaTicket t;
    t.idVenta = 77;
    t.folio = QStringLiteral("V-0077");
    t.tipoDocumento = QStringLiteral("VENTA");
    t.formaPago = QStringLiteral("CREDITO");
    t.estadoCobro = QStringLiteral("PARCIAL");
    t.nombreCliente = QStringLiteral("Refaccionaria del Centro");
    t.fechaDocumento = QDateTime(QDate(2026, 3, 5), QTime(12, 0), QTimeZone::utc());
    for (int i = 1; i <= 8; ++i) {
        VentaLinea l;
        l.sku = QStringLiteral("FIL-%1").arg(i);
        l.nombreArticulo = QStringLiteral("FILTRO DE ACEITE PARA MOTOR %1").arg(i);
        l.precioUnitario = 189.5 + i;
        l.cantidad = 1 + i % 2;
        t.subtotal += l.importe();
        t.items << l;
    }
    t.ivaPorcentaje = 16;
    t.ivaMonto = t.subtotal * 0.16;
    t.total = t.subtotal + t.ivaMonto;
    for (int i = 1; i <= 3; ++i) {
        VentaAbono a;
        a.idVentaAbono = 500 + i;
        a.tipoMovimiento = QStringLiteral("ABONO");
        a.montoAbono = 100;
        a.metodoPago = QStringLiteral("EFECTIVO");
        a.fechaAbono = QDateTime(QDate(2026, 3, 5 + i), QTime(17, 15), QTimeZone::utc());
        t.abonos << a;
    }
    t.saldoPendiente = t.total - 300;
    return t;
}

void BM_FranjasTicket200mm(benchmark::State& estado) {
    // Texto de ticket: una de cada tres columnas negra.
    QByteArray rgba(576 * 1600 * 4, char(255));
    for (int i = 0; i < 576 * 1600; i += 3) {
        rgba[4 * i] = 0;
        rgba[4 * i + 1] = 0;
        rgba[4 * i + 2] = 0;
    }
    for (auto _ : estado) {
        BloquesImpresion b = franjasColumnasEscPosDesdeRgba(1600, 576, rgba, 200);
        benchmark::DoNotOptimize(b);
    }
}
BENCHMARK(BM_FranjasTicket200mm)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_TrabajoTicket80(benchmark::State& estado) {
    const PdfTicketVentaService servicio;
    const QByteArray pdf = esperarBench(servicio.generarPdfBytes(ticketImpresionBench(), false, 80));
    AjustesRasterTicket ajustes;
    ajustes.tipo = QStringLiteral("RED");
    qsizetype bloques = 0;
    for (auto _ : estado) {
        const BloquesImpresion b = esperarBench(bloquesRasterTicket(pdf, 80, ajustes));
        bloques = b.size();
        benchmark::DoNotOptimize(bloques);
    }
    // Franjas de 24 puntos a 8 por milímetro: el largo del ticket.
    estado.counters["mm"] = double(bloques - 4) * 3;
}
BENCHMARK(BM_TrabajoTicket80)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_UsarAnotacion2000(benchmark::State& estado) {
    QImage foto(2000, 1500, QImage::Format_RGB32);
    for (int y = 0; y < foto.height(); ++y)
        for (int x = 0; x < foto.width(); x += 4) foto.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    QList<TrazoAnotacion> trazos;
    const HerramientaAnotacion tipos[] = {HerramientaAnotacion::lapiz, HerramientaAnotacion::flecha,
                                          HerramientaAnotacion::circulo};
    for (int i = 0; i < 50; ++i) {
        TrazoAnotacion t;
        t.herramienta = tipos[i % 3];
        t.color = paletaAnotacion()[i % paletaAnotacion().size()];
        t.grosor = 1 + i % 16;
        const int pasos = t.herramienta == HerramientaAnotacion::lapiz ? 120 : 2;
        for (int k = 0; k < pasos; ++k)
            t.puntos << QPointF(100 + (i * 37 + k * 13) % 1800, 100 + (i * 53 + k * 7) % 1300);
        trazos << t;
    }
    for (auto _ : estado) {
        const QByteArray jpeg = exportarAnotacionJpeg(foto, trazos);
        benchmark::DoNotOptimize(jpeg.data());
    }
}
BENCHMARK(BM_UsarAnotacion2000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// Dos renglones demasiado largos en el rollo de cable: se prueban todos los tamaños hasta 8.
void BM_EtiquetaCableRenglonesLargos(benchmark::State& estado) {
    const DisenoEtiquetaCable diseno{QStringLiteral("GABINETE PRINCIPAL RACK A PUERTO 48 VLAN 120"),
                                     QStringLiteral("SWITCH DE DISTRIBUCION PISO 3 SALA NORTE"), true};
    const RolloNiimbot rollo = rolloNiimbotPorOmision();
    for (auto _ : estado) {
        EtiquetaCableRenderizada r = esperarBench(renderizarEtiquetaCable(diseno, rollo, false, 0));
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_EtiquetaCableRenglonesLargos)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir raiz;
    CarpetasApp::ponerRaiz(raiz.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cerrarRegistroAlSalir();
    return 0;
}
