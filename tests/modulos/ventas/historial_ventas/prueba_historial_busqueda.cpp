/*
 * Tests the sales history rules on rows built in memory: sorting, text search, which documents may
 * be joined and how pages are cut. Small builders return complete rows, and the cases then change
 * the few fields they care about. Sorting and search are called as free functions, while joining
 * and paging go through a HistorialVentasController whose fields are filled by hand. A test with a
 * _data twin runs once per table row and reads its columns by name, so a column renamed in one
 * must be renamed in the other.
 */
#include "apoyo/prueba.h"
#include "modulos/ventas/historial_ventas/historial_ventas_busqueda.h"
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"
#include "models/venta_documento.h"

#include <QTest>
#include <QTimeZone>

using namespace nuvra;

namespace {

// UTC is fixed so that no result depends on the time zone of the machine running the tests.
QDateTime hora(int dia, int h) { return QDateTime(QDate(2026, 3, dia), QTime(h, 0), QTimeZone::utc()); }

// Builds a closed sale. Dates left out stay as empty optionals, which is how the cases express a
// row with no date.
VentaDocumentoResumen doc(qint64 id, const QString& folio, std::optional<QDateTime> fecha = {},
                          std::optional<QDateTime> cambio = {}, bool local = false) {
    VentaDocumentoResumen r;
    r.idVenta = id;
    r.folio = folio;
    r.tipoDocumento = QStringLiteral("VENTA");
    r.estadoDocumento = QStringLiteral("CERRADA");
    r.fechaDocumento = fecha;
    r.lastUpdate = cambio;
    r.esLocal = local;
    return r;
}

QStringList folios(const QList<VentaDocumentoResumen>& l) {
    QStringList r;
    for (const auto& d : l)
        r << d.folio;
    return r;
}

// Total and balance are separate because their difference tells whether the credit has payments:
// 100 and 100 means nothing paid yet.
VentaDocumentoResumen credito(qint64 id, double total, double saldo) {
    VentaDocumentoResumen r = doc(id, QStringLiteral("V-%1").arg(id));
    r.formaPago = QStringLiteral("CREDITO");
    r.estadoCobro = QStringLiteral("PENDIENTE");
    r.total = total;
    r.saldoPendiente = saldo;
    return r;
}

// An open quote with no payment method, so it can qualify for joining only as a quote and not as a
// credit sale.
VentaDocumentoResumen cotizacion(qint64 id) {
    VentaDocumentoResumen r = doc(id, QStringLiteral("C-%1").arg(id));
    r.tipoDocumento = QStringLiteral("COTIZACION");
    r.estadoDocumento = QStringLiteral("ABIERTA");
    return r;
}

} // namespace

// Lets the list travel inside a QVariant, which is how QTest stores table cells. It stays outside
// the anonymous namespace because the macro specialises a Qt template.
Q_DECLARE_METATYPE(QList<VentaDocumentoResumen>)

