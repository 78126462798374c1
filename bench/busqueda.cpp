// Rendimiento del buscador del catálogo en el equipo: de la consulta a la primera página
// ordenada, sobre un catálogo en memoria (50 000 artículos, o los de --articulos=N), por
// el camino que sigue el inventario cuando el servidor no encuentra el
// texto: la página vacía del servidor (falso, en 127.0.0.1), el filtro tolerante sobre el
// catálogo ya descargado, los filtros locales, el orden por relevancia y el corte de la
// página.
//
// En la misma corrida, como anclas, un recorrido ingenuo del mismo catálogo (cada artículo
// con su texto ya normalizado, cada palabra de la consulta buscada en él) y la primera página
// sin ordenar de una tabla FTS5 de SQLite con los mismos textos, la razón con cada una, la
// pausa más larga del hilo de la ventana (un temporizador de 1 ms en él) y lo que crece la
// memoria residente al poner el catálogo con su índice en la lista, por artículo.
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
#include <QHash>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#include <unordered_set>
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
    double kibPorArticulo = 0, mibEstado = 0, kibFusionPorArticulo = 0;
};

// Dónde quedan los bytes del catálogo que guarda la lista: el renglón de cada artículo y los
// bloques de memoria de sus textos y listas, cada bloque contado una vez (lo compartido entre
// artículos cuenta en el primero que lo tiene), por el tamaño que de verdad ocupa en el montón.
// Los textos propios de un artículo comparten un bloque, que cuenta en su nombre. Aparte, lo que
// se podría ahorrar: la reserva de la lista sin renglones y las letras de los textos iguales a
// otro ya visto que no comparten su memoria.
struct DesgloseLista {
    qsizetype articulos = 0;
    double renglon = 0;
    double holguraLista = 0, holguraResidente = 0;
    double repetidos = 0;
    std::vector<std::pair<const char*, double>> campos;
    double total() const {
        double t = renglon;
        for (const auto& [nombre, bytes] : campos)
            t += bytes;
        return t;
    }
};

