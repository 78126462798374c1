/*
 * Ranks catalog rows for display, starts the list's loads and clears its state when the company
 * changes. onInit() reads the route and the stored preference before launching the loads, and
 * hooks two steps into the company service that onClose() removes. The change has two phases:
 * prepararCambioEmpresa() drops the old data and raises the generation counters, and
 * reiniciarAlCambiarEmpresa() repeats that, resets the filters and loads again. Large lists are
 * handed to another thread to be freed, both there and in the destructor.
 */
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"

// La lista de artículos: su ciclo de vida (registro, ruta, preferencias) y el cambio de empresa.
// La carga, el orden en el equipo, los filtros, las etiquetas y las acciones de un renglón
// van en sus propias unidades (listar_articulos_controller_*.cpp); el contrato de todas es el encabezado.

#include "core/escaner/codigo_escaneado.h"
#include "core/network/mensajes_error_http.h"
#include "core/offline/offline_cache_repository.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/ancho_ventana.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/ventana_overlay.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/misma_lista.h"
#include "marco/navegacion/navegador.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "marco/segundo_plano.h"
#include "models/departamento.h"
#include "modulos/articulos/compartido/grupo_etiqueta_util.h"
#include "modulos/articulos/compartido/selector_etiquetas_articulo.h"
#include "modulos/articulos/dialogos_resultado_escaneo.h"
#include "modulos/articulos/etiqueta_rapida_helper.h"
#include "modulos/articulos/listar_articulos/enlaces_articulos.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller_piezas.h"
#include "modulos/articulos/listar_articulos/widgets/selector_cantidad_rapida_sheet.h"
#include "modulos/articulos/services/carrito_local_service.h"
#include "modulos/articulos/services/resolver_escaneo_articulo.h"
#include "services/api_articulo_service.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_grupo_etiqueta_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QDebug>
#include <QPointer>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <vector>

