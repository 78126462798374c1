// Rendimiento del borrador del editor de ventas: cada tecla en el cliente, la nota, el
// descuento o el pie arma el documento entero y lo manda a las preferencias del disco. Con
// 200 renglones, la meta es que la mediana de una tecla no pase de 3 ms. Aparte, las dos
// mitades: armar el texto y escribirlo en el archivo (lo que hace el hilo de escritura).
// - 200 cambios seguidos del carrito del catálogo, guardado en las preferencias del disco:
//   ninguna escritura en las preferencias detiene a la ventana más de 2 ms (max_ms).
#include "core/settings/app_settings_service.h"
#include "data/auth/auth_session_store.h"
#include "marco/json/json.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/plataforma/preferencias_pendientes.h"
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

// El almacén del archivo con cada escritura cronometrada: lo que la ventana espera al guardar.
class AlmacenCronometrado : public AlmacenPreferencias {
public:
    explicit AlmacenCronometrado(const QString& ruta)
        : archivo_(ruta) {}
    std::optional<QVariant> leer(const QString& clave) const override { return archivo_.leer(clave); }
    void escribir(const QString& clave, const QVariant& valor) override {
        QElapsedTimer t;
        t.start();
        archivo_.escribir(clave, valor);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    void quitar(const QString& clave) override { archivo_.quitar(clave); }
    bool contiene(const QString& clave) const override { return archivo_.contiene(clave); }
    QStringList claves() const override { return archivo_.claves(); }

    std::vector<double> ms;

private:
    AlmacenPreferenciasArchivo archivo_;
};

// 200 cambios del carrito uno tras otro (altas de artículos distintos y luego de uno ya
// puesto), cada uno medido por su cuenta: el carrito entero va a las preferencias en cada uno.
void BM_CambiosCarrito200(benchmark::State& estado) {
    auto& r = Registro::instancia();
    r.limpiar();
    const QString ruta = carpeta->filePath(QStringLiteral("preferencias_carrito.ini"));
    auto almacen = std::make_shared<AlmacenCronometrado>(ruta);
    AlmacenPreferencias::reemplazar(almacen);
    AlmacenPreferencias::actual().ponerEntero(AuthSessionStore::claveUsuarioId, 7);
    AlmacenPreferencias::actual().ponerTexto(AuthSessionStore::claveUsuarioNombre, QStringLiteral("ana"));
    r.crear<AuthSessionStore>();
    auto& carrito = r.crear<CarritoLocalService>();
    almacen->ms.clear();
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
    // El cambio entero (armar el texto del carrito y avisar a quien lo observa) y, aparte, la
    // escritura en el almacén, que es lo que tiene que quedar bajo 2 ms.
    std::sort(ms.begin(), ms.end());
    estado.counters["cambio_mediana_ms"] = ms[ms.size() / 2];
    estado.counters["cambio_max_ms"] = ms.back();
    std::vector<double>& escrituras = almacen->ms;
    std::sort(escrituras.begin(), escrituras.end());
    estado.counters["escrituras"] = double(escrituras.size());
    estado.counters["mediana_ms"] = escrituras.empty() ? 0 : escrituras[escrituras.size() / 2];
    estado.counters["max_ms"] = escrituras.empty() ? 0 : escrituras.back();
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
