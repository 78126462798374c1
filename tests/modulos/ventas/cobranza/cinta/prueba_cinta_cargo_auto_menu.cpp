/*
 * Pins down what the automatic-charge menu shows, which rows a subgroup gets, and the helpers for
 * keys and advance periods. cargoMenu builds one sample charge, each test changes the fields it
 * cares about, and the functions under test are called directly, without window, server or
 * controller. The expected texts are exact, so a change of wording, separator or order in the menu
 * code shows up here.
 */
#include "apoyo/prueba.h"
#include "models/cinta_cxc.h"
#include "modulos/ventas/cobranza/cinta/cinta_cargo_auto_menu.h"

#include <QTest>

using namespace nuvra;

namespace {

// Sample charge with id 8 on day 5 of the month; the expected texts and keys further down depend
// on these values. With conProxima false, proximaFecha keeps its default while diasParaProximo
// stays 3, so the date alone makes the difference between the two "activo" rows.
CintaCargoAuto cargoMenu(const QString& estado, bool conProxima) {
    CintaCargoAuto c;
    c.idCargo = 8;
    c.nombreCliente = QStringLiteral("Ana");
    c.nombreGrupo = QStringLiteral("Renta");
    c.monto = 300;
    c.textoCaptura = QStringLiteral("300 renta");
    c.estado = estado;
    c.diaMes = 5;
    if (conProxima) c.proximaFecha = QStringLiteral("2025-03-05");
    c.diasParaProximo = 3;
    return c;
}

// Reduces the menu to its action codes, so one comparison covers which actions appear and in what
// order.
QList<AccionCargoAuto> accionesDe(const ContenidoMenuCargoAuto& m) {
    QList<AccionCargoAuto> r;
    for (const auto& f : m.acciones)
        r << f.accion;
    return r;
}

} // namespace

// Lets the list travel through a QTest column, which stores values by metatype. The macro belongs
// at global scope, hence the full name and its place outside the anonymous namespace.
Q_DECLARE_METATYPE(QList<nuvra::AccionCargoAuto>)

class PruebaCintaCargoAutoMenu : public QObject {
    Q_OBJECT

private slots:
    void accionesPorEstado_data() {
        using A = AccionCargoAuto;
        QTest::addColumn<QString>("estado");
        QTest::addColumn<bool>("conProxima");
        QTest::addColumn<bool>("deshacer");
        QTest::addColumn<bool>("abrirCinta");
        QTest::addColumn<QList<AccionCargoAuto>>("esperadas");
        QTest::newRow("activo") << "ACTIVO" << true << false << false
                                << QList<A>{A::cobrarYa, A::adelantar, A::saltar, A::editar, A::cancelar};
        // Without a next date there is nothing to charge now, advance or skip, so editar and
        // cancelar remain.
        QTest::newRow("activo sin próxima")
            << "ACTIVO" << false << false << false << QList<A>{A::editar, A::cancelar};
        QTest::newRow("pausado") << "PAUSADO_SIN_SUBGRUPO" << true << false << false
                                 << QList<A>{A::reanudar, A::editar, A::cancelar};
        QTest::newRow("cancelado con adelanto")
            << "CANCELADO" << true << true << false << QList<A>{A::deshacerAdelanto};
        QTest::newRow("terminado en el panel")
            << "TERMINADO" << true << false << true << QList<A>{A::abrirCinta};
    }
    void accionesPorEstado() {
        QFETCH(QString, estado);
        QFETCH(bool, conProxima);
        QFETCH(bool, deshacer);
        QFETCH(bool, abrirCinta);
        QFETCH(QList<AccionCargoAuto>, esperadas);
        CintaCargoAuto c = cargoMenu(estado, conProxima);
        // Set here because cargoMenu does not touch this flag.
        c.puedeDeshacerAdelanto = deshacer;
        QCOMPARE(accionesDe(contenidoMenuCargoAuto(c, abrirCinta)), esperadas);
    }

    void cabezaYDetalles() {
        CintaCargoAuto c = cargoMenu(QStringLiteral("ACTIVO"), true);
        c.fechaFin = QStringLiteral("2025-12-05");
        // Newest first on purpose: the expected "5 feb, 5 ene" keeps this order instead of sorting
        // by date.
        c.saltados = {QStringLiteral("2025-02-05"), QStringLiteral("2025-01-05")};
        c.nombreUsuarioCreador = QStringLiteral("Luis");
        const auto m = contenidoMenuCargoAuto(c, true);
        // The title is the captured text without its amount: "300 renta" gives "renta". The paused
        // charge below has just "300", which leaves nothing, so the generic title takes its place.
        QCOMPARE(m.titulo, QStringLiteral("renta"));
        QCOMPARE(m.monto, QStringLiteral("$300"));
        QCOMPARE(m.lineaEstado, QStringLiteral("Ana · Renta · Activo"));
        QCOMPARE(m.detalles,
                 (QStringList{QStringLiteral("Mensual, día 5"), QStringLiteral("Próximo: 5 mar (En 3 días)"),
                              QStringLiteral("Hasta: 5 dic 2025"), QStringLiteral("Saltado: 5 feb, 5 ene"),
                              QStringLiteral("Creó: Luis")}));
        QCOMPARE(m.acciones.first().subtitulo, QStringLiteral("Agrega el de 5 mar a la Cinta"));
        // Index 2 is saltar in the order cobrarYa, adelantar, saltar that accionesPorEstado
        // expects for an active charge.
        QCOMPARE(m.acciones.at(2).subtitulo, QStringLiteral("No cobra el 5 mar"));
        QVERIFY(m.acciones.last().enError);
        QCOMPARE(m.acciones.last().titulo, QStringLiteral("Cancelar cargo automático"));

        CintaCargoAuto pausado = cargoMenu(QStringLiteral("PAUSADO_SIN_SUBGRUPO"), true);
        pausado.textoCaptura = QStringLiteral("300");
        pausado.nombreGrupo.clear();
        const auto mp = contenidoMenuCargoAuto(pausado);
        QCOMPARE(mp.titulo, QStringLiteral("Cargo automático"));
        QCOMPARE(mp.lineaEstado, QStringLiteral("En pausa (sin subgrupo)"));
        // The paused charge does have a proximaFecha, yet no "Próximo" line is expected while it
        // is on hold.
        QCOMPARE(mp.detalles, QStringList{QStringLiteral("Mensual, día 5")});
        QCOMPARE(mp.acciones.last().titulo, QStringLiteral("Terminar cargo automático"));
    }

