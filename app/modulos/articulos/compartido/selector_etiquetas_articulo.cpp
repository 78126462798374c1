/*
 * Builds the tree from which an article's labels are chosen, and handles the list of chosen ids.
 * `construirArbolSelectorEtiquetas` separates global groups from those of the category family, and
 * `nodoGrupo` turns each group into a node with its subgroup branches. Labels within a node are
 * sorted in natural order: names are reduced to a key, and keys are compared run by run, with
 * digits read as numbers. The functions share no state: the tree is made of values and the
 * selection is passed in by the caller.
 */
#include "modulos/articulos/compartido/selector_etiquetas_articulo.h"

#include <QMap>
#include <QSet>
#include <algorithm>

namespace nuvra {

namespace {

// Sin espacios a los lados, en minúsculas y sin marcas diacríticas (la letra base queda).
QString claveNatural(const QString& nombre) {
    // Form D splits an accented letter into its base and a separate mark, which the loop drops. "
    // Té " becomes "te", and "Año" gets the same key as "ano".
    const QString descompuesto = nombre.trimmed().toLower().normalized(QString::NormalizationForm_D);
    QString salida;
    salida.reserve(descompuesto.size());
    for (const QChar c : descompuesto)
        if (c.category() != QChar::Mark_NonSpacing) salida.append(c);
    return salida;
}

// Only ASCII digits count; digits of other scripts are compared as ordinary text.
bool esDigito(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Dos tramos de dígitos como enteros sin límite de largo: sin ceros a la izquierda, el más
// largo es mayor; a igual largo decide el primer dígito distinto.
int compararDigitos(QStringView a, QStringView b) {
    // Stops at one digit, so "000" is left as "0" and not empty.
    while (a.size() > 1 && a.front() == u'0')
        a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.mid(1);
    // Nothing is converted to an integer, so long runs can't overflow. "012" against "9" becomes
    // "12" against "9", and the longer one is greater.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

// El siguiente tramo (solo dígitos o sin ninguno) desde `i`.
QStringView tramoDesde(QStringView texto, qsizetype i) {
    // `i` must be inside the text. From "talla 10 xl" the successive runs are "talla ", "10" and "
    // xl".
    const bool digitos = esDigito(texto[i]);
    qsizetype j = i + 1;
    while (j < texto.size() && esDigito(texto[j]) == digitos)
        ++j;
    return texto.mid(i, j - i);
}

// La comparación natural de dos claves ya normalizadas, sin copiar nada.
int compararClavesNaturales(QStringView a, QStringView b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const QStringView ta = tramoDesde(a, i);
        const QStringView tb = tramoDesde(b, j);
        int r = 0;
        // Numeric comparison needs digits on both sides; a number against a word is compared as
        // text. For "talla 9" and "talla 10" the first runs tie and 9 < 10 decides, where plain
        // text order would put "talla 10" first.
        if (esDigito(ta.front()) && esDigito(tb.front())) {
            r = compararDigitos(ta, tb);
        } else {
            const int c = ta.compare(tb);
            r = c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        if (r != 0) return r;
        i += ta.size();
        j += tb.size();
    }
    // Se acabaron los tramos de una: la de menos tramos va primero.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    // Zero doesn't mean identical texts: "talla 07" and "talla 7" also tie, so sorting needs a
    // further criterion.
    return 0;
}

} // namespace

// Order doesn't matter: {3, 7} equals {7, 3}. Equal sizes plus one-way containment are enough only
// when neither list repeats an id, a rule that the functions below keep when they build or change
// a selection.
bool conjuntosEtiquetasIguales(const ConjuntoIdsEtiquetas& a, const ConjuntoIdsEtiquetas& b) {
    if (a.size() != b.size()) return false;
    const QSet<qint64> otros(b.cbegin(), b.cend());
    for (qint64 id : a)
        if (!otros.contains(id)) return false;
    return true;
}

// Keeps the first appearance of each id, in the order of the article: 7, 3, 7 gives 7, 3.
ConjuntoIdsEtiquetas idsEtiquetasDesdeArticulo(const QList<EtiquetaArticulo>& etiquetas) {
    ConjuntoIdsEtiquetas ids;
    for (const EtiquetaArticulo& e : etiquetas)
        if (!ids.contains(e.idEtiqueta)) ids.push_back(e.idEtiqueta);
    return ids;
}

void alternarEtiquetaEnConjunto(ConjuntoIdsEtiquetas& seleccion, qint64 idEtiqueta) {
    // `removeAll` returns how many it removed, and zero means the id was absent and has to be
    // added. Toggling 9 in {4, 9} leaves {4}; toggling it again appends it at the end.
    if (seleccion.removeAll(idEtiqueta) == 0) seleccion.push_back(idEtiqueta);
}

int compararNombresEtiqueta(const QString& a, const QString& b) {
    return compararClavesNaturales(claveNatural(a), claveNatural(b));
}

namespace {

using Estilo = JerarquiaEtiquetasEstilo;

QString leyendaEtiquetas(qsizetype n) {
    return Estilo::leyendaGlobalesEtiquetas(n);
}

QString leyendaGrupos(qsizetype n) {
    return Estilo::leyendaGlobales(n);
}

QList<EtiquetaEnGrupoSelector> ordenadas(const GrupoEtiqueta& grupo, const QList<Etiqueta>& etiquetas) {
    // La clave natural de cada nombre se saca una vez, no en cada comparación.
    struct Orden {
        QString clave;
        qint64 id;
        // The position in the original list; sorting moves these small entries, and the labels are
        // copied once at the end.
        qsizetype indice;
    };
    QList<Orden> orden;
    orden.reserve(etiquetas.size());
    for (qsizetype i = 0; i < etiquetas.size(); ++i)
        orden.push_back({claveNatural(etiquetas[i].nombreEtiqueta), etiquetas[i].idEtiqueta.value_or(0), i});
    // Names that tie are ordered by id, with a missing id counting as 0. If that ties too, the
    // stable sort keeps the order received.
    std::stable_sort(orden.begin(), orden.end(), [](const Orden& a, const Orden& b) {
        const int r = compararClavesNaturales(a.clave, b.clave);
        if (r != 0) return r < 0;
        return a.id < b.id;
    });
    QList<EtiquetaEnGrupoSelector> salida;
    salida.reserve(etiquetas.size());
    for (const Orden& o : orden)
        salida.push_back({grupo, etiquetas[o.indice]});
    return salida;
}

// Turns a group into a node. Without subgroups the labels hang from the group itself; otherwise
// there is one branch per subgroup, plus one for the labels that have none.
NodoArbolSelectorEtiquetas nodoGrupo(const GrupoEtiqueta& g, const QString& prefijo,
                                     const QList<SubGrupo>& subGrupos) {
    const qint64 idGrupo = g.idGrupoEtiqueta.value_or(0);
    NodoArbolSelectorEtiquetas nodo;
    nodo.clave = prefijo + QStringLiteral("-grupo-") + QString::number(idGrupo);
    nodo.titulo = g.nombreGrupo;
    nodo.nivel = NivelJerarquiaEtiquetas::grupo;
    nodo.grupo = g;

    // Las ramas por subgrupo, en orden de id; las directas aparte.
    QMap<qint64, std::optional<QString>> nombres;
    QMap<qint64, QList<Etiqueta>> ramas;
    QList<Etiqueta> directas;
    bool hayDirectas = false;
    for (const SubGrupo& s : subGrupos) {
        if (s.idGrupoEtiqueta != idGrupo || !idPuesto(s.idSubGrupo)) continue;
        // Indexing creates the entry, so a subgroup without labels still gets its branch.
        ramas[*s.idSubGrupo];
        nombres[*s.idSubGrupo] = s.nombreSubGrupo;
    }
    for (const Etiqueta& e : g.etiquetas) {
        if (idPuesto(e.idSubGrupo)) {
            // The label may name a subgroup that isn't in `subGrupos`; its branch is created here
            // and takes its title from the labels.
            ramas[*e.idSubGrupo].push_back(e);
        } else {
            directas.push_back(e);
            hayDirectas = true;
        }
    }
    // With no branches there is no need for the intermediate "Del grupo" level.
    if (ramas.isEmpty()) {
        nodo.etiquetas = ordenadas(g, g.etiquetas);
        nodo.leyenda = leyendaEtiquetas(g.etiquetas.size());
        return nodo;
    }
    for (auto it = ramas.cbegin(); it != ramas.cend(); ++it) {
        NodoArbolSelectorEtiquetas rama;
        rama.clave = prefijo + QStringLiteral("-subgrupo-") + QString::number(it.key());
        // The title comes from the subgroup's own name, else from the first label that carries a
        // non-blank one, else from the id, as in "Subgrupo #12".
        QString titulo = nombres.value(it.key()).value_or(QString()).trimmed();
        for (const Etiqueta& e : *it) {
            // Checked before reading the label, so a name already found isn't overwritten.
            if (!titulo.isEmpty()) break;
            titulo = e.nombreSubGrupo.value_or(QString()).trimmed();
        }
        rama.titulo = titulo.isEmpty() ? QStringLiteral("Subgrupo #") + QString::number(it.key()) : titulo;
        rama.nivel = NivelJerarquiaEtiquetas::subGrupo;
        rama.etiquetas = ordenadas(g, *it);
        rama.leyenda = leyendaEtiquetas(it->size());
        rama.grupo = g;
        rama.idSubGrupo = it.key();
        nodo.hijos.push_back(std::move(rama));
    }
    if (hayDirectas) {
        NodoArbolSelectorEtiquetas rama;
        rama.clave = nodo.clave + QStringLiteral("-directas");
        rama.titulo = QStringLiteral("Del grupo");
        rama.nivel = NivelJerarquiaEtiquetas::etiqueta;
        rama.etiquetas = ordenadas(g, directas);
        rama.leyenda = leyendaEtiquetas(directas.size());
        rama.grupo = g;
        nodo.hijos.push_back(std::move(rama));
    }
    // "Del grupo" counts as a branch: two subgroups plus direct labels make 3.
    nodo.leyenda = Estilo::leyendaNivel(nodo.hijos.size(), QStringLiteral("ramas"), QStringLiteral("rama"));
    return nodo;
}

// `vistos` is shared by the whole recursion, so an id found in several branches is added once, at
// its first place in the tree. Labels without an id are skipped.
void juntarIds(const NodoArbolSelectorEtiquetas& n, ConjuntoIdsEtiquetas& ids, QSet<qint64>& vistos) {
    for (const EtiquetaEnGrupoSelector& e : n.etiquetas)
        if (e.etiqueta.idEtiqueta && !vistos.contains(*e.etiqueta.idEtiqueta)) {
            vistos.insert(*e.etiqueta.idEtiqueta);
            ids.push_back(*e.etiqueta.idEtiqueta);
        }
    for (const NodoArbolSelectorEtiquetas& h : n.hijos)
        juntarIds(h, ids, vistos);
}

} // namespace

ConjuntoIdsEtiquetas NodoArbolSelectorEtiquetas::idsEtiquetas() const {
    ConjuntoIdsEtiquetas ids;
    QSet<qint64> vistos;
    juntarIds(*this, ids, vistos);
    return ids;
}

// True if this node or a descendant has labels. A group whose subgroups are all empty has children
// but no content.
bool NodoArbolSelectorEtiquetas::tieneContenido() const {
    if (!etiquetas.isEmpty()) return true;
    return std::any_of(hijos.begin(), hijos.end(), [](const auto& h) { return h.tieneContenido(); });
}

// The level is checked along with the id, so only a subgroup node can match; the search includes
// this node and everything below it.
bool NodoArbolSelectorEtiquetas::contieneSubGrupo(qint64 id) const {
    if (nivel == NivelJerarquiaEtiquetas::subGrupo && idSubGrupo == id) return true;
    return std::any_of(hijos.begin(), hijos.end(), [id](const auto& h) { return h.contieneSubGrupo(id); });
}

QList<NodoArbolSelectorEtiquetas> construirArbolSelectorEtiquetas(const QList<GrupoEtiqueta>& grupos,
                                                                  const QList<SubGrupo>& subGrupos) {
    QList<GrupoEtiqueta> globales;
    QList<GrupoEtiqueta> familia;
    for (const GrupoEtiqueta& g : grupos) {
        // A container of globals can carry a category id, so the missing category alone isn't
        // enough to recognise the global groups.
        if (!idPuesto(g.idCategoriaArticulo) || esGrupoContenedorGlobalesCategoria(g))
            globales.push_back(g);
        else
            familia.push_back(g);
    }
    QList<NodoArbolSelectorEtiquetas> arbol;
    if (!globales.isEmpty()) {
        QList<NodoArbolSelectorEtiquetas> nodos;
        for (const GrupoEtiqueta& g : globales)
            nodos.push_back(nodoGrupo(g, QStringLiteral("global"), subGrupos));
        NodoArbolSelectorEtiquetas raiz;
        raiz.clave = QStringLiteral("globales");
        raiz.titulo = QStringLiteral("Globales");
        raiz.nivel = NivelJerarquiaEtiquetas::globales;
        // All three conditions matter: a second group needs its own node, branches would be lost
        // by copying only the labels, and an ordinary global group must keep its name visible.
        if (nodos.size() == 1 && nodos.first().hijos.isEmpty() &&
            esGrupoContenedorGlobalesCategoria(globales.first())) {
            // Un solo contenedor sin subgrupos: sus etiquetas van directo bajo "Globales".
            raiz.etiquetas = nodos.first().etiquetas;
            raiz.leyenda = leyendaEtiquetas(globales.first().etiquetas.size());
            raiz.grupo = globales.first();
        } else {
            qsizetype total = 0;
            // Adds up the distinct ids of each group: groups with 3 and 4 labels that have ids
            // give 7.
            for (const auto& n : nodos)
                total += n.idsEtiquetas().size();
            raiz.leyenda = leyendaEtiquetas(total);
            raiz.hijos = std::move(nodos);
            // The first global group is the default; the first container that carries a category
            // id replaces it.
            raiz.grupo = globales.first();
            for (const GrupoEtiqueta& g : globales)
                if (esGrupoContenedorGlobalesCategoria(g) && idPuesto(g.idCategoriaArticulo)) {
                    raiz.grupo = g;
                    break;
                }
        }
        arbol.push_back(std::move(raiz));
    }
    // Por subcategoría en orden de id; los de la categoría misma (sin subcategoría) al final.
    QMap<qint64, QList<GrupoEtiqueta>> porSubCategoria;
    QList<GrupoEtiqueta> propios;
    for (const GrupoEtiqueta& g : familia) {
        if (idPuesto(g.idSubCategoriaArticulo))
            porSubCategoria[*g.idSubCategoriaArticulo].push_back(g);
        else
            propios.push_back(g);
    }
    // Fills only the children and the legend; each caller below sets the key, title and level.
    const auto rama = [&](const QList<GrupoEtiqueta>& lista) {
        NodoArbolSelectorEtiquetas n;
        for (const GrupoEtiqueta& g : lista)
            n.hijos.push_back(nodoGrupo(g, QStringLiteral("fam"), subGrupos));
        n.leyenda = leyendaGrupos(n.hijos.size());
        return n;
    };
    // QMap iterates by ascending key, which gives the order by subcategory id.
    for (auto it = porSubCategoria.cbegin(); it != porSubCategoria.cend(); ++it) {
        NodoArbolSelectorEtiquetas n = rama(*it);
        n.clave = QStringLiteral("subcategoria-") + QString::number(it.key());
        // Takes the first non-blank subcategory name among its groups; if there is none, the id
        // serves, as in "Subcategoria #8".
        for (const GrupoEtiqueta& g : *it) {
            n.titulo = g.nombreSubCategoriaArticulo.value_or(QString()).trimmed();
            if (!n.titulo.isEmpty()) break;
        }
        if (n.titulo.isEmpty()) n.titulo = QStringLiteral("Subcategoria #") + QString::number(it.key());
        n.nivel = NivelJerarquiaEtiquetas::subCategoria;
        arbol.push_back(std::move(n));
    }
    if (!propios.isEmpty()) {
        NodoArbolSelectorEtiquetas n = rama(propios);
        n.clave = QStringLiteral("categoria-directa");
        n.titulo = QStringLiteral(u"De la categoría");
        n.nivel = NivelJerarquiaEtiquetas::categoria;
        arbol.push_back(std::move(n));
    }
    // The order is fixed: globals, subcategories, then the category's own groups. Sections without
    // groups are left out, so no groups means an empty list.
    return arbol;
}

} // namespace nuvra
