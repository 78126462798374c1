/*
 * Opens the holder picker and the debt payment dialog in a real window, drives them with keys and
 * clicks, and checks the value each one hands back. Each mostrar() is a coroutine that ends when
 * its dialog closes, so abrir() starts it without waiting, dialogoArriba() fetches the dialog on
 * top, and the test then waits until the shared result is filled. The picker's filter is also
 * tested alone, on its model, with no dialog.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/ui/dialogo_kit.h"
#include "core/ui/app_textfield_redondeado.h"
#include "marco/lanzar.h"
#include "modulos/ahorros/dialogos/selector_comprobante_ahorro.h"
#include "modulos/deudas/dialogos/dialogo_abonar_deuda.h"
#include "modulos/deudas/dialogos/dialogo_elegir_titular.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The two optional layers answer different questions: the outer one is empty while the dialog is
// open, the inner one is empty when it was cancelled. Picking "Luz" gives an outer value holding
// 3; Escape gives an outer value holding nothing. The result is shared because both the running
// coroutine and the test keep it.
template <class T>
std::shared_ptr<std::optional<std::optional<T>>> abrir(QCoro::Task<std::optional<T>> tarea) {
    auto r = std::make_shared<std::optional<std::optional<T>>>();
    // The task and the result are passed as parameters, not captured: parameters are moved into
    // the coroutine frame, while captures would die with this temporary lambda at the first
    // suspension.
    lanzar([](QCoro::Task<std::optional<T>> t, auto r) -> QCoro::Task<> {
        *r = co_await std::move(t);
    }(std::move(tarea), r));
    return r;
}

// The outcome of the wait is dropped, so this returns null when no dialog appears in time.
QWidget* dialogoArriba() {
    hastaQue([] { return DialogoKit::tope() != nullptr; });
    return DialogoKit::tope();
}

AppTextfieldRedondeado* campo(QWidget* d, const QString& nombre) {
    return d->findChild<AppTextfieldRedondeado*>(nombre + QStringLiteral("Campo"));
}

// The field's error state decides, not the label: an empty string means no error, whatever the
// help label holds.
QString errorMonto(QWidget* d) {
    return campo(d, QStringLiteral("monto"))->enError()
               ? d->findChild<QLabel*>(QStringLiteral("montoAyuda"))->text()
               : QString();
}

// The three entries differ where the filter matters: a lower-case name whose secondary text has a
// capital, a secondary text with a word absent from the name, and an entry with no secondary text.
QList<OpcionTitular> opcionesMuestra() {
    return {{1, QStringLiteral("acme sur"), QStringLiteral("Otro")},
            {2, QStringLiteral("Proveedor Norte"), QStringLiteral(u"Proveedor · debes $500")},
            {3, QStringLiteral("Luz"), QString()}};
}

// Reads through the filter and not the source model, so the ids come out in the order and number
// the list would show.
QList<qint64> idsVisibles(const FiltroOpcionesTitular& f) {
    QList<qint64> ids;
    for (int i = 0; i < f.rowCount(); ++i)
        ids << f.index(i, 0).data(ModeloOpcionesTitular::rolId).toLongLong();
    return ids;
}

} // namespace

class PruebaDialogosDeuda : public QObject {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;

private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(1000, 760);
        ventana_->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
    }
    void cleanup() {
        // A test that stopped early may leave its dialog open; it is closed before the window it
        // was opened on is destroyed.
        if (auto* d = DialogoKit::tope()) d->close();
        ventana_.reset();
    }

    // El nombre se busca en minúsculas; el texto de abajo, tal como se dio.
    void filtroDelSelector_data() {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QList<qint64>>("ids");
        // Two spaces count as no query, so all three entries stay.
        QTest::newRow("vacía") << "  " << QList<qint64>{1, 2, 3};
        QTest::newRow("secundario") << "debes" << QList<qint64>{2};
        QTest::newRow("mayúscula del secundario no cuenta") << "Proveedor" << QList<qint64>{2};
        // Matches the name "Proveedor Norte" once lowered; the secondary text "Proveedor · debes
        // $500" has a capital P and would not match.
        QTest::newRow("minúscula") << "proveedor" << QList<qint64>{2};
        QTest::newRow("nombre en mayúsculas") << "ACME" << QList<qint64>{1};
        // The query becomes "otro". Entry 1 has "Otro" as its secondary text, which is compared
        // with its capital kept, and no name contains the word, so nothing is left.
        QTest::newRow("Otro no coincide en minúsculas") << "Otro" << QList<qint64>{};
        QTest::newRow("nada") << "zzz" << QList<qint64>{};
    }
    void filtroDelSelector() {
        QFETCH(QString, consulta);
        QFETCH(QList<qint64>, ids);
        ModeloOpcionesTitular modelo;
        modelo.reemplazar(opcionesMuestra());
        FiltroOpcionesTitular filtro;
        filtro.setSourceModel(&modelo);
        filtro.ponerBusqueda(consulta);
        QCOMPARE(idsVisibles(filtro), ids);
    }

    // "Sin resultados" en lugar de la lista; la flecha baja pasa a la lista y Enter elige.
    void selectorConTeclado() {
        auto r = abrir(DialogoElegirTitular::mostrar(ventana_.get(), QStringLiteral("Acreedor"),
                                                     opcionesMuestra(), QStringLiteral("Nuevo acreedor")));
        auto* d = qobject_cast<DialogoElegirTitular*>(dialogoArriba());
        QVERIFY(d);
        // Focus arrives through the event loop, so the test waits for it before typing.
        QVERIFY(hastaQue([&] { return d->campoBusqueda()->editor()->hasFocus(); }));
        QTest::keyClicks(d->campoBusqueda()->lineaEdicion(), QStringLiteral("zzz"));
        QVERIFY(!d->findChild<QLabel*>(QStringLiteral("sinResultados"))->isHidden());
        QVERIFY(d->lista()->isHidden());
        // The button for a new creditor stays available when nothing matches.
        QVERIFY(!d->botonNuevo()->isHidden());
        d->campoBusqueda()->lineaEdicion()->clear();
        // Only "Luz" contains "lu", so the Down key lands on it and Return yields its id, 3.
        QTest::keyClicks(d->campoBusqueda()->lineaEdicion(), QStringLiteral("lu"));
        QTest::keyClick(d->campoBusqueda()->lineaEdicion(), Qt::Key_Down);
        QVERIFY(d->lista()->hasFocus());
        QTest::keyClick(d->lista(), Qt::Key_Return);
        QVERIFY(hastaQue([&] { return r->has_value(); }));
        // No sample entry has id 0, so a cancelled dialog would fail here instead of passing for a
        // choice.
        QCOMPARE(r->value().value_or(0), qint64(3));
    }

    void selectorNuevoYCancelar() {
        auto r = abrir(DialogoElegirTitular::mostrar(ventana_.get(), QStringLiteral("Acreedor"),
                                                     opcionesMuestra(), QStringLiteral("Nuevo acreedor")));
        auto* d = qobject_cast<DialogoElegirTitular*>(dialogoArriba());
        d->botonNuevo()->click();
        QVERIFY(hastaQue([&] { return r->has_value(); }));
        // -1 stands for "create a new one", which keeps it apart from both a real id and the empty
        // result of a cancel.
        QCOMPARE(r->value().value_or(0), qint64(-1));

        auto c = abrir(
            DialogoElegirTitular::mostrar(ventana_.get(), QStringLiteral("Proveedor"), opcionesMuestra()));
        d = qobject_cast<DialogoElegirTitular*>(dialogoArriba());
        // Without the fourth argument the button is not created at all: the pointer is null, not a
        // hidden widget.
        QVERIFY(!d->botonNuevo());
        QTest::keyClick(d->campoBusqueda()->lineaEdicion(), Qt::Key_Escape);
        QVERIFY(hastaQue([&] { return c->has_value(); }));
        QVERIFY(!c->value());
    }

    // Saldo 100: 100.004 cierra con 100.00; 100.01 da el error con la deuda; "Todo" lo borra.
    void abonoHastaLaDeuda() {
        auto r = abrir(DialogoAbonarDeuda::mostrar(ventana_.get(), QStringLiteral("Luz"), 100));
        auto* d = qobject_cast<DialogoAbonarDeuda*>(dialogoArriba());
        QVERIFY(d);
        QCOMPARE(d->etiquetaTitulo()->text(), QStringLiteral("Abonar a Luz"));
        // No subgroups were passed, so there is no combo, and nombreGrupo comes back empty at the
        // end.
        QVERIFY(!d->comboGrupo());
        d->campoMonto()->lineaEdicion()->setFocus();
        QTest::keyClicks(d->campoMonto()->lineaEdicion(), QStringLiteral("100.01"));
        // Return submits the form; one cent above the balance of 100 is enough to be refused, and
        // the dialog stays open.
        QTest::keyClick(d->campoMonto()->lineaEdicion(), Qt::Key_Return);
        QCOMPARE(errorMonto(d), QStringLiteral("El abono no puede ser mayor que la deuda ($100)"));
        d->findChild<QPushButton*>(QStringLiteral("todo"))->click();
        QCOMPARE(d->campoMonto()->texto(), QStringLiteral("100.00"));
        QVERIFY(errorMonto(d).isEmpty());
        // Separators with no digit yield no amount, so this falls under the "greater than 0" error
        // and not the debt limit.
        d->campoMonto()->setTexto(QStringLiteral(".,"));
        d->aceptar();
        QCOMPARE(errorMonto(d), QStringLiteral("Escribe un monto mayor a 0"));
        // The amount is rounded to cents before it is compared with the debt: 100.004 becomes
        // 100.00, which does not exceed 100. The check on monto below proves that the rounded
        // value is returned, not the typed one.
        d->campoMonto()->setTexto(QStringLiteral("100.004"));
        d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QVERIFY(hastaQue([&] { return r->has_value(); }));
        const auto datos = r->value();
        QVERIFY(datos);
        QCOMPARE(datos->monto, 100.0);
        QCOMPARE(datos->metodoPago, QStringLiteral("EFECTIVO"));
        QCOMPARE(datos->fuente, QStringLiteral("CAJA"));
        QVERIFY(!datos->nombreGrupo);
        QVERIFY(!datos->comprobante);
    }

    // Con subgrupos: "Aplicar a" empieza en el elegido; el método mueve la fuente y vuelve,
    // hasta que se elige "Bolsa personal".
    void abonoConSubgrupos() {
        auto r = abrir(DialogoAbonarDeuda::mostrar(ventana_.get(), QStringLiteral("Proveedor A"), 1234.5,
                                                   {QStringLiteral("Renta"), QStringLiteral("Luz")},
                                                   QStringLiteral("Luz")));
        auto* d = qobject_cast<DialogoAbonarDeuda*>(dialogoArriba());
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("debes"))->text(), QStringLiteral("Debes $1,234.50"));
        QCOMPARE(d->comboGrupo()->itemText(0), QStringLiteral("Pagos (general)"));
        QCOMPARE(d->comboGrupo()->currentText(), QStringLiteral("Luz"));
        auto* metodo = d->findChild<QComboBox*>(QStringLiteral("metodo"));
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex(), so the
        // signal is emitted by hand. Index 1 is the transfer, which moves the source to BANCO;
        // index 0 brings back CAJA.
        Q_EMIT metodo->activated(1);
        QCOMPARE(d->metodoFuente()->fuente(), QStringLiteral("BANCO"));
        QVERIFY(d->findChild<QLabel*>(QStringLiteral("pistaCaja"))->isHidden());
        Q_EMIT metodo->activated(0);
        QCOMPARE(d->metodoFuente()->fuente(), QStringLiteral("CAJA"));
        d->findChild<QPushButton*>(QStringLiteral("fuentePERSONAL"))->click();
        // The same signal moved the source to BANCO earlier; after the explicit click on PERSONAL
        // it must leave the source alone.
        Q_EMIT metodo->activated(1);
        QCOMPARE(d->metodoFuente()->fuente(), QStringLiteral("PERSONAL"));
        d->findChild<QPushButton*>(QStringLiteral("todo"))->click();
        // The field holds plain text with two decimals, while the label above shows the same
        // balance with a thousands separator.
        QCOMPARE(d->campoMonto()->texto(), QStringLiteral("1234.50"));
        // The receipt is set directly, with no picker involved. No file name is given, so the
        // "comprobante.jpg" checked below is supplied by the helper.
        d->selectorComprobante()->ponerComprobante(
            comprobanteDeFoto(QByteArrayLiteral("jpg"), QString(), QString()));
        d->aceptar();
        QVERIFY(hastaQue([&] { return r->has_value(); }));
        const auto datos = r->value();
        QVERIFY(datos);
        QCOMPARE(datos->metodoPago, QStringLiteral("TRANSFERENCIA"));
        QCOMPARE(datos->nombreGrupo.value_or(QString()), QStringLiteral("Luz"));
        QCOMPARE(datos->comprobante->nombre, QStringLiteral("comprobante.jpg"));
    }

    // En una ventana angosta es la página entera, con la cruz "Cerrar".
    void abonoAngostoConCerrar() {
        // init() opens the window 1000 wide; at 420 the dialog takes up the full screen form.
        ventana_->resize(420, 760);
        auto r = abrir(DialogoAbonarDeuda::mostrar(ventana_.get(), QStringLiteral("Luz"), 100));
        auto* d = qobject_cast<DialogoAbonarDeuda*>(dialogoArriba());
        QVERIFY(d && d->pantallaCompleta());
        auto* cerrar = d->findChild<QAbstractButton*>(QStringLiteral("cerrarDialogo"));
        QCOMPARE(cerrar->toolTip(), QStringLiteral("Cerrar"));
        cerrar->click();
        QVERIFY(hastaQue([&] { return r->has_value(); }));
        // The cross counts as a cancel: the task finished, but its inner value is empty.
        QVERIFY(!r->value());
    }
};

NUVRA_PRUEBA(PruebaDialogosDeuda)
#include "prueba_dialogos_deuda.moc"
