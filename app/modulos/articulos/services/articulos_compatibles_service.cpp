/*
 * Suggests articles compatible with a base article and arranges them in titled tabs. Manual
 * relations are resolved first, then the rest of the catalogue is scored by the labels it shares
 * with the base article, within the same department. The ids placed in manual tabs are added to
 * the exclusions before scoring, so the order of those two passes matters. The calculation keeps
 * no state between calls, and instalarMotorCompatibles() exposes it through EnlacesArticulos in
 * that interface's simpler types.
 */
#include "modulos/articulos/services/articulos_compatibles_service.h"

#include "modulos/articulos/listar_articulos/enlaces_articulos.h"

#include <QHash>
#include <QVarLengthArray>
#include <algorithm>

namespace nuvra {

namespace {

// Compared against keys from claveGrupo(), so it must stay trimmed and lowercase or the exclusion
// stops matching.
const QString kGrupoIgnorado = QStringLiteral("tipo producto");
// Title for relations with a blank group name; gruposManuales() also compares against it to put
// that tab last.
const QString kSinRelacion = QStringLiteral(u"Sin relación");
const QString kRelacionado = QStringLiteral("relacionado");

// La clave del grupo de una etiqueta: su nombre o, sin él, "grupo-" y su id.
QString claveGrupo(const EtiquetaArticulo& e) {
    // A name that is present but blank gives an empty key rather than the id form, and
    // etiquetaPestana() titles that key "Compatibles".
    return ArticulosCompatiblesService::normalizarGrupo(
        e.nombreGrupo ? *e.nombreGrupo : QStringLiteral("grupo-%1").arg(e.idGrupoEtiqueta));
}

bool tieneDepartamento(const ArticuloListaItem& a) {
    // Zero and negative ids count as having no department, so two such articles are not treated as
    // sharing one.
    return a.idDepartamento && *a.idDepartamento > 0;
}

// Los grupos del artículo base en el orden de su primera etiqueta, cada uno con sus ids de
// etiqueta; y, por id de etiqueta, los grupos en que aparece (casi siempre uno), para que
// un candidato solo normalice el grupo de las etiquetas que el base también lleva.
struct GruposBase {
    // claves, pesos and etiquetas run in parallel: one index means the same group in all three,
    // and it is also the index stored in gruposDeEtiqueta and Sugerencia::grupo.
    QStringList claves;
    QList<int> pesos;
    QList<QSet<qint64>> etiquetas;
    QHash<qint64, QVarLengthArray<int, 2>> gruposDeEtiqueta;

