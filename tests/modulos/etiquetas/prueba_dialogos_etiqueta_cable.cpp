/*
 * Drives the cable label dialogs as a user would, and also checks the two plain functions that
 * turn typed measures into a roll and pick the preselected one. A dialog call returns a task: the
 * test starts it, waits until the card shows in ventana_, works its widgets by object name and
 * then takes the answer with esperar. An empty optional is the answer of a cancelled dialog. The
 * window and the registry are rebuilt before a test or data row and dropped after it.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_prueba.h"
#include "marco/registro.h"
#include "modulos/etiquetas_cable/dialogos_etiqueta_cable.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;

// Los tres diálogos de las etiquetas de cable: el rollo, las copias y ocultar.
class PruebaDialogosEtiquetaCable : public QObject {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;

    // Looks for a visible card, because a closed one may still be a child of the window when the
    // same dialog opens again. Null means "not yet", which suits the QTRY_VERIFY calls that poll
    // it.
    DialogoTarjeta* abierto(const char* nombre) {
        for (auto* d : ventana_->findChildren<DialogoTarjeta*>(QString::fromLatin1(nombre)))
            if (d->isVisible()) return d;
        return nullptr;
    }
    // Gives null when the name or the type does not match, and callers use the result directly, so
    // renaming a widget in the dialog crashes the test instead of failing a check.
    template <class T> T* en(QWidget* d, const char* nombre) { return d->findChild<T*>(QString::fromLatin1(nombre)); }

private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        Registro::instancia().crear<AppSettingsService>();
        ventana_ = abrirVentanaPrueba(1000, 800);
        AppBanner::cerrarActual();
    }
    void cleanup() {
        // The window goes first, so its widgets are destroyed while the services in the registry
        // still exist.
        ventana_.reset();
        AppBanner::cerrarActual();
        Registro::instancia().limpiar();
    }

    // "Otra medida": coma decimal, cola vacía como 0, los límites de largo y cola y el nombre.
    void otraMedida_data() {
        QTest::addColumn<QString>("largo");
        QTest::addColumn<QString>("cola");
        // An empty nombre marks a row where the measures must be refused; its two numbers are then
        // not compared.
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<double>("bandera");
        QTest::addColumn<double>("colaMm");
        // The comma is read as a decimal point and the name is written with a point. A tail of 0
        // is left out of the name.
        QTest::newRow("coma y cola vacía") << "40,5" << "" << "12 x 40.5 mm" << 40.5 << 0.0;
        // Both ends of a range are accepted: 5 and 300 pass while 4.9 and 300.5 fail, and a tail
        // of 200 passes while 200.5 fails.
        QTest::newRow("largo 5") << "5" << "0" << "12 x 5 mm" << 5.0 << 0.0;
        QTest::newRow("largo 300") << "300" << "0" << "12 x 300 mm" << 300.0 << 0.0;
        QTest::newRow("cola 200") << "60" << "200" << "12 x 60 + 200 mm" << 60.0 << 200.0;
        QTest::newRow("con cola") << "60" << "20" << "12 x 60 + 20 mm" << 60.0 << 20.0;
        // A lone comma is text that is not a number, so it is refused, unlike an empty tail.
        QTest::newRow("cola ilegible") << "60" << "," << "" << 0.0 << 0.0;
        QTest::newRow("largo 4.9") << "4.9" << "0" << "" << 0.0 << 0.0;
        QTest::newRow("largo 300.5") << "300.5" << "0" << "" << 0.0 << 0.0;
        QTest::newRow("cola 200.5") << "60" << "200.5" << "" << 0.0 << 0.0;
        QTest::newRow("largo vacío") << "" << "0" << "" << 0.0 << 0.0;
    }
    void otraMedida() {
        QFETCH(QString, largo);
        QFETCH(QString, cola);
        QFETCH(QString, nombre);
        QFETCH(double, bandera);
        QFETCH(double, colaMm);
        // With true the typed texts decide the measures: the known roll passed here does not come
        // back, and the width is 12 in the accepted rows.
        const auto r = resultadoRolloEtiquetaCable(true, rollosConocidosEtiquetaCable().first(), largo, cola);
        QCOMPARE(r.has_value(), !nombre.isEmpty());
        // Refused rows end here, before the optional is read.
        if (!r) return;
        QCOMPARE(r->nombre, nombre);
        QCOMPARE(r->anchoMm, 12.0);
        QCOMPARE(r->banderaMm, bandera);
        QCOMPARE(r->colaMm, colaMm);
        QVERIFY(!r->etiquetas);
    }

    // El rollo de cable guardado con otra cuenta de etiquetas se preselecciona; uno propio
    // deja el de cable.
    void preseleccion() {
        RolloNiimbot cable = rollosConocidosEtiquetaCable().first();
        // The count alone must not stop the match with the known roll.
        cable.etiquetas = 200;
        QCOMPARE(rolloPreseleccionadoEtiquetaCable(cable).nombre, QStringLiteral("T12.5*74+35 WHITE Cable"));
        RolloNiimbot treinta = rollosConocidosEtiquetaCable()[2];
        QCOMPARE(rolloPreseleccionadoEtiquetaCable(treinta).nombre, QStringLiteral("12 x 30 mm"));
        // 12 x 55 + 10 mm matches no known roll, so the choice falls back to the first one, as it
        // does with no roll.
        const auto propio = resultadoRolloEtiquetaCable(true, cable, QStringLiteral("55"), QStringLiteral("10"));
        QCOMPARE(rolloPreseleccionadoEtiquetaCable(propio).nombre, QStringLiteral("T12.5*74+35 WHITE Cable"));
        QCOMPARE(rolloPreseleccionadoEtiquetaCable(std::nullopt).nombre, QStringLiteral("T12.5*74+35 WHITE Cable"));
    }

    // En el diálogo: "Otra medida" y luego un rollo conocido da el conocido; una medida fuera
    // de rango avisa y deja el diálogo abierto; tocar fuera es "Cancelar".
    void dialogoDelRollo() {
        auto tarea = dialogoElegirRollo(rollosConocidosEtiquetaCable()[1], QStringLiteral("El rollo 123 no está en la lista."),
                                        QStringLiteral("Rollo nuevo"));
        DialogoTarjeta* d = nullptr;
        QTRY_VERIFY((d = abierto("dialogoElegirRollo")));
        // The radio names follow the position in the known list: index 1 was passed, so rollo1
        // starts checked.
        QVERIFY(en<QRadioButton>(d, "rollo1")->isChecked());
        QVERIFY(!en<QWidget>(d, "camposOtraMedida")->isVisible());
        en<QRadioButton>(d, "otraMedida")->click();
        QVERIFY(en<QWidget>(d, "camposOtraMedida")->isVisible());
        QCOMPARE(en<QLineEdit>(d, "largo")->text(), QStringLiteral("40"));
        QCOMPARE(en<QLineEdit>(d, "cola")->text(), QStringLiteral("0"));
        // Going back to a known roll must discard the 40 and 0 offered for the custom measure.
        en<QRadioButton>(d, "rollo2")->click();
        en<QPushButton>(d, "usar")->click();
        const auto elegido = esperar(std::move(tarea));
        QVERIFY(elegido);
        QCOMPARE(elegido->nombre, QStringLiteral("12 x 30 mm"));

        auto otra = dialogoElegirRollo(std::nullopt, QString(), QStringLiteral("Rollo nuevo"));
        QTRY_VERIFY((d = abierto("dialogoElegirRollo")));
        QVERIFY(en<QRadioButton>(d, "rollo0")->isChecked());
        en<QRadioButton>(d, "otraMedida")->click();
        auto* largo = en<QLineEdit>(d, "largo");
        largo->clear();
        // The field drops the letter but keeps the comma, leaving 4,9, which is under the minimum
        // of 5 and so triggers the notice below.
        QTest::keyClicks(largo, QStringLiteral("4a,9"));
        QCOMPARE(largo->text(), QStringLiteral("4,9"));
        en<QPushButton>(d, "usar")->click();
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Revisa las medidas"));
        QVERIFY(d->isVisible());
        // The point lies within the dialog widget but outside the drawn card, so it counts as
        // touching outside.
        QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(esperar(std::move(otra)), std::optional<RolloNiimbot>());
    }

    // Las copias van de 1 a 99: menos apagado en 1, más en 99; "Cancelar" no da nada.
    void dialogoDeCopias() {
        auto tarea = dialogoCopias(QStringLiteral("Reimprimir"));
        DialogoTarjeta* d = nullptr;
        QTRY_VERIFY((d = abierto("dialogoCopias")));
        auto* menos = en<QToolButton>(d, "menosCopias");
        auto* mas = en<QToolButton>(d, "masCopias");
        QVERIFY(!menos->isEnabled());
        // The count starts at 1, so 98 clicks reach 99; one click on the minus button then gives
        // the 98 expected below.
        for (int i = 0; i < 98; ++i)
            mas->click();
        QCOMPARE(en<QLabel>(d, "cuentaCopias")->text(), QStringLiteral("99"));
        QVERIFY(!mas->isEnabled());
        QVERIFY(menos->isEnabled());
        menos->click();
        en<QPushButton>(d, "imprimir")->click();
        QCOMPARE(esperar(std::move(tarea)), std::optional<int>(98));

        auto otra = dialogoCopias(QStringLiteral("Reimprimir"));
        QTRY_VERIFY((d = abierto("dialogoCopias")));
        en<QPushButton>(d, "cancelar")->click();
        QCOMPARE(esperar(std::move(otra)), std::optional<int>());
    }

    void confirmarOcultar_data() {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<bool>("respuesta");
        QTest::newRow("Aceptar") << "confirmar" << true;
        QTest::newRow("Cancelar") << "cancelar" << false;
    }
    void confirmarOcultar() {
        QFETCH(QString, boton);
        QFETCH(bool, respuesta);
        // The reaction is set up before the dialog opens, because esperar does not return until
        // the dialog is answered. Capturing by reference works since the answer arrives before
        // this slot ends.
        alAparecer<PaginaModal>([&](PaginaModal* p) {
            QCOMPARE(p->findChild<QPushButton*>(QStringLiteral("confirmar"))->text(), QStringLiteral("Aceptar"));
            p->findChild<QPushButton*>(boton)->click();
        });
        QCOMPARE(esperar(dialogoConfirmar(QStringLiteral("¿Ocultar la etiqueta RACK-1?"))), respuesta);
    }
};

NUVRA_PRUEBA(PruebaDialogosEtiquetaCable)
#include "prueba_dialogos_etiqueta_cable.moc"
