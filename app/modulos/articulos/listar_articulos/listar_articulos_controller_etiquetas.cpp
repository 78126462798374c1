/*
 * Manages the tag filter of the article list, with the categories and groups that feed its tree.
 * Two sets hold the selection: the applied one, which filters the list, and the pending one, which
 * collects marks until aplicarFiltrosEtiquetasPendientes copies it over. Changing the department
 * reloads categories first and groups second, and generation counters discard answers overtaken by
 * a newer load. Methods that change the selection first pass through esperarPuntajes_, which may
 * postpone them, and those that touch the applied set finish by reloading the list.
 */
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"

// El filtro por etiquetas, categorías, grupos y departamentos de la lista.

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

// ---------------------------------------------------------------------------------------
// Filtro por etiquetas

std::optional<qint64> ListarArticulosController::idDepartamentoDesdeFiltroActual_() const {
    // Turns the department name in the filter into an id. It looks first in the loaded name map
    // and then in the catalogue rows, and gives nullopt when the filter names no particular
    // department or neither source knows it.
    const QString f = filtroDepartamento.value().trimmed();
    if (f.isEmpty() || f == kTodos || f == QStringLiteral("sin_departamento")) return std::nullopt;
    const QString clave = f.toLower();
    // The default 0 makes a missing name fail the same test as an invalid id, so both fall through
    // to the catalogue search.
    if (const qint64 id = idsDepartamentoPorNombre.value(clave, 0); id >= 1) return id;
    // A row with the right name but no usable id does not end the search, since a later row of the
    // same department may carry one.
    for (const ArticuloListaItem& a : catalogoCompleto_) {
        if (a.nombreDepartamento.value_or(QString()).trimmed().toLower() != clave) continue;
        if (a.idDepartamento && *a.idDepartamento >= 1) return a.idDepartamento;
    }
    return std::nullopt;
}

// Receives the generation from cargarGruposEtiquetasFiltro instead of raising it; raising it here
// would make the calling load look outdated and stop it.
QCoro::Task<> ListarArticulosController::cargarCategoriasParaFiltro_(quint64 generacion) {
    std::optional<QList<CategoriaArticulo>> categorias;
    if (auto* api = buscarSiExiste<ApiCategoriaArticuloService>()) {
        auto lectura = api->obtenerCategorias(idDepartamentoDesdeFiltroActual_(), false);
        auto leidas = co_await intentar(lectura);
        categorias = std::move(leidas).comoOpcional();
    }
    // The counter may have moved during the request, so it is compared before writing. An older
    // answer leaves the categories of the newer load untouched.
    if (generacion != generacionGrupos_) co_return;
    // A failed request or a missing service empties the categories, so those of the previous
    // department do not linger.
    categoriasFiltro = categorias.value_or(QList<CategoriaArticulo>{});
}

QCoro::Task<> ListarArticulosController::cargarGruposEtiquetasFiltro() {
    // Las cargas se enciman (cambios de departamento seguidos, cambio de empresa): una
    // respuesta lenta de antes reemplazaría el árbol y podaría las etiquetas contra grupos
    // que ya no son. Solo la carga más nueva pone lo suyo.
    const quint64 generacion = ++generacionGrupos_;
    co_await cargarCategoriasParaFiltro_(generacion);
    // Checked again after the categories, which saves asking for groups that would be thrown away.
    if (generacion != generacionGrupos_) co_return;
    FiltroArbolGruposEtiquetas filtro;
    // Articles without a department can only use global groups. In other cases the id narrows the
    // tree, and a nullopt id leaves the request without a department.
    if (filtroDepartamento.value().trimmed() == QStringLiteral("sin_departamento")) {
        filtro.soloGlobales = true;
    } else {
        filtro.idDepartamento = idDepartamentoDesdeFiltroActual_();
    }
    std::optional<QList<GrupoEtiqueta>> grupos;
    if (auto* api = buscarSiExiste<ApiGrupoEtiquetaService>()) {
        auto lectura = api->obtenerArbolGruposEtiquetas(filtro);
        auto leidos = co_await intentar(lectura);
        grupos = std::move(leidos).comoOpcional();
    }
    if (generacion != generacionGrupos_) co_return;
    // On failure the tree is emptied but the applied tags stay, because there is no group list to
    // check them against.
    if (!grupos) {
        gruposEtiquetasFiltro = QList<GrupoEtiqueta>{};
        co_return;
    }
    gruposEtiquetasFiltro = *grupos;
    // Pruning works on a copy, and both sets then receive the result. Marks that were pending and
    // not applied are therefore replaced by the applied set on every successful load.
    ConjuntoIdsEtiquetas aplicadas = etiquetasFiltroAplicadas.value();
    limpiarEtiquetasFueraDeGrupos(*grupos, aplicadas);
    etiquetasFiltroAplicadas = aplicadas;
    etiquetasFiltroPendientes = aplicadas;
}

