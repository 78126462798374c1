#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/impresion/niimbot/niimbot_catalogo_rollos.h"
#include "core/impresion/niimbot/render_etiqueta_cable.h"

#include <QImage>
#include <QRect>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

RolloNiimbot rolloCable() {
    return rolloNiimbotPorOmision();
}

RolloNiimbot rolloLiso() {
    return RolloNiimbot{QStringLiteral("12 x 40 mm"), 12, 40, 0, std::nullopt};
}

bool tinta(const QImage& im, int x, int y) {
    const QRgb p = im.pixel(x, y);
    return (299 * qRed(p) + 587 * qGreen(p) + 114 * qBlue(p)) / 1000 < 160;
}

// La caja con tinta dentro de las columnas [desde, hasta).
QRect cajaConTinta(const QImage& im, int desde, int hasta) {
    QRect caja;
    for (int x = desde; x < hasta; ++x)
        for (int y = 0; y < im.height(); ++y)
            if (tinta(im, x, y)) caja |= QRect(x, y, 1, 1);
    return caja;
}

int puntosPuestos(const NiimbotBitmap& b) {
    int n = 0;
    for (const QByteArray& fila : b.filas)
        for (char c : fila)
            n += __builtin_popcount(static_cast<unsigned char>(c));
    return n;
}

} // namespace

Q_DECLARE_METATYPE(RolloNiimbot)

