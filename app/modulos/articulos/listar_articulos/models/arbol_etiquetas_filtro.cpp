/*
 * Builds the tree of departments, categories and label groups used for filtering, and narrows it
 * by a search text. The builder picks one of three shapes from the department filter, and places
 * each group by the department name written on it or, failing that, by the one its category has in
 * the catalogue. Category branches come from the catalogue when it has categories to offer, and
 * otherwise from the groups themselves. The functions keep no state between calls and return new
 * values, so the lists received are not modified. The search works on a tree already built and
 * keeps its order.
 */
#include "modulos/articulos/listar_articulos/models/arbol_etiquetas_filtro.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace nuvra {

namespace {

const QString kNombreGlobalesCategorias = QStringLiteral(u"Globales de categorías");

// An absent id, zero and negative numbers all count as not set.
bool idArbolPuesto(const std::optional<qint64>& id) {
    return id && *id >= 1;
}

bool grupoSinDepartamentoArbol(const GrupoEtiqueta& g) {
    return !idArbolPuesto(g.idDepartamento);
}

bool grupoSinCategoriaArbol(const GrupoEtiqueta& g) {
    return !idArbolPuesto(g.idCategoriaArticulo);
}

// Both ids must be unset: a group with a category but no department is not global, and its
// department is looked up through the category.
bool grupoGlobalArbol(const GrupoEtiqueta& g) {
    return grupoSinDepartamentoArbol(g) && grupoSinCategoriaArbol(g);
}

QString minusculasArbol(const QString& s) {
    return s.trimmed().toLower();
}

// Por las minúsculas, unidad de código por unidad de código (sin el idioma).
bool menorNombreArbol(const QString& a, const QString& b) {
    return a.toLower() < b.toLower();
}

// Solo llegan al árbol los grupos con etiquetas que no son el contenedor "Globales".
QList<GrupoEtiqueta> gruposConEtiquetasArbol(const QList<GrupoEtiqueta>& grupos) {
    QList<GrupoEtiqueta> salida;
    for (const GrupoEtiqueta& g : grupos) {
        if (minusculasArbol(g.nombreGrupo) == QStringLiteral("globales")) continue;
        if (g.etiquetas.isEmpty()) continue;
        salida.append(g);
    }
    return salida;
}

// The group's own name wins over the catalogue. Otherwise the entries with its category id are
// tried until one has a department name that is not blank. With nullopt the caller has no
// department under which to place the group.
std::optional<QString> nombreDepartamentoDeGrupoArbol(const GrupoEtiqueta& g,
                                                      const QList<CategoriaArticulo>& categorias) {
    const QString propio = g.nombreDepartamento.value_or(QString()).trimmed();
    if (!propio.isEmpty()) return propio;
    if (idArbolPuesto(g.idCategoriaArticulo)) {
        for (const CategoriaArticulo& c : categorias) {
            if (c.idCategoriaArticulo != g.idCategoriaArticulo) continue;
            const QString n = c.nombreDepartamento.value_or(QString()).trimmed();
            if (!n.isEmpty()) return n;
        }
    }
    return std::nullopt;
}

bool grupoPerteneceADepartamentoArbol(const GrupoEtiqueta& g, const QString& nombre,
                                      const QList<CategoriaArticulo>& categorias) {
    // Without this check, a blank name would match the groups whose department cannot be found, as
    // both sides would compare as empty text.
    if (nombre.trimmed().isEmpty()) return false;
    return minusculasArbol(nombreDepartamentoDeGrupoArbol(g, categorias).value_or(QString())) ==
           minusculasArbol(nombre);
}

QList<CategoriaArticulo>
categoriasCatalogoPorNombreDepartamentoArbol(const QList<CategoriaArticulo>& categorias,
                                             const QString& nombre) {
    QList<CategoriaArticulo> salida;
    // A blank name returns nothing; otherwise it would gather the categories that have no
    // department.
    if (nombre.trimmed().isEmpty()) return salida;
    const QString buscado = minusculasArbol(nombre);
    for (const CategoriaArticulo& c : categorias)
        if (minusculasArbol(c.nombreDepartamento.value_or(QString())) == buscado) salida.append(c);
    return salida;
}

QStringList nombresDepartamentoDesdeCatalogoArbol(const QList<CategoriaArticulo>& categorias) {
    QStringList nombres;
    QSet<QString> vistos;
    for (const CategoriaArticulo& c : categorias) {
        const QString n = c.nombreDepartamento.value_or(QString()).trimmed();
        if (n.isEmpty() || vistos.contains(n)) continue;
        vistos.insert(n);
        nombres.append(n);
    }
    // Stable, so names that differ only in case, equal for this comparison, keep their catalogue
    // order.
    std::stable_sort(nombres.begin(), nombres.end(), menorNombreArbol);
    return nombres;
}

// Los grupos sin categoría, en su orden, y los demás por id de categoría (cada lista en su
// orden; los ids en el orden en que aparecen).
struct GruposPorCategoriaArbol {
    QList<GrupoEtiqueta> sinCategoria;
    QList<qint64> ids;
    QHash<qint64, QList<GrupoEtiqueta>> porId;
    QHash<qint64, QString> nombrePorId;
};

GruposPorCategoriaArbol repartirPorCategoriaArbol(const QList<GrupoEtiqueta>& grupos) {
    GruposPorCategoriaArbol r;
    for (const GrupoEtiqueta& g : grupos) {
        if (grupoSinCategoriaArbol(g)) {
            r.sinCategoria.append(g);
            continue;
        }
        const qint64 id = *g.idCategoriaArticulo;
        // The check has to come before the next line, because porId[id] creates the entry; in the
        // other order no id would be recorded.
        if (!r.porId.contains(id)) r.ids.append(id);
        r.porId[id].append(g);
        const QString nombre = g.nombreCategoriaArticulo.value_or(QString()).trimmed();
        // A later name replaces an earlier one, but a blank one does not: for category 7,
        // "Camisas", "" and "Playeras" leave "Playeras".
        if (!nombre.isEmpty()) r.nombrePorId.insert(id, nombre);
    }
    return r;
}

// The branch may come back with no groups. The catalogue route appends it regardless, while the
// route based on groups drops it when it has no labels.
RamaCategoriaEtiquetasFiltro ramaGlobalesDeDepartamentoArbol(const QList<GrupoEtiqueta>& sinCategoria) {
    return RamaCategoriaEtiquetasFiltro{kNombreGlobalesCategorias, std::nullopt,
                                        gruposConEtiquetasArbol(sinCategoria)};
}

// Each catalogue category with an id gets a branch, even with no groups, and the branch of groups
// without category closes the list. The result is therefore never empty.
QList<RamaCategoriaEtiquetasFiltro> categoriasDesdeCatalogoArbol(const QList<CategoriaArticulo>& categorias,
                                                                 const QList<GrupoEtiqueta>& grupos) {
    const GruposPorCategoriaArbol reparto = repartirPorCategoriaArbol(grupos);
    QList<CategoriaArticulo> ordenadas = categorias;
    std::stable_sort(ordenadas.begin(), ordenadas.end(),
                     [](const CategoriaArticulo& a, const CategoriaArticulo& b) {
                         // The catalogue's own order number decides, and the name only breaks
                         // ties: (2, "Abrigos") goes after (1, "Zapatos"), but (1, "Botas") goes
                         // before it.
                         if (a.orden != b.orden) return a.orden < b.orden;
                         return menorNombreArbol(a.nombreCategoria, b.nombreCategoria);
                     });
    QList<RamaCategoriaEtiquetasFiltro> salida;
    for (const CategoriaArticulo& c : ordenadas) {
        if (!c.idCategoriaArticulo) continue;
        salida.append(RamaCategoriaEtiquetasFiltro{
            c.nombreCategoria, c.idCategoriaArticulo,
            gruposConEtiquetasArbol(reparto.porId.value(*c.idCategoriaArticulo))});
    }
    salida.append(ramaGlobalesDeDepartamentoArbol(reparto.sinCategoria));
    return salida;
}

// Used when there is no catalogue category to follow, so there is no order number and the branches
// go by ascending id. A category 12 whose groups bring no name is shown as "Categoria #12". With
// no groups the result is empty, unlike the catalogue route.
QList<RamaCategoriaEtiquetasFiltro> categoriasDesdeGruposSolamenteArbol(const QList<GrupoEtiqueta>& grupos) {
    const GruposPorCategoriaArbol reparto = repartirPorCategoriaArbol(grupos);
    QList<qint64> ids = reparto.ids;
    std::sort(ids.begin(), ids.end());
    QList<RamaCategoriaEtiquetasFiltro> salida;
    for (const qint64 id : ids) {
        const QString nombre =
            reparto.nombrePorId.value(id, QStringLiteral("Categoria #") + QString::number(id));
        salida.append(
            RamaCategoriaEtiquetasFiltro{nombre, id, gruposConEtiquetasArbol(reparto.porId.value(id))});
    }
    RamaCategoriaEtiquetasFiltro globales = ramaGlobalesDeDepartamentoArbol(reparto.sinCategoria);
    if (globales.tieneEtiquetasVisibles()) salida.append(std::move(globales));
    return salida;
}

// Only nombre is normalized here; t must arrive trimmed and in lower case, as
// filtrarArbolEtiquetasPorBusqueda prepares it.
bool textoCoincideBusquedaArbol(const QString& nombre, const QString& t) {
    return minusculasArbol(nombre).contains(t);
}

// El grupo tal cual si su nombre coincide o si coinciden todas sus etiquetas; si no, una
// copia con solo las que coinciden (puede quedar sin ninguna).
GrupoEtiqueta grupoConEtiquetasFiltradasArbol(const GrupoEtiqueta& g, const QString& t) {
    GrupoEtiqueta salida = g;
    if (textoCoincideBusquedaArbol(g.nombreGrupo, t)) return salida;
    // Works on the copy, so the group inside the tree received keeps all its labels.
    salida.etiquetas.removeIf(
        [&t](const Etiqueta& e) { return !textoCoincideBusquedaArbol(e.nombreEtiqueta, t); });
    return salida;
}

} // namespace

