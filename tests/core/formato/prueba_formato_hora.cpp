/*
 * Checks the 12-hour form of a time built from separate numbers, from a date-time and from typed
 * text. Numbers and date-times are formatted directly, while text is converted only when it is a
 * valid HH:mm or HH:mm:ss time. Text that does not qualify comes back trimmed, so free notes
 * survive.
 */
#include "apoyo/prueba.h"
#include "core/formato/formato_hora.h"

#include <QTest>

using namespace nuvra;

class PruebaFormatoHora : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void horaAmPm_data() {
        QTest::addColumn<int>("hora");
        QTest::addColumn<int>("minuto");
        QTest::addColumn<int>("segundo"); // -1: sin segundos
        QTest::addColumn<QString>("texto");
        // Hour 0 is written as 12 a. m. and hour 12 stays 12 but changes to p. m.; from 13 on, 12
        // is subtracted, so 13 gives 1.
        QTest::newRow("medianoche") << 0 << 5 << -1 << "12:05 a. m.";
        QTest::newRow("mañana") << 9 << 30 << -1 << "9:30 a. m.";
        QTest::newRow("antes de mediodía") << 11 << 59 << -1 << "11:59 a. m.";
        QTest::newRow("mediodía") << 12 << 0 << -1 << "12:00 p. m.";
        // Minutes and seconds are padded to two digits; the hour is not.
        QTest::newRow("con segundos") << 13 << 7 << 9 << "1:07:09 p. m.";
        // A second equal to 0 is shown. Only a missing one leaves the seconds out, which is why
        // the table marks absence with -1.
        QTest::newRow("segundo cero") << 8 << 0 << 0 << "8:00:00 a. m.";
        QTest::newRow("noche") << 23 << 59 << -1 << "11:59 p. m.";
    }
    void horaAmPm() {
        QFETCH(int, hora);
        QFETCH(int, minuto);
        QFETCH(int, segundo);
        QFETCH(QString, texto);
        // Turns the -1 of the table into an empty optional.
        const auto s = segundo < 0 ? std::nullopt : std::optional<int>(segundo);
        QCOMPARE(nuvra::horaAmPm(hora, minuto, s), texto);
    }

    void horaAmPmDeUnMomentoSinSegundos() {
        QCOMPARE(horaAmPmDe(QDateTime(QDate(2026, 12, 15), QTime(0, 0, 45))), QStringLiteral("12:00 a. m."));
        // Seconds are cut, not rounded: 18:04:59 remains 6:04.
        QCOMPARE(horaAmPmDe(QDateTime(QDate(2026, 12, 15), QTime(18, 4, 59))), QStringLiteral("6:04 p. m."));
    }

    void horaAmPmDesdeHhMm_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("resultado");
        QTest::newRow("tarde") << "14:30"
                               << "2:30 p. m.";
        QTest::newRow("segundos no se muestran") << "14:30:15"
                                                 << "2:30 p. m.";
        QTest::newRow("con blancos") << "  7:05 "
                                     << "7:05 a. m.";
        QTest::newRow("medianoche") << "00:00"
                                    << "12:00 a. m.";
        // An hour of 24 or a minute of 60 is out of range, so the text is returned as typed and
        // not wrapped around.
        QTest::newRow("hora 24") << "24:00"
                                 << "24:00";
        QTest::newRow("minuto 60") << "12:60"
                                   << "12:60";
        QTest::newRow("minuto de una cifra") << "7:5"
                                             << "7:5";
        // The hour takes at most two digits, even if the extra ones are zeros.
        QTest::newRow("tres cifras de hora") << "007:05"
                                             << "007:05";
        QTest::newRow("segundos de una cifra") << "7:05:1"
                                               << "7:05:1";
        QTest::newRow("texto libre recortado") << "  por la tarde "
                                               << "por la tarde";
        // Arabic-Indic digits are digits for Unicode too, but only 0 to 9 are accepted here.
        QTest::newRow("cifras de otra escritura") << QStringLiteral(u"١٢:٣٠") << QStringLiteral(u"١٢:٣٠");
        QTest::newRow("vacío") << ""
                               << "";
    }
    void horaAmPmDesdeHhMm() {
        QFETCH(QString, texto);
        QFETCH(QString, resultado);
        QCOMPARE(nuvra::horaAmPmDesdeHhMm(texto), resultado);
    }
};

NUVRA_PRUEBA(PruebaFormatoHora)
#include "prueba_formato_hora.moc"
