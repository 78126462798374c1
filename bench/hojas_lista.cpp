// Rendimiento de la lista de hojas de trabajo con 5 000 hojas de 400 clientes en varias
// sucursales: agrupar por cliente y sucursal, y cambiar la lista entera (como al recargar)
// hasta reemplazar el modelo y pintar la primera pantalla. La meta es 50 ms.
#include "core/theme/aplicador_tema.h"
#include "marco/registro.h"
#include "modulos/crm/hojas_trabajo/hojas_trabajo_controller.h"
#include "modulos/crm/hojas_trabajo/hojas_trabajo_lista_pantalla.h"
#include "services/api_crm_service.h"
#include "services/api_ventas_service.h"

#include <QApplication>
#include <QPixmap>
#include <benchmark/benchmark.h>
#include <memory>

using namespace nuvra;

namespace {

// The seed shifts ids and titles, while client, branch and state follow the position. Id 2 belongs
// to client 107 with seed 0 and to client 100 with seed 1, so the two lists share nearly all their
// ids but not the content of those rows.
QList<CrmServicio> hojasBench(int semilla) {
    static const QStringList tipos{"SOFTWARE", "CAMARAS", "COMPUTO", "COTIZACION", "SERVICIOS"};
    static const QStringList estados{"ABIERTA", "EN_PROCESO", "CERRADA"};
    const QDateTime base(QDate(2026, 1, 5), QTime(9, 0));
    QList<CrmServicio> r;
    r.reserve(5000);
    for (int i = 0; i < 5000; ++i) {
        CrmServicio h;
        h.idServicio = 1 + i + semilla;
        // 7 and 400 share no factor, so the remainder passes through all 400 clients (100 to 499)
        // before repeating: 12 or 13 sheets per client, never side by side in the input.
        h.idCliente = 100 + (i * 7) % 400;
        // One sheet in five has no branch; the rest spread over 1 to 4. The check further down
        // avoids reading the empty optional.
        h.idSucursal = i % 5 == 0 ? std::nullopt : std::optional<qint64>(1 + (i * 3) % 4);
        h.idUsuarioAsignado = 1 + i % 12;
        h.tipo = tipos.at(i % tipos.size());
        h.estado = estados.at(i % estados.size());
        h.titulo = QStringLiteral("Hoja %1: revisión de equipos").arg(i + semilla);
        h.descripcion = i % 2 ? QStringLiteral("El equipo no enciende después del corte de luz") : QString();
        h.fechaProgramada = base.addSecs(1800LL * i);
        if (h.estado == u"CERRADA") h.fechaCierre = h.fechaProgramada->addSecs(7200);
        h.nombreCliente = QStringLiteral("Cliente %1 de prueba").arg(h.idCliente);
        if (h.idSucursal) {
            h.nombreSucursal = QStringLiteral("Sucursal %1").arg(*h.idSucursal);
            h.direccionSucursal = QStringLiteral("Av. Central %1, Col. Centro").arg(*h.idSucursal * 10);
        }
        h.nombreUsuarioAsignado = QStringLiteral("Técnico %1").arg(*h.idUsuarioAsignado);
        r << h;
    }
    return r;
}

// The two services are created once and stay, but the controller is replaced on every call, so no
// benchmark inherits the previous one's list. The registry owns it: the reference returned stops
// being valid when quitar removes it.
HojasTrabajoController& ponerControlador() {
    auto& reg = Registro::instancia();
    if (!reg.registrado<ApiCrmService>()) reg.crear<ApiCrmService>();
    if (!reg.registrado<ApiVentasService>()) reg.crear<ApiVentasService>();
    reg.quitar<HojasTrabajoController>(QString(), true);
    return reg.poner(std::make_unique<HojasTrabajoController>(OpcionesHojasTrabajo{.iniciarAlCrear = false}));
}

void BM_AgruparHojas5000(benchmark::State& estado) {
    auto& c = ponerControlador();
    c.hojas = hojasBench(0);
    for (auto _ : estado) {
        // Groups the same list from the controller on every pass; the assignment of the 5 000
        // sheets stays outside the time.
        const QList<FilaHojasTrabajo> filas = c.filasAgrupadasCon(true);
        benchmark::DoNotOptimize(filas.size());
    }
    Registro::instancia().quitar<HojasTrabajoController>(QString(), true);
}
BENCHMARK(BM_AgruparHojas5000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReemplazarYPintarHojas5000(benchmark::State& estado) {
    auto& c = ponerControlador();
    auto pantalla = std::make_unique<HojasTrabajoListaPantalla>();
    pantalla->resize(1280, 800);
    pantalla->show();
    // Lets the window show itself before the loop, so the first opening is not charged to the list
    // change.
    QApplication::processEvents();
    const QList<CrmServicio> a = hojasBench(0);
    const QList<CrmServicio> b = hojasBench(1);
    bool turno = false;
    for (auto _ : estado) {
        // Alternates the two lists, starting with b, so that each pass assigns different content
        // from the one before.
        c.hojas = turno ? a : b;
        turno = !turno;
        // Gives pending events their turn before the capture; grab then forces the window to be
        // painted.
        QApplication::processEvents();
        const QPixmap cuadro = pantalla->grab();
        benchmark::DoNotOptimize(cuadro.cacheKey());
    }
    // Confirms that the model really received the sheets; without this, painting an empty list
    // would give an excellent time.
    if (pantalla->modelo()->rowCount() < 5000) estado.SkipWithError("la lista no se llenó");
    // The screen goes before its controller, so it never outlives the object whose list it shows.
    pantalla.reset();
    Registro::instancia().quitar<HojasTrabajoController>(QString(), true);
}
BENCHMARK(BM_ReemplazarYPintarHojas5000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Lo que tarda, repartido entre vueltas del ciclo de eventos, en medirse la lista entera
// (hasta que la última tarjeta tiene su lugar): no detiene la ventana, pero se informa.
void BM_MedirListaEntera5000(benchmark::State& estado) {
    auto& c = ponerControlador();
    auto pantalla = std::make_unique<HojasTrabajoListaPantalla>();
    pantalla->resize(1280, 800);
    pantalla->show();
    QApplication::processEvents();
    const QList<CrmServicio> a = hojasBench(0);
    const QList<CrmServicio> b = hojasBench(1);
    bool turno = false;
    for (auto _ : estado) {
        c.hojas = turno ? a : b;
        turno = !turno;
        QApplication::processEvents();
        // The index is taken after processing events, when the model has had its chance to take
        // the new list.
        const QModelIndex ultima = pantalla->modelo()->index(pantalla->modelo()->rowCount() - 1, 0);
        // The view gives a valid rectangle once the last row has its place, so the loop keeps
        // turning the event cycle until then, and all those turns count as time.
        while (!pantalla->vista()->visualRect(ultima).isValid())
            QApplication::processEvents();
    }
    pantalla.reset();
    Registro::instancia().quitar<HojasTrabajoController>(QString(), true);
}
BENCHMARK(BM_MedirListaEntera5000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The theme is applied after creating the application and before any screen exists, and the
    // object lives until main ends.
    AplicadorTema tema;
    tema.aplicar(ModoTema::light);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cerrarRegistroAlSalir();
    return 0;
}