QCoro::Task<> ListarArticulosController::cargarIdsDepartamentos_() {
    // Departments have their own counter, so loading them does not cancel a group load in
    // progress, nor the reverse.
    const quint64 generacion = ++generacionDepartamentos_;
    std::optional<QList<Departamento>> departamentos;
    if (auto* api = buscarSiExiste<ApiDepartamentoService>()) {
        auto lectura = api->obtenerDepartamentos(false);
        auto leidos = co_await intentar(lectura);
        departamentos = std::move(leidos).comoOpcional();
    }
    // A failed load keeps the earlier map, unlike the categories and groups, which are emptied.
    if (generacion != generacionDepartamentos_ || !departamentos) co_return;
    idsDepartamentoPorNombre.clear();
    for (const Departamento& d : *departamentos) {
        const QString nombre = d.nombreDepartamento.trimmed();
        if (!d.idDepartamento || *d.idDepartamento < 1 || nombre.isEmpty()) continue;
        // Keys are trimmed and in lower case to match the lookup in
        // idDepartamentoDesdeFiltroActual_. If two names become the same key, the later department
        // wins.
        idsDepartamentoPorNombre.insert(nombre.toLower(), *d.idDepartamento);
    }
}

ArbolEtiquetasFiltro ListarArticulosController::arbolEtiquetasBase() const {
    return construirArbolEtiquetasFiltro(categoriasFiltro.value(), filtroDepartamento.value(),
                                         gruposEtiquetasFiltro.value());
}

// The search text narrows only what the sidebar shows; sidebarEtiquetasVisible uses the base tree,
// so a search without matches does not hide the sidebar.
ArbolEtiquetasFiltro ListarArticulosController::arbolEtiquetasSidebar() const {
    return filtrarArbolEtiquetasPorBusqueda(arbolEtiquetasBase(), busquedaChipsEtiquetas.value());
}

// The sidebar also stays visible with an empty tree when a specific department has categories or
// any group is loaded, which leaves room to add tags to groups that have none yet.
bool ListarArticulosController::sidebarEtiquetasVisible() const {
    if (!arbolEtiquetasBase().isEmpty()) return true;
    const QString f = filtroDepartamento.value().trimmed();
    if (!f.isEmpty() && f != kTodos && f != QStringLiteral("sin_departamento") &&
        !categoriasFiltro.value().isEmpty())
        return true;
    return !gruposEtiquetasFiltro.value().isEmpty();
}

void ListarArticulosController::alternarPanelEtiquetas() {
    panelEtiquetasVisible = !panelEtiquetasVisible.value();
}

void ListarArticulosController::cerrarPanelEtiquetas() {
    panelEtiquetasVisible = false;
}

void ListarArticulosController::limpiarBusquedaChipsEtiquetas() {
    busquedaChipsEtiquetas = QString();
}

bool ListarArticulosController::etiquetaFiltroEstaSeleccionada(qint64 idEtiqueta) const {
    return etiquetasFiltroAplicadas.value().contains(idEtiqueta);
}

