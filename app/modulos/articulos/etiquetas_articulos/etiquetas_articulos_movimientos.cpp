// Los movimientos del editor de etiquetas: grupos y etiquetas que cambian de lugar, las
// conversiones entre grupo y subgrupo, la categoría que cambia de departamento y los
// contenedores "Globales" de categoría y subcategoría.
#include "core/network/idempotency_key.h"
#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/dialogo_kit.h"
#include "core/ui/ventana_overlay.h"
#include "marco/http/error_http.h"
#include "modulos/articulos/compartido/grupo_etiqueta_util.h"
#include "modulos/articulos/etiquetas_articulos/escritura_jerarquia.h"
#include "modulos/articulos/etiquetas_articulos/etiquetas_articulos_controller.h"
#include "modulos/articulos/etiquetas_articulos/menu_crear_jerarquia_etiquetas.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_grupo_etiqueta_service.h"
#include "services/api_sub_grupo_service.h"

#include <QPointer>
#include <chrono>
#include <qcoro/qcorotimer.h>

namespace nuvra {

using namespace std::chrono_literals;
using namespace jerarquia;

// Tells a caller whether to give up because a write is already running, and shows the banner
// itself, so callers just co_return on true. The movements below have no co_await between this
// test and building their Escritura, so two of them cannot both pass the test before one has built
// its guard.
bool EtiquetasArticulosController::avisarSiHayEscritura_() const {
    if (!guardando.value()) return false;
    AppSnackbar::banner(kValidacion, QStringLiteral("Espera a que termine el cambio en curso"));
    return true;
}

std::optional<DestinoGrupoEtiquetas>
EtiquetasArticulosController::destinoGlobalesDeDepartamento(const QString& nombre) const {
    // The name is the only key here, so it has to match a known department. A name that yields no
    // usable id gives nullopt, which moverGrupoAGlobalesDeDepartamento treats as nothing to do.
    const std::optional<qint64> id = idDepartamentoPorNombre(nombre);
    if (!idPuesto(id)) return std::nullopt;
    return DestinoGrupoEtiquetas::compartido(id, QStringLiteral(u"Globales de categorías · ") + nombre);
}

// Saves a group's new place in a fixed order: validate, write through the API, patch the local
// list, show the banner, reload. The three moverGrupoAGlobal… methods end here. Both parameters
// are taken by value because the coroutine still reads them after it has been suspended, when the
// caller's objects may be gone.
QCoro::Task<> EtiquetasArticulosController::moverGrupoADestino(DestinoGrupoEtiquetas destino,
                                                               GrupoEtiqueta grupo) {
    // The busy test goes last because it shows a banner: a move that is not allowed, or a group
    // without a usable id, ends silently and does not tell the user to wait.
    if (!puedeMoverGrupoADestino(grupo, destino) || !idPuesto(grupo.idGrupoEtiqueta) ||
        avisarSiHayEscritura_())
        co_return;
    // The three ids start empty and each kind of destination fills as many as it needs. Global
    // leaves all three empty, so the group loses its old owner. A shared destination in category 7
    // of department 2 gives dep = 2, cat = 7 and an empty sub.
    std::optional<qint64> dep, cat, sub;
    switch (destino.tipo()) {
    case TipoDestinoGrupoEtiquetas::global:
        break;
    case TipoDestinoGrupoEtiquetas::compartidoDepartamento:
        dep = destino.idDepartamento();
        break;
    case TipoDestinoGrupoEtiquetas::compartidoCategoria:
        dep = destino.idDepartamento();
        cat = destino.idCategoriaArticulo();
        break;
    // Both kinds copy the three ids exactly as the destination carries them, so whoever builds the
    // destination decides whether a subcategory id is present.
    case TipoDestinoGrupoEtiquetas::categoria:
    case TipoDestinoGrupoEtiquetas::subCategoria:
        dep = destino.idDepartamento();
        cat = destino.idCategoriaArticulo();
        sub = destino.idSubCategoriaArticulo();
        break;
    }
    Escritura escritura(this);
    // The request is a copy of the group with new ids and no place names. Leaving the names would
    // send those of the old place next to the ids of the new one.
    GrupoEtiqueta g = grupo;
    g.idDepartamento = dep;
    g.idCategoriaArticulo = cat;
    g.idSubCategoriaArticulo = sub;
    g.nombreDepartamento.reset();
    g.nombreCategoriaArticulo.reset();
    g.nombreSubCategoriaArticulo.reset();
    const qint64 id = *grupo.idGrupoEtiqueta;
    auto tarea = intentar(*this, apiGrupos_.actualizarGrupoEtiqueta(id, g),
                          QStringLiteral("No se pudo mover el grupo"));
    const bool ok = co_await std::move(tarea);
    // Nothing local has been touched yet, so after a failure the tree still shows the group where
    // it was and there is nothing to undo.
    if (!ok) co_return;
    // Patching the loaded list lets the tree show the move without waiting for the reload below.
    // Mind the argument order: the category comes before the department, and both have the same
    // optional type, so swapping them would still compile.
    aplicarMovimientoGrupoLocal(cat, dep, id, sub, destino.titulo());
    AppSnackbar::banner(kListo, u'«' + grupo.nombreGrupo + QStringLiteral(u"» movido a ") + destino.titulo());
    co_await recargarTrasMovimiento();
}

// Repeats on the loaded list a group move that has already been saved. It edits a copy of the
// list, works out the place names from the loaded departments, categories and subcategories, and
// then publishes the whole copy. The names need this lookup because the caller passes ids and a
// title.
void EtiquetasArticulosController::aplicarMovimientoGrupoLocal(std::optional<qint64> idCategoriaArticulo,
                                                               std::optional<qint64> idDepartamento,
                                                               qint64 idGrupoEtiqueta,
                                                               std::optional<qint64> idSubCategoriaArticulo,
                                                               const QString& titulo) {
    QList<GrupoEtiqueta> lista = grupos.value();
    const auto it = std::find_if(lista.begin(), lista.end(), [&](const GrupoEtiqueta& g) {
        return g.idGrupoEtiqueta == idGrupoEtiqueta;
    });
    // With the group not loaded there is nothing to patch. Raising versionArbol still makes the
    // screen rebuild its tree, because the reactive part there reads that value.
    if (it == lista.end()) {
        versionArbol = versionArbol.value() + 1;
        return;
    }
    GrupoEtiqueta g = *it;
    // No usable department means the group is now global, so the three names go together. A
    // leftover category name would describe a place the group has left.
    if (!idPuesto(idDepartamento)) {
        g.nombreDepartamento.reset();
        g.nombreCategoriaArticulo.reset();
        g.nombreSubCategoriaArticulo.reset();
    } else {
        for (const Departamento& d : departamentos.value())
            if (d.idDepartamento == idDepartamento) {
                g.nombreDepartamento = d.nombreDepartamento;
                break;
            }
        // A department without a category means the group is shared by the whole department, so
        // the names of the two lower levels are dropped.
        if (!idCategoriaArticulo) {
            g.nombreCategoriaArticulo.reset();
            g.nombreSubCategoriaArticulo.reset();
        } else if (*idCategoriaArticulo > 0) {
            for (const CategoriaArticulo& c : categorias.value())
                if (c.idCategoriaArticulo == idCategoriaArticulo) {
                    g.nombreCategoriaArticulo = c.nombreCategoria;
                    break;
                }
            // The subcategory is looked at only once the category is known to be positive. A
            // missing or non-positive subcategory id clears its name, which leaves the group
            // directly under the category.
            if (!idSubCategoriaArticulo) {
                g.nombreSubCategoriaArticulo.reset();
            } else if (*idSubCategoriaArticulo > 0) {
                for (const SubCategoriaArticulo& s : subCategorias.value())
                    if (s.idSubCategoriaArticulo == idSubCategoriaArticulo) {
                        g.nombreSubCategoriaArticulo = s.nombreSubCategoria;
                        break;
                    }
            } else {
                g.nombreSubCategoriaArticulo.reset();
            }
        } else {
            g.nombreCategoriaArticulo.reset();
            g.nombreSubCategoriaArticulo.reset();
        }
    }
    // Fallback for a department that has an id but no name. If department 4 is not in the loaded
    // list and the group had no department name before, the destination's title is shown instead
    // of a blank.
    if (!titulo.isEmpty() && g.nombreDepartamento.value_or(QString()).isEmpty() && idDepartamento)
        g.nombreDepartamento = titulo;
    g.idDepartamento = idDepartamento;
    g.idCategoriaArticulo = idCategoriaArticulo;
    g.idSubCategoriaArticulo = idSubCategoriaArticulo;
    *it = g;
    // The edited group must be back in the list before this move: afterwards lista is empty or
    // unspecified and the iterator must not be used. Assigning the whole list is what publishes
    // the change to whoever observes grupos.
    grupos = std::move(lista);
    notificarArbolLocal();
}

// Moves a label to hang directly from a group. A label whose group id already matches is left
// alone, and that includes one inside a subgroup of that group, since such labels carry the parent
// group's id as well.
QCoro::Task<> EtiquetasArticulosController::moverEtiquetaAGrupo(Etiqueta etiqueta, GrupoEtiqueta grupo) {
    if (!idPuesto(grupo.idGrupoEtiqueta) || !etiqueta.idEtiqueta ||
        etiqueta.idGrupoEtiqueta == *grupo.idGrupoEtiqueta || avisarSiHayEscritura_())
        co_return;
    Escritura escritura(this);
    // The request is built from scratch instead of copying the label, so its subgroup fields stay
    // empty. A copy would carry the old subgroup into the new group.
    Etiqueta e;
    e.idEtiqueta = etiqueta.idEtiqueta;
    e.nombreEtiqueta = etiqueta.nombreEtiqueta;
    e.idGrupoEtiqueta = *grupo.idGrupoEtiqueta;
    e.nombreGrupo = grupo.nombreGrupo;
    e.eliminado = etiqueta.eliminado;
    auto tarea = intentar(*this, apiGrupos_.actualizarEtiqueta(*etiqueta.idEtiqueta, e),
                          QStringLiteral("No se pudo mover la etiqueta"));
    const bool ok = co_await std::move(tarea);
    if (!ok) co_return;
    // The two nullopt arguments are the subgroup's id and name: the local copy must lose its
    // subgroup just as the saved one did.
    aplicarMovimientoEtiquetaLocal(*etiqueta.idEtiqueta, *grupo.idGrupoEtiqueta, std::nullopt,
                                       grupo.nombreGrupo, std::nullopt);
    AppSnackbar::banner(kListo,
                        u'«' + etiqueta.nombreEtiqueta + QStringLiteral(u"» movida a ") + grupo.nombreGrupo);
    co_await recargarTrasMovimiento();
}

// Moves a label inside a copy of the loaded groups: it is taken out wherever it appears and one
// rebuilt label is added to the target group. Both label movements use it; the subgroup arguments
// are empty when the label goes straight to a group.
void EtiquetasArticulosController::aplicarMovimientoEtiquetaLocal(qint64 idEtiqueta, qint64 idGrupoEtiqueta,
                                                                  std::optional<qint64> idSubGrupo,
                                                                  std::optional<QString> nombreGrupo,
                                                                  std::optional<QString> nombreSubGrupo) {
    QList<GrupoEtiqueta> nueva = grupos.value();
    std::optional<Etiqueta> quitada;
    // Every group is searched, without trusting the label's own idea of where it lives. The label
    // is copied before removeIf runs because removal destroys the element. If it appeared in two
    // groups, both entries go and the later copy is the one kept.
    for (GrupoEtiqueta& g : nueva) {
        for (const Etiqueta& e : g.etiquetas)
            if (e.idEtiqueta == idEtiqueta) quitada = e;
        g.etiquetas.removeIf([idEtiqueta](const Etiqueta& e) { return e.idEtiqueta == idEtiqueta; });
    }
    // The label was in none of the loaded groups, so the edited copy is discarded and raising
    // versionArbol is enough to have the tree rebuilt.
    if (!quitada) {
        versionArbol = versionArbol.value() + 1;
        return;
    }
    // Just the identity, name and hidden mark come from the old label. Group and subgroup come
    // from the arguments, so no part of the old place survives.
    Etiqueta movida;
    movida.idEtiqueta = quitada->idEtiqueta;
    movida.nombreEtiqueta = quitada->nombreEtiqueta;
    movida.eliminado = quitada->eliminado;
    movida.idGrupoEtiqueta = idGrupoEtiqueta;
    movida.nombreGrupo = std::move(nombreGrupo);
    movida.idSubGrupo = idSubGrupo;
    movida.nombreSubGrupo = std::move(nombreSubGrupo);
    for (GrupoEtiqueta& g : nueva)
        if (g.idGrupoEtiqueta == idGrupoEtiqueta) {
            g.etiquetas.push_back(movida);
            break;
        }
    grupos = std::move(nueva);
    notificarArbolLocal();
}

// Moves a label into a subgroup, whose parent group may differ from the label's current one. The
// request therefore carries the ids and names of both the subgroup and its parent.
QCoro::Task<> EtiquetasArticulosController::moverEtiquetaASubGrupo(Etiqueta etiqueta, SubGrupo subGrupo) {
    if (!idPuesto(subGrupo.idSubGrupo) || !etiqueta.idEtiqueta) co_return;
    // Both ids have to match for the move to be pointless. A label in group 5, subgroup 8 stops
    // here if dropped on subgroup 8, but goes on to subgroup 9 of the same group 5.
    if (etiqueta.idGrupoEtiqueta == subGrupo.idGrupoEtiqueta && etiqueta.idSubGrupo == subGrupo.idSubGrupo)
        co_return;
    if (avisarSiHayEscritura_()) co_return;
    Escritura escritura(this);
    Etiqueta e;
    e.idEtiqueta = etiqueta.idEtiqueta;
    e.nombreEtiqueta = etiqueta.nombreEtiqueta;
    e.eliminado = etiqueta.eliminado;
    e.idGrupoEtiqueta = subGrupo.idGrupoEtiqueta;
    e.nombreGrupo = subGrupo.nombreGrupo;
    e.idSubGrupo = subGrupo.idSubGrupo;
    e.nombreSubGrupo = subGrupo.nombreSubGrupo;
    auto tarea = intentar(*this, apiGrupos_.actualizarEtiqueta(*etiqueta.idEtiqueta, e),
                          QStringLiteral("No se pudo mover la etiqueta al subgrupo"));
    const bool ok = co_await std::move(tarea);
    if (!ok) co_return;
    aplicarMovimientoEtiquetaLocal(*etiqueta.idEtiqueta, subGrupo.idGrupoEtiqueta, subGrupo.idSubGrupo,
                                       subGrupo.nombreGrupo, subGrupo.nombreSubGrupo);
    AppSnackbar::banner(kListo, u'«' + etiqueta.nombreEtiqueta + QStringLiteral(u"» movida a ") +
                                    subGrupo.nombreSubGrupo);
    co_await recargarTrasMovimiento();
}

// Turns a subgroup into a group of its own. There is no local patch here, unlike the movements
// above: the tree shows the result once the reload brings it.
QCoro::Task<> EtiquetasArticulosController::convertirSubGrupoAGrupo(SubGrupo subGrupo,
                                                                    bool pedirConfirmacion) {
    if (!subGrupo.idSubGrupo) co_return;
    if (pedirConfirmacion) {
        auto tarea = confirmarAccion(
            QStringLiteral("Convertir"),
            QStringLiteral(u"¿Convertir el subgrupo ") + entreComillas(subGrupo.nombreSubGrupo) +
                QStringLiteral(u" en un grupo? Sus etiquetas quedarán en el nuevo grupo."),
            QStringLiteral("Convertir en grupo"));
        const bool si = co_await std::move(tarea);
        if (!si) co_return;
    }
    // Tested after the dialog and not before, because another write may have started while the
    // question was open.
    if (avisarSiHayEscritura_()) co_return;
    Escritura escritura(this);
    auto tarea = intentar(*this, apiSubGrupos_.convertirSubGrupoAGrupo(*subGrupo.idSubGrupo),
                          QStringLiteral("No se pudo convertir el subgrupo"));
    const bool ok = co_await std::move(tarea);
    if (!ok) co_return;
    AppSnackbar::banner(kListo, QStringLiteral("Subgrupo convertido en grupo"));
    co_await recargarTrasMovimiento();
}

// Decides whether a group accepts a dragged subgroup. Only the subgroup's own parent does:
// subgroup 8 of group 5 can be dropped on group 5 and is refused by group 6. Hidden subgroups are
// refused too.
bool EtiquetasArticulosController::puedeConvertirSubGrupoAGrupoEnPadre(const GrupoEtiqueta& grupo,
                                                                       const SubGrupo& subGrupo) const {
    return idPuesto(subGrupo.idSubGrupo) && idPuesto(grupo.idGrupoEtiqueta) &&
           !registroOculto(subGrupo.eliminado) && subGrupo.idGrupoEtiqueta == *grupo.idGrupoEtiqueta;
}

bool EtiquetasArticulosController::grupoTieneSubGrupos(std::optional<qint64> idGrupoEtiqueta) const {
    return !subGruposDeGrupo(idGrupoEtiqueta).isEmpty();
}

// Keeps the hierarchy at one level of subgroups: a group that has subgroups cannot become one,
// since they would end up a level deeper. The two groups must also be different, have usable ids
// and not be hidden.
bool EtiquetasArticulosController::puedeConvertirGrupoASubGrupoDe(const GrupoEtiqueta& destino,
                                                                  const GrupoEtiqueta& grupo) const {
    return idPuesto(destino.idGrupoEtiqueta) && idPuesto(grupo.idGrupoEtiqueta) &&
           *destino.idGrupoEtiqueta != *grupo.idGrupoEtiqueta && !registroOculto(destino.eliminado) &&
           !registroOculto(grupo.eliminado) && !grupoTieneSubGrupos(grupo.idGrupoEtiqueta);
}

// Asks the user for the target group. It returns nullopt when there is no widget to show the
// dialog on, when the dialog is cancelled, or when the answer is out of range, so callers have one
// case to handle.
QCoro::Task<std::optional<GrupoEtiqueta>>
EtiquetasArticulosController::elegirGrupoDestinoSubGrupo_(QList<GrupoEtiqueta> candidatos, QString titulo) {
    QPointer<QWidget> contexto = contexto_();
    if (!contexto) co_return std::nullopt;
    // The widget can be destroyed during this pause. QPointer then turns null, which is why the
    // context is checked a second time before the dialog uses it.
    co_await QCoro::sleepFor(50ms);
    if (!contexto || !contextoMontado(contexto)) co_return std::nullopt;
    QStringList nombres;
    for (const GrupoEtiqueta& g : candidatos)
        nombres << g.nombreGrupo;
    // The dialog gets names and answers with a position, so nombres must keep the order of
    // candidatos. Working by position also keeps two groups with the same name apart.
    auto tarea = mostrarDialogoEleccionJerarquia(contexto, titulo, nombres);
    const std::optional<int> i = co_await std::move(tarea);
    if (!i || *i < 0 || *i >= candidatos.size()) co_return std::nullopt;
    co_return candidatos.at(*i);
}

// Makes a group a subgroup of another one. The target either comes from the caller or is picked in
// a dialog, and both routes then pass through the same check, the optional question and the write.
QCoro::Task<> EtiquetasArticulosController::convertirGrupoASubGrupo(GrupoEtiqueta grupo,
                                                                    std::optional<GrupoEtiqueta> destino,
                                                                    bool pedirConfirmacion) {
    if (!grupo.idGrupoEtiqueta) co_return;
    // The same rule is tested again further down, but there it ends silently. Testing it here
    // explains the refusal and avoids asking for a target that could not be used.
    if (grupoTieneSubGrupos(grupo.idGrupoEtiqueta)) {
        AppSnackbar::banner(kValidacion,
                            QStringLiteral("Primero convierte o elimina los subgrupos de este grupo"));
        co_return;
    }
    if (!destino) {
        QList<GrupoEtiqueta> candidatos;
        // Candidates are the loaded groups that have an id, are not hidden and are not the group
        // being converted.
        for (const GrupoEtiqueta& g : grupos.value())
            if (g.idGrupoEtiqueta && g.idGrupoEtiqueta != grupo.idGrupoEtiqueta &&
                !registroOculto(g.eliminado))
                candidatos.push_back(g);
        if (candidatos.isEmpty()) {
            AppSnackbar::banner(kValidacion,
                                QStringLiteral("Necesitas otro grupo destino para convertirlo en subgrupo"));
            co_return;
        }
        auto tarea =
            elegirGrupoDestinoSubGrupo_(candidatos, QStringLiteral(u"Convertir «") + grupo.nombreGrupo +
                                                        QStringLiteral(u"» en subgrupo de…"));
        destino = co_await std::move(tarea);
        if (!destino) co_return;
    }
    // Needed for a target passed in by the caller, which has not been through the filter above. It
    // also looks at the subgroups again, as they may have changed while the dialog was open.
    if (!destino->idGrupoEtiqueta || !puedeConvertirGrupoASubGrupoDe(*destino, grupo)) co_return;
    if (pedirConfirmacion) {
        auto tarea = confirmarAccion(
            QStringLiteral("Convertir"),
            QStringLiteral(u"¿Convertir el grupo ") + entreComillas(grupo.nombreGrupo) +
                QStringLiteral(u" en subgrupo de ") + entreComillas(destino->nombreGrupo) +
                QStringLiteral(u"? Sus etiquetas se moverán ahí."),
            QStringLiteral("Convertir en subgrupo"));
        const bool si = co_await std::move(tarea);
        if (!si) co_return;
    }
    if (avisarSiHayEscritura_()) co_return;
    Escritura escritura(this);
    auto tarea =
        intentar(*this, apiGrupos_.convertirGrupoASubGrupo(*grupo.idGrupoEtiqueta, *destino->idGrupoEtiqueta),
                 QStringLiteral("No se pudo convertir el grupo"));
    const bool ok = co_await std::move(tarea);
    if (!ok) co_return;
    AppSnackbar::banner(kListo, QStringLiteral("Grupo convertido en subgrupo"));
    co_await recargarTrasMovimiento();
}

QCoro::Task<> EtiquetasArticulosController::moverGrupoAGlobal(GrupoEtiqueta grupo) {
    auto tarea = moverGrupoADestino(destinoGlobal(), std::move(grupo));
    co_await std::move(tarea);
}

QCoro::Task<> EtiquetasArticulosController::moverGrupoAGlobalesDeDepartamento(GrupoEtiqueta grupo,
                                                                              QString nombreDepartamento) {
    const std::optional<DestinoGrupoEtiquetas> destino = destinoGlobalesDeDepartamento(nombreDepartamento);
    if (!destino) co_return;
    auto tarea = moverGrupoADestino(*destino, std::move(grupo));
    co_await std::move(tarea);
}

// Looks the category up because the destination also needs its department and name. An id that is
// not loaded ends the loop with nothing done and no message.
QCoro::Task<> EtiquetasArticulosController::moverGrupoAGlobalesDeCategoria(GrupoEtiqueta grupo,
                                                                           qint64 idCategoriaArticulo) {
    for (const CategoriaArticulo& c : categorias.value()) {
        if (c.idCategoriaArticulo != idCategoriaArticulo) continue;
        const auto destino = DestinoGrupoEtiquetas::categoria(
            idCategoriaArticulo, c.idDepartamento, QStringLiteral(u"Categoria · ") + c.nombreCategoria);
        auto tarea = moverGrupoADestino(destino, std::move(grupo));
        co_await std::move(tarea);
        // This return must stay: grupo has been moved from, and the reload inside the move may
        // have replaced the list this loop is walking, so another turn would use invalid
        // iterators.
        co_return;
    }
}

// Changes a category's department and takes its groups along. The request covers the category
// alone; the groups are patched locally so that the tree agrees with it until the reload arrives.
QCoro::Task<> EtiquetasArticulosController::moverCategoriaADepartamento(CategoriaArticulo categoria,
                                                                        qint64 idDepartamento,
                                                                        QString nombreDepartamento) {
    if (!idPuesto(categoria.idCategoriaArticulo) || idDepartamento <= 0 ||
        idDepartamento == categoria.idDepartamento)
        co_return;
    if (avisarSiHayEscritura_()) co_return;
    Escritura escritura(this);
    CategoriaArticulo c;
    c.idCategoriaArticulo = categoria.idCategoriaArticulo;
    c.nombreCategoria = categoria.nombreCategoria;
    c.orden = categoria.orden;
    c.eliminado = categoria.eliminado;
    c.idDepartamento = idDepartamento;
    // A blank name is left out of the request. The id is what sets the department.
    if (!nombreDepartamento.trimmed().isEmpty()) c.nombreDepartamento = nombreDepartamento;
    const qint64 id = *categoria.idCategoriaArticulo;
    auto tarea = intentar(*this, apiCategorias_.actualizarCategoria(id, c),
                          QStringLiteral("No se pudo mover la categoria"));
    const bool ok = co_await std::move(tarea);
    if (!ok) co_return;
    // La categoría y todos sus grupos (los de sus subcategorías también) muestran ya el
    // departamento nuevo, antes de que vuelva la recarga.
    QList<CategoriaArticulo> cats = categorias.value();
    for (CategoriaArticulo& x : cats)
        if (x.idCategoriaArticulo == id) {
            x.idDepartamento = idDepartamento;
            x.nombreDepartamento = nombreDepartamento;
        }
    QList<GrupoEtiqueta> gs = grupos.value();
    // Groups of the category's subcategories match as well, because they carry the category id
    // next to the subcategory id. Groups without a category have an empty optional, which never
    // equals id.
    for (GrupoEtiqueta& g : gs)
        if (g.idCategoriaArticulo == id) {
            g.idDepartamento = idDepartamento;
            g.nombreDepartamento = nombreDepartamento;
        }
    // Both lists are finished before either is published, so no observer sees the category in its
    // new department with its groups still prepared for the old one in gs.
    categorias = std::move(cats);
    grupos = std::move(gs);
    avisarSinCambiar(departamentos);
    notificarArbolLocal();
    AppSnackbar::banner(kListo, u'«' + categoria.nombreCategoria + QStringLiteral(u"» movida a ") +
                                    nombreDepartamento + QStringLiteral(" (con sus grupos y etiquetas)"));
    co_await recargarTrasMovimiento(true);
}

// Finds the container that holds a subcategory's shared labels. Matching the subcategory id is not
// enough, since ordinary groups have it too; the group must also be recognised as a container. The
// first match wins.
std::optional<GrupoEtiqueta>
EtiquetasArticulosController::grupoGlobalesDeSubCategoriaNodo(std::optional<qint64> idSubCategoria) const {
    if (!idPuesto(idSubCategoria)) return std::nullopt;
    for (const GrupoEtiqueta& g : grupos.value())
        if (g.idSubCategoriaArticulo == idSubCategoria && esGrupoContenedorGlobalesCategoria(g)) return g;
    return std::nullopt;
}

// Returns the category's container, creating it if the loaded groups have none. The quick lookup
// answers without any request when it exists; nullopt comes back for a category without a usable
// id.
QCoro::Task<std::optional<GrupoEtiqueta>>
EtiquetasArticulosController::asegurarGrupoGlobalesDeCategoria(CategoriaArticulo categoria) {
    if (!idPuesto(categoria.idCategoriaArticulo)) co_return std::nullopt;
    const qint64 id = *categoria.idCategoriaArticulo;
    if (auto g = grupoGlobalesDeCategoria(id)) co_return g;
    GrupoEtiqueta g;
    if (categoria.idDepartamento > 0) g.idDepartamento = categoria.idDepartamento;
    g.idCategoriaArticulo = id;
    // The key keeps kinds apart: category 7 uses "categoria-7" and subcategory 7 uses
    // "subcategoria-7", so they never share an entry. The lambda copies g and id and so does not
    // depend on this frame's locals, but the controller itself has to outlive it.
    auto tarea = asegurarUnaVez_(QStringLiteral("categoria-%1").arg(id), [this, g, id] {
        return crearContenedorGlobales_(g, QStringLiteral("grupo-globales-categoria"), id,
                                        QStringLiteral("No se pudo preparar Globales de grupos"),
                                        [this, id] { return grupoGlobalesDeCategoria(id); });
    });
    co_return co_await std::move(tarea);
}

QCoro::Task<std::optional<GrupoEtiqueta>>
EtiquetasArticulosController::asegurarGrupoGlobalesDeSubCategoria(SubCategoriaArticulo subCategoria) {
    // A subcategory without a valid category is refused because its container is stored with both
    // ids.
    if (!idPuesto(subCategoria.idSubCategoriaArticulo) || subCategoria.idCategoriaArticulo < 1)
        co_return std::nullopt;
    const qint64 id = *subCategoria.idSubCategoriaArticulo;
    if (auto g = grupoGlobalesDeSubCategoriaNodo(id)) co_return g;
    GrupoEtiqueta g;
    if (subCategoria.idDepartamento > 0) g.idDepartamento = subCategoria.idDepartamento;
    g.idCategoriaArticulo = subCategoria.idCategoriaArticulo;
    g.idSubCategoriaArticulo = id;
    auto tarea = asegurarUnaVez_(QStringLiteral("subcategoria-%1").arg(id), [this, g, id] {
        return crearContenedorGlobales_(g, QStringLiteral("grupo-globales-subcategoria"), id,
                                        QStringLiteral("No se pudo preparar Globales de grupos"),
                                        [this, id] { return grupoGlobalesDeSubCategoriaNodo(id); });
    });
    co_return co_await std::move(tarea);
}

// The container has to exist before the label dialog opens, because the dialog works on a concrete
// group. Without one the method stops here and no dialog appears.
QCoro::Task<>
EtiquetasArticulosController::abrirDialogoCrearEtiquetaEnGlobalesDeGrupos(CategoriaArticulo categoria) {
    auto tarea = asegurarGrupoGlobalesDeCategoria(categoria);
    const std::optional<GrupoEtiqueta> contenedor = co_await std::move(tarea);
    if (!contenedor) co_return;
    auto tarea2 = abrirDialogoCrearEtiqueta(*contenedor);
    co_await std::move(tarea2);
}

QCoro::Task<> EtiquetasArticulosController::abrirDialogoCrearEtiquetaEnGlobalSubCategoria(
    SubCategoriaArticulo subCategoria) {
    auto tarea = asegurarGrupoGlobalesDeSubCategoria(subCategoria);
    const std::optional<GrupoEtiqueta> contenedor = co_await std::move(tarea);
    if (!contenedor) co_return;
    auto tarea2 = abrirDialogoCrearEtiqueta(*contenedor);
    co_await std::move(tarea2);
}

} // namespace nuvra
