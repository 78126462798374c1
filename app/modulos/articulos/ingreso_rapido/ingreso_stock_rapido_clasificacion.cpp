// La clasificación del artículo dentro de la entrada rápida: departamento, categoría,
// subcategoría, grupo y subgrupo en cascada, las etiquetas elegidas y la creación al vuelo
// de cada nivel.
#include "marco/resultado.h"
#include "modulos/articulos/catalogo_articulo_rapido_helper.h"
#include "modulos/articulos/compartido/subgrupo_util.h"
#include "modulos/articulos/etiqueta_rapida_helper.h"
#include "modulos/articulos/ingreso_rapido/ingreso_stock_rapido_controller.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_grupo_etiqueta_service.h"
#include "services/api_sub_grupo_service.h"
#include "services/api_subcategoria_articulo_service.h"

#include <QPointer>
#include <QWidget>

namespace nuvra {

namespace {

// An absent id, 0 and a negative id all count as nothing chosen: nullopt, 0 and -1 give false, 7
// gives true. The callers below rely on a true result before they dereference the optional.
bool idElegido(const std::optional<qint64>& id) {
    return id && *id > 0;
}

} // namespace

// A positive id is not enough: it must also be in categorias_. An id that came with the article
// gives false until its category list has been read.
bool IngresoStockRapidoController::categoriaElegida() const {
    if (!idElegido(idCategoriaArticulo_)) return false;
    for (const auto& c : categorias_)
        if (c.idCategoriaArticulo == idCategoriaArticulo_) return true;
    return false;
}

// Computed again on each call from the tree held in gruposEtiquetas_, so a change of group,
// subgroup or chip flag needs a redraw and no new request. The department check comes first
// because *idDepartamento_ is dereferenced below.
QList<GrupoEtiqueta> IngresoStockRapidoController::gruposEtiquetasVisibles() const {
    if (!idElegido(idDepartamento_)) return {};
    FiltroGruposIngreso filtro;
    filtro.idGrupo = idGrupoFiltro_;
    filtro.idSubGrupo = idSubGrupoFiltro_;
    filtro.incluirChipsGlobalesSerie = incluirChipsGlobalesSerie_;
    filtro.incluirChipsGlobalesSubGrupo = incluirChipsGlobalesSubGrupo_;
    return filtrarGruposParaIngresoArticulo(gruposEtiquetas_, idCategoriaArticulo_, *idDepartamento_,
                                            idSubCategoriaArticulo_, filtro);
}

// Leaves out the group and subgroup filters on purpose: this list offers the groups to pick from,
// so filtering it by the current pick would hide the alternatives. cargarSubGruposArticulo_ also
// takes its offered ids from here.
QList<GrupoEtiqueta> IngresoStockRapidoController::gruposFiltroOpcional() const {
    if (!idElegido(idDepartamento_)) return {};
    return gruposOpcionalesParaFiltroIngreso(gruposEtiquetas_, idCategoriaArticulo_, *idDepartamento_,
                                             idSubCategoriaArticulo_);
}

// An explicit choice wins over what the tags say. With none, the tags decide, and a conflict
// returns nullopt just like tags that point to no category, so leerFormulario checks for the
// conflict itself before calling this.
std::optional<qint64> IngresoStockRapidoController::idCategoriaParaGuardar() const {
    if (idElegido(idCategoriaArticulo_)) return idCategoriaArticulo_;
    const auto inferida =
        inferirCategoriaDesdeEtiquetasEnGrupos(gruposEtiquetas_, etiquetasSeleccionadasIds_);
    if (inferida.conflicto) return std::nullopt;
    return inferida.idCategoria;
}

// Resets what hangs below the category. The subCategorias_ list is left alone, so a caller that
// changes department clears it separately, and one that changes category reloads it. There is no
// redraw here; callers do that once their own changes are in.
void IngresoStockRapidoController::limpiarFiltrosJerarquia_() {
    idSubCategoriaArticulo_.reset();
    idGrupoFiltro_.reset();
    idSubGrupoFiltro_.reset();
    subGrupos_.clear();
}

// --- Cargas ---

QCoro::Task<> IngresoStockRapidoController::cargarCategoriasArticulo_() {
    // Shared by the two exits that end with no list: nothing to ask for, and a request that
    // failed. The chosen category goes too, since it could not be matched against an empty list.
    const auto sinCategorias = [this] {
        categorias_.clear();
        idCategoriaArticulo_.reset();
        subCategorias_.clear();
        limpiarFiltrosJerarquia_();
    };
    if (!idElegido(idDepartamento_) || !apiCategorias_) {
        sinCategorias();
        redibujar_();
        co_return;
    }
    // Copied before the wait because idDepartamento_ can change while the request is out; the copy
    // is what the reply gets compared with.
    const qint64 depto = *idDepartamento_;
    cargandoCategorias_ = true;
    redibujar_();
    // The controller can be destroyed while this coroutine is suspended. The QPointer turns null
    // then, so it has to be tested before vivo_() or any member is touched. The other loads follow
    // the same pattern.
    QPointer<IngresoStockRapidoController> yo(this);
    auto peticion = apiCategorias_->obtenerCategorias(depto);
    auto respuesta = co_await intentar(peticion);
    std::optional<QList<CategoriaArticulo>> leidas = std::move(respuesta).comoOpcional();
    if (!yo || !vivo_()) co_return;
    // Una respuesta de un departamento que ya no está elegido no pisa la lista del actual.
    if (idDepartamento_ != depto) co_return;
    if (leidas) {
        categorias_ = *leidas;
        // The current category survives a reload if the new list still has it. With category 5
        // chosen, a list of 3 and 5 keeps it, while a list of 3 and 8 resets it.
        bool sigue = false;
        for (const auto& c : categorias_)
            sigue = sigue || (idCategoriaArticulo_ && c.idCategoriaArticulo == idCategoriaArticulo_);
        if (!sigue) idCategoriaArticulo_.reset();
        // The flag drops before the next request so the category list can be used while the
        // subcategories are still loading.
        cargandoCategorias_ = false;
        redibujar_();
        // Runs even when the category was just reset; in that case it takes its empty branch and
        // clears the subcategories.
        co_await cargarSubCategoriasArticulo_();
        co_return;
    }
    sinCategorias();
    cargandoCategorias_ = false;
    redibujar_();
}

QCoro::Task<> IngresoStockRapidoController::cargarSubCategoriasArticulo_() {
    // Without a category there is nothing to ask for, and leaving the old list would show
    // subcategories of another category.
    if (!idElegido(idCategoriaArticulo_) || !apiSubCategorias_) {
        subCategorias_.clear();
        idSubCategoriaArticulo_.reset();
        redibujar_();
        co_return;
    }
    const qint64 categoria = *idCategoriaArticulo_;
    QPointer<IngresoStockRapidoController> yo(this);
    auto peticion = apiSubCategorias_->obtenerSubCategorias(categoria);
    auto respuesta = co_await intentar(peticion);
    std::optional<QList<SubCategoriaArticulo>> leidas = std::move(respuesta).comoOpcional();
    // The order of the tests matters: yo first, then members. A reply for a category that is no
    // longer chosen is dropped without touching the current list.
    if (!yo || !vivo_() || idCategoriaArticulo_ != categoria) co_return;
    if (leidas) {
        subCategorias_ = *leidas;
        bool sigue = false;
        for (const auto& s : subCategorias_)
            sigue = sigue || (idSubCategoriaArticulo_ && s.idSubCategoriaArticulo == idSubCategoriaArticulo_);
        if (!sigue) idSubCategoriaArticulo_.reset();
    } else {
        // A failed read is treated like an empty list, so no subcategory stays chosen that the
        // combo cannot show.
        subCategorias_.clear();
        idSubCategoriaArticulo_.reset();
    }
    redibujar_();
}

QCoro::Task<> IngresoStockRapidoController::cargarGruposEtiquetas_() {
    cargandoGrupos_ = true;
    // The tree is requested for a department and category together. If either is missing the
    // chosen tags are cleared as well, unlike the failed request further down, which keeps them.
    if (!idElegido(idDepartamento_) || !idElegido(idCategoriaArticulo_) || !apiGruposEtiquetas_) {
        gruposEtiquetas_.clear();
        etiquetasSeleccionadasIds_.clear();
        cargandoGrupos_ = false;
        redibujar_();
        co_return;
    }
    redibujar_();
    FiltroArbolGruposEtiquetas filtro;
    // The filter doubles as a record of what was asked: after the wait its two ids are compared
    // with the current ones.
    filtro.idDepartamento = idDepartamento_;
    filtro.idCategoriaArticulo = idCategoriaArticulo_;
    QPointer<IngresoStockRapidoController> yo(this);
    auto peticion = apiGruposEtiquetas_->obtenerArbolGruposEtiquetas(filtro);
    auto respuesta = co_await intentar(peticion);
    std::optional<QList<GrupoEtiqueta>> arbol = std::move(respuesta).comoOpcional();
    if (!yo || !vivo_()) co_return;
    if (idDepartamento_ != filtro.idDepartamento || idCategoriaArticulo_ != filtro.idCategoriaArticulo)
        co_return;
    cargandoGrupos_ = false;
    if (!arbol) {
        // Sin árbol las etiquetas elegidas se quedan: un fallo de red no debe borrarlas.
        gruposEtiquetas_.clear();
        redibujar_();
        co_return;
    }
    gruposEtiquetas_ = *arbol;
    // Pruning comes before deriving the subcategory, so a tag that is not in the new tree has no
    // say in it.
    limpiarEtiquetasFueraDeGrupos(gruposEtiquetas_, etiquetasSeleccionadasIds_);
    aplicarSubCategoriaDesdeEtiquetasSeleccionadas_();
    redibujar_();
    // Must follow the new tree, because the subgroups are matched against the groups
    // gruposFiltroOpcional takes from it.
    co_await cargarSubGruposArticulo_();
}

QCoro::Task<> IngresoStockRapidoController::cargarSubGruposArticulo_() {
    // With no group chosen this just empties the combo, which is how elegirSubCategoria uses it
    // after resetting the group.
    if (!idElegido(idGrupoFiltro_) || !apiSubGrupos_) {
        subGrupos_.clear();
        idSubGrupoFiltro_.reset();
        redibujar_();
        co_return;
    }
    const qint64 grupo = *idGrupoFiltro_;
    QPointer<IngresoStockRapidoController> yo(this);
    auto peticion = apiSubGrupos_->obtenerSubGrupos(grupo);
    auto respuesta = co_await intentar(peticion);
    std::optional<QList<SubGrupo>> leidos = std::move(respuesta).comoOpcional();
    if (!yo || !vivo_() || idGrupoFiltro_ != grupo) co_return;
    if (leidos) {
        // The offered groups are worked out after the wait, so they reflect the department,
        // category and subcategory in force when the reply arrives.
        QList<qint64> ofrecidos;
        for (const auto& g : gruposFiltroOpcional())
            if (g.idGrupoEtiqueta) ofrecidos.push_back(*g.idGrupoEtiqueta);
        subGrupos_ = subGruposParaComboIngreso(grupo, ofrecidos, *leidos);
        bool sigue = false;
        for (const auto& s : subGrupos_)
            sigue = sigue || (idSubGrupoFiltro_ && s.idSubGrupo == idSubGrupoFiltro_);
        // A subgroup chosen before the load stays if the filtered list has it, which lets
        // agregarSubGrupoRapidoEnGrupo set the id first and load afterwards.
        if (!sigue) idSubGrupoFiltro_.reset();
    } else {
        subGrupos_.clear();
        idSubGrupoFiltro_.reset();
    }
    redibujar_();
}

// Sets the subcategory only when the chosen tags agree on one. Tags in two groups of subcategory 4
// give the set {4} and select 4; tags from subcategories 4 and 9 give two entries and change
// nothing. Groups with no subcategory are not counted.
void IngresoStockRapidoController::aplicarSubCategoriaDesdeEtiquetasSeleccionadas_() {
    if (etiquetasSeleccionadasIds_.isEmpty() || gruposEtiquetas_.isEmpty()) return;
    QSet<qint64> subCategorias;
    for (const auto& g : gruposEtiquetas_) {
        if (!idElegido(g.idSubCategoriaArticulo)) continue;
        for (const auto& e : g.etiquetas) {
            if (e.idEtiqueta && etiquetasSeleccionadasIds_.contains(*e.idEtiqueta)) {
                subCategorias.insert(*g.idSubCategoriaArticulo);
                // One chosen tag is enough for the group to count.
                break;
            }
        }
    }
    if (subCategorias.size() == 1) idSubCategoriaArticulo_ = *subCategorias.begin();
}

// --- Elecciones ---

QCoro::Task<> IngresoStockRapidoController::elegirDepartamento(std::optional<qint64> id) {
    // A new department invalidates everything below it, so the lower levels and the tags are
    // emptied and redrawn before the network is used. Otherwise the old category would stay on
    // screen during the wait.
    idDepartamento_ = id;
    idCategoriaArticulo_.reset();
    subCategorias_.clear();
    limpiarFiltrosJerarquia_();
    etiquetasSeleccionadasIds_.clear();
    redibujar_();
    QPointer<IngresoStockRapidoController> yo(this);
    co_await cargarCategoriasArticulo_();
    if (!yo || !vivo_()) co_return;
    // Goes after the categories because the tree needs one. Since the category was reset above,
    // this clears the tree unless a category was picked during the wait.
    co_await cargarGruposEtiquetas_();
}

QCoro::Task<> IngresoStockRapidoController::elegirCategoria(std::optional<qint64> id) {
    idCategoriaArticulo_ = id;
    limpiarFiltrosJerarquia_();
    // The tags were picked from the previous category's tree, so they do not carry over.
    etiquetasSeleccionadasIds_.clear();
    redibujar_();
    QPointer<IngresoStockRapidoController> yo(this);
    co_await cargarSubCategoriasArticulo_();
    if (!yo || !vivo_()) co_return;
    co_await cargarGruposEtiquetas_();
}

QCoro::Task<> IngresoStockRapidoController::elegirSubCategoria(std::optional<qint64> id) {
    // The tree was requested by department and category, so a subcategory change needs no new one;
    // the visible groups are filtered locally. The chosen tags stay.
    idSubCategoriaArticulo_ = id;
    idGrupoFiltro_.reset();
    idSubGrupoFiltro_.reset();
    redibujar_();
    co_await cargarSubGruposArticulo_();
}

QCoro::Task<> IngresoStockRapidoController::elegirGrupo(std::optional<qint64> id) {
    idGrupoFiltro_ = id;
    // A subgroup belongs to one group, so it cannot outlive a change of group. The tags already
    // chosen are not affected by this filter.
    idSubGrupoFiltro_.reset();
    redibujar_();
    co_await cargarSubGruposArticulo_();
}

void IngresoStockRapidoController::elegirSubGrupo(std::optional<qint64> id) {
    // This is the last level of the cascade, so nothing has to be loaded.
    idSubGrupoFiltro_ = id;
    redibujar_();
}

void IngresoStockRapidoController::ponerNivelAsignacion(NivelAsignacionArticulo nivel) {
    nivelAsignacion_ = nivel;
    redibujar_();
}

void IngresoStockRapidoController::ponerIncluirChipsGlobalesSerie(bool valor) {
    incluirChipsGlobalesSerie_ = valor;
    redibujar_();
}

void IngresoStockRapidoController::ponerIncluirChipsGlobalesSubGrupo(bool valor) {
    incluirChipsGlobalesSubGrupo_ = valor;
    redibujar_();
}

void IngresoStockRapidoController::alternarEtiqueta(const GrupoEtiqueta& grupo, qint64 idEtiqueta) {
    // Read before the toggle, which changes the answer.
    const bool estaba = etiquetasSeleccionadasIds_.contains(idEtiqueta);
    alternarEtiquetaEnConjunto(etiquetasSeleccionadasIds_, idEtiqueta);
    // Adding a tag adopts its group's category: a group of category 12 sets 12. Removing the tag
    // does not undo that, and a group without a category leaves the current one.
    if (!estaba && idElegido(grupo.idCategoriaArticulo)) idCategoriaArticulo_ = grupo.idCategoriaArticulo;
    redibujar_();
}

void IngresoStockRapidoController::alternarGrupoAsignacion(const GrupoEtiqueta& grupo) {
    // Unlike alternarEtiqueta this does not move the category. If none is chosen,
    // idCategoriaParaGuardar infers it from the tags when saving.
    alternarGrupoEnConjunto(etiquetasSeleccionadasIds_, grupo);
    redibujar_();
}

// --- Creación al vuelo ---

void IngresoStockRapidoController::fijarContextoDialogos(QWidget* contexto) {
    // Handed to the creation dialogs below as each one opens, so it has to be set before any of
    // them is launched.
    contextoDialogos_ = contexto;
}

QCoro::Task<> IngresoStockRapidoController::agregarDepartamentoRapido() {
    if (!apiDepartamento_) co_return;
    QPointer<IngresoStockRapidoController> yo(this);
    const auto creado = co_await solicitarYCrearDepartamentoRapido(*apiDepartamento_, contextoDialogos_.data());
    // An empty result means no department came back, so nothing on the form changes.
    if (!creado || !yo || !vivo_()) co_return;
    auto peticion = apiDepartamento_->obtenerDepartamentos(false);
    auto respuesta = co_await intentar(peticion);
    std::optional<QList<Departamento>> lista = std::move(respuesta).comoOpcional();
    if (!yo || !vivo_()) co_return;
    // The department exists but departamentos_ does not have it, so the current choice is kept and
    // the user is told.
    if (!lista) {
        mostrarAviso_(QStringLiteral(u"Se creó el departamento pero no se pudo recargar la lista"));
        co_return;
    }
    // La próxima entrada rápida debe ofrecer también el nuevo.
    if (ingresoRapidoService_) ingresoRapidoService_->invalidarCacheDepartamentos();
    // The list is replaced before the id is set, so the selected department is one the combo can
    // show. From here on the steps match elegirDepartamento.
    departamentos_ = *lista;
    idDepartamento_ = creado->idDepartamento;
    idCategoriaArticulo_.reset();
    subCategorias_.clear();
    limpiarFiltrosJerarquia_();
    etiquetasSeleccionadasIds_.clear();
    redibujar_();
    co_await cargarCategoriasArticulo_();
    if (!yo || !vivo_()) co_return;
    co_await cargarGruposEtiquetas_();
}

QCoro::Task<> IngresoStockRapidoController::agregarCategoriaRapida() {
    if (!apiCategorias_) co_return;
    QPointer<IngresoStockRapidoController> yo(this);
    // With no department chosen the dialog receives 0, the value idElegido reads as none.
    const auto creada = co_await solicitarYCrearCategoriaRapida(*apiCategorias_, idDepartamento_.value_or(0),
                                                                contextoDialogos_.data());
    if (!creada || !yo || !vivo_()) co_return;
    co_await cargarCategoriasArticulo_();
    if (!yo || !vivo_()) co_return;
    if (idElegido(creada->idCategoriaArticulo)) {
        // Selected after the reload, because cargarCategoriasArticulo_ drops a category its list
        // does not have. That reload fetched the subcategories of the earlier category, so they
        // are requested again below for the new one.
        idCategoriaArticulo_ = creada->idCategoriaArticulo;
        limpiarFiltrosJerarquia_();
        etiquetasSeleccionadasIds_.clear();
        redibujar_();
    }
    co_await cargarSubCategoriasArticulo_();
    if (!yo || !vivo_()) co_return;
    co_await cargarGruposEtiquetas_();
}

QCoro::Task<> IngresoStockRapidoController::agregarSubCategoriaRapida() {
    // Both ids are dereferenced in the call below, so both must be present.
    if (!idElegido(idDepartamento_) || !idElegido(idCategoriaArticulo_)) {
        mostrarAviso_(QStringLiteral(u"Elige un departamento y una categoría antes de crear la subcategoría"),
                      QStringLiteral(u"Categoría"));
        co_return;
    }
    if (!apiSubCategorias_) co_return;
    QPointer<IngresoStockRapidoController> yo(this);
    const auto creada = co_await solicitarYCrearSubCategoriaRapida(*apiSubCategorias_, *idCategoriaArticulo_,
                                                                   *idDepartamento_, contextoDialogos_.data());
    if (!creada || !yo || !vivo_()) co_return;
    co_await cargarSubCategoriasArticulo_();
    if (!yo || !vivo_()) co_return;
    if (idElegido(creada->idSubCategoriaArticulo)) {
        // Assigned after the reload, which would otherwise have judged the id against the list
        // that came before it. The group filters are reset because they were chosen under another
        // subcategory.
        idSubCategoriaArticulo_ = creada->idSubCategoriaArticulo;
        idGrupoFiltro_.reset();
        idSubGrupoFiltro_.reset();
        redibujar_();
    }
    co_await cargarGruposEtiquetas_();
}

QCoro::Task<> IngresoStockRapidoController::agregarGrupoEtiquetaRapido() {
    if (!idElegido(idDepartamento_)) {
        mostrarAviso_(QStringLiteral(u"Elige o crea un departamento antes de crear un grupo"),
                      QStringLiteral("Departamento"));
        co_return;
    }
    if (!apiGruposEtiquetas_) co_return;
    QPointer<IngresoStockRapidoController> yo(this);
    // Category and subcategory travel as optionals, so a group can be created at department level.
    // The new group is not selected; it shows up when the tree reloads.
    const auto creado = co_await solicitarYCrearGrupoEtiquetaRapida(
        *apiGruposEtiquetas_, idDepartamento_, idCategoriaArticulo_, idSubCategoriaArticulo_,
        contextoDialogos_.data());
    if (!creado || !yo || !vivo_()) co_return;
    co_await cargarGruposEtiquetas_();
}

// The group is taken by value because a coroutine outlives the caller's statement: a reference
// into gruposEtiquetas_ could dangle once the dialog suspends it.
QCoro::Task<> IngresoStockRapidoController::agregarSubGrupoRapidoEnGrupo(GrupoEtiqueta grupo) {
    if (!apiSubGrupos_) co_return;
    QPointer<IngresoStockRapidoController> yo(this);
    auto tarea = solicitarYCrearSubGrupoRapido(*apiSubGrupos_, grupo, contextoDialogos_.data());
    const auto creado = co_await std::move(tarea);
    if (!creado || !yo || !vivo_()) co_return;
    // Group and subgroup are set before the load, which then fetches that group's list and keeps
    // the subgroup if it is there.
    idGrupoFiltro_ = grupo.idGrupoEtiqueta;
    if (idElegido(creado->idSubGrupo)) idSubGrupoFiltro_ = creado->idSubGrupo;
    redibujar_();
    co_await cargarSubGruposArticulo_();
}

QCoro::Task<> IngresoStockRapidoController::agregarEtiquetaRapidaEnGrupo(GrupoEtiqueta grupo,
                                                                         std::optional<qint64> idSubGrupo) {
    if (!apiGruposEtiquetas_) co_return;
    QPointer<IngresoStockRapidoController> yo(this);
    OpcionesEtiquetaRapida opciones;
    opciones.context = contextoDialogos_.data();
    auto tarea = solicitarYCrearEtiquetaRapida(*apiGruposEtiquetas_, grupo, idSubGrupo, opciones);
    const auto creada = co_await std::move(tarea);
    if (!creada || !yo || !vivo_()) co_return;
    co_await cargarGruposEtiquetas_();
    if (!yo || !vivo_() || !idElegido(creada->idEtiqueta)) co_return;
    // The received group is the fallback; the reloaded one is preferred because its tags and
    // category are current.
    GrupoEtiqueta delArbol = grupo;
    for (const auto& g : gruposEtiquetas_) {
        if (g.idGrupoEtiqueta == grupo.idGrupoEtiqueta) {
            delArbol = g;
            break;
        }
    }
    // The tag was just created, so the toggle adds it and may adopt the group's category.
    alternarEtiqueta(delArbol, *creada->idEtiqueta);
}

QCoro::Task<> IngresoStockRapidoController::agregarEtiquetaRapidaEnDirectorio() {
    // Both services are needed because this dialog is given the two of them.
    if (!apiGruposEtiquetas_ || !apiSubGrupos_) co_return;
    QPointer<IngresoStockRapidoController> yo(this);
    const auto creada = co_await solicitarYCrearEtiquetaEnDirectorioRapida(*apiGruposEtiquetas_, *apiSubGrupos_,
                                                                          contextoDialogos_.data());
    if (!creada || !yo || !vivo_()) co_return;
    // Creada desde el directorio no se elige: puede no pertenecer a esta clasificación.
    co_await cargarGruposEtiquetas_();
}

} // namespace nuvra
