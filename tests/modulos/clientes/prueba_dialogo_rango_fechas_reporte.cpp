/*
 * Checks the dialog that asks for a report period, together with the date formats that period is
 * printed and queried with. Tests that open the dialog start the task without waiting for it, look
 * the dialog up by object name, press its buttons, and only then wait for the task, which ends
 * with a range or with nothing. The expected dates depend on a fake clock and, for the shortcuts,
 * on the time zone, so both are set before the window opens. The helpers at the top find the
 * dialog, read a row and press a button.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_prueba.h"
#include "modulos/ahorros/historial/ahorros_historial_fecha.h"
#include "modulos/clientes/dialogo_rango_fechas_reporte.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <ctime>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Cambia la zona horaria del proceso mientras vive y después deja la anterior.
class ZonaHorariaPrueba {
public:
    // The old value is copied in the initializer list because the body overwrites TZ at once.
    explicit ZonaHorariaPrueba(const QByteArray& zona)
        : previa_(qgetenv("TZ")) {
        qputenv("TZ", zona);
        // The C library keeps the zone it last loaded, so changing the variable is not enough:
        // tzset makes it read TZ again.
        tzset();
    }
    ~ZonaHorariaPrueba() {
        qputenv("TZ", previa_);
        tzset();
    }

private:
    QByteArray previa_;
};

// The search is repeated on each poll because the dialog may not exist yet. If it never becomes
// visible in time the result is null, so callers check it before using it. The pointer belongs to
// the widget tree, not to the caller.
DialogoTarjeta* dialogoRango(QWidget* v) {
    DialogoTarjeta* d = nullptr;
    if (!hastaQue([&] {
            d = v->findChild<DialogoTarjeta*>(QStringLiteral("dialogoRangoFechasReporte"));
            return d && d->isVisible();
        }))
        return nullptr;
    return d;
}

// The label is named after its row plus "Texto": "filaDesde" reads "filaDesdeTexto". The label
// must exist, since the result of the search is used directly.
QString textoFila(QWidget* d, const char* fila) {
    return d->findChild<QLabel*>(QString::fromLatin1(fila) + QStringLiteral("Texto"))->text();
}

// click() goes through the button itself and does nothing if the button is disabled.
void pulsar(QWidget* d, const char* nombre) {
    d->findChild<QPushButton*>(QString::fromLatin1(nombre))->click();
}

} // namespace

class PruebaDialogoRangoFechasReporte : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt runs this before each test and also before each data row, so no row inherits the clock of
    // the previous one.
    void init() { reiniciarEntorno(); }

    void formatosDeFecha() {
        QCOMPARE(formatearFechaIsoReporte(QDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
        QCOMPARE(formatearFechaUiReporte(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
        const RangoFechasReporte r(QDate(2000, 1, 1), QDate(2025, 12, 31));
        QCOMPARE(r.desdeIso(), QStringLiteral("2000-01-01"));
        QCOMPARE(r.hastaIso(), QStringLiteral("2025-12-31"));
    }

    // Los días de las consultas: el mismo texto bajo los dos nombres.
    void diaDeConsulta_data() {
        QTest::addColumn<QDate>("fecha");
        QTest::addColumn<QString>("texto");
        QTest::newRow("mes y dia de una cifra") << QDate(2026, 3, 6) << QStringLiteral("2026-03-06");
        QTest::newRow("fin de año") << QDate(2024, 12, 31) << QStringLiteral("2024-12-31");
        // The year is not padded to four digits: 987 stays "987", whereas Qt's own ISO format
        // would give "0987-01-02".
        QTest::newRow("año de tres cifras") << QDate(987, 1, 2) << QStringLiteral("987-01-02");
    }
    void diaDeConsulta() {
        QFETCH(QDate, fecha);
        QFETCH(QString, texto);
        QCOMPARE(ymdHistorialAhorro(fecha), texto);
        QCOMPARE(formatearFechaIsoReporte(fecha), texto);
        // An invalid date gives an empty text instead of failing. The check does not depend on the
        // row, so it repeats with each one.
        QCOMPARE(ymdHistorialAhorro(QDate()), QString());
    }

    void atajos_data() {
        QTest::addColumn<QByteArray>("zona");
        QTest::addColumn<QDate>("hoy");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QString>("hasta");
        // An empty chip means that no shortcut is pressed: the dialog already opens with 1 January
        // of the current year up to today.
        QTest::newRow("al abrir") << QByteArray("America/Mexico_City") << QDate(2025, 5, 15) << QString()
                                  << "01/01/2025"
                                  << "15/05/2025";
        // On 1 January the start of the year and today coincide, and a range of a single day must
        // still be accepted.
        QTest::newRow("1 de enero: un solo día")
            << QByteArray("America/Mexico_City") << QDate(2026, 1, 1) << QString() << "01/01/2026"
            << "01/01/2026";
        // El periodo cruza el cambio de horario de marzo.
        QTest::newRow("90 días con cambio de horario")
            << QByteArray("America/Tijuana") << QDate(2025, 5, 15) << "chipUltimos90Dias"
            << "14/02/2025"
            << "15/05/2025";
        // All the history starts at a fixed date, the same one the start calendar has as its
        // minimum.
        QTest::newRow("todo el historial")
            << QByteArray("America/Mexico_City") << QDate(2025, 5, 15) << "chipTodoHistorial"
            << "01/01/2000"
            << "15/05/2025";
    }
    void atajos() {
        QFETCH(QByteArray, zona);
        QFETCH(QDate, hoy);
        QFETCH(QString, chip);
        QFETCH(QString, desde);
        QFETCH(QString, hasta);
        // The zone goes first because the fake clock is built from a local date and time. In the
        // 90 day row, 15 May minus 15, 30 and 31 days reaches 28 February, and the remaining 14
        // give 14 February. Counting 90 times 24 hours back from midnight would land at 23:00 on
        // the 13th, because one March day has 23 hours.
        ZonaHorariaPrueba tz(zona);
        instalarRelojFalso(QDateTime(hoy, QTime(10, 0)));
        auto v = abrirVentanaPrueba();
        // The task stays pending while the dialog is open, so it is kept and awaited only after a
        // button has closed the dialog.
        auto tarea = mostrarDialogoRangoFechasReporte(v->centralWidget(),
                                                      QStringLiteral(u"Estado de cuenta · periodo"));
        auto* d = dialogoRango(v.get());
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("tituloRangoFechas"))->text(),
                 QStringLiteral(u"Estado de cuenta · periodo"));
        if (!chip.isEmpty()) {
            // Otro atajo antes, para ver que el elegido reemplaza ambos extremos.
            pulsar(d, "chipTodoHistorial");
            // This moves the start away from 2000, so the row for the whole history also has to
            // change something when its chip is pressed again.
            pulsar(d, "chipEsteAnio");
            pulsar(d, chip.toLatin1().constData());
        }
        QCOMPARE(textoFila(d, "filaDesde"), desde);
        QCOMPARE(textoFila(d, "filaHasta"), hasta);
        pulsar(d, "btnGenerarPdf");
        const auto r = esperar(std::move(tarea));
        QVERIFY(r);
        // The range returned must be the one the rows showed, at both ends.
        QCOMPARE(formatearFechaUiReporte(r->desde()), desde);
        QCOMPARE(formatearFechaUiReporte(r->hasta()), hasta);
    }

    // Un inicio después del fin arrastra el fin; el calendario del fin no ofrece días
    // anteriores al inicio.
    void elegirFechas() {
        instalarRelojFalso(QDateTime(QDate(2025, 5, 15), QTime(10, 0)));
        auto v = abrirVentanaPrueba();
        auto tarea = mostrarDialogoRangoFechasReporte(v->centralWidget(), QStringLiteral("Periodo"));
        auto* d = dialogoRango(v.get());
        QVERIFY(d);
        pulsar(d, "filaDesde");
        DialogoTarjeta* cal = nullptr;
        // While the calendar has not been created the search gives null, and the && keeps
        // isVisible from being called on it.
        QTRY_VERIFY((cal = d->findChild<DialogoTarjeta*>(QStringLiteral("calendarioDesde"))) &&
                    cal->isVisible());
        auto* calendario = cal->findChild<QCalendarWidget*>();
        QCOMPARE(calendario->minimumDate(), QDate(2000, 1, 1));
        QCOMPARE(calendario->maximumDate(), QDate(2100, 1, 1));
        QCOMPARE(calendario->selectedDate(), QDate(2025, 1, 1));
        // 20 June is later than the current end, 15 May, so accepting it must move both rows to
        // 20/06/2025. It is also later than the fake today, which the start calendar allows.
        calendario->setSelectedDate(QDate(2025, 6, 20));
        cal->findChild<QPushButton*>(QStringLiteral("btnAceptar"))->click();
        QTRY_COMPARE(textoFila(d, "filaDesde"), QStringLiteral("20/06/2025"));
        QCOMPARE(textoFila(d, "filaHasta"), QStringLiteral("20/06/2025"));

        pulsar(d, "filaHasta");
        QTRY_VERIFY((cal = d->findChild<DialogoTarjeta*>(QStringLiteral("calendarioHasta"))) &&
                    cal->isVisible());
        calendario = cal->findChild<QCalendarWidget*>();
        QCOMPARE(calendario->minimumDate(), QDate(2025, 6, 20));
        calendario->setSelectedDate(QDate(2025, 7, 3));
        cal->findChild<QPushButton*>(QStringLiteral("btnAceptar"))->click();
        QTRY_COMPARE(textoFila(d, "filaHasta"), QStringLiteral("03/07/2025"));

        // Un calendario cancelado no cambia nada.
        pulsar(d, "filaDesde");
        QTRY_VERIFY((cal = d->findChild<DialogoTarjeta*>(QStringLiteral("calendarioDesde"))) &&
                    cal->isVisible());
        cal->findChild<QPushButton*>(QStringLiteral("btnCancelar"))->click();
        // The cancelled calendar has to disappear from the tree before the test goes on to
        // generate the report.
        QTRY_VERIFY(!d->findChild<DialogoTarjeta*>(QStringLiteral("calendarioDesde")));
        pulsar(d, "btnGenerarPdf");
        const auto r = esperar(std::move(tarea));
        QVERIFY(r);
        QCOMPARE(*r, RangoFechasReporte(QDate(2025, 6, 20), QDate(2025, 7, 3)));
    }

    void cancelarNoDaNada_data() {
        QTest::addColumn<bool>("tocarFuera");
        QTest::newRow("Cancelar") << false;
        QTest::newRow("toque fuera") << true;
    }
    void cancelarNoDaNada() {
        QFETCH(bool, tocarFuera);
        auto v = abrirVentanaPrueba();
        auto tarea = mostrarDialogoRangoFechasReporte(v->centralWidget(), QStringLiteral("Periodo"));
        auto* d = dialogoRango(v.get());
        QVERIFY(d);
        // Point (3, 3) is measured from the corner of the dialog widget, which extends beyond the
        // visible card, so the click lands outside the card.
        if (tocarFuera)
            QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(3, 3));
        else
            pulsar(d, "btnCancelar");
        // Both ways of leaving must end the task with an empty result, not with the range that was
        // on screen.
        QVERIFY(!esperar(std::move(tarea)));
    }
};

NUVRA_PRUEBA(PruebaDialogoRangoFechasReporte)
#include "prueba_dialogo_rango_fechas_reporte.moc"