bool RamaCategoriaEtiquetasFiltro::tieneEtiquetasVisibles() const {
    return std::any_of(grupos.begin(), grupos.end(),
                       [](const GrupoEtiqueta& g) { return !g.etiquetas.isEmpty(); });
}

ArbolEtiquetasFiltro construirArbolEtiquetasFiltro(const QList<CategoriaArticulo>& categorias,
                                                   const QString& filtroDepartamento,
                                                   const QList<GrupoEtiqueta>& grupos) {
    const QString f = filtroDepartamento.trimmed();
    ArbolEtiquetasFiltro arbol;

    if (f == QStringLiteral("sin_departamento")) {
        QList<GrupoEtiqueta> globales;
        for (const GrupoEtiqueta& g : grupos)
            if (grupoGlobalArbol(g)) globales.append(g);
        // With no global group the tree is empty. If there are some but none has labels to show,
        // the branch remains with an empty list.
        if (globales.isEmpty()) return arbol;
        arbol.append(RamaDepartamentoEtiquetasFiltro{
            QStringLiteral("Sin departamento"),
            {RamaCategoriaEtiquetasFiltro{QStringLiteral("Etiquetas"), std::nullopt,
                                          gruposConEtiquetasArbol(globales)}},
            true});
        return arbol;
    }

    if (f.isEmpty() || f == QStringLiteral("todos")) {
        QList<GrupoEtiqueta> globales;
        QStringList claves;
        QHash<QString, QList<GrupoEtiqueta>> porNombre;
        for (const GrupoEtiqueta& g : grupos) {
            if (grupoGlobalArbol(g)) {
                globales.append(g);
                continue;
            }
            const std::optional<QString> nombre = nombreDepartamentoDeGrupoArbol(g, categorias);
            // A group that is not global and has no known department gets no place in this view.
            if (!nombre) continue;
            // claves records each name once, since QHash has no useful order of its own; the sort
            // below then puts them in alphabetical order.
            if (!porNombre.contains(*nombre)) claves.append(*nombre);
            porNombre[*nombre].append(g);
        }
        std::stable_sort(claves.begin(), claves.end(), menorNombreArbol);
        for (const QString& clave : claves) {
            const QList<CategoriaArticulo> c =
                categoriasCatalogoPorNombreDepartamentoArbol(categorias, clave);
            // A department known only from its groups still gets a branch, built from the
            // categories those groups name.
            const QList<RamaCategoriaEtiquetasFiltro> ramas =
                c.isEmpty() ? categoriasDesdeGruposSolamenteArbol(porNombre.value(clave))
                            : categoriasDesdeCatalogoArbol(c, porNombre.value(clave));
            if (!ramas.isEmpty()) arbol.append(RamaDepartamentoEtiquetasFiltro{clave, ramas, false});
        }
        // Kept in lower case so that "ROPA" in the catalogue does not repeat a "Ropa" already
        // placed from its groups.
        QSet<QString> yaPuestos;
        for (const RamaDepartamentoEtiquetasFiltro& r : arbol)
            yaPuestos.insert(r.nombre.toLower());
        for (const QString& nombre : nombresDepartamentoDesdeCatalogoArbol(categorias)) {
            if (yaPuestos.contains(nombre.toLower())) continue;
            const QList<CategoriaArticulo> c =
                categoriasCatalogoPorNombreDepartamentoArbol(categorias, nombre);
            if (c.isEmpty()) continue;
            // Departments without groups are added after those that have them, so the whole is not
            // one alphabetical run: with groups only in "Ropa" and a catalogue of "Calzado" and
            // "Ropa", the order is "Ropa", "Calzado".
            arbol.append(RamaDepartamentoEtiquetasFiltro{nombre, categoriasDesdeCatalogoArbol(c, {}), false});
        }
        // Placed after both runs so that the global groups close the tree.
        if (!globales.isEmpty()) {
            arbol.append(RamaDepartamentoEtiquetasFiltro{
                QStringLiteral("Todos los departamentos"),
                {RamaCategoriaEtiquetasFiltro{QStringLiteral("Globales de departamentos"), std::nullopt,
                                              gruposConEtiquetasArbol(globales)}},
                true});
        }
        return arbol;
    }

    QList<GrupoEtiqueta> delDepartamento;
    for (const GrupoEtiqueta& g : grupos) {
        // Global groups stay out of the view of a single department.
        if (grupoGlobalArbol(g)) continue;
        if (grupoPerteneceADepartamentoArbol(g, f, categorias)) delDepartamento.append(g);
    }
    QList<RamaCategoriaEtiquetasFiltro> ramas;
    if (!categorias.isEmpty()) {
        // The categories are taken as received, with no selection by department name here; only
        // the groups have been narrowed to f.
        ramas = categoriasDesdeCatalogoArbol(categorias, delDepartamento);
    } else {
        ramas = categoriasDesdeGruposSolamenteArbol(delDepartamento);
        // Only this route can yield no branches; the tree is then empty instead of holding a bare
        // department.
        if (ramas.isEmpty()) return arbol;
    }
    arbol.append(RamaDepartamentoEtiquetasFiltro{f, ramas, false});
    return arbol;
}

