/*
 * Turns tree nodes and the general create and remove commands into controller operations. A node
 * menu works in two steps joined only by text keys: one function lists the entries with their
 * values, and another receives the chosen value and launches the matching operation, so both must
 * change together. The general commands are coroutines that ask with sheets, await each answer and
 * then call the controller. They hold the screen and the controller through QPointer and test both
 * again after each prompt, because either may be destroyed while the user decides.
 */
#include "modulos/articulos/etiquetas_articulos/menus_arbol_jerarquia.h"

#include "core/ui/app_snackbar.h"
#include "marco/lanzar.h"
#include "modulos/articulos/etiquetas_articulos/arbol_jerarquia_modelo.h"
#include "modulos/articulos/etiquetas_articulos/etiquetas_articulos_controller.h"
#include "modulos/articulos/etiquetas_articulos/menu_crear_jerarquia_etiquetas.h"

#include <QPointer>
#include <QWidget>
#include <functional>

namespace nuvra {

namespace {

// The origin passed with every operation launched from these menus.
const QString kOrigenMenusJerarquia = QStringLiteral("MenusJerarquiaEtiquetas");
// The value carries its argument after the colon, as in "mover_globales_depto:FERRETERÍA". The
// same key without the colon is a different action, which uses the department of the node itself.
const QString kPrefijoGlobalesDepto = QStringLiteral("mover_globales_depto:");
// Here the argument is the category id in decimal, as in "mover_globales_categoria:42".
const QString kPrefijoCategoria = QStringLiteral("mover_globales_categoria:");

// A missing id, zero and a negative number all count as no id.
bool idMenuValido(std::optional<qint64> id) {
    return id && *id > 0;
}

// The value is read as Latin-1, which suits the plain ASCII keys used here; visible texts with
// other characters come in as QString.
ItemMenuJerarquia itemMenuJer(const QString& texto, const char* valor) {
    return {texto, QString::fromLatin1(valor)};
}

// Lists the possible moves first and the fixed actions after them. Which moves appear depends on
// whether the group has a department, a category, both or neither.
QList<ItemMenuJerarquia> itemsMenuGrupo(const EtiquetasArticulosController& c, const GrupoEtiqueta& g,
                                        bool oculto, const QString& nombreDepto) {
    QList<ItemMenuJerarquia> r;
    const bool conDepto = idMenuValido(g.idDepartamento);
    const bool conCategoria = idMenuValido(g.idCategoriaArticulo);
    // A group with neither id is already global, so it is not offered this move.
    if (conDepto || conCategoria)
        r.push_back(itemMenuJer(QStringLiteral("Hacer global del catálogo"), "mover_global"));
    // A global group, or one whose department name is unknown, gets an entry for each department
    // in the tree. A group in a category with a known department gets a single entry for that
    // department. A group with a department, a known name and no category gets neither, since it
    // is already in that place.
    if ((!conDepto && !conCategoria) || nombreDepto.isEmpty()) {
        for (const QString& nombre : c.nombresDepartamentoEnJerarquia())
            r.push_back({QStringLiteral("Mover a Globales de categorías · ") + nombre,
                         kPrefijoGlobalesDepto + nombre});
    } else if (conCategoria) {
        r.push_back(itemMenuJer(QStringLiteral("Mover a Globales de categorías · ") + nombreDepto,
                                "mover_globales_depto"));
    }
    for (const CategoriaArticulo& cat : c.categorias.value()) {
        // Leaves out categories without an id and the one the group is in now. With a group in
        // department 3 and category 7, category 7 is skipped here, category 8 of department 3 is
        // offered, and category 9 of department 5 is skipped by the next test. A group without a
        // valid department is offered the categories of every department.
        if (!cat.idCategoriaArticulo || cat.idCategoriaArticulo == g.idCategoriaArticulo) continue;
        if (conDepto && cat.idDepartamento != *g.idDepartamento) continue;
        r.push_back({QStringLiteral("Mover a categoria · ") + cat.nombreCategoria,
                     kPrefijoCategoria + QString::number(*cat.idCategoriaArticulo)});
    }
    // The empty item divides the moves from the fixed actions; without moves it is left out so the
    // menu does not begin with it.
    if (!r.isEmpty()) r.push_back({});
    r.push_back(itemMenuJer(QStringLiteral("Nueva etiqueta"), "nueva_etiqueta"));
    r.push_back(itemMenuJer(QStringLiteral("Editar grupo"), "editar_grupo"));
    r.push_back(itemMenuJer(QStringLiteral("Convertir en subgrupo…"), "convertir_subgrupo"));
    if (!oculto) r.push_back(itemMenuJer(QStringLiteral("Ocultar grupo"), "ocultar_grupo"));
    r.push_back(itemMenuJer(QStringLiteral("Eliminar permanente"), "eliminar_grupo"));
    return r;
}

// These values are the keys elegirFijo compares, so changing one means changing it there too.
QList<ItemMenuJerarquia> menuFijoJer(const QString& editar, const QString& ocultar, bool oculto) {
    QList<ItemMenuJerarquia> r{itemMenuJer(editar, "editar")};
    if (!oculto) r.push_back(itemMenuJer(ocultar, "ocultar"));
    r.push_back(itemMenuJer(QStringLiteral("Eliminar permanente"), "eliminar"));
    return r;
}

// Receives the value of the chosen entry and launches one operation at most. An unknown value,
// such as the empty one of the dividing item, does nothing.
void elegirEnMenuGrupo(EtiquetasArticulosController& c, const GrupoEtiqueta& g, const QString& nombreDepto,
                       const QString& valor) {
    const QString& o = kOrigenMenusJerarquia;
    if (valor == u"mover_global") {
        lanzar(c.moverGrupoAGlobal(g), o);
    } else if (valor == u"mover_globales_depto") {
        // This key brings no name with it, so the one from the node is used, and a blank name
        // launches nothing.
        if (!nombreDepto.trimmed().isEmpty()) lanzar(c.moverGrupoAGlobalesDeDepartamento(g, nombreDepto), o);
    } else if (valor.startsWith(kPrefijoGlobalesDepto)) {
        // Solo el primer ":" separa: el nombre puede traer más.
        const QString nombre = valor.mid(valor.indexOf(u':') + 1);
        if (!nombre.isEmpty()) lanzar(c.moverGrupoAGlobalesDeDepartamento(g, nombre), o);
    } else if (valor.startsWith(kPrefijoCategoria)) {
        bool ok = false;
        // Text that is not a number leaves ok false, and the move is not launched with a made-up
        // id.
        const qint64 id = valor.mid(valor.indexOf(u':') + 1).toLongLong(&ok);
        if (ok) lanzar(c.moverGrupoAGlobalesDeCategoria(g, id), o);
    } else if (valor == u"nueva_etiqueta") {
        lanzar(c.abrirDialogoCrearEtiqueta(g), o);
    } else if (valor == u"editar_grupo") {
        lanzar(c.abrirDialogoEditarGrupo(g), o);
    } else if (valor == u"convertir_subgrupo") {
        lanzar(c.convertirGrupoASubGrupo(g, std::nullopt, true), o);
    } else if (valor == u"ocultar_grupo") {
        lanzar(c.ocultarGrupo(g), o);
    } else if (valor == u"eliminar_grupo") {
        lanzar(c.eliminarGrupoPermanente(g), o);
    }
}

// Lanza la operación que toca a un valor de los menús fijos.
template <class E, class O, class B> void elegirFijo(const QString& valor, E editar, O ocultar, B eliminar) {
    // The operations arrive as callables, not as ready tasks, so only the chosen one is called.
    // Creating the three tasks beforehand would already start them, because a QCoro task begins
    // running when it is called.
    if (valor == u"editar")
        lanzar(editar(), kOrigenMenusJerarquia);
    else if (valor == u"ocultar")
        lanzar(ocultar(), kOrigenMenusJerarquia);
    else if (valor == u"eliminar")
        lanzar(eliminar(), kOrigenMenusJerarquia);
}

} // namespace

// Gives an empty list for a node without a menu and for a group node that lacks its group data, so
// the caller has to allow for having nothing to show.
QList<ItemMenuJerarquia> itemsMenuNodoJerarquia(const EtiquetasArticulosController& c,
                                                const NodoJerarquia& n) {
    using M = NodoJerarquia::Menu;
    switch (n.menu) {
    case M::grupo:
        return n.grupo ? itemsMenuGrupo(c, *n.grupo, n.oculto, n.nombreDepartamentoGrupo)
                       : QList<ItemMenuJerarquia>{};
    case M::subGrupo: {
        // The subgroup menu is put together here because it has the extra conversion entry, but it
        // keeps the keys "editar", "ocultar" and "eliminar" so elegirFijo can serve it as well.
        QList<ItemMenuJerarquia> r{itemMenuJer(QStringLiteral("Editar subgrupo"), "editar"),
                                   itemMenuJer(QStringLiteral("Convertir en grupo"), "convertir_grupo")};
        // This menu decides on the hide entry by grupoOculto, whereas the others read oculto.
        if (!n.grupoOculto) r.push_back(itemMenuJer(QStringLiteral("Ocultar subgrupo"), "ocultar"));
        r.push_back(itemMenuJer(QStringLiteral("Eliminar permanente"), "eliminar"));
        return r;
    }
    case M::subCategoria:
        return menuFijoJer(QStringLiteral("Editar subcategoria"), QStringLiteral("Ocultar subcategoria"),
                           n.oculto);
    case M::categoria:
        return menuFijoJer(QStringLiteral("Editar categoria"), QStringLiteral("Ocultar categoria"), n.oculto);
    case M::departamento:
        return menuFijoJer(QStringLiteral("Editar departamento"), QStringLiteral("Ocultar departamento"),
                           n.oculto);
    case M::etiqueta:
        return menuFijoJer(QStringLiteral("Editar"), QStringLiteral("Ocultar"), n.oculto);
    case M::ninguno:
        break;
    }
    return {};
}

// The counterpart of itemsMenuNodoJerarquia: it must be called with a node of the same menu kind
// that produced the value. A node whose record is absent is ignored.
void elegirEnMenuNodoJerarquia(EtiquetasArticulosController& c, const NodoJerarquia& n,
                               const QString& valor) {
    using M = NodoJerarquia::Menu;
    switch (n.menu) {
    case M::grupo:
        if (n.grupo) elegirEnMenuGrupo(c, *n.grupo, n.nombreDepartamentoGrupo, valor);
        return;
    case M::subGrupo: {
        if (!n.subGrupo) return;
        // The record is copied out of the node first, so the calls below read this local copy and
        // not the node. The other levels do the same.
        const SubGrupo s = *n.subGrupo;
        // Handled before the shared keys because elegirFijo does not know this value and would
        // ignore it.
        if (valor == u"convertir_grupo") {
            lanzar(c.convertirSubGrupoAGrupo(s, true), kOrigenMenusJerarquia);
            return;
        }
        elegirFijo(
            valor, [&] { return c.abrirDialogoEditarSubGrupo(s); }, [&] { return c.ocultarSubGrupo(s); },
            [&] { return c.eliminarSubGrupoPermanente(s); });
        return;
    }
    case M::subCategoria: {
        if (!n.subCategoria) return;
        const SubCategoriaArticulo s = *n.subCategoria;
        elegirFijo(
            valor, [&] { return c.abrirDialogoEditarSubCategoria(s); },
            [&] { return c.ocultarSubCategoria(s); }, [&] { return c.eliminarSubCategoriaPermanente(s); });
        return;
    }
    case M::categoria: {
        if (!n.categoria) return;
        const CategoriaArticulo k = *n.categoria;
        elegirFijo(
            valor, [&] { return c.abrirDialogoEditarCategoria(k); }, [&] { return c.ocultarCategoria(k); },
            [&] { return c.eliminarCategoriaPermanente(k); });
        return;
    }
    case M::departamento: {
        if (!n.departamento) return;
        const Departamento d = *n.departamento;
        elegirFijo(
            valor, [&] { return c.abrirDialogoEditarDepartamento(d); },
            [&] { return c.ocultarDepartamento(d); }, [&] { return c.eliminarDepartamentoPermanente(d); });
        return;
    }
    case M::etiqueta: {
        if (!n.etiqueta) return;
        const Etiqueta e = *n.etiqueta;
        // A tag has only the three shared actions, so its whole menu is resolved by elegirFijo.
        elegirFijo(
            valor, [&] { return c.abrirDialogoEditarEtiqueta(e); }, [&] { return c.ocultarEtiqueta(e); },
            [&] { return c.eliminarEtiquetaPermanente(e); });
        return;
    }
    case M::ninguno:
        return;
    }
}

// ---- "Crear" y "Quitar" ----

namespace {

// The title of the banners shown when a create or remove command cannot go on.
const QString kTituloCatalogo = QStringLiteral("Catálogo");

// Describes where a group sits, to tell apart groups with equal names in the list. Without valid
// ids it gives "Globales de departamentos"; shared in a department called FERRETERÍA it gives
// "Globales de categorías · FERRETERÍA"; in a category it gives "Categoría · " and its name. If
// the category name is missing it falls back to the department, and an empty result leaves the row
// with the name alone.
QString detalleGrupoQuitar(const GrupoEtiqueta& g) {
    const QString depto = g.nombreDepartamento.value_or(QString());
    if (!idMenuValido(g.idDepartamento) && !idMenuValido(g.idCategoriaArticulo))
        return QStringLiteral("Globales de departamentos");
    if (g.esCompartidoDepartamento())
        return depto.isEmpty() ? QStringLiteral("Globales de categorías")
                               : QStringLiteral("Globales de categorías · ") + depto;
    const QString cat = g.nombreCategoriaArticulo.value_or(QString());
    if (!cat.isEmpty()) return QStringLiteral("Categoría · ") + cat;
    return depto;
}

// Lo que necesita el flujo de quitar de un nivel.
template <class T> struct QuitarNivel {
    // A copy of the records on offer. The selector answers with a position in this list, so its
    // order must not change while the user chooses.
    QList<T> candidatos;
    QString titulo;
    std::function<QString(const T&)> nombre;
    // May be left unset, as for departments; the rows then show no second line.
    std::function<QString(const T&)> detalle;
    // Gives the stored mark as text; estaOcultoJerarquia decides whether it means hidden.
    std::function<QString(const T&)> eliminado;
    // Both operations take the record by value, so the copy held by the flow is not tied to the
    // one the controller works with.
    std::function<QCoro::Task<>(EtiquetasArticulosController&, T)> ocultar;
    std::function<QCoro::Task<>(EtiquetasArticulosController&, T)> eliminar;
};

// The common ending of the remove command for all levels: pick a record, choose between hiding and
// deleting, then run the operation. Callers show their own notice and leave when there are no
// candidates, so the list is expected to hold at least one. q is taken by value because its list
// and functions are needed after each wait.
template <class T>
// a mano: mira la pantalla y el controlador, dos dueños que se cierran por separado; una
// corrutina se liga a uno solo.
QCoro::Task<> quitarElegido(QPointer<QWidget> pantalla, QPointer<EtiquetasArticulosController> c,
                            QuitarNivel<T> q) {
    std::optional<T> elegido;
    // A single candidate skips the list, but the action sheet still appears, so nothing is removed
    // without an explicit choice.
    if (q.candidatos.size() == 1) {
        elegido = q.candidatos.first();
    } else {
        QStringList nombres;
        QStringList detalles;
        for (const T& r : q.candidatos) {
            nombres << q.nombre(r);
            // Adds an empty text when there is no detail function, since calling an unset
            // std::function would throw, and keeps both lists the same length.
            detalles << (q.detalle ? q.detalle(r) : QString());
        }
        auto tarea = mostrarSelectorListaJerarquia(pantalla.data(), q.titulo, nombres, detalles);
        const std::optional<int> i = co_await std::move(tarea);
        // No answer, or a position outside the list, leaves elegido empty and ends the flow just
        // below.
        if (i && *i >= 0 && *i < q.candidatos.size()) elegido = q.candidatos.at(*i);
    }
    // The screen or the controller may have gone while the selector was open, and both are used
    // from here on.
    if (!elegido || !pantalla || !c) co_return;
    const QString titulo = q.nombre(*elegido);
    // The mark is read from the copied record, so one already hidden is offered only permanent
    // deletion.
    auto hoja =
        mostrarAccionQuitarJerarquia(pantalla.data(), titulo, estaOcultoJerarquia(q.eliminado(*elegido)));
    const std::optional<AccionQuitarJerarquia> accion = co_await std::move(hoja);
    if (!accion || !pantalla || !c) co_return;
    // The conditional evaluates just one branch, so only the chosen operation is started. The
    // controller is dereferenced here, right after its check.
    auto operacion =
        *accion == AccionQuitarJerarquia::ocultar ? q.ocultar(*c, *elegido) : q.eliminar(*c, *elegido);
    co_await std::move(operacion);
}

// a mano: mira la pantalla y el controlador, dos dueños que se cierran por separado; una
// corrutina se liga a uno solo.
QCoro::Task<> crearEtiquetaEligiendoGrupo(QPointer<QWidget> pantalla, QPointer<EtiquetasArticulosController> c) {
    // The groups are copied so the chosen position still points to the same group if the
    // controller changes its list meanwhile. The controller is read before any check, so the
    // caller must pass a live one, as abrirMenuCrearJerarquia does.
    QList<GrupoEtiqueta> candidatos;
    for (const GrupoEtiqueta& g : c->grupos.value())
        if (g.idGrupoEtiqueta) candidatos.push_back(g);
    // The earlier notice counts every group, with or without an id. If there are 2 groups and
    // neither has an id, that check passes and this one stops the flow with the same message.
    if (candidatos.isEmpty()) {
        AppSnackbar::banner(kTituloCatalogo, QStringLiteral("Primero crea un grupo de etiquetas"));
        co_return;
    }
    std::optional<GrupoEtiqueta> grupo;
    // With one group there is nothing to ask, so the tag dialog opens directly for it.
    if (candidatos.size() == 1) {
        grupo = candidatos.first();
    } else {
        QStringList nombres;
        for (const GrupoEtiqueta& g : candidatos)
            nombres << g.nombreGrupo;
        const QString titulo = QStringLiteral("¿En qué grupo?");
        auto tarea = mostrarSelectorListaJerarquia(pantalla.data(), titulo, nombres);
        const std::optional<int> i = co_await std::move(tarea);
        if (i && *i >= 0 && *i < candidatos.size()) grupo = candidatos.at(*i);
    }
    // Covers a dismissed list as well as a screen or controller that closed while it was open.
    if (!grupo || !pantalla || !c) co_return;
    auto abrir = c->abrirDialogoCrearEtiqueta(*grupo);
    co_await std::move(abrir);
}

} // namespace

// Chains the level menu, the check of missing parents and the controller dialog for that level. It
// ends without any effect if the menu is dismissed.
QCoro::Task<> abrirMenuCrearJerarquia(QWidget* pantallaCruda, EtiquetasArticulosController* cCrudo) {
    // a mano: la pantalla y el controlador se cierran por separado.
    QPointer<QWidget> pantalla(pantallaCruda);
    // Both raw pointers are wrapped before the first wait; from here on only the guarded ones may
    // be used, because the raw ones would not show that the object is gone.
    QPointer<EtiquetasArticulosController> c(cCrudo);
    if (!pantalla || !c) co_return;
    auto menu = mostrarMenuCrearJerarquiaEtiquetas(pantalla.data());
    const std::optional<TipoCrearJerarquiaEtiquetas> tipo = co_await std::move(menu);
    if (!tipo || !pantalla || !c) co_return;
    // The counts are taken after the menu closes, so they reflect the lists at that moment.
    // Choosing etiqueta with 0 groups shows the notice and returns without opening a dialog.
    const std::optional<QString> aviso = avisoPrevioCrearJerarquia(
        c->categorias.value().size(), c->departamentos.value().size(), c->grupos.value().size(), *tipo);
    if (aviso) {
        AppSnackbar::banner(kTituloCatalogo, *aviso);
        co_return;
    }
    using T = TipoCrearJerarquiaEtiquetas;
    switch (*tipo) {
    case T::departamento: {
        auto t = c->abrirDialogoCrearDepartamento();
        co_await std::move(t);
        break;
    }
    case T::categoria: {
        auto t = c->abrirDialogoCrearCategoria();
        co_await std::move(t);
        break;
    }
    case T::subCategoria: {
        // The general command does not start from a node, so it passes nullopt; the subgroup case
        // below does the same.
        auto t = c->abrirDialogoCrearSubCategoria(std::nullopt);
        co_await std::move(t);
        break;
    }
    case T::grupo: {
        auto t = c->abrirDialogoCrearGrupo();
        co_await std::move(t);
        break;
    }
    case T::subGrupo: {
        auto t = c->abrirDialogoCrearSubGrupo(std::nullopt);
        co_await std::move(t);
        break;
    }
    case T::etiqueta: {
        // A tag needs its group first, so this level goes through its own coroutine. It receives
        // the guarded pointers and repeats the checks after its own prompt.
        auto t = crearEtiquetaEligiendoGrupo(pantalla, c);
        co_await std::move(t);
        break;
    }
    }
}

// Asks for the level, gathers the records of that level that have an id, and describes them in a
// QuitarNivel for quitarElegido. Each case sets the same parts, so a new level needs its
// candidates, texts and two operations.
QCoro::Task<> abrirMenuQuitarJerarquia(QWidget* pantallaCruda, EtiquetasArticulosController* cCrudo) {
    // a mano: la pantalla y el controlador se cierran por separado.
    QPointer<QWidget> pantalla(pantallaCruda);
    QPointer<EtiquetasArticulosController> c(cCrudo);
    if (!pantalla || !c) co_return;
    auto menu = mostrarMenuQuitarJerarquiaEtiquetas(pantalla.data());
    const std::optional<TipoCrearJerarquiaEtiquetas> tipo = co_await std::move(menu);
    if (!tipo || !pantalla || !c) co_return;
    using T = TipoCrearJerarquiaEtiquetas;
    using Ctl = EtiquetasArticulosController;
    // The messages are decoded as UTF-8 because some carry accents, such as "categorías"; Latin-1
    // would garble them.
    const auto vacio = [](const char* texto) {
        AppSnackbar::banner(kTituloCatalogo, QString::fromUtf8(texto));
    };
    switch (*tipo) {
    case T::departamento: {
        QuitarNivel<Departamento> q;
        // Departments must have an id above zero, while the other levels only require that the id
        // is present.
        for (const Departamento& d : c->departamentos.value())
            if (idMenuValido(d.idDepartamento)) q.candidatos.push_back(d);
        if (q.candidatos.isEmpty()) {
            vacio("No hay departamentos para quitar");
            co_return;
        }
        q.titulo = QStringLiteral("¿Qué departamento quitar?");
        q.nombre = [](const Departamento& d) { return d.nombreDepartamento; };
        q.eliminado = [](const Departamento& d) { return d.eliminado; };
        // The lambda is not a coroutine itself: it returns the controller's task, which
        // quitarElegido then awaits.
        q.ocultar = [](Ctl& k, Departamento d) { return k.ocultarDepartamento(std::move(d)); };
        q.eliminar = [](Ctl& k, Departamento d) { return k.eliminarDepartamentoPermanente(std::move(d)); };
        // q is moved into the frame of the new coroutine and must not be read after this line.
        auto t = quitarElegido(pantalla, c, std::move(q));
        co_await std::move(t);
        break;
    }
    case T::categoria: {
        QuitarNivel<CategoriaArticulo> q;
        for (const CategoriaArticulo& k : c->categorias.value())
            if (k.idCategoriaArticulo) q.candidatos.push_back(k);
        if (q.candidatos.isEmpty()) {
            vacio("No hay categorías para quitar");
            co_return;
        }
        q.titulo = QStringLiteral("¿Qué categoria quitar?");
        q.nombre = [](const CategoriaArticulo& k) { return k.nombreCategoria; };
        // The department name tells apart categories that share a name; without one the row shows
        // only the category.
        q.detalle = [](const CategoriaArticulo& k) { return k.nombreDepartamento.value_or(QString()); };
        q.eliminado = [](const CategoriaArticulo& k) { return k.eliminado; };
        q.ocultar = [](Ctl& x, CategoriaArticulo k) { return x.ocultarCategoria(std::move(k)); };
        q.eliminar = [](Ctl& x, CategoriaArticulo k) { return x.eliminarCategoriaPermanente(std::move(k)); };
        auto t = quitarElegido(pantalla, c, std::move(q));
        co_await std::move(t);
        break;
    }
    case T::subCategoria: {
        QuitarNivel<SubCategoriaArticulo> q;
        for (const SubCategoriaArticulo& s : c->subCategorias.value())
            if (s.idSubCategoriaArticulo) q.candidatos.push_back(s);
        if (q.candidatos.isEmpty()) {
            vacio("No hay subcategorías para quitar");
            co_return;
        }
        q.titulo = QStringLiteral("¿Qué subcategoria quitar?");
        q.nombre = [](const SubCategoriaArticulo& s) { return s.nombreSubCategoria; };
        // Here the parent category plays that part for subcategories with equal names.
        q.detalle = [](const SubCategoriaArticulo& s) {
            return s.nombreCategoriaArticulo.value_or(QString());
        };
        q.eliminado = [](const SubCategoriaArticulo& s) { return s.eliminado; };
        q.ocultar = [](Ctl& x, SubCategoriaArticulo s) { return x.ocultarSubCategoria(std::move(s)); };
        q.eliminar = [](Ctl& x, SubCategoriaArticulo s) {
            return x.eliminarSubCategoriaPermanente(std::move(s));
        };
        auto t = quitarElegido(pantalla, c, std::move(q));
        co_await std::move(t);
        break;
    }
    case T::grupo: {
        QuitarNivel<GrupoEtiqueta> q;
        for (const GrupoEtiqueta& g : c->grupos.value())
            if (g.idGrupoEtiqueta) q.candidatos.push_back(g);
        if (q.candidatos.isEmpty()) {
            vacio("No hay grupos para quitar");
            co_return;
        }
        q.titulo = QStringLiteral("¿Qué grupo quitar?");
        q.nombre = [](const GrupoEtiqueta& g) { return g.nombreGrupo; };
        // A group can sit at several levels, so a plain parent name is not enough and the function
        // above builds the description.
        q.detalle = detalleGrupoQuitar;
        q.eliminado = [](const GrupoEtiqueta& g) { return g.eliminado; };
        q.ocultar = [](Ctl& x, GrupoEtiqueta g) { return x.ocultarGrupo(std::move(g)); };
        q.eliminar = [](Ctl& x, GrupoEtiqueta g) { return x.eliminarGrupoPermanente(std::move(g)); };
        auto t = quitarElegido(pantalla, c, std::move(q));
        co_await std::move(t);
        break;
    }
    case T::subGrupo: {
        QuitarNivel<SubGrupo> q;
        for (const SubGrupo& s : c->subGrupos.value())
            if (s.idSubGrupo) q.candidatos.push_back(s);
        if (q.candidatos.isEmpty()) {
            vacio("No hay subgrupos para quitar");
            co_return;
        }
        q.titulo = QStringLiteral("¿Qué subgrupo quitar?");
        q.nombre = [](const SubGrupo& s) { return s.nombreSubGrupo; };
        // Shows the parent group, or no second line when its name is absent.
        q.detalle = [](const SubGrupo& s) { return s.nombreGrupo.value_or(QString()); };
        q.eliminado = [](const SubGrupo& s) { return s.eliminado; };
        q.ocultar = [](Ctl& x, SubGrupo s) { return x.ocultarSubGrupo(std::move(s)); };
        q.eliminar = [](Ctl& x, SubGrupo s) { return x.eliminarSubGrupoPermanente(std::move(s)); };
        auto t = quitarElegido(pantalla, c, std::move(q));
        co_await std::move(t);
        break;
    }
    case T::etiqueta: {
        QuitarNivel<Etiqueta> q;
        // Tags are taken from inside the groups, and the helper has already left out those without
        // an id. Its reduced copies are what the hide and delete operations receive, so fields it
        // does not copy arrive with their default values.
        q.candidatos = etiquetasPlanasDeGrupos(c->grupos.value());
        if (q.candidatos.isEmpty()) {
            vacio("No hay etiquetas para quitar");
            co_return;
        }
        q.titulo = QStringLiteral("¿Qué etiqueta quitar?");
        q.nombre = [](const Etiqueta& e) { return e.nombreEtiqueta; };
        // This name was completed while flattening, so a tag without its own group name still
        // shows that of the group containing it.
        q.detalle = [](const Etiqueta& e) { return e.nombreGrupo.value_or(QString()); };
        q.eliminado = [](const Etiqueta& e) { return e.eliminado; };
        q.ocultar = [](Ctl& x, Etiqueta e) { return x.ocultarEtiqueta(std::move(e)); };
        q.eliminar = [](Ctl& x, Etiqueta e) { return x.eliminarEtiquetaPermanente(std::move(e)); };
        auto t = quitarElegido(pantalla, c, std::move(q));
        co_await std::move(t);
        break;
    }
    }
}

} // namespace nuvra
