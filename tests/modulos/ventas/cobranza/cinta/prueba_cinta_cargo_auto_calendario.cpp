/*
 * Checks the pure date, text and amount rules behind automatic charges, with no window or backend.
 * Dates are tested first as single steps, the next and the first charge, and then chained by the
 * advance preview, which also joins the amount and description texts into one line. Reading an
 * action's reply from JSON is covered at the end, including values of the wrong type.
 */
#include "apoyo/prueba.h"
#include "marco/json/json.h"
#include "models/cinta_cxc.h"
#include "modulos/ventas/cobranza/cinta/cinta_cargo_auto_calendario.h"
#include "modulos/ventas/cobranza/cinta/cinta_cargo_auto_fecha.h"

#include <QTest>

using namespace nuvra;

namespace {

// The frequency is not set here because a default charge is already monthly, as etiquetas shows.
// An empty proxima gives a charge without a next date.
CintaCargoAuto cargoMensual(const QString& proxima, std::optional<qint64> diaMes = std::nullopt) {
    CintaCargoAuto c;
    c.monto = 300;
    c.concepto = QStringLiteral("renta");
    c.textoCaptura = QStringLiteral("300 renta");
    c.diaMes = diaMes;
    c.proximaFecha = proxima;
    return c;
}

} // namespace

class PruebaCintaCargoAutoCalendario : public QObject {
    Q_OBJECT

private slots:
    void siguienteFecha_data() {
        QTest::addColumn<QString>("frecuencia");
        QTest::addColumn<int>("diaMes");
        QTest::addColumn<QDate>("desde");
        QTest::addColumn<QDate>("esperada");
        QTest::newRow("31 ene a 28 feb") << "MENSUAL" << 31 << QDate(2025, 1, 31) << QDate(2025, 2, 28);
        // The step works from the chosen day 31 and not from the day of the previous date;
        // otherwise a charge shortened to 28 February would stay on the 28th for good.
        QTest::newRow("28 feb vuelve a 31 mar")
            << "MENSUAL" << 31 << QDate(2025, 2, 28) << QDate(2025, 3, 31);
        QTest::newRow("bisiesto 29 feb") << "MENSUAL" << 31 << QDate(2024, 1, 31) << QDate(2024, 2, 29);
        QTest::newRow("31 a 30 abr") << "MENSUAL" << 31 << QDate(2025, 3, 31) << QDate(2025, 4, 30);
        // With no chosen day, the day of the starting date is used, so this time 28 February leads
        // to 28 March.
        QTest::newRow("sin día conserva el 28") << "MENSUAL" << 0 << QDate(2025, 2, 28) << QDate(2025, 3, 28);
        // The lower-case frequency is deliberate: the comparison must not depend on case.
        QTest::newRow("diciembre a enero") << "mensual" << 15 << QDate(2025, 12, 15) << QDate(2026, 1, 15);
        QTest::newRow("semanal cruza el año") << "semanal" << 0 << QDate(2025, 12, 29) << QDate(2026, 1, 5);
    }
    void siguienteFecha() {
        QFETCH(QString, frecuencia);
        QFETCH(int, diaMes);
        QFETCH(QDate, desde);
        QFETCH(QDate, esperada);
        // The table uses 0 for "no day", which has to become an empty optional because 0 is not a
        // day of the month.
        const std::optional<qint64> dia = diaMes ? std::optional<qint64>(diaMes) : std::nullopt;
        QCOMPARE(siguienteFechaCargoAuto(dia, desde, frecuencia), esperada);
    }

    void primeraFecha_data() {
        QTest::addColumn<QString>("frecuencia");
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<int>("dia");
        QTest::addColumn<QDate>("esperada");
        // 5 mar 2025 es miércoles.
        QTest::newRow("lunes siguiente") << "SEMANAL" << QDate(2025, 3, 5) << 1 << QDate(2025, 3, 10);
        // The start date itself counts when it falls on the right day, so nothing is skipped to
        // the following week.
        QTest::newRow("mismo miércoles") << "SEMANAL" << QDate(2025, 3, 5) << 3 << QDate(2025, 3, 5);
        // Day 3 of March is before the start on the 5th, so the first charge moves to 3 April.
        QTest::newRow("día 3 ya pasó") << "MENSUAL" << QDate(2025, 3, 5) << 3 << QDate(2025, 4, 3);
        QTest::newRow("día 31 desde 10 feb") << "MENSUAL" << QDate(2025, 2, 10) << 31 << QDate(2025, 2, 28);
        QTest::newRow("día 31 bisiesto") << "MENSUAL" << QDate(2024, 2, 10) << 31 << QDate(2024, 2, 29);
    }
    void primeraFecha() {
        QFETCH(QString, frecuencia);
        QFETCH(QDate, inicio);
        QFETCH(int, dia);
        QFETCH(QDate, esperada);
        // The same number is passed as weekday and as day of the month; the frequency decides
        // which of the two is used.
        QCOMPARE(primeraFechaCargoAuto(inicio, dia, dia, frecuencia), esperada);
    }

