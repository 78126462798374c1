/*
 * Drives the collection tape view against a fake HTTP backend and checks its rows, its widgets and
 * the requests it sends. A test first programs the reply and then calls crear, because the view
 * asks for its first page without further prompting. Loading is asynchronous, so hastaQue waits
 * for a condition before anything is compared. The backend is mounted before each test and taken
 * down after it, once the view is gone. The row texts are checked separately, straight on the
 * model and with no requests.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "modulos/ventas/historial_ventas/historial_cinta_vista.h"
#include "services/api_cliente_service.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The type doubles as the concept, so a single argument sets both.
Json movimiento(qint64 id, double monto, const QString& tipo = QStringLiteral("CARGO")) {
    return Json{{"idMovimiento", id}, {"idCliente", 3}, {"nombreCliente", "ANA"}, {"nombreGrupo", "Luz"},
                {"monto", monto},     {"concepto", tipo}, {"tipo", tipo}};
}

// Ids go down one by one from desde: pagina(500, 100, true) holds 500 to 401. Payments carry
// negative amounts and charges positive ones.
Json pagina(qint64 desde, int n, bool mas, const QString& tipo = QStringLiteral("CARGO")) {
    Json items = Json::array();
    for (int i = 0; i < n; ++i)
        items.push_back(movimiento(desde - i, tipo == u"PAGO" ? -10.0 : 10.0, tipo));
    return Json{{"items", items}, {"hayMas", mas}};
}

// El botón "Cargar más" a la vista (los pies anteriores se borran más tarde).
QPushButton* botonCargarMas(const HistorialCintaVista& v) {
    // A widget counts as visible only when its ancestors are shown too, so this finds nothing
    // unless crear has shown the view.
    for (auto* b : v.findChildren<QPushButton*>(QStringLiteral("cargarMasCinta")))
        if (b->isVisible()) return b;
    return nullptr;
}

} // namespace

// QObject has to be the first base for moc to accept the class. MontajeCliente supplies backend_
// and the calls that mount and dismount it.
class PruebaHistorialCintaVista : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<HistorialCintaVista> vista_;

    // The test class owns the view, which has no parent. The returned reference lasts until
    // cleanup or until the next call to crear, which replaces the view.
    HistorialCintaVista& crear(std::optional<qint64> idCliente = {}, const QString& texto = {},
                               HistorialCintaVista::AbrirCinta abrir = {}) {
        // With an empty FuentePagina the view gets its pages from the backend, which is what lets
        // the tests count and inspect requests.
        vista_ = std::make_unique<HistorialCintaVista>(idCliente, texto, nullptr, HistorialCintaVista::FuentePagina{},
                                                       std::move(abrir));
        vista_->resize(500, 600);
        vista_->show();
        return *vista_;
    }

private Q_SLOTS:
    void init() { montarCon<ApiClienteService>(); }
    void cleanup() {
        // The view goes first so that it never outlives the backend it may still be waiting on.
        vista_.reset();
        desmontarBackend();
    }

    void dosPaginasPorAntesDe() {
        int servidas = 0;
        backend_->responderCon("GET", "/cuentas-cxc/movimientos", [&](const PeticionRecibida& p) {
            ++servidas;
            if (!p.tieneParametro("antesDe")) return RespuestaFalsa::json(200, pagina(500, 100, true));
            // antesDe is exclusive. The first page ends at 401, so the second starts at 400 and
            // brings 30 rows, 130 in total.
            return RespuestaFalsa::json(200, pagina(p.parametro("antesDe").toLongLong() - 1, 30, false));
        });
        auto& v = crear(7, QStringLiteral("  luz "));
        QVERIFY(hastaQue([&] { return !v.cargando() && v.movimientos().size() == 100; }));
        QVERIFY(v.hayMas());
        auto* mas = botonCargarMas(v);
        QVERIFY(mas);
        mas->click();
        QVERIFY(hastaQue([&] { return !v.cargando() && v.movimientos().size() == 130; }));
        const auto ultima = backend_->ultima();
        // The cursor is the id of the last row already loaded, not a page number or an offset.
        QCOMPARE(ultima.parametro("antesDe"), QStringLiteral("401"));
        QCOMPARE(ultima.parametro("idCliente"), QStringLiteral("7"));
        // The text was given as "  luz " and must reach the server trimmed.
        QCOMPARE(ultima.parametro("q"), QStringLiteral("luz"));
        QCOMPARE(ultima.parametro("limite"), QStringLiteral("100"));
        // Index 100 is the first row of the second page, so id 400 shows that pages are appended
        // with no gap or repeat.
        QCOMPARE(v.movimientos()[100].idMovimiento, 400);
        QVERIFY(!v.hayMas());
        QVERIFY(!botonCargarMas(v));
        // Las mismas entradas (con otros espacios) no recargan.
        v.actualizarEntradas(7, QStringLiteral("luz"));
        // Gives the event loop time to send an unwanted request before the count is checked, since
        // a reload would not show up at once.
        QTest::qWait(30);
        QCOMPARE(servidas, 2);
        v.actualizarEntradas(8, QStringLiteral("luz"));
        QVERIFY(hastaQue([&] { return servidas == 3 && !v.cargando(); }));
    }

    void cambioDeClaseDuranteLaCarga() {
        backend_->responderCon("GET", "/cuentas-cxc/movimientos", [](const PeticionRecibida& p) {
            // A request without a type is answered with charges, so a stale reply can be told
            // apart from the payments expected at the end.
            const QString tipo = p.tieneParametro("tipo") ? p.parametro("tipo") : QStringLiteral("CARGO");
            return RespuestaFalsa::json(200, pagina(90, 3, false, tipo));
        });
        backend_->retrasar("GET", "/cuentas-cxc/movimientos", 150);
        auto& v = crear();
        v.findChild<QPushButton*>(QStringLiteral("chipCargos"))->click();
        // Much shorter than the 150 ms delay, so the next chip is pressed while earlier requests
        // are still unanswered.
        QTest::qWait(10);
        v.findChild<QPushButton*>(QStringLiteral("chipPagos"))->click();
        QVERIFY(v.cargando());
        // Three requests are expected: the initial one, the one for charges and the one for
        // payments.
        QVERIFY(hastaQue([&] { return backend_->cuantas() == 3 && !v.cargando(); }));
        // Longer than the backend delay, so that any late reply has arrived by now. If the view
        // accepted it, charges would replace the payments and the checks below would fail.
        QTest::qWait(200);
        QCOMPARE(v.movimientos().size(), 3);
        for (const auto& m : v.movimientos())
            QCOMPARE(m.tipo, QStringLiteral("PAGO"));
        QCOMPARE(v.tipo(), std::optional<QString>(QStringLiteral("PAGO")));
        QVERIFY(v.findChild<QPushButton*>(QStringLiteral("chipPagos"))->isChecked());
    }

    void errores_data() {
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("esperaPermiso");
        QTest::newRow("403") << 403 << true;
        QTest::newRow("500") << 500 << false;
    }
    void errores() {
        QFETCH(int, estado);
        QFETCH(bool, esperaPermiso);
        backend_->responder("GET", "/cuentas-cxc/movimientos", estado, Json::object());
        auto& v = crear();
        QVERIFY(hastaQue([&] { return !v.cargando(); }));
        // QVERIFY leaves the test on failure, which protects the dereference of the optional in
        // the next lines.
        QVERIFY(v.mensajeError());
        // A 403 has its own message and a 500 must not show it. Comparing with the boolean covers
        // both rows with one line.
        QCOMPARE(*v.mensajeError() == u"Sin permiso para ver la Cinta de cobranza", esperaPermiso);
        QCOMPARE(v.findChild<QLabel*>(QStringLiteral("mensajeErrorCinta"))->text(), *v.mensajeError());
    }

    void cargarMasFallidoConservaRenglones() {
        // Served a single time, so the reply programmed after the first page has loaded applies to
        // the next request.
        backend_->responderUnaVez("GET", "/cuentas-cxc/movimientos", RespuestaFalsa::json(200, pagina(50, 2, true)));
        auto& v = crear();
        QVERIFY(hastaQue([&] { return !v.cargando() && v.movimientos().size() == 2; }));
        backend_->responder("GET", "/cuentas-cxc/movimientos", 500, Json::object());
        botonCargarMas(v)->click();
        QVERIFY(hastaQue([&] { return !v.cargando(); }));
        // A failed second page must leave the two loaded rows in place and the button visible, so
        // the user can try again.
        QCOMPARE(v.movimientos().size(), 2);
        QVERIFY(botonCargarMas(v));
    }

    void sinMovimientos() {
        // hayMas is left out of the reply, so the view also has to cope with its absence.
        backend_->responder("GET", "/cuentas-cxc/movimientos", 200, Json{{"items", Json::array()}});
        auto& v = crear();
        QVERIFY(hastaQue([&] { return !v.cargando(); }));
        QVERIFY(v.findChild<QLabel*>(QStringLiteral("sinRenglonesCinta"))->isVisible());
    }

    void textosDelRenglon() {
        MovimientoCintaHistorial pago;
        pago.nombreCliente = QStringLiteral("ANA");
        // A concept made of spaces counts as empty, so the title falls back to the capture text,
        // trimmed.
        pago.concepto = QStringLiteral("  ");
        pago.textoCaptura = QStringLiteral(" abono luz ");
        pago.monto = -250;
        pago.nombreGrupo = QStringLiteral("Luz");
        pago.grupoOculto = true;
        pago.fecha = QDateTime(QDate(2025, 3, 5), QTime(14, 7));
        pago.usuario = QStringLiteral("caja1");
        pago.idCargoAuto = 4;
        pago.folioVentaOrigen = QStringLiteral("V-9");
        pago.estadoFactura = QStringLiteral("FACTURADO");
        pago.folioFactura = QStringLiteral("A12");
        QCOMPARE(ModeloMovimientosCinta::titulo(pago), QStringLiteral(u"ANA · abono luz"));
        QCOMPARE(ModeloMovimientosCinta::subtitulo(pago),
                 QStringLiteral(u"Luz (oculto) · 05/03/2025 14:07 · caja1 · cargo automático · de venta V-9"));
        // Whole amounts drop the decimals, while 1200.5 further down is written with two and a
        // thousands comma.
        QCOMPARE(ModeloMovimientosCinta::monto(pago), QStringLiteral("-$250"));
        // An invoiced movement shows F- before the folio, and a reserved one shows # instead.
        QCOMPARE(ModeloMovimientosCinta::marcaFactura(pago), QStringLiteral("F-A12"));
        MovimientoCintaHistorial cargo;
        cargo.monto = 1200.5;
        cargo.nombreGrupo = QStringLiteral("Agua");
        cargo.estadoFactura = QStringLiteral("RESERVADO");
        cargo.folioFactura = QStringLiteral("7");
        // Missing parts are skipped along with their separator, so a movement with nothing but a
        // group shows just its name.
        QCOMPARE(ModeloMovimientosCinta::subtitulo(cargo), QStringLiteral("Agua"));
        QCOMPARE(ModeloMovimientosCinta::monto(cargo), QStringLiteral("+$1,200.50"));
        QCOMPARE(ModeloMovimientosCinta::marcaFactura(cargo), QStringLiteral("#7"));
        ModeloMovimientosCinta modelo;
        modelo.poner({pago, cargo}, false);
        // Payments are green. Neither movement sets tipo, so the colour difference cannot come
        // from that field.
        QCOMPARE(modelo.index(0).data(ModeloMovimientosCinta::rolColorMonto).value<QColor>(), QColor(0x38, 0x8E, 0x3C));
        QVERIFY(modelo.index(1).data(ModeloMovimientosCinta::rolColorMonto).value<QColor>() != QColor(0x38, 0x8E, 0x3C));
    }

    void abrirCintaYRecargar_data() {
        QTest::addColumn<bool>("oculto");
        QTest::newRow("grupo visible") << false;
        QTest::newRow("grupo oculto") << true;
    }
    void abrirCintaYRecargar() {
        QFETCH(bool, oculto);
        Json m = movimiento(5, 10);
        m["grupoOculto"] = oculto;
        backend_->responder("GET", "/cuentas-cxc/movimientos", 200, Json{{"items", Json::array({m})}});
        QVariantMap recibidos;
        // The co_return makes the lambda a coroutine, as the callback type requires. It finishes
        // at once, so the view can go on to reload.
        auto& v = crear({}, {}, [&](QVariantMap a) -> QCoro::Task<> {
            recibidos = a;
            co_return;
        });
        QVERIFY(hastaQue([&] { return !v.cargando() && v.movimientos().size() == 1; }));
        auto* lista = v.findChild<QAbstractItemView*>(QStringLiteral("listaMovimientosCinta"));
        // visualRect gives viewport coordinates, so the click has to be sent to the viewport and
        // not to the list itself.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(lista->model()->index(0, 0)).center());
        // The first request is the initial load and the second is the reload that follows opening
        // the tape.
        QVERIFY(hastaQue([&] { return backend_->cuantas() == 2 && !v.cargando(); }));
        QCOMPARE(recibidos.value(QStringLiteral("idCliente")).toLongLong(), 3);
        QCOMPARE(recibidos.value(QStringLiteral("nombreCliente")).toString(), QStringLiteral("ANA"));
        // For a hidden group the key must be missing altogether, not present with an empty value.
        QCOMPARE(recibidos.contains(QStringLiteral("grupoActivo")), !oculto);
    }
};

NUVRA_PRUEBA(PruebaHistorialCintaVista)
#include "prueba_historial_cinta_vista.moc"