namespace nuvra {

using namespace lista_articulos_interno;

// Gives each catalog position its place in the recent order, so that later comparisons cost one
// array read instead of comparing keys again. Rows with equal keys keep their catalog order
// because the sort is stable. An empty catalog gives an empty vector.
std::shared_ptr<const std::vector<quint32>>
ListarArticulosController::armarRangosRecientes_(const QList<ArticuloListaItem>& catalogo) {
    std::vector<qsizetype> todos(size_t(catalogo.size()));
    std::iota(todos.begin(), todos.end(), qsizetype(0));
    const ClavesRecientesLocal claves(catalogo, todos);
    std::vector<size_t> orden(todos.size());
    std::iota(orden.begin(), orden.end(), size_t(0));
    std::stable_sort(orden.begin(), orden.end(), [&](size_t x, size_t y) { return claves.comparar(x, y) < 0; });
    // orden says which row goes in each place, and the result is its inverse. If orden is {2, 0,
    // 1}, rangos becomes {1, 2, 0}: row 0 is second, row 1 is third and row 2 is first.
    auto rangos = std::make_shared<std::vector<quint32>>(orden.size());
    for (size_t k = 0; k < orden.size(); ++k)
        (*rangos)[orden[k]] = quint32(k);
    return rangos;
}

// Returns indexes into posiciones, not catalog positions, best first. With posiciones {4, 7, 2},
// puntajes {10, 30, 30}, rank 5 for row 7, rank 1 for row 2 and cuantos 2, the result is {2, 1}.
// Each position must fall inside rangos, which has to come from the same catalog.
std::vector<qsizetype> ListarArticulosController::primerosPorRelevancia_(const QList<qsizetype>& posiciones,
                                                                        const QList<int>& puntajes,
                                                                        const std::vector<quint32>* rangos,
                                                                        qsizetype cuantos) {
    // An empty result means there is no ranking to offer: the ranks are missing, the scores do not
    // match the positions one to one, or nothing was asked for.
    if (!rangos || puntajes.size() != posiciones.size() || cuantos <= 0) return {};
    std::vector<qsizetype> lugares(size_t(posiciones.size()));
    std::iota(lugares.begin(), lugares.end(), qsizetype(0));
    // The higher score wins, and a tie goes to the row with the lower rank, the one that comes
    // first in the recent order.
    const auto antes = [&](qsizetype x, qsizetype y) {
        if (puntajes.at(x) != puntajes.at(y)) return puntajes.at(x) > puntajes.at(y);
        return (*rangos)[size_t(posiciones.at(x))] < (*rangos)[size_t(posiciones.at(y))];
    };
    // Only the requested head is sorted, which is cheaper than ordering every match. Asking for
    // more than there are returns them all.
    const size_t primeros = std::min(lugares.size(), size_t(cuantos));
    std::partial_sort(lugares.begin(), lugares.begin() + qsizetype(primeros), lugares.end(), antes);
    lugares.resize(primeros);
    return lugares;
}

// The timer waits for a pause: starting it again within 150 ms restarts the count, so a burst of
// changes ends in one calculation.
ListarArticulosController::ListarArticulosController(QObject* parent)
    : Controlador(parent) {
    temporizadorSugerencias_.setSingleShot(true);
    temporizadorSugerencias_.setInterval(150);
    connect(&temporizadorSugerencias_, &QTimer::timeout, this, [this] { calcularSugerenciasPendientes_(); });
}

ListarArticulosController::~ListarArticulosController() {
    // El catálogo descargado o guardado (cientos de miles de renglones) tiene aquí varias
    // copias compartidas y su índice: se sueltan juntas en otro hilo, que libera la última.
    soltarEnSegundoPlano(CatalogoSoltado{sacarDePropiedad(articulos), std::exchange(catalogoCompleto_, {}),
                                  std::exchange(memoOrden_.filas, {}), std::exchange(memoBase_.base, {}),
                                  std::exchange(memoBase_.paginaFusionada, std::nullopt),
                                  std::exchange(indiceCatalogo_, {})});
}

ApiArticuloService& ListarArticulosController::api_() const {
    return buscar<ApiArticuloService>();
}

BusquedaArticulosService& ListarArticulosController::buscador_() const {
    return buscar<BusquedaArticulosService>();
}

// The route arguments and porPagina are set before the first load is launched, so it starts with
// those values in place. The loads are launched without waiting for one another, and none may
// count on another having finished.
void ListarArticulosController::onInit() {
    leerArgumentosRuta_();
    engancharCambioEmpresa_();
    if (auto* carrito = buscarSiExiste<CarritoLocalService>())
        lanzar(carrito->inicializarPersistencia(),
               QStringLiteral("CarritoLocalService.inicializarPersistencia"));
    cargarPreferenciaPorPagina_();
    lanzar(cargarIdsDepartamentos_(), QStringLiteral("ListarArticulosController.cargarIdsDepartamentos"));
    lanzar(cargarGruposEtiquetasFiltro(),
           QStringLiteral("ListarArticulosController.cargarGruposEtiquetasFiltro"));
    lanzar(cargarArticulos(), QStringLiteral("ListarArticulosController.cargarArticulos"));
    lanzar(cargarCatalogoCompletoSilencioso_(),
           QStringLiteral("ListarArticulosController.cargarCatalogoCompletoSilencioso"));
}

// Stops the pending suggestions and removes both company steps. The service is looked up without
// requiring it, as it may not be registered at this point.
void ListarArticulosController::onClose() {
    temporizadorSugerencias_.stop();
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        empresa->quitarPaso(PasoEmpresa::prepararListaArticulos);
        empresa->quitarPaso(PasoEmpresa::listarArticulos);
    }
}

// Both options are optional. They are taken only when the value is a real bool: a text "true", a
// number 1 or a missing key leaves the member as it was.
void ListarArticulosController::leerArgumentosRuta_() {
    auto* nav = Navegador::actual();
    if (!nav) return;
    const QVariant argumentos = nav->argumentos();
    if (argumentos.typeId() != QMetaType::QVariantMap) return;
    const QVariantMap m = argumentos.toMap();
    const QVariant disponibilidad = m.value(QStringLiteral("compartirMostrarDisponibilidad"));
    if (disponibilidad.typeId() == QMetaType::Bool)
        compartirMostrarDisponibilidadArg_ = disponibilidad.toBool();
    const QVariant descripcion = m.value(QStringLiteral("compartirMostrarDescripcion"));
    if (descripcion.typeId() == QMetaType::Bool) compartirMostrarDescripcionArg_ = descripcion.toBool();
}

// El cambio de empresa llama a la lista solo mientras está registrada: estos pasos se
// quitan al cerrarla.
void ListarArticulosController::engancharCambioEmpresa_() {
    auto* empresa = buscarSiExiste<EmpresaContextoService>();
    if (!empresa) return;
    // The steps capture nothing and look the controller up each time they run, so they hold no
    // pointer to a list that may have been closed. This first one only clears data; the second one
    // also reloads.
    empresa->ponerPaso(PasoEmpresa::prepararListaArticulos, [](qint64) -> QCoro::Task<> {
        if (registrado<ListarArticulosController>()) {
            if (auto* c = buscarSiExiste<ListarArticulosController>()) c->prepararCambioEmpresa();
        }
        co_return;
    });
    empresa->ponerPaso(PasoEmpresa::listarArticulos, [](qint64) -> QCoro::Task<> {
        auto* c = buscarSiExiste<ListarArticulosController>();
        if (!c) co_return;
        co_await c->reiniciarAlCambiarEmpresa();
    });
}

