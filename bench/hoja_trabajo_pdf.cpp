// Rendimiento de los PDF de las hojas de trabajo: una hoja con 60 materiales, 12 fotos de
// evidencia de 1600 × 1200 y un informe de 5 000 letras, hasta los bytes (las fotos ya están
// hechas y las sirve el servidor falso en el propio equipo), y el historial de un cliente con
// 200 hojas. Metas: mediana de 1 s para la hoja y de 1,5 s para el historial.
#include "apoyo/backend_falso.h"
#include "apoyo/esperar.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"
#include "models/crm_models.h"
#include "modulos/crm/services/pdf_historial_hojas_cliente_service.h"
#include "modulos/crm/services/pdf_hoja_trabajo_service.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Una foto de 1600 × 1200 con degradado y trazos, para que el JPEG pese como una de verdad.
QByteArray fotoBench(int semilla) {
    // The new image has undefined pixels; the gradient below covers it whole, so no byte of the
    // photo is left to chance.
    QImage img(1600, 1200, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 1600, 1200);
    // The remainder keeps the hue within 0-359, as fromHsv requires. Seed 11 gives 407, which
    // becomes 47, and the other end 527, which becomes 167.
    g.setColorAt(0, QColor::fromHsv((semilla * 37) % 360, 160, 220));
    g.setColorAt(1, QColor::fromHsv((semilla * 37 + 120) % 360, 200, 90));
    p.fillRect(img.rect(), g);
    // Strokes 1 to 5 pixels wide, with positions taken from remainders so they stay inside the
    // image. The seed shifts the hue and one end, so the photos differ from one another yet repeat
    // between runs.
    for (int i = 0; i < 400; ++i) {
        p.setPen(QPen(QColor::fromHsv((i * 13 + semilla) % 360, 200, 200), 1 + i % 5));
        p.drawLine((i * 97) % 1600, (i * 53) % 1200, (i * 211 + semilla) % 1600, (i * 149) % 1200);
    }
    // The painter has to let go of the image before it is saved.
    p.end();
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 85);
    return bytes;
}

// The 5 000 characters include the tags. Whole paragraphs are added until the length is reached
// and the surplus is cut, so the last paragraph may be left incomplete.
QString informeBench() {
    QString t;
    int i = 0;
    while (t.size() < 5000) {
        t += QStringLiteral(u"<p>Se revisó el equipo %1: limpieza interna, cambio de pasta térmica, "
                            u"actualización del sistema y prueba de arranque sin fallas.</p>")
                 .arg(++i);
    }
    return t.left(5000);
}

// Takes the fake server because the evidence addresses are formed with its URL; the sheet is
// useful while that server is alive.
CrmServicio hojaBench(const BackendFalso& backend) {
    CrmServicio h;
    h.idServicio = 4821;
    h.idCliente = 15;
    h.tipo = QStringLiteral("COMPUTO");
    h.titulo = QStringLiteral("Mantenimiento preventivo de equipos");
    h.descripcion = QStringLiteral("Revisión general de las computadoras de la oficina");
    h.estado = QStringLiteral("CERRADA");
    h.fechaCierre = QDateTime(QDate(2026, 3, 5), QTime(18, 30), Qt::UTC);
    h.informe = informeBench();
    h.observacionesTrabajo = QStringLiteral("El cliente pide revisar de nuevo en tres meses.");
    for (int i = 0; i < 60; ++i) {
        CrmServicioMaterial m;
        m.idMaterial = i + 1;
        m.idArticulo = 1000 + i;
        m.descripcion = QStringLiteral("Material de prueba %1 con descripción larga").arg(i + 1);
        // Quantities cycle from 1 to 4 and prices climb from 35.50 to 758.25, so the rows have
        // different amounts. One material in three has a note.
        m.cantidad = 1 + i % 4;
        m.precioUnitario = 35.5 + i * 12.25;
        m.notas = i % 3 == 0 ? QStringLiteral("Instalado") : QString();
        h.materiales << m;
    }
    for (int i = 0; i < 12; ++i) {
        CrmEvidencia e;
        e.idEvidencia = i + 1;
        // Alternates photos with and without a caption, so both layouts enter the document.
        e.caption = i % 2 == 0 ? QStringLiteral("Antes del servicio %1").arg(i + 1) : QString();
        // Must match the routes that the benchmark registers: both number the photos from 1 to 12.
        e.accessUrl = backend.url(QStringLiteral("/fotos/%1.jpg").arg(i + 1));
        h.evidencias << e;
    }
    return h;
}