    void lecturaYEtiquetasDeFecha() {
        using cargo_auto_detalle::ymd_;
        // Spaces around the text and the time after the date are ignored. Parts without two digits
        // and months that do not exist give no date at all, not a corrected one.
        QCOMPARE(ymd_(QStringLiteral(" 2025-03-05T18:30:00Z")), QDate(2025, 3, 5));
        QVERIFY(!ymd_(QStringLiteral("2025-3-5")));
        QVERIFY(!ymd_(QStringLiteral("2025-13-05")));
        QVERIFY(!ymd_(std::nullopt));
        QCOMPARE(etiquetaFechaCargoAuto(QStringLiteral("2025-03-05")), QStringLiteral("5 mar"));
        QCOMPARE(etiquetaMesAnioCargoAuto(QStringLiteral("2025-12-01")), QStringLiteral("dic 2025"));
        // An unreadable date gives an empty label, so the raw text never reaches the screen.
        QCOMPARE(etiquetaFechaCargoAuto(QStringLiteral("2025-3-5")), QString());
        QCOMPARE(cargo_auto_detalle::etiquetaDiaMesAnio_(QDate(2025, 3, 5)), QStringLiteral("5 mar 2025"));
        // The year is padded to four digits, keeping the format at a fixed width.
        QCOMPARE(fechaApi(QDate(825, 3, 5)), QStringLiteral("0825-03-05"));
    }

    void descripcion_data() {
        QTest::addColumn<QString>("concepto");
        QTest::addColumn<QString>("captura");
        QTest::addColumn<QString>("esperada");
        // The typed text wins over the stored concept whenever something is left after removing
        // the amount.
        QTest::newRow("de lo tecleado") << "otro"
                                        << "300 renta"
                                        << "renta";
        // The whole leading operation is removed, sign and parentheses included, while the comma
        // inside the description stays.
        QTest::newRow("operación y signo") << ""
                                           << " $2*(150.5) luz, agua"
                                           << "luz, agua";
        // "300" leaves no description, so the concept is used, and its own quantity and unit price
        // prefix is removed in turn.
        QTest::newRow("solo monto: concepto sin producto") << "x 2 $150.00 c/u Cable HDMI"
                                                           << "300"
                                                           << "Cable HDMI";
        QTest::newRow("nada") << ""
                              << ""
                              << "";
    }
    void descripcion() {
        QFETCH(QString, concepto);
        QFETCH(QString, captura);
        QFETCH(QString, esperada);
        QCOMPARE(descripcionCargoAuto(concepto, captura), esperada);
    }

    // One charge is changed step by step, so the order matters: the same paid-until date is read
    // first as monthly and then as weekly.
    void etiquetas() {
        CintaCargoAuto c;
        // A monthly charge with no day is labelled as day 1, and further down a weekly one with no
        // weekday as Monday.
        QCOMPARE(c.etiquetaFrecuencia(), QStringLiteral("Mensual, día 1"));
        QCOMPARE(c.etiquetaCuando(), QString());
        // A date already past is shown as today, not as a negative number of days.
        c.diasParaProximo = -2;
        QCOMPARE(c.etiquetaCuando(), QStringLiteral("Hoy"));
        c.diasParaProximo = 1;
        QCOMPARE(c.etiquetaCuando(), QStringLiteral("Mañana"));
        c.diasParaProximo = 12;
        QCOMPARE(c.etiquetaCuando(), QStringLiteral("En 12 días"));
        c.pagadoHasta = QStringLiteral("2025-05-31");
        QCOMPARE(c.etiquetaPagadoHasta(), QStringLiteral("Pagado hasta may 2025"));
        QCOMPARE(c.periodosAdelantoSugeridos(), 12);
        c.frecuencia = QStringLiteral("SEMANAL");
        QCOMPARE(c.etiquetaFrecuencia(), QStringLiteral("Semanal, lunes"));
        // Weekdays above 7 are taken as Sunday instead of leaving the label without a day.
        c.diaSemana = 9;
        QCOMPARE(c.etiquetaFrecuencia(), QStringLiteral("Semanal, domingo"));
        // Monthly charges show only the month paid, but a week needs its exact day, so the text
        // changes with the frequency.
        QCOMPARE(c.etiquetaPagadoHasta(), QStringLiteral("Pagado hasta 31 may 2025"));
        QCOMPARE(c.periodosAdelantoSugeridos(), 52);
        c.estado = QStringLiteral("PAUSADO_SIN_SUBGRUPO");
        // A paused charge is still current although not active; a finished one is not current
        // either.
        QVERIFY(c.esPausado() && c.esVigente() && !c.esActivo());
        c.estado = QStringLiteral("TERMINADO");
        QVERIFY(!c.esVigente());
    }

