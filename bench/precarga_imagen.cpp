// Rendimiento del achicado de una foto de cámara de 4000 × 3000 antes de subirla como
// documento de compra: decodificar, escalar a 2000 y volver a JPEG en el hilo de trabajo.
// Meta: mediana de 400 ms o menos.
#include "marco/segundo_plano.h"
#include "modulos/proveedores/ingresos_mercancia/precarga_compra_selector_archivos.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

using namespace nuvra;

namespace {

// Una foto con degradado y ruido, que pesa como una de cámara.
const QByteArray& fotoCamara() {
    static const QByteArray bytes = [] {
        QImage i(4000, 3000, QImage::Format_RGB32);
        QPainter p(&i);
        QLinearGradient g(0, 0, 4000, 3000);
        g.setColorAt(0, QColor(200, 180, 150));
        g.setColorAt(1, QColor(40, 60, 90));
        p.fillRect(i.rect(), g);
        p.end();
        quint32 s = 99;
        for (int y = 0; y < i.height(); ++y) {
            auto* fila = reinterpret_cast<QRgb*>(i.scanLine(y));
            for (int x = 0; x < i.width(); ++x) {
                s = s * 1664525u + 1013904223u;
                const int r = int(s >> 28);
                fila[x] = qRgb(qMin(255, qRed(fila[x]) + r), qMin(255, qGreen(fila[x]) + r), qBlue(fila[x]));
            }
        }
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        i.save(&buf, "JPEG", 92);
        return b;
    }();
    return bytes;
}

void BM_AchicarFotoCamara(benchmark::State& estado) {
    for (auto _ : estado) {
        bool listo = false;
        std::optional<QByteArray> r;
        auto tarea = [](bool& fin, std::optional<QByteArray>& salida) -> QCoro::Task<> {
            auto achicar = PrecargaCompraSelectorArchivos::comprimirImagenPrecarga(fotoCamara());
            salida = co_await std::move(achicar);
            fin = true;
        }(listo, r);
        while (!listo)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_AchicarFotoCamara)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    fotoCamara();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