// One sheet per day from 2025-01-01, so the 200 end on 2025-07-19, within the year the benchmark
// asks for.
QList<CrmServicio> historialBench() {
    QList<CrmServicio> hojas;
    for (int i = 0; i < 200; ++i) {
        CrmServicio h;
        h.idServicio = 10000 + i;
        h.idCliente = 15;
        // The branch name below uses the same formula; if one changes, so must the other, or id
        // and name would stop matching.
        h.idSucursal = 1 + i % 3;
        h.tipo = i % 2 == 0 ? QStringLiteral("COMPUTO") : QStringLiteral("CAMARAS");
        h.titulo = QStringLiteral("Hoja %1: revisión del equipo").arg(i + 1);
        h.descripcion = QStringLiteral("El equipo no enciende después del corte de luz");
        h.estado = i % 4 == 0 ? QStringLiteral("ABIERTA") : QStringLiteral("CERRADA");
        h.fechaProgramada = QDateTime(QDate(2025, 1, 1).addDays(i), QTime(10, 0), Qt::UTC);
        // Goes with the state: the sheets with i divisible by 4 are open and have no closing date,
        // 50 in all; the other 150 close two hours after their scheduled time.
        if (i % 4 != 0) h.fechaCierre = h.fechaProgramada->addSecs(7200);
        h.informe = QStringLiteral(u"Se cambió la fuente de poder y se probó el arranque; "
                                   u"el equipo queda funcionando con normalidad.");
        h.observacionesTrabajo = QStringLiteral("Sin observaciones del cliente");
        h.nombreSucursal = QStringLiteral("Sucursal %1").arg(1 + i % 3);
        // Three materials per sheet at 150, 170 and 190, so 600 material rows in the whole
        // history.
        for (int j = 0; j < 3; ++j) {
            CrmServicioMaterial m;
            m.descripcion = QStringLiteral("Refacción %1").arg(j + 1);
            m.cantidad = 1;
            m.precioUnitario = 150 + j * 20;
            h.materiales << m;
        }
        hojas << h;
    }
    return hojas;
}

void BM_HojaTrabajo60Materiales12Fotos(benchmark::State& estado) {
    BackendFalso backend;
    // The twelve photos are drawn and compressed before the loop, so their making does not enter
    // the time; serving them does, if the service asks for them.
    for (int i = 0; i < 12; ++i) {
        RespuestaFalsa r;
        r.cuerpo = fotoBench(i);
        r.conCabecera("Content-Type", "image/jpeg");
        backend.responder(QStringLiteral("GET"), QStringLiteral("/fotos/%1.jpg").arg(i + 1), r);
    }
    PdfHojaTrabajoService servicio;
    DatosPdfHojaTrabajo datos;
    // Filled once the server exists, since the sheet keeps its URLs.
    datos.hoja = hojaBench(backend);
    datos.nombreCliente = QStringLiteral("TALLER NORTE");
    datos.rfcCliente = QStringLiteral("TNO010101AB1");
    datos.telefonoCliente = QStringLiteral("55 1234 5678");
    datos.direccionCliente = QStringLiteral("Av. Central 120, Col. Centro");
    datos.nombreTecnico = QStringLiteral("Técnico de guardia");
    for (auto _ : estado) {
        // Waits for the finished bytes with a limit of 60000. An empty result marks the benchmark
        // as failed, so a quick failure does not pass for a good time.
        const QByteArray pdf = esperar(servicio.generarPdfBytes(datos), 60000);
        if (pdf.isEmpty()) estado.SkipWithError("sin PDF");
        benchmark::DoNotOptimize(pdf.size());
    }
}
BENCHMARK(BM_HojaTrabajo60Materiales12Fotos)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_HistorialHojas200(benchmark::State& estado) {
    PdfHistorialHojasClienteService servicio;
    // The sheets are prepared outside the loop and reused; the time is that of generating the
    // document.
    const QList<CrmServicio> hojas = historialBench();
    const QDateTime desde(QDate(2025, 1, 1), QTime(0, 0));
    const QDateTime hasta(QDate(2025, 12, 31), QTime(23, 59));
    for (auto _ : estado) {
        const QByteArray pdf = esperar(servicio.generarPdfBytes(desde, hasta, hojas, QStringLiteral("TALLER NORTE"),
                                                                QStringLiteral("Todas"), std::nullopt, std::nullopt),
                                       60000);
        if (pdf.isEmpty()) estado.SkipWithError("sin PDF");
        benchmark::DoNotOptimize(pdf.size());
    }
}
BENCHMARK(BM_HistorialHojas200)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // Drawing text and images with fonts requires the graphical application, alive before any
    // benchmark runs.
    QApplication app(argc, argv);
    // Root for the app's folders during the run. It is set before the benchmarks and erased on
    // leaving main, after the registry has been closed.
    QTemporaryDir raiz;
    CarpetasApp::ponerRaiz(raiz.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cerrarRegistroAlSalir();
    return 0;
}
