// Rendimiento del buscador del catálogo en el equipo: de la consulta a la primera página
// ordenada, sobre un catálogo en memoria (50 000 artículos, o los de --articulos=N), por
// el camino que sigue el inventario cuando el servidor no encuentra el
// texto: la página vacía del servidor (falso, en 127.0.0.1), el filtro tolerante sobre el
// catálogo ya descargado, los filtros locales, el orden por relevancia y el corte de la
// página.
//
// En la misma corrida, como ancla, un recorrido ingenuo del mismo catálogo (cada artículo
// con su texto ya normalizado, cada palabra de la consulta buscada en él), la razón entre
// los dos, la pausa más larga del hilo de la ventana (un temporizador de 1 ms en él) y lo
// que crece la memoria residente al poner el catálogo con su índice en la lista, por artículo.
#include "apoyo/backend_falso.h"
#include "apoyo/catalogo_generado.h"
#include "ancla_busqueda.h"
#include "apoyo/esperar.h"
#include "config/api_config.h"
#include "marco/registro.h"
#include "apoyo_escala.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "services/api_articulo_service.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <vector>

using namespace nuvra;

namespace {

int tamano = 50000;

const QList<ArticuloListaItem>& catalogo() {
    static const QList<ArticuloListaItem> c = pruebas::generarCatalogo(tamano);
    return c;
}

QString primerCodigoBarrasDesde(qsizetype i) {
    while (catalogo().at(i).codigoBarras.isEmpty())
        ++i;
    return catalogo().at(i).codigoBarras;
}

// Consultas como las que se escriben en el mostrador: palabras sueltas, frases, errores de
// dedo, sinónimos, megapíxeles, claves y códigos de barras.
const QStringList& mezcla() {
    static const QStringList m{
        QStringLiteral("camara"),         QStringLiteral("cable utp"),       QStringLiteral("hikvison"),
        QStringLiteral("disco duro 2tb"), QStringLiteral("bala 4mp"),        primerCodigoBarrasDesde(2500),
        QStringLiteral("nvr 8 canales"),  QStringLiteral("fuente de poder"), QStringLiteral("conector rj45"),
        QStringLiteral("audifonos"),      catalogo().at(4321).sku,           catalogo().at(777).skuProveedor,
        QStringLiteral("radio baofeng"),  QStringLiteral("caja registro"),   QStringLiteral("micro sd 64"),
        QStringLiteral("zzqx"),
    };
    return m;
}

struct Entorno {
    std::unique_ptr<pruebas::BackendFalso> backend;
    std::unique_ptr<ListarArticulosController> controlador;
    double kibPorArticulo = 0, mibEstado = 0;
};

Entorno& entorno() {
    static Entorno e = [] {
        Entorno r;
        r.backend = std::make_unique<pruebas::BackendFalso>();
        ApiConfig::fijar(r.backend->url());
        Json todos = Json::array();
        for (const auto& a : catalogo())
            todos.push_back(pruebas::articuloGeneradoComoJson(a));
        const pruebas::RespuestaFalsa vacia = pruebas::RespuestaFalsa::json(
            200, Json{{"items", Json::array()}, {"total", 0}, {"totalPaginas", 0}});
        const pruebas::RespuestaFalsa completo = pruebas::RespuestaFalsa::json(200, todos);
        todos = Json();
        r.backend->responderCon("GET", "/articulos", [vacia, completo](const pruebas::PeticionRecibida& p) {
            return p.tieneParametro("pagina") ? vacia : completo;
        });
        Registro::instancia().crear<ApiArticuloService>();
        Registro::instancia().crear<BusquedaArticulosService>();
        malloc_trim(0);
        const double antes = bench::memoriaResidenteKiB();
        r.controlador = std::make_unique<ListarArticulosController>();
        // La primera búsqueda larga descarga el catálogo y prepara su índice; eso pasa una
        // vez y no entra en la medición de tiempo, sí en la de memoria.
        r.controlador->busqueda = QStringLiteral("calentar");
        pruebas::esperar(r.controlador->cargarPaginaCatalogo(), 600000);
        for (const QString& q : mezcla()) {
            r.controlador->busqueda = q;
            pruebas::esperar(r.controlador->cargarPaginaCatalogo(), 600000);
        }
        malloc_trim(0);
        const double crecimiento = bench::memoriaResidenteKiB() - antes;
        r.kibPorArticulo = crecimiento / double(catalogo().size());
        r.mibEstado = crecimiento / 1024;
        return r;
    }();
    return e;
}

QList<ArticuloListaItem> primeraPagina(const QString& consulta) {
    ListarArticulosController& c = *entorno().controlador;
    c.busqueda = consulta;
    pruebas::esperar(c.cargarPaginaCatalogo());
    return c.articulosPagina();
}

// El ancla: cada artículo con su nombre y sus códigos normalizados en un solo texto, y cada
// consulta buscada palabra por palabra en todos.
bench::RecorridoIngenuo prepararIngenuo() {
    bench::RecorridoIngenuo r;
    r.textos.reserve(catalogo().size());
    for (const auto& a : catalogo())
        r.textos.append(BusquedaArticulosService::normalizarTexto(a.nombre + u' ' + a.sku + u' ' + a.skuProveedor +
                                                                  u' ' + a.codigoBarras));
    return r;
}
const bench::RecorridoIngenuo& ingenuo() {
    static const bench::RecorridoIngenuo i = prepararIngenuo();
    return i;
}

void BM_PrimeraPagina(benchmark::State& estado) {
    const QString consulta = mezcla().at(estado.range(0));
    estado.SetLabel(consulta.toStdString());
    qsizetype hallados = 0;
    for (auto _ : estado) {
        const auto pagina = primeraPagina(consulta);
        benchmark::DoNotOptimize(pagina.size());
    }
    hallados = entorno().controlador->articulosFiltrados().size();
    estado.counters["hallados"] = double(hallados);
}
BENCHMARK(BM_PrimeraPagina)->DenseRange(0, 15)->Unit(benchmark::kMillisecond);

// Lo que cuesta una vez, al llegar el catálogo: preparar el índice de nombres y claves.
void BM_PrepararIndice(benchmark::State& estado) {
    BusquedaArticulosService buscador;
    for (auto _ : estado) {
        IndiceBusquedaArticulos indice = BusquedaArticulosService::prepararIndice(catalogo());
        buscador.indicesCoincidentes(indice, QStringLiteral("calentar"), false);
        benchmark::DoNotOptimize(indice.size());
    }
}
BENCHMARK(BM_PrepararIndice)->Unit(benchmark::kMillisecond)->Iterations(2);

// Cada vuelta corre toda la mezcla, alternada consulta por consulta con el ancla; los
// contadores dan mediana, p90 y peor caso por consulta de los dos, la razón de medianas, la
// pausa más larga del hilo de la ventana y la memoria por artículo de la lista con su índice.
void BM_MezclaConsultas(benchmark::State& estado) {
    std::vector<double> ms, ancla;
    bench::MedidorDetencion vigia;
    double pausaMax = 0;
    for (auto _ : estado) {
        for (const QString& q : mezcla()) {
            QElapsedTimer t;
            vigia.empezar();
            t.start();
            const auto pagina = primeraPagina(q);
            benchmark::DoNotOptimize(pagina.size());
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            pausaMax = std::max(pausaMax, vigia.terminarMs());
            t.start();
            benchmark::DoNotOptimize(ingenuo().contar(q));
            ancla.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    bench::contadoresConAncla(estado, catalogo().size(), ms, ancla, pausaMax);
    estado.counters["memoria_KiB_por_articulo"] = entorno().kibPorArticulo;
    estado.counters["memoria_estado_MiB"] = entorno().mibEstado;
}
BENCHMARK(BM_MezclaConsultas)->Unit(benchmark::kMillisecond)->Iterations(11);

} // namespace

int main(int argc, char** argv) {
    tamano = bench::tamanosDeLinea(argc, argv, "articulos", {tamano}).first();
    QGuiApplication app(argc, argv);
    catalogo();
    entorno();
    ingenuo();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    entorno().controlador.reset();
    cerrarRegistroAlSalir();
    entorno().backend.reset();
    return 0;
}
