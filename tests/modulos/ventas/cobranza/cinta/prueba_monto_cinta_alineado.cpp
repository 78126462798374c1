#include "apoyo/prueba.h"
#include "modulos/ventas/cobranza/cinta/cinta_lista_modelo.h"
#include "modulos/ventas/cobranza/cinta/monto_cinta_alineado.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QTest>

using namespace nuvra;

namespace {

EstiloTexto estilo(qreal tamano = 14, QColor color = {}, int peso = 600) {
    EstiloTexto e;
    e.tamano = tamano;
    e.peso = peso;
    e.color = color;
    return e;
}

// La celda dibujada sobre fondo transparente.
QImage dibujo(MontoCintaAlineado& celda) {
    QImage img(celda.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    celda.render(&img, {}, {}, QWidget::DrawChildren);
    return img;
}

bool columnaVacia(const QImage& img, int desde, int hasta) {
    for (int x = desde; x < hasta; ++x)
        for (int y = 0; y < img.height(); ++y)
            if (qAlpha(img.pixel(x, y)) != 0) return false;
    return true;
}

} // namespace

class PruebaMontoCintaAlineado : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void partes_data() {
        QTest::addColumn<double>("monto");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("faltanDecimales");
        QTest::newRow("con decimales") << 1234.5 << QStringLiteral("+ 1,234.50") << false;
        QTest::newRow("negativo entero") << -200.0 << QStringLiteral("- 200") << true;
        QTest::newRow("cero") << 0.0 << QStringLiteral("+ 0") << true;
        QTest::newRow("millones") << 1000000.07 << QStringLiteral("+ 1,000,000.07") << false;
        QTest::newRow("signo antes de redondear") << -0.004 << QStringLiteral("- 0") << true;
        QTest::newRow("cero negativo") << -0.0 << QStringLiteral("+ 0") << true;
        QTest::newRow("redondea a entero") << 99.999 << QStringLiteral("+ 100") << true;
    }
    void partes() {
        QFETCH(double, monto);
        QFETCH(QString, texto);
        QFETCH(bool, faltanDecimales);
        const auto p = partesMontoCinta(monto);
        QCOMPARE(p.texto, texto);
        QCOMPARE(p.faltanDecimales, faltanDecimales);
        QCOMPARE(p.relleno, QStringLiteral(".00"));
    }

    // Tres renglones seguidos ponen sus unidades en la misma columna; el primero y el
    // último llevan el ".00" invisible.
    void unidadesEnLaMismaColumna() {
        MontoCintaAlineado a(1500, estilo()), b(-1500.25, estilo()), c(0, estilo());
        QCOMPARE(a.width(), 96);
        const QFontMetricsF fm(a.fuenteTexto());
        const qreal tresLetras = fm.horizontalAdvance(QStringLiteral(".00"));
        for (MontoCintaAlineado* celda : {&a, &b, &c}) {
            // La línea entera (con o sin relleno) termina en el borde derecho.
            QCOMPARE(celda->rectLinea().right(), 96.0);
            // Y el texto visible termina donde empezaría ".00": las unidades, a la misma
            // distancia del borde en las tres.
            const qreal finVisible = celda->rectLinea().left() + fm.horizontalAdvance(celda->partes().texto);
            QCOMPARE(celda->partes().faltanDecimales ? 96.0 - finVisible : 0.0,
                     celda->partes().faltanDecimales ? tresLetras : 0.0);
        }
        // El relleno no se ve: la zona de ".00" queda sin pintar.
        const QImage img = dibujo(a);
        QVERIFY(columnaVacia(img, int(std::ceil(96 - tresLetras)) + 1, 96));
        QVERIFY(!columnaVacia(dibujo(b), int(std::ceil(96 - tresLetras)) + 1, 96));
    }

    void reglas() {
        const QColor rojo(0xC6, 0x28, 0x28);
        MontoCintaAlineado ambas(10, estilo(14, Qt::blue), {.subrayar = true, .lineaSuperior = true, .color = rojo});
        QCOMPARE(ambas.colorReglas(), rojo);
        const QImage img = dibujo(ambas);
        // Arriba la gruesa (cubre la primera fila entera), abajo la delgada.
        QCOMPARE(img.pixelColor(2, 0), rojo);
        // La delgada cubre la última fila a medias: el mismo color, con transparencia.
        const QColor abajo = img.pixelColor(2, img.height() - 1);
        QVERIFY(abajo.alpha() > 0 && abajo.alpha() < 255);
        QVERIFY(qAbs(abajo.red() - rojo.red()) <= 3 && qAbs(abajo.green() - rojo.green()) <= 3 &&
                qAbs(abajo.blue() - rojo.blue()) <= 3);

        MontoCintaAlineado delEstilo(10, estilo(14, Qt::blue), {.subrayar = true});
        QCOMPARE(delEstilo.colorReglas(), QColor(Qt::blue));
        QCOMPARE(qAlpha(dibujo(delEstilo).pixel(2, 0)), 0);
        MontoCintaAlineado delTema(10, estilo(), {.lineaSuperior = true});
        QCOMPARE(delTema.colorReglas(), AppTheme::actual().colores.onSurface);
        MontoCintaAlineado sinReglas(10, estilo());
        const QImage limpia = dibujo(sinReglas);
        QCOMPARE(qAlpha(limpia.pixel(2, 0)), 0);
        QCOMPARE(qAlpha(limpia.pixel(2, limpia.height() - 1)), 0);
    }

