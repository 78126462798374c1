// Rendimiento del borrador del editor de ventas: cada tecla en el cliente, la nota, el
// descuento o el pie arma el documento entero y lo manda a las preferencias del disco. Con
// 200 renglones, la meta es que la mediana de una tecla no pase de 3 ms. Aparte, las dos
// mitades: armar el texto y escribirlo en el archivo (lo que hace el hilo de escritura).
// - 200 cambios seguidos del carrito del catálogo, guardado en las preferencias del disco:
//   ningún cambio detiene a la ventana más de 2 ms (el contador max_ms).
#include "core/settings/app_settings_service.h"
#include "data/auth/auth_session_store.h"
#include "marco/json/json.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/plataforma/preferencias_pendientes.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"
#include "modulos/articulos/services/carrito_local_service.h"
#include "modulos/ventas/crear_venta/crear_venta_controller.h"
#include "modulos/ventas/services/venta_borrador_service.h"
#include "modulos/ventas/services/venta_documento_operaciones_service.h"
#include "modulos/ventas/services/venta_lineas_service.h"
#include "modulos/ventas/services/venta_pie_cotizacion_service.h"
#include "services/api_ventas_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace nuvra;

namespace {

QTemporaryDir* carpeta = nullptr;

QList<VentaLinea> renglones(int n) {
    QList<VentaLinea> lista;
    lista.reserve(n);
    for (int i = 1; i <= n; ++i) {
        VentaLinea l;
        l.idArticulo = 1000 + i;
        l.nombreArticulo = QStringLiteral("CÁMARA DOMO 4 MP CON VISIÓN NOCTURNA MODELO %1").arg(i);
        l.nombreArticuloCatalogo = QStringLiteral("Cámara domo 4 MP con visión nocturna modelo %1").arg(i);
        l.imagenUrl = QStringLiteral("https://imagenes.ejemplo.mx/articulos/%1/foto-principal.jpg").arg(i);
        l.sku = QStringLiteral("CAM-DOMO-%1").arg(i);
        l.skuProveedor = QStringLiteral("PRV-%1").arg(i);
        l.claveProdServ = QStringLiteral("46171610");
        l.precioUnitario = 1249.9 + i;
        l.cantidad = 1 + i % 4;
        if (i % 10 == 0) {
            l.idArticulo.reset();
            l.idKit = i;
            l.componentesKit = QList<KitComponenteSnapshot>{
                {2.0 * l.cantidad, QStringLiteral("CABLE UTP"), QStringLiteral("UTP")},
                {1.0 * l.cantidad, QStringLiteral("FUENTE 12V"), QStringLiteral("F12")}};
        }
        lista << l;
    }
    return lista;
}

// El editor de la ruta con un documento de n renglones y su clave de borrador puesta.
CrearVentaController& editor(int n) {
    auto& r = Registro::instancia();
    r.limpiar();
    AlmacenPreferencias::reemplazar(
        std::make_shared<AlmacenPreferenciasArchivo>(carpeta->filePath(QStringLiteral("preferencias.ini"))));
    AlmacenPreferencias::actual().ponerEntero(AuthSessionStore::claveUsuarioId, 7);
    AlmacenPreferencias::actual().ponerTexto(AuthSessionStore::claveUsuarioNombre, QStringLiteral("ana"));
    r.crear<AppSettingsService>();
    r.crear<AuthSessionStore>();
    r.crear<ApiVentasService>();
    r.crear<VentaDocumentoOperacionesService>();
    r.crear<VentaLineasService>();
    r.crear<VentaBorradorService>();
    r.crear<VentaPieCotizacionService>();
    auto& c = r.crear<CrearVentaController>();
    c.lineasService().asignarLineas(renglones(n));
    return c;
}

void BM_TeclaGuardaBorrador(benchmark::State& estado) {
    auto& c = editor(static_cast<int>(estado.range(0)));
    int tecla = 0;
    for (auto _ : estado) {
        // Una tecla en el descuento: el campo avisa y el borrador se escribe entero.
        c.descuentoController().ponerTexto(QString::number(++tecla % 1000));
    }
    // El disco va aparte, en orden; la cuenta es lo que tarda la tecla en la pantalla.
    c.borradorService().esperarEscrituras();
    const auto guardado = AlmacenPreferencias::actual().texto(*c.borradorService().clave());
    estado.counters["bytes"] = guardado ? double(guardado->toUtf8().size()) : 0;
}
BENCHMARK(BM_TeclaGuardaBorrador)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ArmarTextoBorrador(benchmark::State& estado) {
    auto& c = editor(static_cast<int>(estado.range(0)));
    for (auto _ : estado) {
        const QString texto = json::aTexto(c.construirDatosBorrador().toJson());
        benchmark::DoNotOptimize(texto.size());
    }
}
BENCHMARK(BM_ArmarTextoBorrador)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_EscribirTextoBorrador(benchmark::State& estado) {
    auto& c = editor(static_cast<int>(estado.range(0)));
    const QString texto = json::aTexto(c.construirDatosBorrador().toJson());
    for (auto _ : estado)
        AlmacenPreferencias::actual().ponerTexto(*c.borradorService().clave(), texto);
}
BENCHMARK(BM_EscribirTextoBorrador)->Arg(200)->Unit(benchmark::kMillisecond);

// 200 cambios del carrito uno tras otro (altas de artículos distintos y luego de uno ya
// puesto), cada uno medido por su cuenta: el carrito entero va a las preferencias en cada uno.
void BM_CambiosCarrito200(benchmark::State& estado) {
    auto& r = Registro::instancia();
    r.limpiar();
    const QString ruta = carpeta->filePath(QStringLiteral("preferencias_carrito.ini"));
    AlmacenPreferencias::reemplazar(std::make_shared<AlmacenPreferenciasArchivo>(ruta));
    AlmacenPreferencias::actual().ponerEntero(AuthSessionStore::claveUsuarioId, 7);
    AlmacenPreferencias::actual().ponerTexto(AuthSessionStore::claveUsuarioNombre, QStringLiteral("ana"));
    r.crear<AuthSessionStore>();
    auto& carrito = r.crear<CarritoLocalService>();
    for (int i = 0; i < 100 && !carrito.clavePersistencia(); ++i)
        QCoreApplication::processEvents();
    std::vector<double> ms;
    for (auto _ : estado) {
        for (int i = 1; i <= 200; ++i) {
            ArticuloListaItem a;
            a.idArticulo = i <= 150 ? i : 1;
            a.nombre = QStringLiteral("Cámara domo 4 MP con visión nocturna modelo %1").arg(a.idArticulo);
            a.sku = QStringLiteral("CAM-DOMO-%1").arg(a.idArticulo);
            a.precioVenta = 1249.9 + i;
            QElapsedTimer t;
            t.start();
            carrito.agregar(a);
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    guardarPreferenciasPendientes();
    std::sort(ms.begin(), ms.end());
    estado.counters["mediana_ms"] = ms[ms.size() / 2];
    estado.counters["p99_ms"] = ms[ms.size() * 99 / 100];
    estado.counters["max_ms"] = ms.back();
    r.limpiar();
}
BENCHMARK(BM_CambiosCarrito200)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir raiz;
    carpeta = &raiz;
    CarpetasApp::ponerRaiz(raiz.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cerrarRegistroAlSalir();
    return 0;
}
