/*
 * Holds the label tree of the active company: it loads departments, categories, subcategories,
 * groups and subgroups into observable lists and answers the tree's queries by filtering copies of
 * them. onInit launches the loads and hooks a company-change step that repeats them; onClose
 * removes the hook. Open nodes are string keys in nodosExpandidos, mirrored by a
 * ControladorExpansion for each key a row has asked for, and a signal carries changes from
 * controller to set. "Globales" containers that are missing get created once per key and are
 * looked up again after a reload.
 */
#include "modulos/articulos/etiquetas_articulos/etiquetas_articulos_controller.h"

#include "core/network/idempotency_key.h"
#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/dialogo_kit.h"
#include "core/ui/ventana_overlay.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/articulos/compartido/grupo_etiqueta_util.h"
#include "modulos/articulos/compartido/subgrupo_util.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_grupo_etiqueta_service.h"
#include "services/api_sub_grupo_service.h"
#include "services/api_subcategoria_articulo_service.h"
#include "services/empresa_contexto_service.h"

#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <qcoro/qcorosignal.h>

namespace nuvra {

namespace {

const QString kOrigenEtiquetas = QStringLiteral("EtiquetasArticulosController");

// Los nombres se comparan en minúsculas y unidad de código por unidad de código, nunca
// según el idioma: el orden no cambia de una máquina a otra.
bool antesPorNombre(const QString& a, const QString& b) {
    // Accented initials therefore sort after z: "Zona" comes before "Árbol", because z is U+007A
    // and á is U+00E1.
    return a.toLower() < b.toLower();
}

// Lower orden goes first and the name decides ties, so (2, "b"), (1, "z"), (2, "A") becomes z, A,
// b. The sort is stable: items equal in both keep the order in which they were loaded.
template <class T, class Nombre> void ordenarPorOrden(QList<T>& lista, Nombre nombre) {
    std::stable_sort(lista.begin(), lista.end(), [&nombre](const T& a, const T& b) {
        if (a.orden != b.orden) return a.orden < b.orden;
        return antesPorNombre(nombre(a), nombre(b));
    });
}

void ordenarGrupos(QList<GrupoEtiqueta>& lista) {
    ordenarPorOrden(lista, [](const GrupoEtiqueta& g) { return g.nombreGrupo; });
}

void ordenarEtiquetasPorNombre(QList<Etiqueta>& lista) {
    std::stable_sort(lista.begin(), lista.end(), [](const Etiqueta& a, const Etiqueta& b) {
        return antesPorNombre(a.nombreEtiqueta, b.nombreEtiqueta);
    });
}

// Two absent ids do not match. Otherwise a search without an id would pick up every group that
// lacks that id.
bool mismoId(const std::optional<qint64>& a, std::optional<qint64> b) {
    return a && b && *a == *b;
}

// Nodes without an id all get the same suffix, so those of one kind share a key and with it their
// open state.
QString sufijoId(std::optional<qint64> id) {
    return idPuesto(id) ? QString::number(*id) : QStringLiteral("sin-id");
}

// Used on both sides of a name lookup and inside the department keys, so " Ropa " and "ropa" count
// as the same department in either place.
QString nombreNormalizado(const QString& nombre) {
    return nombre.trimmed().toLower();
}

} // namespace

namespace {} // namespace

void ControladorExpansion::poner(bool valor) {
    // Repeated calls with the same value emit nothing. The passes of expandirTodo rely on this,
    // since they call expandir again on controllers that are already open.
    if (expandido_ == valor) return;
    expandido_ = valor;
    Q_EMIT expansionCambiada(valor);
}

// The services are kept as references, which must be bound here, so the registry has to be able to
// supply all five when the controller is built.
EtiquetasArticulosController::EtiquetasArticulosController()
    : apiGrupos_(buscar<ApiGrupoEtiquetaService>())
    , apiDepartamentos_(buscar<ApiDepartamentoService>())
    , apiCategorias_(buscar<ApiCategoriaArticuloService>())
    , apiSubCategorias_(buscar<ApiSubCategoriaArticuloService>())
    , apiSubGrupos_(buscar<ApiSubGrupoService>()) {}

EtiquetasArticulosController::~EtiquetasArticulosController() = default;

void EtiquetasArticulosController::onInit() {
    Controlador::onInit();
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        // The step is stored in a service that can outlive this controller, so it holds a weak
        // pointer and tests both conditions: destroyed, and closed but not yet destroyed.
        QPointer<EtiquetasArticulosController> yo(this);
        empresa->ponerPaso(PasoEmpresa::etiquetasArticulos, [yo](qint64) -> QCoro::Task<> {
            if (yo && !yo->cerrado()) co_await yo->recargarAlCambiarEmpresa();
        });
    }
    // These loads do not wait for one another and may finish in any order, so the queries have to
    // work with lists that are still empty. A successful cargarGrupos also reads subcategories and
    // subgroups again.
    lanzar(cargarDepartamentos(), kOrigenEtiquetas);
    lanzar(cargarTodasLasCategorias(), kOrigenEtiquetas);
    lanzar(cargarTodasLasSubCategorias(), kOrigenEtiquetas);
    lanzar(cargarTodosLosSubGrupos(), kOrigenEtiquetas);
    lanzar(cargarGrupos(), kOrigenEtiquetas);
}

