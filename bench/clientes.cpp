// Rendimiento de la depuración de clientes con 5 000 clientes: cambiar la lista entera (como
// al recargar) y pintar la primera pantalla fuera de línea. La meta es un cuadro (16 ms).
// Y el estado de cuenta de un cliente con 300 ventas, 600 abonos y 1 000 renglones de cinta
// hasta los bytes del PDF; la meta es 1.5 s. Y el expediente CRM con 2 000 documentos, 500
// seguimientos, 500 citas y 300 hojas en 40 sucursales: cambiar las listas y pintar la primera
// pantalla de cada pestaña; la meta es un cuadro por pestaña.
#include "core/theme/aplicador_tema.h"
#include "marco/registro.h"
#include "modulos/clientes/eliminar_cliente/eliminar_cliente_controller.h"
#include "modulos/clientes/eliminar_cliente/eliminar_cliente_pantalla.h"
#include "modulos/clientes/services/pdf_estado_cuenta_cliente_service.h"
#include "config/api_config.h"
#include "modulos/crm/expediente/crm_expediente_controller.h"
#include "modulos/crm/expediente/crm_expediente_pantalla.h"
#include "services/api_crm_service.h"
#include "services/api_ventas_service.h"
#include "services/api_cliente_service.h"

#include <QApplication>
#include <QEventLoop>
#include <QPixmap>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

using namespace nuvra;

