/*
 * Drives the classification widgets for articles, the label selector with its tree and the SAT
 * invoicing fields, using real clicks and keys. A test fills a struct of inputs and callbacks,
 * builds the view from it, changes the struct and calls actualizar, then looks at widgets found by
 * object name. The chosen labels live in elegidas_, outside the views, which ask for them through
 * estaSeleccionada and report clicks through callbacks. After changing the selection a test
 * therefore calls actualizar before checking what is shown.
 */
#include "apoyo/entorno.h"
#include "apoyo/prueba.h"
#include "core/ui/cmb_busqueda_clave_sat.h"
#include "modulos/articulos/compartido/campos_sat_facturacion.h"
#include "modulos/articulos/compartido/clasificacion_ingreso_articulo.h"
#include "modulos/articulos/compartido/nodo_combo_jerarquia.h"
#include "modulos/articulos/compartido/selector_etiquetas_articulo_vista.h"
#include "modulos/articulos/listar_articulos/widgets/chips_etiquetas.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

Etiqueta etiquetaVista(qint64 id, const QString& nombre, std::optional<qint64> subGrupo = std::nullopt) {
    Etiqueta e;
    e.idEtiqueta = id;
    e.nombreEtiqueta = nombre;
    e.idSubGrupo = subGrupo;
    return e;
}

// Department 3 is fixed for all the groups made here. The group id is also written into each
// label, so callers need not repeat it.
GrupoEtiqueta grupoVista(qint64 id, const QString& nombre, std::optional<qint64> categoria, QList<Etiqueta> etiquetas,
                         std::optional<qint64> subCategoria = std::nullopt) {
    GrupoEtiqueta g;
    g.idGrupoEtiqueta = id;
    g.nombreGrupo = nombre;
    g.idDepartamento = 3;
    g.idCategoriaArticulo = categoria;
    g.idSubCategoriaArticulo = subCategoria;
    // The list is a copy owned by this function; the ids have to be written before it is moved
    // into the group.
    for (auto& e : etiquetas)
        e.idGrupoEtiqueta = id;
    g.etiquetas = std::move(etiquetas);
    return g;
}

SubCategoriaArticulo subCategoriaVista(qint64 id, const QString& nombre) {
    SubCategoriaArticulo s;
    s.idSubCategoriaArticulo = id;
    s.nombreSubCategoria = nombre;
    return s;
}

SubGrupo subGrupoVista(qint64 id, qint64 grupo, const QString& nombre) {
    SubGrupo s;
    s.idSubGrupo = id;
    s.idGrupoEtiqueta = grupo;
    s.nombreSubGrupo = nombre;
    return s;
}

} // namespace

// The callbacks capture this and read elegidas_ when they are called. That holds because the views
// are local to each test and die before the test object.
class PruebaVistasClasificacion : public QObject {
    Q_OBJECT

    ConjuntoIdsEtiquetas elegidas_;