void EtiquetasArticulosController::onClose() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>())
        empresa->quitarPaso(PasoEmpresa::etiquetasArticulos);
    // Destroys the expansion controllers, so pointers given out by obtenerControladorExpansion
    // stop being valid here. Their pending zero-delay timers go with them, because each timer uses
    // its controller as context.
    controladoresExpansion_.clear();
    Controlador::onClose();
}

QWidget* EtiquetasArticulosController::contexto_() const {
    return contextoDialogos ? contextoDialogos() : ventanaParaOverlay();
}

// ---- Cargas ----

QCoro::Task<> EtiquetasArticulosController::cargarGrupos() {
    // Declared first so that it lives in the coroutine frame until the end, covering the early
    // exit and the two follow-up loads as well as the tree request.
    BanderaOcupado ocupado(cargando);
    FiltroArbolGruposEtiquetas filtro;
    filtro.incluirOcultos = incluirOcultos.value();
    // The task is a named local, so it stays alive in this frame while intentar is being awaited.
    auto lectura = apiGrupos_.obtenerArbolGruposEtiquetas(filtro);
    auto lista = co_await intentar(lectura);
    // Sin árbol nuevo no se tocan las demás listas: una red caída las vaciaría.
    if (!lista) {
        avisarFallo(lista, {.siNo = QStringLiteral("No se pudieron cargar las etiquetas"),
                            .texto = TextoDeFallo::tecnico});
        co_return;
    }
    // Observers of grupos can run at this point, before the next two loads finish. For that
    // interval the new groups stand beside the earlier subcategories and subgroups.
    grupos = std::move(*lista);
    co_await cargarTodasLasSubCategorias();
    co_await cargarTodosLosSubGrupos();
}

namespace {
// Lee una lista y la pone; si falla la deja vacía, sin avisar. El controlador va primero: la
// liga a él, y con él cerrado no pone nada.
template <class T, class Lectura>
QCoro::Task<> cargarSilencioso(EtiquetasArticulosController&, QProperty<QList<T>>& destino, Lectura lectura) {
    // lectura is taken by value, so the lambda and its captures stay in this frame across the
    // suspension. destino is a reference to a member of the controller and has to outlive the
    // load.
    auto tarea = lectura();
    auto lista = co_await intentar(tarea);
    destino = std::move(lista).valorO(QList<T>{});
}
} // namespace

QCoro::Task<> EtiquetasArticulosController::cargarDepartamentos() {
    // The filter is copied when the load starts, so changing it during the request does not affect
    // this read. cambiarFiltroOcultos launches fresh loads instead.
    const bool ocultos = incluirOcultos.value();
    auto tarea = cargarSilencioso(*this, departamentos, [this, ocultos] {
        return apiDepartamentos_.obtenerDepartamentos(ocultos);
    });
    co_await std::move(tarea);
}

QCoro::Task<> EtiquetasArticulosController::cargarTodasLasCategorias() {
    const bool ocultos = incluirOcultos.value();
    auto tarea = cargarSilencioso(*this, categorias, [this, ocultos] {
        // The first argument is where cargarCategorias passes a department id; with nullopt the
        // request is not narrowed to one department.
        return apiCategorias_.obtenerCategorias(std::nullopt, ocultos);
    });
    co_await std::move(tarea);
}

QCoro::Task<> EtiquetasArticulosController::cargarTodasLasSubCategorias() {
    const bool ocultos = incluirOcultos.value();
    auto tarea = cargarSilencioso(*this, subCategorias, [this, ocultos] {
        return apiSubCategorias_.obtenerSubCategorias(std::nullopt, ocultos);
    });
    co_await std::move(tarea);
}

QCoro::Task<> EtiquetasArticulosController::cargarTodosLosSubGrupos() {
    const bool ocultos = incluirOcultos.value();
    auto tarea = cargarSilencioso(*this, subGrupos, [this, ocultos] {
        return apiSubGrupos_.obtenerSubGrupos(std::nullopt, ocultos);
    });
    co_await std::move(tarea);
}

QCoro::Task<QList<CategoriaArticulo>>
EtiquetasArticulosController::cargarCategorias(std::optional<qint64> idDepartamento) {
    // The caller gets an empty list both without a department and after a failed read, and cannot
    // tell the two apart from the result.
    if (!idPuesto(idDepartamento)) co_return {};
    auto lectura = apiCategorias_.obtenerCategorias(*idDepartamento, incluirOcultos.value());
    auto leidas = co_await intentar(lectura);
    co_return std::move(leidas).valorO({});
}

// Unlike onInit, this awaits each load before starting the next, parents before children, so the
// company-change step ends once the last list has been handled. A list that fails to load does not
// stop the ones after it.
QCoro::Task<> EtiquetasArticulosController::recargarAlCambiarEmpresa() {
    co_await cargarDepartamentos();
    co_await cargarTodasLasCategorias();
    co_await cargarTodasLasSubCategorias();
    co_await cargarTodosLosSubGrupos();
    co_await cargarGrupos();
}

