// El escaneo de un código de barras con el servidor caído: ResolverEscaneoArticulo sobre la
// caché de 50,000 artículos (o los de --articulos=N[,M]). En la misma corrida: el ancla (la
// misma búsqueda por índice con sqlite3 a secas), la razón entre las dos y la detención más
// larga del hilo de la ventana. La mediana completa lleva el intento fallido al servidor;
// local_ms es solo la búsqueda en la caché y su mapeo, lo que se compara con el ancla.
// También la lista de artículos con el servidor caído: muestra el catálogo guardado, entero
// o filtrado por una búsqueda, con la detención más larga de la ventana mientras tanto y lo
// que tarda la ventana en cerrar la lista.
#include "apoyo_escala.h"
#include "apoyo/backend_falso.h"
#include "apoyo/catalogo_generado.h"
#include "apoyo/esperar.h"
#include "config/api_config.h"
#include "core/offline/codigos_articulo_cache.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_db.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/offline/outbox_repository.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/articulos/services/resolver_escaneo_articulo.h"
#include "services/api_articulo_service.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <vector>

using namespace nuvra;

namespace {

QTemporaryDir* carpeta = nullptr;

// La capa sin red sobre la caché de `total` artículos, guardada la primera vez que se pide ese
// tamaño y abierta de nuevo después. Devuelve la ruta de la base.
QString abrirCatalogoGuardado(int total) {
    Registro::instancia().limpiar();
    ContextoOffline::ponerConsultaEmpresa([] { return 1; });
    const QString ruta = carpeta->filePath(QStringLiteral("escaneo_%1.db").arg(total));
    const bool nueva = !QFile::exists(ruta);
    auto& db = Registro::instancia().poner(std::make_unique<OfflineDb>(ruta));
    pruebas::esperar(db.init());
    Registro::instancia().crear<OutboxRepository>();
    Registro::instancia().crear<OfflineOperacionesRepository>();
    auto& cache = Registro::instancia().crear<OfflineCacheRepository>();
    Registro::instancia().crear<ApiArticuloService>();
    for (int inicio = 1; nueva && inicio <= total; inicio += 1000) {
        QList<Json> pagina;
        for (int i = inicio; i < std::min(total + 1, inicio + 1000); ++i)
            pagina << bench::articuloDeFerreteria(i);
        pruebas::esperar(cache.upsertArticulosServidor(std::move(pagina), 1), 600000);
    }
    return ruta;
}

void BM_EscaneoSinRed(benchmark::State& estado) {
    const int total = static_cast<int>(estado.range(0));
    pruebas::BackendFalso backend;
    ApiConfig::fijar(backend.url());
    backend.cortar("GET", "/articulos/resolver-escaneo");
    const QString ruta = abrirCatalogoGuardado(total);
    auto& cache = buscar<OfflineCacheRepository>();

    bench::SqliteCrudo crudo(ruta);
    sqlite3_stmt* buscar = crudo.preparar(
        "SELECT c.localId, c.serverId, c.json FROM articulo_codigo k JOIN articulo_cache c ON c.localId = k.localId "
        "WHERE k.campo = 1 AND k.codigo = ? AND c.pendingDelete = 0");
    ResolverEscaneoArticulo resolver;
    std::vector<double> propios;
    std::vector<double> locales;
    std::vector<double> anclas;
    bench::MedidorDetencion medidor;
    medidor.empezar();
    quint32 semilla = 12345;
    for (auto _ : estado) {
        semilla = semilla * 1103515245u + 12345u;
        const int i = 1 + static_cast<int>(semilla % static_cast<quint32>(total));
        const QString codigo = QStringLiteral("750") + QString::number(1000000 + i);
        QElapsedTimer reloj;
        reloj.start();
        const ResultadoEscaneoArticulo r = pruebas::esperar(resolver.resolver(codigo));
        propios.push_back(static_cast<double>(reloj.nsecsElapsed()) / 1e6);
        estado.PauseTiming();
        if (r.articulos.size() != 1 || r.articulos.first().idArticulo != i) estado.SkipWithError("no halló el artículo");
        QElapsedTimer r1;
        r1.start();
        QList<std::pair<CampoCodigoArticulo, QString>> codigos{{CampoCodigoArticulo::barras, codigo}};
        const QList<Json> locales1 = pruebas::esperar(cache.articulosCachePorCodigo(std::move(codigos)));
        QList<ArticuloListaItem> mapeados;
        for (const Json& j : locales1)
            mapeados << ApiArticuloService::mapearArticuloJson(j);
        locales.push_back(static_cast<double>(r1.nsecsElapsed()) / 1e6);
        if (mapeados.size() != 1) estado.SkipWithError("la caché no halló el artículo");
        QElapsedTimer r2;
        r2.start();
        bench::SqliteCrudo::texto(buscar, 1, codigo.toUtf8());
        if (bench::SqliteCrudo::correr(buscar) != 1) estado.SkipWithError("el ancla no halló el artículo");
        anclas.push_back(static_cast<double>(r2.nsecsElapsed()) / 1e6);
        estado.ResumeTiming();
    }
    const double propio = bench::mediana(propios);
    const double local = bench::mediana(locales);
    const double ancla = bench::mediana(anclas);
    estado.counters["mediana_ms"] = propio;
    estado.counters["local_ms"] = local;
    estado.counters["ancla_ms"] = ancla;
    estado.counters["razon_ancla"] = ancla > 0 ? local / ancla : 0;
    estado.counters["detencion_ms"] = medidor.terminarMs();
    Registro::instancia().limpiar();
}

// Sin búsqueda, la lista muestra el catálogo guardado entero; con ella, lo que coincide (un
// artículo de cada ocho se llama "Taquete").
void BM_ListaSinRed(benchmark::State& estado) {
    const int total = static_cast<int>(estado.range(0));
    const bool conBusqueda = estado.range(1) != 0;
    pruebas::BackendFalso backend;
    ApiConfig::fijar(backend.url());
    backend.cortar("GET", "^/articulos");
    abrirCatalogoGuardado(total);
    Registro::instancia().crear<BusquedaArticulosService>();
    std::vector<double> tiempos;
    double detencion = 0;
    double cierre = 0;
    qsizetype mostrados = 0;
    {
        auto controlador = std::make_unique<ListarArticulosController>();
        ListarArticulosController& lista = *controlador;
        bench::MedidorDetencion medidor;
        for (auto _ : estado) {
            // Entre búsquedas se vuelve a la otra: cada vuelta reemplaza lo que la lista muestra.
            lista.busqueda = conBusqueda ? QStringLiteral("taquete") : QString();
            medidor.empezar();
            QElapsedTimer reloj;
            reloj.start();
            pruebas::esperar(lista.cargarPaginaCatalogo(), 600000);
            tiempos.push_back(static_cast<double>(reloj.nsecsElapsed()) / 1e6);
            detencion = std::max(detencion, medidor.terminarMs());
            mostrados = lista.articulos.value().size();
            estado.PauseTiming();
            lista.busqueda = conBusqueda ? QString() : QStringLiteral("taquete");
            pruebas::esperar(lista.cargarPaginaCatalogo(), 600000);
            estado.ResumeTiming();
        }
        // Cerrar la pantalla con lo que muestra: lo que tarda la ventana en destruir la lista.
        QElapsedTimer reloj;
        reloj.start();
        controlador.reset();
        cierre = static_cast<double>(reloj.nsecsElapsed()) / 1e6;
    }
    if (mostrados != (conBusqueda ? total / 8 : total)) estado.SkipWithError("la lista no mostró lo guardado");
    estado.counters["mediana_ms"] = bench::mediana(tiempos);
    estado.counters["mostrados"] = static_cast<double>(mostrados);
    estado.counters["detencion_ms"] = detencion;
    estado.counters["cierre_ms"] = cierre;
    Registro::instancia().limpiar();
}

// Un filtro puesto justo tras una búsqueda en el catálogo descargado que halla miles (el
// servidor no la encuentra): la búsqueda solo puntuó lo de la primera página y el filtro pide
// el orden de todo lo hallado. detencion_ms es la detención más larga de la ventana desde el
// filtro hasta leer su página; ancla_ms, en la misma corrida, lo que tarda en un solo hilo
// puntuar todo lo hallado con un índice propio (lo que la ventana hacía al leer esa página).
void BM_FiltroTrasBuscar(benchmark::State& estado) {
    const int total = static_cast<int>(estado.range(0));
    Registro::instancia().limpiar();
    pruebas::BackendFalso backend;
    ApiConfig::fijar(backend.url());
    const QList<ArticuloListaItem> catalogo = pruebas::generarCatalogo(total);
    Json todos = Json::array();
    for (const ArticuloListaItem& a : catalogo)
        todos.push_back(pruebas::articuloGeneradoComoJson(a));
    backend.responderCon("GET", "/articulos", [todos](const pruebas::PeticionRecibida& p) {
        if (p.tieneParametro("pagina"))
            return pruebas::RespuestaFalsa::json(200, Json{{"items", Json::array()}, {"total", 0}, {"totalPaginas", 0}});
        return pruebas::RespuestaFalsa::json(200, todos);
    });
    Registro::instancia().crear<ApiArticuloService>();
    Registro::instancia().crear<BusquedaArticulosService>();
    const QStringList consultas{QStringLiteral("camara"), QStringLiteral("cable")};
    BusquedaArticulosService propio;
    const IndiceBusquedaArticulos indice = BusquedaArticulosService::prepararIndice(catalogo);
    std::vector<double> detenciones, anclas;
    qsizetype hallados = 0;
    {
        auto controlador = std::make_unique<ListarArticulosController>();
        ListarArticulosController& lista = *controlador;
        bench::MedidorDetencion medidor;
        int vuelta = 0;
        for (auto _ : estado) {
            estado.PauseTiming();
            const QString consulta = consultas.at(vuelta++ % consultas.size());
            lista.filtroEstado = QStringLiteral("todos");
            lista.busqueda = consulta;
            pruebas::esperar(lista.cargarPaginaCatalogo(), 600000);
            estado.ResumeTiming();
            medidor.empezar();
            lista.cambiarFiltrosEstado(QStringLiteral("agotados"));
            pruebas::hastaQue([&] { return lista.filtroEstado.value() == QStringLiteral("agotados"); }, 600000);
            benchmark::DoNotOptimize(lista.articulosPagina().size());
            detenciones.push_back(medidor.terminarMs());
            estado.PauseTiming();
            const QString q = BusquedaArticulosService::normalizarTexto(consulta);
            const QStringList tokens = BusquedaArticulosService::tokenizarTexto(q);
            const QList<qsizetype> posiciones = propio.coincidentesConPuntajes(indice, consulta).first;
            hallados = posiciones.size();
            QElapsedTimer reloj;
            reloj.start();
            benchmark::DoNotOptimize(
                propio.puntajesRelevancia(indice, posiciones, q, tokens, propio.expandirTokens(tokens)).size());
            anclas.push_back(static_cast<double>(reloj.nsecsElapsed()) / 1e6);
            estado.ResumeTiming();
        }
    }
    const double detencion = *std::max_element(detenciones.begin(), detenciones.end());
    const double ancla = bench::mediana(anclas);
    estado.counters["detencion_ms"] = detencion;
    estado.counters["ancla_ms"] = ancla;
    estado.counters["razon_ancla"] = ancla > 0 ? detencion / ancla : 0;
    estado.counters["hallados"] = static_cast<double>(hallados);
    Registro::instancia().limpiar();
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QTemporaryDir raiz;
    carpeta = &raiz;
    CarpetasApp::ponerRaiz(raiz.path());
    AlmacenPreferencias::reemplazar(std::make_shared<AlmacenPreferenciasMemoria>());
    for (const int n : bench::tamanosDeLinea(argc, argv, "articulos", {50000})) {
        benchmark::RegisterBenchmark("BM_EscaneoSinRed", BM_EscaneoSinRed)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(51)
            ->UseRealTime();
        benchmark::RegisterBenchmark("BM_FiltroTrasBuscar", BM_FiltroTrasBuscar)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(8)
            ->UseRealTime();
        benchmark::RegisterBenchmark("BM_ListaSinRed", BM_ListaSinRed)
            ->Args({n, 0})
            ->Args({n, 1})
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    nuvra::cerrarRegistroAlSalir();
    return 0;
}
