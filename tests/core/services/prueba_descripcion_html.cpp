/*
 * Follows a description through its three forms: HTML, the delta the editor works on, and plain
 * text. htmlADelta and deltaAHtml are run as a pair, and the HTML that comes out is the normalised
 * form from which the plain text is then taken. The image tests hand procesarImagenesEmbebidas a
 * coroutine that plays the part of the upload and wait for its result with pruebas::esperar.
 * Expected strings are exact, so spacing inside tags and attributes counts.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/services/descripcion_html_service.h"
#include "marco/json/json.h"

#include <QTest>

using namespace nuvra;

class PruebaDescripcionHtml : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init before each test function and again for each data row, so no row inherits
    // the environment of the one before.
    void init() { pruebas::reiniciarEntorno(); }

    void esContenidoHtml_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("esHtml");
        // A loose "<" followed by a space is not a tag, so ordinary comparisons stay plain text.
        QTest::newRow("menor que") << "a < b" << false;
        QTest::newRow("mayúsculas") << "<B>texto</B>" << true;
        // The tag name need not be a real one, nor stand apart from the text: "x<y>" already
        // counts as HTML.
        QTest::newRow("pegado") << "x<y>" << true;
        QTest::newRow("blancos") << "   " << false;
    }
    void esContenidoHtml() {
        QFETCH(QString, texto);
        QFETCH(bool, esHtml);
        QCOMPARE(DescripcionHtmlService::esContenidoHtml(texto), esHtml);
    }

    // Lo que escribe el usuario (o pega), lo que se guarda tras pasar por el editor y el
    // texto plano que ven las búsquedas y los mensajes.
    void idaYVuelta_data() {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("plano");
        QTest::newRow("texto plano") << "hola" << "<p>hola</p>" << "hola";
        // Empty input is stored as a paragraph with a line break, not as an empty string, yet its
        // plain text is empty.
        QTest::newRow("vacío") << "" << "<p><br/></p>" << "";
        // Consecutive plain paragraphs are merged into one, joined by line breaks. The plain text
        // has one newline either way.
        QTest::newRow("dos líneas") << "<p>a</p><p>b</p>" << "<p>a<br/>b</p>" << "a\nb";
        // b and i come back as strong and em, so code that looks for formatting in stored HTML
        // must expect those names.
        QTest::newRow("formato") << "<p>Hola <b>mundo</b> <i>y</i> <u>más</u> <s>no</s></p>"
                                 << "<p>Hola <strong>mundo</strong> <em>y</em> <u>más</u> <s>no</s></p>"
                                 << "Hola mundo y más no";
        QTest::newRow("color y alineación")
            << "<p class=\"ql-align-center ql-indent-2\"><span style=\"color: #ff0000\">Rojo</span></p>"
            << "<p class=\"ql-align-center ql-indent-2\"><span style=\"color:#ff0000\">Rojo</span></p>" << "Rojo";
        QTest::newRow("títulos") << "<h2>Título</h2><p>x</p>" << "<h2>Título</h2><p>x</p>" << "Título\nx";
        // In plain text a nested item gets no bullet or line of its own: its text is glued to its
        // parent's, as in "UnoSub".
        QTest::newRow("listas anidadas")
            << "<ol><li>Uno<ul><li>Sub</li></ul></li><li>Dos</li></ol>"
            << "<ol><li>Uno<ul><li>Sub</li></ul></li><li>Dos</li></ol>" << "• UnoSub\n• Dos";
        QTest::newRow("casillas") << "<ul><li data-checked=\"true\">Hecho</li><li data-checked=\"false\">Falta</li></ul>"
                                  << "<ul><li data-checked=\"true\">Hecho</li><li data-checked=\"false\">Falta</li></ul>"
                                  << "• Hecho\n• Falta";
        // The image gains the ql-image class and a closing slash on the way back. It leaves
        // nothing in the plain text, where the space before it is trimmed too.
        QTest::newRow("enlace e imagen")
            << "<p><a href=\"https://x.mx/a?b=1&amp;c=2\">liga</a> <img src=\"https://x.mx/f.jpg\"></p>"
            << "<p><a href=\"https://x.mx/a?b=1&amp;c=2\">liga</a> <img class=\"ql-image\" src=\"https://x.mx/f.jpg\"/></p>"
            << "liga";
        // No newline is put between a quote and a code block in plain text, hence "dichoa < b".
        // The newline inside the pre is kept.
        QTest::newRow("cita y código") << "<blockquote>dicho</blockquote><pre>a &lt; b\nc</pre>"
                                       << "<blockquote>dicho</blockquote><pre>a &lt; b\nc</pre>" << "dichoa < b\nc";
        QTest::newRow("línea vacía al final") << "<p>a<br><br></p>" << "<p>a<br/><br/></p>" << "a";
        QTest::newRow("escapes") << "<p>5 &lt; 6 &amp; \"sí\"</p>" << "<p>5 &lt; 6 &amp; &quot;sí&quot;</p>"
                                 << "5 < 6 & \"sí\"";
        QTest::newRow("código y fondo en línea")
            << "<p><code>x=1</code> <span style=\"background-color: #ffff00\">ojo</span></p>"
            << "<p><code>x=1</code> <span style=\"background-color:#ffff00\">ojo</span></p>" << "x=1 ojo";
    }
    void idaYVuelta() {
        QFETCH(QString, entrada);
        QFETCH(QString, guardado);
        QFETCH(QString, plano);
        const Json delta = DescripcionHtmlService::htmlADelta(entrada);
        const QString html = DescripcionHtmlService::deltaAHtml(delta);
        QCOMPARE(html, guardado);
        // Plain text is taken from the stored form, not from the input, because that is what
        // searches will read.
        QCOMPARE(DescripcionHtmlService::htmlATextoPlano(html), plano);
        // Lo guardado vuelve a dar lo mismo: abrir y cerrar el editor no cambia nada.
        QCOMPARE(DescripcionHtmlService::deltaAHtml(DescripcionHtmlService::htmlADelta(html)), guardado);
    }

    void textoPlano_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("plano");
        // An empty item keeps its bullet, while the empty paragraph at the end disappears.
        QTest::newRow("viñetas vacías") << "<p>Uno</p><ul><li>Dos</li><li></li></ul><p><br></p>" << "Uno\n• Dos\n•";
        // Once there is a recognised block such as p, text outside such blocks is dropped. With a
        // div alone, as in the next row, the whole text is used instead.
        QTest::newRow("div ignorado") << "<div>Hola</div><p>Mundo</p>" << "Mundo";
        QTest::newRow("solo div") << "<div>Hola</div>" << "Hola";
        // h4 is not treated as a block of its own, so its text is lost beside a paragraph, unlike
        // the h2 in the table above.
        QTest::newRow("h4") << "<h4>Título</h4><p>x</p>" << "x";
        // The alt text stands in for an image when there is nothing else; inside a paragraph the
        // image leaves no trace.
        QTest::newRow("imagen suelta") << "<img alt=\"Foto\">" << "[Imagen: Foto]";
        QTest::newRow("imagen en párrafo") << "<p><img alt=\"Foto\"></p><p>y</p>" << "y";
        QTest::newRow("salto en párrafo") << "<p>a<br>b</p>" << "a\nb";
        QTest::newRow("sin html") << "  hola  " << "hola";
    }
    void textoPlano() {
        QFETCH(QString, html);
        QFETCH(QString, plano);
        QCOMPARE(DescripcionHtmlService::htmlATextoPlano(html), plano);
    }

    void deltaBasico() {
        QCOMPARE(DescripcionHtmlService::htmlADelta(""), DescripcionHtmlService::documentoVacio());
        QCOMPARE(DescripcionHtmlService::htmlADelta("<p></p>"), DescripcionHtmlService::documentoVacio());
        QCOMPARE(DescripcionHtmlService::htmlADelta("hola"), Json::parse(R"([{"insert":"hola\n"}])"));
        // An empty delta gives an empty string, whereas documentoVacio() gives a paragraph with a
        // line break.
        QCOMPARE(DescripcionHtmlService::deltaAHtml(Json::array()), QString());
        // Lo que no es un objeto se descarta.
        QCOMPARE(DescripcionHtmlService::deltaAHtml(Json::parse(R"([1, {"insert":"a\nb\n"}, "x"])")),
                 QStringLiteral("<p>a<br/>b</p>"));
        // Block attributes go on the newline that ends the line, not on its text, so "T" and "\n"
        // must be separate inserts.
        const Json d = DescripcionHtmlService::htmlADelta("<h1 class=\"ql-align-right\">T</h1>");
        QCOMPARE(d, Json::parse(R"([{"insert":"T"},{"insert":"\n","attributes":{"align":"right","header":1}}])"));
    }

    void imagenesEmbebidas() {
        const QString png = QString::fromLatin1(QByteArray("PNGDATA").toBase64());
        // Four images in one paragraph: PNG, JPEG in single quotes and upper case, SVG, and a GIF
        // whose base64 cannot be decoded. The same %1 fills the first three.
        const QString html = QStringLiteral("<p><img src=\"data:image/png;base64,%1\"><img src='data:image/JPEG;base64,%1'>"
                                            "<img src=\"data:image/svg+xml;base64,%1\"><img src=\"data:image/gif;base64,@@\"></p>")
                                 .arg(png);
        QStringList nombres;
        int llamada = 0;
        // The coroutine reaches nombres and llamada through the lambda object, so that object has
        // to outlive every task it starts.
        auto subir = [&](QByteArray bytes, QString nombre) -> QCoro::Task<QString> {
            nombres << nombre;
            // The uploader must receive decoded bytes, not the base64 text.
            if (bytes != "PNGDATA") throw std::runtime_error("bytes");
            ++llamada;
            // La segunda subida no guarda nada: esa imagen sigue incrustada.
            co_return llamada == 2 ? QString() : QStringLiteral(" https://img/%1 ").arg(llamada);
        };
        const QString r = pruebas::esperar(DescripcionHtmlService::procesarImagenesEmbebidas(html, subir));
        QCOMPARE(nombres.size(), 3); // la de base64 inválido no llega a subirse
        QVERIFY(nombres[0].startsWith("descripcion_") && nombres[0].endsWith(".png"));
        // JPEG is shortened to .jpg, and the SVG below falls back to .png.
        QVERIFY(nombres[1].endsWith(".jpg"));
        QVERIFY(nombres[2].endsWith(".png"));
        // The address returned with spaces around it is trimmed before it goes into src.
        QVERIFY(r.contains("src=\"https://img/1\""));
        QVERIFY(r.contains("src='data:image/JPEG;base64,"));
        // The third image gets number 3 because the second call also advanced the counter, though
        // it returned nothing.
        QVERIFY(r.contains("src=\"https://img/3\""));
        QVERIFY(r.contains("data:image/gif;base64,@@"));
        // The "data:image" prefix is matched in lower case, so this tag is left untouched. Had it
        // been uploaded, its bytes would have made subir throw.
        QCOMPARE(pruebas::esperar(DescripcionHtmlService::procesarImagenesEmbebidas("<img src=\"DATA:IMAGE/png;base64,eA==\">", subir)),
                 QStringLiteral("<img src=\"DATA:IMAGE/png;base64,eA==\">"));
    }

    // Equal images are not merged: each occurrence makes its own upload and takes its own address,
    // u1 and then u2, in document order.
    void imagenesIgualesSeSubenDosVeces() {
        const QString img = QStringLiteral("<img src=\"data:image/png;base64,eA==\">");
        int n = 0;
        auto subir = [&](QByteArray, QString) -> QCoro::Task<QString> { co_return QStringLiteral("u%1").arg(++n); };
        const QString r = pruebas::esperar(DescripcionHtmlService::procesarImagenesEmbebidas(img + img, subir));
        QCOMPARE(r, QStringLiteral("<img src=\"u1\"><img src=\"u2\">"));
    }
};

NUVRA_PRUEBA(PruebaDescripcionHtml)
#include "prueba_descripcion_html.moc"
