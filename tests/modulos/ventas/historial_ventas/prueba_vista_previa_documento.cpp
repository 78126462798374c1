/*
 * Drives the preview of a sales document through its loading, loaded, failed and closed states,
 * and checks whether it opens as a dialog or as a page. The loader handed to the view waits at a
 * gate that the test opens, so the state before the answer can be inspected without depending on
 * time. The view is then read from outside by the object names of its widgets. After opening the
 * gate, a test must let the event loop run before it looks at the result.
 */
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "apoyo/puerta_prueba.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "marco/lanzar.h"
#include "modulos/ventas/historial_ventas/vista_previa_documento_dialogo.h"

#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>
#include <stdexcept>

using namespace nuvra;
using namespace nuvra::pruebas;

// Deja pasar la respuesta del cargador cuando la prueba lo dice.
struct PuertaPrevia : PuertaPrueba {
    // Read when the loader is called and not when the gate opens. Set it before starting the load
    // it is meant for; a change during a wait affects the following call.
    bool fallar = false;
    // Goes up as soon as the loader is called, so it also counts requests that fail or whose view
    // is closed before the answer.
    int llamadas = 0;
};

namespace {

// Client and description hold blanks and are not empty, so the view has to trim them before
// deciding that there is nothing to show. The credit pending collection gives the balance row a
// reason to appear.
VentaDocumentoResumen filaPrevia(const QString& tipo = QStringLiteral("VENTA")) {
    VentaDocumentoResumen f;
    f.idVenta = 12;
    f.folio = QStringLiteral("V-12");
    f.tipoDocumento = tipo;
    f.estadoDocumento = QStringLiteral("CERRADA");
    f.formaPago = QStringLiteral("CREDITO");
    f.estadoCobro = QStringLiteral("PENDIENTE");
    f.nombreCliente = QStringLiteral("  ");
    f.descripcion = QStringLiteral("   ");
    return f;
}

VentaTicket ticketPrevia(const QString& tipo = QStringLiteral("VENTA")) {
    VentaTicket t;
    t.tipoDocumento = tipo;
    t.subtotal = 100;
    // Half a cent: more than zero but too small to show. The first test expects no discount row
    // for it, so a plain comparison with zero would not be enough in the view.
    t.descuentoMonto = 0.005;
    t.total = 116;
    t.ivaMonto = 16;
    t.ivaPorcentaje = 16;
    t.saldoPendiente = 50;
    VentaLinea l;
    l.nombreArticulo = QStringLiteral("TORNILLO");
    l.cantidad = 2;
    l.precioUnitario = 2.5;
    t.items = {l, l};
    VentaAbono activo;
    activo.montoAbono = 60;
    activo.metodoPago = QStringLiteral("EFECTIVO");
    VentaAbono borrado = activo;
    // Same payment marked as deleted. The ticket then carries two payments of which one counts,
    // and that is where the "Abonos (1)" title comes from.
    borrado.eliminado = QStringLiteral("S");
    t.abonos = {activo, borrado};
    return t;
}

// The gate is captured by reference and has to outlive any pending load, while the ticket is
// copied, so later changes to the caller's ticket have no effect on the view.
CargadorTicketPrevia cargadorCon(PuertaPrevia& puerta, VentaTicket ticket) {
    return [&puerta, ticket]() -> QCoro::Task<VentaTicket> {
        ++puerta.llamadas;
        // Copied before the wait. A test can therefore change puerta.fallar while a load is held
        // at the gate without altering how that load ends.
        const bool fallar = puerta.fallar;
        auto paso = puerta.paso();
        co_await paso;
        if (fallar) throw std::runtime_error("sin red");
        co_return ticket;
    };
}

// Skips labels that carry the "descartado" property, since they may still hang from the tree after
// being replaced. A label without the property reads as false and is included.
QStringList etiquetas(const QWidget& raiz, const QString& nombre) {
    QStringList r;
    for (auto* l : raiz.findChildren<QLabel*>(nombre))
        if (!l->property("descartado").toBool()) r << l->text();
    return r;
}

// Las líneas que muestra la lista del documento (0 sin lista a la vista).
int lineasVisibles(const QWidget& raiz) {
    // isVisibleTo() asks whether the list would show if the root did, so the result does not
    // depend on the root window itself being on screen. The first visible list decides.
    for (auto* v : raiz.findChildren<QListView*>(QStringLiteral("lineasDocumento")))
        if (v->isVisibleTo(&raiz)) return v->model()->rowCount();
    return 0;
}

// Reads the text through the model and the role instead of from the painted row. Without a visible
// list it returns an empty string, which makes the comparison fail with a readable message.
QString textoLinea(const QWidget& raiz, int fila, int rol) {
    for (auto* v : raiz.findChildren<QListView*>(QStringLiteral("lineasDocumento")))
        if (v->isVisibleTo(&raiz)) return v->model()->index(fila, 0).data(rol).toString();
    return {};
}

// Zero covers both a widget that does not exist and one that is hidden, so the tests do not depend
// on whether the view hides a block or never builds it.
int vivos(const QWidget& raiz, const QString& nombre) {
    int n = 0;
    for (auto* w : raiz.findChildren<QWidget*>(nombre))
        if (w->isVisibleTo(&raiz)) ++n;
    return n;
}

} // namespace