DesgloseLista desglosarLista(const QList<ArticuloListaItem>& catalogo) {
    DesgloseLista d;
    d.articulos = catalogo.size();
    d.renglon = double(sizeof(ArticuloListaItem)) * double(catalogo.size());
    d.holguraLista = double(catalogo.capacity() - catalogo.size()) * double(sizeof(ArticuloListaItem));
    // La reserva sin renglones cuenta en la memoria residente solo por las páginas ya tocadas.
    const auto pagina = uintptr_t(sysconf(_SC_PAGESIZE));
    const auto desde = (reinterpret_cast<uintptr_t>(catalogo.constData() + catalogo.size()) + pagina - 1) & ~(pagina - 1);
    const auto hasta = reinterpret_cast<uintptr_t>(catalogo.constData() + catalogo.capacity()) & ~(pagina - 1);
    if (hasta > desde) {
        std::vector<unsigned char> enMemoria((hasta - desde) / pagina);
        if (mincore(reinterpret_cast<void*>(desde), hasta - desde, enMemoria.data()) == 0) {
            for (const unsigned char p : enMemoria)
                d.holguraResidente += double(p & 1) * double(pagina);
        }
    }
    std::unordered_set<const void*> vistos;
    QHash<QString, const void*> primerBloque;
    const auto bloque = [&](const void* p) -> double {
        if (!p || !vistos.insert(p).second) return 0;
        return double(malloc_usable_size(const_cast<void*>(p)));
    };
    // Un texto igual a otro ya visto en otro bloque cuenta sus letras como repetidas.
    const auto texto = [&](const QString& t) {
        const void* p = const_cast<QString&>(t).data_ptr().d_ptr();
        if (p && !t.isEmpty()) {
            const auto it = primerBloque.constFind(t);
            if (it == primerBloque.cend()) primerBloque.insert(t, p);
            else if (*it != p) d.repetidos += double(t.size() + 1) * 2;
        }
        return bloque(p);
    };
    // De una lista se cuenta su reserva con la cabecera, una vez por lista compartida.
    const auto lista = [&]<class T>(const QList<T>& l) -> double {
        if (!l.constData() || !vistos.insert(l.constData()).second) return 0;
        return double(l.capacity()) * double(sizeof(T)) + 16;
    };
    const auto opcional = [&](const auto& t) { return t ? texto(*t) : 0.0; };
    double nombre = 0, descripcion = 0, claves = 0, sat = 0, unidades = 0, departamento = 0, etiquetas = 0,
           imagenes = 0, otros = 0;
    for (const ArticuloListaItem& a : catalogo) {
        nombre += texto(a.nombre);
        descripcion += opcional(a.descripcion);
        claves += texto(a.sku) + texto(a.skuProveedor) + texto(a.codigoBarras);
        sat += texto(a.claveProdServ) + texto(a.objetoImp);
        unidades += texto(a.claveUnidad) + texto(a.unidadMedida);
        departamento += texto(a.categoria) + opcional(a.nombreDepartamento) + opcional(a.nombreCategoriaArticulo);
        etiquetas += lista(a.etiquetas);
        for (const EtiquetaArticulo& e : a.etiquetas)
            etiquetas += texto(e.nombreEtiqueta) + opcional(e.nombreGrupo);
        imagenes += opcional(a.imagenUrl) + opcional(a.imagenUrl2) + opcional(a.imagenUrl3) +
                    lista(a.imagenesExtra);
        otros += opcional(a.notasInternas) + opcional(a.urlWeb) + texto(a.ubicacion);
    }
    d.campos = {{"nombre", nombre},       {"descripcion", descripcion}, {"claves", claves},
                {"sat", sat},             {"unidades", unidades},       {"departamento", departamento},
                {"etiquetas", etiquetas}, {"imagenes", imagenes},       {"otros", otros}};
    return d;
}

// Lo pedido al montón y aún no devuelto, en KiB: sin los huecos que la memoria residente sí cuenta.
double enUsoKiB() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / 1024;
}

// Lo que guarda el índice del buscador, parte por parte, en bytes por artículo, y su suma.
void imprimirDesgloseIndice(const IndiceBusquedaArticulos& indice, qsizetype articulos) {
    const double n = std::max<double>(1, double(articulos));
    double total = 0;
    std::fprintf(stderr, "desglose del índice, bytes por artículo:\n");
    for (const auto& [parte, bytes] : indice.desgloseMemoria()) {
        std::fprintf(stderr, "  %s %.1f\n", parte, bytes / n);
        total += bytes;
    }
    std::fprintf(stderr, "  total del índice %.0f\n", total / n);
}

