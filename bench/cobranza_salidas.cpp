// Rendimiento de las salidas de la cobranza:
// - La imagen de la cinta del cliente en su resumen, con 300 renglones en 20 subgrupos (uno de
//   descuentos) y tres ventas a crédito: se arma el contenido de la imagen, se dibuja a 2.5 px
//   por px y se codifica en PNG, como al copiar la imagen. La meta es que la mediana no pase de
//   400 ms y que el hilo que la pide (el de la ventana) no trabaje más de 16 ms en ella: el
//   contador «hilo_ventana_ms» es el tiempo de procesador de ese hilo.
// - La relación de deudas de 1 000 deudores con saldos y nombres variados hasta los bytes del
//   PDF carta. La meta es que la mediana no pase de 800 ms.
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"
#include "models/cinta_cxc.h"
#include "models/venta_documento.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_captura_imagen.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "modulos/ventas/cobranza/cobranza_lista_pdf_relacion_deudas.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <cmath>
#include <ctime>
#include <optional>

using namespace nuvra;

namespace {

// --- La imagen de la cinta ---

CintaCxcCliente cintaResumenBench() {
    static const QStringList capturas{QStringLiteral("200 recarga 5 mar"), QStringLiteral("-500 abono"),
                                      QStringLiteral("6*300 archivos 12 abr"),
                                      QStringLiteral("1500 renta del local"),
                                      QStringLiteral("12*85.50 cable UTP categoría 6 exterior con gel y funda")};
    CintaCxcCliente cinta;
    cinta.idCliente = 15;
    cinta.nombreCliente = QStringLiteral("FERRETERÍA EL SOL");
    qint64 id = 1;
    for (int g = 0; g < 20; ++g) {
        CintaCxcGrupo grupo;
        grupo.idCuenta = g + 1;
        // El último es el de descuentos: su total es negativo.
        const bool descuentos = g == 19;
        grupo.nombreGrupo = descuentos ? QStringLiteral("Descuentos") : QStringLiteral("Subgrupo %1").arg(g + 1);
        grupo.aplicaIva = !descuentos && g % 3 == 0;
        for (int i = 0; i < 15; ++i, ++id) {
            CintaCxcMovimiento m;
            m.idMovimiento = id;
            m.textoCaptura = descuentos ? QStringLiteral("-%1 pronto pago").arg(50 + i * 5)
                                        : capturas[int((id * 7) % capturas.size())];
            m.concepto = m.textoCaptura.section(u' ', 1);
            // Los abonos restan; los cargos van de centavos a 2 500 pesos.
            m.monto = descuentos                       ? -(50 + i * 5)
                      : m.textoCaptura.startsWith(u'-') ? -500
                                                        : double((id * 3719) % 250000) / 100;
            m.estadoFactura = i % 7 == 0 ? QStringLiteral("FACTURADO") : QStringLiteral("LIBRE");
            grupo.subtotal += m.monto;
            grupo.movimientos << m;
        }
        grupo.ivaMonto = grupo.aplicaIva ? std::round(grupo.subtotal * 16) / 100 : 0;
        grupo.total = grupo.subtotal + grupo.ivaMonto;
        cinta.totalCliente += grupo.total;
        cinta.grupos << grupo;
    }
    return cinta;
}

QList<VentaDocumentoResumen> ventasResumenBench() {
    QList<VentaDocumentoResumen> r;
    for (int i = 0; i < 3; ++i) {
        VentaDocumentoResumen v;
        v.idVenta = 120 + i;
        v.folio = QStringLiteral("V-%1").arg(120 + i);
        v.tipoDocumento = QStringLiteral("VENTA");
        v.formaPago = QStringLiteral("CREDITO");
        v.descripcion = QStringLiteral("Cableado bodega %1").arg(i + 1);
        v.total = 1000 + i * 250;
        v.saldoPendiente = 600 + i * 100;
        v.fechaDocumento = QDateTime(QDate(2026, 3, 5 + i), QTime(10, 0));
        r << v;
    }
    return r;
}

// El tiempo de procesador que lleva gastado el hilo que llama (la espera no cuenta).
double msProcesadorDelHilo() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

std::optional<QByteArray> pngCintaBench(QWidget& contexto, const CobranzaCintaController& c) {
    std::optional<std::optional<QByteArray>> r;
    QEventLoop ciclo;
    auto correr = [&]() -> QCoro::Task<> {
        auto captura = capturarCintaPng(&contexto, c);
        r = co_await std::move(captura);
        ciclo.quit();
    };
    auto tarea = correr();
    if (!r) ciclo.exec();
    return r.value_or(std::nullopt);
}

void BM_ImagenCintaResumen300(benchmark::State& estado) {
    auto& registro = Registro::instancia();
    if (!registro.registrado<ApiClienteService>()) registro.crear<ApiClienteService>();
    if (!registro.registrado<ApiVentasService>()) registro.crear<ApiVentasService>();
    // El controlador no carga: la cinta y las ventas se le ponen directo.
    CobranzaCintaController c(OpcionesCobranzaCinta{.cargarAlIniciar = false});
    const CintaCxcCliente cinta = cintaResumenBench();
    c.idCliente = cinta.idCliente;
    c.nombreCliente = cinta.nombreCliente;
    c.cinta = cinta;
    c.ventasConSaldo = ventasResumenBench();
    c.grupoActivo = kChipResumenCinta;
    QWidget contexto;
    qint64 bytes = 0;
    double hiloVentanaMs = 0;
    for (auto _ : estado) {
        const double antes = msProcesadorDelHilo();
        const std::optional<QByteArray> png = pngCintaBench(contexto, c);
        hiloVentanaMs += msProcesadorDelHilo() - antes;
        if (!png) {
            estado.SkipWithError("no se generó la imagen");
            break;
        }
        bytes = png->size();
        benchmark::DoNotOptimize(bytes);
    }
    estado.counters["bytes"] = double(bytes);
    estado.counters["hilo_ventana_ms"] = benchmark::Counter(hiloVentanaMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ImagenCintaResumen300)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// --- La relación de deudas ---

QList<ClienteCxcResumen> deudoresBench() {
    static const QStringList nombres{QStringLiteral("Ferretería El Sol"), QStringLiteral("Taller Norte"),
                                     QStringLiteral("Abarrotes Doña Lupe"),
                                     QStringLiteral("Instalaciones y Cableado del Bajío S.A. de C.V."),
                                     QStringLiteral("José Ángel Núñez Peña"), QStringLiteral("Papelería La Pluma"),
                                     QStringLiteral("Refaccionaria Hermanos Ibáñez")};
    QList<ClienteCxcResumen> r;
    for (int i = 0; i < 1000; ++i) {
        ClienteCxcResumen f;
        f.idCliente = 1000 + i;
        f.nombreCliente = nombres[i % nombres.size()] + QStringLiteral(" %1").arg(i + 1);
        if (i % 5 == 0) f.aliasCliente = QStringLiteral("Cliente %1").arg(i + 1);
        // Saldos de unos pesos a cientos de miles; algunos solo con la deuda del cliente.
        const double saldo = double((qint64(i) * 7919 * 7919) % 50000000) / 100 + 0.5;
        if (i % 9 == 0)
            f.deudaCliente = saldo;
        else
            f.saldoPendienteTotal = saldo;
        f.notasActivasCliente = 1 + i % 14;
        f.diasAtraso = i % 120;
        f.telefonoCliente = QStringLiteral("33%1").arg(10000000 + i);
        r << f;
    }
    return r;
}

QByteArray pdfDeudasBench(PdfRelacionDeudasService& servicio, const QList<ClienteCxcResumen>& filas) {
    std::optional<QByteArray> bytes;
    QEventLoop ciclo;
    auto correr = [&]() -> QCoro::Task<> {
        auto dibujo = servicio.generarPdfBytes(filas);
        bytes = co_await std::move(dibujo);
        ciclo.quit();
    };
    auto tarea = correr();
    if (!bytes) ciclo.exec();
    return bytes.value_or(QByteArray());
}

void BM_RelacionDeudas1000(benchmark::State& estado) {
    PdfRelacionDeudasService servicio;
    const QList<ClienteCxcResumen> filas = deudoresBench();
    qint64 bytes = 0;
    for (auto _ : estado) {
        bytes = pdfDeudasBench(servicio, filas).size();
        benchmark::DoNotOptimize(bytes);
    }
    estado.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_RelacionDeudas1000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