namespace {

// The seed moves only the number in the name. Ids, aliases, billing names and the deleted mark
// depend on i alone, so the lists for seeds 0 and 1 have the same ids in the same order but no row
// with an equal name: id 1000 is "Cliente 0 de prueba" in one and "Cliente 1 de prueba" in the
// other.
QList<Cliente> clientesDepuracionBench(int semilla) {
    QList<Cliente> r;
    r.reserve(5000);
    for (int i = 0; i < 5000; ++i) {
        Cliente c;
        c.idCliente = 1000 + i;
        c.nombreCliente = QStringLiteral("Cliente %1 de prueba").arg(i + semilla);
        // The three remainders overlap to mix the rows: client 0 gets alias, billing name and
        // deleted mark at once, and the next one with all three is client 84.
        if (i % 3 == 0) c.aliasCliente = QStringLiteral("Taller %1").arg(i);
        if (i % 4 == 0) c.nombreFacturacion = QStringLiteral("SERVICIOS %1 SA DE CV").arg(i);
        if (i % 7 == 0) c.eliminadoCliente = QStringLiteral("S");
        r << c;
    }
    return r;
}

void BM_ReemplazarYPintarDepuracion(benchmark::State& estado) {
    auto& reg = Registro::instancia();
    if (!reg.registrado<ApiClienteService>()) reg.crear<ApiClienteService>();
    // The library may call this function several times while it settles the iteration count, so
    // each call first removes a controller that may still be registered.
    reg.quitar<EliminarClienteController>(QString(), true);
    auto& c = reg.poner(
        std::make_unique<EliminarClienteController>(OpcionesEliminarCliente{.cargarAlIniciar = false}));
    // The screen receives no controller as an argument, so the controller has to be in the
    // registry before this point.
    auto pantalla = std::make_unique<EliminarClientePantalla>();
    pantalla->resize(1280, 800);
    pantalla->show();
    const QList<Cliente> a = clientesDepuracionBench(0);
    const QList<Cliente> b = clientesDepuracionBench(1);
    bool turno = false;
    for (auto _ : estado) {
        // The first turn assigns b and the next one a. Alternating means each turn brings
        // different names; assigning the same list again would not measure a change.
        c.clientes = turno ? a : b;
        turno = !turno;
        // Work queued by the change is handled here, inside the measured time, before the screen
        // is drawn into the pixmap.
        QApplication::processEvents();
        const QPixmap cuadro = pantalla->grab();
        benchmark::DoNotOptimize(cuadro.cacheKey());
    }
    // The screen goes first, so that it never outlives the controller it shows.
    pantalla.reset();
    reg.quitar<EliminarClienteController>(QString(), true);
}
BENCHMARK(BM_ReemplazarYPintarDepuracion)->Unit(benchmark::kMillisecond);

// Turns the asynchronous task into a plain call: a small coroutine waits for the bytes, stores
// them and stops the local event loop that keeps this function waiting.
QByteArray esperarPdfClientes(QCoro::Task<QByteArray> tarea) {
    std::optional<QByteArray> r;
    QEventLoop ciclo;
    auto correr = [&](QCoro::Task<QByteArray> t) -> QCoro::Task<> {
        r = co_await std::move(t);
        ciclo.quit();
    };
    auto envoltura = correr(std::move(tarea));
    // The coroutine starts running as soon as it is called, so a task that ends without suspending
    // has already filled r and called quit(). A quit() before exec() has no effect, and entering
    // the loop then would wait forever.
    if (!r) ciclo.exec();
    return r.value_or(QByteArray());
}

void BM_EstadoCuentaPdf(benchmark::State& estado) {
    const QDateTime inicio(QDate(2025, 1, 1), QTime(9, 0));
    QList<VentaDocumentoResumen> ventas;
    for (int i = 0; i < 300; ++i) {
        VentaDocumentoResumen v;
        v.folio = QStringLiteral("V-%1").arg(1000 + i);
        v.tipoDocumento = QStringLiteral("VENTA");
        v.formaPago = QStringLiteral("CREDITO");
        // The same remainder decides state and balance, so they agree: sales 0, 3, 6... are PAGADA
        // with 0 pending, the other 200 are PENDIENTE with 50.
        v.estadoCobro = i % 3 ? QStringLiteral("PENDIENTE") : QStringLiteral("PAGADA");
        v.total = 150 + i;
        v.saldoPendiente = i % 3 ? 50 : 0;
        v.fechaDocumento = inicio.addSecs(3600LL * i);
        ventas << v;
    }
    QList<VentaAbonoHistorial> abonos;
    for (int i = 0; i < 600; ++i) {
        VentaAbonoHistorial a;
        a.folio = QStringLiteral("V-%1").arg(1000 + i / 2);
        // Integer division gives two payments per sale: 0 and 1 go to V-1000, 598 and 599 to
        // V-1299, the last folio built above.
        a.abono.idVenta = 1 + i / 2;
        a.abono.montoAbono = 25;
        a.abono.metodoPago = QStringLiteral("EFECTIVO");
        a.abono.fechaAbono = inicio.addSecs(1800LL * i);
        abonos << a;
    }
    EstadoCuentaCinta cinta;
    for (int i = 0; i < 1000; ++i) {
        MovimientoCintaHistorial m;
        m.idMovimiento = i + 1;
        m.nombreGrupo = QStringLiteral("Grupo %1").arg(i % 12);
        m.concepto = QStringLiteral("Servicio de mantenimiento %1").arg(i);
        m.monto = i % 4 == 0 ? -80 : 40;
        // Sales advance by an hour, payments by half an hour and these rows by a quarter. The
        // latest date of all falls on 13 January 2025, so everything lies within the year
        // requested below.
        m.fecha = inicio.addSecs(900LL * i);
        cinta.movimientos << m;
    }
    cinta.saldoActual = 1234;
    Cliente c;
    c.idCliente = 7;
    c.nombreCliente = QStringLiteral("TALLER NORTE");
    c.deudaCliente = 5000;
    PdfEstadoCuentaClienteService servicio;
    for (auto _ : estado) {
        const QByteArray pdf = esperarPdfClientes(
            servicio.generarPdfBytes(abonos, cinta, c, ventas, QDate(2025, 1, 1), QDate(2025, 12, 31)));
        benchmark::DoNotOptimize(pdf.size());
    }
}
BENCHMARK(BM_EstadoCuentaPdf)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

namespace {

// Position i is filled with number i + semilla, so seed 1 gives the seed 0 list shifted by one,
// ids included. Callers must write T, because it cannot be deduced from a lambda passed as
// std::function.
template <class T> QList<T> muestrasExpediente(int n, int semilla, const std::function<void(T&, int)>& llenar) {
    QList<T> r;
    r.reserve(n);
    for (int i = 0; i < n; ++i) {
        T t;
        llenar(t, i + semilla);
        r << t;
    }
    return r;
}

void BM_ExpedientePorPestana(benchmark::State& estado) {
    auto& reg = Registro::instancia();
    // La pestaña de la cinta lee al crearse: que no salga de la máquina.
    ApiConfig::fijar(QStringLiteral("http://127.0.0.1:9"));
    if (!reg.registrado<ApiClienteService>()) reg.crear<ApiClienteService>();
    if (!reg.registrado<ApiVentasService>()) reg.crear<ApiVentasService>();
    if (!reg.registrado<ApiCrmService>()) reg.crear<ApiCrmService>();
    reg.quitar<CrmExpedienteController>(QString(), true);
    auto& c = reg.poner(std::make_unique<CrmExpedienteController>(
        OpcionesCrmExpediente{.argumentos = QVariant(7), .cargarAlIniciar = false}));
    Cliente cliente;
    cliente.idCliente = 7;
    cliente.nombreCliente = QStringLiteral("TALLER NORTE");
    // With loading at start turned off, the client and the balance are set by hand, using the same
    // id 7 given in the options.
    c.cliente = cliente;
    c.saldoCinta = 120.0;
    auto pantalla = std::make_unique<CrmExpedientePantalla>();
    pantalla->resize(1280, 800);
    pantalla->show();
    const QDateTime base(QDate(2025, 1, 1), QTime(9, 0));
    QList<QList<VentaDocumentoResumen>> ventas;
    QList<QList<CrmActividad>> actividades;
    QList<QList<CrmAgendaItem>> agenda;
    QList<QList<CrmServicio>> servicios;
    // Both versions of each list are built before the loop, to keep their cost out of the
    // measurement.
    for (int s = 0; s < 2; ++s) {
        ventas << muestrasExpediente<VentaDocumentoResumen>(2000, s, [](auto& v, int i) {
            v.idVenta = i + 1;
            v.folio = QStringLiteral("V-%1").arg(i);
            v.tipoDocumento = i % 3 ? QStringLiteral("VENTA") : QStringLiteral("COTIZACION");
            v.total = 100 + i;
        });
        actividades << muestrasExpediente<CrmActividad>(500, s, [](auto& a, int i) {
            a.titulo = QStringLiteral("Seguimiento %1").arg(i);
            a.detalle = i % 2 ? QStringLiteral("Llamar para confirmar la visita") : QString();
        });
        agenda << muestrasExpediente<CrmAgendaItem>(500, s, [&base](auto& a, int i) {
            a.idAgenda = i + 1;
            a.titulo = QStringLiteral("Visita %1").arg(i);
            a.fechaHoraInicio = base.addSecs(3600LL * i);
            a.notas = i % 4 ? QString() : QStringLiteral("Llevar escalera");
        });
        servicios << muestrasExpediente<CrmServicio>(300, s, [](auto& h, int i) {
            h.idServicio = i + 1;
            // Branches run from 0 to 39, with seven or eight sheets each. As 40 is a multiple of
            // 5, all the sheets of a branch share one type: branch 7 has only COMPUTO.
            h.idSucursal = i % 40;
            h.titulo = QStringLiteral("Hoja %1").arg(i);
            h.tipo = QStringList{"SOFTWARE", "CAMARAS", "COMPUTO", "COTIZACION", "SERVICIOS"}.at(i % 5);
        });
    }
    const int pestana = int(estado.range(0));
    c.pestana = pestana;
    int turno = 0;
    for (auto _ : estado) {
        turno ^= 1;
        // All four lists change whichever tab is selected, so each tab's time also includes the
        // changes to data it may not show.
        c.ventas = ventas.at(turno);
        c.actividades = actividades.at(turno);
        c.agenda = agenda.at(turno);
        c.servicios = servicios.at(turno);
        QApplication::processEvents();
        const QPixmap cuadro = pantalla->grab();
        benchmark::DoNotOptimize(cuadro.cacheKey());
    }
    pantalla.reset();
    reg.quitar<CrmExpedienteController>(QString(), true);
}
// DenseRange includes both ends: six runs, one for each tab index from 0 to 5.
BENCHMARK(BM_ExpedientePorPestana)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    AplicadorTema tema;
    tema.aplicar(ModoTema::light);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The services created by the benchmarks are still registered here; the registry is closed
    // while the QApplication exists, since that is destroyed on leaving main.
    cerrarRegistroAlSalir();
    return 0;
}