void imprimirDesglose(const DesgloseLista& d, double kibResidente, double kibEnUso) {
    const double n = std::max<double>(1, double(d.articulos));
    std::fprintf(stderr, "desglose de la lista (%lld artículos), bytes por artículo:\n", qlonglong(d.articulos));
    std::fprintf(stderr, "  renglón %.0f\n", d.renglon / n);
    for (const auto& [nombre, bytes] : d.campos)
        std::fprintf(stderr, "  %s %.1f\n", nombre, bytes / n);
    std::fprintf(stderr, "  total contado %.0f; lista + índice: residente %.0f, en uso %.0f\n", d.total() / n,
                 kibResidente * 1024, kibEnUso * 1024);
    std::fprintf(stderr,
                 "  sin contar: reserva de la lista sin renglones %.1f (residente %.1f); letras de textos iguales "
                 "sin compartir %.1f\n",
                 d.holguraLista / n, d.holguraResidente / n, d.repetidos / n);
}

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
        // Sin texto, el servidor da su primera página: las mismas filas que el catálogo.
        Json primeras = Json::array();
        for (qsizetype i = 0; i < std::min<qsizetype>(50, catalogo().size()); ++i)
            primeras.push_back(todos.at(size_t(i)));
        const pruebas::RespuestaFalsa pagina = pruebas::RespuestaFalsa::json(
            200, Json{{"items", primeras}, {"total", catalogo().size()}, {"totalPaginas", (catalogo().size() + 49) / 50}});
        const pruebas::RespuestaFalsa completo = pruebas::RespuestaFalsa::json(200, todos);
        todos = Json();
        r.backend->responderCon("GET", "/articulos", [vacia, pagina, completo](const pruebas::PeticionRecibida& p) {
            if (!p.tieneParametro("pagina")) return completo;
            return p.tieneParametro("q") ? vacia : pagina;
        });
        Registro::instancia().crear<ApiArticuloService>();
        Registro::instancia().crear<BusquedaArticulosService>();
        malloc_trim(0);
        const double antes = bench::memoriaResidenteKiB();
        const double enUsoAntes = enUsoKiB();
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
        imprimirDesglose(desglosarLista(r.controlador->catalogoCompleto()), r.kibPorArticulo,
                         (enUsoKiB() - enUsoAntes) / double(catalogo().size()));
        imprimirDesgloseIndice(r.controlador->indiceCatalogo(), catalogo().size());
        // La página del servidor sobre el catálogo ya descargado, como la leen el panel del
        // artículo y los compatibles: lo que crece mientras se guarda el catálogo fusionado.
        r.controlador->busqueda = QString();
        pruebas::esperar(r.controlador->cargarPaginaCatalogo(), 600000);
        malloc_trim(0);
        const double sinFusion = bench::memoriaResidenteKiB();
        {
            const QList<ArticuloListaItem> fusion = r.controlador->catalogoFusionadoConPaginaActual();
            malloc_trim(0);
            r.kibFusionPorArticulo = (bench::memoriaResidenteKiB() - sinFusion) / double(catalogo().size());
        }
        r.controlador->busqueda = QStringLiteral("calentar");
        pruebas::esperar(r.controlador->cargarPaginaCatalogo(), 600000);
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
// La otra ancla: los mismos textos en una tabla FTS5 de SQLite, de la que se pide la primera
// página sin ordenar.
bench::AnclaFts5& fts5() {
    static bench::AnclaFts5 a(ingenuo().textos);
    return a;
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
    std::vector<double> ms, ancla, anclaFts;
    bench::MedidorDetencion vigia;
    double pausaMax = 0;
    for (auto _ : estado) {
        for (const QString& q : mezcla()) {
            QElapsedTimer f;
            f.start();
            benchmark::DoNotOptimize(fts5().primeraPagina(q));
            anclaFts.push_back(double(f.nsecsElapsed()) / 1e6);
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
    const bench::Resumen r = bench::resumir(ms), fts = bench::resumir(anclaFts);
    estado.counters["fts5_mediana_ms"] = fts.mediana;
    estado.counters["fts5_p90_ms"] = fts.p90;
    estado.counters["razon_mediana_fts5"] = fts.mediana > 0 ? r.mediana / fts.mediana : 0;
    estado.counters["memoria_KiB_por_articulo"] = entorno().kibPorArticulo;
    estado.counters["memoria_estado_MiB"] = entorno().mibEstado;
    estado.counters["memoria_fusion_KiB_por_articulo"] = entorno().kibFusionPorArticulo;
}
BENCHMARK(BM_MezclaConsultas)->Unit(benchmark::kMillisecond)->Iterations(11);

} // namespace

int main(int argc, char** argv) {
    tamano = bench::tamanosDeLinea(argc, argv, "articulos", {tamano}).first();
    QGuiApplication app(argc, argv);
    catalogo();
    entorno();
    ingenuo();
    fts5();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    entorno().controlador.reset();
    cerrarRegistroAlSalir();
    entorno().backend.reset();
    return 0;
}
