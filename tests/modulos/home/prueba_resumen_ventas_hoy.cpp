/*
 * Checks the summary of today's sales at two levels. The plain functions that build the document
 * line, the payment groups, the bar actions and the payment rows are called directly with small
 * records. The summary widget is then shown over a controller whose fields are filled by hand, and
 * its labels and lists are found by object name and read back. Choosing a user or typing a search
 * changes the controller, and the test waits for the widget to follow.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/ui/app_textfield_redondeado.h"
#include "marco/registro.h"
#include "marco/texto_editable.h"
#include "modulos/home/home_controller.h"
#include "modulos/home/resumen_ventas_hoy.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The collection right is a flag of its own, apart from the permission codes, so a row can grant
// it without listing a code.
AppCapacidades capacidadesResumen(const QString& rol, const QStringList& codigos = {}, bool cobranza = false) {
    AppCapacidades::Datos d;
    d.rol = rol;
    d.puedeCobranza = cobranza;
    for (const auto& c : codigos)
        d.permisos.insert(c);
    return AppCapacidades(d);
}

// Sets the closing user and leaves the creator alone, so the user filter attributes these sales
// through the closer.
VentaDocumentoResumen ventaResumen(qint64 id, const QString& forma, double total, qint64 usuario) {
    VentaDocumentoResumen v;
    v.idVenta = id;
    v.folio = QStringLiteral("V-%1").arg(id);
    v.formaPago = forma;
    v.total = total;
    v.idUsuarioCierre = usuario;
    return v;
}

// The sale id and the folio are filled in so that the payment counts as tied to a sale. A test
// that wants a tape payment has to change one of them.
VentaAbonoHistorial abonoResumen(double monto, qint64 cobrador, const QString& tipo = QStringLiteral("ABONO"),
                                 double descuento = 0) {
    VentaAbonoHistorial a;
    a.abono.idVenta = 3;
    a.abono.montoAbono = monto;
    a.abono.montoDescuento = descuento;
    a.abono.tipoMovimiento = tipo;
    a.folio = QStringLiteral("V-3");
    a.idUsuarioCobrador = cobrador;
    return a;
}

// The collected amount is fixed at 10, which is where the "Cobrado $10" in the user's row comes
// from.
CajaUsuarioResumen usuarioResumen(qint64 id, const QString& nombre, qint64 documentos) {
    CajaUsuarioResumen u;
    u.idUsuario = id;
    u.nombre = nombre;
    u.documentos = documentos;
    u.cobrado = 10;
    return u;
}

// A missing label yields a marker with its name instead of a null access, so the failed comparison
// says which label was not found.
QString valor(QWidget& w, const QString& nombre) {
    auto* l = w.findChild<QLabel*>(QStringLiteral("valor") + nombre);
    return l ? l->text() : QStringLiteral("<sin %1>").arg(nombre);
}

// Here a missing label reads the same as an empty one, so use it to check for a given text and not
// for absence.
QString texto(QWidget& w, const QString& nombre) {
    auto* l = w.findChild<QLabel*>(nombre);
    return l ? l->text() : QString();
}

} // namespace

class PruebaResumenVentasHoy : public QObject {
    Q_OBJECT

    // Un periodo con dos usuarios: 4 contado y 5 crédito.
    void sembrar(HomeController& c) {
        c.capacidades = capacidadesResumen(QStringLiteral("ADMINISTRADOR"));
        c.totalContadoHoy = 300;
        // Deliberately not the number of sales below: the line of closed documents must come from
        // this total (1), while the list has four rows.
        c.totalDocumentosHoy = 1;
        // Grouped by form these give 400 credit, 300 cash and 50 without form, so credit comes
        // first. Cash matches the 300 set above, split as 100 for user 4 and 200 for user 5.
        c.ventasHoyDetalle = QList<VentaDocumentoResumen>{ventaResumen(1, QStringLiteral("contado "), 100, 4),
                                                          ventaResumen(2, QStringLiteral("CONTADO"), 200, 5),
                                                          ventaResumen(3, QString(), 50, 5),
                                                          ventaResumen(4, QStringLiteral("CREDITO"), 400, 5)};
        // Payments add up to 100, which with 300 in cash makes 400 of real money. The adjustment
        // belongs to user 5 and contributes its discount of 25 to the adjustments, not to the
        // payments.
        c.abonosHoy = QList<VentaAbonoHistorial>{abonoResumen(30, 4), abonoResumen(70, 5),
                                                 abonoResumen(0, 5, QStringLiteral("AJUSTE"), 25)};
        CajaEquipoResumen equipo;
        equipo.porUsuario = {usuarioResumen(4, QStringLiteral("Ana"), 1), usuarioResumen(5, QStringLiteral("Beto"), 2)};
        c.cajaEquipo = equipo;
        QList<Json> movimientos{Json{{"montoEntregado", 50.0}}};
        c.cajaMovimientos = movimientos;
    }

private Q_SLOTS:
    // Runs once for the whole class. The widget test gets its data from sembrar() and not from a
    // backend, so there is nothing to rebuild between tests.
    void initTestCase() { instalarRelojFalso(); }

    // Only 1 takes the singular; 0 goes with the plural.
    void lineaDeDocumentos_data() {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("linea");
        QTest::newRow("cero") << qint64(0) << QStringLiteral(u"0 documentos cerrados desde el último corte.");
        QTest::newRow("uno") << qint64(1) << QStringLiteral(u"1 documento cerrado desde el último corte.");
        QTest::newRow("dos") << qint64(2) << QStringLiteral(u"2 documentos cerrados desde el último corte.");
    }
    void lineaDeDocumentos() {
        QFETCH(qint64, n);
        QFETCH(QString, linea);
        QCOMPARE(lineaDocumentosCerradosHoy(n), linea);
    }

    // Minúsculas con espacio, mayúsculas y vacío: dos grupos, la suma mayor primero.
    void gruposDeFormaPago() {
        const auto g = gruposFormaPagoHoy({ventaResumen(1, QStringLiteral("contado "), 10, 1),
                                           ventaResumen(2, QStringLiteral("CONTADO"), 20, 1),
                                           ventaResumen(3, QString(), 50, 1)});
        QCOMPARE(g.size(), 2);
        QCOMPARE(g[0].forma, QStringLiteral("SIN FORMA"));
        QCOMPARE(g[0].total, 50.0);
        QCOMPARE(g[1].forma, QStringLiteral("CONTADO"));
        QCOMPARE(g[1].total, 30.0);
    }

    // The two actions are independent: one row has the cut without the delivery and two have the
    // delivery without the cut. The capabilities travel as a column value, so the type has to be
    // known to Qt's meta-type system.
    void accionesDeLaBarra_data() {
        QTest::addColumn<AppCapacidades>("caps");
        QTest::addColumn<bool>("corte");
        QTest::addColumn<bool>("entrega");
        QTest::newRow("administrador") << capacidadesResumen(QStringLiteral("ADMINISTRADOR")) << true << true;
        QTest::newRow("cobrador") << capacidadesResumen(QStringLiteral("COBRADOR"), {}, true) << false << true;
        QTest::newRow("vendedor que crea") << capacidadesResumen(QStringLiteral("VENDEDOR"), {QStringLiteral("pag.ventas.crear")})
                                           << false << true;
        QTest::newRow("ve todas sin cobrar")
            << capacidadesResumen(QStringLiteral("VENDEDOR"), {QStringLiteral("acc.ventas.ver_todas")}) << true << false;
        QTest::newRow("ninguna") << capacidadesResumen(QStringLiteral("INSTALADOR")) << false << false;
    }
    void accionesDeLaBarra() {
        QFETCH(AppCapacidades, caps);
        QFETCH(bool, corte);
        QFETCH(bool, entrega);
        const auto a = AccionesResumenHoy::de(caps);
        QCOMPARE(a.corte, corte);
        QCOMPARE(a.entrega, entrega);
    }

    // Un ajuste muestra su descuento; un cobro de cinta no lleva folio.
    void renglonesDeAbonos() {
        auto ajuste = abonoResumen(0, 1, QStringLiteral("AJUSTE"), 25);
        // The amount is 0, so the 25 can only come from the discount. Just the end of the line is
        // compared, leaving its beginning free.
        QVERIFY(filaAbonoHoy(ajuste).linea1.endsWith(QStringLiteral(u" · Folio V-3 · $25")));
        auto cinta = abonoResumen(40, 1);
        // Either sign is enough for a tape payment: this one keeps its sale id and has the word as
        // folio, while the last one keeps folio V-3 and has no sale id.
        cinta.folio = QStringLiteral("cinta");
        QVERIFY(esAbonoCintaHoy(cinta));
        QVERIFY(filaAbonoHoy(cinta).linea1.contains(QStringLiteral(u" · Cinta · $40")));
        auto sinVenta = abonoResumen(40, 1);
        sinVenta.abono.idVenta = 0;
        QVERIFY(esAbonoCintaHoy(sinVenta));
    }

    // Con un usuario elegido, abonos, documentos y formas son suyos; contado y dinero real
    // siguen siendo de todos y las entregas se ocultan.
    void filtroPorUsuario() {
        HomeController c;
        sembrar(c);
        // Lo que hace el alta del controlador con el campo de búsqueda.
        QObject::connect(&c.busquedaUsuarioCajaController(), &TextoEditable::textoCambiado, &c,
                         [&c](const QString& t) { c.busquedaUsuarioCaja = t; });
        // The widget works over this controller, so it is declared after it and is destroyed
        // first.
        ResumenVentasHoyCuerpo cuerpo(c);
        cuerpo.resize(600, 1600);
        cuerpo.show();
        // The first check waits until the widget has painted its figures; the ones after it read
        // the same state directly.
        QVERIFY(hastaQue([&] { return valor(cuerpo, QStringLiteral("Contado")) == u"$300"; }));
        QCOMPARE(texto(cuerpo, QStringLiteral("lineaDocumentosCerrados")), QStringLiteral(u"1 documento cerrado desde el último corte."));
        QCOMPARE(valor(cuerpo, QStringLiteral("Abonos")), QStringLiteral("$100"));
        QCOMPARE(valor(cuerpo, QStringLiteral("DineroReal")), QStringLiteral("$400"));
        QCOMPARE(valor(cuerpo, QStringLiteral("FormaPago0")), QStringLiteral("$400"));
        QCOMPARE(valor(cuerpo, QStringLiteral("Ajustes")), QStringLiteral("$25"));
        // Four rows against a total of 1 in the line above: the list shows the detail, not the
        // counter.
        QCOMPARE(cuerpo.findChild<QListView*>(QStringLiteral("listaDocumentosHoy"))->model()->rowCount(), 4);
        QVERIFY(cuerpo.findChild<QWidget*>(QStringLiteral("tarjetaEntregaCaja")));
        // The subtitle repeats the team summary's own figures. User 5 has three sales in the
        // detail, yet the row says 2 docs.
        QCOMPARE(cuerpo.findChild<QWidget*>(QStringLiteral("filaCajaUsuario5"))->findChild<QLabel*>(QStringLiteral("subtituloCajaUsuario"))->text(),
                 QStringLiteral(u"2 docs · Cobrado $10"));

        c.seleccionarUsuarioCaja(4);
        // Waits on a figure that does change, from $100 to $30. Waiting on the cash figure would
        // pass at once, before any refresh, because it stays at $300.
        QVERIFY(hastaQue([&] { return valor(cuerpo, QStringLiteral("Abonos")) == u"$30"; }));
        QCOMPARE(valor(cuerpo, QStringLiteral("Contado")), QStringLiteral("$300"));
        QCOMPARE(valor(cuerpo, QStringLiteral("DineroReal")), QStringLiteral("$400"));
        QCOMPARE(valor(cuerpo, QStringLiteral("SumatoriaCobrada")), QStringLiteral("$30"));
        // The groups are rebuilt from user 4's single sale, so the first one drops from the 400 of
        // credit to 100 of cash.
        QCOMPARE(valor(cuerpo, QStringLiteral("FormaPago0")), QStringLiteral("$100"));
        QCOMPARE(cuerpo.findChild<QListView*>(QStringLiteral("listaDocumentosHoy"))->model()->rowCount(), 1);
        QCOMPARE(cuerpo.findChild<QListView*>(QStringLiteral("listaAbonosHoy"))->model()->rowCount(), 1);
        // findChild also finds hidden widgets, so a null here means the card has left the widget
        // tree.
        QVERIFY(!cuerpo.findChild<QWidget*>(QStringLiteral("tarjetaEntregaCaja")));
        QVERIFY(cuerpo.findChild<QWidget*>(QStringLiteral("filaCajaUsuario4"))->property("seleccionado").toBool());

        // Una búsqueda sin coincidencias y luego vacía.
        auto* campo = cuerpo.findChild<AppTextfieldRedondeado*>();
        // The text goes from the line edit to the controller's search field through the connection
        // made above; without it the list would not react.
        campo->lineaEdicion()->setText(QStringLiteral("zzz"));
        QVERIFY(hastaQue([&] { return texto(cuerpo, QStringLiteral("avisoCajaUsuarios")) == u"Sin coincidencias en la búsqueda"; }));
        campo->lineaEdicion()->clear();
        // The row is looked up again on each try, because the list is rebuilt and an earlier
        // pointer might no longer be valid.
        QVERIFY(hastaQue([&] { return cuerpo.findChild<QWidget*>(QStringLiteral("filaCajaUsuario5")) != nullptr; }));
    }
};

// As the test class has Q_OBJECT and lives in a .cpp, its moc output is included below, once the
// class is complete.
NUVRA_PRUEBA(PruebaResumenVentasHoy)

#include "prueba_resumen_ventas_hoy.moc"
