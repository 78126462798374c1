/*
 * Checks how raw scanner text is cleaned and split into a name and a key, and which strings count
 * as a key or barcode. Both tests are table-driven: a _data function fills the rows and the
 * function of the same name runs once per row. The partir rows follow one path, from raw text to
 * normalised text, then to the optional parts and the esQr flag, which is true in the rows whose
 * normalised text contains a bar.
 */
#include "apoyo/prueba.h"
#include "core/escaner/codigo_escaneado.h"

#include <QTest>

namespace nuvra {

namespace {
// En las tablas, «∅» marca una parte ausente.
const QString nada = QStringLiteral(u"∅");
// The columns hold plain QString, so an absent part needs a visible marker. It also keeps an
// absent part distinct from one that is present but empty.
QString mostrar(const std::optional<QString>& v) {
    return v.value_or(nada);
}
} // namespace

class PruebaCodigoEscaneado : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void partir_data() {
        // Values are streamed in the order the columns are added, and their types must match; the
        // column names are what QFETCH looks up.
        QTest::addColumn<QString>("crudo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<bool>("esQr");
        // The full-width bar U+FF5C is turned into a plain one before splitting, and the grave
        // accent in the next row is treated likewise.
        QTest::newRow("barra ancha") << QString::fromUtf16(u"Cable HDMI\uFF5CHDMI-2M") << "Cable HDMI|HDMI-2M"
                                     << "Cable HDMI"
                                     << "HDMI-2M" << true;
        QTest::newRow("acento grave por barra") << "Taladro`ABC"
                                                << "Taladro|ABC"
                                                << "Taladro"
                                                << "ABC" << true;
        // A line with a bar is chosen even when another comes first; without a bar, the first line
        // that is not blank is used.
        QTest::newRow("la línea con barra gana") << "basura\nCable|CB-1"
                                                 << "Cable|CB-1"
                                                 << "Cable"
                                                 << "CB-1" << true;
        // With no bar the text becomes either key or name: ABC123 looks like a key, while NANDU in
        // the next row has no digit and becomes the name.
        QTest::newRow("sin barra, la primera línea") << "\r\n ABC123 \r\notra\r"
                                                     << "ABC123" << nada << "ABC123" << false;
        // These two characters are what the UTF-8 bytes of Ñ look like when read as Windows-1252.
        // They come out as a plain N, as does U+FFFD further down.
        QTest::newRow("eñe mal decodificada") << QString::fromUtf16(u"Ã‘ANDU") << "NANDU"
                                              << "NANDU" << nada << false;
        QTest::newRow("eñe minúscula mal decodificada") << QString::fromUtf16(u"PIÃ±A") << "PINA"
                                                        << "PINA" << nada << false;
        QTest::newRow("carácter de reemplazo") << QString::fromUtf16(u"PI\uFFFDA") << "PINA"
                                               << "PINA" << nada << false;
        // The tab, the no-break space and the ordinary space form one run, which shrinks to a
        // single space.
        QTest::newRow("blancos y control")
            << QString::fromUtf16(u"  Taladro\t\u00A0 rojo  ") << "Taladro rojo"
            << "Taladro rojo" << nada << false;
        QTest::newRow("sin clave tras la barra") << "Taladro|"
                                                 << "Taladro|"
                                                 << "Taladro" << nada << true;
        QTest::newRow("sin nombre") << "|ABC-1"
                                    << "|ABC-1" << nada << "ABC-1" << true;
        // Filler words such as this one, N/A and 0 mean there is no key, yet the text keeps them
        // and esQr stays true.
        QTest::newRow("sin clave escrito") << "Taladro|sin clave"
                                           << "Taladro|sin clave"
                                           << "Taladro" << nada << true;
        QTest::newRow("N/A") << "Taladro|N/A"
                             << "Taladro|N/A"
                             << "Taladro" << nada << true;
        QTest::newRow("cero") << "Taladro|0"
                              << "Taladro|0"
                              << "Taladro" << nada << true;
        // A key that only repeats the name, ignoring case, is reported as absent.
        QTest::newRow("clave igual al nombre") << "Taladro|taladro"
                                               << "Taladro|taladro"
                                               << "Taladro" << nada << true;
        // Only the part before the space is kept, and ABC is accepted after a bar although it has
        // no digit.
        QTest::newRow("primera palabra de la clave") << "Taladro|ABC 123"
                                                     << "Taladro|ABC 123"
                                                     << "Taladro"
                                                     << "ABC" << true;
        // The accent makes the key invalid, so it is dropped whole instead of being repaired, and
        // the text keeps it unchanged.
        QTest::newRow("clave con caracteres no válidos")
            << QString::fromUtf16(u"Taladro|ÁB-1") << QString::fromUtf16(u"Taladro|ÁB-1") << "Taladro" << nada
            << true;
        // Splitting at the last bar leaves the earlier one inside the name, a|b.
        QTest::newRow("parte en la última barra") << "a|b|C-7"
                                                  << "a|b|C-7"
                                                  << "a|b"
                                                  << "C-7" << true;
        QTest::newRow("vacío") << " \r\n "
                               << "" << nada << nada << false;
    }
    void partir() {
        QFETCH(QString, crudo);
        QFETCH(QString, texto);
        QFETCH(QString, nombre);
        QFETCH(QString, clave);
        QFETCH(bool, esQr);
        const PartesCodigoEscaneado p = CodigoEscaneado::partir(crudo);
        QCOMPARE(p.texto, texto);
        QCOMPARE(mostrar(p.nombre), nombre);
        QCOMPARE(mostrar(p.clave), clave);
        QCOMPARE(p.esQr, esQr);
        // normalizar on its own must agree with the text that partir reports for the same input.
        QCOMPARE(CodigoEscaneado::normalizar(crudo), texto);
    }

    void pareceClave_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("código de barras") << "7501234567890" << true;
        QTest::newRow("dos letras y dígitos") << "AB12" << true;
        // Two digits are enough, while the longer A-1 below is refused, so length alone does not
        // decide.
        QTest::newRow("dos dígitos") << "12" << true;
        QTest::newRow("con guion y punto") << "ABC-12.5" << true;
        QTest::newRow("cuatro letras y dígitos") << "ABCD12" << true;
        QTest::newRow("solo letras") << "TALADRO" << false;
        // Capitals and a hyphen are allowed characters, but a digit is still required.
        QTest::newRow("sin dígito") << "AB-CD" << false;
        QTest::newRow("con acento") << QString::fromUtf16(u"ÁRBOL1") << false;
        QTest::newRow("con espacio") << "CABLE 2M" << false;
        QTest::newRow("minúsculas") << "abc" << false;
        QTest::newRow("tres caracteres") << "A-1" << false;
        // The bar separates name from key, so text that still contains one is not a key.
        QTest::newRow("con barra") << "AB|12" << false;
        QTest::newRow("vacío") << "" << false;
    }
    void pareceClave() {
        QFETCH(QString, texto);
        QFETCH(bool, esperado);
        QCOMPARE(CodigoEscaneado::pareceClaveOBarras(texto), esperado);
    }
};

} // namespace nuvra

using nuvra::PruebaCodigoEscaneado;
// The macro is used at global scope, so the using declaration above brings the class name out of
// its namespace.
NUVRA_PRUEBA(PruebaCodigoEscaneado)
#include "prueba_codigo_escaneado.moc"
