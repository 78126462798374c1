// Rendimiento del historial de ventas: 5 000 renglones del servidor y 50 documentos del
// equipo pasan por el filtro local, la mezcla (los locales esconden a su gemelo), la búsqueda
// de un monto escrito con signo y miles y el orden por fecha, como en una recarga con texto de
// búsqueda. La meta es que la mediana no pase de 30 ms.
// También la primera página de 50 tarjetas de esos mismos renglones, armada (colores y alto
// de cada una) y pintada fuera de pantalla: meta de 80 ms.
#include "models/venta_documento.h"
#include "modulos/ventas/historial_ventas/historial_ventas_busqueda.h"
#include "modulos/ventas/historial_ventas/tarjeta_historial.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QRandomGenerator>
#include <QTimeZone>
#include <benchmark/benchmark.h>

using namespace nuvra;

namespace {

// The generator comes by reference and advances with every draw. With the fixed seed the rows
// repeat from run to run, but adding, removing or reordering a draw changes all the rows that
// follow.
VentaDocumentoResumen renglonBench(QRandomGenerator& azar, qint64 id, bool local) {
    static const QStringList clientes{QStringLiteral("FERRETERÍA EL SOL"), QStringLiteral("ANA LÓPEZ"),
                                      QStringLiteral("TALLER NORTE"), QStringLiteral("MOSTRADOR"),
                                      QStringLiteral("CONSTRUCTORA DEL VALLE SA DE CV")};
    VentaDocumentoResumen r;
    r.idVenta = id;
    // Local rows arrive with a negative id, and the sign is turned for the folio: -1 gives
    // OFF-00000001.
    r.folio = local ? QStringLiteral("OFF-%1").arg(-id, 8, 10, QLatin1Char('0')) : QStringLiteral("V-%1").arg(id);
    const bool cotizacion = azar.bounded(4) == 0;
    r.tipoDocumento = cotizacion ? QStringLiteral("COTIZACION") : QStringLiteral("VENTA");
    r.estadoDocumento = cotizacion ? QStringLiteral("ABIERTA") : QStringLiteral("CERRADA");
    r.formaPago = azar.bounded(3) == 0 ? QStringLiteral("CREDITO") : QStringLiteral("CONTADO");
    r.nombreCliente = clientes[int(azar.bounded(clientes.size()))];
    r.descripcion = QStringLiteral("Material para obra %1").arg(azar.bounded(300));
    // Drawn in cents and divided by 100, so totals run from 0.00 to 4999.99 with two decimals at
    // most.
    r.total = double(azar.bounded(500000)) / 100;
    r.saldoPendiente = r.formaPago == u"CREDITO" ? r.total : 0;
    const QDateTime base(QDate(2026, 1, 1), QTime(8, 0), QTimeZone::utc());
    r.fechaDocumento = base.addSecs(qint64(azar.bounded(300 * 86400)));
    // About half the rows get an update time, one hour after their date; the rest leave it empty,
    // so both cases reach the sort.
    if (azar.bounded(2)) r.lastUpdate = r.fechaDocumento->addSecs(3600);
    r.esLocal = local;
    return r;
}

void BM_RecargaHistorial(benchmark::State& estado) {
    QRandomGenerator azar(39);
    QList<VentaDocumentoResumen> servidor;
    for (int i = 0; i < 5000; ++i)
        servidor << renglonBench(azar, 10000 + i, false);
    QList<VentaDocumentoResumen> locales;
    for (int i = 0; i < 50; ++i) {
        // The folio is built here from the negative id and stays OFF- even when the id is then
        // replaced. Even i gives 10000, 10014... up to 10336, all of them ids that exist among the
        // 5 000 server rows, so 25 locals have a twin.
        VentaDocumentoResumen l = renglonBench(azar, -(i + 1), true);
        // La mitad ya tiene id del servidor y esconde a su gemelo.
        if (i % 2 == 0) l.idVenta = 10000 + i * 7;
        locales << l;
    }
    // Only the text is set; the other filter fields keep their defaults.
    const FiltroLocalHistorial filtro{.texto = QStringLiteral("$1,2")};
    for (auto _ : estado) {
        // Built again in each iteration, so every pass pays for the whole reload and none starts
        // from an earlier result.
        QList<VentaDocumentoResumen> quedan;
        for (const auto& l : locales)
            if (pasaFiltroLocalHistorial(l, filtro)) quedan << l;
        // Just the local rows went through the filter; the server's enter the merge as they are.
        QList<VentaDocumentoResumen> mezcla = mezclarLocalesHistorial(quedan, servidor);
        qsizetype aciertos = 0;
        for (const auto& r : mezcla)
            aciertos += coincideTextoBusquedaHistorial(r, filtro.texto) ? 1 : 0;
        // The search above counts matches without removing rows, so the sort works on the whole
        // merge and its cost does not depend on how many rows match.
        const auto ordenados = ordenarHistorial(mezcla, false);
        benchmark::DoNotOptimize(aciertos);
        benchmark::DoNotOptimize(ordenados.size());
    }
}
BENCHMARK(BM_RecargaHistorial)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_PrimeraPaginaTarjetas(benchmark::State& estado) {
    QRandomGenerator azar(39);
    QList<VentaDocumentoResumen> servidor;
    for (int i = 0; i < 5000; ++i) {
        VentaDocumentoResumen r = renglonBench(azar, 10000 + i, false);
        r.usuarioCreador = QStringLiteral("vendedor%1").arg(i % 7);
        // One row in eleven carries invoice data, 455 of the 5 000, so that the page can mix cards
        // with and without it.
        if (i % 11 == 0) {
            r.estadoFactura = QStringLiteral("TIMBRADA");
            r.uuidCfdi = QStringLiteral("UUID-%1").arg(i);
            r.serieFactura = QStringLiteral("A");
            r.folioCfdi = i;
        }
        servidor << r;
    }
    // Sorted once outside the loop: what is timed begins at taking the first 50 rows.
    const QList<VentaDocumentoResumen> ordenados = ordenarHistorial(servidor, false);
    const ColoresTarjetaHistorial colores;
    ModeloTarjetasHistorial modelo;
    DelegadoTarjetaHistorial delegado({});
    constexpr int kAncho = 640;
    for (auto _ : estado) {
        QList<ModeloTarjetasHistorial::Fila> filas;
        for (const auto& r : ordenados.mid(0, 50))
            filas.push_back({r,
                             QColor::fromRgba(argbFondoTarjetaHistorial(colores, r.tipoDocumento, r.estadoDocumento,
                                                                        r.estadoCobro, r.estadoFactura, r.formaPago,
                                                                        r.tieneUnionGenerada(), r.puedeDescargarCfdi())),
                             {}});
        // The rows are moved into the model, which is why the list is built anew in each
        // iteration.
        modelo.poner(std::move(filas));
        QStyleOptionViewItem opcion;
        // The height is 0 because it is not known yet: sizeHint receives the width and its answer
        // sets the height of the card.
        opcion.rect = QRect(0, 0, kAncho, 0);
        QList<QRect> rects;
        // Running sum of heights. Two cards of 90 and 110 would go at y = 0 and y = 90, and y
        // would end at 200, the height of the image.
        int y = 0;
        for (int i = 0; i < modelo.rowCount(); ++i) {
            const QSize t = delegado.sizeHint(opcion, modelo.index(i));
            rects << QRect(0, y, kAncho, t.height());
            y += t.height();
        }
        // Created after the measuring pass, since its height is the final y. A new QImage has
        // undefined pixels, hence the fill before painting.
        QImage lienzo(kAncho, y, QImage::Format_ARGB32_Premultiplied);
        lienzo.fill(Qt::white);
        QPainter p(&lienzo);
        for (int i = 0; i < rects.size(); ++i) {
            // The same option object serves for measuring and painting; here it takes the card's
            // real rectangle, in the order of the model's rows.
            opcion.rect = rects[i];
            delegado.paint(&p, opcion, modelo.index(i));
        }
        // Painting is closed before the pixels are read.
        p.end();
        benchmark::DoNotOptimize(lienzo.constBits());
    }
}
BENCHMARK(BM_PrimeraPaginaTarjetas)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // Style options and text painting need a full QApplication, not just the core one.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