QCoro::Task<> EtiquetasArticulosController::recargarTrasMovimiento(bool recargarCategorias,
                                                                   bool recargarDepartamentos) {
    if (recargarDepartamentos) co_await cargarDepartamentos();
    if (recargarCategorias) co_await cargarTodasLasCategorias();
    co_await cargarGrupos();
    // Raised last, so whoever follows the version finds the reloaded lists in place. It rises even
    // if the group load failed and the old tree was kept.
    versionArbol = versionArbol.value() + 1;
}

QCoro::Task<> EtiquetasArticulosController::recargar_(QList<Lista> listas) {
    // Runs in the order given, one load at a time, and a repeated entry loads again. The list is a
    // by-value parameter, so the loop can go on using it after each suspension.
    for (Lista l : listas) {
        switch (l) {
        case Lista::departamentos:
            co_await cargarDepartamentos();
            break;
        case Lista::categorias:
            co_await cargarTodasLasCategorias();
            break;
        case Lista::subCategorias:
            co_await cargarTodasLasSubCategorias();
            break;
        case Lista::subGrupos:
            co_await cargarTodosLosSubGrupos();
            break;
        case Lista::grupos:
            co_await cargarGrupos();
            break;
        }
    }
}

// Forces a notification on four lists whether or not their values differ, then raises the version.
// departamentos is not among them, so its observers hear nothing from here.
void EtiquetasArticulosController::notificarArbolLocal() {
    avisarSinCambiar(grupos);
    avisarSinCambiar(categorias);
    avisarSinCambiar(subCategorias);
    avisarSinCambiar(subGrupos);
    versionArbol = versionArbol.value() + 1;
}

// ---- Consultas ----

QList<SubCategoriaArticulo>
EtiquetasArticulosController::subCategoriasDeCategoria(std::optional<qint64> idCategoriaArticulo) const {
    QList<SubCategoriaArticulo> r;
    if (!idPuesto(idCategoriaArticulo)) return r;
    for (const SubCategoriaArticulo& s : subCategorias.value())
        if (s.idCategoriaArticulo == *idCategoriaArticulo) r.push_back(s);
    ordenarPorOrden(r, [](const SubCategoriaArticulo& s) { return s.nombreSubCategoria; });
    return r;
}

QList<SubGrupo> EtiquetasArticulosController::subGruposDeGrupo(std::optional<qint64> idGrupoEtiqueta) const {
    QList<SubGrupo> r;
    if (!idPuesto(idGrupoEtiqueta)) return r;
    // The subgroup recognised as the "Globales" container is left out, so callers receive just the
    // ordinary ones.
    for (const SubGrupo& s : subGrupos.value())
        if (s.idGrupoEtiqueta == *idGrupoEtiqueta && !esSubGrupoContenedorGlobales(s)) r.push_back(s);
    ordenarPorOrden(r, [](const SubGrupo& s) { return s.nombreSubGrupo; });
    return r;
}

QList<QPair<QString, QList<CategoriaArticulo>>>
EtiquetasArticulosController::categoriasAgrupadasPorDepartamento() const {
    // One pass builds the groups, with indice giving each trimmed name its position in r.
    // Positions are used because push_back may move the elements, which would invalidate pointers.
    // "Ropa", " Ropa " and a category with no name give two groups: "Ropa" with two entries and
    // "Sin departamento" with one. Case is not folded here, so "ropa" would form a third.
    QList<QPair<QString, QList<CategoriaArticulo>>> r;
    QHash<QString, qsizetype> indice;
    for (const CategoriaArticulo& c : categorias.value()) {
        const QString nombre =
            c.nombreDepartamento ? c.nombreDepartamento->trimmed() : QStringLiteral("Sin departamento");
        auto it = indice.find(nombre);
        if (it == indice.end()) {
            it = indice.insert(nombre, r.size());
            r.push_back({nombre, {}});
        }
        r[*it].second.push_back(c);
    }
    // Sorting has to wait until the loop ends, because the positions stored in indice no longer
    // hold once r is reordered.
    std::stable_sort(r.begin(), r.end(),
                     [](const auto& a, const auto& b) { return antesPorNombre(a.first, b.first); });
    for (auto& par : r)
        ordenarPorOrden(par.second, [](const CategoriaArticulo& c) { return c.nombreCategoria; });
    return r;
}

QList<CategoriaArticulo>
EtiquetasArticulosController::categoriasDeDepartamento(const QString& nombreDepartamento) const {
    // Rebuilds the whole grouping on each call and compares exactly, so the argument must be a
    // name as categoriasAgrupadasPorDepartamento returns it, trimmed and with the same case.
    for (const auto& par : categoriasAgrupadasPorDepartamento())
        if (par.first == nombreDepartamento) return par.second;
    return {};
}

std::optional<Departamento> EtiquetasArticulosController::departamentoPorNombre(const QString& nombre) const {
    const QString buscado = nombreNormalizado(nombre);
    for (const Departamento& d : departamentos.value())
        if (nombreNormalizado(d.nombreDepartamento) == buscado) return d;
    return std::nullopt;
}

