/*
 * Runs the calculator-tape line parser and its companion functions through tables of typed text
 * and expected results, then through random and extreme lines. Each table lives in a _data slot
 * that fills the rows, and the slot of the same name without the suffix fetches one row at a time
 * and compares. The random test has no expected values; it hands its lines to revisarPropiedades,
 * which checks relations that must hold between the parser and the date completion. Dates come
 * from one fixed moment, so the suffix " 14 dic" is known beforehand.
 */
#include "apoyo/prueba.h"
#include "modulos/ventas/cobranza/cinta/parsear_renglon_cinta.h"

#include <QRandomGenerator>
#include <QTest>
#include <cmath>

using namespace nuvra;

namespace {

// El 14 de diciembre al mediodía, hora local.
QDateTime catorceDiciembre() { return QDateTime(QDate(2026, 12, 14), QTime(12, 0)); }

// The comparison is exact on purpose: a value already rounded to cents comes back as the same
// double. Infinity would also pass, since it equals itself, so callers check std::isfinite first.
bool alCentavo(double x) { return x == std::round(x * 100) / 100; }

} // namespace

// A failed QVERIFY or QCOMPARE only returns from the function it sits in. That is why the random
// test, which checks through a helper, has to ask currentTestFailed after each call.
class PruebaParsearRenglonCinta : public QObject {
    Q_OBJECT

