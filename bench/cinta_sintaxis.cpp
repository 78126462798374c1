// Rendimiento de la sintaxis de la cinta: 10 000 renglones tecleados de formas reales (las
// de la tabla de la sintaxis, conceptos largos, fechas) pasan por el complemento de fecha,
// la lectura del renglón y el concepto visible, como al capturar y al dibujar una cinta
// larga. La meta es que la mediana no pase de 30 ms.
#include "modulos/ventas/cobranza/cinta/parsear_renglon_cinta.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QStringList>
#include <benchmark/benchmark.h>

using namespace nuvra;

namespace {

QStringList renglonesTecleados(int n) {
    static const QStringList formas{
        QStringLiteral("200 recarga"),
        QStringLiteral("-500 abono"),
        QStringLiteral("6*300 archivos"),
        QStringLiteral("2.5*40.5 tela"),
        QStringLiteral("6 * -300 devolución"),
        QStringLiteral("1*300 pan"),
        QStringLiteral("6*300+50 envío"),
        QStringLiteral("(2+3)*4 pan"),
        QStringLiteral("10-2-3"),
        QStringLiteral("1/3"),
        QStringLiteral("0.125 redondeo"),
        QStringLiteral("100 - 20 descuento"),
        QStringLiteral("100 -pago"),
        QStringLiteral("1,500 renta"),
        QStringLiteral("2x3 playeras"),
        QStringLiteral("1500 renta del local comercial de la calle Hidalgo, mes de marzo, con recargo "
                       "por pago tardío y mantenimiento de áreas comunes"),
        QStringLiteral("12*85.50 cable UTP categoría 6 exterior con gel, bobina abierta, para la obra de "
                       "la bodega norte"),
        QStringLiteral("-2000 abono en efectivo recibido por Juan en mostrador 5 de mayo"),
        QStringLiteral("350 servicio de mantenimiento 05/06"),
        QStringLiteral("300 renta 1 MARZO"),
        QStringLiteral("3*(120+35) kits de instalación 23 junio"),
        QStringLiteral("  450.75\tpapelería variada  "),
    };
    QRandomGenerator azar(50);
    QStringList r;
    r.reserve(n);
    for (int i = 0; i < n; ++i)
        r << formas[static_cast<int>(azar.bounded(formas.size()))];
    return r;
}

void BM_CapturaYVistaCinta(benchmark::State& estado) {
    const QStringList renglones = renglonesTecleados(static_cast<int>(estado.range(0)));
    const QDateTime ahora(QDate(2026, 12, 14), QTime(12, 0));
    for (auto _ : estado) {
        double suma = 0;
        qsizetype letras = 0;
        for (const QString& tecleado : renglones) {
            const QString texto = complementarFechaCinta(tecleado, ahora);
            if (const auto r = parsearRenglonCinta(texto)) {
                suma += r->monto;
                letras += conceptoVisibleCinta(r->concepto, r->texto).size();
            }
        }
        benchmark::DoNotOptimize(suma);
        benchmark::DoNotOptimize(letras);
    }
}
BENCHMARK(BM_CapturaYVistaCinta)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
