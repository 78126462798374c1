/*
 * Table-driven tests for the phone helpers, from typed text to the stored form and on to the
 * number for a wa.me link. Typed numbers must have ten local digits; the stored form adds a 1 for
 * the United States and nothing for Mexico, so country and local digits can be recovered from the
 * stored digits alone. Optional results are turned into text by mostrar, which lets one string
 * column express both a value and a rejection.
 */
#include "apoyo/prueba.h"
#include "core/validators/telefono_internacional.h"
#include "core/validators/telefono_mexico_10.h"

#include <QTest>

using namespace nuvra;

// Lets the enum travel in a QVariant, which the data tables use for their columns. The macro has
// to stand outside any namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(nuvra::PaisTelefonoCliente)

namespace {
// En las tablas, "null" en la columna esperada significa nullopt.
QString mostrar(const std::optional<QString>& r) {
    // Keeps the two outcomes apart: "" is an accepted blank, "null" a rejected text. Using
    // value_or with an empty string would merge them.
    return r ? *r : QStringLiteral("null");
}
constexpr auto mx = PaisTelefonoCliente::mexico;
constexpr auto us = PaisTelefonoCliente::usa;
} // namespace

class PruebaTelefonos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void diezCifras_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("opcional");
        QTest::addColumn<QString>("obligatorio");
        QTest::newRow("diez cifras") << "5512345678"
                                     << "5512345678"
                                     << "5512345678";
        QTest::newRow("puntuación y blancos") << "(55) 1234-5678"
                                              << "5512345678"
                                              << "5512345678";
        QTest::newRow("signo más y letras") << "+tel 55.1234.5678"
                                            << "5512345678"
                                            << "5512345678";
        QTest::newRow("vacío") << ""
                               << ""
                               << "null";
        // Text without digits counts as blank, not as wrong: the optional variant accepts it as
        // empty and the mandatory one rejects it.
        QTest::newRow("letras sin cifras") << "sin teléfono"
                                           << ""
                                           << "null";
        QTest::newRow("nueve cifras") << "551234567"
                                      << "null"
                                      << "null";
        // Unlike the input field, which cuts at ten, the validators reject an eleventh digit.
        QTest::newRow("once cifras") << "55123456789"
                                     << "null"
                                     << "null";
        // Only ASCII digits count. These ten Arabic-Indic digits are discarded, so the text ends
        // up as blank instead of as a ten-digit number.
        QTest::newRow("cifras de otra escritura") << QStringLiteral(u"٥٥١٢٣٤٥٦٧٨") << ""
                                                  << "null";
    }
    void diezCifras() {
        QFETCH(QString, texto);
        QFETCH(QString, opcional);
        QFETCH(QString, obligatorio);
        QCOMPARE(mostrar(TelefonoMexico10::vacioO10Digitos(texto)), opcional);
        QCOMPARE(mostrar(TelefonoMexico10::obligatorioDigitos10(texto)), obligatorio);
        // Valid means that the optional variant returned something, so the blank rows, whose
        // expected value is "", count as valid too.
        QCOMPARE(TelefonoMexico10::esValidoOpcional(texto), opcional != u"null");
        // Both classes must agree on the same table; a change to the ten-digit rule in one of them
        // has to be made in the other.
        QCOMPARE(mostrar(TelefonoInternacional::vacioO10Digitos(texto)), opcional);
        QCOMPARE(mostrar(TelefonoInternacional::obligatorioDigitos10(texto)), obligatorio);
    }

    void soloDigitos() {
        // Keeps the leading 1 and does not limit the length, giving eleven digits. The ½ sign is
        // dropped even though Unicode classes it as a number.
        QCOMPARE(TelefonoInternacional::soloDigitos(QStringLiteral(u"+1 (512) 555-0123 ext. ½")),
                 QStringLiteral("15125550123"));
    }

    void guardar_data() {
        QTest::addColumn<PaisTelefonoCliente>("pais");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("obligatorio");
        QTest::addColumn<QString>("opcional");
        QTest::addColumn<QString>("waMe");
        QTest::newRow("estados unidos") << us << "(512) 555-0123"
                                        << "15125550123"
                                        << "15125550123"
                                        << "15125550123";
        // Mexican numbers are stored without a prefix, while the link form puts 521 in front:
        // 5512345678 becomes 5215512345678.
        QTest::newRow("méxico") << mx << "55 1234 5678"
                                << "5512345678"
                                << "5512345678"
                                << "5215512345678";
        QTest::newRow("en blanco") << mx << "  "
                                   << "null"
                                   << ""
                                   << "null";
        QTest::newRow("nueve cifras") << mx << "551234567"
                                      << "null"
                                      << "null"
                                      << "null";
        // This is exactly the stored form of a United States number, yet it is rejected as input:
        // these functions expect the ten local digits and add the prefix themselves.
        QTest::newRow("once cifras") << us << "15125550123"
                                     << "null"
                                     << "null"
                                     << "null";
    }
    void guardar() {
        QFETCH(PaisTelefonoCliente, pais);
        QFETCH(QString, texto);
        QFETCH(QString, obligatorio);
        QFETCH(QString, opcional);
        QFETCH(QString, waMe);
        QCOMPARE(mostrar(TelefonoInternacional::paraGuardarEnCliente(pais, texto)), obligatorio);
        QCOMPARE(mostrar(TelefonoInternacional::paraGuardarEnClienteOpcional(pais, texto)), opcional);
        // The arguments go the other way round here: text first, then country.
        QCOMPARE(mostrar(TelefonoInternacional::paraWaMe(texto, pais)), waMe);
    }

    void almacenado_data() {
        QTest::addColumn<QString>("almacenado");
        QTest::addColumn<QString>("locales");
        QTest::addColumn<PaisTelefonoCliente>("pais");
        QTest::addColumn<QString>("waMe");
        QTest::newRow("diez cifras") << "5512345678"
                                     << "5512345678" << mx << "5215512345678";
        QTest::newRow("con puntuación") << "(55) 1234-5678"
                                        << "5512345678" << mx << "5215512345678";
        // Eleven digits starting with 1 mark a United States number; the 1 is removed to get the
        // local part.
        QTest::newRow("estados unidos") << "15125550123"
                                        << "5125550123" << us << "15125550123";
        QTest::newRow("prefijo 52") << "525512345678"
                                    << "5512345678" << mx << "5215512345678";
        QTest::newRow("prefijo 521") << "5215512345678"
                                     << "5512345678" << mx << "5215512345678";
        QTest::newRow("521 con signo y blancos") << "+52 1 55 1234 5678"
                                                 << "5512345678" << mx << "5215512345678";
        // With fewer than ten digits, the digits are returned unchanged for display, the country
        // falls back to Mexico and there is no link.
        QTest::newRow("corto") << "12345"
                               << "12345" << mx << "null";
        QTest::newRow("vacío") << ""
                               << "" << mx << "null";
        // Eleven digits without a leading 1 are taken as Mexican and the last ten are kept:
        // 55123456789 loses its first 5 and becomes 5123456789.
        QTest::newRow("once sin 1") << "55123456789"
                                    << "5123456789" << mx << "5215123456789";
        QTest::newRow("doce sin 52") << "995512345678"
                                     << "5512345678" << mx << "5215512345678";
        // The prefix 520 is not a known one, but keeping the last ten digits still yields
        // 5512345678; the longer row below loses 0052 the same way.
        QTest::newRow("trece sin 521") << "5205512345678"
                                       << "5512345678" << mx << "5215512345678";
        QTest::newRow("catorce") << "00525512345678"
                                 << "5512345678" << mx << "5215512345678";
    }
    void almacenado() {
        QFETCH(QString, almacenado);
        QFETCH(QString, locales);
        QFETCH(PaisTelefonoCliente, pais);
        QFETCH(QString, waMe);
        QCOMPARE(TelefonoInternacional::digitosLocalesDesdeAlmacenado(almacenado), locales);
        QCOMPARE(TelefonoInternacional::detectarPaisAlmacenado(almacenado), pais);
        QCOMPARE(mostrar(TelefonoInternacional::paraWaMeDesdeAlmacenado(almacenado)), waMe);
    }

    void guardarYCargarDevuelveLoMismo() {
        // The same local number is used for both countries, so only the stored prefix can tell
        // them apart: 5125550123 reads back as Mexico and 15125550123 as the United States.
        for (const auto pais : {mx, us}) {
            const auto guardado =
                TelefonoInternacional::paraGuardarEnCliente(pais, QStringLiteral("5125550123"));
            // Must come before the dereferences below, which need a value.
            QVERIFY(guardado);
            QCOMPARE(TelefonoInternacional::detectarPaisAlmacenado(*guardado), pais);
            QCOMPARE(TelefonoInternacional::digitosLocalesDesdeAlmacenado(*guardado),
                     QStringLiteral("5125550123"));
        }
    }

    void codigosDePais_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<PaisTelefonoCliente>("pais");
        QTest::newRow("US") << "US" << us;
        // Outer blanks and letter case are ignored, and both US and USA are accepted.
        QTest::newRow("usa con blancos") << " usa " << us;
        QTest::newRow("us minúsculas") << "us" << us;
        QTest::newRow("mx") << "mx" << mx;
        QTest::newRow("vacío") << "" << mx;
        // Any code that is not recognised falls back to Mexico without an error; in the next row
        // the dots are enough to make U.S. unrecognised.
        QTest::newRow("Canada") << "Canada" << mx;
        QTest::newRow("U.S.") << "U.S." << mx;
    }
    void codigosDePais() {
        QFETCH(QString, codigo);
        QFETCH(PaisTelefonoCliente, pais);
        QCOMPARE(TelefonoInternacional::paisDesdeCodigo(codigo), pais);
    }

    void codigoDeCadaPais() {
        QCOMPARE(codigoPais(mx), QStringLiteral("MX"));
        QCOMPARE(codigoPais(us), QStringLiteral("US"));
        // Checks the round trip for the United States on purpose: Mexico would pass even with a
        // broken code, because it is also the fallback.
        QCOMPARE(TelefonoInternacional::paisDesdeCodigo(codigoPais(us)), us);
    }
};

NUVRA_PRUEBA(PruebaTelefonos)
#include "prueba_telefonos.moc"
