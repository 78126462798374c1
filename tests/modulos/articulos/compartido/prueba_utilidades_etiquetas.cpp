/*
 * Exercises the plain functions behind article labels: filtering groups by department, category
 * and subcategory, inferring a category from chosen labels, toggling ids in a selection, listing
 * subgroups for a combo, building the selector tree and comparing names. Small factories make the
 * input values, and the tests hand them straight to the functions, with no widgets and no state
 * kept from one test to the next. Table-driven tests pair a function ending in _data, which fills
 * the rows, with the function that Qt Test then runs once per row. Many checks compare whole
 * ordered lists, so a change in order fails them just like a missing item.
 */
#include "apoyo/prueba.h"
#include "modulos/articulos/compartido/filtro_ingreso_articulo_util.h"
#include "modulos/articulos/compartido/grupo_etiqueta_util.h"
#include "modulos/articulos/compartido/selector_etiquetas_articulo.h"
#include "modulos/articulos/compartido/subgrupo_util.h"

#include <QTest>
#include <algorithm>

using namespace nuvra;
using namespace Qt::StringLiterals;

namespace {

// Leaves idGrupoEtiqueta unset, so in these tests a label belongs to a group only by being in its
// list. Without a subgroup it counts as a direct label of the group.
Etiqueta etiqueta(qint64 id, const QString& nombre = {}, std::optional<qint64> subGrupo = std::nullopt) {
    Etiqueta e;
    e.idEtiqueta = id;
    e.nombreEtiqueta = nombre;
    e.idSubGrupo = subGrupo;
    return e;
}

// The optional ids set the reach of the group: with no category it serves the whole department,
// with a category but no subcategory it serves the whole category.
GrupoEtiqueta grupoDe(qint64 id, std::optional<qint64> depto, std::optional<qint64> categoria,
                      std::optional<qint64> subCategoria, QList<Etiqueta> etiquetas,
                      const QString& nombre = {}) {
    GrupoEtiqueta g;
    g.idGrupoEtiqueta = id;
    // The fallback name matters because a group named "Globales" is treated as a container; "Grupo
    // 4" can never be taken for one.
    g.nombreGrupo = nombre.isEmpty() ? u"Grupo %1"_s.arg(id) : nombre;
    g.idDepartamento = depto;
    g.idCategoriaArticulo = categoria;
    g.idSubCategoriaArticulo = subCategoria;
    g.etiquetas = std::move(etiquetas);
    return g;
}

// The default flag "N" keeps the subgroup in play; the deleted case passes "S" explicitly.
SubGrupo subGrupo(qint64 id, qint64 grupo, const QString& nombre, qint64 orden,
                  const QString& eliminado = u"N"_s) {
    SubGrupo s;
    s.idSubGrupo = id;
    s.idGrupoEtiqueta = grupo;
    s.nombreSubGrupo = nombre;
    s.orden = orden;
    s.eliminado = eliminado;
    return s;
}

// Keeps the order of the groups, so a comparison also checks that filtering does not reorder them.
// A group without id would show up as 0.
QList<qint64> idsDe(const QList<GrupoEtiqueta>& grupos) {
    QList<qint64> ids;
    for (const auto& g : grupos)
        ids << g.idGrupoEtiqueta.value_or(0);
    return ids;
}

} // namespace

