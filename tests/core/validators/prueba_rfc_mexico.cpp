/*
 * Table-driven tests for the RFC helper. normalizar uppercases, drops separators and cuts to 13
 * characters; vacioOValido judges that normalised text and returns it in an optional, where an
 * empty string means blank input and no value means rejection.
 */
#include "apoyo/prueba.h"
#include "core/validators/rfc_mexico.h"

#include <QTest>

using namespace nuvra;

class PruebaRfcMexico : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void normalizar_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("rfc");
        QTest::newRow("guiones y minúsculas") << "abcd-010101-ab1"
                                              << "ABCD010101AB1";
        // The separators include a non-breaking space (U+00A0) and a tab, which text pasted from
        // elsewhere can bring along.
        QTest::newRow("blancos de todo tipo") << QStringLiteral(u"ABC 010101\u00A0AB1\t") << "ABC010101AB1";
        QTest::newRow("ñ minúscula") << QStringLiteral(u"ñañ010101ab1") << QStringLiteral(u"ÑAÑ010101AB1");
        QTest::newRow("corte a 13") << "ABCD010101AB1XYZ"
                                    << "ABCD010101AB1";
    }
    void normalizar() {
        QFETCH(QString, texto);
        QFETCH(QString, rfc);
        QCOMPARE(RfcMexico::normalizar(texto), rfc);
    }

    void vacioOValido_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<QString>("rfc");
        QTest::newRow("persona física") << "abcd-010101-ab1" << true << "ABCD010101AB1";
        QTest::newRow("persona moral") << "ABC 010101 AB1" << true << "ABC010101AB1";
        // The fourteenth character is cut before judging, so the X does not invalidate the
        // remaining 13.
        QTest::newRow("catorce se juzga en trece") << "ABCD010101AB1X" << true << "ABCD010101AB1";
        QTest::newRow("público en general") << "XAXX010101000" << true << "XAXX010101000";
        QTest::newRow("extranjero") << "XEXX010101000" << true << "XEXX010101000";
        QTest::newRow("ñ y ampersand")
            << QStringLiteral(u"ñ&a991231xy9") << true << QStringLiteral(u"Ñ&A991231XY9");
        // Only the shape is checked: six digits are enough, even where 999999 cannot be a date.
        QTest::newRow("cifras sin fecha válida") << "ABC999999AB1" << true << "ABC999999AB1";
        QTest::newRow("vacío") << "" << true << "";
        QTest::newRow("solo blancos") << "   " << true << "";
        QTest::newRow("solo guiones") << "--" << true << "";
        QTest::newRow("sin homoclave") << "ABC010101" << false << "";
        QTest::newRow("vocal acentuada") << QStringLiteral(u"ÁBCD010101AB1") << false << "";
        QTest::newRow("ñ en la homoclave") << QStringLiteral(u"ABCD010101ABÑ") << false << "";
        QTest::newRow("dos letras") << "AB010101AB1" << false << "";
        QTest::newRow("cinco letras") << "ABCDE010101AB1" << false << "";
        // The fourth character of the date block is the letter O, not a zero.
        QTest::newRow("letra entre las cifras") << "ABCD01O101AB1" << false << "";
        QTest::newRow("cifras de otra escritura") << QStringLiteral(u"ABCD٠١٠١٠١AB1") << false << "";
        // Three letters require a total of 12. The cut turns these 14 characters into
        // ABC010101AB1X, which has 13 and fits neither form.
        QTest::newRow("moral con sobrante: el corte lo deja en 13") << "ABC010101AB1XY" << false << "";
    }
    void vacioOValido() {
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        QFETCH(QString, rfc);
        const auto r = RfcMexico::vacioOValido(texto);
        QCOMPARE(r.has_value(), valido);
        // The comparison above leaves the function on a mismatch, so r holds a value here.
        // Rejected rows leave their rfc column unchecked.
        if (valido) QCOMPARE(*r, rfc);
    }
};

NUVRA_PRUEBA(PruebaRfcMexico)
#include "prueba_rfc_mexico.moc"
