/*
 * Tests how compatible articles are found, scored and grouped into titled tabs, both from shared
 * tags and from relations set by hand. Articles are written in a short text notation, calcular
 * runs them through a newly built service, and resumen turns the tabs back into text. Comparing
 * that text checks titles, order, ids and scores in one go. A shared tag group adds its weight
 * once, and the rows here show totals of 40 turned down and 50 accepted. Relations set by hand
 * skip the tag score and take their articles out of the tag tabs.
 */
#include "apoyo/prueba.h"
#include "modulos/articulos/services/articulos_compatibles_service.h"

#include <QTest>

using namespace nuvra;
using namespace Qt::StringLiterals;

namespace {

// Un artículo con sus etiquetas escritas "Grupo:idEtiqueta" ("#12:5" es una etiqueta sin
// nombre de grupo, del grupo 12).
ArticuloListaItem articulo(qint64 id, const QString& nombre, std::optional<qint64> depto,
                           const QStringList& etiquetas = {}) {
    ArticuloListaItem a;
    a.idArticulo = id;
    a.nombre = nombre;
    a.idDepartamento = depto;
    for (const QString& e : etiquetas) {
        // Splits at the last colon, so a group name may hold one itself. In "#12:5" the colon is
        // at 3: the id is 5 and the group part "#12", which sets idGrupoEtiqueta to 12 and leaves
        // the name unset.
        const qsizetype dos = e.lastIndexOf(u':');
        EtiquetaArticulo t;
        t.idEtiqueta = e.mid(dos + 1).toLongLong();
        const QString grupo = e.left(dos);
        if (grupo.startsWith(u'#'))
            t.idGrupoEtiqueta = grupo.mid(1).toLongLong();
        else
            t.nombreGrupo = grupo;
        a.etiquetas.push_back(t);
    }
    return a;
}

// Cada pestaña como "Título: id(puntaje) id(puntaje)".
QStringList resumen(const QList<GrupoArticulosCompatibles>& pestanas) {
    // Tabs and items keep the order in which the service returned them, so a comparison with this
    // text also fails when only the order changes.
    QStringList salida;
    for (const auto& p : pestanas) {
        QStringList items;
        for (const auto& s : p.items)
            items << u"%1(%2)"_s.arg(s.articulo.idArticulo).arg(s.puntaje);
        salida << p.titulo + u": "_s + items.join(u' ');
    }
    return salida;
}

// Builds a new service on each call, so no result can depend on an earlier one. The defaults let a
// test name only the exclusions or relations it is about.
QList<GrupoArticulosCompatibles> calcular(const ArticuloListaItem& a,
                                          const QList<ArticuloListaItem>& catalogo,
                                          const QSet<qint64>& excluidos = {},
                                          const QList<qint64>& relacionados = {},
                                          const QList<ArticuloRelacionAgrupada>& agrupadas = {}) {
    return ArticulosCompatiblesService().calcularCompatiblesAgrupados(a, catalogo, excluidos, relacionados,
                                                                      agrupadas);
}

// A nullopt group stands for a relation without a group, which is not the same input as a group
// made of blanks; pestanasManuales uses both.
ArticuloRelacionAgrupada relacion(qint64 id, std::optional<QString> grupo) {
    ArticuloRelacionAgrupada r;
    r.idArticulo = id;
    r.nombreGrupoCompatibilidad = grupo;
    return r;
}

} // namespace

