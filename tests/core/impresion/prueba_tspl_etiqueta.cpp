/*
 * Checks the TSPL commands that TsplEtiqueta generates for article labels against literal text.
 * The label cases build an article with etiqueta(), pair it with the default settings or an
 * altered copy, and compare positions, fonts and content. The remaining cases exercise the pieces
 * underneath: batch bytes, QR content and line wrapping. No case leaves state behind for another,
 * so their order does not matter.
 */
#include "apoyo/prueba.h"
#include "core/impresion/tspl_etiqueta.h"

#include <QTest>

using namespace nuvra;

namespace {

DatosEtiquetaArticulo etiqueta(const QString& nombre, const QString& sku = {}, int copias = 1) {
    DatosEtiquetaArticulo d;
    d.nombre = nombre;
    d.sku = sku;
    d.copias = copias;
    return d;
}

// Only the size changes; the other settings keep their defaults.
ConfigImpresoraEtiquetas tamano(double ancho, double alto) {
    return ConfigImpresoraEtiquetas{}.copyWith([&](auto& c) {
        c.anchoMm = ancho;
        c.altoMm = alto;
    });
}

} // namespace

class PruebaTsplEtiqueta : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // La etiqueta de fábrica (50 × 25 mm) con un nombre de cinco renglones, de los que caben
    // cuatro por el SKU, escrita a mano.
    void programaDeFabrica() {
        // The QR is 33 modules of 5 dots, 165 wide, so the text column starts at 12 + 165 + 12 =
        // 189. Twelve characters fit per line (HEXAGONAL DE) but fourteen do not (INOXIDABLE 1/4),
        // so "1/4" becomes the fifth line and is dropped from the text, while the QR keeps the
        // whole name.
        const QString esperado = QStringLiteral(
            "SIZE 50 mm,25 mm\n"
            "GAP 2 mm,0\n"
            "DIRECTION 1\n"
            "REFERENCE 0,0\n"
            "DENSITY 8\n"
            "SPEED 4\n"
            "CODEPAGE 1252\n"
            "CLS\n"
            "QRCODE 12,18,M,5,A,0,M2,S0,\"Tornillo hexagonal de acero inoxidable 1/4|TOR-14\"\n"
            "TEXT 189,12,\"3\",0,1,1,\"TORNILLO\"\n"
            "TEXT 189,42,\"3\",0,1,1,\"HEXAGONAL DE\"\n"
            "TEXT 189,72,\"3\",0,1,1,\"ACERO\"\n"
            "TEXT 189,102,\"3\",0,1,1,\"INOXIDABLE\"\n"
            "TEXT 189,137,\"2\",0,1,1,\"TOR-14\"\n"
            "PRINT 1,1\n"
            "\n");
        QCOMPARE(TsplEtiqueta::construir(etiqueta(QStringLiteral("Tornillo hexagonal de acero inoxidable 1/4"),
                                                  QStringLiteral(" TOR-14 ")),
                                         ConfigImpresoraEtiquetas{}),
                 esperado);
    }

    // En 50 × 25 con SKU, precio y código de barras el nombre conserva sus dos renglones: las
    // barras bajan de alto para que su texto no se salga de la etiqueta.
    void dosRenglonesConTodo() {
        const auto conTodo = ConfigImpresoraEtiquetas{}.copyWith([](auto& c) {
            c.incluirPrecio = true;
            c.incluirCodigoBarras = true;
        });
        DatosEtiquetaArticulo d = etiqueta(QStringLiteral(u"Audífonos in-ear"), QStringLiteral("AUD-1"));
        d.precio = 349;
        d.codigoBarras = QStringLiteral("7501234567890");
        QCOMPARE(TsplEtiqueta::lineasNombre(d, conTodo),
                 (QStringList{QStringLiteral(u"AUDÍFONOS"), "IN-EAR"}));
        const QString p = TsplEtiqueta::construir(d, conTodo);
        // The shorter content gives a 29-module QR, so the column moves to 12 + 145 + 12 = 169.
        // The bars end at 139 + 25 = 164, the same bottom edge as the 124 + 40 of the "precio y
        // barras" row.
        const QString esperado = QStringLiteral(u"TEXT 169,12,\"3\",0,1,1,\"AUDÍFONOS\"\n"
                                                "TEXT 169,42,\"3\",0,1,1,\"IN-EAR\"\n"
                                                "TEXT 169,77,\"2\",0,1,1,\"AUD-1\"\n"
                                                "TEXT 169,104,\"3\",0,1,1,\"$349.00\"\n"
                                                "BARCODE 169,139,\"128\",25,1,0,1,2,\"7501234567890\"\n"
                                                "PRINT 1,1\n");
        QVERIFY2(p.contains(esperado), qPrintable(p));
    }

    // Qt Test runs renglones() once per row defined here.
    void renglones_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<ConfigImpresoraEtiquetas>("config");
        QTest::addColumn<QStringList>("contiene");
        QTest::addColumn<QStringList>("falta");
        QTest::newRow("30x20 baja la celda a 4")
            << "Tornillo" << tamano(30, 20) << QStringList{"QRCODE 10,22,M,4,A,0,M2,S0,"} << QStringList{};
        // The QR must run straight into PRINT, with no text command between them.
        QTest::newRow("angosta: solo QR") << "Tornillo" << tamano(20, 25)
                                          << QStringList{"CLS\nQRCODE 10,28,M,5,", "\"\nPRINT 1,1\n\n"}
                                          << QStringList{"TEXT", "BARCODE"};
        const auto conTodo = ConfigImpresoraEtiquetas{}.copyWith([](auto& c) {
            c.incluirPrecio = true;
            c.incluirCodigoBarras = true;
            c.nivelEccQr = QStringLiteral("Q");
        });
        // Without a SKU the price moves up to 47 and nothing uses font "2". The tab in the barcode
        // comes out as a space.
        QTest::newRow("precio y barras")
            << "Tornillo" << conTodo
            << QStringList{"QRCODE 12,28,Q,5,", "TEXT 169,12,\"3\",0,1,1,\"TORNILLO\"\n",
                           "TEXT 169,47,\"3\",0,1,1,\"$12.50\"\n",
                           "BARCODE 169,124,\"128\",40,1,0,1,2,\"750 12\"\n"}
            << QStringList{"\"2\""};
        // Double quotes delimit TSPL strings, so they become apostrophes, and backslashes become
        // slashes, in both the text and the QR.
        QTest::newRow("comillas y diagonales") << "Llave \"3/8\" \\ x" << ConfigImpresoraEtiquetas{}
                                               << QStringList{"\"LLAVE '3/8' /\"", "\"X\"", "\"Llave '3/8' / x"}
                                               << QStringList{"\\"};
    }
    void renglones() {
        QFETCH(QString, nombre);
        QFETCH(ConfigImpresoraEtiquetas, config);
        QFETCH(QStringList, contiene);
        QFETCH(QStringList, falta);
        DatosEtiquetaArticulo d = etiqueta(nombre);
        // Price and barcode are set for every row, so only the configuration decides whether they
        // are printed.
        d.precio = 12.5;
        d.codigoBarras = QStringLiteral("750\t12");
        const QString p = TsplEtiqueta::construir(d, config);
        for (const QString& c : contiene)
            QVERIFY2(p.contains(c), qPrintable(c + QStringLiteral("\n---\n") + p));
        for (const QString& c : falta)
            QVERIFY2(!p.contains(c), qPrintable(c + QStringLiteral("\n---\n") + p));
    }

    void lote() {
        // Articles with 0 or -1 copies produce no block, and 900 copies are capped at 500.
        const auto bloques = TsplEtiqueta::bloquesLote(
            {etiqueta(QStringLiteral("Llave 10€"), {}, 0), etiqueta(QStringLiteral("Llave 10€ ñ"), {}, 900),
             etiqueta(QStringLiteral("Pinza"), {}, -1)},
            ConfigImpresoraEtiquetas{});
        QCOMPARE(bloques.size(), 1);
        const QByteArray& b = bloques.first();
        // Text goes out as one byte per character: Ñ is D1, ñ is F1, and € turns into "?".
        QVERIFY(b.contains("\"LLAVE 10? \xd1\""));
        QVERIFY(b.contains("Llave 10? \xf1"));
        QVERIFY(b.endsWith("PRINT 500,1\n\n"));
    }

    void contenidoQr() {
        // Both kinds of vertical bar and the backtick become spaces, which keeps "|" free as the
        // separator before the SKU. Runs of spaces collapse, and the 12 resulting characters are
        // padded to 42.
        QCOMPARE(TsplEtiqueta::contenidoQr(etiqueta(QStringLiteral(" a|b\uFF5Cc`d   e "), QStringLiteral(" S1 "))),
                 QStringLiteral("a b c d e|S1").leftJustified(42));
        // The cut falls on the name, never on the SKU: 116 x's + "|" + "SKU" = 120.
        const QString largo = TsplEtiqueta::contenidoQr(etiqueta(QString(130, u'x'), QStringLiteral("SKU")));
        QCOMPARE(largo.size(), 120);
        QVERIFY(largo.endsWith(QStringLiteral("x|SKU")));
    }

    void partir_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("limite");
        QTest::addColumn<QStringList>("lineas");
        // A word wider than the line is split: 20 letters at width 8 give 8 + 8 + 4.
        QTest::newRow("palabra larga") << "ABCDEFGHIJKLMNOPQRST" << 8 << 5
                                       << QStringList{"ABCDEFGH", "IJKLMNOP", "QRST"};
        QTest::newRow("con límite") << "ABCDEFGHIJKLMNOPQRST" << 8 << 2 << QStringList{"ABCDEFGH", "IJKLMNOP"};
        // "uno dos" takes 7 of 8 columns; adding "tres" would need 12, so it starts a new line.
        QTest::newRow("palabras") << "  uno dos   tres cuatro " << 8 << 5 << QStringList{"uno dos", "tres", "cuatro"};
        QTest::newRow("ancho 0") << "uno" << 0 << 5 << QStringList{};
    }
    void partir() {
        QFETCH(QString, texto);
        QFETCH(int, ancho);
        QFETCH(int, limite);
        QFETCH(QStringList, lineas);
        QCOMPARE(TsplEtiqueta::partirRenglones(texto, ancho, limite), lineas);
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp.
NUVRA_PRUEBA(PruebaTsplEtiqueta)
#include "prueba_tspl_etiqueta.moc"