std::optional<qint64> EtiquetasArticulosController::idDepartamentoPorNombre(const QString& nombre) const {
    const QString buscado = nombreNormalizado(nombre);
    for (const Departamento& d : departamentos.value())
        if (nombreNormalizado(d.nombreDepartamento) == buscado) return d.idDepartamento;
    // Reached when no loaded department has the name, for instance because departamentos came back
    // empty after a failed read. The categories carry the department's name and id too. A
    // department that matches but has no id ends the search above with nullopt.
    for (const CategoriaArticulo& c : categorias.value())
        if (c.nombreDepartamento && nombreNormalizado(*c.nombreDepartamento) == buscado)
            return c.idDepartamento;
    return std::nullopt;
}

// Gathers names from departments, then categories, then groups, so a department known just through
// its contents can still appear. yaEstan removes duplicates by exact trimmed name.
QStringList EtiquetasArticulosController::nombresDepartamentoEnJerarquia() const {
    const bool ocultos = incluirOcultos.value();
    QStringList nombres;
    QSet<QString> yaEstan;
    // Ids of the departments accepted below. They decide whether a name coming from a category or
    // a group may be added while hidden records are off.
    QSet<qint64> idsVisibles;
    const auto agregar = [&](const QString& n) {
        if (yaEstan.contains(n)) return;
        yaEstan.insert(n);
        nombres.push_back(n);
    };
    for (const Departamento& d : departamentos.value()) {
        const QString n = d.nombreDepartamento.trimmed();
        if (n.isEmpty() || (registroOculto(d.eliminado) && !ocultos)) continue;
        agregar(n);
        if (idPuesto(d.idDepartamento)) idsVisibles.insert(*d.idDepartamento);
    }
    const auto agrupadas = categoriasAgrupadasPorDepartamento();
    // Keeps a hidden department from returning through its contents. If department 5 "Bazar" is
    // hidden and the filter is off, 5 is not in idsVisibles, so a category with name "Bazar" and
    // id 5 does not add it. With the filter on, any name that is not blank passes.
    const auto permitido = [&](const QString& nombre, std::optional<qint64> idDepartamento) {
        const QString n = nombre.trimmed();
        if (n.isEmpty()) return false;
        if (yaEstan.contains(n) || ocultos) return true;
        // Un id plano y no el opcional: con -O2 g++ 12 ve como sin iniciar el valor del opcional.
        qint64 id = idPuesto(idDepartamento) ? *idDepartamento : 0;
        // With no id from the caller, takes the first positive one among the categories grouped
        // under that name. If there is none, id stays at 0 and the name is refused.
        if (id <= 0) {
            for (const auto& par : agrupadas) {
                if (par.first != n) continue;
                for (const CategoriaArticulo& c : par.second)
                    if (c.idDepartamento > 0) {
                        id = c.idDepartamento;
                        break;
                    }
                break;
            }
        }
        return id > 0 && idsVisibles.contains(id);
    };
    for (const auto& par : agrupadas)
        if (permitido(par.first, std::nullopt)) agregar(par.first.trimmed());
    for (const GrupoEtiqueta& g : grupos.value()) {
        // Groups with neither department nor category belong to the catalogue's global level,
        // which gruposGlobalesVisibles returns, so they contribute no department name.
        if (!idPuesto(g.idDepartamento) && !idPuesto(g.idCategoriaArticulo)) continue;
        QString n = g.nombreDepartamento.value_or(QString()).trimmed();
        // A group may know its category without carrying a department name; the name is then taken
        // from that category, if it is loaded.
        if (n.isEmpty() && idPuesto(g.idCategoriaArticulo)) {
            for (const CategoriaArticulo& c : categorias.value())
                if (mismoId(c.idCategoriaArticulo, g.idCategoriaArticulo)) {
                    n = c.nombreDepartamento.value_or(QString()).trimmed();
                    break;
                }
        }
        if (!n.isEmpty() && permitido(n, g.idDepartamento)) agregar(n);
    }
    // The three sources were appended one after another, so the joint alphabetical order can be
    // set only now.
    std::stable_sort(nombres.begin(), nombres.end(), antesPorNombre);
    return nombres;
}

QList<GrupoEtiqueta> EtiquetasArticulosController::gruposGlobalesVisibles() const {
    QList<GrupoEtiqueta> r;
    // Hidden state is not checked here: incluirOcultos was already sent with the request in
    // cargarGrupos. Containers are not filtered out either.
    for (const GrupoEtiqueta& g : grupos.value())
        if (!idPuesto(g.idDepartamento) && !idPuesto(g.idCategoriaArticulo)) r.push_back(g);
    ordenarGrupos(r);
    return r;
}

QList<QPair<Etiqueta, GrupoEtiqueta>>
EtiquetasArticulosController::etiquetasGlobalesDeDepartamento(std::optional<qint64> idDepartamento) const {
    QList<QPair<Etiqueta, GrupoEtiqueta>> r;
    if (!idDepartamento) return r;
    for (const GrupoEtiqueta& g : grupos.value()) {
        // A group that also has a category is skipped even if its department matches, because its
        // labels belong to the category level.
        if (!mismoId(g.idDepartamento, idDepartamento) || idPuesto(g.idCategoriaArticulo)) continue;
        for (const Etiqueta& e : g.etiquetas)
            r.push_back({e, g});
    }
    // Sorts across all matching groups at once, so labels of different groups can interleave. Each
    // pair keeps its group so that the origin of a label is not lost.
    std::stable_sort(r.begin(), r.end(), [](const auto& a, const auto& b) {
        return antesPorNombre(a.first.nombreEtiqueta, b.first.nombreEtiqueta);
    });
    return r;
}

