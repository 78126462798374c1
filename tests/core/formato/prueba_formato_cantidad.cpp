/*
 * Checks how quantities are written, read from JSON, sent to JSON and parsed from typed text. Each
 * test is a table of inputs and expected results with a short slot that runs one row. The parsers
 * that return an optional double share comparar, which turns the NaN of a table into "no value
 * expected". Rounding to thousandths and ties away from zero recur in several of the tables.
 */
#include "apoyo/prueba.h"
#include "core/formato/formato_cantidad.h"
#include "marco/json/json.h"

#include <QTest>
#include <limits>

using namespace nuvra;

namespace {
// Also used as the non-finite input in cantidadParaJson_data, where it is a real NaN and not a
// mark.
constexpr double nulo = std::numeric_limits<double>::quiet_NaN();
} // namespace

// En las tablas de lectura, NaN en la columna esperada significa "no se pudo leer".
class PruebaFormatoCantidad : public QObject {
    Q_OBJECT
private:
    // A failed check returns from this function only, not from the test that called it, so callers
    // leave it as their last statement.
    static void comparar(const std::optional<double>& r, double esperado) {
        // NaN is not equal to itself, so the mark has to be found with isnan.
        if (std::isnan(esperado)) {
            // value_or keeps the message valid when r is empty.
            QVERIFY2(!r.has_value(), qPrintable(QStringLiteral("leyó %1").arg(r.value_or(0))));
        } else {
            QVERIFY(r.has_value());
            QCOMPARE(*r, esperado);
        }
    }

private Q_SLOTS:
    void formatoCantidadStock_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("entero") << 5.0 << "5";
        QTest::newRow("medio") << 2.5 << "2.5";
        QTest::newRow("tres decimales") << 0.125 << "0.125";
        // 1.23456 is 1234.56 thousandths, which rounds to 1235 and gives 1.235.
        QTest::newRow("redondeo a milésimas") << 1.23456 << "1.235";
        QTest::newRow("ruido de punto flotante") << 3.0000000000000004 << "3";
        // Trailing zeros are dropped after rounding: 2.0004 becomes 2.000 and then 2.
        QTest::newRow("decimales que redondean a entero") << 2.0004 << "2";
        // 0.0625 is exact in binary, so this is a true tie at 62.5 thousandths. It goes up to 63;
        // rounding to even would give 0.062.
        QTest::newRow("empate de milésimas") << 0.0625 << "0.063";
        QTest::newRow("negativo") << -2.75 << "-2.75";
        QTest::newRow("entero negativo") << -12.0 << "-12";
        // Negative zero must not show a sign.
        QTest::newRow("cero negativo") << -0.0 << "0";
        QTest::newRow("sin separador de miles") << 12345.5 << "12345.5";
        QTest::newRow("entero grande") << 1e15 << "1000000000000000";
        QTest::newRow("no finito") << std::numeric_limits<double>::infinity() << "0";
    }
    void formatoCantidadStock() {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        // The slot hides the free function of the same name, so the call needs nuvra:: to reach
        // it. The same holds for the other slots named after the function they test.
        QCOMPARE(nuvra::formatoCantidadStock(valor), texto);
    }

    // Here a quantity is written either as an integer or with exactly two decimals, so 1.5 becomes
    // 1.50 and not 1.5.
    void fmtCantidad_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("entero") << 3.0 << "3";
        // This value is 0.0000001 away from 3 and the next one 0.0000004 away from 1, and both
        // count as integers. Further down, 2.00001 is 0.00001 away and already gets decimals, so
        // the tolerance lies between those distances.
        QTest::newRow("casi entero por debajo") << 2.9999999 << "3";
        QTest::newRow("casi entero por encima") << 1.0000004 << "1";
        QTest::newRow("medio con dos decimales") << 1.5 << "1.50";
        QTest::newRow("dos y medio") << 2.5 << "2.50";
        QTest::newRow("tercios") << 1.333 << "1.33";
        QTest::newRow("cero") << 0.0 << "0";
        QTest::newRow("lejos del entero por poco") << 2.00001 << "2.00";
        QTest::newRow("negativo") << -0.5 << "-0.50";
    }
    void fmtCantidad() {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        QCOMPARE(nuvra::fmtCantidad(valor), texto);
    }

    // Whatever cannot be read as a finite number gives 0, be it null, a boolean or text. Numeric
    // text is accepted with thousands commas and outer blanks.
    void leerCantidadStock_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<double>("valor");
        QTest::newRow("entero") << "7" << 7.0;
        QTest::newRow("real") << "2.5" << 2.5;
        QTest::newRow("texto con miles") << "\"1,234.5\"" << 1234.5;
        QTest::newRow("texto con blancos") << "\"  3.25 \"" << 3.25;
        QTest::newRow("texto ilegible") << "\"abc\"" << 0.0;
        QTest::newRow("null") << "null" << 0.0;
        QTest::newRow("booleano") << "true" << 0.0;
        QTest::newRow("texto no finito") << "\"Infinity\"" << 0.0;
    }
    void leerCantidadStock() {
        QFETCH(QString, json);
        QFETCH(double, valor);
        QCOMPARE(nuvra::leerCantidadStock(Json::parse(json.toStdString())), valor);
    }

    void cantidadParaJson_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("json");
        QTest::newRow("entero viaja como entero") << 3.0 << "3";
        QTest::newRow("entero negativo") << -4.0 << "-4";
        QTest::newRow("medio") << 2.5 << "2.5";
        QTest::newRow("tres decimales") << 1.23456 << "1.235";
        QTest::newRow("negativo con decimales") << -0.1234 << "-0.123";
        // JSON has no NaN, so the value travels as null.
        QTest::newRow("no finito") << nulo << "null";
    }
    void cantidadParaJson() {
        QFETCH(double, valor);
        QFETCH(QString, json);
        const Json j = nuvra::cantidadParaJson(valor);
        QCOMPARE(json::aTexto(j), json);
        // Equal text is not enough for whole quantities: the JSON value itself must be of integer
        // type. Rows with a point or null are left out.
        if (!json.contains(QLatin1Char('.')) && json != u"null") QVERIFY(j.is_number_integer());
    }

    void parsearCantidad_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("decimales");
        QTest::addColumn<double>("valor");
        QTest::newRow("coma decimal con blancos") << " 2,5 " << true << 2.5;
        // 2.3456 is 2345.6 thousandths, which rounds to 2346.
        QTest::newRow("a milésimas") << "2.3456" << true << 2.346;
        // Without decimals the fraction is rounded, not refused, and ties move away from zero: 2.5
        // gives 3 and -2.5 gives -3.
        QTest::newRow("entero por empate") << "2.5" << false << 3.0;
        QTest::newRow("entero negativo por empate") << "-2.5" << false << -3.0;
        QTest::newRow("miles y decimales") << "1,234.5" << true << 1234.5;
        // A single comma followed by exactly three digits separates thousands. In " 2,5 " only one
        // digit follows, so there it is the decimal sign.
        QTest::newRow("una coma y tres cifras es de miles") << "12,500" << true << 12500.0;
        // With repeated commas each group must have three digits. The next row also fails, since
        // the comma cannot separate both thousands and decimals.
        QTest::newRow("miles mal agrupados") << "2,5,1" << true << nulo;
        QTest::newRow("miles y decimal con el mismo signo") << "1,234,5" << true << nulo;
        // When both signs appear, the last one is the decimal sign.
        QTest::newRow("punto de miles y coma decimal") << "1.234,5" << true << 1234.5;
        QTest::newRow("exponente") << "1e3" << true << 1000.0;
        QTest::newRow("signo más") << "+4" << false << 4.0;
        QTest::newRow("sin entero") << ".5" << true << 0.5;
        QTest::newRow("dos signos") << "+-5" << true << nulo;
        QTest::newRow("letras") << "abc" << true << nulo;
        QTest::newRow("vacío") << "" << true << nulo;
        QTest::newRow("infinito") << "Infinity" << true << nulo;
        // Well formed, but beyond the range of double, so it counts as unreadable instead of
        // infinite.
        QTest::newRow("desborde") << "1e400" << true << nulo;
        QTest::newRow("nan") << "nan" << false << nulo;
        QTest::newRow("unidad pegada") << "3pzas" << false << nulo;
    }
    void parsearCantidad() {
        QFETCH(QString, texto);
        QFETCH(bool, decimales);
        QFETCH(double, valor);
        comparar(nuvra::parsearCantidad(texto, decimales), valor);
    }

    // More tolerant than parsearCantidad with units and with a minus sign at the end, but stricter
    // with fractions: when decimals are not allowed, 2.5 is refused and not rounded to 3.
    void parsearCantidadCapturada_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("decimales");
        QTest::addColumn<double>("valor");
        QTest::newRow("una coma y tres cifras es de miles") << "1,234" << true << 1234.0;
        QTest::newRow("una coma y otras cifras es decimal") << "1,5" << true << 1.5;
        QTest::newRow("una coma sin decimales es de miles") << "1,234" << false << 1234.0;
        QTest::newRow("dos separadores") << "1,234.5" << true << 1234.5;
        // Reads 1234.5678 and then rounds to thousandths, 1234.568.
        QTest::newRow("dos separadores a milésimas") << "1.234,5678" << true << 1234.568;
        QTest::newRow("a milésimas") << "2.3456" << true << 2.346;
        QTest::newRow("con unidad") << "3 pzas" << false << 3.0;
        QTest::newRow("con unidad y decimales") << "2.5 kg" << true << 2.5;
        QTest::newRow("fracción sin decimales") << "2.5" << false << nulo;
        QTest::newRow("negativo") << "-5" << true << -5.0;
        QTest::newRow("signo al final con decimales") << "5-" << true << -5.0;
        QTest::newRow("signo al final sin decimales") << "5-" << false << -5.0;
        QTest::newRow("signo entre miles y decimales") << "1,234.5-" << true << -1234.5;
        QTest::newRow("sin cifras") << "pzas" << false << nulo;
        // Separators and signs alone, without a digit, do not make a number.
        QTest::newRow("solo separadores") << ".,-" << true << nulo;
    }
    void parsearCantidadCapturada() {
        QFETCH(QString, texto);
        QFETCH(bool, decimales);
        QFETCH(double, valor);
        comparar(nuvra::parsearCantidadCapturada(texto, decimales), valor);
    }

    // Los enteros tecleados: con miles y unidad sí; fracciones, letras solas y lo que no cabe
    // en int, no.
    void parsearEnteroCapturado_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<std::optional<int>>("valor");
        QTest::newRow("miles") << "12,500" << std::optional<int>(12500);
        QTest::newRow("con unidad") << " 3 pzas " << std::optional<int>(3);
        QTest::newRow("negativo") << "-4" << std::optional<int>(-4);
        QTest::newRow("fracción") << "2.5" << std::optional<int>();
        QTest::newRow("letras") << "doce" << std::optional<int>();
        QTest::newRow("vacío") << "" << std::optional<int>();
        // Readable as a number, but above 2147483647, so the result is empty and not the int
        // limit.
        QTest::newRow("no cabe") << "3,000,000,000" << std::optional<int>();
    }
    void parsearEnteroCapturado() {
        QFETCH(QString, texto);
        QFETCH(std::optional<int>, valor);
        QCOMPARE(nuvra::parsearEnteroCapturado(texto), valor);
    }

    void cantidadConMiles_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        // The expected sign is the typographic minus (U+2212), not the hyphen that
        // formatoCantidadStock writes.
        QTest::newRow("negativo con miles") << -12494.0 << QStringLiteral(u"−12,494");
        QTest::newRow("decimales") << 1250.5 << QStringLiteral("1,250.5");
        QTest::newRow("negativo chico") << -3.0 << QStringLiteral(u"−3");
        QTest::newRow("cero") << 0.0 << QStringLiteral("0");
    }
    void cantidadConMiles() {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        QCOMPARE(nuvra::formatoCantidadConMiles(valor), texto);
    }
};

NUVRA_PRUEBA(PruebaFormatoCantidad)
#include "prueba_formato_cantidad.moc"
