/*
 * Drives the article description editor and its read-only view through their child widgets, found
 * by object name, and checks the HTML that comes out. Most editor tests fill an Opciones, build
 * the editor, send keys or clicks and read what alCambiar received. The visual tab and the HTML
 * tab are two views of one content, so an edit in either must show up in the other and in the
 * callback. Callbacks capture local variables by reference, so those variables are declared before
 * the editor and outlive it. Image handling is judged by the size limit and by the pixels actually
 * painted.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/services/descripcion_html_service.h"
#include "core/ui/descripcion_articulo_editor.h"
#include "core/ui/documento_delta.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextEdit>

using namespace nuvra;

class PruebaDescripcionEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { pruebas::reiniciarEntorno(); }

    // Lo que QTextDocument no sabe guardar (casillas, fuente, tamaño, dirección) vuelve
    // igual tras pasar por la vista del editor.
    void documentoSobreviveAlDibujo() {
        // The sample is compared as exact text at the end, so the order of classes and attributes
        // matters: ql-font-serif has to come back before ql-size-large.
        const QString html = QStringLiteral(
            "<h2 class=\"ql-align-center\">Título</h2><p class=\"ql-direction-rtl ql-indent-1\">"
            "<span class=\"ql-font-serif ql-size-large\" style=\"color:#ff0000\">rojo</span> <code>x</code> "
            "<a href=\"https://n.mx\">liga</a></p><ul><li data-checked=\"true\">hecho</li></ul>"
            "<ol><li>uno<ol><li>sub</li></ol></li></ol><p><img class=\"ql-image\" src=\"https://i/1.png\"/></p>");
        const Json delta = DescripcionHtmlService::htmlADelta(html);
        QTextDocument doc;
        documento_delta::cargar(delta, doc);
        // leer() has just the QTextDocument to work from, so whatever Qt has no property for must
        // have been stored in it by cargar().
        QCOMPARE(documento_delta::leer(doc), delta);
        QCOMPARE(DescripcionHtmlService::deltaAHtml(documento_delta::leer(doc)), html);
    }

    void escribirYCambiarDePestana() {
        QStringList recibidos;
        DescripcionArticuloEditor::Opciones op;
        op.htmlInicial = QStringLiteral("<p>Hola</p>");
        op.mostrarPestanaHtml = true;
        op.alCambiar = [&](const QString& h) { recibidos << h; };
        DescripcionArticuloEditor editor(op);
        auto* visual = editor.findChild<QTextEdit*>("editorVisual");
        auto* html = editor.findChild<QPlainTextEdit*>("editorHtml");
        auto* pestanas = editor.findChild<QTabBar*>("pestanas");
        // The HTML tab is filled from the start, although it has not been opened yet.
        QCOMPARE(html->toPlainText(), QStringLiteral("<p>Hola</p>"));
        QTextCursor c = visual->textCursor();
        // textCursor() returns a copy, so moving it does nothing until setTextCursor() puts it
        // back.
        c.movePosition(QTextCursor::End);
        visual->setTextCursor(c);
        QTest::keyClicks(visual, " mundo");
        QCOMPARE(recibidos.last(), QStringLiteral("<p>Hola mundo</p>"));
        QCOMPARE(html->toPlainText(), QStringLiteral("<p>Hola mundo</p>"));
        // Index 1 is the HTML tab and index 0 the visual one.
        pestanas->setCurrentIndex(1);
        html->setPlainText(QStringLiteral("<p><strong>Nuevo</strong></p>"));
        QCOMPARE(recibidos.last(), QStringLiteral("<p><strong>Nuevo</strong></p>"));
        pestanas->setCurrentIndex(0);
        // Going back to the visual tab parses what was typed as HTML: the word appears without its
        // tags.
        QCOMPARE(visual->toPlainText(), QStringLiteral("Nuevo"));
        c = visual->textCursor();
        c.movePosition(QTextCursor::End);
        visual->setTextCursor(c);
        QTest::keyClicks(visual, "!");
        // The new character takes the format of the text before the cursor, so it lands inside the
        // strong element and not after it.
        QCOMPARE(recibidos.last(), QStringLiteral("<p><strong>Nuevo!</strong></p>"));
        // El dueño vacía el editor tras guardar un artículo nuevo.
        editor.ponerHtmlInicial(QString());
        // Emptying the editor also reaches the callback, and as an empty string, not as an empty
        // paragraph.
        QCOMPARE(recibidos.last(), QString());
        QCOMPARE(visual->toPlainText(), QString());
    }

    void negritaDesdeLaBarra() {
        QString ultimo;
        DescripcionArticuloEditor::Opciones op;
        op.htmlInicial = QStringLiteral("uno dos");
        op.alCambiar = [&](const QString& h) { ultimo = h; };
        DescripcionArticuloEditor editor(op);
        auto* visual = editor.findChild<QTextEdit*>("editorVisual");
        QTextCursor c = visual->textCursor();
        // "uno " takes positions 0 to 3, so 4 to 7 covers "dos". The second call keeps the anchor
        // and moves just the other end.
        c.setPosition(4);
        c.setPosition(7, QTextCursor::KeepAnchor);
        visual->setTextCursor(c);
        QTest::mouseClick(editor.findChild<QToolButton*>("negrita"), Qt::LeftButton);
        QCOMPARE(ultimo, QStringLiteral("<p>uno <strong>dos</strong></p>"));
        QTest::mouseClick(editor.findChild<QToolButton*>("listaTareas"), Qt::LeftButton);
        // A list applies to the whole paragraph even though one word is selected, and the bold set
        // before survives inside the item. New tasks start unchecked.
        QCOMPARE(ultimo, QStringLiteral("<ul><li data-checked=\"false\">uno <strong>dos</strong></li></ul>"));
    }

    // El enlace solo acepta direcciones web; el color sale de la paleta del menú.
    void enlaceYColorDesdeLaBarra() {
        QString ultimo;
        DescripcionArticuloEditor::Opciones op;
        op.htmlInicial = QStringLiteral("uno dos");
        op.alCambiar = [&](const QString& h) { ultimo = h; };
        DescripcionArticuloEditor editor(op);
        editor.show();
        auto* visual = editor.findChild<QTextEdit*>("editorVisual");
        const auto elegir = [&](int desde, int hasta) {
            QTextCursor c = visual->textCursor();
            c.setPosition(desde);
            c.setPosition(hasta, QTextCursor::KeepAnchor);
            visual->setTextCursor(c);
        };
        elegir(4, 7);
        QTest::mouseClick(editor.findChild<QToolButton*>("enlace"), Qt::LeftButton);
        auto* campo = editor.findChild<QLineEdit*>("direccionEnlace");
        QVERIFY(campo);
        campo->setText(QStringLiteral("javascript:alert(1)"));
        QTest::mouseClick(editor.findChild<QPushButton*>("aplicarEnlace"), Qt::LeftButton);
        // A refused address never reaches the callback, so ultimo is still the empty string it
        // started as. The field is marked through its dynamic property "error" and stays usable
        // for a second try.
        QVERIFY(ultimo.isEmpty());
        QVERIFY(campo->property("error").toBool());
        campo->setText(QStringLiteral("https://nuvra.mx/tornillos"));
        QTest::mouseClick(editor.findChild<QPushButton*>("aplicarEnlace"), Qt::LeftButton);
        // The refusal did not lose the selection: the link lands on "dos", chosen before the first
        // attempt.
        QCOMPARE(ultimo, QStringLiteral("<p>uno <a href=\"https://nuvra.mx/tornillos\">dos</a></p>"));

        // The colour goes on a different word from the link, so the last check can ask for the
        // link markup unchanged.
        elegir(0, 3);
        QTest::mouseClick(editor.findChild<QToolButton*>("colorTexto"), Qt::LeftButton);
        auto* menu = editor.findChild<QMenu*>("menuColorTexto");
        QVERIFY(menu);
        QAction* rojo = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("Rojo")) rojo = a;
        QVERIFY(rojo);
        // trigger() runs the action directly, with no need to aim a click at the menu entry.
        rojo->trigger();
        QVERIFY2(ultimo.contains(QStringLiteral("color:#d32f2f")), qPrintable(ultimo));
        QVERIFY(ultimo.contains(QStringLiteral("<a href=\"https://nuvra.mx/tornillos\">dos</a>")));
    }

    void guardarYCambiosLocales() {
        int guardados = 0;
        DescripcionArticuloEditor::Opciones op;
        // Giving alGuardar is what makes the save button appear; the second editor below has none
        // and so lacks the button.
        op.alGuardar = [&]() -> QCoro::Task<> {
            ++guardados;
            co_return;
        };
        DescripcionArticuloEditor editor(op);
        QVERIFY(editor.findChild<QToolButton*>("guardar"));
        QVERIFY(!editor.hayCambiosLocales());
        QTest::keyClicks(editor.findChild<QTextEdit*>("editorVisual"), "a");
        QVERIFY(editor.hayCambiosLocales());
        // The task is run to its end before checking, because the mark of local changes has to be
        // gone once saving finishes.
        pruebas::esperar(editor.pulsarGuardar());
        QCOMPARE(guardados, 1);
        QVERIFY(!editor.hayCambiosLocales());

        DescripcionArticuloEditor sinGuardar(DescripcionArticuloEditor::Opciones{});
        QVERIFY(!sinGuardar.findChild<QToolButton*>("guardar"));
        QTest::keyClicks(sinGuardar.findChild<QTextEdit*>("editorVisual"), "a");
        // With no way to save, typing does not count as a pending change.
        QVERIFY(!sinGuardar.hayCambiosLocales());
    }

    void limiteDeImagen() {
        int subidas = 0;
        DescripcionArticuloEditor::Opciones op;
        op.subirImagen = [&](QByteArray, QString) -> QCoro::Task<QString> {
            ++subidas;
            co_return QStringLiteral("https://img/1");
        };
        DescripcionArticuloEditor editor(op);
        // 5242880 is 5 * 1024 * 1024, and the limit is inclusive: that size goes up and one byte
        // more does not. The content is a run of "x", so it is the size that decides here.
        QCOMPARE(pruebas::esperar(editor.subirImagenDesdeOrigen(QByteArray(5242880, 'x'), "a.jpg")),
                 QStringLiteral("https://img/1"));
        // Over the limit the result is an empty string and subirImagen is not called, which is why
        // the count stays at 1.
        QCOMPARE(pruebas::esperar(editor.subirImagenDesdeOrigen(QByteArray(5242881, 'x'), "a.jpg")), QString());
        QCOMPARE(subidas, 1);
        pruebas::esperar(editor.insertarImagenDesdeOrigen("https://img/9.png"));
        QVERIFY(editor.html().contains("<img class=\"ql-image\" src=\"https://img/9.png\"/>"));
    }

    void vista() {
        DescripcionArticuloVista vacia(std::optional<QString>{});
        // With no description at all, neither of the two text widgets is created.
        QVERIFY(!vacia.findChild<QTextBrowser*>() && !vacia.findChild<QLabel*>());
        DescripcionArticuloVista html(QStringLiteral("<b>Hola</b>"));
        QVERIFY(html.findChild<QTextBrowser*>("vistaHtml"));
        // A lone "<" is not taken for markup: the text goes to the plain label and keeps the sign.
        DescripcionArticuloVista plano(QStringLiteral("Hola < mundo"));
        QCOMPARE(plano.findChild<QLabel*>("vistaTexto")->text(), QStringLiteral("Hola < mundo"));
        QCOMPARE(textoPlanoDescripcion(QStringLiteral(" <p>a</p> ")), QStringLiteral("a"));
    }

    // El HTML del servidor no pone archivos del equipo en la pantalla: ni file://, ni una
    // ruta, ni qrc:; una imagen data: sí se ve. Igual en la vista y en el editor visual.
    void lasImagenesLocalesNoSeLeen() {
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(QStringLiteral("rojo.png"));
        // A real, readable red file is needed: if the widgets did load it, red would show up. The
        // blue one travels inside the HTML and proves that images are painted at all.
        QImage rojo(40, 40, QImage::Format_RGB32);
        rojo.fill(Qt::red);
        QVERIFY(rojo.save(ruta));
        QImage azul(40, 40, QImage::Format_RGB32);
        azul.fill(Qt::blue);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && azul.save(&buffer, "PNG"));
        const QString local = QUrl::fromLocalFile(ruta).toString();
        const QString html = QStringLiteral("<p>a</p><p><img src=\"%1\"/><img src=\"%2\"/></p>"
                                            "<p><img src=\"data:image/png;base64,%3\"/></p>")
                                 .arg(local, ruta, QString::fromLatin1(png.toBase64()));
        // Looks through each painted pixel and returns the pair red found, blue found. The wide
        // thresholds tolerate small colour changes from drawing.
        const auto colores = [](QWidget& w) {
            const QImage img = w.grab().toImage();
            bool hayRojo = false, hayAzul = false;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QColor c = img.pixelColor(x, y);
                    hayRojo |= c.red() > 200 && c.green() < 60 && c.blue() < 60;
                    hayAzul |= c.blue() > 200 && c.red() < 60 && c.green() < 60;
                }
            return std::pair{hayRojo, hayAzul};
        };
        DescripcionArticuloVista vista(html);
        vista.resize(300, 300);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        auto* navegador = vista.findChild<QTextBrowser*>("vistaHtml");
        QVERIFY(navegador);
        for (const QString& nombre : {local, ruta}) {
            const QVariant cargada = navegador->document()->resource(QTextDocument::ImageResource, QUrl(nombre));
            QVERIFY2(qvariant_cast<QImage>(cargada).width() <= 1, qPrintable(nombre));
        }
        QCOMPARE(colores(vista), std::pair(false, true));

        DescripcionArticuloEditor::Opciones o;
        o.htmlInicial = QStringLiteral("<p><img class=\"ql-image\" src=\"%1\"/></p>").arg(local);
        DescripcionArticuloEditor editor(std::move(o));
        editor.resize(400, 300);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // This HTML carries just the local image, so there is no blue to look for.
        QCOMPARE(colores(editor).first, false);
    }
};

NUVRA_PRUEBA(PruebaDescripcionEditor)
#include "prueba_descripcion_editor.moc"
