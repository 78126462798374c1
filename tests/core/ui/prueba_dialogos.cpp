/*
 * Drives the modal dialogs with simulated clicks and keys inside a test window and checks what the
 * waiting coroutine receives. The usual path is to open the window, start the task that shows the
 * dialog, poll until the dialog is visible, act on it and then wait for the task's result. The
 * progress tests put a working task beside the dialog and cancel it halfway. The file tests
 * replace the global file platform with a fake and put null back when they end.
 */
#include "apoyo/archivos_falsos.h"
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/platform/archivo_temporal_helper_io.h"
#include "core/ui/abrir_archivo_guardado.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/control_dialogo_progreso.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/selector_hora_am_pm.h"
#include "core/ui/texto_lineas.h"
#include "marco/http/cliente_http.h"
#include "ventana_prueba.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcoro/qcorotimer.h>

using namespace nuvra;
using namespace std::chrono_literals;

namespace {

// Finds the label by object name and type. findChild returns null if either one changes, so the
// name \"mensaje\" is part of what these tests depend on.
QString textoDe(DialogoProgreso* d) {
    return d->findChild<TextoLineas*>(QStringLiteral("mensaje"))->texto();
}

// Reads the number handed to the indicator, not the one in the text. The tests below expect -1
// while it spins and at most 0.99 when it shows a fraction.
double indicadorDe(DialogoProgreso* d) {
    return d->findChild<IndicadorCircular*>(QStringLiteral("indicador"))->property("valor").toDouble();
}

// Una tarea de cinco pasos que verifica la cancelación entre paso y paso.
QCoro::Task<int> cincoPasos(ControlDialogoProgreso& control, int& pasos,
                            std::function<void()> duranteElSegundo) {
    // The check comes first in each pass, so a cancellation during one step is noticed before the
    // next begins. The fractions are 0.19, 0.39, 0.59, 0.79 and 0.99.
    for (int i = 0; i < 5; ++i) {
        control.verificarNoCancelado();
        control.actualizar(QStringLiteral("Paso %1…").arg(i + 1), (i + 1) / 5.0 - 0.01);
        // Runs in the second pass, after that pass has already checked. A cancellation made here
        // lets the step finish and is thrown at the start of the third, with pasos at 2.
        if (i == 1) duranteElSegundo();
        co_await QCoro::sleepFor(5ms);
        // The counter belongs to the caller, which can still read it when the task ends with an
        // exception and returns no value. It must outlive the task, and so must control.
        ++pasos;
    }
    co_return pasos;
}

// Un formulario cuyos campos se crean en otro orden que el de su acomodo: el segundo campo
// nace antes que el primero y un botón de arriba nace al último (como una parte que se rehace).
QWidget* formularioDesordenado() {
    auto* f = new QWidget;
    // Qt's own tab chain follows creation order, which here is segundo, primero, arriba. The
    // layout below reads arriba, primero, segundo, so a dialog that does not rearrange the chain
    // is caught.
    auto* segundo = new QLineEdit(f);
    segundo->setObjectName(QStringLiteral("segundoCampo"));
    auto* primero = new QLineEdit(f);
    primero->setObjectName(QStringLiteral("primerCampo"));
    auto* arriba = new QPushButton(QStringLiteral("Ayuda"), f);
    arriba->setObjectName(QStringLiteral("botonArriba"));
    auto* col = new QVBoxLayout(f);
    col->addWidget(new QLabel(QStringLiteral("Datos")));
    // The button sits above both fields, which separates \"first field\" from \"first control that
    // takes focus\".
    col->addWidget(arriba);
    col->addWidget(primero);
    col->addWidget(segundo);
    return f;
}

QWidget* enfocado() {
    return QApplication::focusWidget();
}

// Gives an empty string when nothing has the focus, so a QTRY_COMPARE can keep polling while the
// focus is still on its way.
QString nombreDelFoco() {
    return enfocado() ? enfocado()->objectName() : QString();
}

} // namespace

