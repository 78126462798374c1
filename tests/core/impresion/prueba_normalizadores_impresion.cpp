/*
 * Checks, mostly with tables of input and expected value, the functions that turn saved or typed
 * printer settings into usable ones, and the label configuration built on them. There is no shared
 * state or setup, so the tests can run in any order. The rule they pin down is that a bad value
 * never throws: margins are rounded and clamped, while types, families and JSON fields fall back
 * to a default.
 */
#include "apoyo/prueba.h"
#include "core/impresion/cabeza_impresora.h"
#include "core/impresion/config_etiqueta.h"
#include "core/impresion/impresora_destino.h"
#include "marco/json/json.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace nuvra;

using MargenOpcional = std::optional<double>;
// addColumn() and QFETCH carry values through Qt's meta-type system, which needs to know
// std::optional<double>. The alias gives it one name to use in the rows and in the fetch.
Q_DECLARE_METATYPE(MargenOpcional)

class PruebaNormalizadoresImpresion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rounds to half millimetres, then keeps the result within 0 to 10. 3.26 × 2 = 6.52 goes to 7,
    // so 3.5; 3.24 × 2 = 6.48 goes to 6, so 3.0.
    void margen_data() {
        QTest::addColumn<MargenOpcional>("mm");
        QTest::addColumn<double>("esperado");
        QTest::newRow("3.26") << MargenOpcional(3.26) << 3.5;
        QTest::newRow("3.24") << MargenOpcional(3.24) << 3.0;
        // Exact halves go up: 0.25 × 2 = 0.5 becomes 1, so 0.5. Rounding halves to even would give
        // 0 here, though it would agree on 0.75.
        QTest::newRow("0.25 sube") << MargenOpcional(0.25) << 0.5;
        QTest::newRow("0.75 sube") << MargenOpcional(0.75) << 1.0;
        QTest::newRow("12") << MargenOpcional(12) << 10.0;
        QTest::newRow("-2") << MargenOpcional(-2) << 0.0;
        QTest::newRow("nada") << MargenOpcional() << 0.0;
        // Infinity is treated as no value, not as a very large margin: it gives 0 and not the
        // limit of 10.
        QTest::newRow("infinito") << MargenOpcional(std::numeric_limits<double>::infinity()) << 0.0;
        QTest::newRow("NaN") << MargenOpcional(std::nan("")) << 0.0;
    }
    void margen() {
        QFETCH(MargenOpcional, mm);
        QFETCH(double, esperado);
        const double r = normalizarMargenImpresoraMm(mm);
        QCOMPARE(r, esperado);
        // QCOMPARE takes -0.0 and 0.0 as equal, so the sign is checked apart; a negative zero
        // could otherwise slip in by clamping -2.
        QVERIFY(!std::signbit(r));
    }

    // Bluetooth exists only off the desktop, where it is also what empty text gives; on the
    // desktop both cases become SISTEMA. RED and SISTEMA are the same on either side, whatever the
    // case or the spaces around them.
    void tipoDeImpresora_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("escritorio");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("bluetooth escritorio") << " bluetooth " << true << "SISTEMA";
        QTest::newRow("bluetooth teléfono") << " bluetooth " << false << "BLUETOOTH";
        QTest::newRow("red escritorio") << "red" << true << "RED";
        QTest::newRow("red teléfono") << "red" << false << "RED";
        QTest::newRow("sistema teléfono") << " Sistema" << false << "SISTEMA";
        QTest::newRow("vacío escritorio") << "" << true << "SISTEMA";
        QTest::newRow("vacío teléfono") << "" << false << "BLUETOOTH";
        QTest::newRow("nada teléfono") << QString() << false << "BLUETOOTH";
    }
    void tipoDeImpresora() {
        QFETCH(QString, texto);
        QFETCH(bool, escritorio);
        QFETCH(QString, esperado);
        QCOMPARE(normalizarImpresoraTipo(texto, escritorio), esperado);
    }

    void autocorteYFamilia() {
        // With no choice saved the type decides: the network cuts, the system does not. A saved
        // true or false wins over the type, as the next rows show.
        QCOMPARE(autocorteEfectivo(std::nullopt, QStringLiteral("RED")), true);
        QCOMPARE(autocorteEfectivo(std::nullopt, QStringLiteral("SISTEMA")), false);
        QCOMPARE(autocorteEfectivo(false, QStringLiteral("RED")), false);
        QCOMPARE(autocorteEfectivo(true, QStringLiteral("SISTEMA")), true);

        QCOMPARE(normalizarFamiliaCabeza(QStringLiteral(" pos80 ")), QStringLiteral("POS80"));
        QCOMPARE(normalizarFamiliaCabeza(QStringLiteral("termica")), QStringLiteral("TERMICA"));
        QCOMPARE(normalizarFamiliaCabeza(QStringLiteral("Epson")), QStringLiteral("EPSON"));
        // Case and outer spaces are forgiven but accents are not, so this is an unknown family and
        // ends in GENERAL.
        QCOMPARE(normalizarFamiliaCabeza(QStringLiteral("Térmica")), QStringLiteral("GENERAL"));
        QCOMPARE(normalizarFamiliaCabeza(QString()), QStringLiteral("GENERAL"));
    }

    // Cada fila lee un objeto y mira un campo en su forma de texto.
    void configDesdeJson_data() {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<bool>("escritorio");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("esperado");
        // Values are compared as text so that one column serves numbers, booleans and strings.
        // Measures are doubles and keep their decimal, hence "50.0", while whole-number fields do
        // not.
        const auto fila = [](const char* n, const char* j, bool e, const char* c, const char* x) {
            QTest::newRow(n) << QString::fromUtf8(j) << e << QString::fromLatin1(c) << QString::fromUtf8(x);
        };
        fila("tipo falta", "{}", false, "tipo", "SISTEMA");
        fila("tipo bluetooth escritorio", R"({"tipo":"bluetooth"})", true, "tipo", "SISTEMA");
        fila("tipo bluetooth teléfono", R"({"tipo":"bluetooth"})", false, "tipo", "BLUETOOTH");
        fila("tipo null", R"({"tipo":null})", true, "tipo", "SISTEMA");
        fila("ip número", R"({"ip":5})", true, "ip", "5");
        // The port must be a JSON number: "9200" as text is refused and gives 9100, unlike the
        // measures and the density, which do accept text.
        fila("puerto texto", R"({"puerto":"9200"})", true, "puerto", "9100");
        fila("puerto 70000", R"({"puerto":70000})", true, "puerto", "9100");
        fila("puerto decimal", R"({"puerto":9200.9})", true, "puerto", "9200");
        fila("puerto 65535", R"({"puerto":65535})", true, "puerto", "65535");
        fila("clave falta", "{}", true, "claveTamano", "50x25");
        fila("ancho texto", R"({"anchoMm":"45.5"})", true, "anchoMm", "45.5");
        // Out of range means the default, not the nearest limit: 9.9 gives 50.0 and not 10.
        fila("ancho bajo", R"({"anchoMm":9.9})", true, "anchoMm", "50.0");
        fila("ancho 200", R"({"anchoMm":200})", true, "anchoMm", "200.0");
        fila("alto 5", R"({"altoMm":5})", true, "altoMm", "5.0");
        fila("alto texto raro", R"({"altoMm":"alto"})", true, "altoMm", "25.0");
        fila("gap 0", R"({"gapMm":0})", true, "gapMm", "0.0");
        fila("gap 21", R"({"gapMm":21})", true, "gapMm", "2.0");
        fila("densidad 16", R"({"densidad":16})", true, "densidad", "8");
        fila("densidad texto", R"({"densidad":" 12 "})", true, "densidad", "12");
        // Text has to be a whole number, so "12.5" falls back to 8, while the JSON number 12.9 in
        // the next row is cut to 12.
        fila("densidad texto decimal", R"({"densidad":"12.5"})", true, "densidad", "8");
        fila("densidad decimal", R"({"densidad":12.9})", true, "densidad", "12");
        fila("velocidad 0", R"({"velocidad":0})", true, "velocidad", "4");
        fila("celda 10", R"({"celdaQr":10})", true, "celdaQr", "10");
        fila("celda hexadecimal", R"({"celdaQr":"0x6"})", true, "celdaQr", "6");
        fila("ecc q", R"({"nivelEccQr":"q"})", true, "nivelEccQr", "Q");
        fila("ecc raro", R"({"nivelEccQr":"X"})", true, "nivelEccQr", "M");
        fila("precio true", R"({"incluirPrecio":true})", true, "incluirPrecio", "true");
        // Only a JSON true turns the option on; the text "true" and the number 1 both count as
        // false.
        fila("precio texto", R"({"incluirPrecio":"true"})", true, "incluirPrecio", "false");
        fila("precio 1", R"({"incluirPrecio":1})", true, "incluirPrecio", "false");
        fila("barras true", R"({"incluirCodigoBarras":true})", true, "incluirCodigoBarras", "true");
    }
    void configDesdeJson() {
        QFETCH(QString, entrada);
        QFETCH(bool, escritorio);
        QFETCH(QString, campo);
        QFETCH(QString, esperado);
        // The parse result is dereferenced unchecked, so every row must hold well-formed JSON;
        // what varies is the type or range of its fields.
        const auto c = ConfigImpresoraEtiquetas::fromJson(*json::parsear(entrada), escritorio);
        const Json j = c.toJson();
        QCOMPARE(json::textoDe(j[campo.toStdString()]), esperado);
    }

    void configAJsonYDeVuelta() {
        ConfigImpresoraEtiquetas c;
        // Compares the exact text, so the order of the keys and the ".0" of the measures are part
        // of what must not change.
        QCOMPARE(
            json::aTexto(c.toJson()),
            QStringLiteral(R"({"tipo":"SISTEMA","nombreBluetooth":"","direccionBluetooth":"","ip":"",)"
                           R"("puerto":9100,"claveTamano":"50x25","anchoMm":50.0,"altoMm":25.0,"gapMm":2.0,)"
                           R"("densidad":8,"velocidad":4,"celdaQr":5,"nivelEccQr":"M","incluirPrecio":false,)"
                           R"("incluirCodigoBarras":false})"));
        const auto otra = c.copyWith([](auto& x) {
            x.tipo = QStringLiteral("RED");
            x.ip = QStringLiteral("10.0.0.7");
            x.gapMm = 3.5;
            x.incluirCodigoBarras = true;
        });
        // copyWith() hands the lambda a copy; the original must still equal a default one.
        QCOMPARE(c, ConfigImpresoraEtiquetas{});
        // Read back as desktop, which is no obstacle here because RED is kept there; BLUETOOTH
        // would return as SISTEMA.
        QCOMPARE(ConfigImpresoraEtiquetas::fromJson(otra.toJson(), true), otra);
    }

    void tamanos() {
        const auto& p = TamanoEtiqueta::predefinidos();
        QCOMPARE(p.size(), 3);
        QCOMPARE(p[0].clave, QStringLiteral("50x25"));
        QCOMPARE(p[1].clave, QStringLiteral("40x25"));
        QCOMPARE(p[2].clave, QStringLiteral("30x20"));
        QCOMPARE(p[0].etiqueta(), QStringLiteral("50 x 25 mm"));
        // Whole measures are written without decimals and the rest with one, so 12.34 shows as
        // 12.3.
        QCOMPARE((TamanoEtiqueta{QStringLiteral("x"), 62.5, 12.34}).etiqueta(),
                 QStringLiteral("62.5 x 12.3 mm"));

        ConfigImpresoraEtiquetas c;
        // Measures that match no preset, so that taking 40 × 25 from the key is a visible change.
        c.anchoMm = 70;
        c.altoMm = 33;
        const auto chica = c.conTamano(QStringLiteral("40x25"));
        QCOMPARE(chica.claveTamano, QStringLiteral("40x25"));
        QCOMPARE(chica.anchoMm, 40.0);
        QCOMPARE(chica.altoMm, 25.0);
        // An unknown key is not read as a size: "60x40" leaves the 40 × 25 it had and only marks
        // the label as "personalizado".
        const auto propia = chica.conTamano(QStringLiteral("60x40"));
        QCOMPARE(propia.claveTamano, QStringLiteral("personalizado"));
        QCOMPARE(propia.anchoMm, 40.0);
        QCOMPARE(propia.altoMm, 25.0);
    }
};

NUVRA_PRUEBA(PruebaNormalizadoresImpresion)
#include "prueba_normalizadores_impresion.moc"