QList<GrupoEtiqueta>
EtiquetasArticulosController::gruposDeCategoria(std::optional<qint64> idCategoria) const {
    QList<GrupoEtiqueta> r;
    if (!idPuesto(idCategoria)) return r;
    // Keeps each group at its deepest level: one with category 4 and subcategory 9 is returned by
    // gruposDeSubCategoria(9) and not here. The "Globales" container is reached through
    // grupoGlobalesDeCategoria.
    for (const GrupoEtiqueta& g : grupos.value())
        if (mismoId(g.idCategoriaArticulo, idCategoria) && !idPuesto(g.idSubCategoriaArticulo) &&
            !esGrupoContenedorGlobalesCategoria(g))
            r.push_back(g);
    ordenarGrupos(r);
    return r;
}

QList<GrupoEtiqueta>
EtiquetasArticulosController::gruposDeSubCategoria(std::optional<qint64> idSubCategoria) const {
    QList<GrupoEtiqueta> r;
    if (!idPuesto(idSubCategoria)) return r;
    for (const GrupoEtiqueta& g : grupos.value())
        if (mismoId(g.idSubCategoriaArticulo, idSubCategoria) && !esGrupoContenedorGlobalesCategoria(g))
            r.push_back(g);
    ordenarGrupos(r);
    return r;
}

// The id is that of a group, and the result is its labels that are in no subgroup. An absent id
// needs no guard, since mismoId matches nothing then and the list stays empty.
QList<Etiqueta>
EtiquetasArticulosController::etiquetasGlobalesDeSubGrupo(std::optional<qint64> idGrupo) const {
    QList<Etiqueta> r;
    for (const GrupoEtiqueta& g : grupos.value()) {
        if (!mismoId(g.idGrupoEtiqueta, idGrupo)) continue;
        for (const Etiqueta& e : g.etiquetas)
            if (!idPuesto(e.idSubGrupo)) r.push_back(e);
        break;
    }
    ordenarEtiquetasPorNombre(r);
    return r;
}

QList<Etiqueta> EtiquetasArticulosController::etiquetasDeSubGrupo(std::optional<qint64> idSubGrupo) const {
    QList<Etiqueta> r;
    if (!idPuesto(idSubGrupo)) return r;
    for (const GrupoEtiqueta& g : grupos.value()) {
        // Labels know their subgroup but the search starts from groups, so this looks for the
        // first group with such a label and collects from that one alone. It counts on a
        // subgroup's labels all being in a single group.
        const bool loTiene = std::any_of(g.etiquetas.cbegin(), g.etiquetas.cend(), [&](const Etiqueta& e) {
            return mismoId(e.idSubGrupo, idSubGrupo);
        });
        if (!loTiene) continue;
        for (const Etiqueta& e : g.etiquetas)
            if (mismoId(e.idSubGrupo, idSubGrupo)) r.push_back(e);
        break;
    }
    ordenarEtiquetasPorNombre(r);
    return r;
}

void EtiquetasArticulosController::seleccionarDepartamentoParaPreview(std::optional<qint64> idDepartamento,
                                                                      const QString&) {
    // An unset id leaves the previous preview in place; this method cannot clear it.
    if (idPuesto(idDepartamento)) idDepartamentoPreview = idDepartamento;
}

// Serves both as the check before creating a container and as the search after creating it, so the
// two must keep the same criteria. The category test leaves out containers that belong to a
// category of the same department.
std::optional<GrupoEtiqueta>
EtiquetasArticulosController::grupoGlobalesDeDepartamento(std::optional<qint64> idDepartamento) const {
    if (!idPuesto(idDepartamento)) return std::nullopt;
    for (const GrupoEtiqueta& g : grupos.value())
        if (mismoId(g.idDepartamento, idDepartamento) && !idPuesto(g.idCategoriaArticulo) &&
            esGrupoContenedorGlobalesCategoria(g))
            return g;
    return std::nullopt;
}

std::optional<GrupoEtiqueta>
EtiquetasArticulosController::grupoGlobalesDeCategoria(std::optional<qint64> idCategoriaArticulo) const {
    if (!idPuesto(idCategoriaArticulo)) return std::nullopt;
    for (const GrupoEtiqueta& g : grupos.value())
        if (mismoId(g.idCategoriaArticulo, idCategoriaArticulo) && !idPuesto(g.idSubCategoriaArticulo) &&
            esGrupoContenedorGlobalesCategoria(g))
            return g;
    return std::nullopt;
}

// ---- Contenedores "Globales" ----