class PruebaDialogos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init before each test function and before each row of a data table, so no row
    // inherits the state of the previous one.
    void init() { pruebas::reiniciarEntorno(); }

    // El velo se dibuja dentro de la ventana principal (sin ventanas translúcidas, que sin un
    // compositor se pintan negras), la cubre entera y la sigue, y mientras está abierto los
    // atajos y el tabulador no llegan a lo de debajo.
    void capaDentroDeLaVentana() {
        auto ventana = abrirVentanaPrueba(700, 500);
        auto* campo = new QLineEdit(ventana->centralWidget());
        campo->show();
        campo->setFocus();
        QTRY_VERIFY(campo->hasFocus());
        int disparos = 0;
        auto* atajo = new QShortcut(QKeySequence(Qt::Key_F2), ventana.get());
        connect(atajo, &QShortcut::activated, this, [&] { ++disparos; });
        // Proves that the shortcut works before the dialog opens; otherwise a counter that stays
        // at 1 later on would mean nothing.
        QTest::keyClick(ventana.get(), Qt::Key_F2);
        QCOMPARE(disparos, 1);

        // A QCoro task starts running when it is called, so the dialog gets under way here while
        // the test goes on. The task is kept because its answer is collected at the end.
        auto tarea = ConfirmacionDialogo::mostrar(QStringLiteral("¿Seguir?"), QStringLiteral("Seguir"),
                                                  QStringLiteral("Pregunta"));
        PaginaModal* pagina = nullptr;
        // The assignment is inside the polled expression on purpose: QTRY_VERIFY evaluates it
        // again until it is not null, and pagina keeps the pointer found.
        QTRY_VERIFY((pagina = visibleDeTipo<PaginaModal>()));
        QCOMPARE(DialogoKit::tope(), pagina);
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!(w->isVisible() && w->testAttribute(Qt::WA_TranslucentBackground)),
                     w->metaObject()->className());
        QCOMPARE(pagina->parentWidget(), ventana.get());
        // The page is a child widget, so its geometry is in the window's coordinates and must
        // equal rect(), which starts at 0,0.
        QCOMPARE(pagina->geometry(), ventana->rect());
        ventana->resize(640, 460);
        QTRY_COMPARE(pagina->geometry(), ventana->rect());
        // The focus may be on a control of the page or on the page itself. Waiting for it also
        // ensures there is a focused widget to receive the keys sent next.
        QTRY_VERIFY(pagina->isAncestorOf(QApplication::focusWidget()) || pagina->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QCOMPARE(disparos, 1);
        // Checked after each key press, so a focus that slips out to the field and comes back is
        // caught too.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget() != campo);
        }
        QTest::mouseClick(pagina->findChild<QPushButton*>(QStringLiteral("cancelar")), Qt::LeftButton);
        // Tasks can be moved but not copied, hence the std::move. Cancelling must give false.
        QVERIFY(!pruebas::esperar(std::move(tarea)));
        QVERIFY(!DialogoKit::tope());
        QTRY_VERIFY(campo->hasFocus());
        // With the dialog gone the same key must reach the window again, which takes the counter
        // from 1 to 2.
        QTest::keyClick(ventana.get(), Qt::Key_F2);
        QCOMPARE(disparos, 2);
    }

    // Como en una caja: la pregunta que confirma abre con el foco en su botón y Enter la
    // confirma; la que borra o cancela abre en Cancelar y Enter no hace lo que no se deshace.
    void enterEnLaConfirmacion_data() {
        QTest::addColumn<bool>("destructiva");
        QTest::addColumn<bool>("enTarjeta");
        QTest::addColumn<QString>("foco");
        QTest::addColumn<bool>("resultado");
        // The card or page shape must not change the outcome; only destructiva decides the focus
        // and the result. The value in foco is also the object name used to find the button.
        QTest::newRow("confirma, página") << false << false << "confirmar" << true;
        QTest::newRow("confirma, tarjeta") << false << true << "confirmar" << true;
        QTest::newRow("borra, página") << true << false << "cancelar" << false;
        QTest::newRow("borra, tarjeta") << true << true << "cancelar" << false;
    }
    void enterEnLaConfirmacion() {
        QFETCH(bool, destructiva);
        QFETCH(bool, enTarjeta);
        QFETCH(QString, foco);
        QFETCH(bool, resultado);
        auto ventana = abrirVentanaPrueba();
        ConfirmacionDialogo::Opciones op =
            destructiva ? ConfirmacionDialogo::opcionesDestructivas() : ConfirmacionDialogo::Opciones{};
        op.enTarjeta = enTarjeta;
        auto tarea = ConfirmacionDialogo::mostrar(QStringLiteral("¿Seguir?"), QStringLiteral("Seguir"),
                                                  QStringLiteral("Pregunta"), op);
        DialogoKit* d = nullptr;
        // Asks for the top dialog through the common base, since the same test runs with the page
        // and with the card.
        QTRY_VERIFY((d = DialogoKit::tope()));
        QTRY_COMPARE(nombreDelFoco(), foco);
        // Focus and default button must agree. If they differed, Enter would do one thing from the
        // button and another from elsewhere in the dialog.
        QCOMPARE(d->botonPredeterminado(), d->findChild<QPushButton*>(foco));
        // The key goes to whatever holds the focus, with no button chosen by the test. In the
        // destructive rows that is Cancelar, so the awaited result is false.
        QTest::keyClick(enfocado(), Qt::Key_Return);
        QCOMPARE(pruebas::esperar(std::move(tarea)), resultado);
    }

    // Enter en un campo pulsa el botón predeterminado del diálogo: el marcado con setDefault o,
    // si no, el único lleno; con dos llenos no adivina. Un campo que ya hace algo con su Enter
    // se lo queda, sin pulsar además el botón.
    void enterDesdeUnCampo_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("pulsosA");
        QTest::addColumn<int>("pulsosB");
        QTest::addColumn<int>("enviados");
        // The numbers are the presses of Aceptar, the presses of Otro and the submissions of the
        // field after a single Enter in it.
        QTest::newRow("un botón lleno") << "lleno" << 1 << 0 << 0;
        QTest::newRow("el marcado gana") << "marcado" << 0 << 1 << 0;
        QTest::newRow("dos llenos") << "dosLlenos" << 0 << 0 << 0;
        QTest::newRow("el campo usa su Enter") << "alEnviar" << 0 << 0 << 1;
    }
    void enterDesdeUnCampo() {
        QFETCH(QString, caso);
        QFETCH(int, pulsosA);
        QFETCH(int, pulsosB);
        QFETCH(int, enviados);
        auto ventana = abrirVentanaPrueba();
        auto* d = new DialogoTarjeta(ventana.get(), 360);
        // The lambdas capture these counters by reference, so the dialog is closed and its task
        // awaited before the function returns.
        int enviado = 0, a = 0, b = 0;
        AppTextfieldRedondeado::Opciones op;
        op.nombre = QStringLiteral("monto");
        // Only this case gives the field a handler of its own; there the expected counts are 0, 0
        // and 1, with Aceptar untouched even though it is the single filled button.
        if (caso == u"alEnviar") op.alEnviar = [&](const QString&) { ++enviado; };
        auto* campo = new AppTextfieldRedondeado(op, d->tarjeta());
        d->columna()->addWidget(campo);
        auto* botonA = new QPushButton(QStringLiteral("Aceptar"), d->tarjeta());
        botonA->setProperty("tipo", QStringLiteral("lleno"));
        auto* botonB = new QPushButton(QStringLiteral("Otro"), d->tarjeta());
        // In \"dosLlenos\" both buttons are filled and neither is marked, so Enter must press none
        // of them.
        botonB->setProperty("tipo", caso == u"dosLlenos" ? QStringLiteral("lleno") : QStringLiteral("texto"));
        // Otro keeps its text style here while Aceptar is filled, so the press on Otro can only
        // come from setDefault.
        if (caso == u"marcado") botonB->setDefault(true);
        connect(botonA, &QPushButton::clicked, this, [&] { ++a; });
        connect(botonB, &QPushButton::clicked, this, [&] { ++b; });
        // Otro goes into the column before Aceptar. In the \"lleno\" case Aceptar still gets the
        // press, which shows that the choice follows the style and not the position.
        d->columna()->addWidget(botonB);
        d->columna()->addWidget(botonA);
        auto tarea = DialogoKit::abrirYEsperar(d);
        // El foco abre en el campo: lo tecleado no se pierde.
        QTRY_COMPARE(enfocado(), static_cast<QWidget*>(campo->lineaEdicion()));
        QTest::keyClicks(enfocado(), QStringLiteral("150"));
        // Confirms that the keys typed right after opening landed in the field.
        QCOMPARE(campo->texto(), QStringLiteral("150"));
        QTest::keyClick(enfocado(), Qt::Key_Return);
        QCOMPARE(a, pulsosA);
        QCOMPARE(b, pulsosB);
        QCOMPARE(enviado, enviados);
        // Con el foco en un botón, Enter pulsa ese botón.
        botonB->setFocus();
        QTRY_VERIFY(botonB->hasFocus());
        QTest::keyClick(botonB, Qt::Key_Return);
        // One more press than before: in \"marcado\" the count goes from 1 to 2, in the other rows
        // from 0 to 1.
        QCOMPARE(b, pulsosB + 1);
        // Closing with an empty value lets the waiting task finish; awaiting it next keeps it from
        // outliving the widgets and counters of this function.
        d->cerrarCon({});
        pruebas::esperar(std::move(tarea));
    }

    // Cada clase de diálogo del kit abre con el foco en su primer campo en orden de lectura (no
    // en la cruz de la barra ni en el primer control creado) y el tabulador sigue ese orden.
    void focoAlAbrirYTabuladorEnOrdenDeLectura_data() {
        QTest::addColumn<QString>("clase");
        QTest::newRow("tarjeta") << "tarjeta";
        QTest::newRow("página") << "pagina";
        QTest::newRow("página con acciones") << "acciones";
    }
    void focoAlAbrirYTabuladorEnOrdenDeLectura() {
        QFETCH(QString, clase);
        auto ventana = abrirVentanaPrueba(800, 600);
        auto* fuera = new QLineEdit(ventana->centralWidget());
        fuera->show();
        // Gives the focus to a field of the window first, so the end of the test can check that
        // closing the dialog returns it there.
        fuera->setFocus();
        // The three branches open different dialogs but share this untyped task, so the steps
        // after them are the same for all.
        QCoro::Task<std::any> tarea;
        if (clase == u"tarjeta") {
            auto* d = new DialogoTarjeta(ventana.get(), 360);
            d->columna()->addWidget(formularioDesordenado());
            tarea = DialogoKit::abrirYEsperar(d);
        } else if (clase == u"pagina") {
            tarea =
                AppModalPantallaCompleta::mostrarSinTipo([](PaginaModal&) { return formularioDesordenado(); },
                                                         QStringLiteral("Datos"), {}, {}, ventana.get());
        } else {
            // Adds a Guardar button beside the body. The opening focus must still go to the first
            // field of the form and not to that action.
            tarea = AppModalPantallaCompleta::mostrarSinTipo(
                AppModalPantallaCompleta::cuerpoConAcciones(
                    [](PaginaModal&) -> QList<QWidget*> {
                        return {new QPushButton(QStringLiteral("Guardar"))};
                    },
                    [](PaginaModal&) { return formularioDesordenado(); }),
                QStringLiteral("Datos"), {}, {}, ventana.get());
        }
        DialogoKit* d = nullptr;
        QTRY_VERIFY((d = DialogoKit::tope()));
        QTRY_COMPARE(nombreDelFoco(), QStringLiteral("primerCampo"));
        QTest::keyClick(enfocado(), Qt::Key_Tab);
        QCOMPARE(nombreDelFoco(), QStringLiteral("segundoCampo"));
        // Two steps back from segundoCampo: the first lands on primerCampo, the second on the
        // button above it, although that button was created last.
        QTest::keyClick(enfocado(), Qt::Key_Backtab);
        QTest::keyClick(enfocado(), Qt::Key_Backtab);
        QCOMPARE(nombreDelFoco(), QStringLiteral("botonArriba"));
        d->cerrarCon({});
        pruebas::esperar(std::move(tarea));
        QTRY_VERIFY(fuera->hasFocus());
    }

    void confirmacionSegunElBoton_data() {
        QTest::addColumn<QString>("salida");
        QTest::addColumn<bool>("resultado");
        // Except for \"esc\", the value in salida is the object name of the control to press.
        QTest::newRow("confirmar") << "confirmar" << true;
        QTest::newRow("cancelar") << "cancelar" << false;
        QTest::newRow("cruz") << "cerrar" << false;
        QTest::newRow("Esc") << "esc" << false;
    }
    void confirmacionSegunElBoton() {
        QFETCH(QString, salida);
        QFETCH(bool, resultado);
        auto ventana = abrirVentanaPrueba();
        ConfirmacionDialogo::Opciones op;
        // Replaces the default cancel text, so the check on the button below shows that the option
        // reaches it.
        op.textoCancelar = QStringLiteral("No");
        auto tarea =
            ConfirmacionDialogo::mostrar(QStringLiteral("¿Eliminar el artículo?"), QStringLiteral("Eliminar"),
                                         QStringLiteral("Eliminar artículo"), op);
        PaginaModal* pagina = nullptr;
        QTRY_VERIFY((pagina = visibleDeTipo<PaginaModal>()));
        // Una capa dentro de la ventana, no una ventana aparte.
        QVERIFY(!pagina->isWindow());
        // window() of a child widget returns the top-level window that contains it, here the test
        // window itself.
        QCOMPARE(pagina->window(), ventana.get());
        QCOMPARE(pagina->findChild<QLabel*>(QStringLiteral("tituloAppbar"))->text(),
                 QStringLiteral("Eliminar artículo"));
        QCOMPARE(pagina->findChild<QPushButton*>(QStringLiteral("cancelar"))->text(), QStringLiteral("No"));
        QCOMPARE(pagina->findChild<QPushButton*>(QStringLiteral("confirmar"))->text(),
                 QStringLiteral("Eliminar"));
        QCOMPARE(pagina->findChild<QToolButton*>(QStringLiteral("cerrar"))->toolTip(),
                 QStringLiteral("Cerrar"));
        // The cross is a QToolButton and the other two are QPushButton. findChild filters by type,
        // so looking for the wrong one would return null.
        if (salida == QLatin1String("esc"))
            QTest::keyClick(pagina, Qt::Key_Escape);
        else if (salida == QLatin1String("cerrar"))
            QTest::mouseClick(pagina->findChild<QToolButton*>(salida), Qt::LeftButton);
        else
            QTest::mouseClick(pagina->findChild<QPushButton*>(salida), Qt::LeftButton);
        QCOMPARE(pruebas::esperar(std::move(tarea)), resultado);
        // Polls because the page may take a moment to disappear after the task has already
        // delivered its answer.
        QTRY_COMPARE(cuantosVisiblesDeTipo<PaginaModal>(), 0);
    }

    void sinVentanaLaConfirmacionDaFalso() {
        // With no window there is nowhere to place the page. The task must end by itself with
        // false, the same answer as cancelling, instead of waiting for a click that cannot come.
        QCOMPARE(pruebas::esperar(ConfirmacionDialogo::mostrar(
                     QStringLiteral("¿Seguro?"), QStringLiteral("Sí"), QStringLiteral("Confirmar"))),
                 false);
        QCOMPARE(cuantosVisiblesDeTipo<PaginaModal>(), 0);
    }

    void paginaConAlCerrarCierraUnaVezConSuValor() {
        auto ventana = abrirVentanaPrueba();
        int llamadas = 0;
        AppModalPantallaCompleta::Opciones<int> op;
        op.alCerrar = [&]() -> QCoro::Task<std::optional<int>> {
            ++llamadas;
            // The pause keeps alCerrar running while the second click and Esc arrive. Without it
            // the page could already be closed, and the repeated orders would prove nothing.
            co_await QCoro::sleepFor(30ms);
            co_return 7;
        };
        auto tarea = AppModalPantallaCompleta::mostrar<int>([](PaginaModal&) { return new QWidget; },
                                                            QStringLiteral("Formulario"), op);
        PaginaModal* pagina = nullptr;
        QTRY_VERIFY((pagina = visibleDeTipo<PaginaModal>()));
        auto* cerrar = pagina->findChild<QToolButton*>(QStringLiteral("cerrar"));
        QTest::mouseClick(cerrar, Qt::LeftButton);
        QTest::mouseClick(cerrar, Qt::LeftButton);
        QTest::keyClick(pagina, Qt::Key_Escape);
        // The page closes with the value from alCerrar, 7, and a single call shows that the later
        // two orders were ignored.
        QCOMPARE(pruebas::esperar(std::move(tarea)), std::optional<int>(7));
        QCOMPARE(llamadas, 1);
    }

    void unFalloDeAlCerrarDejaLaPaginaAbierta() {
        auto ventana = abrirVentanaPrueba();
        int llamadas = 0;
        AppModalPantallaCompleta::Opciones<QString> op;
        op.alCerrar = [&]() -> QCoro::Task<std::optional<QString>> {
            // The first call fails and the second returns a value. The error must stay inside the
            // page: it must neither close it nor reach the task that is waiting.
            if (++llamadas == 1) throw std::runtime_error("no se pudo guardar el borrador");
            co_return QStringLiteral("borrador");
        };
        auto tarea = AppModalPantallaCompleta::mostrar<QString>([](PaginaModal&) { return new QWidget; },
                                                                QStringLiteral("Formulario"), op);
        PaginaModal* pagina = nullptr;
        QTRY_VERIFY((pagina = visibleDeTipo<PaginaModal>()));
        QTest::keyClick(pagina, Qt::Key_Escape);
        // Lets the event loop run, so a page that closed a little late would be noticed by the
        // next check.
        QTest::qWait(20);
        QVERIFY(pagina->isVisible());
        // The failed attempt must leave closing available again. A guard against double closing
        // that was not released after the exception would leave this page open forever.
        QTest::keyClick(pagina, Qt::Key_Escape);
        QCOMPARE(pruebas::esperar(std::move(tarea)), std::optional<QString>(QStringLiteral("borrador")));
        QCOMPARE(llamadas, 2);
    }

    void elValorYElTextoDelProgreso() {
        auto ventana = abrirVentanaPrueba();
        ControlDialogoProgreso control;
        // This task ends once the dialog is up, not when it closes, so waiting for it does not
        // block the test.
        pruebas::esperar(control.mostrar(QStringLiteral("Generando PDF…")));
        auto* d = control.dialogo();
        QVERIFY(d && d->isVisible());
        QCOMPARE(textoDe(d), QStringLiteral("Generando PDF…"));
        // With no fraction given, the indicator spins (-1) and the text carries no percentage
        // line.
        QCOMPARE(indicadorDe(d), -1.0);

        control.actualizar(QStringLiteral("Generando PDF…"), 0.5);
        // The percentage goes on a second line added to the message: 0.5 becomes 50 %.
        QCOMPARE(textoDe(d), QStringLiteral("Generando PDF…\n50 %"));
        QCOMPARE(indicadorDe(d), 0.5);
        // Al 100 % el indicador se queda en 99: el diálogo no se cierra solo.
        control.actualizar(QStringLiteral("Casi"), 1.0);
        QCOMPARE(textoDe(d), QStringLiteral("Casi\n100 %"));
        QCOMPARE(indicadorDe(d), 0.99);
        // Con casi nada el indicador gira, aunque el texto diga 0 %.
        control.actualizar(QStringLiteral("Empezando"), 0.004);
        QCOMPARE(textoDe(d), QStringLiteral("Empezando\n0 %"));
        QCOMPARE(indicadorDe(d), -1.0);
        // Sin fracción nueva se conserva la anterior.
        control.actualizar(QStringLiteral("Sigue"));
        // This call passes no fraction, so the 0.004 from before still counts and is again written
        // as 0 %.
        QCOMPARE(textoDe(d), QStringLiteral("Sigue\n0 %"));
        QTest::qWait(150);
        QVERIFY(control.estaAbierto());

        // Esc y el cierre de la ventana no lo quitan.
        QTest::keyClick(d, Qt::Key_Escape);
        // close() is what a window close button would trigger. The dialog has to refuse it,
        // because the task behind it is still running.
        d->close();
        QVERIFY(control.estaAbierto());
        pruebas::esperar(control.cerrar());
        QVERIFY(!control.estaAbierto());
        QTRY_COMPARE(cuantosVisiblesDeTipo<DialogoProgreso>(), 0);
    }

    void cancelarDetieneLaTareaEnSuSiguienteVerificacion() {
        auto ventana = abrirVentanaPrueba();
        ControlDialogoProgreso control;
        ControlDialogoProgreso::OpcionesMostrar op;
        op.progresoInicial = 0.0;
        pruebas::esperar(control.mostrar(QStringLiteral("Cargando hoja del día…"), op));
        // A QPointer becomes null if the dialog is destroyed by the click, which the lambda below
        // accepts as having disappeared.
        QPointer<DialogoProgreso> d = control.dialogo();
        int pasos = 0;
        bool desaparecioAlMomento = false;
        auto cancelar = [&] {
            QTest::mouseClick(d->findChild<QToolButton*>(QStringLiteral("cancelar")), Qt::LeftButton);
            // Measured right after the click and inside the task, before control returns to the
            // event loop: the dialog must go away without waiting for the task to notice.
            desaparecioAlMomento = !d || !d->isVisible();
        };
        QVERIFY_THROWS_EXCEPTION(OperacionCanceladaPorUsuario,
                                 pruebas::esperar(cincoPasos(control, pasos, cancelar)));
        QVERIFY(desaparecioAlMomento);
        // El paso en curso terminó; el siguiente ya no empezó.
        QCOMPARE(pasos, 2);
        QVERIFY(!control.estaAbierto());
        QVERIFY(control.cancelado());

        // Mostrar de nuevo quita la marca.
        pruebas::esperar(control.mostrar(QStringLiteral("Otra vez")));
        // This check throws if the cancelled mark is still set, so simply getting past it is the
        // proof.
        control.verificarNoCancelado();
        QVERIFY(control.estaAbierto());
        pruebas::esperar(control.cerrar());
    }

    // Cancelar no espera a que conteste un servidor callado: la petición lanzada con
    // cancelable() se corta en la red y la tarea termina en silencio.
    void cancelarCortaLaPeticionQueSeEspera() {
        auto ventana = abrirVentanaPrueba();
        pruebas::BackendFalso backend;
        backend.callar(QStringLiteral("GET"), QStringLiteral("/hoja"));
        // Both durations are longer than the 3000 ms allowed below, so a request that ended by
        // running out of time would not pass as a cancelled one.
        ClienteHttp cliente(OpcionesClienteHttp{backend.url(), 5s, 30s, {}});
        ControlDialogoProgreso control;
        pruebas::esperar(control.mostrar(QStringLiteral("Cargando hoja del día…")));
        QPointer<DialogoProgreso> d = control.dialogo();
        // Starts empty. If no ErrorHttp were caught, value_or would give desconocido and the
        // comparison below would fail.
        std::optional<TipoErrorHttp> tipo;
        auto tarea = [&]() -> QCoro::Task<> {
            // cancelable receives a function that launches the request, not a request already in
            // flight, so the launch happens under the control's cancellation.
            auto pedido = control.cancelable([&] { return cliente.get(QStringLiteral("/hoja")); });
            try {
                co_await std::move(pedido);
            } catch (const ErrorHttp& e) {
                tipo = e.tipo();
            }
            // The network error was caught above. This check is what turns the cancellation into
            // OperacionCanceladaPorUsuario, the exception the test expects.
            control.verificarNoCancelado();
        };
        // Runs once esperar lets the event loop turn. It waits for the request to reach the server
        // before pressing, so that what gets cut is a request already sent. With d as its context,
        // the timer does nothing if the dialog is gone.
        QTimer::singleShot(0, d, [&] {
            QTRY_COMPARE(backend.cuantas(), 1);
            QTest::mouseClick(d->findChild<QToolButton*>(QStringLiteral("cancelar")), Qt::LeftButton);
        });
        QElapsedTimer reloj;
        reloj.start();
        QVERIFY_THROWS_EXCEPTION(OperacionCanceladaPorUsuario, pruebas::esperar(tarea()));
        QVERIFY2(reloj.elapsed() < 3000, qPrintable(QString::number(reloj.elapsed())));
        // Compares the names and not the enum values, so a failure prints something readable.
        QCOMPARE(nombreTipoErrorHttp(tipo.value_or(TipoErrorHttp::desconocido)),
                 nombreTipoErrorHttp(TipoErrorHttp::cancelado));

        // Mostrar de nuevo arma otra cancelación: lo que sale después ya no está cortado.
        backend.responder(QStringLiteral("GET"), QStringLiteral("/hoja"), 200, Json{{"ok", 1}});
        pruebas::esperar(control.mostrar(QStringLiteral("Otra vez")));
        // Same control and same client as the cancelled request. A cancellation left over from the
        // first round would cut this one before its 200 arrived.
        auto otra = control.cancelable([&] { return cliente.get(QStringLiteral("/hoja")); });
        QCOMPARE(pruebas::esperar(std::move(otra)).estado, 200);
        pruebas::esperar(control.cerrar());
    }

    void sinVentanaElControlTrabajaSinDialogo() {
        ControlDialogoProgreso control;
        // Without a window mostrar still completes but opens nothing. The calls that follow must
        // work all the same, so a task can use the control without asking whether there is a
        // screen.
        pruebas::esperar(control.mostrar(QStringLiteral("Invisible")));
        QVERIFY(!control.estaAbierto());
        control.actualizar(QStringLiteral("Paso"), 0.3);
        control.verificarNoCancelado();
        pruebas::esperar(control.cerrar());
    }

    void cargasAnidadasCompartenUnDialogo() {
        auto ventana = abrirVentanaPrueba();
        QStringList vistos;
        // The closures are named locals because a coroutine lambda reads its captures through the
        // closure object, which must stay alive while the task is suspended.
        auto interna = [&]() -> QCoro::Task<> {
            vistos << textoDe(visibleDeTipo<DialogoProgreso>());
            // Counts the dialogs during the inner load: it must be 1, the outer dialog with its
            // text changed.
            vistos << QString::number(cuantosVisiblesDeTipo<DialogoProgreso>());
            co_await QCoro::sleepFor(1ms);
            throw std::runtime_error("falló el interno");
        };
        auto externa = [&]() -> QCoro::Task<int> {
            vistos << textoDe(visibleDeTipo<DialogoProgreso>());
            try {
                auto tarea = conOverlayCargaSimple(interna, QStringLiteral("Cargando datos…"));
                co_await std::move(tarea);
            } catch (const std::runtime_error& e) {
                vistos << QString::fromUtf8(e.what());
            }
            // After the inner load fails, the dialog must still be open with the outer text back
            // in place.
            vistos << textoDe(visibleDeTipo<DialogoProgreso>());
            co_return 42;
        };
        QCOMPARE(pruebas::esperar(conOverlayCargaSimple(externa, QStringLiteral("Generando PDF…"))), 42);
        // The order of the entries is the proof: outer text, inner text, one dialog, inner error,
        // outer text again.
        QCOMPARE(vistos, (QStringList{QStringLiteral("Generando PDF…"), QStringLiteral("Cargando datos…"),
                                      QStringLiteral("1"), QStringLiteral("falló el interno"),
                                      QStringLiteral("Generando PDF…")}));
        QTRY_COMPARE(cuantosVisiblesDeTipo<DialogoProgreso>(), 0);

        // Una tarea que falla cierra el diálogo y su error sale tal cual.
        bool abierto = false;
        // conOverlayCarga hands the task its control. Whether it was open is stored in a variable
        // and checked afterwards, because a QVERIFY only returns from the function it is written
        // in.
        auto falla = [&](ControlDialogoProgreso& c) -> QCoro::Task<> {
            abierto = c.estaAbierto();
            co_await QCoro::sleepFor(1ms);
            throw std::logic_error("x");
        };
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 pruebas::esperar(conOverlayCarga(QStringLiteral("Guardando…"), falla)));
        QVERIFY(abierto);
        QTRY_COMPARE(cuantosVisiblesDeTipo<DialogoProgreso>(), 0);
    }

    void selectorDeHoraEnDoceHoras() {
        auto ventana = abrirVentanaPrueba();
        auto tarea = mostrarSelectorHoraAmPm(ventana.get(), QStringLiteral("Hora de entrega"), QTime(14, 5));
        DialogoSelectorHora* d = nullptr;
        QTRY_VERIFY((d = visibleDeTipo<DialogoSelectorHora>()));
        auto* hora = d->findChild<QSpinBox*>(QStringLiteral("hora"));
        auto* minuto = d->findChild<QSpinBox*>(QStringLiteral("minuto"));
        // 14:05 is shown as 2 p. m., since 14 - 12 = 2. The minute is compared as text to check
        // the leading zero, which value() would not show.
        QCOMPARE(hora->value(), 2);
        QCOMPARE(minuto->text(), QStringLiteral("05"));
        QVERIFY(d->findChild<QPushButton*>(QStringLiteral("pm"))->isChecked());
        QCOMPARE(d->findChild<QPushButton*>(QStringLiteral("am"))->text(), QStringLiteral("a. m."));
        // Las 12 a. m. son las 0 horas.
        hora->setValue(12);
        minuto->setValue(30);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("am")), Qt::LeftButton);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("aceptar")), Qt::LeftButton);
        // 12 with a. m. becomes hour 0, so 12:30 a. m. comes back as 00:30.
        QCOMPARE(pruebas::esperar(std::move(tarea)), std::optional<QTime>(QTime(0, 30)));

        auto otra = mostrarSelectorHoraAmPm(ventana.get(), QStringLiteral("Hora"), QTime(0, 0));
        QTRY_VERIFY((d = visibleDeTipo<DialogoSelectorHora>()));
        // The opposite conversion: midnight is hour 0 and must be shown as 12 a. m., never as 0.
        QCOMPARE(d->findChild<QSpinBox*>(QStringLiteral("hora"))->value(), 12);
        QVERIFY(d->findChild<QPushButton*>(QStringLiteral("am"))->isChecked());
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("pm")), Qt::LeftButton);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("aceptar")), Qt::LeftButton);
        // Changing only the half of the day takes 12 a. m. to 12 p. m., which is 12:00 and not
        // 24:00.
        QCOMPARE(pruebas::esperar(std::move(otra)), std::optional<QTime>(QTime(12, 0)));

        auto cancelada = mostrarSelectorHoraAmPm(ventana.get(), QStringLiteral("Hora"), QTime(9, 0));
        QTRY_VERIFY((d = visibleDeTipo<DialogoSelectorHora>()));
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cancelar")), Qt::LeftButton);
        // Cancelling gives an empty optional and not the initial 9:00, so the caller can tell \"no
        // choice\" from \"same time\".
        QCOMPARE(pruebas::esperar(std::move(cancelada)), std::optional<QTime>());
    }

    void laVentanaCerradaTerminaLaEspera() {
        auto ventana = abrirVentanaPrueba();
        auto tarea = ConfirmacionDialogo::mostrar(QStringLiteral("¿Salir?"), QStringLiteral("Salir"),
                                                  QStringLiteral("Salir"));
        QTRY_VERIFY(visibleDeTipo<PaginaModal>());
        // Destroying the window destroys the page it contains, so no button is left to answer. The
        // wait must still end, with false, or the caller would stay suspended.
        ventana.reset();
        QCOMPARE(pruebas::esperar(std::move(tarea)), false);
    }

    // Sin programa que abra el archivo (o con un abridor que falla), el kit dice dónde quedó y
    // ofrece guardarlo; abierto, no dice nada.
    void unArchivoQueNoSeAbreDiceDondeQuedo_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<int>("respuesta");
        QTest::addColumn<QString>("titulo");
        using T = ResultadoAbrirArchivo::Tipo;
        QTest::newRow("PDF sin visor")
            << "estado_cuenta.pdf"
            << "application/pdf" << int(T::sinAplicacion) << "No se pudo abrir el PDF";
        QTest::newRow("texto con el abridor en error")
            << "pedido.txt"
            << "text/plain" << int(T::error) << "No se pudo abrir el archivo";
        QTest::newRow("CSV sin permiso")
            << "reporte.csv"
            << "text/csv" << int(T::permisoDenegado) << "No se pudo abrir el archivo";
        // An empty title marks the row in which the file does open; the test uses it to decide
        // which of the two paths to check.
        QTest::newRow("abierto") << "corte.pdf"
                                 << "application/pdf" << int(T::hecho) << "";
    }
    void unArchivoQueNoSeAbreDiceDondeQuedo() {
        QFETCH(QString, nombre);
        QFETCH(QString, mime);
        QFETCH(int, respuesta);
        QFETCH(QString, titulo);
        auto ventana = abrirVentanaPrueba(1280, 720);
        // The test keeps its own shared reference to the fake, so it can look at what was opened
        // and saved after handing it to the platform.
        auto archivos = std::make_shared<pruebas::PlataformaArchivosFalsa>();
        archivos->respuesta.tipo = ResultadoAbrirArchivo::Tipo(respuesta);
        archivos->rutaAlGuardar = QStringLiteral("/documentos/") + nombre;
        // The replacement is global. The two ways out at the end of the test put null back, so the
        // fake does not stay for later tests.
        PlataformaArchivos::reemplazar(archivos);
        const QString ruta = escribirBytesTemp(QByteArray("contenido"), nombre);

        // Returns its answer without waiting for anyone to respond to the notice, which is why the
        // notice is still there to be examined afterwards.
        const bool abierto = pruebas::esperar(abrirArchivoGuardado(ruta, mime));
        QCOMPARE(archivos->abiertos.size(), 1);
        QCOMPARE(abierto, titulo.isEmpty());
        if (abierto) {
            // Gives a late notice time to appear; checking at once could pass before it was shown.
            QTest::qWait(50);
            QVERIFY(pruebas::avisoArchivoNoAbierto().isEmpty());
            PlataformaArchivos::reemplazar(nullptr);
            return;
        }
        QTRY_VERIFY(!pruebas::avisoArchivoNoAbierto().isEmpty());
        // The notice writes the path with the system's own separators, so the expected path is
        // converted in the same way.
        QVERIFY2(pruebas::avisoArchivoNoAbierto().contains(QDir::toNativeSeparators(ruta)),
                 qPrintable(pruebas::avisoArchivoNoAbierto()));
        auto* pagina = visibleDeTipo<PaginaModal>();
        QVERIFY(pagina);
        QCOMPARE(pagina->barra()->etiquetaTitulo()->text(), titulo);
        QVERIFY(pruebas::contestarAvisoArchivoNoAbierto(QStringLiteral("confirmar")));
        // Saving starts after the answer and finishes later, hence the polling. What is saved must
        // be the bytes of the temporary file, under its own name and with its extension, for
        // example pdf for estado_cuenta.pdf.
        QTRY_COMPARE(archivos->guardados.size(), 1);
        QCOMPARE(archivos->guardados.first().nombrePropuesto, nombre);
        QCOMPARE(archivos->guardados.first().bytes, QByteArray("contenido"));
        QCOMPARE(archivos->guardados.first().extensiones, QStringList{QFileInfo(nombre).suffix()});
        PlataformaArchivos::reemplazar(nullptr);
    }

    // «Ahora no» deja el archivo donde está y no pide dónde guardarlo.
    void ahoraNoNoGuardaNada() {
        auto ventana = abrirVentanaPrueba(1280, 720);
        auto archivos = std::make_shared<pruebas::PlataformaArchivosFalsa>();
        archivos->respuesta.tipo = ResultadoAbrirArchivo::Tipo::sinAplicacion;
        PlataformaArchivos::reemplazar(archivos);
        const QString ruta = escribirBytesTemp(QByteArray("%PDF-1.4"), QStringLiteral("hoja.pdf"));
        QVERIFY(!pruebas::esperar(abrirArchivoGuardado(ruta, QStringLiteral("application/pdf"))));
        QTRY_VERIFY(pruebas::avisoArchivoNoAbierto().contains(QDir::toNativeSeparators(ruta)));
        QVERIFY(pruebas::contestarAvisoArchivoNoAbierto(QStringLiteral("cancelar")));
        QTRY_VERIFY(pruebas::avisoArchivoNoAbierto().isEmpty());
        // Waits a little so that a save dialog requested late would be recorded before checking
        // that there was none.
        QTest::qWait(50);
        QVERIFY(archivos->guardados.isEmpty());
        // The temporary file must still be there: its path is what the notice gave the user, and
        // declining to save must not delete it.
        QVERIFY(QFileInfo::exists(ruta));
        PlataformaArchivos::reemplazar(nullptr);
    }
};

NUVRA_PRUEBA(PruebaDialogos)
#include "prueba_dialogos.moc"
