/*
 * Checks how the history of a customer's ledger is read, first movement by movement and then as a
 * page with its "more" flag. Odd values in a movement fall back to defaults, while a malformed
 * list of items makes the whole page fail with ErrorFormato.
 */
#include "apoyo/prueba.h"
#include "marco/json/json.h"
#include "models/cinta_cxc.h"
#include "services/api_cliente_base.h"

#include <QTest>

using namespace nuvra;

class PruebaCintaHistorial : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void movimientoCompleto() {
        // Fills the optional links to charges and sales, and leaves concepto blank on purpose so
        // that the visible text has to come from another field.
        const auto m = MovimientoCintaHistorial::fromJson(Json{{"idMovimiento", 9},
                                                               {"grupoOculto", true},
                                                               {"usuario", " caja "},
                                                               {"idCargoAuto", 4},
                                                               {"idVentaOrigen", 30},
                                                               {"folioVentaOrigen", "V-30"},
                                                               {"idVentaFactura", 31},
                                                               {"folioFactura", "A1"},
                                                               {"estadoFactura", " facturado "},
                                                               {"concepto", "  "},
                                                               {"textoCaptura", " luz marzo "},
                                                               {"fecha", "2026-03-05T20:07:00Z"}});
        QVERIFY(m.grupoOculto);
        // The user name keeps its spaces as received, while estadoFactura is trimmed and put in
        // capitals.
        QCOMPARE(m.usuario, QStringLiteral(" caja "));
        QCOMPARE(m.idCargoAuto, std::optional<qint64>(4));
        QCOMPARE(m.idVentaOrigen, std::optional<qint64>(30));
        QCOMPARE(m.folioVentaOrigen, QStringLiteral("V-30"));
        QCOMPARE(m.idVentaFactura, std::optional<qint64>(31));
        QCOMPARE(m.folioFactura, QStringLiteral("A1"));
        QCOMPARE(m.estadoFactura, QStringLiteral("FACTURADO"));
        // A concepto made of spaces counts as empty, so textoCaptura is shown instead, already
        // trimmed.
        QCOMPARE(m.conceptoVisible(), QStringLiteral("luz marzo"));
        QVERIFY(m.fecha);
        QCOMPARE(m.fecha->timeSpec(), Qt::LocalTime);
        // 20:07 UTC reads as 14:07 only in a zone six hours behind, so the result depends on the
        // local time of the machine.
        QCOMPARE(m.fecha->time(), QTime(14, 7));
    }

    void movimientoSinDatos() {
        // None of these values raises an error: the text "true" is not a boolean, a charge id of 0
        // means no charge, and "ayer" is not a date.
        const auto m = MovimientoCintaHistorial::fromJson(
            Json{{"grupoOculto", "true"}, {"idCargoAuto", 0}, {"fecha", "ayer"}, {"concepto", " renta "}});
        QVERIFY(!m.grupoOculto);
        QVERIFY(!m.idCargoAuto);
        QVERIFY(!m.fecha);
        QCOMPARE(m.estadoFactura, QStringLiteral("LIBRE"));
        QCOMPARE(m.monto, 0.0);
        // When concepto has text it is the one shown, trimmed for display.
        QCOMPARE(m.conceptoVisible(), QStringLiteral("renta"));
    }

    void pagina_data() {
        QTest::addColumn<QString>("cuerpo");
        QTest::addColumn<bool>("falla");
        QTest::addColumn<int>("renglones");
        QTest::addColumn<bool>("hayMas");
        // A missing list is an empty page, not an error, and hayMas needs a real boolean: 1 reads
        // as false.
        QTest::newRow("sin items") << R"({"hayMas": 1})" << false << 0 << false;
        QTest::newRow("con más") << R"({"items": [{"idMovimiento": 1}], "hayMas": true})" << false << 1 << true;
        // One bad element fails the page even though the first is good; nothing is skipped. In
        // failing rows the last two columns are not compared.
        QTest::newRow("item que no es objeto") << R"({"items": [{"idMovimiento": 1}, 5]})" << true << 0 << false;
        QTest::newRow("items que no es lista") << R"({"items": {"idMovimiento": 1}})" << true << 0 << false;
    }
    void pagina() {
        QFETCH(QString, cuerpo);
        QFETCH(bool, falla);
        QFETCH(int, renglones);
        QFETCH(bool, hayMas);
        // The result is dereferenced without a check, so each row must hold valid JSON; what is
        // tested is a wrong shape, not wrong syntax.
        const Json j = *json::parsear(cuerpo);
        if (falla) {
            QVERIFY_THROWS_EXCEPTION(ErrorFormato, PaginaHistorialCinta::fromJson(j));
            return;
        }
        const auto p = PaginaHistorialCinta::fromJson(j);
        QCOMPARE(p.items.size(), renglones);
        QCOMPARE(p.hayMas, hayMas);
    }
};

NUVRA_PRUEBA(PruebaCintaHistorial)
#include "prueba_cinta_historial.moc"
