// El tiempo de procesador del hilo de la ventana por cada escaneo en el editor de ventas con 30
// renglones a la vista (1280×720): el código tecleado como lo manda un lector, más Enter, hasta
// que el renglón quedó sumado y la pantalla repintada. El ancla, en la misma corrida y alternada
// con el editor, es un QLineEdit solo en una ventana del mismo tamaño que recibe las mismas
// teclas (y se vacía con Enter, como el buscador). También lo que gasta la ventana quieta, en
// milisegundos de procesador por segundo, con el editor a la vista.
#include "apoyo/esperar.h"
#include "apoyo_escala.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/plataforma/carpetas_app.h"
#include "modulos/ventas/crear_venta/crear_venta_pantalla.h"
#include "modulos/ventas/crear_venta/montaje_editor.h"
#include "services/api_articulo_service.h"
#include "services/api_kit_service.h"
#include "services/api_precarga_service.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"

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

constexpr int kArticulos = 60;
constexpr int kRenglones = 30;

double cpuHiloMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

QString skuDe(int i) {
    return QStringLiteral("75010%1").arg(i, 5, 10, QLatin1Char('0'));
}

// Lo que queda en la cola (repintados incluidos) se atiende antes de leer el reloj.
void asentar() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Las teclas de un lector: el código y Enter, cada una atendida (y pintada) antes de la otra.
void escanear(QWidget* campo, const QString& codigo) {
    for (const QChar c : codigo) {
        QTest::keyClick(campo, c.toLatin1());
        asentar();
    }
    QTest::keyClick(campo, Qt::Key_Return);
}

class Montaje : public pruebas::MontajeEditor {
public:
    Montaje() {
        montarBase();
        registrarServiciosEditor();
        servicio<ApiArticuloService>();
        servicio<ApiKitService>();
        servicio<ApiPrecargaService>();
        servicio<BusquedaArticulosService>();
        Json articulos = Json::array();
        for (int i = 1; i <= kArticulos; ++i)
            articulos.push_back(Json{{"idArticulo", i},
                                     {"nombre", QStringLiteral("Tornillo de acero %1 pulgadas").arg(i).toStdString()},
                                     {"sku", skuDe(i).toStdString()},
                                     {"precioVenta", 10.5 + i}});
        backend_->responder("GET", "/articulos", 200, articulos);
        backend_->responder("GET", "/kits", 200, Json::array());
        c = &crearEditor();
        pruebas::hastaQue([&] { return !c->cargando.value() && c->catalogo.value().size() == kArticulos; }, 20000);
        QList<VentaLinea> lineas;
        for (int i = 1; i <= kRenglones; ++i)
            lineas << pruebas::lineaEditor(i, QStringLiteral("Tornillo de acero %1 pulgadas").arg(i), 10.5 + i, 1);
        c->lineasService().asignarLineas(lineas);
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
    double cantidad(int id) const {
        for (const auto& l : c->lineas().value())
            if (l.idArticulo == id) return l.cantidad;
        return 0;
    }
    CrearVentaController* c = nullptr;
    QMainWindow ventana;
    CrearVentaPantalla* pantalla = nullptr;
    QLineEdit* campo = nullptr;
};

void BM_EscaneoEnEditor(benchmark::State& estado) {
    Montaje m;
    if (!m.campo) {
        estado.SkipWithError("el editor no tiene buscador");
        return;
    }
    QMainWindow ventanaAncla;
    ventanaAncla.resize(1280, 720);
    auto* ancla = new QLineEdit;
    ventanaAncla.setCentralWidget(ancla);
    QObject::connect(ancla, &QLineEdit::returnPressed, ancla, &QLineEdit::clear);
    ventanaAncla.show();
    (void)QTest::qWaitForWindowExposed(&ventanaAncla);

    std::vector<double> propios, anclas;
    bench::MedidorDetencion medidor;
    int n = 0;
    for (auto _ : estado) {
        const int id = 1 + (n++ % kRenglones);
        const double antes = m.cantidad(id);
        const QString codigo = skuDe(id);

        // Cada ventana se mide sola: la otra, oculta, no pinta ni atiende nada mientras tanto.
        ventanaAncla.hide();
        m.ventana.show();
        m.ventana.activateWindow();
        m.campo->setFocus();
        asentar();
        medidor.empezar();
        double t0 = cpuHiloMs();
        escanear(m.campo, codigo);
        pruebas::hastaQue([&] { return m.cantidad(id) > antes && m.campo->text().isEmpty(); }, 5000);
        asentar();
        propios.push_back(cpuHiloMs() - t0);
        estado.counters["detencion_ms"] = std::max<double>(estado.counters["detencion_ms"], medidor.terminarMs());
        if (m.cantidad(id) <= antes) estado.SkipWithError("el escaneo no sumó el renglón");

        m.ventana.hide();
        ventanaAncla.show();
        ventanaAncla.activateWindow();
        ancla->setFocus();
        asentar();
        t0 = cpuHiloMs();
        escanear(ancla, codigo);
        asentar();
        anclas.push_back(cpuHiloMs() - t0);
    }
    const double propio = bench::mediana(propios);
    const double base = bench::mediana(anclas);
    estado.counters["cpu_escaneo_ms"] = propio;
    estado.counters["cpu_ancla_ms"] = base;
    estado.counters["razon_ancla"] = base > 0 ? propio / base : 0;
    estado.counters["renglones"] = static_cast<double>(m.c->lineas().value().size());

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
    benchmark::RegisterBenchmark("BM_EscaneoEnEditor", BM_EscaneoEnEditor)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(40)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    nuvra::cerrarRegistroAlSalir();
    return 0;
}
