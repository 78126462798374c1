/*
 * Opens the dialogs that edit one sale line (quantity, cost, text and image), works them through
 * their own widgets and checks the line they hand back. A dialog is created with the callback from
 * aplicar(), shown, then typed into or clicked by object name. The outcome is read in three
 * places: the banner text, the finished flag of the dialog and aplicada_, which holds the last
 * line applied. Rejected input must leave aplicada_ empty and the dialog open. init() resets the
 * environment, the window and aplicada_, so no test sees the result of another.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_prueba.h"
#include "marco/registro.h"
#include "modulos/ventas/crear_venta/venta_linea_editores.h"
#include "montaje_editor.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Una dirección a la que nadie contesta: las fotos fallan en el acto, sin salir del equipo.
QString fotoMuerta(const char* nombre) {
    return QStringLiteral("http://127.0.0.1:9/") + QString::fromLatin1(nombre);
}

} // namespace

class PruebaVentaLineaEditores : public QObject {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Empty until a dialog applies something, so checking that it is empty proves that nothing has
    // been handed over so far in the test.
    std::optional<VentaLinea> aplicada_;

    // Stores a copy of the line, which can still be inspected once the dialog has closed.
    VentaLineaEditores::AplicarLinea aplicar() {
        return [this](const VentaLinea& l) { aplicada_ = l; };
    }
    // A missing button is reported under its object name instead of being clicked through a null
    // pointer.
    static void tocar(QWidget& d, const char* nombre) {
        auto* b = d.findChild<QAbstractButton*>(QString::fromLatin1(nombre));
        QVERIFY2(b, nombre);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Takes the first field of this type in the dialog, so it needs no object name; it is null if
    // the dialog has none.
    static AppTextfieldRedondeado* campo(QWidget& d) { return d.findChild<AppTextfieldRedondeado*>(); }
    static bool cerrado(DialogoTarjeta& d) { return d.estado()->terminado; }

private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        ventana_ = abrirVentanaPrueba();
        aplicada_.reset();
    }
    // The window is destroyed first, so none of its widgets is alive when the registry is emptied.
    void cleanup() {
        ventana_.reset();
        Registro::instancia().limpiar();
    }

    void cantidadConPasosYComa() {
        VentaLinea linea = lineaEditor(1, QStringLiteral("KIT CÁMARA"), 900, 2.5);
        linea.componentesKit = QList<KitComponenteSnapshot>{{5, QStringLiteral("CABLE"), {}}};
        // The pointer dies with the test, before cleanup() destroys the window given here, so the
        // dialog is deleted only once.
        std::unique_ptr<DialogoTarjeta> d(
            VentaLineaEditores::crearEditorCantidad(ventana_.get(), linea, aplicar()));
        d->show();
        QCOMPARE(campo(*d)->texto(), QStringLiteral("2.50"));
        tocar(*d, "restar1");
        QCOMPARE(campo(*d)->texto(), QStringLiteral("1.50"));
        tocar(*d, "restar1");
        QCOMPARE(campo(*d)->texto(), QStringLiteral("0.50"));
        // One more step would give -0.50, so the button leaves the field at 0.50 instead of going
        // to zero or below.
        tocar(*d, "restar1");
        QCOMPARE(campo(*d)->texto(), QStringLiteral("0.50"));
        // The step buttons change only the field; the line is handed over when "aplicar" is
        // clicked.
        QVERIFY(!aplicada_);

        // Zero is a readable number, so it gets its own message, different from that of unreadable
        // text.
        campo(*d)->setTexto(QStringLiteral("0"));
        tocar(*d, "aplicar");
        QCOMPARE(textoBannerEditor(), QStringLiteral("La cantidad debe ser mayor a 0"));
        // "inf" and "nan" can pass for numbers in some parsers and "1e999" does not fit in a
        // double; all must be refused just like "abc".
        for (const char* malo : {"abc", "inf", "nan", "1e999"}) {
            campo(*d)->setTexto(QString::fromLatin1(malo));
            tocar(*d, "aplicar");
            QCOMPARE(textoBannerEditor(), QStringLiteral(u"Ingresa una cantidad válida"));
        }
        QVERIFY(!cerrado(*d));

        // The blanks around are dropped and a comma with one digit behind it is decimal, so this
        // reads as 1.5.
        campo(*d)->setTexto(QStringLiteral(" 1,5 "));
        tocar(*d, "aplicar");
        QVERIFY(cerrado(*d));
        QVERIFY(aplicada_);
        QCOMPARE(aplicada_->cantidad, 1.5);
        // Solo la cantidad: los componentes del kit se quedan como estaban.
        QCOMPARE(aplicada_->componentesKit, linea.componentesKit);
    }

    // La cantidad se lee como en los demás campos: la coma con tres cifras detrás es de miles.
    void cantidadLeidaComoLasDemas_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("cantidad");
        QTest::newRow("miles") << "12,500" << 12500.0;
        QTest::newRow("dos mil") << "2,000" << 2000.0;
        QTest::newRow("coma decimal") << "1,5" << 1.5;
        QTest::newRow("punto decimal") << "2.25" << 2.25;
        // With both marks present the comma groups thousands and the point starts the decimals.
        QTest::newRow("miles y decimales") << "1,234.5" << 1234.5;
    }
    void cantidadLeidaComoLasDemas() {
        QFETCH(QString, texto);
        QFETCH(double, cantidad);
        std::unique_ptr<DialogoTarjeta> d(VentaLineaEditores::crearEditorCantidad(
            ventana_.get(), lineaEditor(1, QStringLiteral("TORNILLO"), 2, 1), aplicar()));
        d->show();
        campo(*d)->setTexto(texto);
        // Enter en el campo aplica, como el botón.
        QTest::keyClick(d->findChild<QLineEdit*>(QStringLiteral("cantidad")), Qt::Key_Return);
        QVERIFY(cerrado(*d));
        QVERIFY(aplicada_);
        QCOMPARE(aplicada_->cantidad, cantidad);
    }

    // Amounts follow the same comma rule: three digits behind it make 1,500 into 1500, two digits
    // make 12,50 into 12.5. The peso sign and the blank after it are ignored.
    void costoLeidoComoMonto_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("precio");
        QTest::newRow("coma de miles") << "1,500" << 1500.0;
        QTest::newRow("coma decimal") << "12,50" << 12.5;
        QTest::newRow("con signo de pesos") << "$ 2,350.75" << 2350.75;
    }
    void costoLeidoComoMonto() {
        QFETCH(QString, texto);
        QFETCH(double, precio);
        const VentaLinea linea = lineaEditor(std::nullopt, QStringLiteral("SERVICIO"), 12.5, 1);
        std::unique_ptr<DialogoTarjeta> d(
            VentaLineaEditores::crearEditorCosto(ventana_.get(), linea, std::nullopt, aplicar()));
        d->show();
        QCOMPARE(campo(*d)->texto(), QStringLiteral("12.50"));
        // Sin artículo no hay precio de catálogo: aviso y el campo como estaba.
        campo(*d)->setTexto(texto);
        tocar(*d, "restaurarCatalogo");
        QCOMPARE(textoBannerEditor(), QStringLiteral(u"No se encontró precio de catálogo para esta línea"));
        QCOMPARE(campo(*d)->texto(), texto);
        tocar(*d, "guardar");
        QVERIFY(aplicada_);
        QCOMPARE(aplicada_->precioUnitario, precio);
        QVERIFY(cerrado(*d));
    }

    void costoInvalidoOCero() {
        const VentaLinea linea = lineaEditor(1, QStringLiteral("FOCO"), 40, 1);
        // The catalogue price, 55, differs from the 40 of the line, so the "55.00" expected below
        // can only come from this argument.
        std::unique_ptr<DialogoTarjeta> d(
            VentaLineaEditores::crearEditorCosto(ventana_.get(), linea, 55.0, aplicar()));
        d->show();
        campo(*d)->setTexto(QStringLiteral("abc"));
        tocar(*d, "guardar");
        QCOMPARE(textoBannerEditor(), QStringLiteral(u"Ingresa un costo válido"));
        campo(*d)->setTexto(QStringLiteral("0"));
        tocar(*d, "guardar");
        QCOMPARE(textoBannerEditor(), QStringLiteral("El costo debe ser mayor a 0"));
        // Restoring replaces the refused "0" in the field, but it neither applies the line nor
        // closes the dialog.
        tocar(*d, "restaurarCatalogo");
        QCOMPARE(campo(*d)->texto(), QStringLiteral("55.00"));
        QVERIFY(!aplicada_);
        QVERIFY(!cerrado(*d));
    }

    void textoConLimiteYMayusculas() {
        VentaLinea linea = lineaEditor(1, QStringLiteral("Foco led"), 40, 1);
        // Blanks and mixed case on purpose: restoring must show this name trimmed and in capitals.
        linea.nombreArticuloCatalogo = QStringLiteral(" Foco LED 9W ");
        std::unique_ptr<DialogoTarjeta> d(
            VentaLineaEditores::crearEditorTexto(ventana_.get(), linea, aplicar()));
        d->show();
        QCOMPARE(campo(*d)->texto(), QStringLiteral("FOCO LED"));

        // Blanks alone count as empty text.
        campo(*d)->setTexto(QStringLiteral("   "));
        tocar(*d, "guardar");
        QCOMPARE(textoBannerEditor(), QStringLiteral(u"El texto no puede quedar vacío"));
        // One character over the limit; the 600 used further down are the longest text accepted.
        campo(*d)->setTexto(QString(601, u'a'));
        tocar(*d, "guardar");
        QCOMPARE(textoBannerEditor(), QStringLiteral(u"Máximo 600 caracteres"));
        QVERIFY(!cerrado(*d));

        tocar(*d, "restaurarCatalogo");
        QCOMPARE(campo(*d)->texto(), QStringLiteral("FOCO LED 9W"));
        campo(*d)->setTexto({});
        auto* area = d->findChild<QPlainTextEdit*>(QStringLiteral("textoDocumento"));
        QVERIFY(area);
        // Typing with real key events goes through the text area rather than setTexto(), so it
        // checks that capitals are also applied while the user writes.
        area->setFocus();
        QTest::keyClicks(area, QStringLiteral("foco de sala"));
        QCOMPARE(campo(*d)->texto(), QStringLiteral("FOCO DE SALA"));
        campo(*d)->setTexto(QString(600, u'b'));
        tocar(*d, "guardar");
        QVERIFY(aplicada_);
        QCOMPARE(aplicada_->nombreArticulo, QString(600, u'B'));
    }

    // The gallery has a repeated address and one with a leading blank. The expected list is
    // trimmed and without duplicates, with the line's own photo in front when the gallery lacks
    // it.
    void imagenesCandidatas() {
        ArticuloListaItem a;
        a.idArticulo = 1;
        a.imagenUrl = fotoMuerta("a.jpg");
        a.imagenUrl2 = QStringLiteral(" ") + fotoMuerta("b.jpg");
        a.imagenUrl3 = fotoMuerta("a.jpg");
        VentaLinea linea = lineaEditor(1, QStringLiteral("FOCO"), 40, 1);
        linea.imagenUrl = fotoMuerta("propia.jpg");
        const QStringList candidatos = VentaLineaEditores::candidatosImagen(a, linea);
        QCOMPARE(candidatos,
                 (QStringList{fotoMuerta("propia.jpg"), fotoMuerta("a.jpg"), fotoMuerta("b.jpg")}));
        // La del renglón que ya está en la galería no se repite ni se adelanta.
        linea.imagenUrl = fotoMuerta("b.jpg");
        QCOMPARE(VentaLineaEditores::candidatosImagen(a, linea),
                 (QStringList{fotoMuerta("a.jpg"), fotoMuerta("b.jpg")}));

        // The list still has three photos, with b.jpg last, while the line now points to b.jpg.
        // That is why "foto3" must start checked: the names count from 1.
        std::unique_ptr<DialogoTarjeta> d(
            VentaLineaEditores::crearSelectorImagen(ventana_.get(), candidatos, linea, aplicar()));
        d->show();
        auto* foto3 = d->findChild<QAbstractButton*>(QStringLiteral("foto3"));
        QVERIFY(foto3 && foto3->isChecked());
        QVERIFY(!d->findChild<QAbstractButton*>(QStringLiteral("foto1"))->isChecked());
        // Una foto que no carga se puede elegir igual.
        QTRY_COMPARE(
            d->findChild<QAbstractButton*>(QStringLiteral("foto1"))->property("estadoFoto").toString(),
            QStringLiteral("fallo"));
        // Choosing a photo and accepting it are separate clicks; the second candidate is a.jpg.
        tocar(*d, "foto2");
        tocar(*d, "usarImagen");
        QVERIFY(aplicada_);
        QCOMPARE(aplicada_->imagenUrl, std::optional<QString>(fotoMuerta("a.jpg")));
    }

    void sinFotosNoHayDialogo() {
        const VentaLinea linea = lineaEditor(std::nullopt, QStringLiteral("SERVICIO"), 40, 1);
        // With no article there is no photo to offer, so the task ends by itself, with a banner
        // and no dialog on screen.
        esperar(VentaLineaEditores::mostrarSelectorImagen(aplicar(), std::nullopt, linea));
        QCOMPARE(textoBannerEditor(), QStringLiteral(u"Este artículo no tiene fotos en el catálogo"));
        QCOMPARE(cuantosVisiblesDeTipo<DialogoTarjeta>(), 0);
    }
};

NUVRA_PRUEBA(PruebaVentaLineaEditores)
#include "prueba_venta_linea_editores.moc"