    // Las cifras, el signo, el espacio, "$", "," y "." miden lo mismo en cada tamaño y peso de
    // la cinta, con la letra que lleva el programa (no la monoespaciada que tenga el equipo).
    void cifrasDeIgualAncho_data() {
        QTest::addColumn<int>("tamano");
        QTest::addColumn<int>("peso");
        QTest::newRow("renglón") << 12 << 600;
        QTest::newRow("movimiento") << 12 << 700;
        QTest::newRow("subtotal") << 12 << 900;
        QTest::newRow("destacado") << 14 << 800;
        QTest::newRow("grande") << 28 << 400;
    }
    void cifrasDeIgualAncho() {
        QFETCH(int, tamano);
        QFETCH(int, peso);
        const QFont f = MontoCintaAlineado(1, estilo(tamano, {}, peso)).fuenteTexto();
        QCOMPARE(QFontInfo(f).family(), QStringLiteral("Liberation Mono"));
        const QFontMetricsF fm(f);
        const qreal cero = fm.horizontalAdvance(QLatin1Char('0'));
        QVERIFY(cero > 0);
        for (const QChar c : QStringLiteral("0123456789$,.+- "))
            QVERIFY2(qFuzzyCompare(fm.horizontalAdvance(c), cero), qPrintable(QString(c)));
        // Dos montos con el mismo número de caracteres miden igual.
        QCOMPARE(fm.horizontalAdvance(QStringLiteral("+ 1,111.11")),
                 fm.horizontalAdvance(QStringLiteral("- 9,880.00")));
    }

    // Lo que no cabe no se parte en dos líneas ni se recorta: la celda crece hasta el monto.
    void montoGrandeSeVeEntero() {
        MontoCintaAlineado grande(123456789.5, estilo(28));
        QVERIFY(grande.width() > 96);
        QCOMPARE(grande.width(), anchoCeldaMontoCinta(grande.partes(), estilo(28)));
        QVERIFY(grande.rectLinea().left() >= 0);
        QCOMPARE(grande.rectLinea().right(), qreal(grande.width()));
        // Una sola línea: la altura es la de una línea de la letra (más las rayas).
        const QFontMetricsF fm(grande.fuenteTexto());
        QVERIFY(grande.height() < 2 * fm.height());
        QCOMPARE(grande.fuenteTexto().pixelSize(), 28);
        QCOMPARE(grande.fuenteTexto().weight(), QFont::Weight(600));
    }

    // En la lista de la cinta la columna de montos toma el ancho del más grande (un millón
    // no cabe en los 96 px de siempre) y es la misma en todos los renglones.
    void columnaDeLaListaCreceAlMasAncho() {
        CintaCxcMovimiento chico, millon;
        chico.monto = 12.5;
        millon.monto = 1234567.89;
        ElementoListaCinta a, b;
        a.tipo = b.tipo = ElementoListaCinta::Tipo::movimiento;
        a.movimiento = chico;
        b.movimiento = millon;
        QList<ElementoListaCinta> solos{a};
        igualarAnchoMontosCinta(solos);
        QCOMPARE(solos.first().anchoMonto, MontoCintaAlineado::ancho);
        QList<ElementoListaCinta> lista{a, b,
                                        elementoResumenCinta(1234580.39, QStringLiteral("Total"), true)};
        igualarAnchoMontosCinta(lista);
        EstiloTexto total;
        total.tamano = 14;
        total.peso = 900;
        const int necesario = anchoCeldaMontoCinta(partesMontoCinta(1234580.39), total);
        QVERIFY(necesario > MontoCintaAlineado::ancho);
        for (const auto& e : lista)
            QCOMPARE(e.anchoMonto, necesario);
    }
};

NUVRA_PRUEBA(PruebaMontoCintaAlineado)
#include "prueba_monto_cinta_alineado.moc"