QCoro::Task<std::optional<GrupoEtiqueta>> EtiquetasArticulosController::asegurarUnaVez_(
    QString clave, std::function<QCoro::Task<std::optional<GrupoEtiqueta>>()> crear) {
    // An entry in the map means that a creation for this key is still running. The shared pointer
    // is copied because the creator removes the entry before the waiters read the result.
    if (auto it = creacionesGlobales_.constFind(clave); it != creacionesGlobales_.cend()) {
        std::shared_ptr<EstadoDialogo> enCurso = *it;
        // A signal that has already been emitted would not arrive again, so waiting makes sense
        // only while terminado is false.
        if (!enCurso->terminado) co_await qCoro(enCurso.get(), &EstadoDialogo::listo);
        // The pointer form of any_cast gives null instead of throwing when no result of this type
        // is stored, and the waiter then receives nullopt.
        const auto* r = std::any_cast<std::optional<GrupoEtiqueta>>(&enCurso->resultado);
        co_return r ? *r : std::nullopt;
    }
    // The last share may be released by code reacting to a signal of this very object, so its
    // destruction is left to the event loop with deleteLater.
    std::shared_ptr<EstadoDialogo> estado(new EstadoDialogo, [](EstadoDialogo* e) { e->deleteLater(); });
    // Must come before crear(): the creation can run up to its first suspension inside that call,
    // and a second request arriving meanwhile has to find the entry.
    creacionesGlobales_.insert(clave, estado);
    auto creacion = crear();
    auto creado = co_await intentar(creacion);
    const std::optional<GrupoEtiqueta> r = std::move(creado).valorO(std::nullopt);
    // Result and flag are set and the key is removed before the signal, so a waiter that resumes
    // finds the value ready and may ask for the same key again. The key is removed after a failure
    // too, which lets a later call try once more.
    estado->resultado = r;
    estado->terminado = true;
    creacionesGlobales_.remove(clave);
    Q_EMIT estado->listo();
    co_return r;
}

QCoro::Task<std::optional<GrupoEtiqueta>>
EtiquetasArticulosController::asegurarGrupoGlobalesDeDepartamento(std::optional<qint64> idDepartamento) {
    if (!idPuesto(idDepartamento)) co_return std::nullopt;
    // An existing container is returned without any request. Otherwise the key carries the id, so
    // calls for department 12 share "depto-12" and those for 13 run apart.
    if (auto g = grupoGlobalesDeDepartamento(idDepartamento)) co_return g;
    const qint64 id = *idDepartamento;
    GrupoEtiqueta g;
    g.idDepartamento = id;
    auto tarea = asegurarUnaVez_(QStringLiteral("depto-%1").arg(id), [this, g, id] {
        return crearContenedorGlobales_(g, QStringLiteral("grupo-globales-depto"), id,
                                        QStringLiteral(u"No se pudo preparar Globales de categorías"),
                                        [this, id] { return grupoGlobalesDeDepartamento(id); });
    });
    co_return co_await std::move(tarea);
}

QCoro::Task<std::optional<GrupoEtiqueta>> EtiquetasArticulosController::crearContenedorGlobales_(
    GrupoEtiqueta contenedor, QString operacion, qint64 semilla, QString falla,
    std::function<std::optional<GrupoEtiqueta>()> buscarDeNuevo) {
    // The caller supplies just the place of the container, such as the department id; name, order
    // and flags are overwritten here. With orden 9999, ordenarGrupos puts it after groups with a
    // lower orden.
    contenedor.nombreGrupo = QStringLiteral("Globales");
    contenedor.orden = 9999;
    contenedor.permiteMultiples = QStringLiteral("S");
    contenedor.eliminado = QStringLiteral("N");
    contenedor.etiquetas.clear();
    // The key is built from operation and id, and the same one goes to the tracker and to the
    // request, so both refer to the same creation.
    const QString clave = clavesAlta_.clave(operacion, QString::number(semilla));
    auto alta = clavesAlta_.esperar(clave, apiGrupos_.crearGrupoEtiqueta(contenedor, clave));
    const auto creado = co_await intentar(alta);
    if (!creado) avisarFallo(creado, {.siNo = falla, .texto = TextoDeFallo::tecnico});
    if (!creado) co_return std::nullopt;
    // The container is returned from the reloaded tree, not from the server's reply. If the reload
    // fails, the search goes over the earlier tree and can give nullopt although the creation
    // succeeded.
    co_await cargarGrupos();
    co_return buscarDeNuevo();
}

// ---- Claves de los nodos ----

QString EtiquetasArticulosController::claveDepartamento(const QString& nombre) {
    // Departments are keyed by name, not id: " Ropa " gives "depto-ropa". Renaming one beyond case
    // or outer spaces changes its key, so its open state does not follow.
    return QStringLiteral("depto-") + nombreNormalizado(nombre);
}

QString EtiquetasArticulosController::claveRaizDepartamentos() {
    return claveDepartamento(QStringLiteral("Todos los departamentos"));
}

QString EtiquetasArticulosController::claveGlobalesCatalogo() {
    return QStringLiteral("global-catalogo");
}

QString EtiquetasArticulosController::claveGlobalesDepartamento(const QString& nombreDepartamento) {
    return QStringLiteral("global-depto-") + nombreNormalizado(nombreDepartamento);
}

// The prefix keeps ids of different kinds apart: category 7 is "categoria-7", its global node
// "global-categoria-7" and group 7 "grupo-7". Changing a prefix in one place would separate rows
// from their stored state.
QString EtiquetasArticulosController::claveCategoria(std::optional<qint64> id) {
    return QStringLiteral("categoria-") + sufijoId(id);
}