class PruebaHistorialBusqueda : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void orden_data() {
        QTest::addColumn<QList<VentaDocumentoResumen>>("renglones");
        QTest::addColumn<bool>("porFolio");
        QTest::addColumn<QStringList>("esperado");
        // Editado hoy va antes que fechado hoy y cambiado ayer; sin fechas, al final.
        QTest::newRow("por fecha de cambio")
            << QList{doc(1, "SIN"), doc(2, "AYER", hora(10, 9), hora(9, 9)), doc(3, "HOY", hora(9, 9), hora(10, 12))}
            << false << QStringList{"HOY", "AYER", "SIN"};
        // Neither row has a change date, so the document date has to stand in. Those are equal
        // too, and id 9 beats id 4.
        QTest::newRow("a igual fecha, id mayor")
            << QList{doc(4, "A", hora(10, 9)), doc(9, "B", hora(10, 9))} << false << QStringList{"B", "A"};
        // Being local outranks both date and id: OFF-1 has no date and id -3, yet goes before a
        // dated row with id 50.
        QTest::newRow("locales primero")
            << QList{doc(50, "S", hora(12, 9)), doc(-3, "OFF-1", {}, {}, true)} << false
            << QStringList{"OFF-1", "S"};
        // Id 8 goes before the two rows with id 7. Between those, V-9 precedes V-10, as a
        // descending comparison by character gives, since '9' is greater than '1'.
        QTest::newRow("por folio: id y luego folio por código")
            << QList{doc(7, "V-10"), doc(7, "V-9"), doc(8, "A"), doc(-1, "OFF-2", {}, {}, true)} << true
            << QStringList{"OFF-2", "A", "V-9", "V-10"};
    }
    void orden() {
        QFETCH(QList<VentaDocumentoResumen>, renglones);
        QFETCH(bool, porFolio);
        QFETCH(QStringList, esperado);
        const auto copia = renglones;
        QCOMPARE(folios(ordenarHistorial(renglones, porFolio)), esperado);
        // The caller's list must keep its order, because ordenarHistorial returns a sorted result
        // instead of sorting in place.
        QCOMPARE(folios(renglones), folios(copia));
    }

    void ordenMuchosIguales() {
        // Un comparador que no fuera un orden estricto rompería std::sort con tantos empates.
        QList<VentaDocumentoResumen> l;
        // Three ids, one folio and one date or none produce long runs of ties. Every fifth row is
        // local, 400 of 2000, so a local row must end up first and a server row last.
        for (int i = 0; i < 2000; ++i)
            l << doc(i % 3, QStringLiteral("F"), i % 2 ? std::optional(hora(1, 1)) : std::nullopt, {}, i % 5 == 0);
        const auto r = ordenarHistorial(l, false);
        QCOMPARE(r.size(), l.size());
        QVERIFY(r.first().esLocal);
        QVERIFY(!r.last().esLocal);
    }

    void busqueda_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("coincide");
        QTest::newRow("monto con signo y miles") << "$1,500.00" << true;
        QTest::newRow("monto con dos decimales") << "1500" << true;
        // The total 1500 must be found both as 1500.00 and as 1500.0, so more than one written
        // form of an amount is compared.
        QTest::newRow("forma corta con .0") << "1500.0" << true;
        QTest::newRow("saldo en forma corta") << "$250.5" << true;
        QTest::newRow("tipo sin acento") << "Cotizacion" << true;
        // Blank text counts as no filter and matches the row.
        QTest::newRow("solo espacios") << "   " << true;
        // Series A and number 77 are searched as one joined text, A-77, ignoring case.
        QTest::newRow("folio CFDI") << "a-77" << true;
        QTest::newRow("cliente en minúsculas") << "ferre" << true;
        QTest::newRow("id") << "4321" << true;
        QTest::newRow("forma de pago") << "credito" << true;
        QTest::newRow("nada") << "zapato" << false;
        QTest::newRow("otra cifra") << "$1,600" << false;
    }
    void busqueda() {
        QFETCH(QString, texto);
        QFETCH(bool, coincide);
        VentaDocumentoResumen r = cotizacion(4321);
        r.folio = QStringLiteral("C-88");
        r.nombreCliente = QStringLiteral("FERRETERÍA SOL");
        r.formaPago = QStringLiteral("CREDITO");
        r.total = 1500;
        r.saldoPendiente = 250.5;
        r.serieFactura = QStringLiteral("A");
        r.folioCfdi = 77;
        QCOMPARE(coincideTextoBusquedaHistorial(r, texto), coincide);
    }

    // The sign, the thousands comma and the spaces go, inner ones included, while the decimal
    // point and its trailing zero stay.
    void normalizarMonto() { QCOMPARE(normalizarMontoBusqueda(QStringLiteral(" $ 1,500.50 ")), QStringLiteral("1500.50")); }

    void elegibles_data() {
        QTest::addColumn<VentaDocumentoResumen>("renglon");
        QTest::addColumn<bool>("elegible");
        // A difference of 0.005 between total and balance is taken as rounding, but the 0.02 of
        // the next row already counts as a payment.
        QTest::newRow("crédito sin abonos, saldo 999.995") << credito(1, 1000, 999.995) << true;
        QTest::newRow("crédito con abono, saldo 999.98") << credito(2, 1000, 999.98) << false;
        VentaDocumentoResumen cancelada = credito(3, 100, 100);
        // Written in lower case on purpose: a cancelled document has to be rejected whatever the
        // case of its state.
        cancelada.estadoDocumento = QStringLiteral("cancelada");
        QTest::newRow("cancelada") << cancelada << false;
        VentaDocumentoResumen conUuid = credito(4, 100, 100);
        conUuid.uuidCfdi = QStringLiteral("ABC");
        QTest::newRow("con uuid") << conUuid << false;
        VentaDocumentoResumen local = credito(5, 100, 100);
        local.esLocal = true;
        QTest::newRow("local") << local << false;
        QTest::newRow("id 0") << credito(0, 100, 100) << false;
        QTest::newRow("cotización abierta") << cotizacion(6) << true;
        VentaDocumentoResumen generada = cotizacion(7);
        generada.folioVentaGenerada = QStringLiteral("V-1");
        QTest::newRow("cotización con venta") << generada << false;
        // The payment method is left unset, so this row is a closed sale that is not on credit.
        VentaDocumentoResumen contado = doc(8, "V-8");
        QTest::newRow("contado") << contado << false;
    }
    void elegibles() {
        QFETCH(VentaDocumentoResumen, renglon);
        QFETCH(bool, elegible);
        HistorialVentasController c({.embebido = true});
        QCOMPARE(c.documentoElegibleParaUnir(renglon), elegible);
    }

    void elegiblesSegunLoMarcado() {
        HistorialVentasController c({.embebido = true});
        QVERIFY(!c.tipoDocumentoUnirActivo());
        // The ids and the documents of the selection are separate fields and are filled together
        // here, so that both describe the same marked quote.
        c.idsSeleccionUnir = QList<qint64>{6};
        c.documentosSeleccionUnir = DocumentosSeleccionUnir{{6, cotizacion(6)}};
        QCOMPARE(c.tipoDocumentoUnirActivo(), std::optional<QString>(QStringLiteral("COTIZACION")));
        // Once a quote is marked, its type decides: an unpaid credit sale is refused, while
        // another open quote is still accepted.
        QVERIFY(!c.documentoElegibleParaUnir(credito(1, 100, 100)));
        QVERIFY(c.documentoElegibleParaUnir(cotizacion(9)));
    }

    void paginas_data() {
        QTest::addColumn<int>("renglones");
        QTest::addColumn<int>("porPagina");
        QTest::addColumn<int>("paginas");
        // An empty history still has one page, so page 1 is valid even with no rows.
        QTest::newRow("vacío") << 0 << 50 << 1;
        QTest::newRow("45 a 20") << 45 << 20 << 3;
        QTest::newRow("exactas") << 40 << 20 << 2;
    }
    void paginas() {
        QFETCH(int, renglones);
        QFETCH(int, porPagina);
        QFETCH(int, paginas);
        HistorialVentasController c({.embebido = true});
        QList<VentaDocumentoResumen> l;
        for (int i = 0; i < renglones; ++i)
            l << doc(i + 1, QStringLiteral("V-%1").arg(i));
        c.historial = l;
        c.porPagina = porPagina;
        QCOMPARE(c.totalPaginas(), paginas);
        c.pagina = paginas;
        // Pages count from 1 and the last one holds the remainder: 45 rows by 20 give 3 pages, and
        // the third has 45 - 2 * 20 = 5.
        QCOMPARE(c.historialPagina().size(), renglones == 0 ? 0 : renglones - (paginas - 1) * porPagina);
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is declared in a .cpp and
// not in a header.
NUVRA_PRUEBA(PruebaHistorialBusqueda)
#include "prueba_historial_busqueda.moc"
