/*
 * Checks the label filter tree: how it is built from catalogue and groups, how a search narrows
 * it, and how a level's labels are selected together. The tree goes from department to category to
 * group to label, and describir flattens it into text lines, so one comparison covers order, names
 * and empty branches alike. Search takes a tree already built and gives another; the id functions
 * then collect the labels left in a node, and the selection functions work on such id lists.
 * Everything runs on plain values, without backend or widgets.
 */
#include "apoyo/prueba.h"
#include "modulos/articulos/listar_articulos/models/arbol_etiquetas_filtro.h"
#include "modulos/articulos/listar_articulos/models/etiquetas_filtro_seleccion_util.h"

#include <QTest>

using namespace nuvra;

namespace {

// A label without a name is called E plus its id, so etq(50) shows as E50 in the expected lines.
Etiqueta etq(qint64 id, const QString& nombre = {}) {
    Etiqueta e;
    e.idEtiqueta = id;
    e.nombreEtiqueta = nombre.isEmpty() ? QStringLiteral("E%1").arg(id) : nombre;
    return e;
}

// Filled by position in the data rows, so the order of the fields matters: {"Marca", {etq(70)},
// nullopt, nullopt, 4} gives category 4 and no department. Fields left out at the end stay empty.
struct DatosGrupo {
    QString nombre;
    QList<Etiqueta> etiquetas;
    std::optional<qint64> idDepartamento{};
    std::optional<QString> nombreDepartamento{};
    std::optional<qint64> idCategoria{};
    std::optional<QString> nombreCategoria{};
};

GrupoEtiqueta grupo(qint64 id, const DatosGrupo& d) {
    GrupoEtiqueta g;
    g.idGrupoEtiqueta = id;
    g.nombreGrupo = d.nombre;
    g.etiquetas = d.etiquetas;
    g.idDepartamento = d.idDepartamento;
    g.nombreDepartamento = d.nombreDepartamento;
    g.idCategoriaArticulo = d.idCategoria;
    g.nombreCategoriaArticulo = d.nombreCategoria;
    return g;
}

CategoriaArticulo categoria(qint64 id, const QString& nombre, const QString& depto, qint64 orden = 0) {
    CategoriaArticulo c;
    c.idCategoriaArticulo = id;
    c.nombreCategoria = nombre;
    c.nombreDepartamento = depto;
    c.orden = orden;
    return c;
}

// El árbol en una línea por rama: "Depto[*] > Cat: grupo(etiquetas), …".
QStringList describir(const ArbolEtiquetasFiltro& arbol) {
    QStringList lineas;
    for (const auto& d : arbol) {
        for (const auto& c : d.categorias) {
            QStringList grupos;
            for (const auto& g : c.grupos) {
                QStringList e;
                for (const auto& x : g.etiquetas)
                    e << x.nombreEtiqueta;
                grupos << g.nombreGrupo + "(" + e.join(",") + ")";
            }
            // The space after the colon remains when there are no groups, which is why many
            // expected lines end in one.
            lineas << d.nombre + (d.esGlobal ? "*" : "") + " > " + c.nombre + ": " + grupos.join(" ");
        }
        // A department without categories gets a line of its own; otherwise it would be missing
        // from the text and a test could not notice it.
        if (d.categorias.isEmpty()) lineas << d.nombre + (d.esGlobal ? "*" : "");
    }
    return lineas;
}

// Listed out of order on purpose for the sorting checks: Zetas goes first by its position 1,
// Cámaras and Alarmas tie at 2 and are settled by name, and Ferretería comes before SEGURIDAD
// although it is last here.
const QList<CategoriaArticulo> kCatalogoDosDeptos{
    categoria(1, "Cámaras", "SEGURIDAD", 2), categoria(2, "Alarmas", "SEGURIDAD", 2),
    categoria(3, "Zetas", "SEGURIDAD", 1), categoria(4, "Brocas", "Ferretería", 0)};

} // namespace

class PruebaArbolEtiquetasFiltro : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void arbol_data() {
        QTest::addColumn<QList<CategoriaArticulo>>("categorias");
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QList<GrupoEtiqueta>>("grupos");
        QTest::addColumn<QStringList>("esperado");