    // Las propiedades que todo renglón debe cumplir, válido o no.
    void revisarPropiedades(const QString& linea) {
        // The first parse is kept because two later checks depend on it: the amount after
        // completing the date is compared with this one, and only when this one was valid.
        const auto r = parsearRenglonCinta(linea);
        const QString recortado = linea.trimmed();
        if (r) {
            QVERIFY2(std::isfinite(r->monto), qPrintable(linea.left(80)));
            QVERIFY2(alCentavo(r->monto), qPrintable(linea.left(80)));
            QCOMPARE(r->texto, recortado);
        }
        // Completion works on the trimmed line and may only append. The two outcomes allowed below
        // are the line untouched or the line plus the fixed date, so a partly rewritten text
        // fails.
        const QString complementado = complementarFechaCinta(linea, catorceDiciembre());
        QVERIFY2(complementado.startsWith(recortado), qPrintable(linea.left(80)));
        QVERIFY(complementado == recortado || complementado == recortado + QStringLiteral(" 14 dic"));
        if (r) {
            // The completed text has to remain parseable with the same amount: "200 recarga"
            // becomes "200 recarga 14 dic" and must still be worth 200, so the appended day never
            // joins the arithmetic. has_value is checked before the dereference.
            const auto despues = parsearRenglonCinta(complementado);
            QVERIFY2(despues.has_value(), qPrintable(linea.left(80)));
            QCOMPARE(despues->monto, r->monto);
        }
        // Nunca falla ni se cuelga; el resultado no importa aquí.
        (void)conceptoVisibleCinta(QString(), linea);
        (void)extraerPrefijoCantidadBusquedaCinta(linea);
    }

private Q_SLOTS:
    void sintaxis_data() {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<double>("monto");
        QTest::addColumn<QString>("concepto");
        auto fila = [](const char* nombre, const QString& t, double m, const QString& c) {
            QTest::newRow(nombre) << t << true << m << c;
        };
        // The amount and concept of an invalid row are fillers to complete the four columns.
        // sintaxis returns before comparing them, so only the missing result counts.
        auto invalida = [](const char* nombre, const QString& t) {
            QTest::newRow(nombre) << t << false << 0.0 << QString();
        };
        fila("cargo", QStringLiteral("200 recarga"), 200, QStringLiteral("recarga"));
        fila("abono", QStringLiteral("-500 abono"), -500, QStringLiteral("abono"));
        // A plain quantity by price puts its breakdown before the typed concept: 6 × 300 gives
        // 1800 and "X 6 $300 C/U archivos". The next row shows that a price with cents is written
        // with two decimals, 40.5 as $40.50.
        fila("cantidad por precio", QStringLiteral("6*300 archivos"), 1800, QStringLiteral("X 6 $300 C/U archivos"));
        fila("decimales", QStringLiteral("2.5*40.5 tela"), 101.25, QStringLiteral("X 2.5 $40.50 C/U tela"));
        // The sign stays in the amount, 6 × -300 = -1800, while the breakdown shows the price
        // without it.
        fila("precio negativo", QStringLiteral("6 * -300 devolución"), -1800,
             QStringLiteral("X 6 $300 C/U devolución"));
        // With a quantity of one the breakdown would add nothing, so the concept is expected to
        // stay as typed.
        fila("cantidad uno", QStringLiteral("1*300 pan"), 300, QStringLiteral("pan"));
        // As soon as the expression is more than one product, 6 × 300 + 50 = 1850, the breakdown
        // would no longer explain the amount, and only the typed text is left.
        fila("expresión larga", QStringLiteral("6*300+50 envío"), 1850, QStringLiteral("envío"));
        fila("paréntesis", QStringLiteral("(2+3)*4 pan"), 20, QStringLiteral("pan"));
        // Subtraction groups from the left: (10 - 2) - 3 = 5. Grouping from the right would give
        // 11.
        fila("resta a la izquierda", QStringLiteral("10-2-3"), 5, QString());
        fila("tercio", QStringLiteral("1/3"), 0.33, QString());
        // Half a cent rounds up here: 0.125 is exact in binary, so 12.5 cents becomes 13 without
        // depending on representation error.
        fila("medio centavo", QStringLiteral("0.125 redondeo"), 0.13, QStringLiteral("redondeo"));
        fila("blancos", QStringLiteral("100 - 20 descuento"), 80, QStringLiteral("descuento"));
        // After a blank, the minus is still read as an operator, and with no operand behind it the
        // whole line is rejected instead of becoming 100 with the concept "-pago".
        invalida("signo sin operando", QStringLiteral("100 -pago"));
        invalida("entre cero", QStringLiteral("2/0 pan"));
        invalida("punto sin cifras", QStringLiteral("12. pan"));
        invalida("punto al principio", QStringLiteral(".5 pan"));
        invalida("paréntesis abierto", QStringLiteral("(2+3 pan"));
        // A comma ends the number, so the amount is 1 and the rest, comma included, passes to the
        // concept. The two rows below follow the same idea with a letter and with a second point.
        fila("sin separador de miles", QStringLiteral("1,500 renta"), 1, QStringLiteral(",500 renta"));
        fila("letra tras el número", QStringLiteral("2x3 playeras"), 2, QStringLiteral("x3 playeras"));
        fila("dos puntos", QStringLiteral("5.25.3 pan"), 5.25, QStringLiteral(".3 pan"));
        // Notas de la tabla.
        fila("blancos en el producto", QStringLiteral("6 * 300"), 1800, QStringLiteral("X 6 $300 C/U"));
        fila("tabulador tras el monto", QStringLiteral("200\trecarga"), 200, QStringLiteral("recarga"));
        // A tab closes the expression, unlike the spaces in "100 - 20 descuento". The amount stays
        // at 200 and "+5" is text.
        fila("tabulador antes del operador", QStringLiteral("200\t+5"), 200, QStringLiteral("+5"));
        // 1.0002 must not be taken for one: 1.0002 × 300 = 300.06, and the breakdown keeps the
        // four decimals.
        fila("cantidad apenas mayor que uno", QStringLiteral("1.0002*300"), 300.06,
             QStringLiteral("X 1.0002 $300 C/U"));
        // The product is 600.003, which rounds to 600.00, and the quantity is close enough to 2 to
        // be written as a whole number.
        fila("cantidad casi entera", QStringLiteral("2.00001*300"), 600.0,
             QStringLiteral("X 2 $300 C/U"));
        fila("signos repetidos", QStringLiteral("--5 pan"), 5, QStringLiteral("pan"));
        // The second minus belongs to the operand: 5 - (-3) = 8.
        fila("signo tras operador", QStringLiteral("5--3"), 8, QString());
        fila("cero", QStringLiteral("0 nada"), 0, QStringLiteral("nada"));
        fila("blancos alrededor", QStringLiteral("  \t 200 recarga \n"), 200, QStringLiteral("recarga"));
        fila("paréntesis de sobra", QStringLiteral("2) pan"), 2, QStringLiteral(") pan"));
        invalida("vacío", QStringLiteral("   "));
        invalida("solo texto", QStringLiteral("pan"));
        invalida("doble operador", QStringLiteral("2**3"));
        invalida("signo al final", QStringLiteral("5 -"));
        invalida("tabulador antes del número", QStringLiteral("-\t5"));
        // Negative zero compares equal to zero, so this divisor has to be rejected like the plain
        // one.
        invalida("entre cero negativo", QStringLiteral("2/-0"));
        // Four hundred nines go past the largest double, about 1.8e308, and the line must be
        // rejected, not return infinity.
        invalida("desborda", QString(QStringLiteral("9").repeated(400) + QStringLiteral(" enorme")));
        // Anidar hasta cien paréntesis vale; uno más, no.
        fila("cien paréntesis", QStringLiteral("(").repeated(100) + QStringLiteral("7") + QStringLiteral(")").repeated(100),
             7, QString());
        invalida("ciento un paréntesis",
                 QStringLiteral("(").repeated(101) + QStringLiteral("7") + QStringLiteral(")").repeated(101));
        // Signs do not count towards the limit of one hundred nested parentheses. Their number is
        // even, so they cancel out and the 5 stays positive.
        fila("muchos signos", QStringLiteral("-").repeated(100000) + QStringLiteral("5 pan"), 5, QStringLiteral("pan"));
    }
    void sintaxis() {
        QFETCH(QString, tecleado);
        QFETCH(bool, valido);
        QFETCH(double, monto);
        QFETCH(QString, concepto);
        const auto r = parsearRenglonCinta(tecleado);
        QCOMPARE(r.has_value(), valido);
        if (!r) return;
        // The expected amount goes through the same rounding to cents, so both sides are the
        // double nearest to that number of cents.
        QCOMPARE(r->monto, std::round(monto * 100) / 100);
        QCOMPARE(r->concepto, concepto);
        QCOMPARE(r->texto, tecleado.trimmed());
    }

