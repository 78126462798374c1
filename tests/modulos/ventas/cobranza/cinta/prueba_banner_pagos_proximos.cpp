/*
 * Checks the upcoming payments notice of the client's tape: its heading, row limit and texts on a
 * standalone widget, and its dismissal inside the real screen. Only the dismissal test needs the
 * mounted client and a registered controller; the others call the widget or the text functions
 * directly with payments from pagoProximo().
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "marco/registro.h"
#include "modulos/ventas/cobranza/cinta/banner_pagos_proximos_cinta.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_pantalla.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Date and remaining days are both fixed data, so the expected "En 2 días (5 mar)" does not depend
// on the day the test runs.
CintaCargoAuto pagoProximo(qint64 id) {
    CintaCargoAuto c;
    c.idCargo = id;
    c.idCliente = 15;
    c.monto = 300;
    c.textoCaptura = QStringLiteral("300 renta");
    c.nombreGrupo = QStringLiteral("Renta");
    c.proximaFecha = QStringLiteral("2025-03-05");
    c.diasParaProximo = 2;
    c.esPagoProximo = true;
    return c;
}

// Matches only the prefix of the object name, so a row counts whatever follows the colon.
int filasBanner(const BannerPagosProximosCinta& b) {
    int n = 0;
    for (auto* w : b.findChildren<QWidget*>())
        if (w->objectName().startsWith(QStringLiteral("pagoProximo:")) && w->parent()) ++n;
    return n;
}

} // namespace

class PruebaBannerPagosProximos : public QObject, protected MontajeCliente {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this after each test function and data row, including those that never mount a
    // backend.
    void cleanup() { desmontarBackend(); }

    void encabezadoYVerMas_data() {
        QTest::addColumn<int>("pagos");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<int>("filas");
        QTest::addColumn<QString>("verMas");
        QTest::newRow("uno") << 1 << QStringLiteral(u"Pago próximo") << 1 << QString();
        QTest::newRow("tres") << 3 << QStringLiteral(u"Pagos próximos (3)") << 3 << QString();
        // At most three rows are drawn and the button announces the rest, 4 - 3 = 1, while the
        // heading still counts all four.
        QTest::newRow("cuatro") << 4 << QStringLiteral(u"Pagos próximos (4)") << 3 << QStringLiteral(u"Ver 1 más");
    }
    void encabezadoYVerMas() {
        QFETCH(int, pagos);
        QFETCH(QString, titulo);
        QFETCH(int, filas);
        QFETCH(QString, verMas);
        BannerPagosProximosCinta b;
        QList<CintaCargoAuto> lista;
        for (int i = 1; i <= pagos; ++i)
            lista << pagoProximo(i);
        b.poner(lista);
        QCOMPARE(b.findChild<QLabel*>(QStringLiteral("tituloPagosProximos"))->text(), titulo);
        QCOMPARE(filasBanner(b), filas);
        auto* mas = b.findChild<QPushButton*>(QStringLiteral("verMasPagosProximos"));
        // A missing button and one without text count the same here.
        QCOMPARE(mas ? mas->text() : QString(), verMas);
        b.poner({});
        QVERIFY(b.isHidden());
    }

    void textosDeUnPago() {
        auto p = pagoProximo(1);
        QCOMPARE(textoPrincipalPagoProximo(p), QStringLiteral("$300 renta"));
        QCOMPARE(textoDetallePagoProximo(p), QStringLiteral(u" · Renta · En 2 días (5 mar)"));
        p.diasParaProximo.reset();
        p.proximaFecha.reset();
        // Without days or date those pieces are blank, but the separators and parentheses around
        // them remain.
        QCOMPARE(textoDetallePagoProximo(p), QStringLiteral(u" · Renta ·  ()"));
    }

    void textoDeLaFranja() {
        auto c = pagoProximo(1);
        c.textoCaptura = QStringLiteral("300");
        // The quantity and unit price at the start of the concept are left out of the strip, so
        // only "luz" follows the amount.
        c.concepto = QStringLiteral("X 2 $150 C/U luz");
        c.diaMes = 5;
        c.pagadoHasta = QStringLiteral("2025-06-05");
        QCOMPARE(textoFranjaCargoAuto(c),
                 QStringLiteral(u"$300 luz · mensual, día 5 · próximo 5 mar · Pagado hasta jun 2025"));
    }

    // "Dejar a su fecha" en el único pago quita el aviso; al volver a abrir la cinta regresa.
    void dejarASuFechaOcultaHastaReabrir() {
        montarCon<ApiClienteService>();
        servicio<ApiVentasService>();
        // Reopening means a new controller as well as a new screen. The tape is filled in by hand
        // with the initial load turned off, and all of it is set before the screen is built,
        // because the screen receives no controller.
        const auto abrirCinta = [] {
            auto& r = Registro::instancia();
            r.quitar<CobranzaCintaController>(QString(), true);
            auto& c = r.poner(
                std::make_unique<CobranzaCintaController>(OpcionesCobranzaCinta{.cargarAlIniciar = false}));
            CintaCxcCliente cinta;
            cinta.idCliente = 15;
            cinta.pagosProximos = {pagoProximo(1)};
            c.cinta = cinta;
            c.grupoActivo = kChipResumenCinta;
            return std::make_unique<CobranzaCintaPantalla>();
        };
        auto pantalla = abrirCinta();
        pantalla->resize(420, 700);
        pantalla->show();
        auto* banner = pantalla->bannerPagosProximos();
        QVERIFY(hastaQue([&] { return banner->isVisible(); }));
        banner->findChild<QPushButton*>(QStringLiteral("dejarPagoProximo"))->click();
        QVERIFY(hastaQue([&] { return banner->isHidden(); }));

        // The old screen is destroyed on its own line first. With the assignment alone,
        // abrirCinta() would replace the controller while the old screen was still alive.
        pantalla.reset();
        pantalla = abrirCinta();
        pantalla->show();
        // Asks the new screen for its banner; the pointer taken above died with the first one.
        QVERIFY(hastaQue([&] { return pantalla->bannerPagosProximos()->isVisible(); }));
        pantalla.reset();
    }
};

NUVRA_PRUEBA(PruebaBannerPagosProximos)
#include "prueba_banner_pagos_proximos.moc"