    explicit GruposBase(const QList<EtiquetaArticulo>& lista) {
        for (const EtiquetaArticulo& e : lista) {
            const QString clave = claveGrupo(e);
            if (clave == kGrupoIgnorado) continue;
            qsizetype i = claves.indexOf(clave);
            if (i < 0) {
                i = claves.size();
                claves.push_back(clave);
                pesos.push_back(ArticulosCompatiblesService::pesoGrupo(clave));
                etiquetas.push_back({});
            }
            // A label repeated within a group is recorded once, which keeps its list in
            // gruposDeEtiqueta free of repeated indices. The same id under two groups does give
            // two entries.
            if (etiquetas[i].contains(e.idEtiqueta)) continue;
            etiquetas[i].insert(e.idEtiqueta);
            gruposDeEtiqueta[e.idEtiqueta].push_back(int(i));
        }
    }
};

// Una sugerencia por etiquetas mientras se ordena: el lugar del candidato en el catálogo,
// su puntaje y el grupo base que más pesó.
struct Sugerencia {
    qsizetype indice = 0;
    qint64 puntaje = 0;
    int grupo = 0;
};

// Requires that articulo has a department, which gruposPorEtiquetas() checks first, since it is
// dereferenced here. The returned indice is still 0; the caller fills it in.
std::optional<Sugerencia> evaluar(const GruposBase& base, const ArticuloListaItem& candidato,
                                  const ArticuloListaItem& articulo) {
    if (!tieneDepartamento(candidato) || *candidato.idDepartamento != *articulo.idDepartamento)
        return std::nullopt;
    // One flag per base group, so sharing three labels of one group scores its weight once, not
    // three times.
    QVarLengthArray<bool, 16> coincide(base.claves.size(), false);
    bool alguno = false;
    for (const EtiquetaArticulo& e : candidato.etiquetas) {
        const auto it = base.gruposDeEtiqueta.constFind(e.idEtiqueta);
        if (it == base.gruposDeEtiqueta.cend()) continue;
        const QString clave = claveGrupo(e);
        // The label id alone is not enough: the candidate must carry it under the same group key
        // as the base article.
        for (int g : *it)
            if (!coincide[g] && base.claves[g] == clave) coincide[g] = alguno = true;
    }
    if (!alguno) return std::nullopt;
    Sugerencia s;
    int mayor = -1;
    for (qsizetype g = 0; g < base.claves.size(); ++g) {
        if (!coincide[g]) continue;
        // Sharing "marca" (40) and "interfaz" (30) adds up to 70, and "marca" becomes the group
        // that decides the tab.
        s.puntaje += base.pesos[g];
        // Con pesos iguales gana el que aparece primero en las etiquetas del base.
        if (base.pesos[g] > mayor) {
            mayor = base.pesos[g];
            s.grupo = int(g);
        }
    }
    if (s.puntaje < ArticulosCompatiblesService::kPuntajeMinimo) return std::nullopt;
    return s;
}

QList<GrupoArticulosCompatibles> gruposPorEtiquetas(const ArticuloListaItem& articulo,
                                                    const QList<ArticuloListaItem>& catalogo,
                                                    const QSet<qint64>& excluidos) {
    if (articulo.etiquetas.isEmpty() || !tieneDepartamento(articulo)) return {};
    const GruposBase base(articulo.etiquetas);
    if (base.claves.isEmpty()) return {};
    QList<Sugerencia> sugerencias;
    for (qsizetype i = 0; i < catalogo.size(); ++i) {
        if (excluidos.contains(catalogo[i].idArticulo)) continue;
        if (auto s = evaluar(base, catalogo[i], articulo)) {
            s->indice = i;
            sugerencias.push_back(*s);
        }
    }
    if (sugerencias.isEmpty()) return {};
    // Highest score first, then by name; stable_sort leaves full ties in catalogue order. The
    // buckets below depend on this order when they cut off at the limit.
    std::stable_sort(sugerencias.begin(), sugerencias.end(), [&](const Sugerencia& a, const Sugerencia& b) {
        if (a.puntaje != b.puntaje) return a.puntaje > b.puntaje;
        return catalogo[a.indice].nombre < catalogo[b.indice].nombre;
    });

    struct Cubeta {
        int grupo;
        QList<Sugerencia> items;
    };
    QList<Cubeta> cubetas;
    // Each suggestion goes to the bucket of its heaviest group alone, so an article cannot appear
    // in two label tabs.
    for (const Sugerencia& s : sugerencias) {
        auto it =
            std::find_if(cubetas.begin(), cubetas.end(), [&](const Cubeta& c) { return c.grupo == s.grupo; });
        if (it == cubetas.end()) {
            cubetas.push_back({s.grupo, {}});
            it = cubetas.end() - 1;
        }
        // Since the input is sorted, a full bucket already holds its best entries. Later ones are
        // dropped, not moved to another tab.
        if (it->items.size() < ArticulosCompatiblesService::kMaximoPorPestana) it->items.push_back(s);
    }
    // Heavier groups come first and equal weights are ordered by key, so the tab limit below
    // discards the lightest groups.
    std::stable_sort(cubetas.begin(), cubetas.end(), [&](const Cubeta& a, const Cubeta& b) {
        if (base.pesos[a.grupo] != base.pesos[b.grupo]) return base.pesos[a.grupo] > base.pesos[b.grupo];
        return base.claves[a.grupo] < base.claves[b.grupo];
    });

    QList<GrupoArticulosCompatibles> pestanas;
    for (const Cubeta& c : cubetas) {
        if (pestanas.size() == ArticulosCompatiblesService::kMaximoPestanasEtiquetas) break;
        GrupoArticulosCompatibles p;
        p.titulo = ArticulosCompatiblesService::etiquetaPestana(base.claves[c.grupo]);
        for (const Sugerencia& s : c.items)
            p.items.push_back({catalogo[s.indice], s.puntaje, base.claves[c.grupo]});
        pestanas.push_back(std::move(p));
    }
    return pestanas;
}

QList<GrupoArticulosCompatibles> gruposManuales(const QList<ArticuloListaItem>& catalogo,
                                                const QSet<qint64>& excluidos,
                                                const QList<qint64>& idsRelacionados,
                                                const QList<ArticuloRelacionAgrupada>& relaciones,
                                                QSet<qint64>& usados) {
    // Grouped relations take precedence: idsRelacionados is used just when there are none, and
    // then fills a single "Relacionados" tab.
    if (relaciones.isEmpty() && idsRelacionados.isEmpty()) return {};
    QStringList nombres;
    QHash<QString, QList<qint64>> idsPorNombre;
    if (!relaciones.isEmpty()) {
        for (const ArticuloRelacionAgrupada& r : relaciones) {
            // Names are trimmed but not lowercased, so "DVR" and "dvr" make separate tabs here,
            // unlike the label groups.
            QString nombre = r.nombreGrupoCompatibilidad.value_or(QString()).trimmed();
            if (nombre.isEmpty()) nombre = kSinRelacion;
            auto it = idsPorNombre.find(nombre);
            if (it == idsPorNombre.end()) {
                nombres.push_back(nombre);
                it = idsPorNombre.insert(nombre, {});
            }
            it->push_back(r.idArticulo);
        }
    } else {
        nombres.push_back(QStringLiteral("Relacionados"));
        idsPorNombre.insert(nombres.first(), idsRelacionados);
    }
    std::stable_sort(nombres.begin(), nombres.end(), [](const QString& a, const QString& b) {
        // When exactly one of the two is the unnamed group, the other goes first, whatever the
        // alphabet says.
        if ((a == kSinRelacion) != (b == kSinRelacion)) return b == kSinRelacion;
        return a < b;
    });

    QHash<qint64, qsizetype> lugar;
    lugar.reserve(catalogo.size());
    // insert() overwrites, so going backwards leaves the first position for a repeated id: with
    // copies at 3 and 8, 3 remains.
    for (qsizetype i = catalogo.size() - 1; i >= 0; --i)
        lugar.insert(catalogo[i].idArticulo, i);

    QList<GrupoArticulosCompatibles> pestanas;
    for (const QString& nombre : nombres) {
        GrupoArticulosCompatibles p;
        p.titulo = nombre;
        for (qint64 id : idsPorNombre.value(nombre)) {
            // An id related through several groups appears in the first tab that takes it,
            // following the sorted order of names.
            if (excluidos.contains(id) || usados.contains(id)) continue;
            const auto it = lugar.constFind(id);
            // A related article that is not in the catalogue is skipped, as there is no data to
            // show for it.
            if (it == lugar.cend()) continue;
            p.items.push_back(
                {catalogo[*it], ArticulosCompatiblesService::kPuntajeRelacionado, kRelacionado});
            // Marked only when it is actually shown. Ids beyond the tab limit stay unmarked and
            // can still appear in a later manual tab or among the label suggestions.
            usados.insert(id);
            if (p.items.size() == ArticulosCompatiblesService::kMaximoPorPestana) break;
        }
        if (!p.items.isEmpty()) pestanas.push_back(std::move(p));
    }
    return pestanas;
}

} // namespace

QList<GrupoArticulosCompatibles> ArticulosCompatiblesService::calcularCompatiblesAgrupados(
    const ArticuloListaItem& articulo, const QList<ArticuloListaItem>& catalogo,
    const QSet<qint64>& idsExcluidos, const QList<qint64>& idsRelacionados,
    const QList<ArticuloRelacionAgrupada>& relacionesAgrupadas) const {
    QSet<qint64> excluidos = idsExcluidos;
    // The base article shares all its own labels, so without this it could suggest itself.
    excluidos.insert(articulo.idArticulo);
    QSet<qint64> usados;
    QList<GrupoArticulosCompatibles> pestanas =
        gruposManuales(catalogo, excluidos, idsRelacionados, relacionesAgrupadas, usados);
    // Lo que ya salió en una pestaña manual no se repite en las de etiquetas.
    excluidos.unite(usados);
    pestanas.append(gruposPorEtiquetas(articulo, catalogo, excluidos));
    return pestanas;
}

QString ArticulosCompatiblesService::normalizarGrupo(const QString& nombre) {
    // Accents are kept, which is why the tables below list both "resolución" and "resolucion". As
    // keys they remain different groups and do not match each other.
    return nombre.trimmed().toLower();
}

int ArticulosCompatiblesService::pesoGrupo(const QString& nombre) {
    static const QHash<QString, int> pesos{
        {QStringLiteral("marca"), 40},          {QStringLiteral(u"tipo señal"), 35},
        {QStringLiteral("tipo senal"), 35},     {QStringLiteral("interfaz"), 30},
        {QStringLiteral("compatible dvr"), 25}, {QStringLiteral("fibra"), 20},
        {QStringLiteral(u"resolución"), 15},    {QStringLiteral("resolucion"), 15},
    };
    // Any group outside the table weighs 10, so it still adds to the score but ranks below the
    // listed ones.
    return pesos.value(normalizarGrupo(nombre), 10);
}

QString ArticulosCompatiblesService::etiquetaPestana(const QString& grupo) {
    static const QHash<QString, QString> etiquetas{
        {QStringLiteral("marca"), QStringLiteral("Misma marca")},
        {QStringLiteral(u"tipo señal"), QStringLiteral(u"Mismo tipo señal")},
        {QStringLiteral("tipo senal"), QStringLiteral(u"Mismo tipo señal")},
        {QStringLiteral("compatible dvr"), QStringLiteral("Compatible DVR")},
        {QStringLiteral(u"resolución"), QStringLiteral(u"Misma resolución")},
        {QStringLiteral("resolucion"), QStringLiteral(u"Misma resolución")},
        {QStringLiteral("interfaz"), QStringLiteral("Misma interfaz")},
        {QStringLiteral("fibra"), QStringLiteral("Misma fibra")},
        {kRelacionado, QStringLiteral("Relacionados")},
    };
    const QString clave = normalizarGrupo(grupo);
    if (clave.isEmpty()) return QStringLiteral("Compatibles");
    if (const auto it = etiquetas.constFind(clave); it != etiquetas.cend()) return *it;
    QString nombre = grupo.trimmed();
    // Indexing is valid because an empty key returned above, so the trimmed name has at least one
    // character. For example, "voltaje" becomes "Voltaje".
    nombre[0] = nombre[0].toUpper();
    return nombre;
}

void instalarMotorCompatibles() {
    EnlacesArticulos::actuales().calcularCompatiblesAgrupados = [](const ArticuloListaItem& articulo,
                                                                   const QList<ArticuloListaItem>& catalogo,
                                                                   const QList<qint64>& excluir,
                                                                   const QList<qint64>& relacionados) {
        const QSet<qint64> excluidos(excluir.cbegin(), excluir.cend());
        QList<GrupoCompatiblesArticulo> grupos;
        // The loop keeps the returned list alive; the temporary service may go, because the list
        // is returned by value. No grouped relations are passed, so that parameter takes its
        // default.
        for (const GrupoArticulosCompatibles& g : ArticulosCompatiblesService().calcularCompatiblesAgrupados(
                 articulo, catalogo, excluidos, relacionados)) {
            GrupoCompatiblesArticulo salida{g.titulo, {}};
            // Just the article crosses over: score and reason are dropped, and the order of the
            // items is what conveys the ranking.
            for (const ArticuloCompatibleSugerido& s : g.items)
                salida.articulos.push_back(s.articulo);
            grupos.push_back(std::move(salida));
        }
        return grupos;
    };
}

} // namespace nuvra