    void conceptoVisible_data() {
        QTest::addColumn<QString>("concepto");
        QTest::addColumn<QString>("captura");
        QTest::addColumn<QString>("visible");
        QTest::newRow("el guardado") << QStringLiteral(" recarga ") << QStringLiteral("200 recarga")
                                     << QStringLiteral("recarga");
        // A stored concept made only of blanks counts as missing, and the trimmed capture is shown
        // in its place.
        QTest::newRow("concepto borrado") << QStringLiteral("  ") << QStringLiteral(" 200 recarga ")
                                          << QStringLiteral("200 recarga");
        // The breakdown is derived from the capture and wins over the stored concept, "otro" here.
        // The next row is not a plain product, so the stored one is shown.
        QTest::newRow("cantidad por precio manda") << QStringLiteral("otro") << QStringLiteral("6*300 archivos")
                                                   << QStringLiteral("X 6 $300 C/U archivos");
        QTest::newRow("expresión más larga") << QStringLiteral("envío") << QStringLiteral("6*300+50 envío")
                                             << QStringLiteral("envío");
        // Signs on both factors are dropped in the breakdown, and the price gains a thousands
        // separator: 1250.5 becomes $1,250.50.
        QTest::newRow("con signos") << QString() << QStringLiteral("-6*+1250.5")
                                    << QStringLiteral("X 6 $1,250.50 C/U");
    }
    void conceptoVisible() {
        QFETCH(QString, concepto);
        QFETCH(QString, captura);
        QFETCH(QString, visible);
        QCOMPARE(conceptoVisibleCinta(concepto, captura), visible);
    }

    void cantidadTexto_data() {
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<QString>("texto");
        QTest::newRow("entera") << 6.0 << QStringLiteral("6");
        // Small deviations from a whole number disappear, while 1.0002 below keeps its decimals,
        // so the tolerance has to lie between 0.00001 and 0.0002.
        QTest::newRow("casi entera") << 2.00001 << QStringLiteral("2");
        QTest::newRow("media") << 2.5 << QStringLiteral("2.5");
        QTest::newRow("más corta") << 1.0002 << QStringLiteral("1.0002");
        QTest::newRow("décimo") << 0.1 << QStringLiteral("0.1");
        // 25 cifras no caben en un entero de 64 bits: se escribe el double tal cual.
        QTest::newRow("veinticinco cifras") << 1e25 << QStringLiteral("10000000000000000905969664");
    }
    void cantidadTexto() {
        QFETCH(double, cantidad);
        QFETCH(QString, texto);
        QCOMPARE(_cantidadTexto(cantidad), texto);
    }