// Las rutinas de la clasificación que comparten los formularios de artículo.
class PruebaUtilidadesEtiquetas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Works on one tree of four groups in department 3: marca for category 4, voltaje for the
    // whole department, otra for category 8 and oculto, which is deleted.
    void clasificacion() {
        GrupoEtiqueta marca;
        marca.idGrupoEtiqueta = 1;
        marca.nombreGrupo = QStringLiteral("Marca");
        marca.idDepartamento = 3;
        marca.idCategoriaArticulo = 4;
        // Label 11 carries subgroup 20 and label 12 has none, which is what the filter {1, 20}
        // further down tells apart.
        marca.etiquetas = {Etiqueta{11, QStringLiteral("Hik"), 1, {}, 20, {}, QStringLiteral("N")},
                           Etiqueta{12, QStringLiteral("Dahua"), 1, {}, {}, {}, QStringLiteral("N")}};
        GrupoEtiqueta voltaje;
        voltaje.idGrupoEtiqueta = 2;
        voltaje.nombreGrupo = QStringLiteral("Voltaje");
        voltaje.idDepartamento = 3;
        voltaje.etiquetas = {Etiqueta{21, QStringLiteral("110v"), 2, {}, {}, {}, QStringLiteral("N")}};
        // Copied from marca so that department stays 3 and the category is what rules it out. Its
        // labels are replaced, otherwise 11 and 12 would be in two categories at once.
        GrupoEtiqueta otra = marca;
        otra.idGrupoEtiqueta = 5;
        otra.idCategoriaArticulo = 8;
        otra.etiquetas = {Etiqueta{51, QStringLiteral("X"), 5, {}, {}, {}, QStringLiteral("N")}};
        GrupoEtiqueta oculto = voltaje;
        oculto.idGrupoEtiqueta = 6;
        // Lower case on purpose: the deleted flag has to be recognised in either case. If it were
        // not, this copy of voltaje would raise the first count from 2 to 3.
        oculto.eliminado = QStringLiteral("s");
        const QList<GrupoEtiqueta> arbol = {marca, voltaje, otra, oculto};

        // Sin categoría no se ofrece nada; con ella, los de la categoría y los del departamento.
        QVERIFY(filtrarGruposParaIngresoArticulo(arbol, std::nullopt, 3, std::nullopt).isEmpty());
        // marca matches by category and voltaje by department; otra has category 8 and oculto is
        // deleted.
        QCOMPARE(filtrarGruposParaIngresoArticulo(arbol, 4, 3, std::nullopt).size(), 2);
        // Un grupo elegido deja fuera al global salvo con "Globales".
        FiltroGruposIngreso f{1, std::nullopt, false, false};
        QCOMPARE(filtrarGruposParaIngresoArticulo(arbol, 4, 3, std::nullopt, f).size(), 1);
        f.incluirChipsGlobalesSerie = true;
        QCOMPARE(filtrarGruposParaIngresoArticulo(arbol, 4, 3, std::nullopt, f).size(), 2);
        // El subgrupo acota las etiquetas del grupo elegido.
        f = FiltroGruposIngreso{1, 20, false, false};
        // Two cuts apply together: group 1 leaves marca alone, then subgroup 20 leaves label 11
        // and drops 12.
        const auto acotados = filtrarGruposParaIngresoArticulo(arbol, 4, 3, std::nullopt, f);
        QCOMPARE(acotados.size(), 1);
        QCOMPARE(acotados.first().etiquetas.size(), 1);
        // Only marca is offered as a filter choice; voltaje, which holds for the whole department,
        // is not.
        QCOMPARE(gruposOpcionalesParaFiltroIngreso(arbol, 4, 3, std::nullopt).size(), 1);

        // Label 11 points to category 4 and label 21 sits in a group without category, so it
        // neither adds a candidate nor causes a conflict.
        QCOMPARE(inferirCategoriaDesdeEtiquetasEnGrupos(arbol, {11, 21}).idCategoria,
                 std::optional<qint64>(4));
        // 11 leads to category 4 and 51 to category 8, so no single answer exists.
        QVERIFY(inferirCategoriaDesdeEtiquetasEnGrupos(arbol, {11, 51}).conflicto);
        QVERIFY(!inferirCategoriaDesdeEtiquetasEnGrupos(arbol, {21}).idCategoria);

        ConjuntoIdsEtiquetas sel{11, 99};
        // Changes the selection in place: 99 is in no group of the tree and goes, 11 stays.
        limpiarEtiquetasFueraDeGrupos(arbol, sel);
        QCOMPARE(sel, ConjuntoIdsEtiquetas{11});
        // With only 11 chosen the group is incomplete, so toggling adds 12. The next call finds
        // both chosen and removes both.
        alternarGrupoEnConjunto(sel, marca);
        QCOMPARE(sel, (ConjuntoIdsEtiquetas{11, 12}));
        alternarGrupoEnConjunto(sel, marca);
        QVERIFY(sel.isEmpty());

        SubGrupo b{2, 1, QStringLiteral("beta"), {}, 0, QStringLiteral("N"), {}};
        SubGrupo a{3, 1, QStringLiteral("Alfa"), {}, 0, QStringLiteral("N"), {}};
        SubGrupo g{4, 1, QStringLiteral("Globales"), {}, 0, QStringLiteral("N"), {}};
        SubGrupo ajeno{5, 9, QStringLiteral("Otro"), {}, 0, QStringLiteral("N"), {}};
        // The second argument lists the groups allowed at the moment. "Globales" is left out by
        // its name and ajeno by its group 9; the other two tie on orden 0, so the name decides and
        // "Alfa" comes first.
        const auto combo = subGruposParaComboIngreso(1, {1}, {b, a, g, ajeno});
        QCOMPARE(combo.size(), 2);
        QCOMPARE(combo.first().nombreSubGrupo, QStringLiteral("Alfa"));
        // Group 1 is not among the allowed groups {2}, so its subgroups are not offered even
        // though one exists.
        QVERIFY(subGruposParaComboIngreso(1, {2}, {a}).isEmpty());
    }

    void seleccionDeEtiquetas() {
        const QList<GrupoEtiqueta> grupos{
            grupoDe(1, 2, std::nullopt, std::nullopt, {etiqueta(1), etiqueta(2)}),
            grupoDe(2, 2, 3, std::nullopt, {etiqueta(30), etiqueta(31)}),
            grupoDe(3, 2, 5, std::nullopt, {etiqueta(50)})};
        // Labels from a department-wide group leave the category undecided. That is a different
        // result from a conflict, as the next check shows.
        QCOMPARE(inferirCategoriaDesdeEtiquetasEnGrupos(grupos, {1, 2}).idCategoria, std::nullopt);
        QVERIFY(!inferirCategoriaDesdeEtiquetasEnGrupos(grupos, {1, 2}).conflicto);
        QVERIFY(inferirCategoriaDesdeEtiquetasEnGrupos(grupos, {30, 50}).conflicto);
        QCOMPARE(inferirCategoriaDesdeEtiquetasEnGrupos(grupos, {30, 31}).idCategoria,
                 std::optional<qint64>(3));

        const GrupoEtiqueta tres =
            grupoDe(9, 2, std::nullopt, std::nullopt, {etiqueta(1), etiqueta(2), etiqueta(3)});
        // 7 is foreign to the group and 1 belongs to it. The first toggle appends the missing 2
        // and 3; the second removes 1, 2 and 3 and leaves 7 alone.
        ConjuntoIdsEtiquetas sel{7, 1};
        alternarGrupoEnConjunto(sel, tres);
        QCOMPARE(sel, (ConjuntoIdsEtiquetas{7, 1, 2, 3}));
        alternarGrupoEnConjunto(sel, tres);
        QCOMPARE(sel, ConjuntoIdsEtiquetas{7});
        // Labels without id cannot be chosen, so toggling such a group must change nothing. The
        // copy keeps tres intact while the ids are cleared.
        GrupoEtiqueta sinIds = tres;
        for (auto& e : sinIds.etiquetas)
            e.idEtiqueta.reset();
        alternarGrupoEnConjunto(sel, sinIds);
        QCOMPARE(sel, ConjuntoIdsEtiquetas{7});

        // El orden en que se eligen es el orden en que se guardan.
        sel = {};
        for (qint64 id : {9, 3, 7})
            alternarEtiquetaEnConjunto(sel, id);
        QCOMPARE(sel, (ConjuntoIdsEtiquetas{9, 3, 7}));
        // Adding 4 and taking it away again must leave the other ids in their earlier order.
        alternarEtiquetaEnConjunto(sel, 4);
        alternarEtiquetaEnConjunto(sel, 4);
        QCOMPARE(sel, (ConjuntoIdsEtiquetas{9, 3, 7}));
        // With no groups every id counts as foreign, so the whole selection is emptied. A caller
        // that runs this before its groups are loaded loses what was chosen.
        limpiarEtiquetasFueraDeGrupos({}, sel);
        QVERIFY(sel.isEmpty());

        // Order is ignored here, although the selection itself remembers it.
        QVERIFY(conjuntosEtiquetasIguales({1, 2}, {2, 1}));
        QVERIFY(!conjuntosEtiquetasIguales({1, 2}, {1, 2, 3}));
        EtiquetaArticulo a, b;
        a.idEtiqueta = 5;
        b.idEtiqueta = 2;
        // The article repeats label 5; the result keeps each id once, in order of first
        // appearance, giving 5 and then 2.
        QCOMPARE(idsEtiquetasDesdeArticulo({a, b, a}), (ConjuntoIdsEtiquetas{5, 2}));
    }

    // Qué grupos ofrece el formulario: departamento 2, categoría 3.
    void gruposParaElFormulario_data() {
        QTest::addColumn<qint64>("subCategoria");
        QTest::addColumn<qint64>("grupo");
        QTest::addColumn<qint64>("subGrupoFiltro");
        QTest::addColumn<bool>("globalesSerie");
        QTest::addColumn<QList<qint64>>("esperado");
        // Out go 2 (deleted), 3 (other department) and 5 (category 6). With no subcategory chosen,
        // both 7 and 8 remain.
        QTest::newRow("sin filtros") << qint64(0) << qint64(0) << qint64(0) << false
                                     << QList<qint64>{1, 4, 7, 8, 10, 11};
        // Only the group of subcategory 8 drops out; groups without subcategory hold for any of
        // them.
        QTest::newRow("subcategoría 7")
            << qint64(7) << qint64(0) << qint64(0) << false << QList<qint64>{1, 4, 7, 10, 11};
        QTest::newRow("grupo 4") << qint64(0) << qint64(4) << qint64(0) << false << QList<qint64>{4};
        // The chosen group 4 is joined by 1, which serves the whole department, and by the
        // container 10. Group 7 stays out because a subcategory group is not global.
        QTest::newRow("grupo 4 con globales de la serie")
            << qint64(0) << qint64(4) << qint64(0) << true << QList<qint64>{1, 4, 10};
        // No label of group 4 has subgroup 9, yet the chosen group is kept, with an empty label
        // list. In the next row no group is chosen, and the groups left without labels disappear
        // except the container.
        QTest::newRow("grupo 4, subgrupo 9")
            << qint64(0) << qint64(4) << qint64(9) << false << QList<qint64>{4};
        QTest::newRow("solo subgrupo 9: queda el contenedor globales")
            << qint64(0) << qint64(0) << qint64(9) << false << QList<qint64>{10};
    }
    void gruposParaElFormulario() {
        QFETCH(qint64, subCategoria);
        QFETCH(qint64, grupo);
        QFETCH(qint64, subGrupoFiltro);
        QFETCH(bool, globalesSerie);
        QFETCH(QList<qint64>, esperado);
        GrupoEtiqueta oculto = grupoDe(2, 2, 3, std::nullopt, {etiqueta(20)});
        oculto.eliminado = u"s"_s;
        const QList<GrupoEtiqueta> grupos{
            grupoDe(1, 2, std::nullopt, std::nullopt, {etiqueta(10)}), // de todo el departamento
            oculto,
            grupoDe(3, 9, std::nullopt, std::nullopt, {etiqueta(30)}),           // de otro departamento
            grupoDe(4, 2, 3, std::nullopt, {etiqueta(40), etiqueta(41, {}, 8)}), // de la categoría
            grupoDe(5, 2, 6, std::nullopt, {etiqueta(50)}),                      // de otra categoría
            grupoDe(7, 2, 3, 7, {etiqueta(70)}),                                 // de la subcategoría 7
            grupoDe(8, 2, 3, 8, {etiqueta(80)}),                                 // de la subcategoría 8
            grupoDe(10, 2, 3, std::nullopt, {}, u" globales "_s),
            // De la categoría pero registrado en otro departamento: no es global de la serie.
            grupoDe(11, 9, 3, std::nullopt, {etiqueta(110)}),
        };
        FiltroGruposIngreso f;
        if (grupo) f.idGrupo = grupo;
        if (subGrupoFiltro) f.idSubGrupo = subGrupoFiltro;
        f.incluirChipsGlobalesSerie = globalesSerie;
        // The category goes before the department. Both are ids of the same kind, so swapping them
        // would compile and quietly filter by the wrong pair.
        const auto r = filtrarGruposParaIngresoArticulo(
            grupos, 3, 2, subCategoria ? std::optional(subCategoria) : std::nullopt, f);
        QCOMPARE(idsDe(r), esperado);
        // A failed QCOMPARE returns from the test, so first() is reached only with the expected
        // groups, and each row with a subgroup expects one.
        if (subGrupoFiltro) QVERIFY(r.first().etiquetas.isEmpty());
        QVERIFY(filtrarGruposParaIngresoArticulo(grupos, std::nullopt, 2, std::nullopt).isEmpty());
        // The optional choices leave out the department-wide group 1 and the container 10. The
        // call ignores the filters of the row, so the answer is the same for each of them.
        QCOMPARE(idsDe(gruposOpcionalesParaFiltroIngreso(grupos, 3, 2, std::nullopt)),
                 (QList<qint64>{4, 7, 8, 11}));
    }

    // Con subgrupo elegido quedan sus etiquetas y, con la segunda opción, las del grupo sin
    // subgrupo; el resto del grupo es igual.
    void etiquetasDelSubgrupo() {
        GrupoEtiqueta g =
            grupoDe(4, 2, 3, std::nullopt, {etiqueta(40), etiqueta(41, {}, 9), etiqueta(42, {}, 8)});
        // A mark to see that trimming the labels carries over the other fields of the group.
        g.permiteMultiples = u"S"_s;
        FiltroGruposIngreso f{4, 9, false, false};
        auto r = filtrarGruposParaIngresoArticulo({g}, 3, 2, std::nullopt, f);
        QCOMPARE(r.first().etiquetas.size(), 1);
        QCOMPARE(r.first().permiteMultiples, u"S"_s);
        // Now 40, which has no subgroup, joins 41. Label 42 belongs to subgroup 8 and stays out,
        // and the original order puts 40 first.
        f.incluirChipsGlobalesSubGrupo = true;
        r = filtrarGruposParaIngresoArticulo({g}, 3, 2, std::nullopt, f);
        QCOMPARE(r.first().etiquetas.size(), 2);
        QCOMPARE(*r.first().etiquetas[0].idEtiqueta, 40);
        // The filter trims its own copies; the group held by the caller still has its three
        // labels.
        QCOMPARE(g.etiquetas.size(), 3);
        // The name alone decides, whatever its case, and here the group has no category at all.
        // The whole word must match, so "Global" is not enough.
        QVERIFY(esGrupoContenedorGlobalesCategoria(grupoDe(1, 2, {}, {}, {}, u"GLOBALES"_s)));
        QVERIFY(!esGrupoContenedorGlobalesCategoria(grupoDe(1, 2, {}, {}, {}, u"Global"_s)));
    }

    void subgruposDelCombo() {
        // The field orden rules before the name: "c" has 0 and goes first, the rest tie on 1. The
        // deleted one, the one named "Globales" with spaces around it and the one of group 5 must
        // not appear.
        const QList<SubGrupo> subGrupos{
            subGrupo(1, 4, u"b"_s, 1),          subGrupo(2, 4, u"A"_s, 1),
            subGrupo(3, 4, u"c"_s, 0),          subGrupo(4, 4, u"oculto"_s, 0, u"S"_s),
            subGrupo(5, 4, u" Globales "_s, 0), subGrupo(6, 5, u"de otro"_s, 0),
            subGrupo(7, 4, u"Ñu"_s, 1),         subGrupo(8, 4, u"Z"_s, 1)};
        QStringList nombres;
        for (const auto& s : subGruposParaComboIngreso(4, {0, 4, 5}, subGrupos))
            nombres << s.nombreSubGrupo;
        // En minúsculas y por unidad de código: "ñ" va después de "z".
        QCOMPARE(nombres, (QStringList{u"c"_s, u"A"_s, u"b"_s, u"Z"_s, u"Ñu"_s}));
        QVERIFY(subGruposParaComboIngreso(4, {5}, subGrupos).isEmpty());
        QVERIFY(subGruposParaComboIngreso(0, {}, subGrupos).isEmpty());
        // An empty list of allowed groups means no restriction, unlike the list {5} above, which
        // shut out group 4.
        QCOMPARE(subGruposParaComboIngreso(5, {}, subGrupos).size(), 1);
        // Both an absent id and 0 mean that the label has no subgroup.
        QVERIFY(esEtiquetaGlobalDeSubGrupoIngreso(std::nullopt));
        QVERIFY(esEtiquetaGlobalDeSubGrupoIngreso(0));
        QVERIFY(!esEtiquetaGlobalDeSubGrupoIngreso(3));
    }

    // El árbol del selector: "Globales" con sus grupos, las subcategorías por id y "De la
    // categoría" al final; un grupo con subgrupos se abre en ramas y sus etiquetas directas.
    void arbolDelSelector() {
        GrupoEtiqueta marca =
            grupoDe(1, 2, 3, std::nullopt,
                    {etiqueta(11, u"Item 10"_s), etiqueta(12, u"ítem 2"_s, 9), etiqueta(13, u"Item 1"_s)},
                    u"Marca"_s);
        GrupoEtiqueta color =
            grupoDe(2, 2, std::nullopt, std::nullopt, {etiqueta(21, u"Rojo"_s)}, u"Color"_s);
        // It has category 3 like marca, but its name sends it to the "Globales" branch instead of
        // "De la categoría".
        GrupoEtiqueta contenedor =
            grupoDe(3, 2, 3, std::nullopt, {etiqueta(31, u"b"_s), etiqueta(32, u"a"_s)}, u"Globales"_s);
        // Passed before sub5 to show that branches are sorted by subcategory id. Its name has
        // spaces to be trimmed, while sub5 has no subcategory name and is titled by its number.
        GrupoEtiqueta sub8 = grupoDe(4, 2, 3, 8, {etiqueta(41, u"x"_s)}, u"Uso"_s);
        sub8.nombreSubCategoriaArticulo = u" Domo "_s;
        GrupoEtiqueta sub5 = grupoDe(5, 2, 3, 5, {}, u"Lente"_s);
        const QList<SubGrupo> subGrupos{subGrupo(9, 1, u" Exterior "_s, 0), subGrupo(7, 1, u""_s, 0),
                                        subGrupo(6, 99, u"Ajeno"_s, 0)};
        const auto arbol = construirArbolSelectorEtiquetas({marca, color, contenedor, sub8, sub5}, subGrupos);
        QStringList claves;
        for (const auto& n : arbol)
            claves << n.clave + u' ' + n.titulo + u' ' + n.leyenda;
        // The three labels of "Globales" are 21 from Color plus 31 and 32 from the container. The
        // legend also switches between singular and plural.
        QCOMPARE(claves, (QStringList{u"globales Globales (3 etiquetas)"_s,
                                      u"subcategoria-5 Subcategoria #5 (1 grupo)"_s,
                                      u"subcategoria-8 Domo (1 grupo)"_s,
                                      u"categoria-directa De la categoría (1 grupo)"_s}));
        const auto& globales = arbol[0];
        QCOMPARE(globales.nivel, NivelJerarquiaEtiquetas::globales);
        QCOMPARE(globales.hijos.size(), 2);
        QCOMPARE(globales.hijos[0].clave, u"global-grupo-2"_s);
        // El destino de lo que se crea en "Globales" es el contenedor con categoría.
        QCOMPARE(globales.grupo->idGrupoEtiqueta, std::optional<qint64>(3));
        QCOMPARE(globales.hijos[1].etiquetas[0].etiqueta.nombreEtiqueta, u"a"_s);

        const auto& grupo = arbol[3].hijos[0];
        QCOMPARE(grupo.clave, u"fam-grupo-1"_s);
        // Three branches: subgroups 7 and 9 and the direct labels. Subgroup 7 counts although it
        // is empty, and 6 is missing because it belongs to group 99.
        QCOMPARE(grupo.leyenda, u"(3 ramas)"_s);
        QStringList ramas;
        for (const auto& r : grupo.hijos)
            ramas << r.clave + u' ' + r.titulo + u' ' + r.leyenda;
        QCOMPARE(ramas, (QStringList{u"fam-subgrupo-7 Subgrupo #7 (0 etiquetas)"_s,
                                     u"fam-subgrupo-9 Exterior (1 etiqueta)"_s,
                                     u"fam-grupo-1-directas Del grupo (2 etiquetas)"_s}));
        QCOMPARE(grupo.hijos[2].etiquetas[0].etiqueta.nombreEtiqueta, u"Item 1"_s);
        QCOMPARE(grupo.hijos[2].nivel, NivelJerarquiaEtiquetas::etiqueta);
        QVERIFY(grupo.contieneSubGrupo(9));
        QVERIFY(!grupo.contieneSubGrupo(6));
        // The ids are gathered in display order: 12 from subgroup 9, then the direct labels sorted
        // by name, 13 ("Item 1") and 11 ("Item 10").
        QCOMPARE(grupo.idsEtiquetas(), (ConjuntoIdsEtiquetas{12, 13, 11}));
        // Subcategory 5 does have a group, but that group holds neither labels nor subgroups, so
        // the branch counts as empty.
        QVERIFY(!arbol[1].tieneContenido());
        QVERIFY(arbol[2].tieneContenido());

        // Un solo contenedor sin subgrupos: sus etiquetas, ordenadas, directo bajo "Globales".
        const auto plano = construirArbolSelectorEtiquetas({contenedor}, {});
        QCOMPARE(plano.size(), 1);
        QVERIFY(plano[0].hijos.isEmpty());
        QCOMPARE(plano[0].etiquetas.size(), 2);
        QCOMPARE(plano[0].etiquetas[0].etiqueta.nombreEtiqueta, u"a"_s);
        QCOMPARE(plano[0].leyenda, u"(2 etiquetas)"_s);
        QVERIFY(construirArbolSelectorEtiquetas({}, subGrupos).isEmpty());
    }

    void ordenNaturalDeNombres_data() {
        // signo is the expected sign of comparing a with b. A 0 means that the names tie in order,
        // not that they are the same text.
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("signo");
        QTest::newRow("acento y mayúsculas") << u"Ítem 1"_s << u"item 2"_s << -1;
        QTest::newRow("2 antes que 10") << u"item 2"_s << u"Item 10"_s << -1;
        QTest::newRow("ceros a la izquierda") << u"A2"_s << u"A02"_s << 0;
        QTest::newRow("espacios a los lados") << u"  rojo "_s << u"Rojo"_s << 0;
        // Numbers this long do not fit in 64 bits, so digit runs cannot be compared by converting
        // them to integers. A plain text comparison would also fail, since "1" goes before "9".
        QTest::newRow("25 dígitos") << u"N 9999999999999999999999999"_s << u"N 10000000000000000000000000"_s
                                    << -1;
        QTest::newRow("25 dígitos iguales")
            << u"0012345678901234567890123456"_s << u"12345678901234567890123456"_s << 0;
        QTest::newRow("menos tramos primero") << u"cable"_s << u"cable 2"_s << -1;
        QTest::newRow("dígitos contra letras") << u"2m"_s << u"m2"_s << -1;
        // Here "ñ" equals "n", unlike in the subgroup combo, where it goes after "z". The two
        // orders are not interchangeable.
        QTest::newRow("sin diacríticos") << u"Ñu"_s << u"nu"_s << 0;
        QTest::newRow("el resto por unidad de código") << u"a-b"_s << u"a_b"_s << -1;
    }
    void ordenNaturalDeNombres() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, signo);
        // Only the sign of the result is compared, so the function may return any positive or
        // negative amount.
        const auto s = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
        QCOMPARE(s(compararNombresEtiqueta(a, b)), signo);
        // Swapping the names must flip the sign; a sort relies on that symmetry.
        QCOMPARE(s(compararNombresEtiqueta(b, a)), -signo);
    }
};

// The .moc include below has to stay, because a Q_OBJECT class defined in a .cpp needs its
// generated code in the same unit.
NUVRA_PRUEBA(PruebaUtilidadesEtiquetas)
#include "prueba_utilidades_etiquetas.moc"
