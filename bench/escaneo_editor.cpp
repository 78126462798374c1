// El tiempo de procesador del hilo de la ventana por cada artículo escaneado en el editor de
// ventas con N renglones a la vista (1280×720; N = 30 y 200): el código tecleado como lo manda
// un lector, más Enter, hasta que el renglón nuevo quedó en el carrito y la pantalla repintada.
// El ancla, en la misma corrida y alternada con el editor, es la inserción de ese mismo renglón
// en el modelo propio del carrito (sus tarjetas solas, en una ventana del mismo tamaño y con
// los mismos N renglones): lo que cuesta ver el renglón, sin el lector, la búsqueda ni el
// editor. También la detención más larga del hilo de la ventana en cada escaneo (y en cada
// inserción del ancla) y lo que gasta la ventana quieta, en milisegundos de procesador por
// segundo, con el editor a la vista.
#include "apoyo/esperar.h"
#include "apoyo_escala.h"
#include "core/escaner/entrada_lector_teclado.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/plataforma/carpetas_app.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/ventas/crear_venta/crear_venta_pantalla.h"
#include "modulos/ventas/crear_venta/lista_gestos_carrito.h"
#include "modulos/ventas/crear_venta/montaje_editor.h"
#include "modulos/ventas/crear_venta/venta_carrito_tarjetas.h"
#include "services/api_articulo_service.h"
#include "services/api_kit_service.h"
#include "services/api_precarga_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <ctime>
#include <vector>

using namespace nuvra;

namespace {

// Los que se escanean en cada vuelta: no están en el carrito, así cada escaneo agrega un renglón.
constexpr int kEscaneables = 40;

double cpuHiloMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

QString skuDe(int i) {
    return QStringLiteral("75010%1").arg(i, 5, 10, QLatin1Char('0'));
}

QString nombreDe(int i) {
    return QStringLiteral("Tornillo de acero %1 pulgadas").arg(i);
}

// Lo que queda en la cola (repintados incluidos) se atiende antes de leer el reloj.
void asentar() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Las teclas de un lector: el código y Enter, cada una atendida (y pintada) antes de la otra.
void escanear(QWindow* ventana, const QString& codigo) {
    for (const QChar c : codigo) {
        QTest::keyClick(ventana, c.toLatin1());
        asentar();
    }
    QTest::keyClick(ventana, Qt::Key_Return);
}

QList<VentaLinea> lineasBase(int renglones) {
    QList<VentaLinea> lineas;
    for (int i = 1; i <= renglones; ++i)
        lineas << pruebas::lineaEditor(i, nombreDe(i), 10.5 + i, 1);
    return lineas;
}

class Montaje : public pruebas::MontajeEditor {
public:
    explicit Montaje(int renglones)
        : renglones_(renglones) {
        montarBase();
        registrarServiciosEditor();
        servicio<ApiArticuloService>();
        servicio<ApiKitService>();
        servicio<ApiPrecargaService>();
        servicio<BusquedaArticulosService>();
        Json articulos = Json::array();
        for (int i = 1; i <= renglones + kEscaneables; ++i)
            articulos.push_back(Json{{"idArticulo", i},
                                     {"nombre", nombreDe(i).toStdString()},
                                     {"sku", skuDe(i).toStdString()},
                                     {"precioVenta", 10.5 + i}});
        backend_->responder("GET", "/articulos", 200, articulos);
        backend_->responder("GET", "/kits", 200, Json::array());
        c = &crearEditor();
        pruebas::hastaQue(
            [&] { return !c->cargando.value() && c->catalogo.value().size() == renglones + kEscaneables; },
            20000);
        c->lineasService().asignarLineas(lineasBase(renglones));
        ventana.resize(1280, 720);
        pantalla = new CrearVentaPantalla(true);
        ventana.setCentralWidget(pantalla);
        ventana.show();
        (void)QTest::qWaitForWindowExposed(&ventana);
        campo = pantalla->findChild<QLineEdit*>(QStringLiteral("busquedaArticuloVenta"));
        asentar();
    }
    ~Montaje() {
        delete pantalla;
        Registro::instancia().quitar<CrearVentaController>();
        desmontarBackend();
    }
    // El carrito vuelve a sus N renglones, fuera de la medida.
    void restaurar() {
        c->lineasService().asignarLineas(lineasBase(renglones_));
        Q_EMIT c->actualizar(CrearVentaController::GrupoRedibujo::lineas |
                             CrearVentaController::GrupoRedibujo::totales);
        asentar();
    }
    qsizetype renglones() const { return c->lineas().value().size(); }