    // Starting point for the intake view: category chosen, two subcategories, one group with one
    // label and one subgroup, and no filter set. Each test gets its own copy to alter.
    EntradasClasificacionIngreso base() {
        EntradasClasificacionIngreso e;
        e.hayCategoria = true;
        e.subCategorias = {subCategoriaVista(6, QStringLiteral("Domo")), subCategoriaVista(7, QStringLiteral("Bala"))};
        e.gruposFiltro = {grupoVista(1, QStringLiteral("Marca"), 4, {etiquetaVista(11, QStringLiteral("Axis"))})};
        // Kept apart from gruposFiltro so that a test can change the groups shown as chips without
        // touching the choices of the group combo.
        e.gruposVisibles = e.gruposFiltro;
        e.subGrupos = {subGrupoVista(9, 1, QStringLiteral("IP"))};
        e.estaSeleccionada = [this](qint64 id) { return elegidas_.contains(id); };
        return e;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so no selection leaks from
    // one to the next.
    void init() {
        reiniciarEntorno();
        elegidas_.clear();
    }

    void idsQueNoEstanEnSuListaCuentanComoAusentes() {
        // 99 and 42 are in no list of base(). Such leftover ids must show as the first "all" entry
        // of their combo and not as a blank or a wrong choice.
        auto e = base();
        e.idSubCategoria = 99;
        e.idGrupoFiltro = 42;
        // Un subgrupo de la lista no cuenta mientras su grupo no cuente.
        e.idSubGrupoFiltro = 9;
        ClasificacionIngresoArticulo v(e);
        QCOMPARE(v.comboSubCategoria()->currentText(), QStringLiteral("Todas / sin filtrar"));
        QCOMPARE(v.comboGrupo()->currentText(), QStringLiteral("Todos en esta serie"));
        QCOMPARE(v.comboSubGrupo()->currentText(), QStringLiteral("Todos en este grupo"));
        // Sin grupo elegido: el subgrupo solo ofrece su primer elemento, sin casilla de globales
        // y con "Nuevo subgrupo" apagado.
        QCOMPARE(v.comboSubGrupo()->count(), 1);
        // The block for globals is not created at all, whereas the button exists but is disabled.
        QVERIFY(!v.findChild<QWidget*>(QStringLiteral("globalesSubGrupo")));
        QVERIFY(!v.findChild<QToolButton*>(QStringLiteral("nuevoSubGrupo"))->isEnabled());
        QStringList encabezados;
        for (auto* n : v.findChildren<NodoComboJerarquia*>())
            encabezados << n->textoEncabezado();
        QVERIFY(encabezados.contains(
            QStringLiteral(u"SubGrupo · Primero elige un grupo para abrir subgrupos (opcional)")));
        QVERIFY(encabezados.contains(QStringLiteral(u"SubCategoría · Elige una rama o deja todas (opcional)")));
    }

    void comboNuevoSoloCuandoCambiaSuIdentidad() {
        auto e = base();
        e.idGrupoFiltro = 1;
        QList<std::optional<qint64>> grupos;
        e.onGrupoFiltro = [&grupos](std::optional<qint64> id) { grupos << id; };
        ClasificacionIngresoArticulo v(e);
        // QPointer turns null if the combo is destroyed. With a raw pointer, a new combo placed at
        // the same address could pass for the old one.
        QPointer<ComboJerarquia> antes = v.comboSubGrupo();
        // The "all" entry plus IP, the one subgroup of group 1.
        QCOMPARE(antes->count(), 2);
        QVERIFY(v.findChild<QWidget*>(QStringLiteral("globalesSubGrupo")));
        QVERIFY(v.findChild<QToolButton*>(QStringLiteral("nuevoSubGrupo"))->isEnabled());
        // Equal inputs must keep the same combo object. Changing the chosen subgroup to 9 does
        // replace it, and the new one shows "IP".
        v.actualizar(e);
        QCOMPARE(v.comboSubGrupo(), antes.data());
        e.idSubGrupoFiltro = 9;
        v.actualizar(e);
        QVERIFY(v.comboSubGrupo() != antes.data());
        QCOMPARE(v.comboSubGrupo()->currentText(), QStringLiteral("IP"));
        v.comboGrupo()->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which Qt reserves for user action, so the
        // signal is sent by hand. Entry 0 must report an absent group.
        Q_EMIT v.comboGrupo()->activated(0);
        QCOMPARE(grupos, (QList<std::optional<qint64>>{std::nullopt}));
    }

    void sinNadaQueMostrarNoOcupaLugar() {
        auto e = base();
        e.hayCategoria = false;
        e.mostrarAsignacion = false;
        // The parent gives isHidden its meaning: a top-level widget that was never shown reports
        // hidden anyway, while a child does so only if it was hidden explicitly. Declared first,
        // it is destroyed after the view.
        QWidget padre;
        ClasificacionIngresoArticulo v(e, &padre);
        QVERIFY(v.isHidden());
        e.mostrarAsignacion = true;
        v.actualizar(e);
        QVERIFY(!v.isHidden());
        // Without a category the view appears for the assignment part alone and the accessor
        // returns null, so callers have to check it.
        QVERIFY(!v.comboSubCategoria());
    }

    void globalesPorLaPalabraYPorLaCasilla() {
        auto e = base();
        e.incluirChipsGlobalesSerie = true;
        QList<bool> valores;
        // The callback only notes the value and the inputs stay at true. Both the word and the box
        // must therefore ask for false; a word that also flipped the box would make the second
        // value true.
        e.onIncluirChipsGlobalesSerie = [&valores](bool v) { valores << v; };
        ClasificacionIngresoArticulo v(e);
        v.show();
        auto* bloque = v.findChild<QWidget*>(QStringLiteral("globalesSerie"));
        QTest::mouseClick(bloque->findChild<QWidget*>(QStringLiteral("palabraGlobales")), Qt::LeftButton);
        bloque->findChild<QAbstractButton*>(QStringLiteral("casillaGlobales"))->click();
        QCOMPARE(valores, (QList<bool>{false, false}));
    }

    void chipsDeGrupoSinContenedores() {
        // At this level there is one chip per group, and it looks chosen only when all the labels
        // of the group are. Two of the three in Marca are not enough.
        auto e = base();
        e.nivelAsignacion = NivelAsignacionArticulo::grupo;
        e.gruposVisibles = {grupoVista(1, QStringLiteral("Marca"),
                                       4, {etiquetaVista(11, QStringLiteral("A")), etiquetaVista(12, QStringLiteral("B")),
                                           etiquetaVista(13, QStringLiteral("C"))}),
                            grupoVista(2, QStringLiteral("Globales"), 4, {etiquetaVista(21, QStringLiteral("110v"))}),
                            grupoVista(5, QStringLiteral("Vacío"), 4, {etiquetaVista(0, QStringLiteral("sin id"))})};
        elegidas_ = {11, 12};
        ClasificacionIngresoArticulo v(e);
        auto* marca = v.findChild<QAbstractButton*>(QStringLiteral("chipGrupo1"));
        QVERIFY(marca);
        // The container "Globales" gets no chip, although it has a label.
        QVERIFY(!v.findChild<QAbstractButton*>(QStringLiteral("chipGrupo2")));
        QVERIFY(!qobject_cast<ChipEtiquetaFiltro*>(marca)->seleccionada());
        // Its only label has id 0, which counts as no id. A group with nothing to choose must not
        // look chosen just because nothing is missing.
        QVERIFY(!qobject_cast<ChipEtiquetaFiltro*>(v.findChild<QAbstractButton*>(QStringLiteral("chipGrupo5")))
                     ->seleccionada());
        elegidas_ = {11, 12, 13};
        v.actualizar(e);
        // The chip is looked up again by name, so the test does not depend on marca surviving the
        // update.
        QVERIFY(qobject_cast<ChipEtiquetaFiltro*>(v.findChild<QAbstractButton*>(QStringLiteral("chipGrupo1")))
                    ->seleccionada());
    }

    void selectorVacioConSuBarra() {
        EntradasSelectorEtiquetas e;
        e.textoVacio = QStringLiteral("Nada aquí");
        SelectorEtiquetasArticulo s(e);
        QStringList botones;
        for (auto* b : s.findChildren<QPushButton*>())
            botones << b->text();
        // The full list is compared, so any further QPushButton in the empty selector breaks this
        // check.
        QCOMPARE(botones, (QStringList{QStringLiteral("Nueva etiqueta"), QStringLiteral("Nuevo grupo")}));
        // isHidden is used because the selector is never shown here, and isVisible would be false
        // for everything.
        QVERIFY(!s.findChild<QLabel*>(QStringLiteral("textoVacioSelector"))->isHidden());
        QVERIFY(s.arbol()->isHidden());
        GrupoEtiqueta g = grupoVista(4, QStringLiteral("Color"), 4, {});
        // A target group puts its name on the label button and brings the one for subgroups.
        e.grupoParaAcciones = g;
        s.actualizar(e);
        botones.clear();
        for (auto* b : s.findChildren<QPushButton*>())
            if (!b->objectName().isEmpty()) botones << b->text();
        QVERIFY(botones.contains(QStringLiteral("Nueva etiqueta en Color")));
        QVERIFY(botones.contains(QStringLiteral("Nuevo subgrupo")));
    }

    void aperturasDeLosRenglones() {
        EntradasSelectorEtiquetas e;
        e.estaSeleccionada = [this](qint64 id) { return elegidas_.contains(id); };
        QList<qint64> alternadas;
        // The selector only reports the click; the selection changes here, as the form that owns
        // it would do.
        e.onAlternarEtiqueta = [this, &alternadas](const GrupoEtiqueta&, qint64 id) {
            alternadas << id;
            alternarEtiquetaEnConjunto(elegidas_, id);
        };
        // Un grupo con un subgrupo (profundidad 2) y un grupo vacío.
        e.grupos = {grupoVista(1, QStringLiteral("Marca"), 4,
                               {etiquetaVista(11, QStringLiteral("Axis"), 9), etiquetaVista(12, QStringLiteral("Bosch"))}, 5),
                    grupoVista(2, QStringLiteral("Vacío"), 4, {}, 5)};
        e.subGrupos = {subGrupoVista(9, 1, QStringLiteral("IP"))};
        SelectorEtiquetasArticulo s(e);
        s.resize(600, 600);
        s.show();
        // The index is looked up by key each time, so none is kept while actualizar may change the
        // model.
        const auto abierto = [&s](const QString& clave) { return s.arbol()->isExpanded(s.indiceNodo(clave)); };
        // At first the path down to the groups with content is open. The empty group and the
        // subgroup branch start closed.
        QVERIFY(abierto(QStringLiteral("subcategoria-5")));
        QVERIFY(abierto(QStringLiteral("fam-grupo-1")));
        QVERIFY(!abierto(QStringLiteral("fam-grupo-2")));
        QVERIFY(!abierto(QStringLiteral("fam-subgrupo-9")));
        // Lo que el usuario cierra sigue cerrado mientras la identidad no cambie.
        s.arbol()->collapse(s.indiceNodo(QStringLiteral("fam-grupo-1")));
        s.actualizar(e);
        QVERIFY(!abierto(QStringLiteral("fam-grupo-1")));
        // Elegir una etiqueta abre todo el camino hasta ella.
        s.arbol()->expand(s.indiceNodo(QStringLiteral("fam-grupo-1")));
        s.arbol()->expand(s.indiceNodo(QStringLiteral("fam-subgrupo-9")));
        // Lets the tree finish its layout after opening the branches, so that the rectangle of the
        // chip is up to date.
        QCoreApplication::processEvents();
        const QRect chip = s.rectChipEtiqueta(11);
        QVERIFY(chip.isValid());
        // The rectangle is in viewport coordinates, so the click goes to the viewport and not to
        // the tree itself.
        QTest::mouseClick(s.arbol()->viewport(), Qt::LeftButton, {}, chip.center());
        QCOMPARE(alternadas, (QList<qint64>{11}));
        // Closed again by hand, but this time the selection has gained label 11 since the last
        // update, so the path is reopened. With unchanged inputs it stayed closed above.
        s.arbol()->collapse(s.indiceNodo(QStringLiteral("fam-grupo-1")));
        s.actualizar(e);
        QVERIFY(abierto(QStringLiteral("fam-grupo-1")));
        QVERIFY(abierto(QStringLiteral("fam-subgrupo-9")));
        // El subgrupo elegido en el combo también abre su rama.
        elegidas_.clear();
        e.idSubGrupoFiltro = 9;
        s.actualizar(e);
        QVERIFY(abierto(QStringLiteral("fam-subgrupo-9")));
    }

    // Al elegir una etiqueta solo su chip cambia de aspecto poco a poco, con un temporizador
    // para todo el árbol que se apaga al terminar.
    void chipDelArbolSeAnimaAlElegirlo() {
        EntradasSelectorEtiquetas e;
        e.estaSeleccionada = [this](qint64 id) { return elegidas_.contains(id); };
        e.onAlternarEtiqueta = [this](const GrupoEtiqueta&, qint64 id) { alternarEtiquetaEnConjunto(elegidas_, id); };
        e.grupos = {grupoVista(1, QStringLiteral("Marca"), 4,
                               {etiquetaVista(11, QStringLiteral("Axis")), etiquetaVista(12, QStringLiteral("Bosch"))}, 5)};
        SelectorEtiquetasArticulo s(e);
        s.resize(600, 400);
        s.show();
        // grab forces a paint, which fixes the starting look of the chips. Nothing may be in
        // transition after it.
        s.grab();
        auto* d = s.delegado();
        QVERIFY(d->chipsEnTransicion().isEmpty());
        QVERIFY(!d->temporizadorTransiciones()->isActive());
        QTest::mouseClick(s.arbol()->viewport(), Qt::LeftButton, {}, s.rectChipEtiqueta(12).center());
        s.actualizar(e);
        // Painting with 12 now chosen starts its transition; 11 did not change and must not be
        // listed.
        s.grab();
        QCOMPARE(d->chipsEnTransicion(), QList<qint64>{12});
        QVERIFY(d->temporizadorTransiciones()->isActive());
        // Waits for the timer to stop, for up to one second, instead of sleeping for a fixed time.
        QVERIFY(QTest::qWaitFor([d] { return !d->temporizadorTransiciones()->isActive(); }, 1000));
        QVERIFY(d->chipsEnTransicion().isEmpty());
    }

    // The two widths sit on either side of the limit: at 767 the fields are stacked, at 768 they
    // form a row.
    void camposSatPorAncho_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("fila");
        QTest::newRow("767") << 767 << false;
        QTest::newRow("768") << 768 << true;
    }
    void camposSatPorAncho() {
        QFETCH(int, ancho);
        QFETCH(bool, fila);
        QWidget ventana;
        auto* c = new QVBoxLayout(&ventana);
        QStringList objetos;
        QStringList unidades;
        CamposSatFacturacion::Valores v;
        v.objetoImp = QStringLiteral("02");
        v.alCambiarObjetoImp = [&objetos](const QString& x) { objetos << x; };
        v.alCambiarClaveUnidad = [&unidades](const QString& x) { unidades << x; };
        auto* campos = new CamposSatFacturacion(v);
        // The layout makes the window the parent of the fields, which are then deleted together
        // with it.
        c->addWidget(campos);
        ventana.resize(ancho, 500);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        // The width reaches the fields through the layout once events run, so the check is retried
        // instead of made once.
        QTRY_COMPARE(campos->enFila(), fila);
        campos->objetoImp()->setCurrentIndex(3);
        Q_EMIT campos->objetoImp()->activated(3);
        QCOMPARE(campos->objetoImp()->currentText(), QStringLiteral("04 Sí objeto no causa impuesto"));
        // The combo shows code and description, but the callback receives only the code.
        QCOMPARE(objetos, QStringList{QStringLiteral("04")});
        QTest::keyClicks(campos->claveUnidad()->campo(), QStringLiteral("H87 - Pieza"));
        // Typing arrives key by key, so the callback may run several times and only the last value
        // counts. From "H87 - Pieza" just the code before the dash is reported.
        QCOMPARE(unidades.last(), QStringLiteral("H87"));
    }

    // A value that matches no option, such as "09", must leave the combo with nothing chosen.
    // Falling back to the first entry would show a code that nobody picked.
    void objetoImpDesconocidoNoEligeNinguno() {
        for (const QString& valor : {QString(), QStringLiteral("09")}) {
            CamposSatFacturacion::Valores v;
            v.objetoImp = valor;
            CamposSatFacturacion campos(v);
            QCOMPARE(campos.objetoImp()->currentIndex(), -1);
        }
    }
};

NUVRA_PRUEBA(PruebaVistasClasificacion)
#include "prueba_vistas_clasificacion.moc"
