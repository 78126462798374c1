// Rendimiento de las listas largas en pantalla fuera de línea. El selector de clientes con
// 5 000 clientes en memoria: abrirlo (armarlo, mostrarlo, su primer acomodo y pintado), el
// refiltrado y redibujado de una tecla en la búsqueda y el borrado de la búsqueda. El
// inventario de licencias con 3 000 licencias: cambiar la lista entera (como al recargar) y
// pintar la primera pantalla. La meta es no pasar de un cuadro (16 ms) en ninguno.
#include "core/auth/app_capacidades.h"
#include "core/theme/aplicador_tema.h"
#include "core/ui/selector_cliente.h"
#include "marco/registro.h"
#include "modulos/licencias/listar_licencias/listar_licencias_controller.h"
#include "modulos/licencias/listar_licencias/listar_licencias_pantalla.h"
#include "services/api_licencia_service.h"
#include "services/capacidades_service.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <memory>

using namespace nuvra;

namespace {

// Times two list screens by changing their data, attending the pending events and grabbing the
// window into a pixmap, so a sample includes layout and painting without waiting for a real
// screen. The client benchmarks share one static list and a small window that holds the selector;
// what is not being measured, such as restoring the search or destroying the window, runs with the
// timer paused. The licence benchmark swaps two prebuilt lists in a registered controller while
// its screen is shown.
const QList<Cliente>& clientesBench() {
    static const QList<Cliente> lista = [] {
        static const QStringList nombres{"Ana",    "Beto",   "Carla", "Daniel", "Elena",
                                         "Fabián", "Gloria", "Hugo",  "Irma",   "Jorge"};
        static const QStringList apellidos{"López",   "Martínez", "García", "Hernández", "Pérez",
                                           "Sánchez", "Ramírez",  "Torres", "Flores",    "Rivera"};
        QList<Cliente> r;
        r.reserve(5000);
        for (int i = 0; i < 5000; ++i) {
            Cliente c;
            c.idCliente = 1000 + i;
            // The units, tens and hundreds of the index choose the words: 123 gives "Daniel García
            // Martínez". There are 1000 combinations, so each full name appears five times, with
            // different ids.
            c.nombreCliente =
                nombres.at(i % 10) + u' ' + apellidos.at((i / 10) % 10) + u' ' + apellidos.at((i / 100) % 10);
            if (i % 3 == 0) c.aliasCliente = QStringLiteral("Taller %1").arg(i);
            if (i % 4 == 0) c.nombreFacturacion = QStringLiteral("SERVICIOS %1 SA DE CV").arg(i);
            r << c;
        }
        return r;
    }();
    return lista;
}

// Una ventana del ancho del diálogo con el cuerpo del selector dentro.
struct VentanaSelector {
    // The window owns everything inside it; the two raw pointers below stop being valid once it is
    // reset.
    std::unique_ptr<QWidget> ventana = std::make_unique<QWidget>();
    SelectorClienteCuerpo* cuerpo = nullptr;
    QLineEdit* busqueda = nullptr;