    void complementoDeFecha_data() {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("resultado");
        QTest::newRow("sin fecha") << QStringLiteral(" 200 recarga ") << QStringLiteral("200 recarga 14 dic");
        // An amount without a concept receives no date.
        QTest::newRow("solo monto") << QStringLiteral("200") << QStringLiteral("200");
        // A day followed by a month already counts as a date, with or without "de", in capitals or
        // as 05/06, and then nothing is appended.
        QTest::newRow("día de mes") << QStringLiteral("200 recarga 5 de mayo") << QStringLiteral("200 recarga 5 de mayo");
        QTest::newRow("día y mes en cifras") << QStringLiteral("50 pan 05/06") << QStringLiteral("50 pan 05/06");
        QTest::newRow("mayúsculas") << QStringLiteral("300 renta 1 MARZO") << QStringLiteral("300 renta 1 MARZO");
        QTest::newRow("mes sin de") << QStringLiteral("300 renta 23 junio") << QStringLiteral("300 renta 23 junio");
        QTest::newRow("tres cifras no son día") << QStringLiteral("50 pan 123/45")
                                                << QStringLiteral("50 pan 123/45 14 dic");
        // Only the day-then-month order is recognised, so "may 23" does not prevent the suffix.
        QTest::newRow("mes antes del día") << QStringLiteral("50 pan may 23") << QStringLiteral("50 pan may 23 14 dic");
        // A line that does not parse is only trimmed; it never gains a date.
        QTest::newRow("inválido sin cambio") << QStringLiteral(" 100 -pago ") << QStringLiteral("100 -pago");
        QTest::newRow("vacío") << QStringLiteral("  ") << QString();
    }
    void complementoDeFecha() {
        QFETCH(QString, tecleado);
        QFETCH(QString, resultado);
        QCOMPARE(complementarFechaCinta(tecleado, catorceDiciembre()), resultado);
    }

    void etiquetaDiaMes() {
        QCOMPARE(etiquetaDiaMesCinta(QDate(2026, 1, 5)), QStringLiteral("5 ene"));
        QStringList meses;
        // Day 28 exists in every month and has two digits, so mid(3) removes "28 " and leaves just
        // the month name.
        for (int m = 1; m <= 12; ++m)
            meses << etiquetaDiaMesCinta(QDate(2026, m, 28)).mid(3);
        QCOMPARE(meses, (QStringList{"ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sep", "oct", "nov",
                                     "dic"}));
        // El momento se lee en hora local: las 3 de la mañana en UTC aún son el día anterior.
        const QDateTime utc(QDate(2026, 12, 15), QTime(3, 0), Qt::UTC);
        // This expectation needs a local time zone more than three hours behind UTC. At UTC-6, for
        // example, the moment is 21:00 on the 14th.
        QCOMPARE(etiquetaDiaMesCinta(utc), QStringLiteral("14 dic"));
    }