// Falls back to 50 when nothing is stored, when the value is not a number or when it is not one of
// the accepted sizes. A stored "abc" leaves ok false and gives 50.
void ListarArticulosController::cargarPreferenciaPorPagina_() {
    const std::optional<QVariant> v = AlmacenPreferencias::actual().leer(kClavePorPagina);
    bool ok = false;
    const qint64 n = v ? v->toLongLong(&ok) : 0;
    porPagina = ok && esPorPaginaValido(n) ? int(n) : 50;
}

// ---------------------------------------------------------------------------------------
// Cambio de empresa

void ListarArticulosController::prepararCambioEmpresa() {
    temporizadorSugerencias_.stop();
    // Lo que siga en camino de la empresa anterior (páginas, grupos, departamentos,
    // relacionados) ya no se pone.
    ++generacionEmpresa_;
    ++generacionGrupos_;
    ++generacionDepartamentos_;
    ++generacionSugerencias_;
    idArticuloSeleccionado = std::nullopt;
    idsRelacionadosSeleccionado = QList<qint64>{};
    cacheRelacionados_.clear();
    // El catálogo de la empresa anterior (y sus copias en las memorias) se suelta fuera de la
    // ventana, como al cerrarse: liberar cientos de miles de renglones la detendría.
    CatalogoSoltado anterior{articulos.value(),
                             std::exchange(catalogoCompleto_, {}),
                             std::exchange(memoOrden_.filas, {}),
                             std::exchange(memoBase_.base, {}),
                             std::exchange(memoBase_.paginaFusionada, std::nullopt),
                             std::exchange(indiceCatalogo_, {})};
    articulos = QList<ArticuloListaItem>{};
    rangosRecientes_.reset();
    posicionesHalladas_.clear();
    puntajesHallados_.clear();
    primerosHallados_.clear();
    // Lo que esperaba los puntajes era de la lista de la otra empresa.
    cortarPuntuacionHallados_();
    trasPuntuar_.clear();
    // The exchanges above took only the heavy parts of the memories; this resets the remaining
    // fields, which still described the old catalog.
    memoOrden_ = MemoOrdenLocal{};
    memoBase_ = MemoBaseLocal{};
    // Handed over once the members have let go of their references, so that these copies are not
    // kept alive by this object.
    soltarEnSegundoPlano(std::move(anterior));
    // Goes last, so that whoever reacts to the notice finds the catalog already empty.
    notificarActualizacionCatalogoCompatibles_();
}

// Returns the list to its starting state for the new company. The search, filters, order and page
// are reset before any load is launched, because a category, department or label chosen in one
// company may not exist in the next.
QCoro::Task<> ListarArticulosController::reiniciarAlCambiarEmpresa() {
    prepararCambioEmpresa();
    limpiarSugerenciasBusqueda_();
    busqueda = QString();
    textoBuscador = QString();
    buscarEnDescripcion = false;
    listaLocalActiva_ = false;
    filtroEstado = kTodos;
    filtroPrecio = kTodos;
    filtroDepartamento = kTodos;
    categoriasFiltro = QList<CategoriaArticulo>{};
    // Los grupos de la empresa anterior tampoco se quedan en el árbol mientras llegan los nuevos.
    gruposEtiquetasFiltro = QList<GrupoEtiqueta>{};
    etiquetasFiltroAplicadas = ConjuntoIdsEtiquetas{};
    etiquetasFiltroPendientes = ConjuntoIdsEtiquetas{};
    idsDepartamentoPorNombre.clear();
    orden = QStringLiteral("recien_agregados");
    paginaActual = 1;
    lanzar(cargarIdsDepartamentos_(), QStringLiteral("ListarArticulosController.cargarIdsDepartamentos"));
    lanzar(cargarGruposEtiquetasFiltro(),
           QStringLiteral("ListarArticulosController.cargarGruposEtiquetasFiltro"));
    // Unlike onInit(), this waits for the articles before starting the full catalog load. The
    // company step therefore ends after the visible list has been requested and answered, while
    // the catalog goes on in the background.
    co_await cargarArticulos();
    lanzar(cargarCatalogoCompletoSilencioso_(),
           QStringLiteral("ListarArticulosController.cargarCatalogoCompletoSilencioso"));
}

} // namespace nuvra
