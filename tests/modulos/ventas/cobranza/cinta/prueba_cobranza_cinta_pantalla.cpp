/*
 * Drives the collection screen as a real widget, with a controller that loads nothing by itself.
 * Each test writes the controller's state first (account data, active group), then builds the
 * screen and reads it back through chip labels, the list model and child widgets found by object
 * name. Later writes to the controller, or clicks on the screen, show that the two stay in step
 * while the widget is alive. Because the screen may react after the event loop turns, checks that
 * follow a change wait for it instead of reading at once.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "marco/registro.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_pantalla.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Only id, amount and state vary. The folio is "77" even for a LIBRE movement, so tests must not
// take a folio as a sign of invoicing.
CintaCxcMovimiento movimientoPantalla(qint64 id, double monto,
                                      const QString& estado = QStringLiteral("LIBRE")) {
    CintaCxcMovimiento m;
    m.idMovimiento = id;
    m.monto = monto;
    m.concepto = QStringLiteral("renta");
    m.estadoFactura = estado;
    m.folioFactura = QStringLiteral("77");
    return m;
}

// El chip de una cinta por su etiqueta (su nombre de objeto es fijo).
ChipCinta* chipDe(QWidget& p, const QString& etiqueta) {
    for (ChipCinta* c : p.findChildren<ChipCinta*>())
        if (c->etiqueta() == etiqueta) return c;
    return nullptr;
}

} // namespace

// The Q_OBJECT class is declared in a .cpp, so the .moc include at the end is required for Qt Test
// to find the slots.
class PruebaCobranzaCintaPantalla : public QObject, protected MontajeCliente {
    Q_OBJECT

    CobranzaCintaController* c_ = nullptr;
    std::unique_ptr<CobranzaCintaPantalla> pantalla_;

    // State set before this call is what the first paint shows. The event pass after show() lets
    // pending layout run, which the row height and click positions below depend on.
    CobranzaCintaPantalla& mostrar() {
        pantalla_ = std::make_unique<CobranzaCintaPantalla>();
        pantalla_->resize(420, 700);
        pantalla_->show();
        QCoreApplication::processEvents();
        return *pantalla_;
    }
    // Sorted, so expected lists are written alphabetically and not in screen order. Chips without
    // an object name are left out.
    QStringList chips() const {
        QStringList l;
        for (auto* b : pantalla_->findChildren<ChipCinta*>())
            if (!b->objectName().isEmpty() && b->parent()) l << b->etiqueta();
        l.sort();
        return l;
    }

private Q_SLOTS:
    void init() {
        montarCon<ApiClienteService>();
        servicio<ApiVentasService>();
        // Registro owns the controller and c_ only points to it. With cargarAlIniciar off, the
        // data on screen comes from the test alone.
        c_ = &Registro::instancia().poner(
            std::make_unique<CobranzaCintaController>(OpcionesCobranzaCinta{.cargarAlIniciar = false}));
    }
    void cleanup() {
        // The screen goes first, while the services and controller it was built on are still
        // mounted.
        pantalla_.reset();
        desmontarBackend();
    }

    // An empty account still gives one chip, one notice row and a one-line footer, and the missing
    // name becomes "Cliente".
    void clienteSinCuentas() {
        c_->cinta = CintaCxcCliente{};
        c_->grupoActivo = kChipResumenCinta;
        auto& p = mostrar();
        QCOMPARE(chips(), QStringList{"Resumen"});
        QCOMPARE(p.findChild<QLabel*>(QStringLiteral("nombreClienteCinta"))->text(),
                 QStringLiteral("Cliente"));
        QCOMPARE(p.modeloLista().rowCount(), 1);
        QCOMPARE(p.modeloLista().elemento(0).texto, QStringLiteral("Sin deudas registradas"));
        auto* pie = p.findChild<PieCuentaResumenCinta*>(QStringLiteral("pieCuentaCinta"));
        QCOMPARE(pie->encabezado(), QStringLiteral(u"Cómo va la cuenta"));
        QCOMPARE(pie->renglones().size(), 1);
        QCOMPARE(pie->renglones()[0].texto, QStringLiteral("Total"));
        // The button is looked up and dereferenced, so it must exist even while hidden.
        QVERIFY(!p.findChild<QWidget*>(QStringLiteral("facturarVenta"))->isVisible());
    }

    void subgrupoConRenglonesYCambioDeChip() {
        CintaCxcCliente cinta;
        cinta.totalCliente = 350;
        CintaCxcGrupo renta;
        renta.idCuenta = 3;
        renta.nombreGrupo = QStringLiteral("Renta");
        renta.subtotal = 350;
        renta.movimientos = {movimientoPantalla(1, 100),
                             movimientoPantalla(2, 150, QStringLiteral("FACTURADO")),
                             movimientoPantalla(3, 100, QStringLiteral("RESERVADO"))};
        CintaCxcGrupo vacio;
        vacio.idCuenta = 4;
        vacio.nombreGrupo = QStringLiteral("Luz");
        cinta.grupos = {renta, vacio};
        c_->cinta = cinta;
        c_->grupoActivo = QStringLiteral("Renta");
        auto& p = mostrar();
        QCOMPARE(chips(), (QStringList{"Luz", "Renta", "Resumen"}));
        QCOMPARE(p.findChild<QLabel*>(QStringLiteral("totalCabeceraCinta"))->text(), QStringLiteral("$350"));
        // Held by reference because the same model is read again after the chip change, when its
        // count drops from 4 to 1.
        const auto& m = p.modeloLista();
        // Three movements plus the subtotal row: index 2 is the last movement and index 3 the
        // SUBTOTAL.
        QCOMPARE(m.rowCount(), 4);
        QVERIFY(m.elemento(2).ultimo);
        QCOMPARE(m.elemento(3).lectura.texto, QStringLiteral("SUBTOTAL"));
        QVERIFY(!p.findChild<QWidget*>(QStringLiteral("pieCuentaCinta"))->isVisible());
        // Los renglones miden 18 a cualquier ancho.
        QCOMPARE(p.lista()->sizeHintForRow(0), 18);

        QSignalSpy tocado(&p, &CobranzaCintaPantalla::movimientoTocado);
        // visualRect() is in viewport coordinates, so the click goes to the viewport and not to
        // the list. Row 1 holds movement 2.
        QTest::mouseClick(p.lista()->viewport(), Qt::LeftButton, {},
                          p.lista()->visualRect(m.index(1)).center());
        QCOMPARE(tocado.size(), 1);
        QCOMPARE(tocado[0][0].value<CintaCxcMovimiento>().idMovimiento, 2);

        QTest::mouseClick(chipDe(p, QStringLiteral("Luz")), Qt::LeftButton);
        QVERIFY(hastaQue([&] { return m.rowCount() == 1; }));
        QCOMPARE(c_->grupoActivo.value(), QStringLiteral("Luz"));
        // A group without movements shows a notice in place of a lone subtotal.
        QCOMPARE(m.elemento(0).tipo, ElementoListaCinta::Tipo::aviso);
    }

    void menuDelChipFueraDeFusion() {
        CintaCxcCliente cinta;
        CintaCxcGrupo renta;
        renta.idCuenta = 3;
        renta.nombreGrupo = QStringLiteral("Renta");
        cinta.grupos = {renta};
        c_->cinta = cinta;
        c_->grupoActivo = kChipResumenCinta;
        auto& p = mostrar();
        QSignalSpy menu(&p, &CobranzaCintaPantalla::menuChipPedido);
        auto* chip = chipDe(p, QStringLiteral("Renta"));
        QContextMenuEvent secundario(QContextMenuEvent::Mouse, QPoint(4, 4), chip->mapToGlobal(QPoint(4, 4)));
        // sendEvent() delivers before returning, so the spy can be read on the next line.
        QCoreApplication::sendEvent(chip, &secundario);
        QCOMPARE(menu.size(), 1);
        QCOMPARE(menu[0][0].toString(), QStringLiteral("Renta"));
        c_->modoFusionar = true;
        // Entering merge mode rebuilds the chips. The old pointer is only compared here, then
        // looked up again before use.
        QVERIFY(hastaQue([&] { return chipDe(p, QStringLiteral("Renta")) != chip; }));
        chip = chipDe(p, QStringLiteral("Renta"));
        QCoreApplication::sendEvent(chip, &secundario);
        // Still 1: the same right click adds no menu request in merge mode.
        QCOMPARE(menu.size(), 1);
    }
};

NUVRA_PRUEBA(PruebaCobranzaCintaPantalla)
#include "prueba_cobranza_cinta_pantalla.moc"