    void adelanto() {
        const CintaCargoAuto renta = cargoMensual(QStringLiteral("2025-03-05"), 5);
        const PreviaAdelantoCargoAuto tres = renta.previaAdelanto(3);
        QCOMPARE(tres.periodos, 3);
        // The line starts with the number of periods times the amount, so 3*300 matches the total
        // of 900, and the range names the first and the last month covered.
        QCOMPARE(tres.texto, QStringLiteral("3*300 renta mar 2025 - may 2025"));
        QCOMPARE(tres.total, 900.0);

        CintaCargoAuto conFin = cargoMensual(QStringLiteral("2025-01-31"), 31);
        conFin.fechaFin = QStringLiteral("2025-04-30");
        // Twelve periods are asked for but the next date after 30 April would be 31 May, past the
        // end. The end date itself is included, which leaves four.
        QCOMPARE(conFin.fechasAdelanto(12),
                 (QList<QDate>{{2025, 1, 31}, {2025, 2, 28}, {2025, 3, 31}, {2025, 4, 30}}));
        QCOMPARE(conFin.previaAdelanto(12).periodos, 4);

        CintaCargoAuto semanal = cargoMensual(QStringLiteral("2025-03-03"));
        semanal.frecuencia = QStringLiteral("SEMANAL");
        QCOMPARE(semanal.previaAdelanto(2).texto, QStringLiteral("2*300 renta 3 mar 2025 - 10 mar 2025"));

        CintaCargoAuto suelto = cargoMensual(QStringLiteral("2025-03-05"));
        // Blank captured text and an empty concept leave no description, so the line must be built
        // from amount and dates without a gap between them.
        suelto.textoCaptura = QStringLiteral("  ");
        suelto.concepto.clear();
        suelto.monto = 150.5;
        // A single period has no multiplier and shows the exact day instead of a range of months.
        QCOMPARE(suelto.previaAdelanto(1).texto, QStringLiteral("150.50 5 mar"));
        QCOMPARE(suelto.previaAdelanto(3).texto, QStringLiteral("3*150.50 mar 2025 - may 2025"));
        QCOMPARE(suelto.previaAdelanto(3).total, 451.5);

        // Without a next date there is nothing to count from, so the preview comes back empty with
        // a total of zero.
        const PreviaAdelantoCargoAuto nada = cargoMensual(QString()).previaAdelanto(3);
        QCOMPARE(nada.periodos, 0);
        QCOMPARE(nada.texto, QString());
        QCOMPARE(nada.total, 0.0);
        QVERIFY(renta.fechasAdelanto(0).isEmpty());
    }

    void montoTexto_data() {
        QTest::addColumn<double>("monto");
        QTest::addColumn<QString>("texto");
        QTest::newRow("entero") << 300.0 << "300";
        QTest::newRow("dos decimales") << 150.5 << "150.50";
        QTest::newRow("redondeo a centavos") << 1234.005 << "1234.01";
        // Rounding to cents comes before deciding whether to show decimals: 99.999 becomes 100.00,
        // which is whole and is written as "100".
        QTest::newRow("casi entero") << 99.999 << "100";
    }
    void montoTexto() {
        QFETCH(double, monto);
        QFETCH(QString, texto);
        QCOMPARE(cargo_auto_detalle::montoTexto_(monto), texto);
    }

    void resultadoDeAccion() {
        const auto r = ResultadoCargoAutoCinta::fromJson(
            Json::parse(R"({"cargo":{"idCargo":7,"proximaFecha":"2025-03-05"},"cinta":{"idCliente":3}})"));
        QVERIFY(r.cargo);
        QCOMPARE(r.cargo->idCargo, 7);
        QCOMPARE(r.cinta.idCliente, 3);
        // A number where the charge should be and a list where the tape should be are read as
        // missing: no charge, and a tape with default values.
        const auto vacio = ResultadoCargoAutoCinta::fromJson(Json::parse(R"({"cargo":5,"cinta":[]})"));
        QVERIFY(!vacio.cargo);
        QVERIFY(vacio.cinta.grupos.isEmpty());
        QCOMPARE(vacio.cinta.idCliente, 0);
    }
};

NUVRA_PRUEBA(PruebaCintaCargoAutoCalendario)
#include "prueba_cinta_cargo_auto_calendario.moc"
