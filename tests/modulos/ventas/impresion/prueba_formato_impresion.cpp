/*
 * Opens the print format dialog through elegirFormatoImpresion and checks both its labels and the
 * value its task ends with. A test starts the task, waits until a visible dialog turns up among
 * the application's widgets, reads the labels by object name, closes the dialog and only then
 * awaits the task. The main window is made anew for each test and must be exposed before the
 * dialog is asked for.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "modulos/ventas/impresion/formato_impresion_dialogo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTest>

using namespace nuvra;
using pruebas::hastaQue;

// Lets the optional travel inside a QVariant, which is how a test column stores its values and
// QFETCH reads them back.
Q_DECLARE_METATYPE(std::optional<nuvra::FormatoImpresion>)

class PruebaFormatoImpresion : public QObject {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;

    // Walks all widgets because the task gives no pointer to its dialog. Hidden dialogs are passed
    // over, so one that is closed but not yet destroyed is not taken for the current one; null
    // means none is showing.
    static FormatoImpresionDialogo* dialogo() {
        for (auto* w : QApplication::allWidgets())
            if (auto* d = qobject_cast<FormatoImpresionDialogo*>(w); d && d->isVisible()) return d;
        return nullptr;
    }
    static QString texto(QWidget* d, const char* nombre) {
        auto* l = d->findChild<QLabel*>(QString::fromLatin1(nombre));
        // A missing label gives "<sin name>" instead of an empty text, so a check that expects an
        // empty subtitle still fails when the label does not exist.
        return l ? l->text() : QStringLiteral("<sin %1>").arg(QString::fromLatin1(nombre));
    }

private Q_SLOTS:
    void init() {
        pruebas::reiniciarEntorno();
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(800, 600);
        ventana_->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
    }
    void cleanup() { ventana_.reset(); }

    void eleccion_data() {
        QTest::addColumn<QString>("accion");
        QTest::addColumn<std::optional<FormatoImpresion>>("esperado");
        QTest::newRow("hoja") << "opcionHoja" << std::optional<FormatoImpresion>(FormatoImpresion::hoja);
        QTest::newRow("ticket") << "opcionTicket" << std::optional<FormatoImpresion>(FormatoImpresion::ticket);
        QTest::newRow("cancelar") << "cancelarFormatoImpresion" << std::optional<FormatoImpresion>();
        QTest::newRow("esc") << "esc" << std::optional<FormatoImpresion>();
        QTest::newRow("fuera") << "fuera" << std::optional<FormatoImpresion>();
    }
    void eleccion() {
        QFETCH(QString, accion);
        QFETCH(std::optional<FormatoImpresion>, esperado);
        auto tarea = elegirFormatoImpresion(58, QString(), QStringLiteral("Imprimir venta V-12"));
        // The dialog may not be on screen yet when the call returns, so the test waits before it
        // touches the pointer.
        QVERIFY(hastaQue([] { return dialogo() != nullptr; }));
        FormatoImpresionDialogo* d = dialogo();
        QCOMPARE(texto(d, "tituloFormatoImpresion"), QStringLiteral("Imprimir venta V-12"));
        QCOMPARE(texto(d, "opcionHojaTitulo"), QStringLiteral("Hoja (carta)"));
        QCOMPARE(texto(d, "opcionHojaSubtitulo"), QStringLiteral(u"Diálogo de impresión del sistema"));
        QCOMPARE(texto(d, "opcionTicketTitulo"), QStringLiteral("Ticket 58 mm"));
        QCOMPARE(texto(d, "opcionTicketSubtitulo"), QString());
        if (accion == QLatin1String("esc")) {
            QTest::keyClick(d, Qt::Key_Escape);
        } else if (accion == QLatin1String("fuera")) {
            // The point is in the dialog's own coordinates, so this click near the top left corner
            // lands on the dialog widget itself and has to count as a click outside the options.
            QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(3, 3));
        } else {
            auto* b = d->findChild<QAbstractButton*>(accion);
            QVERIFY(b);
            QTest::mouseClick(b, Qt::LeftButton);
        }
        // An empty optional stands for "nothing chosen": cancel, Escape and the outside click must
        // all end that way.
        QCOMPARE(pruebas::esperar(std::move(tarea)), esperado);
    }

    void anchoYDestino() {
        auto tarea = elegirFormatoImpresion(80, QStringLiteral("Red 10.0.0.5:9100"), QStringLiteral("Imprimir factura A1"));
        QVERIFY(hastaQue([] { return dialogo() != nullptr; }));
        QCOMPARE(texto(dialogo(), "opcionTicketTitulo"), QStringLiteral("Ticket 80 mm"));
        QCOMPARE(texto(dialogo(), "opcionTicketSubtitulo"), QStringLiteral("Red 10.0.0.5:9100"));
        QTest::keyClick(dialogo(), Qt::Key_Escape);
        QCOMPARE(pruebas::esperar(std::move(tarea)), std::optional<FormatoImpresion>());
    }
};

NUVRA_PRUEBA(PruebaFormatoImpresion)
#include "prueba_formato_impresion.moc"