// A match in a department or category name keeps everything below it, and a match in a group name
// keeps all its labels. Otherwise only the matching labels remain. Searching "roj" in "Ropa" >
// "Camisas" > "Color" with "Rojo" and "Azul" leaves that path with "Rojo" alone, while searching
// "cam" keeps both labels.
ArbolEtiquetasFiltro filtrarArbolEtiquetasPorBusqueda(const ArbolEtiquetasFiltro& arbol,
                                                      const QString& texto) {
    const QString t = minusculasArbol(texto);
    // Blank text returns the tree whole, including categories without groups, which a real search
    // removes.
    if (t.isEmpty()) return arbol;
    ArbolEtiquetasFiltro salida;
    for (const RamaDepartamentoEtiquetasFiltro& d : arbol) {
        const bool dm = textoCoincideBusquedaArbol(d.nombre, t);
        QList<RamaCategoriaEtiquetasFiltro> categorias;
        for (const RamaCategoriaEtiquetasFiltro& c : d.categorias) {
            const bool cm = dm || textoCoincideBusquedaArbol(c.nombre, t);
            QList<GrupoEtiqueta> grupos;
            for (const GrupoEtiqueta& g : c.grupos) {
                if (cm) {
                    grupos.append(g);
                    continue;
                }
                GrupoEtiqueta acotado = grupoConEtiquetasFiltradasArbol(g, t);
                if (!acotado.etiquetas.isEmpty()) grupos.append(std::move(acotado));
            }
            // Applies even when the category's own name matched: with no groups under it, it is
            // left out, and a department left without categories goes the same way.
            if (!grupos.isEmpty())
                categorias.append(RamaCategoriaEtiquetasFiltro{c.nombre, c.idCategoriaArticulo, grupos});
        }
        if (!categorias.isEmpty())
            salida.append(RamaDepartamentoEtiquetasFiltro{d.nombre, categorias, d.esGlobal});
    }
    return salida;
}

} // namespace nuvra
