// La clasificación del formulario de artículo: departamento, categoría y subcategoría en
// cascada, los filtros de grupo y subgrupo, las etiquetas elegidas y la creación al vuelo.
#include "marco/resultado.h"
#include "modulos/articulos/agregar_articulos/agregar_articulos_controller.h"
#include "modulos/articulos/catalogo_articulo_rapido_helper.h"
#include "modulos/articulos/compartido/selector_etiquetas_articulo.h"
#include "modulos/articulos/compartido/subgrupo_util.h"
#include "modulos/articulos/etiqueta_rapida_helper.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_grupo_etiqueta_service.h"
#include "services/api_sub_grupo_service.h"
#include "services/api_subcategoria_articulo_service.h"

#include <QApplication>
#include <QPointer>
#include <QSet>
#include <QWidget>

namespace nuvra {

// Clears everything below the category, including the loaded subgroups, but leaves the category
// itself and the chosen labels to the caller. The labels are cleared separately because a reload
// may still keep them.
void AgregarArticulosController::limpiarFiltrosJerarquiaTrasCategoria_() {
    idSubCategoriaArticulo = std::nullopt;
    idGrupoFiltro = std::nullopt;
    idSubGrupoFiltro = std::nullopt;
    subGrupos = QList<SubGrupo>{};
}

void AgregarArticulosController::limpiarEtiquetas_() {
    etiquetasSeleccionadasIds = ConjuntoIdsEtiquetas{};
}

// --- Cargas ---

QCoro::Task<> AgregarArticulosController::cargarDepartamentos() {
    // Stays empty both when the service is absent and when the read fails, so the two cases share
    // the branch below. An empty list that was read correctly is a different case and goes on.
    std::optional<QList<Departamento>> leidos;
    if (apiDepartamento_) {
        auto lectura = apiDepartamento_->obtenerDepartamentos(false);
        auto lecturaHecha = co_await intentar(lectura);
        leidos = std::move(lecturaHecha).comoOpcional();
    }
    // Without departments nothing beneath them can be valid, so lists and chosen ids are emptied
    // together.
    if (!leidos) {
        departamentos = QList<Departamento>{};
        categorias = QList<CategoriaArticulo>{};
        subCategorias = QList<SubCategoriaArticulo>{};
        gruposEtiquetas = QList<GrupoEtiqueta>{};
        idDepartamento = std::nullopt;
        idCategoriaArticulo = std::nullopt;
        limpiarFiltrosJerarquiaTrasCategoria_();
        redibujar_();
        co_return;
    }
    departamentos = *leidos;
    // With nothing chosen, the first department that has an id is taken: from ids (none, 4, 7) it
    // takes 4. A chosen department that is no longer in the list is dropped, not replaced: with 9
    // chosen and that same list, the choice ends empty.
    if (!idPuesto(idDepartamento.value())) {
        std::optional<qint64> primero;
        for (const auto& d : *leidos) {
            if (idPuesto(d.idDepartamento)) {
                primero = d.idDepartamento;
                break;
            }
        }
        // No department has a usable id, so the list is shown and the chain stops here.
        if (!primero) {
            redibujar_();
            co_return;
        }
        idDepartamento = primero;
    } else {
        bool sigue = false;
        for (const auto& d : *leidos)
            sigue = sigue || d.idDepartamento == idDepartamento.value();
        if (!sigue) idDepartamento = std::nullopt;
    }
    redibujar_();
    // Kept to compare after the wait. If another department was chosen meanwhile, its own
    // selection loads the groups, and going on here would repeat that work.
    const auto depto = idDepartamento.value();
    co_await cargarCategoriasArticulo();
    if (idDepartamento.value() != depto) co_return;
    co_await cargarGruposEtiquetas();
}

QCoro::Task<> AgregarArticulosController::cargarCategoriasArticulo() {
    // Shared by the two ways of ending without categories: nothing to ask for, and a failed read.
    // Both must leave the same state, with no category and nothing under it.
    const auto sinCategorias = [this] {
        categorias = QList<CategoriaArticulo>{};
        subCategorias = QList<SubCategoriaArticulo>{};
        idCategoriaArticulo = std::nullopt;
        limpiarFiltrosJerarquiaTrasCategoria_();
        redibujar_();
    };
    if (!idPuesto(idDepartamento.value()) || !apiCategorias_) {
        sinCategorias();
        co_return;
    }
    // A copy of the id, because the property may change or become empty during the read.
    const qint64 depto = *idDepartamento.value();
    auto lectura = apiCategorias_->obtenerCategorias(depto);
    auto lecturaHecha = co_await intentar(lectura);
    std::optional<QList<CategoriaArticulo>> leidas = std::move(lecturaHecha).comoOpcional();
    // La respuesta de un departamento que ya no está elegido no pisa las listas del actual.
    if (idDepartamento.value() != depto) co_return;
    if (!leidas) {
        sinCategorias();
        co_return;
    }
    categorias = *leidas;
    bool sigue = false;
    for (const auto& c : *leidas)
        sigue = sigue || (idCategoriaArticulo.value() && c.idCategoriaArticulo == idCategoriaArticulo.value());
    // A category missing from the new list is dropped before the next load. With 12 chosen and a
    // list of 3 and 5, the choice becomes empty and cargarSubCategoriasArticulo then takes its
    // first branch, which empties the subcategories without asking the service.
    if (!sigue) idCategoriaArticulo = std::nullopt;
    redibujar_();
    co_await cargarSubCategoriasArticulo();
}

QCoro::Task<> AgregarArticulosController::cargarSubCategoriasArticulo() {
    // Without a category there is no parent to ask for, so list and choice are emptied together; a
    // subcategory left behind would belong to nothing.
    if (!idPuesto(idCategoriaArticulo.value()) || !apiSubCategorias_) {
        subCategorias = QList<SubCategoriaArticulo>{};
        idSubCategoriaArticulo = std::nullopt;
        redibujar_();
        co_return;
    }
    const qint64 categoria = *idCategoriaArticulo.value();
    auto lectura = apiSubCategorias_->obtenerSubCategorias(categoria);
    auto lecturaHecha = co_await intentar(lectura);
    std::optional<QList<SubCategoriaArticulo>> leidas = std::move(lecturaHecha).comoOpcional();
    // The category changed during the read, so this answer belongs to the earlier one and is
    // discarded, even if it was a failure.
    if (idCategoriaArticulo.value() != categoria) co_return;
    if (leidas) {
        subCategorias = *leidas;
        bool sigue = false;
        for (const auto& s : *leidas)
            sigue = sigue || (idSubCategoriaArticulo.value() &&
                              s.idSubCategoriaArticulo == idSubCategoriaArticulo.value());
        // The earlier choice survives when the new list still contains it, which lets an edited
        // article or a draft keep its subcategory through the load.
        if (!sigue) idSubCategoriaArticulo = std::nullopt;
    } else {
        subCategorias = QList<SubCategoriaArticulo>{};
        idSubCategoriaArticulo = std::nullopt;
    }
    redibujar_();
}

QCoro::Task<> AgregarArticulosController::cargarGruposEtiquetas() {
    // With no department or no service the group lists are emptied, but the chosen labels stay.
    if (!idPuesto(idDepartamento.value()) || !apiGruposEtiquetas_) {
        gruposEtiquetas = QList<GrupoEtiqueta>{};
        subGrupos = QList<SubGrupo>{};
        redibujar_();
        co_return;
    }
    // With a department but no category the labels are cleared as well, unlike in the branch
    // above.
    if (!idPuesto(idCategoriaArticulo.value())) {
        gruposEtiquetas = QList<GrupoEtiqueta>{};
        subGrupos = QList<SubGrupo>{};
        limpiarEtiquetas_();
        redibujar_();
        co_return;
    }
    // The filter serves twice: it is sent with the request and, after the wait, it is the record
    // of what was asked for.
    FiltroArbolGruposEtiquetas filtro;
    filtro.idDepartamento = idDepartamento.value();
    filtro.idCategoriaArticulo = idCategoriaArticulo.value();
    auto lectura = apiGruposEtiquetas_->obtenerArbolGruposEtiquetas(filtro);
    auto lecturaHecha = co_await intentar(lectura);
    std::optional<QList<GrupoEtiqueta>> arbol = std::move(lecturaHecha).comoOpcional();
    // Grupos pedidos para otra clasificación: aplicarlos quitaría etiquetas que sí valen.
    if (idDepartamento.value() != filtro.idDepartamento || idCategoriaArticulo.value() != filtro.idCategoriaArticulo)
        co_return;
    // A failed read gives no tree to compare the labels with, so they are left as they were.
    if (!arbol) {
        gruposEtiquetas = QList<GrupoEtiqueta>{};
        subGrupos = QList<SubGrupo>{};
        redibujar_();
        co_return;
    }
    gruposEtiquetas = *arbol;
    // The helper edits a plain copy, and the property receives the finished set in a single
    // assignment.
    ConjuntoIdsEtiquetas seleccion = etiquetasSeleccionadasIds.value();
    limpiarEtiquetasFueraDeGrupos(*arbol, seleccion);
    etiquetasSeleccionadasIds = seleccion;
    redibujar_();
    // The groups have to be assigned before this call: cargarSubGruposArticulo works out which
    // groups are on offer from gruposEtiquetas.
    co_await cargarSubGruposArticulo();
    // Runs last because it needs the new tree and the labels that survived the pruning. When it
    // can deduce a subcategory, that one replaces the current choice.
    if (!etiquetasSeleccionadasIds.value().isEmpty()) aplicarJerarquiaDesdeEtiquetasSeleccionadas();
}

QCoro::Task<> AgregarArticulosController::cargarSubGruposArticulo() {
    // Without a group filter the subgroup has no parent, so its list and its choice are emptied
    // without a request.
    if (!idPuesto(idGrupoFiltro.value()) || !apiSubGrupos_) {
        subGrupos = QList<SubGrupo>{};
        idSubGrupoFiltro = std::nullopt;
        redibujar_();
        co_return;
    }
    const qint64 grupo = *idGrupoFiltro.value();
    auto lectura = apiSubGrupos_->obtenerSubGrupos(grupo);
    auto lecturaHecha = co_await intentar(lectura);
    std::optional<QList<SubGrupo>> leidos = std::move(lecturaHecha).comoOpcional();
    // Another group was chosen during the read; the answer for the earlier one is dropped.
    if (idGrupoFiltro.value() != grupo) co_return;
    if (leidos) {
        // Worked out after the wait, so it reflects the category and subcategory chosen now and
        // not those of the moment of the request. Groups without an id are left out.
        QList<qint64> ofrecidos;
        for (const auto& g : gruposFiltroOpcional())
            if (g.idGrupoEtiqueta) ofrecidos.push_back(*g.idGrupoEtiqueta);
        const QList<SubGrupo> lista = subGruposParaComboIngreso(grupo, ofrecidos, *leidos);
        subGrupos = lista;
        // The choice is checked against the adjusted list, not the raw answer, so that the
        // selected subgroup is one the combo really offers.
        bool sigue = false;
        for (const auto& s : lista)
            sigue = sigue || (idSubGrupoFiltro.value() && s.idSubGrupo == idSubGrupoFiltro.value());
        if (!sigue) idSubGrupoFiltro = std::nullopt;
    } else {
        subGrupos = QList<SubGrupo>{};
        idSubGrupoFiltro = std::nullopt;
    }
    redibujar_();
}

// --- Elecciones ---

QCoro::Task<> AgregarArticulosController::seleccionarDepartamento(std::optional<qint64> id) {
    // The choices that depended on the old department are dropped and redrawn before the first
    // wait, so they don't stay on screen during the read. If 7 is chosen and then 9, the answer
    // for 7 finds 9 in place and is discarded.
    idDepartamento = id;
    idCategoriaArticulo = std::nullopt;
    subCategorias = QList<SubCategoriaArticulo>{};
    limpiarFiltrosJerarquiaTrasCategoria_();
    limpiarEtiquetas_();
    redibujar_();
    co_await cargarCategoriasArticulo();
    // The groups are asked for after the categories, and just if this is still the current choice;
    // a later selection makes its own request.
    if (idDepartamento.value() != id) co_return;
    co_await cargarGruposEtiquetas();
}

QCoro::Task<> AgregarArticulosController::seleccionarCategoriaArticulo(std::optional<qint64> id) {
    // Same order as for the department: set the id, clear what hung from it, redraw, and then
    // read. The labels go too, because they were picked from the groups of the earlier category.
    idCategoriaArticulo = id;
    limpiarFiltrosJerarquiaTrasCategoria_();
    limpiarEtiquetas_();
    redibujar_();
    co_await cargarSubCategoriasArticulo();
    if (idCategoriaArticulo.value() != id) co_return;
    co_await cargarGruposEtiquetas();
}

QCoro::Task<> AgregarArticulosController::seleccionarSubCategoriaArticulo(std::optional<qint64> id) {
    // Labels survive a change of subcategory, while the group and subgroup filters are reset. With
    // the group empty, the call at the end clears the subgroups without a request.
    idSubCategoriaArticulo = id;
    idGrupoFiltro = std::nullopt;
    idSubGrupoFiltro = std::nullopt;
    redibujar_();
    co_await cargarSubGruposArticulo();
}

QCoro::Task<> AgregarArticulosController::seleccionarGrupoFiltro(std::optional<qint64> id) {
    idGrupoFiltro = id;
    // The subgroup belongs to the previous group, so it is emptied before the new list is read.
    idSubGrupoFiltro = std::nullopt;
    redibujar_();
    co_await cargarSubGruposArticulo();
}

// Adding a label can also move the article to the category of its group; removing it does not undo
// that. With category 3 and a group of category 8, adding leaves 8, and removing the label
// afterwards still leaves 8.
void AgregarArticulosController::alternarEtiqueta(const GrupoEtiqueta& grupo, qint64 idEtiqueta) {
    ConjuntoIdsEtiquetas copia = etiquetasSeleccionadasIds.value();
    // Has to be read before the toggle, which inverts the answer.
    const bool estaba = copia.contains(idEtiqueta);
    alternarEtiquetaEnConjunto(copia, idEtiqueta);
    if (!estaba && idPuesto(grupo.idCategoriaArticulo)) idCategoriaArticulo = grupo.idCategoriaArticulo;
    etiquetasSeleccionadasIds = copia;
    redibujar_();
}

// Switches a group's labels together. Unlike alternarEtiqueta, it does not touch the category.
void AgregarArticulosController::alternarGrupoAsignacion(const GrupoEtiqueta& grupo) {
    ConjuntoIdsEtiquetas copia = etiquetasSeleccionadasIds.value();
    alternarGrupoEnConjunto(copia, grupo);
    etiquetasSeleccionadasIds = copia;
    redibujar_();
}

// Deduces the subcategory from the chosen labels when they all point to one. Labels in two groups
// of subcategory 5 give 5; labels in groups of 5 and 8 are ambiguous and change nothing. Groups
// without a subcategory don't take part.
void AgregarArticulosController::aplicarJerarquiaDesdeEtiquetasSeleccionadas() {
    const ConjuntoIdsEtiquetas seleccion = etiquetasSeleccionadasIds.value();
    const QList<GrupoEtiqueta> grupos = gruposEtiquetas.value();
    if (seleccion.isEmpty() || grupos.isEmpty()) return;
    // A set, so several groups of the same subcategory count once in the size check below.
    QSet<qint64> halladas;
    for (const auto& g : grupos) {
        if (!idPuesto(g.idSubCategoriaArticulo)) continue;
        for (const auto& e : g.etiquetas) {
            if (e.idEtiqueta && seleccion.contains(*e.idEtiqueta)) {
                halladas.insert(*g.idSubCategoriaArticulo);
                // One chosen label is enough to count the group's subcategory.
                break;
            }
        }
    }
    if (halladas.size() != 1) return;
    idSubCategoriaArticulo = *halladas.begin();
    redibujar_();
}

// Calculated on each call from the loaded tree and the current filters, with nothing stored. The
// check for a department comes first because its id is dereferenced further down.
QList<GrupoEtiqueta> AgregarArticulosController::gruposEtiquetasVisibles() const {
    if (!idPuesto(idDepartamento.value())) return {};
    FiltroGruposIngreso filtro;
    filtro.idGrupo = idGrupoFiltro.value();
    filtro.idSubGrupo = idSubGrupoFiltro.value();
    filtro.incluirChipsGlobalesSerie = incluirChipsGlobalesSerie.value();
    filtro.incluirChipsGlobalesSubGrupo = incluirChipsGlobalesSubGrupo.value();
    return filtrarGruposParaIngresoArticulo(gruposEtiquetas.value(), idCategoriaArticulo.value(),
                                            *idDepartamento.value(), idSubCategoriaArticulo.value(), filtro);
}

// The groups offered as a filter, before any group or subgroup is chosen. cargarSubGruposArticulo
// also uses this list, so a change here alters which subgroups appear.
QList<GrupoEtiqueta> AgregarArticulosController::gruposFiltroOpcional() const {
    if (!idPuesto(idDepartamento.value())) return {};
    return gruposOpcionalesParaFiltroIngreso(gruposEtiquetas.value(), idCategoriaArticulo.value(),
                                             *idDepartamento.value(), idSubCategoriaArticulo.value());
}

// --- Creación al vuelo ---

QCoro::Task<> AgregarArticulosController::agregarDepartamentoRapido() {
    if (!apiDepartamento_) co_return;
    auto dialogo = solicitarYCrearDepartamentoRapido(*apiDepartamento_, contextoDialogo.data());
    const auto creado = co_await std::move(dialogo);
    if (!creado) co_return;
    // The list is read again before selecting, so that the new department is already in it.
    // Selecting it then clears category and labels and loads its own cascade.
    co_await cargarDepartamentos();
    // Without an id the new department can be listed but not selected.
    if (!idPuesto(creado->idDepartamento)) co_return;
    co_await seleccionarDepartamento(creado->idDepartamento);
}

QCoro::Task<> AgregarArticulosController::agregarCategoriaRapida() {
    // Besides informing the user, this guard makes it valid to dereference the department when the
    // dialog is built.
    if (!idPuesto(idDepartamento.value())) {
        _avisar(QStringLiteral("Departamento"),
                QStringLiteral(u"Elige o crea un departamento antes de crear una categoría"));
        co_return;
    }
    if (!apiCategorias_) co_return;
    auto dialogo = solicitarYCrearCategoriaRapida(*apiCategorias_, *idDepartamento.value(), contextoDialogo.data());
    const auto creada = co_await std::move(dialogo);
    if (!creada) co_return;
    // This reload also checks the current choice against the new list; the selection of the new
    // category comes afterwards, so it has the last word.
    co_await cargarCategoriasArticulo();
    if (!idPuesto(creada->idCategoriaArticulo)) co_return;
    co_await seleccionarCategoriaArticulo(creada->idCategoriaArticulo);
}

QCoro::Task<> AgregarArticulosController::agregarSubCategoriaRapida() {
    // Both parents are required because the dialog receives both ids dereferenced.
    if (!idPuesto(idDepartamento.value()) || !idPuesto(idCategoriaArticulo.value())) {
        _avisar(QStringLiteral(u"Categoría"),
                QStringLiteral(u"Elige un departamento y una categoría antes de crear la subcategoría"));
        co_return;
    }
    if (!apiSubCategorias_) co_return;
    auto dialogo = solicitarYCrearSubCategoriaRapida(*apiSubCategorias_, *idCategoriaArticulo.value(),
                                                     *idDepartamento.value(), contextoDialogo.data());
    const auto creada = co_await std::move(dialogo);
    if (!creada) co_return;
    co_await cargarSubCategoriasArticulo();
    if (!idPuesto(creada->idSubCategoriaArticulo)) co_return;
    co_await seleccionarSubCategoriaArticulo(creada->idSubCategoriaArticulo);
}

QCoro::Task<> AgregarArticulosController::agregarGrupoEtiquetaRapido() {
    if (!idPuesto(idDepartamento.value())) {
        _avisar(QStringLiteral("Departamento"), QStringLiteral(u"Elige o crea un departamento antes de crear un grupo"));
        co_return;
    }
    if (!apiGruposEtiquetas_) co_return;
    // Category and subcategory are passed as they are and may be empty; the department alone is
    // mandatory here. The new group is loaded into the tree without being set as a filter.
    auto dialogo = solicitarYCrearGrupoEtiquetaRapida(*apiGruposEtiquetas_, idDepartamento.value(),
                                                      idCategoriaArticulo.value(), idSubCategoriaArticulo.value(),
                                                      contextoDialogo.data());
    const auto creado = co_await std::move(dialogo);
    if (!creado) co_return;
    co_await cargarGruposEtiquetas();
}

QCoro::Task<> AgregarArticulosController::agregarSubGrupoRapidoEnGrupo(GrupoEtiqueta grupo) {
    if (!apiSubGrupos_) co_return;
    auto dialogo = solicitarYCrearSubGrupoRapido(*apiSubGrupos_, grupo, contextoDialogo.data());
    const auto creado = co_await std::move(dialogo);
    if (!creado) co_return;
    // The group goes in before the load, which reads the subgroups of whatever group is the
    // filter, and the subgroup goes in after it, because the load drops a choice that isn't in its
    // list.
    if (idPuesto(grupo.idGrupoEtiqueta)) idGrupoFiltro = grupo.idGrupoEtiqueta;
    co_await cargarSubGruposArticulo();
    if (idPuesto(creado->idSubGrupo)) idSubGrupoFiltro = creado->idSubGrupo;
    redibujar_();
}

QCoro::Task<> AgregarArticulosController::agregarEtiquetaRapidaEnGrupo(GrupoEtiqueta grupo,
                                                                      std::optional<qint64> idSubGrupo) {
    // The group is held by value, since the reload below replaces the list it may have come from.
    if (!apiGruposEtiquetas_) co_return;
    OpcionesEtiquetaRapida opciones;
    opciones.context = contextoDialogo.data();
    auto dialogo = solicitarYCrearEtiquetaRapida(*apiGruposEtiquetas_, grupo, idSubGrupo, opciones);
    const auto creada = co_await std::move(dialogo);
    if (!creada) co_return;
    co_await cargarGruposEtiquetas();
    if (!creada->idEtiqueta) co_return;
    // After the reload the group is looked up again by id, because alternarEtiqueta takes the
    // category from it and the fresh copy is the current one. If it is no longer in the tree, the
    // copy received is used.
    GrupoEtiqueta delArbol = grupo;
    if (grupo.idGrupoEtiqueta) {
        for (const auto& g : gruposEtiquetas.value()) {
            if (g.idGrupoEtiqueta == grupo.idGrupoEtiqueta) {
                delArbol = g;
                break;
            }
        }
    }
    alternarEtiqueta(delArbol, *creada->idEtiqueta);
}

QCoro::Task<> AgregarArticulosController::agregarEtiquetaRapidaEnDirectorio() {
    if (!apiGruposEtiquetas_ || !apiSubGrupos_) co_return;
    // Falls back to the active window when the form has no dialog context; with neither, there is
    // no parent to open on and nothing is asked.
    QWidget* contexto = contextoDialogo ? contextoDialogo.data() : QApplication::activeWindow();
    if (!contexto) co_return;
    auto dialogo = solicitarYCrearEtiquetaEnDirectorioRapida(*apiGruposEtiquetas_, *apiSubGrupos_, contexto);
    const auto creada = co_await std::move(dialogo);
    if (!creada) co_return;
    // Creada desde el directorio no se elige: puede no ser de esta clasificación.
    co_await cargarGruposEtiquetas();
}

} // namespace nuvra
