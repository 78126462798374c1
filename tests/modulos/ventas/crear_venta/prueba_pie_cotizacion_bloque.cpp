/*
 * Drives the quotation footer widget through its child controls and checks the effect in the
 * footer service behind it. Before a test, init resets the environment, registers the settings
 * service and gives a new footer service its default footer; the widget works on that same
 * service, so it must be gone before cleanup frees it. Controls are found by object name, and
 * those that come or go after a click are awaited.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/settings/app_settings_service.h"
#include "marco/registro.h"
#include "modulos/ventas/crear_venta/pie_cotizacion_bloque.h"
#include "modulos/ventas/services/venta_pie_cotizacion_service.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

class PruebaPieCotizacionBloque : public QObject {
    Q_OBJECT

    std::unique_ptr<VentaPieCotizacionService> pie_;
    int cambios_ = 0;

    // findChild searches nested children too and gives null when no name matches, so the tests
    // also use this to prove that a control is absent.
    template <class T> T* hijo(QWidget& w, const QString& nombre) { return w.findChild<T*>(nombre); }

private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        Registro::instancia().crear<AppSettingsService>();
        pie_ = std::make_unique<VentaPieCotizacionService>();
        cambios_ = 0;
        pie_->configurar([this] { ++cambios_; });
        pie_->aplicarPiePredeterminado();
    }
    void cleanup() {
        pie_.reset();
        Registro::instancia().limpiar();
    }

    void muestraElPieYEscribeEnElServicio() {
        PieCotizacionBloque bloque(*pie_);
        bloque.show();
        auto* advertencia = hijo<QLineEdit>(bloque, QStringLiteral("pieAdvertencia"));
        QVERIFY(advertencia);
        QCOMPARE(advertencia->text(), pie_->pieAdvertenciaController().texto());
        QVERIFY(hijo<QLineEdit>(bloque, QStringLiteral("lineaAzul3")));

        auto* linea = hijo<QLineEdit>(bloque, QStringLiteral("lineaAzul1"));
        // Cleared first so the default text does not mix with what is typed; the lower-case keys
        // must reach both the controller and the text list in upper case.
        linea->clear();
        QTest::keyClicks(linea, QStringLiteral("valida 3 dias"));
        QCOMPARE(pie_->lineasAzulesCtrls.value().first()->texto(), QStringLiteral("VALIDA 3 DIAS"));
        QCOMPARE(pie_->lineasAzulesTextos.value().first(), QStringLiteral("VALIDA 3 DIAS"));
        QVERIFY(cambios_ > 0);

        // Limpiar desde el botón vacía el campo.
        hijo<QPushButton>(bloque, QStringLiteral("limpiarLineaAdvertencia"))->click();
        QCOMPARE(advertencia->text(), QString());

        hijo<QPushButton>(bloque, QStringLiteral("agregarLineaAzul"))->click();
        QVERIFY(hastaQue([&] { return hijo<QLineEdit>(bloque, QStringLiteral("lineaAzul4")) != nullptr; }));
        // Names follow position, not identity: with four rows, deleting the first renumbers the
        // rest 1 to 3, so it is lineaAzul4 that vanishes.
        hijo<QPushButton>(bloque, QStringLiteral("eliminarLineaAzul1"))->click();
        QVERIFY(hastaQue([&] { return hijo<QLineEdit>(bloque, QStringLiteral("lineaAzul4")) == nullptr; }));
        QCOMPARE(pie_->lineasAzulesCtrls.value().size(), 3);
    }

    void datosBancariosYCuenta() {
        QString cuentaPedida;
        // The lambda records the request and forwards it, so the click can be checked both as the
        // value asked for and as the value stored.
        PieCotizacionBloque bloque(*pie_, {.seleccionarTipoCuentaBancaria = [&](const QString& tipo) {
            cuentaPedida = tipo;
            pie_->seleccionarTipoCuentaBancaria(tipo);
        }});
        bloque.show();
        QVERIFY(!hijo<QRadioButton>(bloque, QStringLiteral("cuentaFiscal")));
        hijo<QCheckBox>(bloque, QStringLiteral("incluirDatosBancarios"))->click();
        QVERIFY(pie_->incluirDatosBancarios.value());
        QVERIFY(
            hastaQue([&] { return hijo<QRadioButton>(bloque, QStringLiteral("cuentaFiscal")) != nullptr; }));
        QVERIFY(hijo<QRadioButton>(bloque, QStringLiteral("cuentaNormal"))->isChecked());
        hijo<QRadioButton>(bloque, QStringLiteral("cuentaFiscal"))->click();
        QCOMPARE(cuentaPedida, QStringLiteral("fiscal"));
        QCOMPARE(pie_->tipoCuentaBancaria.value(), QStringLiteral("fiscal"));
    }

    void sinEditorNoMuestraNada() {
        bool vivo = false;
        PieCotizacionBloque bloque(*pie_, {.activo = [&] { return vivo; }});
        QVERIFY(!hijo<QLineEdit>(bloque, QStringLiteral("pieFactura")));
        vivo = true;
        // A new answer from activo shows up once the block is rebuilt.
        bloque.reconstruir();
        QVERIFY(hijo<QLineEdit>(bloque, QStringLiteral("pieFactura")));
        // Cerrado el editor, los controles ya no actúan.
        vivo = false;
        // The button still exists because nothing was rebuilt after the flag fell, so the click
        // arrives and must leave the three default lines alone.
        hijo<QPushButton>(bloque, QStringLiteral("agregarLineaAzul"))->click();
        QCOMPARE(pie_->lineasAzulesCtrls.value().size(), 3);
    }
};

NUVRA_PRUEBA(PruebaPieCotizacionBloque)
#include "prueba_pie_cotizacion_bloque.moc"
