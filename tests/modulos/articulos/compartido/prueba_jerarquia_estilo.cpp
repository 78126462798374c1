/*
 * Pins down the fixed texts, colours, margins and widgets that JerarquiaEtiquetasEstilo gives each
 * level of the tag hierarchy. The first test covers captions, which are plain strings; the second
 * covers colours and built widgets, and ends by painting a card into an image. Neither needs a
 * backend or a visible window.
 */
#include "apoyo/prueba.h"
#include "modulos/articulos/compartido/jerarquia_etiquetas_estilo.h"

#include <QLabel>
#include <QLayout>
#include <QTest>
#include <memory>

using namespace nuvra;
using namespace Qt::StringLiterals;
using N = NivelJerarquiaEtiquetas;

// Colores, palabras, leyendas y tarjetas de los niveles de la clasificación.
class PruebaJerarquiaEstilo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void leyendas() {
        using E = JerarquiaEtiquetasEstilo;
        // Zero takes the plural form, and one the singular.
        QCOMPARE(E::leyendaNivel(0, u"etiquetas"_s, u"etiqueta"_s), u"(0 etiquetas)"_s);
        QCOMPARE(E::leyendaGlobalesEtiquetas(1), u"(1 etiqueta)"_s);
        QCOMPARE(E::leyendaNivel(1, u"grupos"_s, u"grupo"_s), u"(1 grupo)"_s);
        // The arguments are count, hidden, order and multiple. Each flag adds its word only when
        // true, so (3, false, 2, true) ends in Varias without Oculto.
        QCOMPARE(E::leyendaGrupo(3, false, 2, true), u"(3 etiquetas) · Orden 2 · Varias"_s);
        QCOMPARE(E::leyendaGrupo(0, true, 1, false), u"(0 etiquetas) · Orden 1 · Oculto"_s);
        QCOMPARE(E::leyendaSubGrupo(1, true, 4), u"(1 etiqueta) · Orden 4 · Oculto"_s);
        QCOMPARE(E::leyendaSubCategoria(1, true), u"(1 grupo) · Oculta"_s);
        QCOMPARE(E::leyendaCategoria(2), u"(2 grupos)"_s);
        QCOMPARE(E::leyendaDepartamentoRaiz(1), u"(1 global departamentos)"_s);
        QCOMPARE(textoNivelJerarquia(N::grupo), u"NivelJerarquiaEtiquetas.grupo"_s);
    }

    void coloresYTarjetas() {
        using E = JerarquiaEtiquetasEstilo;
        for (int n = 0; n <= int(N::etiqueta); ++n) {
            // A hidden level loses its own colour: the same grey is expected from the first level
            // to etiqueta.
            QCOMPARE(E::colorIcono(N(n), true), QColor(0x9E, 0x9E, 0x9E));
            // Solo la tarjeta de etiqueta va sin borde.
            QCOMPARE(E::decoracion(N(n)).borde.alpha() == 0, N(n) == N::etiqueta);
        }
        QCOMPARE(E::colorIcono(N::etiqueta), QColor(0x21, 0x21, 0x21));
        QCOMPARE(E::colorIcono(N::departamento), QColor(0x0D, 0x47, 0xA1));
        QCOMPARE(E::palabraNivel(N::subCategoria), u"SubCategoría"_s);
        QCOMPARE(E::decoracion(N::departamento).radio, 6);
        QCOMPARE(E::margenesTarjeta(N::subGrupo), QMargins(6, 0, 2, 0));

        // The builders return a widget without a parent, so the test takes ownership.
        std::unique_ptr<QLabel> oculta(E::badgeNivel(N::grupo, true));
        QCOMPARE(oculta->text(), u"Grupo"_s);
        QVERIFY(oculta->styleSheet().contains(u"#9e9e9e"_s));
        std::unique_ptr<QWidget> fila(
            E::filaTituloUnaLinea(u"   "_s, E::subtituloNivel(), E::tituloGrupo(), N::grupo, u"Marca"_s));
        QVERIFY(fila->findChild<QLabel*>(u"badgeNivelJerarquia"_s));
        // Blank secondary text must create no label at all, not an empty one.
        QVERIFY(!fila->findChild<QLabel*>(u"secundarioNivel"_s));
        std::unique_ptr<QWidget> conSecundario(E::filaTituloUnaLinea(
            u"(2 etiquetas)"_s, E::subtituloNivel(), E::tituloGrupo(), N::grupo, u"Marca"_s, false, u"G"_s));
        QCOMPARE(conSecundario->findChild<QLabel*>(u"badgeNivelJerarquia"_s)->text(), u"G"_s);
        QCOMPARE(conSecundario->findChild<QLabel*>(u"secundarioNivel"_s)->text(), u"(2 etiquetas)"_s);

        TarjetaJerarquiaEtiquetas tarjeta(N::etiqueta, new QLabel(u"Rojo"_s), QMargins(2, 0, 2, 0));
        // The left margin adds 8 outside, 3 for the stripe and the 2 passed in, 13 in all; the
        // right adds 4 and 2.
        QCOMPARE(tarjeta.layout()->contentsMargins(), QMargins(8 + 3 + 2, 0, 4 + 2, 0));
        tarjeta.resize(200, 30);
        QImage img(tarjeta.size(), QImage::Format_ARGB32);
        img.fill(Qt::white);
        tarjeta.render(&img);
        // La franja de 3 px del color del nivel, dentro de los márgenes.
        QCOMPARE(img.pixelColor(9, 15), QColor(0x21, 0x21, 0x21));
    }
};

NUVRA_PRUEBA(PruebaJerarquiaEstilo)
#include "prueba_jerarquia_estilo.moc"