class PruebaVistaPreviaDocumento : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cargaYLuegoLineas() {
        PuertaPrevia puerta;
        VistaPreviaCuerpo cuerpo(filaPrevia(), cargadorCon(puerta, ticketPrevia()));
        cuerpo.resize(600, 900);
        cuerpo.show();
        QTest::qWait(10);
        // The gate is still closed, so the view must show what the row already knows next to the
        // loading mark, with no totals until the ticket arrives.
        QVERIFY(cuerpo.cargando());
        QCOMPARE(vivos(cuerpo, QStringLiteral("cargandoLineas")), 1);
        QCOMPARE(vivos(cuerpo, QStringLiteral("totalesCard")), 0);
        // Lo del renglón ya está: sin cliente y sin bloque de descripción en blanco.
        QVERIFY(etiquetas(cuerpo, QStringLiteral("nombreClientePrevia")).contains(QStringLiteral("Sin cliente")));
        QCOMPARE(vivos(cuerpo, QStringLiteral("bloqueDescripcion")), 0);
        puerta.abrir();
        QVERIFY(hastaQue([&] { return !cuerpo.cargando(); }));
        QTest::qWait(10);
        QCOMPARE(lineasVisibles(cuerpo), 2);
        QCOMPARE(vivos(cuerpo, QStringLiteral("cargandoLineas")), 0);
        QCOMPARE(vivos(cuerpo, QStringLiteral("filaDescuento")), 0);
        QCOMPARE(vivos(cuerpo, QStringLiteral("filaIva")), 1);
        QCOMPARE(vivos(cuerpo, QStringLiteral("filaSaldo")), 1);
        // Two units at 2.50 make 5. The unit price keeps its decimals, "$2.50", while the whole
        // amount drops them, "$5", so both formats are checked on one line.
        QCOMPARE(textoLinea(cuerpo, 0, ModeloLineasPrevia::rolCantidadPrecio), QStringLiteral(u"2 × $2.50"));
        QCOMPARE(textoLinea(cuerpo, 0, ModeloLineasPrevia::rolImporte), QStringLiteral("$5"));
        QVERIFY(etiquetas(cuerpo, QStringLiteral("tituloAbonos")).contains(QStringLiteral("Abonos (1)")));
    }

    void cotizacionSinLineas() {
        PuertaPrevia puerta;
        // The ticket keeps its balance of 50 and the row its credit form, yet a quotation must
        // show neither. Clearing the items and payments also checks the empty-list message and
        // that the payments card is absent.
        VentaTicket t = ticketPrevia(QStringLiteral("COTIZACION"));
        t.items.clear();
        t.abonos.clear();
        t.descuentoMonto = 10;
        VistaPreviaCuerpo cuerpo(filaPrevia(QStringLiteral("COTIZACION")), cargadorCon(puerta, t));
        cuerpo.show();
        puerta.abrir();
        QVERIFY(hastaQue([&] { return !cuerpo.cargando(); }));
        QTest::qWait(10);
        QCOMPARE(vivos(cuerpo, QStringLiteral("sinLineas")), 1);
        QCOMPARE(vivos(cuerpo, QStringLiteral("filaDescuento")), 1);
        QCOMPARE(vivos(cuerpo, QStringLiteral("filaSaldo")), 0);
        QCOMPARE(vivos(cuerpo, QStringLiteral("lineaFormaPago")), 0);
        QCOMPARE(vivos(cuerpo, QStringLiteral("abonosCard")), 0);
        QVERIFY(etiquetas(cuerpo, QStringLiteral("etiquetaTotal")).contains(QStringLiteral("Monto cotizado")));
        // A quotation has nothing to collect, so no chip may speak of the collection although the
        // row says PENDIENTE.
        for (const QString& chip : etiquetas(cuerpo, QStringLiteral("textoChip")))
            QVERIFY(!chip.startsWith(u"Cobro: "));
    }

    void cerrarDuranteLaCarga() {
        PuertaPrevia puerta;
        auto cuerpo = std::make_unique<VistaPreviaCuerpo>(filaPrevia(), cargadorCon(puerta, ticketPrevia()));
        cuerpo->show();
        QTest::qWait(10);
        // Destroys the view while its request is held at the gate. Opening the gate afterwards
        // makes the answer arrive with no view left to receive it.
        cuerpo.reset();
        // La respuesta llega con la vista ya cerrada: no toca nada ni truena.
        puerta.abrir();
        QTest::qWait(20);
        QCOMPARE(puerta.llamadas, 1);
    }

    void reintentoFallidoConservaTotales() {
        PuertaPrevia puerta;
        VistaPreviaCuerpo cuerpo(filaPrevia(), cargadorCon(puerta, ticketPrevia()));
        cuerpo.show();
        puerta.abrir();
        QVERIFY(hastaQue([&] { return !cuerpo.cargando(); }));
        // Has to be set before cargar(), because the loader reads it on entry. The first load has
        // already succeeded, so the view holds a ticket when this second one fails.
        puerta.fallar = true;
        lanzar(cuerpo.cargar());
        QTest::qWait(10);
        QCOMPARE(vivos(cuerpo, QStringLiteral("cargandoLineas")), 1);
        // During a reload the loading mark and the earlier totals are on screen together, unlike
        // in the first load, where there were no totals to keep.
        QCOMPARE(vivos(cuerpo, QStringLiteral("totalesCard")), 1);
        puerta.abrir();
        QVERIFY(hastaQue([&] { return !cuerpo.cargando(); }));
        QTest::qWait(10);
        QVERIFY(cuerpo.conError());
        // The failure keeps the ticket and its totals but replaces the list of lines with the
        // error block, which is why no line is visible below.
        QVERIFY(cuerpo.ticket());
        QCOMPARE(vivos(cuerpo, QStringLiteral("estadoError")), 1);
        QCOMPARE(vivos(cuerpo, QStringLiteral("totalesCard")), 1);
        QCOMPARE(lineasVisibles(cuerpo), 0);
        // "Reintentar" vuelve a pedir.
        puerta.fallar = false;
        for (auto* b : cuerpo.findChildren<QPushButton*>(QStringLiteral("reintentarDetalle")))
            if (b->isVisibleTo(&cuerpo)) b->click();
        // First load, failed reload and this button make three. The count is read straight after
        // the click, so the button has to start the request at once.
        QCOMPARE(puerta.llamadas, 3);
        puerta.abrir();
        QVERIFY(hastaQue([&] { return !cuerpo.cargando() && !cuerpo.conError(); }));
    }

    void avisoFacturaParcial() {
        PuertaPrevia puerta;
        // The notice must name the invoice by series and folio, so A and 5 set here have to come
        // out as "A-5" in its text.
        VentaDocumentoResumen f = filaPrevia();
        f.estadoFactura = QStringLiteral("TIMBRADA");
        f.uuidCfdi = QStringLiteral("U-1");
        f.serieFactura = QStringLiteral("A");
        f.folioCfdi = 5;
        VentaTicket t = ticketPrevia();
        t.ivaMonto = 8;
        t.ivaPorcentaje = 8.5;
        VistaPreviaCuerpo cuerpo(f, cargadorCon(puerta, t));
        cuerpo.show();
        puerta.abrir();
        QVERIFY(hastaQue([&] { return !cuerpo.cargando(); }));
        QTest::qWait(10);
        QCOMPARE(vivos(cuerpo, QStringLiteral("avisoFacturaParcial")), 1);
        QVERIFY(etiquetas(cuerpo, QStringLiteral("textoAvisoParcial")).join(u' ').contains(QStringLiteral("A-5")));
    }

    // The rows fit 90 % of the window height held between 480 and 820. For 800 that is 720; for
    // 1000 it would be 900 and stops at 820; for 400 it would be 360 and rises to 480.
    void medidas_data() {
        QTest::addColumn<int>("alto");
        QTest::addColumn<int>("esperado");
        QTest::newRow("400") << 400 << 480;
        QTest::newRow("800") << 800 << 720;
        QTest::newRow("1000") << 1000 << 820;
    }
    void medidas() {
        QFETCH(int, alto);
        QFETCH(int, esperado);
        QCOMPARE(VistaPreviaDocumentoDialogo::altoDialogo(alto), esperado);
    }

    // Width 768 is the first that gets a dialog and 767 the last that gets a full page, so the two
    // rows pin the exact edge of the comparison.
    void dialogoOPagina_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("dialogo");
        QTest::newRow("768") << 768 << true;
        QTest::newRow("767") << 767 << false;
    }
    void dialogoOPagina() {
        QFETCH(int, ancho);
        QFETCH(bool, dialogo);
        QMainWindow ventana;
        ventana.resize(ancho, 800);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        PuertaPrevia puerta;
        bool cerrada = false;
        auto mostrar = [&]() -> QCoro::Task<> {
            auto tarea = VistaPreviaDocumentoDialogo::mostrar(cargadorCon(puerta, ticketPrevia()), &ventana,
                                                              filaPrevia(QStringLiteral("cotizacion")));
            co_await std::move(tarea);
            cerrada = true;
        };
        lanzar(mostrar());
        QTest::qWait(50);
        auto* d = ventana.findChild<VistaPreviaDocumentoDialogo*>();
        auto* p = ventana.findChild<PaginaModal*>();
        // Exactly one of the two containers may exist. In both cases the same body has to be
        // inside, as the check after these confirms.
        QCOMPARE(d != nullptr, dialogo);
        QCOMPARE(p != nullptr, !dialogo);
        QVERIFY(ventana.findChild<VistaPreviaCuerpo*>());
        if (d) {
            QCOMPARE(d->tarjeta()->width(), 640);
            // The window is 800 high, and altoDialogo(800) gives this 720.
            QCOMPARE(d->tarjeta()->height(), 720);
            QCOMPARE(d->findChild<QLabel*>(QStringLiteral("tituloVistaPrevia"))->text(), QStringLiteral(u"Cotización V-12"));
            // Un toque fuera de la tarjeta la cierra.
            QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(5, 5));
        } else {
            p->reject();
        }
        // The coroutine uses local variables by reference, so the test must not end before it
        // does. Waiting for this flag also proves that closing the view finishes the awaited call.
        QVERIFY(hastaQue([&] { return cerrada; }));
        // Lets the held answer through once the view is closed, so no load is left waiting at the
        // gate.
        puerta.abrir();
    }
};

NUVRA_PRUEBA(PruebaVistaPreviaDocumento)
#include "prueba_vista_previa_documento.moc"