// Needs no fixture: each test builds its own articles and catalogue.
class PruebaArticulosCompatibles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Un artículo base contra un solo candidato: el puntaje y la pestaña, o nada.
    void puntajePorEtiquetas_data() {
        QTest::addColumn<QStringList>("base");
        QTest::addColumn<QStringList>("candidato");
        QTest::addColumn<qint64>("deptoCandidato");
        QTest::addColumn<QString>("esperado");
        // Weights that follow from the rows below: Marca 40, Tipo señal 35, Interfaz 30, Fibra 20,
        // and 10 for a group outside the table. So these two together give 75.
        const QStringList marcaSenal{u"Marca:1"_s, u"Tipo señal:2"_s};
        QTest::newRow("marca y tipo señal")
            << marcaSenal << marcaSenal << qint64(3) << u"Misma marca: 2(75)"_s;
        // The 30 of Interfaz alone is not enough to form a tab.
        QTest::newRow("interfaz sola")
            << QStringList{u"Interfaz:5"_s} << QStringList{u"Interfaz:5"_s} << qint64(3) << QString();
        // 30 + 20 = 50 is accepted. The tab is named after the heavier group, Interfaz, although
        // Fibra comes first in the base.
        QTest::newRow("interfaz y fibra")
            << QStringList{u"Fibra:6"_s, u"Interfaz:5"_s} << QStringList{u"Interfaz:5"_s, u"Fibra:6"_s}
            << qint64(3) << u"Misma interfaz: 2(50)"_s;
        const QStringList cuatro{u"Color:11"_s, u"Largo:12"_s, u"Uso:13"_s, u"Voltaje:14"_s};
        // Four groups at 10 each make 40, still too little; the fifth in the next row brings the
        // total to 50.
        QTest::newRow("cuatro sin tabla") << cuatro << cuatro << qint64(3) << QString();
        // All five weigh the same, so weight cannot choose the title. The first group of the base,
        // Color, gives it, although the candidate lists group 12 first.
        QTest::newRow("cinco sin tabla: gana el primero del base")
            << (cuatro + QStringList{u"#12:15"_s}) << (QStringList{u"#12:15"_s} + cuatro) << qint64(3)
            << u"Color: 2(50)"_s;
        QTest::newRow("otro departamento") << marcaSenal << marcaSenal << qint64(4) << QString();
        // The zero becomes an absent department in the test body, and that does not match the
        // base's department 3 either.
        QTest::newRow("candidato sin departamento") << marcaSenal << marcaSenal << qint64(0) << QString();
        QTest::newRow("tipo producto no cuenta")
            << QStringList{u"Tipo producto:9"_s, u"Interfaz:5"_s}
            << QStringList{u"  TIPO PRODUCTO :9"_s, u"Interfaz:5"_s} << qint64(3) << QString();
        // Tipo producto is shared here too, but the total stays at 30 + 20 = 50.
        QTest::newRow("tipo producto no suma")
            << QStringList{u"Tipo producto:9"_s, u"Interfaz:5"_s, u"Fibra:6"_s}
            << QStringList{u"tipo producto:9"_s, u"Interfaz:5"_s, u"Fibra:6"_s} << qint64(3)
            << u"Misma interfaz: 2(50)"_s;
        // Group names are compared trimmed and in lower case, so Marca with a trailing blank
        // equals marca: 40 + 30 = 70.
        QTest::newRow("espacios y mayúsculas")
            << QStringList{u"Marca :1"_s, u"Interfaz:5"_s} << QStringList{u"marca:1"_s, u"INTERFAZ:5"_s}
            << qint64(3) << u"Misma marca: 2(70)"_s;
        // Accents are not folded when groups are compared, so only Marca is shared, and its 40
        // falls short.
        QTest::newRow("con y sin acento son dos grupos")
            << marcaSenal << QStringList{u"Marca:1"_s, u"Tipo senal:2"_s} << qint64(3) << QString();
        // Sharing a group is not enough, the tag id must match as well: Marca 1 against 7 adds
        // nothing and leaves 35.
        QTest::newRow("mismo grupo con otras etiquetas")
            << marcaSenal << QStringList{u"Marca:7"_s, u"Tipo señal:2"_s} << qint64(3) << QString();
        // Two tags of Interfaz match, 5 and 8, yet its 30 is added once: the total is 50 and not
        // 80.
        QTest::newRow("un grupo cuenta una vez")
            << QStringList{u"Interfaz:5"_s, u"Interfaz:8"_s, u"Fibra:6"_s}
            << QStringList{u"Interfaz:5"_s, u"Interfaz:8"_s, u"Fibra:6"_s} << qint64(3)
            << u"Misma interfaz: 2(50)"_s;
        QTest::newRow("sin etiquetas") << QStringList{} << marcaSenal << qint64(3) << QString();
    }
    void puntajePorEtiquetas() {
        QFETCH(QStringList, base);
        QFETCH(QStringList, candidato);
        QFETCH(qint64, deptoCandidato);
        QFETCH(QString, esperado);
        const auto a = articulo(1, u"Base"_s, 3, base);
        const auto c = articulo(2, u"Candidato"_s,
                                deptoCandidato ? std::optional(deptoCandidato) : std::nullopt, candidato);
        // The base is in its own catalogue on purpose: it shares all its tags with itself and must
        // still not appear in the result.
        const auto pestanas = calcular(a, {a, c});
        // Rows that expect nothing hold an empty string, which is what an empty list of tabs gives
        // when joined.
        QCOMPARE(resumen(pestanas).join(u'|'), esperado);
        if (!pestanas.isEmpty()) QVERIFY(!pestanas[0].items[0].grupoPrincipal.isEmpty());
    }

    void grupoPrincipalYEtiquetaDePestana() {
        const auto a = articulo(1, u"Base"_s, 3, {u"Marca :1"_s, u"Tipo señal:2"_s});
        const auto r = calcular(a, {articulo(2, u"C"_s, 3, {u"Tipo señal:2"_s, u"marca:1"_s})});
        // grupoPrincipal is the comparison key, trimmed and in lower case, and not the text
        // written on the tag.
        QCOMPARE(r[0].items[0].grupoPrincipal, u"marca"_s);
        // Unlike the scoring, the titles accept a known group with or without its accent. A blank
        // name gives the general title, and an unknown one is trimmed and gets a capital first
        // letter, ñ included.
        const std::pair<QString, QString> tabla[] = {
            {u" Tipo senal "_s, u"Mismo tipo señal"_s},
            {u"compatible dvr"_s, u"Compatible DVR"_s},
            {u"Resolución"_s, u"Misma resolución"_s},
            {u"resolucion"_s, u"Misma resolución"_s},
            {u"fibra"_s, u"Misma fibra"_s},
            {u"relacionado"_s, u"Relacionados"_s},
            {u"   "_s, u"Compatibles"_s},
            {u"grupo-12"_s, u"Grupo-12"_s},
            {u" color mate"_s, u"Color mate"_s},
            {u"ñandú"_s, u"Ñandú"_s},
        };
        for (const auto& [grupo, etiqueta] : tabla)
            QCOMPARE(ArticulosCompatiblesService::etiquetaPestana(grupo), etiqueta);
        QCOMPARE(ArticulosCompatiblesService::pesoGrupo(u" TIPO SEÑAL"_s), 35);
        // A group outside the table weighs 10, the value behind the rows with four and five groups
        // above.
        QCOMPARE(ArticulosCompatiblesService::pesoGrupo(u"grupo-12"_s), 10);
    }

    // Nueve compatibles de un grupo: los 8 de más puntaje, los empates por nombre (por
    // unidad de código: "Zeta" antes que "alfa") y los empates exactos en el orden del catálogo.
    void ochoPorPestanaConEmpatesPorNombre() {
        const auto a = articulo(1, u"Base"_s, 3, {u"Marca:1"_s, u"Interfaz:5"_s, u"Fibra:6"_s});
        QList<ArticuloListaItem> catalogo;
        const QStringList nombres{u"b"_s, u"alfa"_s, u"Zeta"_s, u"c"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s};
        // Ids 10 to 17 follow the order of the names and all score 40 + 30 = 70. The two called c,
        // 13 and 14, are the exact tie.
        for (qsizetype i = 0; i < nombres.size(); ++i)
            catalogo << articulo(10 + i, nombres[i], 3, {u"Marca:1"_s, u"Interfaz:5"_s});
        // Last in the catalogue and last by name, but with 90 points it has to come out first. So
        // the sorting must come before the cut to eight; the one dropped is 17, named f.
        catalogo << articulo(30, u"zz"_s, 3, {u"Marca:1"_s, u"Interfaz:5"_s, u"Fibra:6"_s});
        const auto r = calcular(a, catalogo);
        QCOMPARE(resumen(r),
                 QStringList{u"Misma marca: 30(90) 12(70) 11(70) 10(70) 13(70) 14(70) 15(70) 16(70)"_s});
    }

    // Cuatro grupos pesados con compatibles: solo los tres más pesados forman pestaña, y los
    // del cuarto no salen en ninguna.
    void tresPestanasPorPeso() {
        // The base carries the heavy groups out of order, so the order of the tabs cannot come
        // from the order of its tags.
        const auto a = articulo(1, u"Base"_s, 3,
                                {u"Fibra:6"_s, u"Marca:1"_s, u"Tipo señal:2"_s, u"Interfaz:5"_s,
                                 u"Compatible DVR:7"_s, u"Resolución:8"_s, u"Color:9"_s, u"Uso:10"_s});
        // Each article falls under its heaviest shared group: 20 under Fibra, 21 under Compatible
        // DVR, 22 under Interfaz and 23 under Tipo señal. The tag #4:99 is not in the base and
        // adds nothing.
        const QList<ArticuloListaItem> catalogo{
            articulo(20, u"Fibra"_s, 3,
                     {u"Fibra:6"_s, u"Resolución:8"_s, u"Color:9"_s, u"Uso:10"_s, u"#4:99"_s}),
            articulo(21, u"Dvr"_s, 3, {u"Compatible DVR:7"_s, u"Fibra:6"_s, u"Resolución:8"_s}),
            articulo(22, u"Interfaz"_s, 3, {u"Interfaz:5"_s, u"Fibra:6"_s}),
            articulo(23, u"Señal"_s, 3, {u"Tipo señal:2"_s, u"Resolución:8"_s}),
        };
        // Tabs go by the weight of the group, 35, 30 and 25, not by the scores inside. Article 20
        // totals 20 + 15 + 10 + 10 = 55, more than the 50 of 22 and 23, and is left out because
        // Fibra weighs only 20.
        QCOMPARE(resumen(calcular(a, catalogo)),
                 (QStringList{u"Mismo tipo señal: 23(50)"_s, u"Misma interfaz: 22(50)"_s,
                              u"Compatible DVR: 21(60)"_s}));
    }

    // Las relaciones manuales: por nombre de grupo (código de unidad), "Sin relación" al
    // final; los ids excluidos, repetidos, ausentes o del propio artículo se saltan, y lo que
    // ya salió en una pestaña manual no vuelve en las de etiquetas.
    void pestanasManuales() {
        const auto a = articulo(1, u"Base"_s, 3, {u"Marca:1"_s, u"Interfaz:5"_s});
        // Id 2 appears twice so that the test can tell which entry is used. Articles 4, 5 and 7
        // are in another department and have no tags, so only a relation can bring them in.
        const QList<ArticuloListaItem> catalogo{
            a,
            articulo(2, u"Dos"_s, 3, {u"Marca:1"_s, u"Interfaz:5"_s}),
            articulo(3, u"Tres"_s, 3, {u"Marca:1"_s, u"Interfaz:5"_s}),
            articulo(4, u"Cuatro"_s, 9),
            articulo(5, u"Cinco"_s, 9),
            articulo(2, u"Dos repetido"_s, 9),
            articulo(7, u"Siete"_s, 9),
        };
        const QList<ArticuloRelacionAgrupada> agrupadas{
            relacion(4, std::nullopt), relacion(2, u" discos "_s), relacion(1, u"DISCOS"_s),
            relacion(99, u"DISCOS"_s), relacion(5, u"Cables"_s),   relacion(2, u"Cables"_s),
            relacion(6, u"alfa"_s),    relacion(3, u"  "_s),       relacion(5, u"Zeta"_s),
        };
        // Groups are served in name order, so Cables takes 5 and 2 before the others. Discos is
        // then left with a used id, the article itself and a missing one, and forms no tab; Zeta
        // and alfa also end up empty. Id 7, passed only as a loose relation, does not appear
        // because there are grouped relations.
        const auto r = calcular(a, catalogo, {6}, {7}, agrupadas);
        QCOMPARE(resumen(r), (QStringList{u"Cables: 5(1000) 2(1000)"_s, u"Sin relación: 4(1000) 3(1000)"_s}));
        // Of the two entries with id 2, the first in the catalogue is the one used.
        QCOMPARE(r[0].items[1].articulo.nombre, u"Dos"_s);
        QCOMPARE(r[0].items[0].grupoPrincipal, u"relacionado"_s);

        // Sin relaciones agrupadas, los ids sueltos forman "Relacionados"; el resto sale por etiquetas.
        QCOMPARE(resumen(calcular(a, catalogo, {}, {4, 1, 4, 99})),
                 (QStringList{u"Relacionados: 4(1000)"_s, u"Misma marca: 2(70) 3(70)"_s}));
        // With 2 and 3 excluded, the rest share neither the department nor a tag with the base, so
        // no tab is formed.
        QCOMPARE(resumen(calcular(a, catalogo, {2, 3})), QStringList{});
        // Relations only point at articles of the catalogue: with an empty one there is nothing to
        // show.
        QVERIFY(calcular(a, {}, {}, {2}, {relacion(2, u"X"_s)}).isEmpty());
    }

    // Article 2 is placed through a relation, so the service has to remember it as used. That note
    // must go in a set of its own and not in the caller's exclusions, which have to hold just 9
    // afterwards.
    void noCambiaLoQueRecibe() {
        const auto a = articulo(1, u"Base"_s, 3, {u"Marca:1"_s, u"Interfaz:5"_s});
        const QSet<qint64> excluidos{9};
        const QList<ArticuloListaItem> catalogo{articulo(2, u"Dos"_s, 3, {u"Marca:1"_s, u"Interfaz:5"_s})};
        calcular(a, catalogo, excluidos, {2});
        QCOMPARE(excluidos, QSet<qint64>{9});
    }
};

NUVRA_PRUEBA(PruebaArticulosCompatibles)
#include "prueba_articulos_compatibles.moc"
