/*
 * Checks how report HTML becomes a flat list of blocks and how those blocks are drawn into a PDF.
 * The first slots inspect the output of htmlABloquesInformePdf directly; later ones build the
 * document with armarWidgetInformePdf and a theme, then read the finished PDF with the external
 * tools pdftotext and pdffonts, which must be installed. The fallback font path is shared state:
 * the slot that changes it also puts it back.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/pdf/tema_pdf.h"
#include "core/services/html_informe_pdf.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTextDocument>

using namespace nuvra;

namespace {

// The file is closed before the tool starts so that all bytes are on disk. The final "-" sends the
// text to standard output, which is read back here. After 20 seconds without an end the result is
// empty, and the caller's search for words then fails.
QString textoDePdf(const QByteArray& pdf) {
    const QString ruta = pruebas::carpetaArchivos() + QStringLiteral("/informe.pdf");
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    f.close();
    QProcess p;
    pruebas::iniciarHerramienta(p, QStringLiteral("pdftotext"),
                                {QStringLiteral("-layout"), ruta, QStringLiteral("-")});
    if (!p.waitForFinished(20000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString fuentesDePdf(const QByteArray& pdf) {
    const QString ruta = pruebas::carpetaArchivos() + QStringLiteral("/fuentes.pdf");
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    f.close();
    QProcess p;
    pruebas::iniciarHerramienta(p, QStringLiteral("pdffonts"), {ruta});
    if (!p.waitForFinished(20000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Builds the expected span for comparisons; fields not set here, such as the colour, keep their
// defaults.
SpanHtmlPdf span(const QString& t, bool negrita = false) {
    SpanHtmlPdf s;
    s.texto = t;
    s.negrita = negrita;
    return s;
}

} // namespace

class PruebaHtmlInformePdf : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { pruebas::reiniciarEntorno(); }

    void parrafoAlineadoYConSangria() {
        const auto b = htmlABloquesInformePdf("<p class='ql-align-center ql-indent-2'>Hola <strong>mundo</strong></p>");
        QCOMPARE(b.size(), 1);
        QCOMPARE(b[0].tipo, TipoBloqueHtmlPdf::parrafo);
        QCOMPARE(b[0].alineacion, QStringLiteral("center"));
        QCOMPARE(b[0].sangria, 2);
        // The space after "Hola" stays in its span; trimming each span would join the two words.
        QCOMPARE(b[0].spans, (QList<SpanHtmlPdf>{span("Hola "), span("mundo", true)}));
    }

    void listasEImagenes() {
        // Both lists end up in one flat sequence. The number tells them apart: items of an ol
        // carry 1, 2 and so on, those of a ul have none.
        auto b = htmlABloquesInformePdf("<ol><li>Uno</li><li>Dos</li></ol><ul><li>Tres</li></ul>");
        QCOMPARE(b.size(), 3);
        QCOMPARE(b[0].numero, 1);
        QCOMPARE(b[1].numero, 2);
        QCOMPARE(b[2].numero, std::nullopt);
        QCOMPARE(b[2].tipo, TipoBloqueHtmlPdf::lista);

        // An image inside a paragraph splits it into three blocks. textoPlano() trims, but the
        // spans keep their spaces, as " después" shows.
        b = htmlABloquesInformePdf("<p>Antes <img src='x'> después</p>");
        QCOMPARE(b.size(), 3);
        QCOMPARE(b[0].textoPlano(), QStringLiteral("Antes"));
        QCOMPARE(b[1].tipo, TipoBloqueHtmlPdf::imagen);
        QCOMPARE(b[1].src, QStringLiteral("x"));
        QCOMPARE(b[2].spans, QList<SpanHtmlPdf>{span(QStringLiteral(" después"))});

        // Un elemento con una lista dentro y texto después: dos bloques con el mismo número.
        b = htmlABloquesInformePdf("<ol><li>Uno<ul><li>a</li></ul>fin</li></ol>");
        QCOMPARE(b.size(), 3);
        QCOMPARE(b[0].numero, 1);
        QCOMPARE(b[1].numero, std::nullopt);
        // The text after the inner list belongs to item 1, so it repeats that number instead of
        // taking 2.
        QCOMPARE(b[2].numero, 1);
        QCOMPARE(b[2].textoPlano(), QStringLiteral("fin"));
    }

    void colores_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("color");
        // Components above 255 are clamped: 300 becomes 255, which is FF.
        QTest::newRow("rgb recortado") << "<h2 style='color: rgb(300, 0, 0)'>T</h2>" << "FF0000";
        // Each digit of the short form is doubled, so #abc gives AABBCC. Four digits are not
        // accepted and leave the span without a colour.
        QTest::newRow("tres dígitos") << "<p><span style='color:#abc'>x</span></p>" << "AABBCC";
        QTest::newRow("cuatro dígitos") << "<p><span style='color:#abcd'>x</span></p>" << "";
        // Of eight digits the first six are kept and the last two dropped: 11223344 gives 112233.
        QTest::newRow("ocho dígitos") << "<p><font color='#11223344'>x</font></p>" << "112233";
        QTest::newRow("fondo no es color") << "<p><span style='background-color:#123456'>x</span></p>" << "";
    }
    void colores() {
        QFETCH(QString, html);
        QFETCH(QString, color);
        const auto b = htmlABloquesInformePdf(html);
        QCOMPARE(b.size(), 1);
        // A span without a colour is compared as an empty string, which is what the rows with ""
        // expect.
        QCOMPARE(b[0].spans.first().colorHex.value_or(QString()), color);
    }

    void casosBorde() {
        // An empty heading still yields a block, though without spans, while a paragraph holding
        // just a non-breaking space yields none.
        auto b = htmlABloquesInformePdf("<h1></h1>");
        QCOMPARE(b.size(), 1);
        QCOMPARE(b[0].tipo, TipoBloqueHtmlPdf::titulo);
        QVERIFY(b[0].spans.isEmpty());
        QVERIFY(htmlABloquesInformePdf("<p>&nbsp;</p>").isEmpty());
        b = htmlABloquesInformePdf("uno\r\ndos");
        QCOMPARE(b.size(), 1);
        // Text without tags becomes a single block with its line ending untouched, not one block
        // per line.
        QCOMPARE(b[0].spans.first().texto, QStringLiteral("uno\r\ndos"));
        // El texto que queda suelto al final del informe no se pierde.
        b = htmlABloquesInformePdf("<p>Inicio</p><pre>codigo final</pre>texto suelto");
        QCOMPARE(b.size(), 2);
        // The loose text joins the pre before it in one block, with no separator between them.
        QCOMPARE(b[1].textoPlano(), QStringLiteral("codigo finaltexto suelto"));
    }

    void pdfLegible() {
        const TemaPdf tema = pruebas::esperar(temaPdf());
        QCOMPARE(tema.respaldo, QStringList{QStringLiteral("Roboto")});
        // One report with each kind of content. The image data decodes to three zero bytes, which
        // is no image, so the PDF must show "[Imagen]"; the table cell checks that text outside a
        // paragraph is still printed.
        const QString informe = QStringLiteral(
            "<h1>Visita técnica</h1><p class='ql-align-center'>Se revisó el <strong>módem</strong> "
            "<span style='color:#c00'>rojo</span>.</p><ol><li>Cambio de cable</li><li>Prueba de señal</li></ol>"
            "<ul><li>Cliente conforme</li></ul><p><img src='data:image/png;base64,AAAA'></p>"
            "<table><tr><td>Nota final sin párrafo</td></tr></table>");
        const ContenidoPdf c = pruebas::esperar(armarWidgetInformePdf(informe, tema));
        const QString texto = textoDePdf(c.comoPdf());
        // The sentence with bold and coloured words is searched whole, so its spans must come out
        // on one line with the right spaces.
        for (const char* esperado : {"Visita técnica", "Se revisó el módem rojo.", "1.", "Cambio de cable", "2.",
                                     "Prueba de señal", "Cliente conforme", "[Imagen]", "Nota final sin párrafo"})
            QVERIFY2(texto.contains(QString::fromUtf8(esperado)), qPrintable(QString::fromUtf8(esperado) + "\n" + texto));
        const QString fuentes = fuentesDePdf(c.comoPdf());
        QVERIFY2(fuentes.contains("LiberationSans"), qPrintable(fuentes));
    }

    void informeVacioYPlano() {
        QCOMPARE(pruebas::esperar(armarWidgetInformePdf("   ")).textoPlano(), QStringLiteral("(Sin informe)"));
        // This input is not blank, so it does not get the notice, but it gives no blocks either
        // and the document is left empty. Passing an empty list straight to
        // widgetBloquesInformePdf does give the notice.
        QCOMPARE(pruebas::esperar(armarWidgetInformePdf("<p>&nbsp;</p>")).textoPlano().trimmed(), QString());
        QCOMPARE(widgetBloquesInformePdf({}, {}).textoPlano(), QStringLiteral("(Sin informe)"));
    }

    void imagenesSeCarganUnaVez() {
        const QByteArray png = pruebas::RespuestaFalsa::pngLiso(QSize(40, 20), Qt::transparent);
        const QString src = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
        const auto bloques = htmlABloquesInformePdf(QStringLiteral("<img src='%1'><p>x</p><img src=' %1 '><img src='data:image/png;base64,'>").arg(src));
        // Sources are trimmed before duplicates are removed, so ' %1 ' counts as the first one.
        // The image with no data is still listed.
        QCOMPARE(urlsImagenesInformePdf(bloques), (QStringList{src, QStringLiteral("data:image/png;base64,")}));
        const auto imagenes = pruebas::esperar(cargarImagenesInformePdf(bloques));
        // The source that cannot be decoded is left out of the result instead of failing the whole
        // load. Images are looked up by their trimmed source.
        QCOMPARE(imagenes.size(), 1);
        QCOMPARE(imagenes.value(src).size(), QSize(40, 20));
        // Lo transparente queda en blanco.
        QCOMPARE(imagenes.value(src).pixelColor(0, 0), QColor(Qt::white));
    }

    void fuenteDeRespaldoQueFalla() {
        ponerRutaFuenteRespaldoPdf(QStringLiteral(":/no/existe.ttf"));
        // A fallback font that cannot be loaded leaves the list empty, and the theme is still
        // built.
        QVERIFY(pruebas::esperar(temaPdf()).respaldo.isEmpty());
        // Puts the usual path back; the next check shows that the earlier failure is not
        // remembered.
        ponerRutaFuenteRespaldoPdf(QStringLiteral(":/fuentes/Roboto-Regular.ttf"));
        QCOMPARE(pruebas::esperar(temaPdf()).respaldo, QStringList{QStringLiteral("Roboto")});
        const TemaPdf ticket = pruebas::esperar(temaPdfTicket(true));
        // With true, bold applies to the base and the italic style alike, and the latter must
        // remain italic.
        QVERIFY(ticket.base.negrita && ticket.cursiva.negrita && ticket.cursiva.cursiva);
    }
};

NUVRA_PRUEBA(PruebaHtmlInformePdf)
#include "prueba_html_informe_pdf.moc"