// Toggles one tag in the applied set and copies the result to the pending one, so both start equal
// again and any unapplied marks are dropped.
void ListarArticulosController::alternarEtiquetaFiltro(qint64 idEtiqueta) {
    // A true return means the call was postponed and must stop here. The lambda repeats the whole
    // method later, so nothing may be changed above this line or it would happen twice.
    if (esperarPuntajes_(true, [this, idEtiqueta] { alternarEtiquetaFiltro(idEtiqueta); })) return;
    ConjuntoIdsEtiquetas copia = etiquetasFiltroAplicadas.value();
    alternarEtiquetaEnConjunto(copia, idEtiqueta);
    etiquetasFiltroAplicadas = copia;
    etiquetasFiltroPendientes = copia;
    recargarTrasCambioFiltro_();
}

void ListarArticulosController::alternarEtiquetaFiltroPendiente(qint64 idEtiqueta) {
    // Lo marcado va tras lo aplicado que espera: aplicarlo después lo pisaría.
    if (esperarPuntajes_(false, [this, idEtiqueta] { alternarEtiquetaFiltroPendiente(idEtiqueta); })) return;
    ConjuntoIdsEtiquetas copia = etiquetasFiltroPendientes.value();
    alternarEtiquetaEnConjunto(copia, idEtiqueta);
    etiquetasFiltroPendientes = copia;
}

// Common path for groups, categories and departments: all their visible tags are switched as one
// block. Pending changes stop after the assignment, while applied ones also overwrite the pending
// set and reload the list.
void ListarArticulosController::alternarEtiquetasFiltroPorIds_(const ConjuntoIdsEtiquetas& ids,
                                                               bool enPendientes) {
    if (ids.isEmpty()) return;
    // The ids are captured by value because the caller's set is usually a temporary that is gone
    // when the postponed call runs. Only changes to the applied set ask for the scores.
    if (esperarPuntajes_(!enPendientes, [this, ids, enPendientes] { alternarEtiquetasFiltroPorIds_(ids, enPendientes); }))
        return;
    QProperty<ConjuntoIdsEtiquetas>& destino =
        enPendientes ? etiquetasFiltroPendientes : etiquetasFiltroAplicadas;
    // The set is edited as a copy and assigned once, so observers of the property see one change
    // and no half-finished selection.
    ConjuntoIdsEtiquetas copia = destino.value();
    alternarSeleccionEtiquetasEnNivel(copia, ids);
    destino = copia;
    if (enPendientes) return;
    etiquetasFiltroPendientes = copia;
    recargarTrasCambioFiltro_();
}

void ListarArticulosController::alternarGrupoEtiquetasFiltro(const GrupoEtiqueta& grupo) {
    alternarEtiquetasFiltroPorIds_(idsEtiquetasVisiblesEnGrupo(grupo), false);
}

void ListarArticulosController::alternarCategoriaEtiquetasFiltro(const RamaCategoriaEtiquetasFiltro& rama) {
    alternarEtiquetasFiltroPorIds_(idsEtiquetasVisiblesEnCategoria(rama), false);
}

void ListarArticulosController::alternarDepartamentoEtiquetasFiltro(
    const RamaDepartamentoEtiquetasFiltro& rama) {
    alternarEtiquetasFiltroPorIds_(idsEtiquetasVisiblesEnDepartamento(rama), false);
}

void ListarArticulosController::alternarGrupoEtiquetasFiltroPendiente(const GrupoEtiqueta& grupo) {
    alternarEtiquetasFiltroPorIds_(idsEtiquetasVisiblesEnGrupo(grupo), true);
}

void ListarArticulosController::alternarCategoriaEtiquetasFiltroPendiente(
    const RamaCategoriaEtiquetasFiltro& rama) {
    alternarEtiquetasFiltroPorIds_(idsEtiquetasVisiblesEnCategoria(rama), true);
}

void ListarArticulosController::alternarDepartamentoEtiquetasFiltroPendiente(
    const RamaDepartamentoEtiquetasFiltro& rama) {
    alternarEtiquetasFiltroPorIds_(idsEtiquetasVisiblesEnDepartamento(rama), true);
}