        // It has neither department nor category, which is what makes a group global.
        const GrupoEtiqueta colorGlobal = grupo(1, {"Color", {etq(10, "Rojo"), etq(11, "Azul")}});
        QTest::newRow("todos: deptos del catálogo en orden y al final los globales")
            << kCatalogoDosDeptos << "todos" << QList<GrupoEtiqueta>{colorGlobal}
            << QStringList{"Ferretería > Brocas: ",
                           "Ferretería > Globales de categorías: ",
                           "SEGURIDAD > Zetas: ",
                           "SEGURIDAD > Alarmas: ",
                           "SEGURIDAD > Cámaras: ",
                           "SEGURIDAD > Globales de categorías: ",
                           "Todos los departamentos* > Globales de departamentos: Color(Rojo,Azul)"};
        QTest::newRow("vacío vale como todos")
            << QList<CategoriaArticulo>{} << "  " << QList<GrupoEtiqueta>{colorGlobal}
            << QStringList{"Todos los departamentos* > Globales de departamentos: Color(Rojo,Azul)"};
        QTest::newRow("Todos con mayúscula es un nombre de departamento")
            << QList<CategoriaArticulo>{} << "Todos" << QList<GrupoEtiqueta>{colorGlobal} << QStringList{};
        // The filter is trimmed before it is compared. The only group belongs to department 5, so
        // there is nothing global to show, and the catalogue's departments do not appear under
        // this filter.
        QTest::newRow("sin departamento y sin globales: vacío")
            << kCatalogoDosDeptos << " sin_departamento "
            << QList<GrupoEtiqueta>{grupo(2, {"Marca", {etq(20)}, 5, QString("SEGURIDAD")})} << QStringList{};
        // A global group without labels is enough to create the branch, but the group itself is
        // left out of it.
        QTest::newRow("sin departamento con globales sin etiquetas")
            << kCatalogoDosDeptos << "sin_departamento" << QList<GrupoEtiqueta>{grupo(3, {"Voltaje", {}})}
            << QStringList{"Sin departamento* > Etiquetas: "};
        // Group 4 has a label and is hidden because of its name, compared without outer spaces or
        // case.
        QTest::newRow("Globales y grupos sin etiquetas nunca se ven")
            << QList<CategoriaArticulo>{} << "sin_departamento"
            << QList<GrupoEtiqueta>{grupo(4, {" GLOBALES ", {etq(40)}}), grupo(5, {"Tipo", {etq(50)}})}
            << QStringList{"Sin departamento* > Etiquetas: Tipo(E50)"};
        // Having a department id keeps it from being global, and without a department name or a
        // category there is no branch to put it in.
        QTest::newRow("con id de departamento pero sin nombre ni categoría: no se ve")
            << QList<CategoriaArticulo>{} << "todos"
            << QList<GrupoEtiqueta>{grupo(6, {"Marca", {etq(60)}, 7})} << QStringList{};
        // Group 7 brings only category id 4, which the catalogue places as Brocas in Ferretería.
        // There are no global groups, so the final branch for all departments is absent.
        QTest::newRow("la categoría del catálogo da el departamento")
            << kCatalogoDosDeptos << "todos"
            << QList<GrupoEtiqueta>{grupo(7, {"Marca", {etq(70)}, std::nullopt, std::nullopt, 4})}
            << QStringList{"Ferretería > Brocas: Marca(E70)",
                           "Ferretería > Globales de categorías: ",
                           "SEGURIDAD > Zetas: ",
                           "SEGURIDAD > Alarmas: ",
                           "SEGURIDAD > Cámaras: ",
                           "SEGURIDAD > Globales de categorías: "};
        // With no catalogue, the branches come from the groups. "audio" matches the filter despite
        // its case, category 12 has no name and is shown as "Categoria #12", and " Bocinas " is
        // trimmed and sorted ahead of it. Group 10 has no labels, so it does not create a branch
        // for department-wide groups.
        QTest::newRow("solo grupos: categoría sin nombre y sin globales vacíos")
            << QList<CategoriaArticulo>{} << "Audio"
            << QList<GrupoEtiqueta>{grupo(8, {"Marca", {etq(80)}, 3, QString("audio"), 12}),
                                    grupo(9, {"Potencia",
                                              {etq(90)},
                                              3,
                                              QString("Audio"),
                                              9,
                                              QString(" Bocinas ")}),
                                    grupo(10, {"Vacío", {}, 3, QString("Audio")})}
            << QStringList{"Audio > Bocinas: Potencia(E90)", "Audio > Categoria #12: Marca(E80)"};
        // Unlike the row before, categories from the catalogue bring the "Globales de categorías"
        // branch with them even when it is empty.
        QTest::newRow("un departamento con categorías y sin grupos se muestra")
            << QList<CategoriaArticulo>{categoria(4, "Brocas", "Ferretería")} << "Ferretería"
            << QList<GrupoEtiqueta>{}
            << QStringList{"Ferretería > Brocas: ", "Ferretería > Globales de categorías: "};
        // Names that differ only in case stay as two departments, but categories are matched
        // without regard to case, so Gorras and Playeras appear under both.
        QTest::newRow("Ropa y ropa: los dos, juntos")
            << QList<CategoriaArticulo>{categoria(1, "Playeras", "ropa"), categoria(2, "Gorras", "Ropa"),
                                        categoria(3, "Pijas", "Acero")}
            << "todos" << QList<GrupoEtiqueta>{}
            << QStringList{"Acero > Pijas: ",   "Acero > Globales de categorías: ", "ropa > Gorras: ",
                           "ropa > Playeras: ", "ropa > Globales de categorías: ",  "Ropa > Gorras: ",
                           "Ropa > Playeras: ", "Ropa > Globales de categorías: "};
    }
    void arbol() {
        QFETCH(QList<CategoriaArticulo>, categorias);
        QFETCH(QString, filtro);
        QFETCH(QList<GrupoEtiqueta>, grupos);
        QFETCH(QStringList, esperado);
        QCOMPARE(describir(construirArbolEtiquetasFiltro(categorias, filtro, grupos)), esperado);
    }

    // Misma posición: por nombre sin importar mayúsculas; la acentuada va después de la z.
    void ordenDeCategorias() {
        // Zeta has position 0 and goes ahead of Anclas: the name only breaks ties.
        const QList<CategoriaArticulo> cats{categoria(1, "zapatos", "D", 1), categoria(2, "Árboles", "D", 1),
                                            categoria(3, "Anclas", "D", 1), categoria(4, "Zeta", "D", 0)};
        QCOMPARE(describir(construirArbolEtiquetasFiltro(cats, "D", {})),
                 (QStringList{"D > Zeta: ", "D > Anclas: ", "D > zapatos: ", "D > Árboles: ",
                              "D > Globales de categorías: "}));
    }

    void busqueda_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("esperado");
        // A blank search keeps the branches without groups; the searches with text below drop
        // them.
        QTest::newRow("en blanco: el mismo árbol")
            << "  "
            << QStringList{"SEGURIDAD > Cámaras: Marca(Hikvision,Dahua) Color(Rojo oscuro,Negro)",
                           "SEGURIDAD > Alarmas: ", "SEGURIDAD > Globales de categorías: "};
        // The match is on the department, so its groups keep all their labels, yet Alarmas and the
        // globals branch go because they hold no groups.
        QTest::newRow("el departamento deja sus categorías con grupos, enteras")
            << "segur" << QStringList{"SEGURIDAD > Cámaras: Marca(Hikvision,Dahua) Color(Rojo oscuro,Negro)"};
        // When only a label matches, its siblings go too: Negro leaves the Color group, and Marca
        // disappears whole.
        QTest::newRow("mayúsculas y espacios: la etiqueta sola")
            << "  ROJO " << QStringList{"SEGURIDAD > Cámaras: Color(Rojo oscuro)"};
        QTest::newRow("el nombre del grupo lo deja entero")
            << "marca" << QStringList{"SEGURIDAD > Cámaras: Marca(Hikvision,Dahua)"};
        QTest::newRow("la categoría sin grupos desaparece aunque coincida") << "alarm" << QStringList{};
        QTest::newRow("nada") << "xyz" << QStringList{};
    }
    void busqueda() {
        QFETCH(QString, texto);
        QFETCH(QStringList, esperado);
        const QList<CategoriaArticulo> cats{categoria(1, "Cámaras", "SEGURIDAD", 0),
                                            categoria(2, "Alarmas", "SEGURIDAD", 1)};
        const QList<GrupoEtiqueta> grupos{
            grupo(1, {"Marca", {etq(1, "Hikvision"), etq(2, "Dahua")}, 1, QString("SEGURIDAD"), 1}),
            grupo(2, {"Color", {etq(3, "Rojo oscuro"), etq(4, "Negro")}, 1, QString("SEGURIDAD"), 1})};
        const auto arbol = construirArbolEtiquetasFiltro(cats, "SEGURIDAD", grupos);
        QCOMPARE(describir(filtrarArbolEtiquetasPorBusqueda(arbol, texto)), esperado);
    }

    void estadoDeUnNivel_data() {
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QList<qint64>>("seleccion");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QList<qint64>>("trasAlternar");
        // An empty level counts as none selected, not as all, so toggling it neither adds nor
        // removes anything.
        QTest::newRow("nivel sin etiquetas: nada cambia")
            << QList<qint64>{} << QList<qint64>{7} << 0 << QList<qint64>{7};
        QTest::newRow("ninguna: se ponen todas al final")
            << QList<qint64>{1, 2, 3} << QList<qint64>{9} << 0 << QList<qint64>{9, 1, 2, 3};
        // The missing ids are appended in the order of the level, and those already chosen keep
        // their place: {2, 9} becomes {2, 9, 1, 3}, without repeating 2.
        QTest::newRow("algunas: se ponen las que faltan")
            << QList<qint64>{1, 2, 3} << QList<qint64>{2, 9} << 1 << QList<qint64>{2, 9, 1, 3};
        // The order of the selection does not affect the state: {3, 9, 1, 2} contains 1, 2 and 3,
        // so they are removed and 9, from outside the level, stays.
        QTest::newRow("todas: se quitan exactamente esas")
            << QList<qint64>{1, 2, 3} << QList<qint64>{3, 9, 1, 2} << 2 << QList<qint64>{9};
    }
    void estadoDeUnNivel() {
        QFETCH(QList<qint64>, ids);
        QFETCH(QList<qint64>, seleccion);
        QFETCH(int, estado);
        QFETCH(QList<qint64>, trasAlternar);
        // The states are compared as integers, 0 for none, 1 for some and 2 for all, so the order
        // of the enumerators matters to this test. It must be read before toggling, which changes
        // seleccion in place.
        QCOMPARE(int(estadoSeleccionEtiquetasFiltro(ids, seleccion)), estado);
        alternarSeleccionEtiquetasEnNivel(seleccion, ids);
        QCOMPARE(seleccion, trasAlternar);
    }

    // Los ids de un nivel son los que se ven: el grupo acotado por la búsqueda da solo los
    // suyos, las etiquetas sin id no cuentan y un id repetido va una vez.
    void idsVisiblesPorNivel() {
        // Its id is left unset, so it can be seen in the tree but must not appear in the collected
        // ids.
        Etiqueta sinId;
        sinId.nombreEtiqueta = QStringLiteral("Sin id");
        const GrupoEtiqueta marca = grupo(
            1,
            {"Marca", {etq(5, "Rojo"), etq(6, "Roja"), etq(7), etq(8), etq(9), sinId}, 1, QString("D"), 1});
        // Repeats id 5 from the other group, so the category and department lists have a duplicate
        // to drop.
        const GrupoEtiqueta color = grupo(2, {"Color", {etq(5, "Rojo"), etq(11)}, 1, QString("D"), 1});
        const auto arbol = construirArbolEtiquetasFiltro({categoria(1, "C", "D")}, "D", {marca, color});
        // "roj" matches Rojo and Roja in Marca and Rojo in Color: 5 and 6 from the first group, 5
        // again from the second, and {5, 6} for the whole department.
        const auto acotado = filtrarArbolEtiquetasPorBusqueda(arbol, "roj");
        QCOMPARE(idsEtiquetasVisiblesEnGrupo(acotado.at(0).categorias.at(0).grupos.at(0)),
                 (QList<qint64>{5, 6}));
        // Uses the full tree: Marca gives 5 to 9, and Color adds just 11 because 5 is already in
        // the list.
        QCOMPARE(idsEtiquetasVisiblesEnCategoria(arbol.at(0).categorias.at(0)),
                 (QList<qint64>{5, 6, 7, 8, 9, 11}));
        QCOMPARE(idsEtiquetasVisiblesEnDepartamento(acotado.at(0)), (QList<qint64>{5, 6}));
    }
};

NUVRA_PRUEBA(PruebaArbolEtiquetasFiltro)
#include "prueba_arbol_etiquetas_filtro.moc"