    void filasDelSubgrupo() {
        CintaCxcCliente cinta;
        CintaCargoAuto activo = cargoMenu(QStringLiteral("ACTIVO"), true);
        activo.idCuenta = 4;
        activo.pagadoHasta = QStringLiteral("2025-06-05");
        CintaCargoAuto pausado = cargoMenu(QStringLiteral("PAUSADO_SIN_SUBGRUPO"), true);
        // Both charges share account 4 and id 8, but just the active one gets a row of its own;
        // the second row is the generic entry, recognisable by its empty idCargo.
        pausado.idCuenta = 4;
        cinta.cargosAuto = {activo, pausado};
        CintaCxcGrupo grupo;
        grupo.idCuenta = 4;
        grupo.nombreGrupo = QStringLiteral("Renta");

        const auto filas = filasCargoAutoSubgrupo(cinta, grupo);
        QCOMPARE(filas.size(), 2);
        QCOMPARE(filas.at(0).titulo, QStringLiteral("renta · $300"));
        QCOMPARE(filas.at(0).subtitulo,
                 QStringLiteral("Mensual, día 5 · próximo 5 mar · Pagado hasta jun 2025"));
        QCOMPARE(filas.at(0).idCargo, std::optional<qint64>(8));
        QCOMPARE(filas.at(1).titulo, QStringLiteral("Cargo automático…"));
        QVERIFY(!filas.at(1).idCargo);

        // With no tape loaded the list still holds one row.
        QCOMPARE(filasCargoAutoSubgrupo(std::nullopt, grupo).size(), 1);
        CintaCxcGrupo descuentos;
        descuentos.nombreGrupo = QStringLiteral("Descuentos");
        CintaCxcGrupo casiDescuentos;
        // Shows that the reserved name is compared whole: "Descuentos" is left out of the
        // suggestions, "Descuentos 2" stays.
        casiDescuentos.nombreGrupo = QStringLiteral("Descuentos 2");
        cinta.grupos = {grupo, descuentos, casiDescuentos};
        QCOMPARE(sugerenciasSubgrupoCargoAuto(cinta),
                 (QStringList{QStringLiteral("Renta"), QStringLiteral("Descuentos 2")}));
        QVERIFY(sugerenciasSubgrupoCargoAuto(std::nullopt).isEmpty());
        // cinta.grupos holds an earlier copy, so the rename affects just the argument. Account 4
        // still has an active charge, and even so the discounts subgroup gets no rows.
        grupo.nombreGrupo = QStringLiteral("Descuentos");
        QVERIFY(filasCargoAutoSubgrupo(cinta, grupo).isEmpty());
    }

    void clavesYPeriodos() {
        const CintaCargoAuto c = cargoMenu(QStringLiteral("ACTIVO"), true);
        // The prefixes carry the ids, date and periods that identify the operation; what follows
        // the last hyphen is left open, so startsWith is used.
        QVERIFY(claveCrearCargoAuto(12, 4).startsWith(QStringLiteral("cargo-auto-12-4-")));
        QVERIFY(claveCobrarYaCargoAuto(c).startsWith(QStringLiteral("cargo-auto-ya-8-2025-03-05-")));
        QVERIFY(
            claveAdelantoCargoAuto(c, 12).startsWith(QStringLiteral("cargo-auto-adelanto-8-2025-03-05-12-")));
        QCOMPARE(periodosTecleadosAdelanto(QStringLiteral(" 60 ")), 60);
        // Text that is not a number becomes 0, which periodosAdelantoValidos rejects, so bad
        // typing and an out-of-range count end the same way. The upper limit is 60, inclusive.
        QCOMPARE(periodosTecleadosAdelanto(QStringLiteral("doce")), 0);
        QVERIFY(periodosAdelantoValidos(60));
        QVERIFY(!periodosAdelantoValidos(61));
        QVERIFY(!periodosAdelantoValidos(0));
    }
};

NUVRA_PRUEBA(PruebaCintaCargoAutoMenu)
#include "prueba_cinta_cargo_auto_menu.moc"