    CrearVentaController* c = nullptr;
    QMainWindow ventana;
    CrearVentaPantalla* pantalla = nullptr;
    QLineEdit* campo = nullptr;

private:
    int renglones_;
};

void BM_EscaneoEnEditor(benchmark::State& estado) {
    const int renglones = static_cast<int>(estado.range(0));
    Montaje m(renglones);
    if (!m.campo) {
        estado.SkipWithError("el editor no tiene buscador");
        return;
    }
    // El ancla: las tarjetas del carrito solas, con los mismos renglones.
    QMainWindow ventanaAncla;
    ventanaAncla.resize(1280, 720);
    auto* tarjetas = new VentaCarritoTarjetas(lineasBase(renglones), {});
    // Como en el editor de escritorio: el carrito se desplaza solo y pinta lo que se ve.
    tarjetas->lista()->setDesplazable(true);
    ventanaAncla.setCentralWidget(tarjetas);
    ventanaAncla.show();
    (void)QTest::qWaitForWindowExposed(&ventanaAncla);

    std::vector<double> propios, anclas;
    bench::MedidorDetencion medidor;
    int n = 0;
    for (auto _ : estado) {
        const int id = renglones + 1 + (n++ % kEscaneables);
        const QString codigo = skuDe(id);

        // Cada ventana se mide sola: la otra, oculta, no pinta ni atiende nada mientras tanto.
        ventanaAncla.hide();
        m.ventana.show();
        m.ventana.activateWindow();
        m.restaurar();
        m.campo->setFocus();
        asentar();
        medidor.empezar();
        double t0 = cpuHiloMs();
        escanear(m.ventana.windowHandle(), codigo);
        pruebas::hastaQue([&] { return m.renglones() == renglones + 1; }, 5000);
        asentar();
        propios.push_back(cpuHiloMs() - t0);
        estado.counters["detencion_ms"] = std::max<double>(estado.counters["detencion_ms"], medidor.terminarMs());
        if (m.renglones() != renglones + 1) estado.SkipWithError("el escaneo no agregó el renglón");

        m.ventana.hide();
        ventanaAncla.show();
        ventanaAncla.activateWindow();
        tarjetas->ponerLineas(lineasBase(renglones));
        asentar();
        QList<VentaLinea> conNuevo = lineasBase(renglones);
        conNuevo << pruebas::lineaEditor(id, nombreDe(id), 10.5 + id, 1);
        medidor.empezar();
        t0 = cpuHiloMs();
        tarjetas->ponerLineas(conNuevo);
        tarjetas->lista()->scrollToBottom();
        asentar();
        anclas.push_back(cpuHiloMs() - t0);
        estado.counters["detencion_insercion_ms"] =
            std::max<double>(estado.counters["detencion_insercion_ms"], medidor.terminarMs());
    }
    const double propio = bench::mediana(propios);
    const double base = bench::mediana(anclas);
    estado.counters["cpu_escaneo_ms"] = propio;
    estado.counters["cpu_insercion_modelo_ms"] = base;
    estado.counters["razon_ancla"] = base > 0 ? propio / base : 0;
    estado.counters["renglones"] = renglones;

    // La ventana quieta: lo que gasta sin teclas ni datos nuevos.
    ventanaAncla.hide();
    m.ventana.show();
    m.ventana.activateWindow();
    asentar();
    const double q0 = cpuHiloMs();
    QElapsedTimer reloj;
    reloj.start();
    QTest::qWait(1000);
    estado.counters["cpu_quieta_ms_por_s"] = (cpuHiloMs() - q0) * 1000.0 / static_cast<double>(reloj.elapsed());
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir raiz;
    CarpetasApp::ponerRaiz(raiz.path());
    AlmacenPreferencias::reemplazar(std::make_shared<AlmacenPreferenciasMemoria>());
    // Como en el programa: el lector decide qué es cada tecla antes que nadie.
    EntradaLectorTeclado::instalar();
    benchmark::RegisterBenchmark("BM_EscaneoEnEditor", BM_EscaneoEnEditor)
        ->Arg(30)
        ->Arg(200)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(40)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    nuvra::cerrarRegistroAlSalir();
    return 0;
}
