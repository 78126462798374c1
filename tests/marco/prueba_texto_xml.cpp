/*
 * Checks that XML bytes become text, and go back to bytes, under the encoding they announce. The
 * data rows encode one element containing Ñ and á with several declarations and byte order marks;
 * the test decodes each row, then encodes the text again and compares it with the input.
 */
#include "apoyo/prueba.h"
#include "marco/texto_xml.h"

#include <QStringEncoder>
#include <QTest>

using namespace nuvra;

// Un XML se decodifica como dice su declaración o su marca de orden de bytes; sin ninguna, UTF-8.
class PruebaTextoXml : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void segunDeclaracion_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QString cuerpo = QStringLiteral(u"<a n=\"PEÑA cerámica\"/>");
        // The declaration is only text here; the second argument decides the real bytes. A new row
        // must keep both in agreement, or the accented letters will not survive decoding.
        auto con = [&cuerpo](const QString& declaracion, QStringConverter::Encoding codificacion,
                             bool bom = false) {
            QStringEncoder e(codificacion,
                             bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
            return QByteArray(e.encode(declaracion + cuerpo));
        };
        const QString decl = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>");
        QTest::newRow("ISO-8859-1") << con(decl.arg("ISO-8859-1"), QStringConverter::Latin1);
        QTest::newRow("iso-8859-1 en minúsculas") << con(decl.arg("iso-8859-1"), QStringConverter::Latin1);
        QTest::newRow("UTF-8") << con(decl.arg("UTF-8"), QStringConverter::Utf8);
        QTest::newRow("UTF-8 con BOM") << con(decl.arg("UTF-8"), QStringConverter::Utf8, true);
        QTest::newRow("sin declaración") << con({}, QStringConverter::Utf8);
        QTest::newRow("BOM UTF-16 sin declaración") << con({}, QStringConverter::Utf16LE, true);
        QTest::newRow("sin codificación declarada")
            << con(QStringLiteral("<?xml version=\"1.0\"?>"), QStringConverter::Utf8);
        QTest::newRow("una que Qt no conoce, en UTF-8")
            << con(decl.arg("X-DESCONOCIDA"), QStringConverter::Utf8);
    }
    void segunDeclaracion() {
        QFETCH(QByteArray, bytes);
        const QString t = textoXmlSegunDeclaracion(bytes);
        // Compares the ending because the declaration, when there is one, stays at the head of the
        // decoded text.
        QVERIFY2(t.endsWith(QStringLiteral(u"<a n=\"PEÑA cerámica\"/>")), qPrintable(t));
        QVERIFY(!t.startsWith(QChar(0xFEFF)));
        // De vuelta en la codificación que declara: sin declaración, UTF-8 (y sin la marca).
        const QByteArray sinBom = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
        // The UTF-16 row skips the return trip: its text has no declaration, so it would be
        // encoded as UTF-8 and could not match the input.
        if (!bytes.startsWith("\xFF\xFE")) QCOMPARE(bytesXmlSegunDeclaracion(t), sinBom);
    }
};

NUVRA_PRUEBA(PruebaTextoXml)
#include "prueba_texto_xml.moc"