// Compares the visible tags of the group with the pending or the applied set, so the panel being
// edited and the active filter can each show their own state. The category and department versions
// differ only in how they collect the ids.
EstadoSeleccionEtiquetasFiltro
ListarArticulosController::estadoSeleccionGrupoFiltro(const GrupoEtiqueta& grupo, bool pendientes) const {
    return estadoSeleccionEtiquetasFiltro(idsEtiquetasVisiblesEnGrupo(grupo),
                                          pendientes ? etiquetasFiltroPendientes.value()
                                                     : etiquetasFiltroAplicadas.value());
}

EstadoSeleccionEtiquetasFiltro
ListarArticulosController::estadoSeleccionCategoriaFiltro(const RamaCategoriaEtiquetasFiltro& rama,
                                                          bool pendientes) const {
    return estadoSeleccionEtiquetasFiltro(idsEtiquetasVisiblesEnCategoria(rama),
                                          pendientes ? etiquetasFiltroPendientes.value()
                                                     : etiquetasFiltroAplicadas.value());
}

EstadoSeleccionEtiquetasFiltro
ListarArticulosController::estadoSeleccionDepartamentoFiltro(const RamaDepartamentoEtiquetasFiltro& rama,
                                                             bool pendientes) const {
    return estadoSeleccionEtiquetasFiltro(idsEtiquetasVisiblesEnDepartamento(rama),
                                          pendientes ? etiquetasFiltroPendientes.value()
                                                     : etiquetasFiltroAplicadas.value());
}

// Discards unapplied marks by starting again from the active filter. It waits its turn as well, so
// that it copies the applied set left by changes queued before it.
void ListarArticulosController::sincronizarEtiquetasPendientesDesdeAplicadas() {
    if (esperarPuntajes_(false, [this] { sincronizarEtiquetasPendientesDesdeAplicadas(); })) return;
    etiquetasFiltroPendientes = etiquetasFiltroAplicadas.value();
}

// Order does not matter. With equal sizes and no repeated ids, one containment pass is enough: {3,
// 5} against {5, 3} is no change, while {3, 5} against {3, 7} fails at 5. Repeated ids would break
// this reasoning.
bool ListarArticulosController::hayCambiosEtiquetasPendientes() const {
    const ConjuntoIdsEtiquetas pendientes = etiquetasFiltroPendientes.value();
    const ConjuntoIdsEtiquetas aplicadas = etiquetasFiltroAplicadas.value();
    if (pendientes.size() != aplicadas.size()) return true;
    return std::any_of(pendientes.begin(), pendientes.end(),
                       [&aplicadas](qint64 id) { return !aplicadas.contains(id); });
}

void ListarArticulosController::aplicarFiltrosEtiquetasPendientes() {
    if (esperarPuntajes_(true, [this] { aplicarFiltrosEtiquetasPendientes(); })) return;
    // The pending set is read after the wait, so marks made by calls that ran earlier in the queue
    // are included.
    etiquetasFiltroAplicadas = etiquetasFiltroPendientes.value();
    recargarTrasCambioFiltro_();
}

// Clears only the marks being edited; the list keeps its filter until the empty set is applied.
void ListarArticulosController::limpiarEtiquetasPendientes() {
    if (esperarPuntajes_(false, [this] { limpiarEtiquetasPendientes(); })) return;
    etiquetasFiltroPendientes = ConjuntoIdsEtiquetas{};
}

void ListarArticulosController::limpiarSoloFiltrosEtiquetas() {
    if (esperarPuntajes_(true, [this] { limpiarSoloFiltrosEtiquetas(); })) return;
    etiquetasFiltroAplicadas = ConjuntoIdsEtiquetas{};
    etiquetasFiltroPendientes = ConjuntoIdsEtiquetas{};
    recargarTrasCambioFiltro_();
}