QString EtiquetasArticulosController::claveGlobalesCategoria(std::optional<qint64> id) {
    return QStringLiteral("global-categoria-") + sufijoId(id);
}

QString EtiquetasArticulosController::claveGlobalesSubCategoriasDeCategoria(std::optional<qint64> id) {
    return QStringLiteral("globales-subcategoria-categoria-") + sufijoId(id);
}

QString EtiquetasArticulosController::claveSubCategoria(std::optional<qint64> id) {
    return QStringLiteral("subcategoria-") + sufijoId(id);
}

QString EtiquetasArticulosController::claveGlobalesSubCategoria(std::optional<qint64> id) {
    return QStringLiteral("global-subcategoria-") + sufijoId(id);
}

QString EtiquetasArticulosController::claveGrupo(std::optional<qint64> id) {
    return QStringLiteral("grupo-") + sufijoId(id);
}

QString EtiquetasArticulosController::claveSubGrupo(std::optional<qint64> id) {
    return QStringLiteral("subgrupo-") + sufijoId(id);
}

QString EtiquetasArticulosController::claveGlobalesSubGrupoDeGrupo(std::optional<qint64> id) {
    return QStringLiteral("globales-subgrupo-grupo-") + sufijoId(id);
}

// Works on its parameters, not on the members of the same name. One department, two categories and
// one group give 2 + 2 + 4 + 1 = 9 keys. Subcategories and subgroups are not included;
// expandirTodo reaches them through their controllers, whose signal adds the keys.
QSet<QString> EtiquetasArticulosController::clavesNodosJerarquia(const QList<CategoriaArticulo>& categorias,
                                                                 const QList<GrupoEtiqueta>& grupos,
                                                                 const QStringList& nombresDepartamento) {
    QSet<QString> r{claveRaizDepartamentos(), claveGlobalesCatalogo()};
    for (const QString& n : nombresDepartamento) {
        r.insert(claveDepartamento(n));
        r.insert(claveGlobalesDepartamento(n));
    }
    for (const CategoriaArticulo& c : categorias)
        if (idPuesto(c.idCategoriaArticulo)) {
            r.insert(claveCategoria(c.idCategoriaArticulo));
            r.insert(claveGlobalesCategoria(c.idCategoriaArticulo));
        }
    for (const GrupoEtiqueta& g : grupos)
        if (idPuesto(g.idGrupoEtiqueta)) r.insert(claveGrupo(g.idGrupoEtiqueta));
    return r;
}

QSet<QString> EtiquetasArticulosController::clavesArbolActual() const {
    return clavesNodosJerarquia(categorias.value(), grupos.value(), nombresDepartamentoEnJerarquia());
}

// ---- Expansión ----

bool EtiquetasArticulosController::estaExpandido(const QString& clave) const {
    return nodosExpandidos.value().contains(clave);
}

void EtiquetasArticulosController::cambiarExpansionNodo(const QString& clave, bool expandido) {
    QSet<QString> claves = nodosExpandidos.value();
    // Without a real change the property is not written, so its observers stay quiet. This also
    // ends the round trip when a controller reports a state the set already has.
    if (claves.contains(clave) == expandido) return;
    if (expandido)
        claves.insert(clave);
    else
        claves.remove(clave);
    // The edited copy replaces the set in one assignment. The row's controller is not touched
    // here, so code that also wants the row to move must call it, as expandirParaSoltar does.
    nodosExpandidos = std::move(claves);
}

// Returns the same controller for a key each time, so a redrawn row picks up its earlier state.
// The map keeps ownership: callers must not delete the pointer or use it after onClose.
ControladorExpansion* EtiquetasArticulosController::obtenerControladorExpansion(const QString& clave) {
    if (auto it = controladoresExpansion_.find(clave); it != controladoresExpansion_.end())
        return it->second.get();
    auto nuevo = std::make_unique<ControladorExpansion>();
    ControladorExpansion* c = nuevo.get();
    controladoresExpansion_.emplace(clave, std::move(nuevo));
    connect(c, &ControladorExpansion::expansionCambiada, this,
            [this, clave](bool expandido) { cambiarExpansionNodo(clave, expandido); });
    // Un renglón hecho de nuevo vuelve abierto, pero solo si su clave sigue abierta al
    // terminar el fotograma en que se pidió.
    if (estaExpandido(clave)) {
        // The controller is the timer's context, so the call is dropped if it is destroyed first,
        // and that is what lets the lambda hold a raw pointer.
        QTimer::singleShot(0, c, [this, c, clave] {
            if (estaExpandido(clave)) c->expandir();
        });
    }
    return c;
}

void EtiquetasArticulosController::expandirParaSoltar(const QString& clave) {
    if (estaExpandido(clave)) return;
    // The set changes first, so the signal from expandir finds the key already present and writes
    // nothing more. If the key has no controller yet, obtenerControladorExpansion opens it when
    // the row asks for one.
    cambiarExpansionNodo(clave, true);
    if (auto it = controladoresExpansion_.find(clave); it != controladoresExpansion_.end())
        it->second->expandir();
}

bool EtiquetasArticulosController::hayNodosExpandidos() const {
    return !nodosExpandidos.value().isEmpty();
}

