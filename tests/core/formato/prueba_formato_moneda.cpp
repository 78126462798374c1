/*
 * Checks the writing of money amounts, the addition and removal of tax, and the parsing of typed
 * amounts. The formatting table varies thousands, decimals and symbol, with many rows placed on
 * rounding ties and on carries that add a digit. The parsing table settles when a comma or a point
 * separates thousands and when it marks decimals. Formatting must also give the same text whatever
 * the default locale.
 */
#include "apoyo/prueba.h"
#include "core/formato/formato_moneda.h"

#include <QLocale>
#include <QTest>
#include <limits>

using namespace nuvra;

class PruebaFormatoMoneda : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formatoMoneda_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<bool>("conMiles");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<bool>("simbolo");
        QTest::addColumn<QString>("texto");

        QTest::newRow("miles y centavos") << 1234.5 << true << 2 << true << "$1,234.50";
        // Decimals are left out when they are all zero. If one of them is not zero, all are
        // written, as in $10.10 below.
        QTest::newRow("ceros omitidos") << 1000.0 << true << 2 << true << "$1,000";
        QTest::newRow("negativo grande") << -1234567.891 << true << 2 << true << "-$1,234,567.89";
        QTest::newRow("solo centavos") << 0.05 << true << 2 << true << "$0.05";
        // Zeros are judged after rounding: 2.999 becomes 3.00 and then $3.
        QTest::newRow("redondeo que llena los ceros") << 2.999 << true << 2 << true << "$3";
        QTest::newRow("cero") << 0.0 << true << 2 << true << "$0";
        QTest::newRow("cero negativo") << -0.0 << true << 2 << true << "$0";
        // The sign comes from the value before rounding, so -0.004 keeps it although its digits
        // are 0. Negative zero is not less than zero and has none.
        QTest::newRow("signo antes de redondear") << -0.004 << true << 2 << true << "-$0";
        QTest::newRow("un cero final se conserva") << 10.1 << true << 2 << true << "$10.10";
        QTest::newRow("sin miles") << 1234.5 << false << 2 << true << "$1234.50";
        QTest::newRow("sin decimales") << 1234.5 << true << 0 << true << "$1,235";
        QTest::newRow("sin símbolo") << 1234.5 << true << 2 << false << "1,234.50";
        QTest::newRow("tres decimales") << 1.5 << true << 3 << true << "$1.500";
        QTest::newRow("tres decimales en cero") << 1.0004 << true << 3 << true << "$1";

        // Empates exactos: se alejan del cero (al par darían $0.12, $2, $0, $1,234).
        QTest::newRow("empate 0.125") << 0.125 << true << 2 << true << "$0.13";
        QTest::newRow("empate 2.5") << 2.5 << true << 0 << true << "$3";
        QTest::newRow("empate -2.5") << -2.5 << true << 0 << true << "-$3";
        QTest::newRow("empate 0.5") << 0.5 << true << 0 << true << "$1";
        QTest::newRow("empate 1234.5") << 1234.5 << false << 0 << true << "$1235";
        QTest::newRow("empate 0.0625") << 0.0625 << true << 3 << true << "$0.063";
        // El double de 1.005 queda debajo del empate, el de 0.005 encima.
        QTest::newRow("1.005 guardado debajo") << 1.005 << true << 2 << true << "$1";
        QTest::newRow("0.005 guardado encima") << 0.005 << true << 2 << true << "$0.01";
        QTest::newRow("999999.995 guardado debajo") << 999999.995 << true << 2 << true << "$999,999.99";
        // The carry adds a digit, 999.996 to 1000.00, so commas must be placed on the rounded
        // digits.
        QTest::newRow("acarreo a una cifra nueva") << 999.996 << true << 2 << true << "$1,000";
        QTest::newRow("acarreo negativo") << -99999.999 << true << 2 << true << "-$100,000";

        // With six digits a group ends right beside the sign; a comma there would give -$,123,456.
        QTest::newRow("sin coma junto al signo") << -123456.0 << true << 2 << true << "-$123,456";
        QTest::newRow("sin coma junto al signo sin símbolo") << -123456.0 << true << 2 << false << "-123,456";
        QTest::newRow("tres cifras") << -123.0 << true << 2 << true << "-$123";
        QTest::newRow("sin decimales nunca punto") << 1.999 << true << 0 << true << "$2";
        // A negative number of decimals counts as zero.
        QTest::newRow("decimales negativos como cero") << 1.4 << true << -1 << true << "$1";
        // The smallest positive double, which rounds to zero without an error.
        QTest::newRow("subnormal") << 5e-324 << true << 2 << true << "$0";
        // Beyond the 64-bit integer range, about 9.2e18, so the digits cannot pass through a
        // qint64.
        QTest::newRow("enorme") << 1e20 << true << 2 << true << "$100,000,000,000,000,000,000";
        // NaN is written as zero.
        QTest::newRow("no finito") << std::numeric_limits<double>::quiet_NaN() << true << 2 << true << "$0";
    }
    void formatoMoneda() {
        QFETCH(double, valor);
        QFETCH(bool, conMiles);
        QFETCH(int, decimales);
        QFETCH(bool, simbolo);
        QFETCH(QString, texto);
        QCOMPARE(
            nuvra::formatoMoneda(valor, {.conMiles = conMiles, .decimales = decimales, .simbolo = simbolo}),
            texto);
    }

    void porOmisionYEnteros() {
        // Integers are accepted directly, and the defaults are thousands commas, the symbol and
        // two decimals that vanish when they are zero.
        QCOMPARE(nuvra::formatoMoneda(1234), QStringLiteral("$1,234"));
        QCOMPARE(nuvra::formatoMoneda(qint64{-9876543}), nuvra::formatoMoneda(-9876543.0));
        QCOMPARE(nuvra::formatoMoneda(2.5, {.decimales = 0}), QStringLiteral("$3"));
    }

    void noDependeDelIdiomaDelEquipo() {
        // A default-constructed QLocale takes the current default, which is kept here to put it
        // back later.
        const QLocale anterior;
        // German swaps the two signs and would write 1.234.567,50 if the formatter followed the
        // default locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString texto = nuvra::formatoMoneda(1234567.5);
        // The default locale belongs to the whole process. It is restored before the comparison
        // because a failed QCOMPARE returns at once and would leave German set for later tests.
        QLocale::setDefault(anterior);
        QCOMPARE(texto, QStringLiteral("$1,234,567.50"));
    }

    void iva_data() {
        QTest::addColumn<double>("sinIva");
        QTest::addColumn<double>("conIva");
        QTest::newRow("100") << 100.0 << 116.0;
        // The rate is 16 % and results are rounded to cents: 9.99 × 1.16 = 11.5884, so 11.59. Back
        // again, 11.59 / 1.16 = 9.991, so 9.99.
        QTest::newRow("9.99") << 9.99 << 11.59;
        QTest::newRow("199") << 199.0 << 230.84;
    }
    void iva() {
        QFETCH(double, sinIva);
        QFETCH(double, conIva);
        QCOMPARE(agregarIvaPrecio(sinIva), conIva);
        // Removing the tax from the rounded price must give back the starting price.
        QCOMPARE(quitarIvaPrecio(conIva), sinIva);
    }

    void precioConIva() {
        QCOMPARE(textoPrecioConIva(QStringLiteral("Precio"), 100), QStringLiteral("Precio c/IVA: $116"));
        // Without a third argument the price has no decimals, so 11.59 appears as $12.
        QCOMPARE(textoPrecioConIva(QStringLiteral("Precio"), 9.99), QStringLiteral("Precio c/IVA: $12"));
        QCOMPARE(textoPrecioConIva(QStringLiteral("Precio"), 9.99, 2),
                 QStringLiteral("Precio c/IVA: $11.59"));
    }

    void parsearMontoCapturado_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("legible");
        QTest::addColumn<double>("valor");
        QTest::newRow("con símbolo y miles") << "$1,234.50" << true << 1234.5;
        QTest::newRow("punto de miles y coma decimal") << "1.234,50" << true << 1234.5;
        // A single comma with exactly three digits after it separates thousands; with one, two or
        // four digits it is the decimal sign.
        QTest::newRow("coma con tres cifras es de miles") << "1,234" << true << 1234.0;
        QTest::newRow("coma decimal") << "1,5" << true << 1.5;
        QTest::newRow("coma decimal con dos cifras") << "12,50" << true << 12.5;
        QTest::newRow("coma decimal con cuatro cifras") << "1,2345" << true << 1.2345;
        // A single point does not follow the comma rule: 1.000 is one, not a thousand.
        QTest::newRow("un punto siempre es decimal") << "1.000" << true << 1.0;
        // A repeated sign can only separate thousands, so each group after the first must have
        // three digits. 1.2.3 and 1,234,56 fail for that reason.
        QTest::newRow("puntos repetidos") << "1.234.567" << true << 1234567.0;
        QTest::newRow("comas repetidas") << "1,234,567" << true << 1234567.0;
        QTest::newRow("miles europeos con decimales") << "1.234.567,89" << true << 1234567.89;
        QTest::newRow("miles europeos con un decimal") << "1.234.567,5" << true << 1234567.5;
        QTest::newRow("coma de miles") << "12,500" << true << 12500.0;
        QTest::newRow("coma decimal con una cifra") << "12,5" << true << 12.5;
        QTest::newRow("comas de miles y punto decimal") << "1,234,567.5" << true << 1234567.5;
        QTest::newRow("puntos que no agrupan") << "1.2.3" << false << 0.0;
        QTest::newRow("comas que no agrupan") << "1,2,3" << false << 0.0;
        QTest::newRow("un grupo corto al final") << "1,234,56" << false << 0.0;
        QTest::newRow("un grupo largo en medio") << "1.2345.678" << false << 0.0;
        // Groups are checked even when a decimal sign follows: 23 has two digits, so the whole
        // text is refused.
        QTest::newRow("miles que no agrupan antes del decimal") << "1.23.456,5" << false << 0.0;
        // The comma is the decimal sign here and may appear only once.
        QTest::newRow("decimal repetido tras los miles") << "1.234,5,6" << false << 0.0;
        QTest::newRow("sin entero") << ",5" << true << 0.5;
        QTest::newRow("sin fracción") << "5," << true << 5.0;
        QTest::newRow("signo al inicio") << "-50" << true << -50.0;
        QTest::newRow("signo al final") << "50-" << true << -50.0;
        QTest::newRow("signo y blancos") << "  -$ 1,000.5 " << true << -1000.5;
        // Letters are skipped if there are digits; letters alone give no value.
        QTest::newRow("letras ignoradas") << "MXN 75" << true << 75.0;
        QTest::newRow("letras") << "abc" << false << 0.0;
        QTest::newRow("solo punto") << "." << false << 0.0;
        QTest::newRow("vacío") << "" << false << 0.0;
        QTest::newRow("blancos") << "   " << false << 0.0;
        QTest::newRow("solo signo y símbolo") << "-$" << false << 0.0;
        QTest::newRow("cifras de otra escritura") << QStringLiteral(u"١٢") << false << 0.0;
        // Four hundred nines exceed the largest double, about 1.8e308, so the text is refused
        // instead of giving infinity.
        QTest::newRow("desborde") << QString(400, QLatin1Char('9')) << false << 0.0;
    }
    void parsearMontoCapturado() {
        QFETCH(QString, texto);
        QFETCH(bool, legible);
        QFETCH(double, valor);
        const auto r = nuvra::parsearMontoCapturado(texto);
        QCOMPARE(r.has_value(), legible);
        // The optional is read only when a value is expected, since unreadable rows leave it
        // empty.
        if (legible) QCOMPARE(*r, valor);
        // Un campo numérico opcional acepta lo legible y lo vacío, nada más.
        QCOMPARE(nuvra::montoCapturadoVacioOLegible(texto), legible || texto.trimmed().isEmpty());
    }
};

NUVRA_PRUEBA(PruebaFormatoMoneda)
#include "prueba_formato_moneda.moc"
