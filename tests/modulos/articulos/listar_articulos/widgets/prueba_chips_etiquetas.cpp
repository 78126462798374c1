/*
 * Checks the animated color changes of the filter chip and of the chips shown for an article. Each
 * case builds the widget, changes its options or the filter it consults, and inspects the
 * QVariantAnimation behind it: whether it runs, for how long, and which colors are visible at its
 * start and end. No window is shown.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/theme/app_theme.h"
#include "modulos/articulos/listar_articulos/widgets/chips_etiquetas.h"

#include <QSet>
#include <QTest>
#include <QVariantAnimation>

using namespace nuvra;
using namespace nuvra::pruebas;
using pintura_etiquetas::OpcionesChipFiltro;

// Lets the options travel through the QTest data columns. The macro has to stand outside any
// namespace, hence the full name.
Q_DECLARE_METATYPE(nuvra::pintura_etiquetas::OpcionesChipFiltro)

namespace {

OpcionesChipFiltro opcionesChip(bool seleccionada, bool atenuada) {
    OpcionesChipFiltro o;
    o.seleccionada = seleccionada;
    o.atenuada = atenuada;
    return o;
}

EtiquetaArticulo etiquetaChip(qint64 id, const QString& nombre) {
    EtiquetaArticulo e;
    e.idEtiqueta = id;
    e.nombreEtiqueta = nombre;
    return e;
}

} // namespace

class PruebaChipsEtiquetas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { reiniciarEntorno(); }

    // Un cambio de aspecto pasa en 200 ms de lo que se veía a lo nuevo.
    void chipFiltroAnimaElCambio_data() {
        QTest::addColumn<OpcionesChipFiltro>("desde");
        QTest::addColumn<OpcionesChipFiltro>("hasta");
        QTest::newRow("elegir") << opcionesChip(false, false) << opcionesChip(true, false);
        QTest::newRow("soltar") << opcionesChip(true, false) << opcionesChip(false, false);
        QTest::newRow("atenuar") << opcionesChip(false, false) << opcionesChip(false, true);
    }
    void chipFiltroAnimaElCambio() {
        QFETCH(OpcionesChipFiltro, desde);
        QFETCH(OpcionesChipFiltro, hasta);
        const TemaApp& tema = AppTheme::actual();
        const auto antes = pintura_etiquetas::coloresChipFiltro(desde, tema);
        const auto despues = pintura_etiquetas::coloresChipFiltro(hasta, tema);
        ChipEtiquetaFiltro chip(QStringLiteral("cable utp"), desde, {});
        // A new chip shows its first look directly, with nothing to animate from.
        QVERIFY(chip.transicion().animacion()->state() != QAbstractAnimation::Running);
        chip.setOpciones(hasta);
        QVariantAnimation* animacion = chip.transicion().animacion();
        QCOMPARE(animacion->duration(), 200);
        QCOMPARE(animacion->state(), QAbstractAnimation::Running);
        // Right after the change the ink is still the old one, so the transition starts from what
        // was on screen without a jump.
        QCOMPARE(chip.coloresVisibles().tinta, antes.tinta);
        // Colors in between are blends, so the final look is compared only once the animation has
        // stopped.
        QVERIFY(hastaQue([&] { return animacion->state() == QAbstractAnimation::Stopped; }));
        const auto fin = chip.coloresVisibles();
        QCOMPARE(fin.fondo, despues.fondo);
        QCOMPARE(fin.borde, despues.borde);
        QCOMPARE(fin.tinta, despues.tinta);
        QCOMPARE(fin.grosor, despues.grosor);

        // Setting the same options again is no change and must not restart the animation.
        chip.setOpciones(hasta);
        QCOMPARE(animacion->state(), QAbstractAnimation::Stopped);
    }

    // Las etiquetas del artículo que entran o salen del filtro cambian de color animadas; las
    // demás no se mueven.
    void chipsDelArticuloSiguenElFiltro() {
        // The lambda captures this set by reference, so assigning {2} below changes its answers,
        // but the chips react when actualizarSeleccion is called. Going from {1} to {2}, tag 1
        // leaves, tag 2 enters and tag 3 stays out.
        QSet<qint64> filtro{1};
        ChipsEtiquetasArticulo chips({etiquetaChip(1, QStringLiteral("camaras")), etiquetaChip(2, QStringLiteral("exterior")),
                                      etiquetaChip(3, QStringLiteral("domo"))},
                                     true, {}, [&](qint64 id) { return filtro.contains(id); });
        filtro = {2};
        chips.actualizarSeleccion();
        auto chip = [&](int id) { return chips.findChild<QWidget*>(QStringLiteral("chipEtiquetaArticulo%1").arg(id)); };
        auto anima = [&](int id) {
            return chip(id)->findChild<QVariantAnimation*>()->state() == QAbstractAnimation::Running;
        };
        // The property already holds the new state while the color is still on its way, so it can
        // be read without waiting.
        QCOMPARE(chip(1)->property("enFiltro").toBool(), false);
        QCOMPARE(chip(2)->property("enFiltro").toBool(), true);
        QCOMPARE(chip(3)->property("enFiltro").toBool(), false);
        QVERIFY(anima(1));
        QVERIFY(anima(2));
        QVERIFY(!anima(3));
    }
};

NUVRA_PRUEBA(PruebaChipsEtiquetas)

#include "prueba_chips_etiquetas.moc"
