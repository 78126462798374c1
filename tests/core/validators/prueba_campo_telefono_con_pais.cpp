/*
 * Qt Test suite that drives the phone field as a live widget: it types, clicks and shows it, then
 * reads back texts, callbacks and geometry through child object names or accessors. Functions
 * ending in _data fill the table that the function of the same name runs once per row. A shared
 * glyph probe decides whether flags are drawn; init sets it to accept everything and a test may
 * replace it before building its field. The plain field reports a choice and waits for setPais,
 * while the Obx variant follows a QProperty.
 */
#include "apoyo/entorno.h"
#include "apoyo/prueba.h"
#include "core/ui/campo_telefono_con_pais.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace nuvra;

namespace {

// Depends on a QLabel child named "etiquetaNumero": the pointer from findChild is used directly,
// so the label has to exist under that exact name before this is called.
QString etiquetaDelNumero(const CampoTelefonoConPais& campo) {
    return campo.findChild<QLabel*>(QStringLiteral("etiquetaNumero"))->text();
}

} // namespace

class PruebaCampoTelefonoConPais : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every test function and again before each data row, so a probe or
    // setting left by one row does not carry over to the next.
    void init() {
        pruebas::reiniciarEntorno();
        // Las banderas no dependen de las fuentes instaladas en el equipo de pruebas.
        ponerPruebaGlifoPais([](const QFont&, char32_t) { return true; });
    }
    // Runs after failed tests as well, which withdraws probes whose lambdas were installed inside
    // a test body.
    void cleanup() { ponerPruebaGlifoPais(nullptr); }

    // Sin los símbolos regionales en la fuente del desplegable, solo las letras: nunca dos cajas vacías.
    void laBanderaSoloConLaFuenteQueLaDibuja_data() {
        // An empty family means that every font can draw the flags; otherwise only the named
        // family can.
        QTest::addColumn<QString>("familiaConBanderas");
        QTest::addColumn<QString>("mexico");
        QTest::addColumn<QString>("eeuu");
        QTest::newRow("la fuente del desplegable las tiene")
            << QString() << QStringLiteral(u"🇲🇽 MX") << QStringLiteral(u"🇺🇸 US");
        // The dropdown's own font is not "FuenteDeEmojis", so the probe refuses the flag glyphs
        // there and the items fall back to bare letters, even though another font could draw them.
        QTest::newRow("solo otra fuente las tiene")
            << QStringLiteral("FuenteDeEmojis") << QStringLiteral("MX") << QStringLiteral("US");
    }
    void laBanderaSoloConLaFuenteQueLaDibuja() {
        QFETCH(QString, familiaConBanderas);
        QFETCH(QString, mexico);
        QFETCH(QString, eeuu);
        // Installed before the field is built, because the item texts are checked straight after
        // construction. The family is captured by value since the probe stays installed after this
        // function's locals are gone, until cleanup.
        ponerPruebaGlifoPais([familiaConBanderas](const QFont& f, char32_t c) {
            // These are the 26 regional indicator symbols, one per letter A to Z; a flag is a pair
            // of them. MX is U+1F1F2 (M, offset 12) followed by U+1F1FD (X, offset 23). Other
            // characters are reported as drawable, so only flags are affected.
            const bool regional = c >= 0x1F1E6 && c <= 0x1F1FF;
            return !regional || familiaConBanderas.isEmpty() || f.family() == familiaConBanderas;
        });
        CampoTelefonoConPais campo(PaisTelefonoCliente::mexico, {}, QStringLiteral("Teléfono"),
                                   QStringLiteral("10 dígitos"));
        auto* pais = campo.selectorPais();
        QCOMPARE(pais->itemText(0), mexico);
        QCOMPARE(pais->itemText(1), eeuu);
        // The same country does get its flag in both rows when the font passed in is one the probe
        // accepts, so the letters in the second row come from the font and not from the country.
        QCOMPARE(textoPaisDesplegable(QStringLiteral("MX"), QFont(familiaConBanderas)),
                 QStringLiteral(u"🇲🇽 MX"));
    }

    void muestraElPaisDado() {
        CampoTelefonoConPais campo(PaisTelefonoCliente::usa, {}, QStringLiteral("Teléfono"),
                                   QStringLiteral("10 dígitos"));
        // Showing the widget activates its layout; the width compared below is read after that.
        campo.show();
        auto* pais = campo.findChild<QComboBox*>(QStringLiteral("pais"));
        auto* numero = campo.findChild<QLineEdit*>(QStringLiteral("numero"));
        QVERIFY(pais && numero);
        QCOMPARE(pais->count(), 2);
        QCOMPARE(pais->itemText(0), QStringLiteral(u"🇲🇽 MX"));
        QCOMPARE(pais->itemText(1), QStringLiteral(u"🇺🇸 US"));
        // Index 0 is Mexico and index 1 is the United States; other tests here rely on that order
        // when they press Down or compare the index.
        QCOMPARE(pais->currentIndex(), 1);
        QCOMPARE(pais->width(), 108);
        QCOMPARE(etiquetaDelNumero(campo), QStringLiteral("Teléfono (+1)"));
        QCOMPARE(numero->placeholderText(), QStringLiteral("10 dígitos"));
    }

    void elegirPaisAvisaPeroNoCambiaLaEtiqueta() {
        QList<PaisTelefonoCliente> elegidos;
        // The callback only records the choice and does not hand it back to the field, which is
        // what lets the test see the state between choosing and confirming.
        CampoTelefonoConPais campo(
            PaisTelefonoCliente::mexico, [&](PaisTelefonoCliente p) { elegidos << p; },
            QStringLiteral("Teléfono"), QStringLiteral("10 dígitos"));
        campo.show();
        auto* pais = campo.selectorPais();
        // Goes through the keyboard so the change counts as made by the user: Down moves from
        // index 0 (Mexico) to index 1 (United States).
        QTest::keyClick(pais, Qt::Key_Down);
        QCOMPARE(elegidos, QList<PaisTelefonoCliente>{PaisTelefonoCliente::usa});
        // El país lo guarda el formulario: hasta que lo devuelva, la etiqueta sigue igual.
        QCOMPARE(etiquetaDelNumero(campo), QStringLiteral("Teléfono (+52)"));
        // The combo already stands on index 1 after the key press, so what this call visibly
        // changes is the label.
        campo.setPais(PaisTelefonoCliente::usa);
        QCOMPARE(etiquetaDelNumero(campo), QStringLiteral("Teléfono (+1)"));
        // Poner el país desde el formulario no cuenta como elección.
        campo.setPais(PaisTelefonoCliente::mexico);
        QCOMPARE(pais->currentIndex(), 0);
        // Still the single entry from the key press: neither setPais call reached the callback,
        // which prevents a form that answers each choice with setPais from looping.
        QCOMPARE(elegidos.size(), 1);
    }

    void numeroAceptaSoloDiezCifras_data() {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("texto");
        QTest::newRow("cifras") << "5512345678"
                                << "5512345678";
        QTest::newRow("puntuación y letras") << "(55) 12a34-5678"
                                             << "5512345678";
        // Twelve digits typed; the first ten stay and the last two are ignored.
        QTest::newRow("más de diez") << "551234567899"
                                     << "5512345678";
    }
    void numeroAceptaSoloDiezCifras() {
        QFETCH(QString, tecleado);
        QFETCH(QString, texto);
        CampoTelefonoConPais campo(PaisTelefonoCliente::mexico, {}, QStringLiteral("Teléfono"),
                                   QStringLiteral("10 dígitos"));
        campo.show();
        auto* numero = campo.campoNumero();
        // Typing arrives one character at a time, whereas insert below delivers the whole text in
        // one edit, so the two ways of filtering are exercised separately.
        QTest::keyClicks(numero, tecleado);
        QCOMPARE(numero->text(), texto);
        // The field already holds ten digits, so without clearing it the inserted text would find
        // no room.
        numero->clear();
        // Pegar puntuación de golpe deja las cifras, no rechaza todo el texto.
        numero->insert(QStringLiteral("+1 (512) 555-0123"));
        // The pasted text has eleven digits, 15125550123. The leading 1 is not recognised as a
        // country code: it takes one of the ten places and the final 3 is dropped.
        QCOMPARE(numero->text(), QStringLiteral("1512555012"));
    }

    void botonAlInicioDelNumero() {
        QPixmap icono(16, 16);
        icono.fill(Qt::darkGreen);
        // Declared before the field so that it outlives it: locals are destroyed in reverse order,
        // and the button refers to this action.
        QAction whatsapp(QIcon(icono), QStringLiteral("WhatsApp"));
        CampoTelefonoConPais campo(PaisTelefonoCliente::mexico, {}, QStringLiteral("Celular"),
                                   QStringLiteral("10 dígitos"), &whatsapp);
        campo.show();
        auto* boton = campo.findChild<QToolButton*>(QStringLiteral("botonInicio"));
        QVERIFY(boton);
        // The button carries the caller's action itself as its default action, so a click triggers
        // it without extra wiring, as the spy confirms.
        QCOMPARE(boton->defaultAction(), &whatsapp);
        QSignalSpy disparos(&whatsapp, &QAction::triggered);
        boton->click();
        QCOMPARE(disparos.size(), 1);
    }

    void laPistaIgualALaEtiquetaNoSeRepite() {
        // The hint " Tel (+52) " matches the finished label, title plus dial code, once the outer
        // blanks are ignored; the placeholder is then left empty.
        CampoTelefonoConPais campo(PaisTelefonoCliente::mexico, {}, QStringLiteral("Tel"),
                                   QStringLiteral(" Tel (+52) "));
        QCOMPARE(campo.campoNumero()->placeholderText(), QString());
    }

    // El rótulo del número no fija el ancho del campo: en una columna más angosta que él se
    // parte en renglones, entero y sin encimarse con el número; con lugar, va en una línea.
    void elRotuloSeParteEnUnaColumnaAngosta_data() {
        QTest::addColumn<int>("sobra");
        QTest::addColumn<bool>("partido");
        // Pixels added to the width that the label needs on one line: 40 leaves slack, -60 makes
        // the column 60 pixels too narrow and forces a second line.
        QTest::newRow("con lugar") << 40 << false;
        QTest::newRow("angosta") << -60 << true;
    }
    void elRotuloSeParteEnUnaColumnaAngosta() {
        QFETCH(int, sobra);
        QFETCH(bool, partido);
        QWidget columna;
        auto* acomodo = new QVBoxLayout(&columna);
        acomodo->setContentsMargins(0, 0, 0, 0);
        auto* campo = new CampoTelefonoConPais(PaisTelefonoCliente::mexico, {},
                                               QStringLiteral("Teléfono del contacto principal"),
                                               QStringLiteral("10 dígitos"));
        acomodo->addWidget(campo);
        auto* rotulo = campo->findChild<QLabel*>(QStringLiteral("etiquetaNumero"));
        // Applies the style's font before measuring; otherwise the metrics could belong to a
        // different font than the one finally drawn.
        rotulo->ensurePolished();
        const int largo = rotulo->fontMetrics().horizontalAdvance(rotulo->text());
        // Width of the row that the label cannot use: the country selector plus 8 pixels.
        const int alLado = campo->selectorPais()->width() + 8;
        // The field's minimum must be smaller than the one-line width, or the layout could never
        // squeeze it into the narrow column.
        QVERIFY(campo->minimumSizeHint().width() < alLado + largo);

        columna.resize(alLado + largo + sobra, 400);
        columna.show();
        QVERIFY(QTest::qWaitForWindowExposed(&columna));
        // Retries while events are processed, because the layout may settle after the window is
        // exposed; the geometry checks below need the final width.
        QTRY_COMPARE(campo->width(), columna.width());
        QVERIFY(rotulo->width() <= columna.width() - alLado);
        QVERIFY2(rotulo->height() >= rotulo->heightForWidth(rotulo->width()),
                 qPrintable(QStringLiteral("%1 < %2")
                                .arg(rotulo->height())
                                .arg(rotulo->heightForWidth(rotulo->width()))));
        // One and a half line heights separate one line from two: with a height of 16 the limit is
        // 24, so 16 means unbroken and 32 means wrapped.
        QCOMPARE(rotulo->heightForWidth(rotulo->width()) > rotulo->fontMetrics().height() * 3 / 2, partido);
        // Both edges are mapped to the field's coordinates, since label and number may have
        // different parents; the number must start at or below the label's bottom.
        const int pieRotulo = rotulo->mapTo(campo, QPoint(0, rotulo->height())).y();
        QVERIFY(campo->campoNumero()->mapTo(campo, QPoint(0, 0)).y() >= pieRotulo);
    }

    void observableSigueAlPaisSinPerderElNumero() {
        // Declared before the field so that the property it observes is still alive while the
        // field is destroyed.
        QProperty<PaisTelefonoCliente> pais{PaisTelefonoCliente::mexico};
        // Writing the choice into the property closes the loop: key press, callback, property,
        // label. No setPais call is needed here.
        CampoTelefonoConPaisObx campo(
            pais, [&](PaisTelefonoCliente p) { pais = p; }, QStringLiteral("Teléfono"),
            QStringLiteral("10 dígitos"));
        campo.show();
        campo.campoNumero()->setText(QStringLiteral("5125550123"));
        QTest::keyClick(campo.selectorPais(), Qt::Key_Down);
        QCOMPARE(pais.value(), PaisTelefonoCliente::usa);
        QCOMPARE(etiquetaDelNumero(campo), QStringLiteral("Teléfono (+1)"));
        // A change from outside the field must move both label and combo, and leave the typed
        // number as it was.
        pais = PaisTelefonoCliente::mexico;
        QCOMPARE(etiquetaDelNumero(campo), QStringLiteral("Teléfono (+52)"));
        QCOMPARE(campo.selectorPais()->currentIndex(), 0);
        QCOMPARE(campo.campoNumero()->text(), QStringLiteral("5125550123"));
    }
};

NUVRA_PRUEBA(PruebaCampoTelefonoConPais)
#include "prueba_campo_telefono_con_pais.moc"