    VentanaSelector() {
        ventana->resize(560, 640);
        auto* columna = new QVBoxLayout(ventana.get());
        cuerpo = new SelectorClienteCuerpo(clientesBench(), std::nullopt, false, [](const Cliente&) {});
        // The body was created without a parent; adding it to the window's layout makes the window
        // its owner.
        columna->addWidget(cuerpo);
        ventana->show();
        // Found by object name, so renaming the field in the selector would leave this null, and
        // the search benchmarks use it without checking.
        busqueda = cuerpo->findChild<QLineEdit*>(QStringLiteral("busqueda"));
        // Painting inside the constructor makes building a VentanaSelector equal to one complete
        // opening.
        pintar();
    }
    // Lo que vería el usuario: se atienden los acomodos pendientes y se pinta la ventana.
    void pintar() {
        QApplication::processEvents();
        // Renders the widget at once into memory, so the cost of painting falls inside the sample.
        const QPixmap cuadro = ventana->grab();
        benchmark::DoNotOptimize(cuadro.cacheKey());
    }
};

void BM_AbrirSelector(benchmark::State& estado) {
    for (auto _ : estado) {
        VentanaSelector v;
        benchmark::DoNotOptimize(v.cuerpo->filtrados().size());
        // Destruction is left out of the time. The window is reset here by hand because the
        // destructor of v runs at the end of the iteration, when the timer is going again; by then
        // it finds nothing to free.
        estado.PauseTiming();
        v.ventana.reset();
        // Events left over from the teardown are handled here and do not slow the next opening.
        QApplication::processEvents();
        estado.ResumeTiming();
    }
}
BENCHMARK(BM_AbrirSelector)->Unit(benchmark::kMillisecond);

// Una tecla sobre la lista completa: la búsqueda que más filas deja.
void BM_TeclaEnBusqueda(benchmark::State& estado) {
    VentanaSelector v;
    for (auto _ : estado) {
        estado.PauseTiming();
        // Goes back to the full list and paints it untimed, so every key starts from the same
        // state and no pending layout leaks into the sample.
        v.busqueda->clear();
        v.pintar();
        estado.ResumeTiming();
        v.busqueda->insert(QStringLiteral("a"));
        v.pintar();
    }
    // Read after the last iteration, so it is the number of rows left by "a".
    estado.counters["filas"] = double(v.cuerpo->filtrados().size());
}
BENCHMARK(BM_TeclaEnBusqueda)->Unit(benchmark::kMillisecond);

void BM_BorrarBusqueda(benchmark::State& estado) {
    VentanaSelector v;
    for (auto _ : estado) {
        estado.PauseTiming();
        // A narrow search to come back from: 39 aliases start with this text, ignoring case (12,
        // 120 to 129 and 1200 to 1299, multiples of three only).
        v.busqueda->setText(QStringLiteral("taller 12"));
        v.pintar();
        estado.ResumeTiming();
        v.busqueda->clear();
        v.pintar();
    }
    estado.counters["filas"] = double(v.cuerpo->filtrados().size());
}
BENCHMARK(BM_BorrarBusqueda)->Unit(benchmark::kMillisecond);

// Licencias variadas: simples y compartidas con asientos, en cada estado, con y sin vencimiento,
// cuenta, cliente y proveedor, para que cada tarjeta mida y pinte lo suyo.
QList<Licencia> licenciasBench(int semilla) {
    static const QStringList tipos{"WINDOWS", "OFFICE", "WINDOWS_365", "KASPERSKY", "OTRO"};
    static const QStringList estados{"DISPONIBLE", "EN_USO", "DISPONIBLE", "DESCARTADA"};
    // Dates are relative to today, so the mix of expired and current licences is the same whatever
    // day it runs.
    const QDate hoy = QDate::currentDate();
    QList<Licencia> r;
    r.reserve(3000);
    for (int i = 0; i < 3000; ++i) {
        Licencia l;
        l.idLicencia = 1 + i;
        l.tipo = tipos.at(i % tipos.size());
        // The seed alters this name and the key below but not the id, so two lists with different
        // seeds have the same ids in the same order with different content.
        if (i % 2 == 0) l.nombreProducto = QStringLiteral("Producto %1 edición %2").arg(i + semilla).arg(i % 7);
        l.claveProducto = QStringLiteral("K%1-NPHTM-C97JM-9MPGT-%2").arg(i, 4, 10, QLatin1Char('0')).arg(semilla);
        l.estado = estados.at(i % estados.size());
        l.fechaCompra = QDateTime(hoy.addDays(-200 - i % 90), QTime(0, 0));
        // Goes from 29 days ago to 89 days ahead: row 1 expired 29 days ago and row 31 expires in
        // one day.
        if (i % 3 != 0) l.fechaVencimiento = QDateTime(hoy.addDays(i % 120 - 30), QTime(0, 0));
        if (i % 4 == 0) l.clienteNombre = QStringLiteral("CLIENTE %1 SA DE CV").arg(i);
        if (i % 5 == 0) l.proveedorNombre = QStringLiteral("MAYORISTA DE SOFTWARE %1").arg(i % 11);
        if (i % 6 == 0) {
            l.usuarioCuenta = QStringLiteral("cuenta%1@ejemplo.mx").arg(i);
            l.contrasenaCuenta = QStringLiteral("x");
        }
        if (i % 3 == 1) {
            l.esCompartida = QStringLiteral("S");
            l.maxAsientos = 5;
            // Zero to three people in five seats, so no licence is full: row 4 has none and row 7
            // has three.
            for (int a = 0; a < i % 4; ++a) {
                LicenciaAsignacion asignacion;
                asignacion.nombrePersona = QStringLiteral("Persona %1").arg(a);
                asignacion.nombreEquipo = QStringLiteral("EQUIPO-%1").arg(i % 30);
                l.asignaciones << asignacion;
            }
            // Taken from the list itself so that the counter and the assignments agree.
            l.asientosUsados = l.asignaciones.size();
        }
        r << l;
    }
    return r;
}

void BM_ReemplazarYPintarLicencias(benchmark::State& estado) {
    auto& reg = Registro::instancia();
    // The library may call this function several times while it settles the number of iterations,
    // so services registered by an earlier call are reused.
    if (!reg.registrado<ApiLicenciaService>()) reg.crear<ApiLicenciaService>();
    if (!reg.registrado<CapacidadesService>()) reg.crear<CapacidadesService>();
    AppCapacidades::Datos d;
    d.rol = QStringLiteral("VENDEDOR");
    d.permisos = {QStringLiteral("mod.licencias"), QStringLiteral("acc.licencias.mutar"),
                  QStringLiteral("acc.licencias.crear")};
    buscar<CapacidadesService>().capacidades = AppCapacidades(d);
    // Starts each call with a new controller, with no list or filter from the previous one.
    reg.quitar<ListarLicenciasController>(QString(), true);
    auto& c = reg.poner(
        std::make_unique<ListarLicenciasController>(ListarLicenciasController::Opciones{.cargarAlIniciar = false}));
    c.filtroEstado = QString();
    auto pantalla = std::make_unique<ListarLicenciasPantalla>();
    pantalla->resize(1280, 800);
    pantalla->show();
    // Both lists are built before the loop, so generating 3000 rows is not timed.
    const QList<Licencia> a = licenciasBench(0);
    const QList<Licencia> b = licenciasBench(1);
    c.licencias = a;
    QApplication::processEvents();
    bool turno = false;
    for (auto _ : estado) {
        // The screen starts with a and the first turn assigns b, so every iteration replaces the
        // list with a different one and never with the one already shown.
        c.licencias = turno ? a : b;
        turno = !turno;
        QApplication::processEvents();
        const QPixmap cuadro = pantalla->grab();
        benchmark::DoNotOptimize(cuadro.cacheKey());
    }
    // The screen is destroyed before its controller is removed from the registry.
    pantalla.reset();
    reg.quitar<ListarLicenciasController>(QString(), true);
}
BENCHMARK(BM_ReemplazarYPintarLicencias)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    AplicadorTema tema;
    tema.aplicar(ModoTema::light);
    // Builds the static list now; otherwise the first opening measured would also pay for creating
    // the 5000 clients.
    clientesBench();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cerrarRegistroAlSalir();
    return 0;
}