void EtiquetasArticulosController::expandirTodo() {
    nodosExpandidos = clavesArbolActual();
    // Los nodos que aparecen dentro de los recién abiertos se abren en las pasadas de los
    // fotogramas siguientes: seis en total, una ya y una tras cada uno de los cinco siguientes.
    QPointer<EtiquetasArticulosController> yo(this);
    // Each run takes its own number. If this is run 4 and contraerTodo raises the counter to 5,
    // the pending passes of run 4 see the difference and stop.
    const quint64 vuelta = ++vueltaExpansion_;
    // The function keeps just a weak pointer to itself, since a strong one would form a cycle that
    // is not released. Between passes the pending timer holds the strong share, and after the last
    // pass nothing does.
    auto cascada = std::make_shared<std::function<void(int)>>();
    *cascada = [yo, vuelta, propia = std::weak_ptr(cascada)](int restantes) {
        // Cerrar todo (u otro abrir todo) en medio detiene las pasadas que faltan.
        if (!yo || yo->cerrado() || yo->vueltaExpansion_ != vuelta) return;
        // Opening a node may lead a new row to register its controller during this loop. Inserting
        // into a std::map leaves its iterators valid; a container that moves its elements would
        // break the loop.
        for (auto& par : yo->controladoresExpansion_)
            par.second->expandir();
        auto siguiente = propia.lock();
        // restantes runs 5, 4, 3, 2, 1, 0, and the pass with 0 schedules no other.
        if (restantes > 0 && siguiente)
            QTimer::singleShot(0, yo, [siguiente, restantes] { (*siguiente)(restantes - 1); });
    };
    (*cascada)(5);
}

void EtiquetasArticulosController::contraerTodo() {
    // Raised before anything is closed, so a pending pass of expandirTodo cannot reopen the nodes.
    ++vueltaExpansion_;
    // Emptied before the controllers contract, so each of their signals finds its key already gone
    // and the property is written once instead of once per node.
    nodosExpandidos = QSet<QString>();
    for (auto& par : controladoresExpansion_)
        par.second->contraer();
}

void EtiquetasArticulosController::alternarExpansionArbol() {
    // A single open node is enough to choose closing, so from a partly open tree the first use
    // closes everything and the second opens it.
    if (hayNodosExpandidos())
        contraerTodo();
    else
        expandirTodo();
}

void EtiquetasArticulosController::cambiarFiltroOcultos(bool valor) {
    // Must be set before the loads are launched, because each one reads the filter as it starts.
    // The open nodes are kept.
    incluirOcultos = valor;
    lanzar(cargarDepartamentos(), kOrigenEtiquetas);
    lanzar(cargarGrupos(), kOrigenEtiquetas);
    lanzar(cargarTodasLasCategorias(), kOrigenEtiquetas);
    lanzar(cargarTodasLasSubCategorias(), kOrigenEtiquetas);
    lanzar(cargarTodosLosSubGrupos(), kOrigenEtiquetas);
}

// ---- Arrastre ----

void EtiquetasArticulosController::iniciarArrastreEtiqueta(const Etiqueta& etiqueta) {
    // The other three are cleared before the new one is set, so an observer does not see two
    // dragged items at any moment. The other start methods follow the same order.
    grupoArrastrado = std::nullopt;
    categoriaArrastrada = std::nullopt;
    subGrupoArrastrado = std::nullopt;
    etiquetaArrastrada = etiqueta;
}

void EtiquetasArticulosController::iniciarArrastreGrupo(const GrupoEtiqueta& grupo) {
    etiquetaArrastrada = std::nullopt;
    categoriaArrastrada = std::nullopt;
    subGrupoArrastrado = std::nullopt;
    grupoArrastrado = grupo;
}

void EtiquetasArticulosController::iniciarArrastreCategoria(const CategoriaArticulo& categoria) {
    etiquetaArrastrada = std::nullopt;
    grupoArrastrado = std::nullopt;
    subGrupoArrastrado = std::nullopt;
    categoriaArrastrada = categoria;
}

void EtiquetasArticulosController::iniciarArrastreSubGrupo(const SubGrupo& subGrupo) {
    etiquetaArrastrada = std::nullopt;
    grupoArrastrado = std::nullopt;
    categoriaArrastrada = std::nullopt;
    subGrupoArrastrado = subGrupo;
}

void EtiquetasArticulosController::terminarArrastreEtiqueta() {
    // Clears just its own kind, as the other end methods do, so a late end of a label drag does
    // not erase a group drag that has begun since.
    etiquetaArrastrada = std::nullopt;
}

void EtiquetasArticulosController::terminarArrastreGrupo() {
    grupoArrastrado = std::nullopt;
}

void EtiquetasArticulosController::terminarArrastreCategoria() {
    categoriaArrastrada = std::nullopt;
}

void EtiquetasArticulosController::terminarArrastreSubGrupo() {
    subGrupoArrastrado = std::nullopt;
}

bool EtiquetasArticulosController::hayArrastreGrupoActivo() const {
    // Looks at groups alone; dragging a label, a category or a subgroup gives false.
    return grupoArrastrado.value().has_value();
}

} // namespace nuvra
