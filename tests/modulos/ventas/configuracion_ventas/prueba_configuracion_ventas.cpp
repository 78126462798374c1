/*
 * Tests the sales settings through their controller, their screen and the colour dialog, on top of
 * a mounted test backend. A test writes through the controller, waits for the returned task with
 * esperar, and then reads the result from the settings service or from the widgets. The controller
 * and the settings service are looked up in the registry, so they exist once init has registered
 * them. What the screen shows is polled with hastaQue, because labels and fields may follow a
 * change some turns of the event loop later.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/texto_lineas.h"
#include "marco/registro.h"
#include "modulos/ventas/configuracion_ventas/configuracion_ventas_binding.h"
#include "modulos/ventas/configuracion_ventas/configuracion_ventas_controller.h"
#include "modulos/ventas/configuracion_ventas/configuracion_ventas_pantalla.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

// QObject has to be the first base class, since moc requires it under multiple inheritance.
class PruebaConfiguracionVentas : public QObject, protected MontajeCliente {
    Q_OBJECT

    ConfiguracionVentasController& c() { return buscar<ConfiguracionVentasController>(); }
    AppSettingsService& s() { return buscar<AppSettingsService>(); }

private Q_SLOTS:
    // Qt Test runs this before each test function and again for each data row, so rows don't
    // inherit settings from one another. The binding goes last, with the backend and the settings
    // service already in place.
    void init() {
        montarBackend();
        Registro::instancia().crear<AppSettingsService>();
        ConfiguracionVentasBinding().dependencies();
    }
    // The rejected colour in dialogoRechazaYAcepta leaves a banner on screen; closing it here
    // keeps it out of the next test's AppBanner::actual().
    void cleanup() {
        AppBanner::cerrarActual();
        desmontarBackend();
    }

    // The column is a qint64 so that -1 can mean "rejected": 0xFFE3F2FD is 4293128957, which would
    // not stay positive in a signed 32-bit integer.
    void textoArgb_data() {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<qint64>("esperado"); // -1: rechazado
        QTest::newRow("con gato") << "#ffe3f2fd" << qint64(0xFFE3F2FD);
        QTest::newRow("con blancos") << "ff e3 f2 fd" << qint64(0xFFE3F2FD);
        // Six digits carry no alpha, so the parser adds an opaque one: e3f2fd becomes FFE3F2FD.
        QTest::newRow("seis") << "e3f2fd" << qint64(0xFFE3F2FD);
        QTest::newRow("cinco") << "e3f2f" << qint64(-1);
        // Seven digits fall between the two accepted lengths and must be refused, not padded or
        // cut.
        QTest::newRow("siete") << "fe3f2fd" << qint64(-1);
        QTest::newRow("nueve") << "ffe3f2fd0" << qint64(-1);
        QTest::newRow("diez") << "ffe3f2fd00" << qint64(-1);
        QTest::newRow("no hexadecimal") << "ffe3g2fd" << qint64(-1);
        // This text is eight characters long, so a length check alone would let it through; it is
        // the x that has to make it fail.
        QTest::newRow("prefijo 0x") << "0x12ab34" << qint64(-1);
        // Once the blanks and the # are dropped nothing is left, and that has to be a rejection
        // rather than colour 0.
        QTest::newRow("vacío") << " # " << qint64(-1);
    }
    void textoArgb() {
        QFETCH(QString, entrada);
        QFETCH(qint64, esperado);
        const auto v = ConfiguracionVentasController::parseArgbHex_(entrada);
        QCOMPARE(v ? qint64(*v) : qint64(-1), esperado);
        // The accepted rows spell the same colour in different ways, so one literal is enough to
        // check the way back to text.
        if (v) QCOMPARE(ConfiguracionVentasController::hexArgb_(*v), QStringLiteral("FFE3F2FD"));
        // An alpha of 00 must keep its zeros, otherwise the text would come out with six digits
        // and be read back as opaque.
        QCOMPARE(ConfiguracionVentasController::hexArgb_(0x00ABCDEF), QStringLiteral("00ABCDEF"));
    }

    void dialogoRechazaYAcepta() {
        QWidget ventana;
        ventana.resize(800, 600);
        ventana.show();
        auto* d = ConfiguracionVentasPantalla::crearDialogoColor(&ventana, QStringLiteral("Color"), 0xFFE0E0E0);
        // The task is kept without waiting for it, so the test can type and click while the dialog
        // is open. It finishes with the value the dialog hands back.
        auto espera = DialogoKit::abrirYEsperar(d);
        auto* campo = d->findChild<QLineEdit*>(QStringLiteral("campoArgb"));
        QCOMPARE(campo->text(), QStringLiteral("FFE0E0E0"));
        // Five characters are refused with a banner. The dialog must stay open after that, because
        // the same field and button are used again for the second attempt.
        campo->setText(QStringLiteral("12345"));
        d->findChild<QPushButton*>(QStringLiteral("guardarColor"))->click();
        QVERIFY(hastaQue([] { return AppBanner::actual() != nullptr; }));
        QCOMPARE(AppBanner::actual()->findChild<TextoLineas*>(QStringLiteral("mensajeBanner"))->texto(),
                 QStringLiteral(u"Hex inválido (usa 6 u 8 caracteres)"));
        campo->setText(QStringLiteral("e3f2fd"));
        d->findChild<QPushButton*>(QStringLiteral("guardarColor"))->click();
        // The any_cast below asks for exactly quint32; a result stored under another integer type
        // would throw std::bad_any_cast.
        const std::any r = esperar(std::move(espera));
        QCOMPARE(std::any_cast<quint32>(r), 0xFFE3F2FDu);
    }

    void guardarPie() {
        auto& ctl = c();
        // Removes the lines the controller starts with, so the indexes used below count from an
        // empty list.
        while (!ctl.lineasAzules.value().isEmpty())
            ctl.eliminarLineaAzul(0);
        for (int i = 0; i < 3; ++i)
            ctl.agregarLineaAzul();
        ctl.lineasAzules.value()[0]->ponerTexto(QStringLiteral("  primera línea "));
        ctl.lineasAzules.value()[2]->ponerTexto(QStringLiteral("segunda"));
        ctl.lineaFactura->ponerTexto(QStringLiteral(" factura "));
        esperar(ctl.guardarTodoElPie());
        // Saving trims, converts to upper case and drops the blank line: "  primera línea ", ""
        // and "segunda" are stored as two entries.
        QCOMPARE(s().pieLineasAzules.value(), (QStringList{u"PRIMERA LÍNEA"_qs, "SEGUNDA"}));
        // The separate quote settings are filled by position after the blank is dropped: the first
        // entry is the validity, the second the advance. There is no third, so the delivery text
        // is empty.
        QCOMPARE(s().pieValidezCotizacion.value(), QStringLiteral(u"PRIMERA LÍNEA"));
        QCOMPARE(s().pieAnticipoCotizacion.value(), QStringLiteral("SEGUNDA"));
        QCOMPARE(s().pieEntregaCotizacion.value(), QString());
        QCOMPARE(s().pieFacturaCotizacion.value(), QStringLiteral("FACTURA"));
        // Quitar la segunda de tres guarda la primera y la tercera.
        ctl.agregarLineaAzul();
        // Index 3 exists because saving did not remove the blank line from the controller: it
        // still holds three lines, and the added one is the fourth.
        ctl.lineasAzules.value()[3]->ponerTexto(QStringLiteral("cuarta"));
        ctl.eliminarLineaAzul(1);
        // After the removal three lines are left, at 0 to 2, so index 9 is out of range and must
        // change nothing.
        ctl.eliminarLineaAzul(9);
        esperar(ctl.guardarTodoElPie());
        QCOMPARE(s().pieLineasAzules.value(), (QStringList{u"PRIMERA LÍNEA"_qs, "SEGUNDA", "CUARTA"}));
    }

    void restaurarDeFabrica() {
        auto& ctl = c();
        // A saved "X" gives the restore something to overwrite; without it the empty text checked
        // below would prove nothing.
        ctl.lineaFactura->ponerTexto(QStringLiteral("X"));
        esperar(ctl.guardarTodoElPie());
        esperar(ctl.restaurarPiePorDefectoDeFabrica());
        QVERIFY(ctl.lineaFactura->texto().isEmpty());
        QCOMPARE(ctl.lineaAdvertencia->texto(),
                 QStringLiteral("SE COTIZO 1 METRO DE CABLE LA CANTIDAD FINAL QUE SE USE SE SUMARA AL TOTAL."));
        QCOMPARE(ctl.lineasAzules.value().size(), 3);
        QCOMPARE(ctl.lineasAzules.value()[0]->texto(), QStringLiteral("* COTIZACION VALIDA 5 DIAS"));
    }

    // Una línea larga ya guardada se ve desde su principio, y escribir sigue donde está el cursor.
    void lineasLargasSeVenDesdeElPrincipio() {
        auto& ctl = c();
        const QString larga = QStringLiteral("* EL PRECIO INCLUYE INSTALACION BASICA HASTA 20 METROS DE CABLE Y CONFIGURACION");
        // Makes sure that index 0 exists, whatever lines the controller starts with.
        if (ctl.lineasAzules.value().isEmpty()) ctl.agregarLineaAzul();
        // The text is set before the screen is built, which covers the first filling of the field.
        // The later change covers updates to a field already shown.
        ctl.lineasAzules.value()[0]->ponerTexto(larga);
        ConfiguracionVentasPantalla p;
        p.resize(420, 900);
        p.show();
        QLineEdit* e = nullptr;
        QVERIFY(hastaQue([&] {
            // The object names of the lines count from 1, so lineaAzul1 is index 0 of the list.
            // The colour labels further down count from 0.
            e = p.findChild<QLineEdit*>(QStringLiteral("lineaAzul1"));
            return e && e->text() == larga;
        }));
        // QLineEdit::setText leaves the cursor at the end, which scrolls a long text to its tail,
        // so position 0 shows that the screen moved it back.
        QCOMPARE(e->cursorPosition(), 0);
        // Lo que cambia fuera del campo también se muestra desde el principio.
        ctl.lineasAzules.value()[0]->ponerTexto(larga + QStringLiteral(" Y MAS"));
        QVERIFY(hastaQue([&] { return e->text().endsWith(QStringLiteral(" Y MAS")); }));
        QCOMPARE(e->cursorPosition(), 0);
    }

    void coloresEnLaPantalla() {
        // Saved before the screen exists; the newest colour is expected in the first position,
        // color0Texto.
        esperar(c().guardarHistorialColorCotizacion(0xFF123456));
        ConfiguracionVentasPantalla p;
        p.resize(900, 900);
        p.show();
        QVERIFY(hastaQue([&] {
            auto* t = p.findChild<QLabel*>(QStringLiteral("color0Texto"));
            return t && t->text() == QStringLiteral("FF123456");
        }));
        // The screen is already open here, so its labels have to follow the change without being
        // rebuilt by the test.
        esperar(c().restaurarHistorialColoresTarjetaPorDefecto());
        const QStringList esperados{"FFE0E0E0", "FFF8BBD0", "FF43A047", "FFFFF59D", "FFE53935", "FF6A1B9A", "FFE8F5E9"};
        QVERIFY(hastaQue([&] {
            QStringList vistos;
            for (int i = 0; i < 7; ++i) {
                auto* t = p.findChild<QLabel*>(QStringLiteral("color%1Texto").arg(i));
                // A label that is not found adds an empty string, so the list keeps its seven
                // positions and the comparison fails until the label appears.
                vistos << (t ? t->text() : QString());
            }
            return vistos == esperados;
        }));
    }
};

NUVRA_PRUEBA(PruebaConfiguracionVentas)
#include "prueba_configuracion_ventas.moc"