// Acts as a toggle: a second touch on the same chip removes the tag. Unlike
// alternarEtiquetaFiltro, it adds the id to each set separately, so other pending marks survive.
void ListarArticulosController::filtrarPorEtiquetaDesdeChip(qint64 idEtiqueta) {
    if (idEtiqueta <= 0) return;
    if (esperarPuntajes_(true, [this, idEtiqueta] { filtrarPorEtiquetaDesdeChip(idEtiqueta); })) return;
    if (etiquetaFiltroEstaSeleccionada(idEtiqueta)) {
        quitarEtiquetaFiltro(idEtiqueta);
        return;
    }
    ConjuntoIdsEtiquetas aplicadas = etiquetasFiltroAplicadas.value();
    aplicadas.append(idEtiqueta);
    etiquetasFiltroAplicadas = aplicadas;
    ConjuntoIdsEtiquetas pendientes = etiquetasFiltroPendientes.value();
    // The tag may already be marked as pending, and these sets must hold each id once for
    // hayCambiosEtiquetasPendientes to compare by size.
    if (!pendientes.contains(idEtiqueta)) pendientes.append(idEtiqueta);
    etiquetasFiltroPendientes = pendientes;
    recargarTrasCambioFiltro_();
}

// Removes the id from both sets; if it stayed in the pending one, the next apply would bring the
// filter back. An id that is in neither still reloads the list.
void ListarArticulosController::quitarEtiquetaFiltro(qint64 idEtiqueta) {
    if (esperarPuntajes_(true, [this, idEtiqueta] { quitarEtiquetaFiltro(idEtiqueta); })) return;
    ConjuntoIdsEtiquetas aplicadas = etiquetasFiltroAplicadas.value();
    aplicadas.removeAll(idEtiqueta);
    etiquetasFiltroAplicadas = aplicadas;
    ConjuntoIdsEtiquetas pendientes = etiquetasFiltroPendientes.value();
    pendientes.removeAll(idEtiqueta);
    etiquetasFiltroPendientes = pendientes;
    recargarTrasCambioFiltro_();
}

// Takes the group by value because creating the tag and reloading the tree both suspend, and the
// reload replaces the list the group may have come from.
QCoro::Task<> ListarArticulosController::agregarEtiquetaRapidaEnGrupo(GrupoEtiqueta grupo,
                                                                      bool enPendientes) {
    if (!grupo.idGrupoEtiqueta || *grupo.idGrupoEtiqueta < 1) co_return;
    auto* api = buscarSiExiste<ApiGrupoEtiquetaService>();
    if (!api) co_return;
    OpcionesEtiquetaRapida opciones;
    opciones.pedirNombre = pedirNombreEtiqueta_;
    opciones.context = contextoVista_.data();
    auto tarea = solicitarYCrearEtiquetaRapida(*api, grupo, std::nullopt, opciones);
    const std::optional<Etiqueta> creada = co_await std::move(tarea);
    if (!creada) co_return;
    // The reload must come before the selection: it prunes tags unknown to the loaded groups and
    // resets the pending set, so a tag marked earlier could be lost.
    co_await cargarGruposEtiquetasFiltro();
    if (!creada->idEtiqueta) co_return;
    if (enPendientes) {
        alternarEtiquetaFiltroPendiente(*creada->idEtiqueta);
    } else {
        alternarEtiquetaFiltro(*creada->idEtiqueta);
    }
}

std::optional<GrupoEtiqueta> ListarArticulosController::grupoEtiquetaFiltroPorId_(qint64 idGrupoEtiqueta) const {
    for (const GrupoEtiqueta& g : gruposEtiquetasFiltro.value())
        if (g.idGrupoEtiqueta == idGrupoEtiqueta) return g;
    return std::nullopt;
}

// Collects the valid tag ids of the article selected in the panel, each once and in the article's
// order. With no selection, or a selected id not found, the set is empty.
ConjuntoIdsEtiquetas ListarArticulosController::idsEtiquetasArticuloSeleccionado() const {
    ConjuntoIdsEtiquetas ids;
    const std::optional<ArticuloListaItem> a = articuloSeleccionadoPanel();
    if (!a) return ids;
    for (const EtiquetaArticulo& e : a->etiquetas)
        if (e.idEtiqueta >= 1 && !ids.contains(e.idEtiqueta)) ids.append(e.idEtiqueta);
    return ids;
}

bool ListarArticulosController::etiquetaPerteneceArticuloSeleccionado(qint64 idEtiqueta) const {
    return idsEtiquetasArticuloSeleccionado().contains(idEtiqueta);
}

} // namespace nuvra
