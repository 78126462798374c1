/*
 * Opens the savings dialogs in a real window, types and clicks as a user would, and checks the
 * error labels, the widgets' state and the value each dialog hands back. A dialog is a coroutine:
 * a helper starts it without blocking and stores its result in a shared slot, which the test polls
 * after accepting or closing. Lookups go through object names, with one suffix for a field and
 * another for its help label. The camera and the file picker are replaced by fakes that the tests
 * load beforehand. Pure functions for amounts, limits, form maps and receipts are checked
 * directly, with no dialog.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/ui/dialogo_kit.h"
#include "core/platform/plataforma_archivos.h"
#include "core/platform/selector_imagen_galeria.h"
#include "core/ui/app_textfield_redondeado.h"
#include "marco/lanzar.h"
#include "models/ahorro.h"
#include "modulos/ahorros/dialogos/dialogo_cuenta_ahorro.h"
#include "modulos/ahorros/dialogos/dialogos_operacion_ahorro.h"
#include "modulos/ahorros/dialogos/selector_comprobante_ahorro.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// La cámara y el selector de archivos de la prueba: dan la ruta que se les pone, o nada.
class CamaraFalsaAhorro : public DelegadoCamara {
public:
    // Empty means the user cancelled the camera; a test sets it just before calling tomarFoto().
    std::optional<ArchivoElegido> foto;
    int pedidas = 0;
    QCoro::Task<std::optional<ArchivoElegido>> tomarFoto() override {
        ++pedidas;
        co_return foto;
    }
    QCoro::Task<std::optional<ArchivoElegido>> grabarVideo() override { co_return std::nullopt; }
};

// Answers at once, without any system dialog. Only elegirArchivos() has behaviour: it keeps the
// extensions it was asked for, so a test can inspect them, and returns the paths set in elegidos.
class ArchivosFalsosAhorro : public PlataformaArchivos {
public:
    QStringList elegidos;
    QStringList extensionesPedidas;
    QCoro::Task<> compartir(QList<ArchivoCompartir>, QString, QString) override { co_return; }
    QCoro::Task<ResultadoAbrirArchivo> abrirArchivo(QString, QString) override {
        co_return ResultadoAbrirArchivo{};
    }
    bool abrirUrl(const QUrl&) override { return false; }
    QCoro::Task<QStringList> elegirArchivos(QStringList extensiones, bool) override {
        extensionesPedidas = extensiones;
        co_return elegidos;
    }
    QCoro::Task<std::optional<QString>> guardarArchivo(QString, QString, QStringList, QByteArray) override {
        co_return std::nullopt;
    }
};

// Writes a real file for the fakes to offer, since the code under test reads the bytes from the
// path. QFile closes and flushes in its destructor, so the content is on disk when the caller
// receives the path.
QString escribirArchivo(const QString& nombre, const QByteArray& bytes) {
    const QString ruta = carpetaArchivos() + QLatin1Char('/') + nombre;
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return ruta;
}

// An account chosen for its edges: day 31 exceeds what a weekly or fortnightly reminder accepts,
// and the goal date cannot be parsed.
CuentaAhorro cuentaMensual31() {
    return CuentaAhorro::fromJson(Json{{"idAhorro", 4},
                                       {"nombre", "Camioneta"},
                                       {"metaMonto", 15000},
                                       {"metaFecha", "no-es-fecha"},
                                       {"recordatorioFrecuencia", "MENSUAL"},
                                       {"recordatorioDia", 31},
                                       {"recordatorioMonto", 250}});
}

// The two optionals tell three states apart: outer empty, the dialog is still open; outer set with
// inner empty, it closed without a result; both set, it was accepted. The slot is shared because
// the coroutine writes to it after abrirDialogo() has returned.
template <class T> struct Abierto {
    std::shared_ptr<std::optional<std::optional<T>>> resultado =
        std::make_shared<std::optional<std::optional<T>>>();
};

template <class T> Abierto<T> abrirDialogo(QCoro::Task<std::optional<T>> tarea) {
    Abierto<T> a;
    auto r = a.resultado;
    // The lambda takes the task and the slot as parameters instead of capturing them. Parameters
    // are moved or copied into the coroutine frame, while captures would die with the temporary
    // lambda at the first suspension.
    lanzar([](QCoro::Task<std::optional<T>> t, auto r) -> QCoro::Task<> {
        *r = co_await std::move(t);
    }(std::move(tarea), r));
    return a;
}

// Waits because the dialog may not be up yet when abrirDialogo() returns. It gives whichever
// dialog is on top, so an earlier one must be closed before another is opened, and null if none
// appeared.
QWidget* dialogoArriba() {
    hastaQue([] { return DialogoKit::tope() != nullptr; });
    return DialogoKit::tope();
}

AppTextfieldRedondeado* campo(QWidget* d, const QString& nombre) {
    return d->findChild<AppTextfieldRedondeado*>(nombre + QStringLiteral("Campo"));
}

// The help label is read only while the field is in error, so ordinary help text never counts as
// an error. The result is empty for a field without error and also for a name that does not exist.
QString errorDe(QWidget* d, const QString& nombre) {
    auto* c = campo(d, nombre);
    return c && c->enError() ? d->findChild<QLabel*>(nombre + QStringLiteral("Ayuda"))->text() : QString();
}

// Sends real key events, so the field's input filter applies and the signals for user editing
// fire, which setText() would not do. The old text is cleared first, so the new text replaces it.
void teclear(QWidget* d, const QString& nombre, const QString& texto) {
    auto* l = campo(d, nombre)->lineaEdicion();
    l->clear();
    QTest::keyClicks(l, texto);
}

void pulsar(QWidget* d, const QString& nombre) {
    auto* b = d->findChild<QAbstractButton*>(nombre);
    // A failed QVERIFY2 leaves only this helper, not the test that called it. The failure is still
    // recorded with the missing name, and the null pointer is never clicked.
    QVERIFY2(b, qPrintable(nombre));
    b->click();
}

} // namespace

class PruebaDialogosAhorro : public QObject {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // The tests keep their own pointers to the fakes so they can change the answers after init()
    // has installed them.
    std::shared_ptr<CamaraFalsaAhorro> camara_;
    std::shared_ptr<ArchivosFalsosAhorro> archivos_;

    // Can be called again within a test to change the width: the assignment destroys the previous
    // window. Waiting for exposure matters for the checks on keyboard focus.
    void abrirVentana(int ancho) {
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(ancho, 760);
        ventana_->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
    }

private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        // Freezes the clock at 5 March 2026, 10:00, so nothing that reads it depends on the day
        // the tests run.
        instalarRelojFalso(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
        camara_ = std::make_shared<CamaraFalsaAhorro>();
        DelegadoCamara::poner(camara_);
        archivos_ = std::make_shared<ArchivosFalsosAhorro>();
        PlataformaArchivos::reemplazar(archivos_);
        abrirVentana(1000);
    }
    void cleanup() {
        // Some tests end with a dialog still open, such as the second one in pagoDeDeuda(), and a
        // failed check can leave one too. It is closed while its window still exists.
        if (auto* d = DialogoKit::tope()) d->close();
        ventana_.reset();
        DelegadoCamara::poner(nullptr);
        PlataformaArchivos::reemplazar(nullptr);
    }

    // A lone comma is read by what follows it: three digits make it a thousands mark, so "12,500"
    // is 12500, and one digit makes it a decimal mark, so "12,5" is 12.5. Text that does not form
    // a number gives 0, the same as an empty one.
    void montoDesdeTexto_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("monto");
        QTest::newRow("miles") << "1,250.50" << 1250.5;
        QTest::newRow("coma decimal") << "12,5" << 12.5;
        QTest::newRow("coma de miles") << "12,500" << 12500.0;
        QTest::newRow("puntos que no agrupan") << "1.2.3" << 0.0;
        QTest::newRow("vacío") << "" << 0.0;
        QTest::newRow("blancos") << "  80 " << 80.0;
        QTest::newRow("letras") << "abc" << 0.0;
    }
    void montoDesdeTexto() {
        QFETCH(QString, texto);
        QFETCH(double, monto);
        // The namespace is needed because this method has the same name and would hide the
        // function.
        QCOMPARE(nuvra::montoDesdeTexto(texto), monto);
    }

    void maximoYAviso() {
        // The limit is the smaller of debt and balance, never below zero: 80 owed with 500 saved
        // gives 80, 1200.50 owed with 350 saved gives 350, and a balance of -20 gives 0.
        QCOMPARE(maximoPagoDeudaAhorro(80, 500), 80.0);
        QCOMPARE(maximoPagoDeudaAhorro(1200.5, 350), 350.0);
        QCOMPARE(maximoPagoDeudaAhorro(100, -20), 0.0);
        const QString personal = QStringLiteral("PERSONAL");
        QCOMPARE(avisoBolsaPersonalAhorro(300.0, false, personal, 500).value_or(QString()),
                 QStringLiteral("Tu bolsa Personal tiene $300. Puedes guardar de todos modos."));
        // Half a cent over the 300 available does not count as exceeding it. The next cases show
        // that the notice also needs a known balance, a false second argument and PERSONAL as the
        // source.
        QVERIFY(!avisoBolsaPersonalAhorro(300.0, false, personal, 300.005));
        QVERIFY(!avisoBolsaPersonalAhorro(std::nullopt, false, personal, 500));
        QVERIFY(!avisoBolsaPersonalAhorro(300.0, true, personal, 500));
        QVERIFY(!avisoBolsaPersonalAhorro(300.0, false, QStringLiteral("CAJA"), 500));
    }

    // El mapa del formulario sobre los casos del borde: centavos, nulos y claves ausentes.
    void mapaDelFormulario() {
        EstadoCuentaAhorro e;
        e.nombre = QStringLiteral("  Viaje ");
        e.meta = QStringLiteral("1,500.456");
        e.metaFecha = QDate(2026, 3, 5);
        e.frecuencia = QStringLiteral("SEMANAL");
        e.dia = 20;
        e.recordatorioMonto = QStringLiteral("0.005");
        Json m = e.mapa();
        QStringList claves;
        for (auto it = m.begin(); it != m.end(); ++it)
            claves << QString::fromStdString(it.key());
        // The expected order is not alphabetical, so this also checks that the map keeps its keys
        // in the order they were inserted.
        QCOMPARE(claves, (QStringList{"nombre", "notas", "privada", "metaMonto", "metaFecha",
                                      "recordatorioFrecuencia", "recordatorioDia", "recordatorioMonto"}));
        QCOMPARE(m["nombre"], Json("Viaje"));
        // Amounts are rounded to cents: 1500.456 becomes 1500.46, and below 0.005 becomes 0.01.
        // QCOMPARE on doubles allows for tiny floating-point differences.
        QCOMPARE(m["metaMonto"].get<double>(), 1500.46);
        QCOMPARE(m["metaFecha"], Json("2026-03-05"));
        // A weekly reminder has days 1 to 7, so the stored 20 is cut to 7.
        QCOMPARE(m["recordatorioDia"], Json(7));
        QCOMPARE(m["recordatorioMonto"].get<double>(), 0.01);

        // A goal of 0 means no goal, and the date goes with it: metaFecha turns null although
        // e.metaFecha still holds a day. Without a frequency its key is sent as null, while the
        // day and the amount are left out altogether.
        e.meta = QStringLiteral("0");
        e.frecuencia.reset();
        m = e.mapa();
        QVERIFY(m["metaMonto"].is_null());
        QVERIFY(m["metaFecha"].is_null());
        QVERIFY(m["recordatorioFrecuencia"].is_null());
        QVERIFY(!m.contains("recordatorioDia"));
        QVERIFY(!m.contains("recordatorioMonto"));

        // With a frequency chosen, a blank reminder amount is sent as an explicit null, unlike the
        // missing key of the case above.
        e.frecuencia = QStringLiteral("QUINCENAL");
        e.recordatorioMonto.clear();
        m = e.mapa();
        QVERIFY(m.contains("recordatorioMonto"));
        QVERIFY(m["recordatorioMonto"].is_null());
    }

    // Editar un MENSUAL 31: semana muestra Domingo y manda 7; quincena, "15 y 30" y 15; y
    // volver a "Cada mes" conserva el día recortado. La fecha ilegible es "Sin fecha".
    void formularioRecortaElDia() {
        const CuentaAhorro cuenta = cuentaMensual31();
        auto abierto = abrirDialogo(DialogoCuentaAhorro::mostrar(ventana_.get(), cuenta));
        auto* d = qobject_cast<DialogoCuentaAhorro*>(dialogoArriba());
        QVERIFY(d);
        QCOMPARE(d->etiquetaTitulo()->text(), QStringLiteral("Editar ahorro"));
        QCOMPARE(d->findChild<QToolButton*>(QStringLiteral("fechaMeta"))->text(),
                 QStringLiteral("Sin fecha"));
        // The stored 15000 is written into the field with two decimals and no thousands mark.
        QCOMPARE(campo(d, QStringLiteral("meta"))->texto(), QStringLiteral("15000.00"));
        // Editing leaves the focus away from the name, whereas the form for a new account puts it
        // there.
        QVERIFY(!campo(d, QStringLiteral("nombre"))->editor()->hasFocus());
        // The combo's object name carries the frequency, and comboDia() is null when there is
        // none, so it is asked for again after every change.
        QCOMPARE(d->comboDia()->objectName(), QStringLiteral("dia-MENSUAL"));
        QCOMPARE(d->comboDia()->currentText(), QStringLiteral("31"));

        d->elegirFrecuencia(QStringLiteral("SEMANAL"));
        QCOMPARE(d->comboDia()->objectName(), QStringLiteral("dia-SEMANAL"));
        QCOMPARE(d->comboDia()->currentText(), QStringLiteral("Domingo"));
        QCOMPARE(d->estadoActual().mapa()["recordatorioDia"], Json(7));
        // The cut is not undone: 31 became 7 in the weekly choice, and going back to monthly shows
        // 7.
        d->elegirFrecuencia(QStringLiteral("MENSUAL"));
        QCOMPARE(d->comboDia()->currentText(), QStringLiteral("7"));

        d->elegirFrecuencia(std::nullopt);
        QVERIFY(!d->comboDia());
        // The day outlives a spell without frequency. A fortnight shows its first day and that day
        // plus 15, so 7 reads as "7 y 22".
        d->elegirFrecuencia(QStringLiteral("QUINCENAL"));
        QCOMPARE(d->comboDia()->currentText(), QStringLiteral("7 y 22"));
        pulsar(d, QStringLiteral("aceptar"));
        QVERIFY(hastaQue([&] { return abierto.resultado->has_value(); }));
        // The first star opens the shared pointer and the second the outer optional; what is left
        // is empty if the dialog was cancelled.
        const auto mapa = **abierto.resultado;
        QVERIFY(mapa);
        QCOMPARE((*mapa)["recordatorioFrecuencia"], Json("QUINCENAL"));
        QCOMPARE((*mapa)["recordatorioDia"], Json(7));
        QCOMPARE((*mapa)["recordatorioMonto"].get<double>(), 250.0);
    }

    // Goes straight from 31 to fortnightly, without the weekly step that would already have cut
    // the day to 7. The first day of a fortnight is at most 15, so 31 becomes 15, paired with 30,
    // and monthly then keeps 15.
    void formularioQuincenaDesde31() {
        const CuentaAhorro cuenta = cuentaMensual31();
        auto abierto = abrirDialogo(DialogoCuentaAhorro::mostrar(ventana_.get(), cuenta));
        auto* d = qobject_cast<DialogoCuentaAhorro*>(dialogoArriba());
        QVERIFY(d);
        d->elegirFrecuencia(QStringLiteral("QUINCENAL"));
        QCOMPARE(d->comboDia()->currentText(), QStringLiteral("15 y 30"));
        QCOMPARE(d->estadoActual().mapa()["recordatorioDia"], Json(15));
        d->elegirFrecuencia(QStringLiteral("MENSUAL"));
        QCOMPARE(d->comboDia()->currentText(), QStringLiteral("15"));
    }

    // Un nombre en blanco deja el formulario abierto con su error; el de crear enfoca el nombre.
    void formularioPideNombre() {
        auto abierto = abrirDialogo(DialogoCuentaAhorro::mostrar(ventana_.get()));
        auto* d = qobject_cast<DialogoCuentaAhorro*>(dialogoArriba());
        QVERIFY(d);
        QCOMPARE(d->etiquetaTitulo()->text(), QStringLiteral("Nuevo ahorro"));
        // Focus arrives through the event loop after the dialog is shown, so it has to be waited
        // for.
        QVERIFY(hastaQue([&] { return campo(d, QStringLiteral("nombre"))->editor()->hasFocus(); }));
        teclear(d, QStringLiteral("nombre"), QStringLiteral("   "));
        pulsar(d, QStringLiteral("aceptar"));
        QCOMPARE(errorDe(d, QStringLiteral("nombre")), QStringLiteral("Escribe el nombre del ahorro"));
        QVERIFY(!abierto.resultado->has_value());
        // Los montos solo aceptan cifras, punto y coma, tecleadas o pegadas.
        teclear(d, QStringLiteral("meta"), QStringLiteral("$1a,5b0.0-"));
        // The filter drops single characters and does not judge the number: "$", "a", "b" and "-"
        // disappear and "1,50.0" remains, in the order typed.
        QCOMPARE(campo(d, QStringLiteral("meta"))->texto(), QStringLiteral("1,50.0"));
        // Una meta sin cifras no se guarda como «sin meta»: se marca.
        teclear(d, QStringLiteral("nombre"), QStringLiteral("Viaje"));
        // The name is valid by now, so the goal alone can keep the form open.
        teclear(d, QStringLiteral("meta"), QStringLiteral(".,"));
        pulsar(d, QStringLiteral("aceptar"));
        QCOMPARE(errorDe(d, QStringLiteral("meta")), QStringLiteral(u"Escribe un número válido"));
        QVERIFY(!abierto.resultado->has_value());
        // Escape closes the form as a cancellation: the outer optional is filled and the inner one
        // stays empty.
        QTest::keyClick(d, Qt::Key_Escape);
        QVERIFY(hastaQue([&] { return abierto.resultado->has_value(); }));
        QVERIFY(!abierto.resultado->value());
    }

    // 600 de ancho: tarjeta centrada; 599: la página entera, con la barra para volver.
    void marcoSegunAncho() {
        QVERIFY(!DialogoAdaptableAhorro::esPantallaCompleta(600));
        QVERIFY(DialogoAdaptableAhorro::esPantallaCompleta(599));
        // Replaces the 1000-wide window from init(), since the layout depends on the width of the
        // window the dialog opens over.
        abrirVentana(599);
        auto abierto =
            abrirDialogo(DialogoRendimientoAhorro::mostrar(ventana_.get(), QStringLiteral("Viaje")));
        auto* d = qobject_cast<DialogoAdaptableAhorro*>(dialogoArriba());
        QVERIFY(d);
        QVERIFY(d->pantallaCompleta());
        QVERIFY(d->findChild<QWidget*>(QStringLiteral("barraDialogo")));
        pulsar(d, QStringLiteral("cerrarDialogo"));
        QVERIFY(hastaQue([&] { return abierto.resultado->has_value(); }));
        QVERIFY(!abierto.resultado->value());
    }

    // Retiro sobre 100: acepta 100 y rechaza 100.01; "Todo" escribe el saldo y borra el error.
    void retiroHastaElSaldo() {
        DialogoOperacionAhorro::Datos datos;
        datos.retiro = true;
        datos.nombre = QStringLiteral("Viaje");
        datos.saldo = 100;
        auto abierto = abrirDialogo(DialogoOperacionAhorro::mostrar(ventana_.get(), datos));
        auto* d = dialogoArriba();
        QVERIFY(d);
        teclear(d, QStringLiteral("monto"), QStringLiteral("100.01"));
        // Return inside the field submits just like the accept button.
        QTest::keyClick(campo(d, QStringLiteral("monto"))->lineaEdicion(), Qt::Key_Return);
        QCOMPARE(errorDe(d, QStringLiteral("monto")), QStringLiteral("No alcanza: el ahorro tiene $100"));
        teclear(d, QStringLiteral("monto"), QStringLiteral("5"));
        QCOMPARE(errorDe(d, QStringLiteral("monto")), QStringLiteral("No alcanza: el ahorro tiene $100"));
        pulsar(d, QStringLiteral("todo"));
        QCOMPARE(campo(d, QStringLiteral("monto"))->texto(), QStringLiteral("100.00"));
        QVERIFY(errorDe(d, QStringLiteral("monto")).isEmpty());
        // A withdrawal offers no group, which is why nombreGrupo comes back empty below.
        QVERIFY(!d->findChild<QComboBox*>(QStringLiteral("grupo")));
        pulsar(d, QStringLiteral("aceptar"));
        QVERIFY(hastaQue([&] { return abierto.resultado->has_value(); }));
        const auto r = **abierto.resultado;
        QVERIFY(r);
        QCOMPARE(r->monto, 100.0);
        QCOMPARE(r->fuente, QStringLiteral("CAJA"));
        QVERIFY(!r->nombreGrupo);
    }

    // El método mueve la fuente hasta que el usuario elige una; el aviso sigue al monto.
    void depositoMetodoFuenteYAviso() {
        // Available personal money of 300 sets the threshold for the notice, and "Extra" starts
        // selected because grupoInicial names it.
        DialogoOperacionAhorro::Datos datos;
        datos.nombre = QStringLiteral("Viaje");
        datos.disponiblePersonal = 300;
        datos.grupos = {QStringLiteral("Quincena"), QStringLiteral("Extra")};
        datos.grupoInicial = QStringLiteral("Extra");
        auto abierto = abrirDialogo(DialogoOperacionAhorro::mostrar(ventana_.get(), datos));
        auto* d = qobject_cast<DialogoOperacionAhorro*>(dialogoArriba());
        QVERIFY(d);
        QCOMPARE(d->etiquetaTitulo()->text(), QStringLiteral("Depositar en Viaje"));
        QCOMPARE(d->comboGrupo()->currentText(), QStringLiteral("Extra"));
        // The dialog puts a general entry ahead of the given groups, so combo indexes are one
        // higher than those in datos.grupos.
        QCOMPARE(d->comboGrupo()->itemText(0), QStringLiteral(u"Depósitos (general)"));
        auto* pista = d->findChild<QLabel*>(QStringLiteral("pistaCaja"));
        QVERIFY(!pista->isHidden());
        auto* metodo = d->findChild<QComboBox*>(QStringLiteral("metodo"));
        metodo->setCurrentIndex(1);
        // setCurrentIndex() does not emit activated(), the signal for a user's choice, so the test
        // emits it by hand.
        Q_EMIT metodo->activated(1);
        QCOMPARE(d->metodoFuente()->fuente(), QStringLiteral("BANCO"));
        QVERIFY(pista->isHidden());
        pulsar(d, QStringLiteral("fuentePERSONAL"));
        // Once the user has pressed a source, a change of method no longer moves it: the method
        // goes back to cash, yet PERSONAL stays.
        Q_EMIT metodo->activated(0);
        QCOMPARE(d->metodoFuente()->fuente(), QStringLiteral("PERSONAL"));
        // Exactly the 300 available raises no notice, while 500 does. The notice only informs, as
        // the deposit of 500 is accepted below.
        teclear(d, QStringLiteral("monto"), QStringLiteral("300"));
        QVERIFY(d->avisoPersonal()->isHidden());
        teclear(d, QStringLiteral("monto"), QStringLiteral("500"));
        QVERIFY(!d->avisoPersonal()->isHidden());
        QVERIFY(d->avisoPersonal()->text().contains(QStringLiteral("$300")));
        QTest::keyClicks(campo(d, QStringLiteral("nota"))->lineaEdicion(), QStringLiteral("  aguinaldo  "));
        pulsar(d, QStringLiteral("aceptar"));
        QVERIFY(hastaQue([&] { return abierto.resultado->has_value(); }));
        const auto r = **abierto.resultado;
        QVERIFY(r);
        QCOMPARE(r->monto, 500.0);
        QCOMPARE(r->metodoPago, QStringLiteral("EFECTIVO"));
        QCOMPARE(r->fuente, QStringLiteral("PERSONAL"));
        QCOMPARE(r->nota, QStringLiteral("aguinaldo"));
        QCOMPARE(r->nombreGrupo.value_or(QString()), QStringLiteral("Extra"));
    }

    // La nota no pasa de 120 caracteres y el contador lo dice.
    void notaDe120() {
        auto abierto =
            abrirDialogo(DialogoRendimientoAhorro::mostrar(ventana_.get(), QStringLiteral("Viaje")));
        auto* d = dialogoArriba();
        // Types one character more than allowed: the 121st is discarded and the text stays at 120.
        QTest::keyClicks(campo(d, QStringLiteral("nota"))->lineaEdicion(), QString(121, u'a'));
        QCOMPARE(campo(d, QStringLiteral("nota"))->texto().size(), 120);
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("contadorNota"))->text(), QStringLiteral("120/120"));
        // Un rendimiento no tiene tope.
        teclear(d, QStringLiteral("monto"), QStringLiteral("99999"));
        pulsar(d, QStringLiteral("aceptar"));
        QVERIFY(hastaQue([&] { return abierto.resultado->has_value(); }));
        QCOMPARE(abierto.resultado->value()->monto, 99999.0);
    }

    // Deuda 1,200.50 con saldo 350: abre con 350.00 y rechaza 351 por el saldo; con deuda 80
    // rechaza 90 por la deuda; vacío pide un monto.
    void pagoDeDeuda() {
        TitularCxp titular;
        titular.nombre = QStringLiteral("Luz");
        titular.saldo = 1200.5;
        auto abierto = abrirDialogo(
            DialogoPagarDeudaAhorro::mostrar(ventana_.get(), QStringLiteral("Viaje"), titular, 350));
        auto* d = dialogoArriba();
        // The field opens with the largest payment possible, the smaller of 1200.50 owed and 350
        // saved.
        QCOMPARE(campo(d, QStringLiteral("monto"))->texto(), QStringLiteral("350.00"));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("titular"))->text(), QStringLiteral(u"Luz · Otro"));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("deuda"))->text(),
                 QStringLiteral(u"Se debe $1,200.50 · Ahorrado $350"));
        teclear(d, QStringLiteral("monto"), QStringLiteral("351"));
        pulsar(d, QStringLiteral("aceptar"));
        QCOMPARE(errorDe(d, QStringLiteral("monto")), QStringLiteral("No alcanza: el ahorro tiene $350"));
        campo(d, QStringLiteral("monto"))->lineaEdicion()->clear();
        pulsar(d, QStringLiteral("aceptar"));
        QCOMPARE(errorDe(d, QStringLiteral("monto")), QStringLiteral("Escribe un monto mayor a 0"));
        // The first dialog has to be gone before the second opens, because dialogoArriba() returns
        // as soon as it finds any dialog on top.
        d->close();
        QVERIFY(hastaQue([&] { return abierto.resultado->has_value(); }));

        // Now the debt is the tighter limit, 80 against 500 saved, so the same check answers with
        // the message about the debt instead of the balance.
        titular.saldo = 80;
        titular.tipo = TipoTitularCxp::proveedor;
        auto otro = abrirDialogo(
            DialogoPagarDeudaAhorro::mostrar(ventana_.get(), QStringLiteral("Viaje"), titular, 500));
        d = dialogoArriba();
        QCOMPARE(campo(d, QStringLiteral("monto"))->texto(), QStringLiteral("80.00"));
        teclear(d, QStringLiteral("monto"), QStringLiteral("90"));
        pulsar(d, QStringLiteral("aceptar"));
        QCOMPARE(errorDe(d, QStringLiteral("monto")), QStringLiteral("Solo se deben $80"));
    }

    // La transferencia sin destino ni monto pide primero el destino; elegirlo borra el error.
    void transferenciaPideDestino() {
        auto abierto = abrirDialogo(DialogoTransferirAhorro::mostrar(
            ventana_.get(), {{7, QStringLiteral("Casa")}, {9, QStringLiteral("Coche")}},
            QStringLiteral("Viaje"), 200));
        auto* d = qobject_cast<DialogoTransferirAhorro*>(dialogoArriba());
        QVERIFY(d);
        // Index -1 means nothing is preselected, so the user has to choose the destination.
        QCOMPARE(d->comboDestino()->currentIndex(), -1);
        pulsar(d, QStringLiteral("aceptar"));
        // The missing destination is reported on the amount field's label, and it comes before any
        // complaint about the empty amount.
        QCOMPARE(errorDe(d, QStringLiteral("monto")), QStringLiteral(u"Elige a qué ahorro va"));
        d->comboDestino()->setCurrentIndex(1);
        Q_EMIT d->comboDestino()->activated(1);
        QVERIFY(errorDe(d, QStringLiteral("monto")).isEmpty());
        // The amount is rounded to cents, so 200.004 passes against a balance of 200 and is
        // returned as 200.00. Combo index 1 gives id 9, the second account in the list.
        teclear(d, QStringLiteral("monto"), QStringLiteral("200.004"));
        pulsar(d, QStringLiteral("aceptar"));
        QVERIFY(hastaQue([&] { return abierto.resultado->has_value(); }));
        const auto r = **abierto.resultado;
        QVERIFY(r);
        QCOMPARE(r->idAhorroDestino, qint64(9));
        QCOMPARE(r->monto, 200.0);
    }

    // A photo with a blank name and no type falls back to "comprobante.jpg" and image/jpeg. For a
    // file the type follows from the extension after the last dot, whatever its case: "recibo.PDF"
    // is a PDF, and "nota.v2.heic" is judged by "heic", which yields image/jpeg.
    void comprobantesDeFotoYArchivo() {
        const auto foto = comprobanteDeFoto(QByteArrayLiteral("jpg"), QStringLiteral("  "), QString());
        QCOMPARE(foto.nombre, QStringLiteral("comprobante.jpg"));
        QCOMPARE(foto.mimeType, QStringLiteral("image/jpeg"));
        QCOMPARE(comprobanteDeArchivo(QByteArrayLiteral("%PDF"), QStringLiteral("recibo.PDF")).mimeType,
                 QStringLiteral("application/pdf"));
        QCOMPARE(comprobanteDeArchivo(QByteArrayLiteral("x"), QStringLiteral("nota.v2.heic")).mimeType,
                 QStringLiteral("image/jpeg"));
        QCOMPARE(comprobanteDeArchivo(QByteArrayLiteral("x"), QStringLiteral("a.tif")).mimeType,
                 QStringLiteral("image/tiff"));
    }

    // Quitar el comprobante y cancelar otra foto deja "Sin comprobante"; un archivo vacío
    // no cambia nada; el selector pide las once extensiones.
    void selectorDeComprobante() {
        SelectorComprobanteAhorro s;
        auto* nombre = s.findChild<QLabel*>(QStringLiteral("nombreComprobante"));
        // The label's tooltip is where the test reads the receipt's name, both here and after each
        // change.
        QCOMPARE(nombre->toolTip(), QStringLiteral("Sin comprobante"));
        const QByteArray png = bytesImagenPrueba("PNG");
        camara_->foto = ArchivoElegido{escribirArchivo(QStringLiteral("foto.png"), png), QStringLiteral("image/png")};
        // esperar() runs the coroutine to its end, so the receipt can be checked on the next line.
        esperar(s.tomarFoto());
        QVERIFY(s.comprobante());
        QCOMPARE(s.comprobante()->nombre, QStringLiteral("foto.png"));
        QCOMPARE(s.comprobante()->bytes, png);
        s.findChild<QToolButton*>(QStringLiteral("quitarComprobante"))->click();
        QVERIFY(!s.comprobante());
        // An empty photo acts as a cancelled camera; the receipt removed just before must not come
        // back.
        camara_->foto.reset();
        esperar(s.tomarFoto());
        QVERIFY(!s.comprobante());
        QCOMPARE(nombre->toolTip(), QStringLiteral("Sin comprobante"));

        // A file with zero bytes is not taken as a receipt, even though the picker returned a path
        // for it.
        archivos_->elegidos = {escribirArchivo(QStringLiteral("vacio.pdf"), {})};
        esperar(s.elegirArchivo());
        QVERIFY(!s.comprobante());
        QCOMPARE(archivos_->extensionesPedidas.size(), 11);
        QVERIFY(archivos_->extensionesPedidas.contains(QStringLiteral("pdf")));
        archivos_->elegidos = {escribirArchivo(QStringLiteral("recibo.PDF"), "%PDF")};
        esperar(s.elegirArchivo());
        // The upper-case extension is still recognised as PDF, and the name is shown exactly as
        // the file has it.
        QCOMPARE(s.comprobante()->mimeType, QStringLiteral("application/pdf"));
        QCOMPARE(nombre->toolTip(), QStringLiteral("recibo.PDF"));
    }
};

NUVRA_PRUEBA(PruebaDialogosAhorro)
#include "prueba_dialogos_ahorro.moc"
