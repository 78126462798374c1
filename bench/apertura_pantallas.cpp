// La pausa del hilo de la ventana al abrir /configuracion y /listar-articulos (con un
// catálogo de 200 artículos en el servidor falso): desde que se pide la ruta hasta que la
// pantalla terminó su primera carga, la distancia más larga entre dos vueltas de un
// temporizador de 1 ms en ese hilo. Como ancla, en la misma corrida, la misma medida al abrir
// una página que es solo un texto. Cada pantalla se abre once veces, alternada con el ancla;
// la primera apertura (la que arma los controladores) se da aparte.
#include "apoyo/backend_falso.h"
#include "apoyo/catalogo_generado.h"
#include "apoyo/montaje_cliente.h"
#include "core/diagnostics/app_console_service.h"
#include "core/diagnostics/bitacora_consola.h"
#include "data/auth/auth_api_service.h"
#include "data/auth/auth_repository.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "core/settings/app_settings_service.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "apoyo_escala.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "routes/app_pages.h"
#include "services/api_articulo_service.h"
#include "services/api_sistema_service.h"
#include "services/capacidades_service.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <vector>

using namespace nuvra;

namespace {

// Una ruta que existe, con su pantalla cambiada por un texto.
const QString rutaAncla = QStringLiteral("/detalle-articulo");

class Montaje : public pruebas::MontajeCliente {
public:
    Montaje() {
        montarBackend();
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AuthSessionStore>();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<AuthApiService>();
        r.crear<AuthRepository>();
        r.crear<CapacidadesService>();
        r.crear<ApiSistemaService>();
        r.crear<ApiArticuloService>();
        r.crear<BusquedaArticulosService>();
        BitacoraConsola::reemplazar(std::make_shared<BitacoraConsolaMemoria>());
        r.crear<AppConsoleService>();
        Json items = Json::array();
        for (const auto& a : pruebas::generarCatalogo(200))
            items.push_back(pruebas::articuloGeneradoComoJson(a));
        const Json pagina{{"items", items}, {"total", 200}, {"totalPaginas", 4}};
        const pruebas::RespuestaFalsa conPagina = pruebas::RespuestaFalsa::json(200, pagina);
        const pruebas::RespuestaFalsa todos = pruebas::RespuestaFalsa::json(200, items);
        backend_->responderCon("GET", "/articulos", [conPagina, todos](const pruebas::PeticionRecibida& p) {
            return p.tieneParametro("pagina") ? conPagina : todos;
        });
        AppPages::reemplazarAdjunto(rutaAncla, AppPages::Adjunto{[] { return new QLabel(QStringLiteral("ancla")); }, {}});
        ventana.resize(1280, 720);
        auto* pila = new QStackedWidget(&ventana);
        ventana.setCentralWidget(pila);
        nav = std::make_unique<Navegador>(*pila, AppPages::paginas());
        ventana.show();
    }
    ~Montaje() {
        nav.reset();
        desmontarBackend();
    }
    QMainWindow ventana;
    std::unique_ptr<Navegador> nav;
};

Montaje& montaje() {
    static Montaje m;
    return m;
}

// Pide la ruta desde el ciclo de eventos y lo deja girar `ms`: la pausa más larga del hilo.
double abrir(const QString& ruta, int ms = 400) {
    bench::MedidorDetencion vigia;
    QEventLoop ciclo;
    vigia.empezar();
    QTimer::singleShot(2, &ciclo, [&] { montaje().nav->reemplazarTodoCon(ruta); });
    QTimer::singleShot(ms, &ciclo, &QEventLoop::quit);
    ciclo.exec();
    return vigia.terminarMs();
}

void medirApertura(benchmark::State& estado, const QString& ruta) {
    abrir(rutaAncla);
    const double primera = abrir(ruta);
    std::vector<double> pausas, ancla;
    for (auto _ : estado) {
        ancla.push_back(abrir(rutaAncla));
        pausas.push_back(abrir(ruta));
    }
    const bench::Resumen r = bench::resumir(pausas), a = bench::resumir(ancla);
    estado.counters["primera_pausa_ms"] = primera;
    estado.counters["pausa_mediana_ms"] = r.mediana;
    estado.counters["pausa_max_ms"] = r.maximo;
    estado.counters["ancla_pausa_mediana_ms"] = a.mediana;
    estado.counters["razon_mediana"] = a.mediana > 0 ? r.mediana / a.mediana : 0;
}

void BM_AbrirConfiguracion(benchmark::State& estado) {
    medirApertura(estado, QStringLiteral("/configuracion"));
}
BENCHMARK(BM_AbrirConfiguracion)->Unit(benchmark::kMillisecond)->Iterations(11);

void BM_AbrirListaArticulos(benchmark::State& estado) {
    medirApertura(estado, QStringLiteral("/listar-articulos"));
}
BENCHMARK(BM_AbrirListaArticulos)->Unit(benchmark::kMillisecond)->Iterations(11);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    montaje();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    montaje().nav.reset();
    return 0;
}
