#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "marco/registro.h"
#include "modulos/ventas/cobranza/cobranza_abonar_pantalla.h"
#include "modulos/ventas/cobranza/cobranza_controller.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

class PruebaCobranzaAbonarPantalla : public QObject, protected MontajeCliente {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        montarCon<ApiClienteService>();
        servicio<ApiVentasService>();
    }
    void cleanup() {
        Registro::instancia().quitar<CobranzaController>();
        desmontarBackend();
    }

    void barraSegunSeleccion() {
        auto& c = Registro::instancia().poner(std::make_unique<CobranzaController>(
            OpcionesCobranza{.argumentos = QVariant(QVariantMap{}), .cargarAlIniciar = false}));
        CobranzaAbonarPantalla p;
        p.resize(900, 700);
        p.show();
        auto* boton = p.findChild<QPushButton*>(QStringLiteral("registrarMovimiento"));
        auto* metodo = p.findChild<QComboBox*>(QStringLiteral("metodoPago"));
        QVERIFY(boton && metodo);
        QVERIFY(!boton->isEnabled());
        QVERIFY(p.findChild<QLabel*>(QStringLiteral("pistaBarra"))->isVisible());

        c.cambiarModoCobro(ModoCobroCobranza::ajuste);
        QVERIFY(boton->isEnabled());
        QCOMPARE(boton->text(), QStringLiteral("Desc."));
        c.cambiarSentidoAjuste(QStringLiteral("INCREMENTO"));
        QVERIFY(!boton->isEnabled());

        // Con un subgrupo la terminal sale de la lista y se muestra "Tarjeta" sin cambiar el método.
        c.terminalMpHabilitada = true;
        c.metodoPago = QStringLiteral("TERMINAL_MP");
        CintaCxcGrupo g;
        g.idCuenta = 3;
        g.nombreGrupo = QStringLiteral("Renta");
        g.total = 500;
        c.seleccionarGrupoCxc(g);
        QCOMPARE(metodo->count(), 3);
        QCOMPARE(metodo->currentText(), QStringLiteral("Tarjeta"));
        QCOMPARE(c.metodoPago.value(), QStringLiteral("TERMINAL_MP"));
        QCOMPARE(boton->text(), QStringLiteral("Abonar"));
        QVERIFY(boton->isEnabled());
    }
};

NUVRA_PRUEBA(PruebaCobranzaAbonarPantalla)
#include "prueba_cobranza_abonar_pantalla.moc"