// El dibujo de una etiqueta de cable: dónde cae la bandera, el texto ajustado y el bitmap.
class PruebaRenderEtiquetaCable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Hecha a mano: rollo de cable 74 + 35 mm (872 y 592 puntos) y el liso de 12 x 40.
    void geometria_data() {
        QTest::addColumn<RolloNiimbot>("rollo");
        QTest::addColumn<bool>("colaPrimero");
        QTest::addColumn<double>("desfase");
        QTest::addColumn<int>("largo");
        QTest::addColumn<int>("inicio");
        QTest::addColumn<int>("fin");
        QTest::newRow("cable") << rolloCable() << false << 0.0 << 872 << 0 << 592;
        QTest::newRow("cable, cola primero") << rolloCable() << true << 0.0 << 872 << 280 << 872;
        QTest::newRow("cola primero, desfase positivo") << rolloCable() << true << 5.0 << 872 << 280 << 872;
        QTest::newRow("cola primero, desfase mayor que la cola") << rolloCable() << true << -40.0 << 872 << 0 << 592;
        QTest::newRow("cola primero, desfase -10 mm") << rolloCable() << true << -10.0 << 872 << 200 << 792;
        QTest::newRow("desfase +10 mm") << rolloCable() << false << 10.0 << 872 << 80 << 672;
        QTest::newRow("desfase mayor que la cola") << rolloCable() << false << 50.0 << 872 << 280 << 872;
        QTest::newRow("desfase negativo") << rolloCable() << false << -5.0 << 872 << 0 << 592;
        QTest::newRow("medio punto") << rolloCable() << false << 0.0625 << 872 << 1 << 593;
        QTest::newRow("liso") << rolloLiso() << false << 0.0 << 320 << 0 << 320;
        QTest::newRow("liso, cola primero y desfase") << rolloLiso() << true << 7.0 << 320 << 0 << 320;
    }
    void geometria() {
        QFETCH(RolloNiimbot, rollo);
        QFETCH(bool, colaPrimero);
        QFETCH(double, desfase);
        QFETCH(int, largo);
        QFETCH(int, inicio);
        QFETCH(int, fin);
        const auto g = GeometriaEtiquetaCable::calcular(rollo, colaPrimero, desfase);
        QCOMPARE(g.largoTotal, largo);
        QCOMPARE(g.inicioBandera, inicio);
        QCOMPARE(g.finBandera, fin);
        QCOMPARE(g.alto, 96);
    }

    // Un diseño en blanco: etiqueta blanca y ningún punto puesto; el liso da 320 × 96 y 320
    // renglones de 12 bytes.
    void disenoEnBlanco() {
        const auto r = esperar(renderizarEtiquetaCable({QStringLiteral("  "), QString(), true}, rolloLiso(), false, 0));
        QCOMPARE(r.imagen.size(), QSize(320, 96));
        QCOMPARE(r.bitmap.alto, 320);
        QCOMPARE(r.bitmap.filas.size(), 320);
        QCOMPARE(r.bitmap.filas.first().size(), 12);
        QCOMPARE(puntosPuestos(r.bitmap), 0);
        QVERIFY(cajaConTinta(r.imagen, 0, 320).isNull());
    }

    // A dos caras en el rollo de cable: la tinta de cada mitad centrada en su mitad y la de la
    // segunda, la de la primera vuelta media vuelta (salvo unos puntos de orilla: Qt suaviza
    // distinto las letras de cabeza, y con Roboto, que no trae ajuste a la rejilla, difieren
    // cerca de un 7 % de los puntos con tinta).
    void dosCaras() {
        const auto r = esperar(
            renderizarEtiquetaCable({QStringLiteral("RACK 2"), QStringLiteral("PUERTO 14"), true}, rolloCable(), false, 0));
        const QImage& im = r.imagen;
        const int mitad = 296;
        const QRect a = cajaConTinta(im, 0, mitad);
        const QRect b = cajaConTinta(im, mitad, 592);
        QVERIFY(!a.isNull() && !b.isNull());
        QVERIFY(cajaConTinta(im, 592, 872).isNull());
        QVERIFY2(std::abs(a.center().x() - mitad / 2) <= 2, qPrintable(QString::number(a.center().x())));
        QVERIFY(std::abs(b.center().x() - (mitad + mitad / 2)) <= 2);
        QVERIFY(std::abs(a.center().y() - 48) <= 2 && std::abs(b.center().y() - 48) <= 2);
        int distintos = 0;
        int conTinta = 0;
        for (int x = 0; x < mitad; ++x)
            for (int y = 0; y < 96; ++y) {
                const bool t = tinta(im, x, y);
                conTinta += t;
                distintos += t != tinta(im, 591 - x, 95 - y);
            }
        QVERIFY2(distintos * 10 < conTinta, qPrintable(QStringLiteral("%1 de %2").arg(distintos).arg(conTinta)));
        // El bitmap sigue al dibujo: la fila i es la columna i, el punto 0 sale de abajo.
        const QByteArray fila = r.bitmap.filas[a.center().x()];
        int puestos = 0;
        for (char c : fila)
            puestos += __builtin_popcount(static_cast<unsigned char>(c));
        QVERIFY(puestos > 0);
    }

    // Sin cola, o sin "dos caras", una sola área derecha sobre toda la bandera. (Un texto de
    // tinta simétrica: el centro de la tinta es el del renglón; el "1" de Roboto, por ejemplo,
    // lleva mucho aire a la derecha.)
    void unaSolaArea_data() {
        QTest::addColumn<RolloNiimbot>("rollo");
        QTest::addColumn<bool>("dobleCara");
        QTest::addColumn<int>("fin");
        QTest::newRow("dos caras sin cola") << rolloLiso() << true << 320;
        QTest::newRow("cola sin dos caras") << rolloCable() << false << 592;
    }
    void unaSolaArea() {
        QFETCH(RolloNiimbot, rollo);
        QFETCH(bool, dobleCara);
        QFETCH(int, fin);
        const auto r = esperar(renderizarEtiquetaCable({QStringLiteral("SW-08"), QString(), dobleCara}, rollo, false, 0));
        const QRect caja = cajaConTinta(r.imagen, 0, r.imagen.width());
        QVERIFY2(std::abs(caja.center().x() - fin / 2) <= 2, qPrintable(QStringLiteral("%1 %2 %3").arg(caja.left()).arg(caja.right()).arg(fin)));
        QVERIFY(caja.width() > fin / 3);
    }

    // Dos renglones que no caben ni a 8 puntos se dibujan al primer tamaño de 8 o menos
    // (37.8 − 30), centrados y saliéndose por los dos lados del área.
    void renglonesLargos() {
        const QString largo(120, u'W');
        QImage lienzo(10, 10, QImage::Format_RGBA8888);
        lienzo.setDotsPerMeterX(2835);
        lienzo.setDotsPerMeterY(2835);
        QCOMPARE(tamanoTextoEtiquetaCable({largo, largo}, QSizeF(296, 96), &lienzo), 37.8 - 30);
        QCOMPARE(tamanoTextoEtiquetaCable({QStringLiteral("A")}, QSizeF(592, 96), &lienzo), 75.6);
        const auto r = esperar(renderizarEtiquetaCable({largo, largo, true}, rolloCable(), false, 0));
        // La primera mitad [0, 296) se sale por la izquierda (cortada en 0) y entra en la segunda.
        QVERIFY(!cajaConTinta(r.imagen, 0, 4).isNull());
        QVERIFY(!cajaConTinta(r.imagen, 600, 872).isNull());
    }

    // Un cuarto de vuelta a la derecha: la salida (j, i) es la entrada (i, 95 − j).
    void rotacion() {
        const int ancho = 3;
        QByteArray rgba(ancho * 96 * 4, '\0');
        auto poner = [&](int x, int y, char v) { rgba[(y * ancho + x) * 4] = v; };
        poner(0, 95, 'a');
        poner(2, 95, 'b');
        poner(1, 0, 'c');
        const QByteArray r = rotarRgbaVertical(rgba, ancho);
        QCOMPARE(r.size(), ancho * 384);
        auto leer = [&](int j, int i) { return r[(i * 96 + j) * 4]; };
        QCOMPARE(leer(0, 0), 'a');
        QCOMPARE(leer(0, 2), 'b');
        QCOMPARE(leer(95, 1), 'c');
    }

    // Un rollo sin largo no se puede dibujar.
    void rolloSinLargo() {
        const RolloNiimbot vacio{QStringLiteral("nada"), 12, 0, 0, std::nullopt};
        bool fallo = false;
        try {
            esperar(renderizarEtiquetaCable({QStringLiteral("X"), QString(), false}, vacio, false, 0));
        } catch (const ErrorDibujoEtiquetaCable& e) {
            fallo = QString::fromUtf8(e.what()) == QStringLiteral("No se pudo dibujar la etiqueta");
        }
        QVERIFY(fallo);
    }
};

NUVRA_PRUEBA(PruebaRenderEtiquetaCable)
#include "prueba_render_etiqueta_cable.moc"