    void prefijoCantidad_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<QString>("resto");
        QTest::newRow("cantidad y nombre") << QStringLiteral("6 tornillos") << 6.0 << QStringLiteral("tornillos");
        QTest::newRow("con por") << QStringLiteral("6* tornillo") << 6.0 << QStringLiteral("tornillo");
        // When a price follows the asterisk there is nothing to search for, so the remaining text
        // is empty although "archivos" was typed.
        QTest::newRow("multiplicación") << QStringLiteral("6*300 archivos") << 6.0 << QString();
        QTest::newRow("por solo") << QStringLiteral("6*") << 6.0 << QString();
        // A lone number may be the search itself, so it stays as text and the quantity is one.
        // Zero is not accepted as a quantity either, and that text is also kept whole.
        QTest::newRow("número solo") << QStringLiteral("12") << 1.0 << QStringLiteral("12");
        QTest::newRow("cero") << QStringLiteral("0 tornillos") << 1.0 << QStringLiteral("0 tornillos");
        QTest::newRow("decimal") << QStringLiteral("2.5 kg") << 2.5 << QStringLiteral("kg");
        QTest::newRow("sin cantidad") << QStringLiteral(" cable utp ") << 1.0 << QStringLiteral("cable utp");
        QTest::newRow("vacío") << QStringLiteral("  ") << 1.0 << QString();
        QTest::newRow("precio con signo") << QStringLiteral("3*-20") << 3.0 << QString();
    }
    void prefijoCantidad() {
        QFETCH(QString, texto);
        QFETCH(double, cantidad);
        QFETCH(QString, resto);
        const auto p = extraerPrefijoCantidadBusquedaCinta(texto);
        QCOMPARE(p.cantidad, cantidad);
        QCOMPARE(p.texto, resto);
    }

    // Renglones al azar (semilla fija) sobre cifras, operadores, paréntesis, puntos, comas,
    // blancos, tabuladores, acentos, emoji y saltos de línea, y los casos extremos.
    void azar() {
        // Pieces are joined whole, so the emoji's surrogate pair is never split. The slash is
        // listed twice and therefore comes up more often, and "de" and "dic" allow pieces of dates
        // to form.
        static const QStringList piezas{
            QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"),
            QStringLiteral("9"), QStringLiteral("7"), QStringLiteral("+"), QStringLiteral("-"),
            QStringLiteral("*"), QStringLiteral("/"), QStringLiteral("("), QStringLiteral(")"),
            QStringLiteral("."), QStringLiteral(","), QStringLiteral(" "), QStringLiteral(" "),
            QStringLiteral("\t"), QStringLiteral("\n"), QStringLiteral("á"), QStringLiteral("ñ"),
            QStringLiteral("É"), QStringLiteral("😀"), QStringLiteral("x"), QStringLiteral("dic"),
            QStringLiteral("de"), QStringLiteral("/"), QStringLiteral("\u00a0"), QStringLiteral("pan")};
        // The fixed seed repeats the same sequence on each run, so a failing line can be
        // reproduced.
        QRandomGenerator azar(20261214);
        for (int i = 0; i < 300000; ++i) {
            // bounded excludes its limit: lines have from 0 to 23 pieces, and the empty line is
            // among the cases.
            const int largo = static_cast<int>(azar.bounded(24));
            QString linea;
            for (int j = 0; j < largo; ++j)
                linea += piezas[static_cast<int>(azar.bounded(piezas.size()))];
            revisarPropiedades(linea);
            if (QTest::currentTestFailed()) return;
        }
        const QString treinta = QStringLiteral("123456789012345678901234567890");
        // The order matters, because positions 0, 2 and 3 are checked again at the end. The others
        // push numbers out of range: the 400 zeros leave a value below the smallest double, and
        // the last entry subtracts two numbers that each overflow, where infinity minus infinity
        // would give NaN.
        const QStringList extremos{
            QStringLiteral("(").repeated(100000),
            QStringLiteral("-").repeated(100000),
            QStringLiteral("-").repeated(100000) + QStringLiteral("5 pan"),
            QStringLiteral("(").repeated(100000) + QStringLiteral("1") + QStringLiteral(")").repeated(100000),
            QStringLiteral("(-").repeated(50000) + QStringLiteral("1"),
            treinta,
            treinta + QStringLiteral(" pan"),
            treinta + QStringLiteral("*") + treinta + QStringLiteral(" pan"),
            treinta + QStringLiteral(".") + treinta + QStringLiteral("*3"),
            QStringLiteral("0.") + QStringLiteral("0").repeated(400) + QStringLiteral("1 polvo"),
            QStringLiteral("1/") + treinta,
            QStringLiteral("9").repeated(309) + QStringLiteral("-") + QStringLiteral("9").repeated(309),
        };
        for (const QString& linea : extremos) {
            revisarPropiedades(linea);
            if (QTest::currentTestFailed()) return;
        }
        // The properties accept both valid and invalid lines, so these checks settle which is
        // which: unclosed or too deeply nested parentheses are rejected, 100000 signs cancel to 5,
        // and thirty digits times 3 still fits in a double.
        QVERIFY(!parsearRenglonCinta(extremos[0]));
        QCOMPARE(parsearRenglonCinta(extremos[2])->monto, 5.0);
        QVERIFY(!parsearRenglonCinta(extremos[3]));
        QVERIFY(parsearRenglonCinta(treinta + QStringLiteral("*3")));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its generated .moc must be included after it
// for the meta-object code to be compiled.
NUVRA_PRUEBA(PruebaParsearRenglonCinta)
#include "prueba_parsear_renglon_cinta.moc"
