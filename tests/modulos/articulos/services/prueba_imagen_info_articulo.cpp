/*
 * Checks how an article becomes shareable text and then a JPEG with its photo on top. The tests
 * follow the same path as the data: the article is turned into text lines, the photo size gives
 * the layout measures, long text is cut into lines, and a last step paints everything and encodes
 * it. The composition test recomputes the canvas height from those same measures, so a change in
 * proportions shows up there as well as in the measures test. Text widths depend on the
 * application font, which is fixed before every test and put back afterwards.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "modulos/articulos/services/imagen_info_articulo.h"

#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <cmath>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Holds the awkward input the text tests rely on: padded name and SKU, a price with cents and an
// HTML description. Removing the padding or the tags would leave trimming and tag stripping
// untested.
ArticuloListaItem articulo() {
    ArticuloListaItem a;
    a.nombre = QStringLiteral("  CABLE HDMI 2M  ");
    a.sku = QStringLiteral(" HD-2 ");
    a.precioVenta = 1250.5;
    a.stock = 4;
    a.descripcion = QStringLiteral("<p>Cobre <b>puro</b></p>");
    return a;
}

// The size is in pixels, not points, so text widths don't change with the screen's DPI.
QFont fuentePrueba(int px) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(px);
    return f;
}

// JPEG is lossy, so a white area may decode slightly off 255; above 245 in the three channels
// counts as white.
bool casiBlanco(QRgb c) { return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245; }

} // namespace

class PruebaImagenInfoArticulo : public QObject {
    Q_OBJECT

    QFont fuenteAnterior_;

private Q_SLOTS:
    // Qt Test runs this before every test function and data row. The application font is global to
    // the process, so the previous one is kept for cleanup() to restore.
    void init() {
        fuenteAnterior_ = QGuiApplication::font();
        QGuiApplication::setFont(fuentePrueba(14));
    }
    void cleanup() { QGuiApplication::setFont(fuenteAnterior_); }

    void textos_data() {
        QTest::addColumn<bool>("servicio");
        QTest::addColumn<double>("precio");
        QTest::addColumn<QString>("lineaPrecio");
        QTest::addColumn<QString>("disponibilidad");
        // A whole price shows no decimals, while 1250.5 in the rows below gets a thousands comma
        // and two decimals.
        QTest::newRow("precio propio") << false << 99.0 << "Precio: $99" << "Disponible: 4 pzas";
        QTest::newRow("precio cero: el de venta") << false << 0.0 << "Precio: $1,250.50" << "Disponible: 4 pzas";
        QTest::newRow("precio negativo: el de venta") << false << -3.0 << "Precio: $1,250.50" << "Disponible: 4 pzas";
        // NaN compares false with any number, so a plain "precio <= 0" check would let it through;
        // this row requires the sale price here too.
        QTest::newRow("precio no numérico: el de venta") << false << std::nan("") << "Precio: $1,250.50"
                                                         << "Disponible: 4 pzas";
        // The article still has stock 4, so the empty text comes from esServicio and not from
        // missing stock.
        QTest::newRow("servicio sin disponibilidad") << true << 0.0 << "Precio: $1,250.50" << "";
    }
    void textos() {
        QFETCH(bool, servicio);
        QFETCH(double, precio);
        QFETCH(QString, lineaPrecio);
        QFETCH(QString, disponibilidad);
        ArticuloListaItem a = articulo();
        a.esServicio = servicio;
        const InfoArticuloCompartir i = infoArticuloParaCompartir(a, true, true, precio);
        QCOMPARE(i.nombre, QStringLiteral("CABLE HDMI 2M"));
        QCOMPARE(i.lineaSku, QStringLiteral("SKU: HD-2"));
        QCOMPARE(i.lineaPrecio, lineaPrecio);
        QCOMPARE(i.descripcion, QStringLiteral("Cobre puro"));
        QCOMPARE(i.lineaDisponibilidad, disponibilidad);
    }

    // Sin SKU y con las banderas apagadas quedan solo el nombre y el precio.
    void textosVacios() {
        ArticuloListaItem a = articulo();
        // Blanks alone must give an empty line, not a bare "SKU: " label.
        a.sku = QStringLiteral("   ");
        const InfoArticuloCompartir i = infoArticuloParaCompartir(a, false, false, std::nullopt);
        QVERIFY(i.lineaSku.isEmpty() && i.descripcion.isEmpty() && i.lineaDisponibilidad.isEmpty());
        QCOMPARE(i.lineaPrecio, QStringLiteral("Precio: $1,250.50"));
    }

    void medidas_data() {
        QTest::addColumn<QSize>("foto");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("anchoTexto");
        QTest::addColumn<double>("altoFoto");
        // 2000x1000 shrinks to 1280x640. The base is 1280 / 28 = 45.71, and the text width is the
        // canvas less a margin of 1.1 bases on both sides, about 1179.43.
        QTest::newRow("ancha: 1280 de lienzo") << QSize(2000, 1000) << 1280 << 1280 / 28.0 << 1280 - 2.2 * 1280 / 28.0
                                               << 640.0;
        // 300 / 28 = 10.71 falls below the minimum base of 14, so the margin is 15.4 and the text
        // gets 300 - 30.8 = 269.2.
        QTest::newRow("angosta: base mínima") << QSize(300, 600) << 300 << 14.0 << 269.2 << 600.0;
        QTest::newRow("nunca agranda") << QSize(800, 400) << 800 << 800 / 28.0 << 800 - 2.2 * 800 / 28.0 << 400.0;
    }
    void medidas() {
        QFETCH(QSize, foto);
        QFETCH(int, ancho);
        QFETCH(double, base);
        QFETCH(double, anchoTexto);
        QFETCH(double, altoFoto);
        const MedidasInfoArticulo m = medidasInfoArticulo(foto);
        QCOMPARE(m.ancho, ancho);
        QVERIFY(qFuzzyCompare(m.base, base));
        // Margin and gap are fixed multiples of the base, so they are derived here instead of
        // having their own columns.
        QVERIFY(qFuzzyCompare(m.margen, 1.1 * base));
        QVERIFY(qFuzzyCompare(m.hueco, 0.45 * base));
        QVERIFY2(std::abs(m.anchoTexto - anchoTexto) < 1e-9, qPrintable(QString::number(m.anchoTexto)));
        QVERIFY(qFuzzyCompare(m.altoFoto, altoFoto));
    }

    // Lo que no cabe en el límite de renglones termina en "…"; lo que cabe queda igual.
    void limiteDeRenglones() {
        const QFont f = fuentePrueba(20);
        const QString largo = QStringLiteral("CABLE ").repeated(60);
        const QStringList tres = renglonesBloqueInfo(largo, f, 200, 3);
        QCOMPARE(tres.size(), 3);
        QVERIFY2(tres.last().endsWith(QChar(0x2026)), qPrintable(tres.last()));
        // The ellipsis has to fit within the width too, so it can't simply be appended to a full
        // line.
        QVERIFY(QFontMetricsF(f).horizontalAdvance(tres.last()) <= 200);
        const QStringList ocho = renglonesBloqueInfo(largo, f, 200, 8);
        QCOMPARE(ocho.size(), 8);
        QVERIFY(ocho.last().endsWith(QChar(0x2026)));
        QCOMPARE(renglonesBloqueInfo(QStringLiteral("CABLE CORTO"), f, 200, 3), QStringList{"CABLE CORTO"});
        // Sin límite, el texto entero en tantos renglones como haga falta.
        const QStringList todos = renglonesBloqueInfo(largo, f, 200, 0);
        QVERIFY(todos.size() > 8);
        QVERIFY(!todos.last().endsWith(QChar(0x2026)));
        // Los saltos de la descripción se respetan.
        QCOMPARE(renglonesBloqueInfo(QStringLiteral("uno\ndos"), f, 200, 8), (QStringList{"uno", "dos"}));
    }

    // La foto compuesta: 1280 de ancho, la foto arriba, la raya gris y los textos debajo sobre
    // blanco, aunque la foto sea transparente; con más bloques el lienzo crece.
    void composicion() {
        const InfoArticuloCompartir corto = infoArticuloParaCompartir(articulo(), false, false, std::nullopt);
        // The SKU line is present even with both flags off. Clearing it leaves just name and
        // price, the two blocks the height below adds up.
        InfoArticuloCompartir sinSku = corto;
        sinSku.lineaSku.clear();
        const auto jpeg = esperar(componerImagenConInfoArticulo(
            RespuestaFalsa::pngLiso(QSize(2000, 1000), Qt::transparent), sinSku));
        QVERIFY(jpeg);
        const QImage img = QImage::fromData(*jpeg, "JPEG");
        QCOMPARE(img.width(), 1280);
        const MedidasInfoArticulo m = medidasInfoArticulo(QSize(2000, 1000));
        QVERIFY(casiBlanco(img.pixel(640, 320)));
        // The photo fills rows 0 to 639, so row 642 lands on the line just beneath it. The
        // tolerance of 8 absorbs JPEG loss.
        const QRgb raya = img.pixel(640, 642);
        QVERIFY2(std::abs(qRed(raya) - 0xE5) < 8 && std::abs(qBlue(raya) - 0xEB) < 8, qPrintable(QString::number(raya, 16)));
        QVERIFY(casiBlanco(img.pixel(img.width() - 2, img.height() - 2)));
        // Nombre y precio: dos bloques y un hueco.
        const double nombre = 1.25 * 1.25 * m.base;
        const double precio = 1.25 * 1.3 * m.base;
        // With base 45.71: margins 100.57, photo 640, name 71.43, price 74.29 and gap 20.57 add up
        // to 906.86, rounded up to 907.
        QCOMPARE(img.height(), int(std::ceil(2 * m.margen + m.altoFoto + nombre + precio + m.hueco)));

        const auto completo = esperar(
            componerImagenConInfoArticulo(RespuestaFalsa::pngLiso(QSize(2000, 1000), Qt::red),
                                          infoArticuloParaCompartir(articulo(), true, true, std::nullopt)));
        QVERIFY(completo);
        const QImage otra = QImage::fromData(*completo, "JPEG");
        QCOMPARE(otra.width(), 1280);
        QVERIFY(otra.height() > img.height());
        QVERIFY(qRed(otra.pixel(640, 320)) > 200 && qGreen(otra.pixel(640, 320)) < 60);
    }

    // Lo que no es una foto no da nada, ni en la composición ni en la conversión.
    void bytesIlegibles() {
        const InfoArticuloCompartir i = infoArticuloParaCompartir(articulo(), false, false, std::nullopt);
        // The expected message must be registered before the call that logs it. Qt Test also fails
        // the test if it never arrives, so this checks that the failure is logged under the
        // function's name.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^componerImagenConInfoArticulo: ")));
        QVERIFY(!esperar(componerImagenConInfoArticulo(QByteArray("no es imagen"), i)));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^convertirAJpegFondoBlanco: ")));
        QVERIFY(!esperar(convertirAJpegFondoBlanco(QByteArray("no es imagen"))));
    }
};

NUVRA_PRUEBA(PruebaImagenInfoArticulo)
#include "prueba_imagen_info_articulo.moc"
