// Rendimiento de las fotos que se comparten: convertir un PNG de 4000 × 3000 a JPEG sobre
// blanco y componer un JPEG de 2000 × 1500 con los datos de un artículo de descripción larga.
// La meta: mediana bajo 400 ms cada una y ninguna pausa del hilo de la ventana de más de
// 50 ms (el contador pausa_max_ms, medido con un latido de 5 ms mientras se espera).
#include "modulos/articulos/services/imagen_info_articulo.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace nuvra;

namespace {

// Una foto con ruido de color: un relleno liso comprime demasiado bien y no mide nada.
QByteArray foto(QSize tam, const char* formato) {
    QImage img(tam, QImage::Format_ARGB32);
    QRandomGenerator azar(72);
    for (int y = 0; y < tam.height(); ++y) {
        auto* renglon = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < tam.width(); ++x)
            renglon[x] = qRgba((x / 7) % 256, (y / 5) % 256, int(azar.bounded(256)), x % 97 == 0 ? 0 : 255);
    }
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, formato, 90);
    return bytes;
}

// Corre la tarea con el ciclo de eventos vivo y da lo que tardó; `pausa` guarda la mayor
// separación entre dos latidos.
template <class F> double medir(F crear, qint64& pausa) {
    QElapsedTimer reloj;
    QElapsedTimer latido;
    QTimer pulso;
    pulso.setInterval(5);
    latido.start();
    QObject::connect(&pulso, &QTimer::timeout, [&] {
        pausa = std::max(pausa, latido.restart());
    });
    pulso.start();
    reloj.start();
    auto tarea = crear();
    const std::optional<QByteArray> r = QCoro::waitFor(std::move(tarea));
    const double ms = reloj.nsecsElapsed() / 1e6;
    pausa = std::max(pausa, latido.elapsed());
    if (!r) throw std::runtime_error("la foto no salió");
    return ms;
}

void BM_ConvertirPng4000x3000(benchmark::State& estado) {
    const QByteArray png = foto(QSize(4000, 3000), "PNG");
    qint64 pausa = 0;
    for (auto _ : estado)
        estado.SetIterationTime(medir([&] { return convertirAJpegFondoBlanco(png); }, pausa) / 1000.0);
    estado.counters["pausa_max_ms"] = double(pausa);
}
BENCHMARK(BM_ConvertirPng4000x3000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_ComponerJpeg2000x1500(benchmark::State& estado) {
    const QByteArray jpeg = foto(QSize(2000, 1500), "JPEG");
    ArticuloListaItem a;
    a.nombre = QStringLiteral("CAMARA IP DOMO 2MP CON VISION NOCTURNA Y MICROFONO INTEGRADO PARA EXTERIOR E INTERIOR");
    a.sku = QStringLiteral("CAM-DOMO-2MP");
    a.precioVenta = 1899.9;
    a.stock = 37;
    a.descripcion = QStringLiteral("<p>") +
                    QStringLiteral("Lente de 2.8 mm, resolución 1080p, visión nocturna de 30 m, carcasa IP67. ")
                        .repeated(40) +
                    QStringLiteral("</p>");
    const InfoArticuloCompartir info = infoArticuloParaCompartir(a, true, true, std::nullopt);
    qint64 pausa = 0;
    for (auto _ : estado)
        estado.SetIterationTime(medir([&] { return componerImagenConInfoArticulo(jpeg, info); }, pausa) / 1000.0);
    estado.counters["pausa_max_ms"] = double(pausa);
}
BENCHMARK(BM_ComponerJpeg2000x1500)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
