/*
 * Checks the short-lived notices drawn over the application window: the banners raised through
 * AppSnackbar and the badge that names an AI engine. Most tests open a window, raise a notice with
 * a static call and read the outcome from actual() or from the notice's named child widgets. The
 * banner and the badge each keep their own current instance in shared state, so the environment is
 * reset before every test and both are closed after it. The rules that turn a title into a class,
 * or an engine key into a label, icon and colour, are checked without any window.
 */
#include "apoyo/entorno.h"
#include "apoyo/prueba.h"
#include "core/diagnostics/app_console_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_ia_motor_badge.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/texto_lineas.h"
#include "marco/registro.h"
#include "ventana_prueba.h"

#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace std::chrono_literals;

namespace {

// A replaced banner can remain a child of the window until it is deleted, so only the visible ones
// count as being on screen.
QList<AppBannerVista*> bannersVisibles(QWidget* ventana) {
    QList<AppBannerVista*> r;
    for (auto* b : ventana->findChildren<AppBannerVista*>()) {
        if (b->isVisible()) r << b;
    }
    return r;
}

// Keeps the messages in the order the console stored them, so comparing the whole list also checks
// the order and that nothing extra was recorded.
QStringList erroresUi(const AppConsoleService& consola) {
    QStringList r;
    for (const auto& e : consola.entradas.value()) {
        if (e.src == QLatin1String("UI") && e.level == AppConsoleLevel::error) r << e.msg;
    }
    return r;
}

} // namespace

class PruebaAvisos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { pruebas::reiniciarEntorno(); }
    // Several tests end with a notice still showing. Their window is a local that is gone by now,
    // so closing has to work with no window and with nothing left to close.
    void cleanup() {
        AppBanner::cerrarActual();
        AppIaMotorBadge::cerrarActual();
    }

    void laClaseSaleDelTitulo_data() {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("vacío") << ""
                               << "info";
        QTest::newRow("solo espacios") << "   "
                                       << "info";
        // A title that matches none of the word lists falls back to info, the same as a blank one.
        QTest::newRow("nombre de módulo") << "Flota"
                                          << "info";
        QTest::newRow("error") << "Error"
                               << "error";
        QTest::newRow("error al guardar") << "Error al guardar"
                                          << "error";
        QTest::newRow("falló") << "Falló la impresión"
                               << "error";
        QTest::newRow("no se pudo") << "No se pudo enviar"
                                    << "error";
        QTest::newRow("sin conexión") << "Sin conexión"
                                      << "error";
        QTest::newRow("rechazado") << "Pago rechazado"
                                   << "error";
        QTest::newRow("sin permiso") << "Sin permiso"
                                     << "aviso";
        // The accent is optional: titles typed without it must still be recognised.
        QTest::newRow("validación sin acento") << "Validacion"
                                               << "aviso";
        QTest::newRow("faltantes") << "Faltantes"
                                   << "aviso";
        // Capitals with an accent have to be folded too, as here with Ó and further down with É;
        // lowering only the ASCII letters would miss them.
        QTest::newRow("atención") << "ATENCIÓN"
                                  << "aviso";
        QTest::newRow("pendiente") << "Pendiente"
                                   << "aviso";
        // Surrounding spaces and capitals do not count, so this is treated like a plain ok.
        QTest::newRow("ok") << " OK "
                            << "exito";
        QTest::newRow("listo") << "Listo"
                               << "exito";
        QTest::newRow("éxito con mayúscula") << "Éxito"
                                             << "exito";
        QTest::newRow("copiado") << "Folio copiado"
                                 << "exito";
        QTest::newRow("creada") << "Venta creada"
                                << "exito";
        // Las listas se prueban en orden: aviso gana a éxito y error gana a todo.
        QTest::newRow("listo y falta") << "Listo, falta firma"
                                       << "aviso";
        QTest::newRow("guardado con error") << "Guardado con error"
                                            << "error";
        QTest::newRow("ok dentro de palabra") << "Bloque"
                                              << "info";
    }
    void laClaseSaleDelTitulo() {
        QFETCH(QString, titulo);
        QFETCH(QString, tipo);
        // Compares names instead of enum values, so a failing row prints a readable class.
        QCOMPARE(nombreTipoBanner(AppBanner::tipoPorTitulo(titulo)), tipo);
    }

    void unAvisoALaVez() {
        auto ventana = abrirVentanaPrueba();
        AppSnackbar::banner(QStringLiteral("Clientes"), QStringLiteral("Primero"));
        QCOMPARE(bannersVisibles(ventana.get()).size(), 1);
        // Kept to prove later that the second notice is a different widget and not the first one
        // with its text changed.
        auto* primero = bannersVisibles(ventana.get()).first();
        AppSnackbar::exito(QStringLiteral("Segundo"));
        const auto visibles = bannersVisibles(ventana.get());
        // Counted with no wait in between: the old banner must be off screen by the time the call
        // that shows the new one returns.
        QCOMPARE(visibles.size(), 1);
        QVERIFY(visibles.first() != primero);
        QCOMPARE(visibles.first()->findChild<TextoLineas*>(QStringLiteral("mensajeBanner"))->texto(),
                 QStringLiteral("Segundo"));
        QCOMPARE(AppBanner::actual(), visibles.first());
        // El primero salió al instante, sin esperar su animación de salida.
        QVERIFY(primero->parent() == nullptr || !primero->isVisible());
        AppBanner::cerrarActual();
        QVERIFY(bannersVisibles(ventana.get()).isEmpty());
        QCOMPARE(AppBanner::actual(), nullptr);
        // A second close with no current banner must do nothing; cleanup() depends on that as
        // well.
        AppBanner::cerrarActual();
    }

    void posicionYClaseDeCadaEntrada() {
        // The size is fixed because the checks below calculate with it: 900 is wide enough for the
        // card to reach its maximum width, and 640 is the height the bottom margin is measured
        // from.
        auto ventana = abrirVentanaPrueba(900, 640);
        AppSnackbar::banner(QStringLiteral("Clientes"), QStringLiteral("Arriba"));
        QVERIFY(AppBanner::actual()->arriba());
        QCOMPARE(AppBanner::actual()->rectTarjetaEnReposo().top(), AppBannerVista::margenArriba);
        QCOMPARE(AppBanner::actual()->rectTarjetaEnReposo().width(), AppBannerVista::anchoMaximo);

        AppSnackbar::OpcionesBanner abajo;
        abajo.snackPosition = SnackPosition::bottom;
        AppSnackbar::banner(QStringLiteral("Clientes"), QStringLiteral("Abajo"), abajo);
        QVERIFY(!AppBanner::actual()->arriba());
        // QRect::bottom() is the last row inside the rectangle, one less than top plus height, so
        // 1 is added to get the real lower edge before comparing it with the window height minus
        // the margin.
        QCOMPARE(AppBanner::actual()->rectTarjetaEnReposo().bottom() + 1, 640 - AppBannerVista::margenAbajo);

        AppSnackbar::error(QStringLiteral("Falló"));
        // error() is given no position and still comes out at the bottom, unlike banner(), whose
        // default is the top.
        QVERIFY(!AppBanner::actual()->arriba());
        QCOMPARE(AppBanner::actual()->nombreTipo(), QStringLiteral("error"));

        // Validación es ámbar diga lo que diga su título.
        AppSnackbar::validacion(QStringLiteral("Falta el RFC"), nullptr, QStringLiteral("Listo"));
        QCOMPARE(AppBanner::actual()->nombreTipo(), QStringLiteral("aviso"));
        QCOMPARE(AppBanner::actual()->acento(), QColor(0xFF, 0xB7, 0x4D));

        // Un acento propio cambia el color del icono y la franja, no la clase.
        AppSnackbar::OpcionesBanner color;
        color.backgroundColor = QColor(Qt::magenta);
        AppSnackbar::banner(QStringLiteral("Listo"), QStringLiteral("Hecho"), color);
        QCOMPARE(AppBanner::actual()->nombreTipo(), QStringLiteral("exito"));
        QCOMPARE(AppBanner::actual()->acento(), QColor(Qt::magenta));

        // En una ventana angosta la tarjeta deja 12 px a cada lado.
        ventana->resize(420, 640);
        // No new notice is raised after the resize; the current one must adapt to the window. With
        // 12 px on each side the card measures 420 - 24 = 396.
        QCOMPARE(AppBanner::actual()->rectTarjetaEnReposo().width(), 420 - 2 * AppBannerVista::margenLateral);
    }

    void tituloEnBlancoMuestraSoloElMensaje() {
        auto ventana = abrirVentanaPrueba();
        AppSnackbar::banner(QStringLiteral("   "), QStringLiteral("  Sin título  "));
        auto* b = AppBanner::actual();
        QCOMPARE(b->nombreTipo(), QStringLiteral("info"));
        // The title label still exists and findChild() returns hidden widgets too, so the check is
        // on its visibility and not on its absence.
        QVERIFY(!b->findChild<TextoLineas*>(QStringLiteral("tituloBanner"))->isVisible());
        QCOMPARE(b->findChild<TextoLineas*>(QStringLiteral("mensajeBanner"))->texto(),
                 QStringLiteral("Sin título"));
        // With no title, the accessible name is the trimmed message alone, with no leftover
        // separator in front.
        QCOMPARE(b->accessibleName(), QStringLiteral("Sin título"));
    }

    void losErroresLleganALaConsola() {
        auto ventana = abrirVentanaPrueba();
        // Sin consola registrada el aviso se muestra igual.
        AppSnackbar::banner(QStringLiteral("Error"), QStringLiteral("Temprano"));
        QCOMPARE(AppBanner::actual()->nombreTipo(), QStringLiteral("error"));

        // Created only now, so the earlier notice came before it and must be missing from the list
        // compared at the end.
        auto& consola = Registro::instancia().crear<AppConsoleService>();
        AppSnackbar::banner(QStringLiteral("Error"), QStringLiteral("No se guardó la venta"));
        // Here the message comes first and the title last, the reverse of banner(). The console
        // joins them as title, colon, message, giving "Cobro: Sin red".
        AppSnackbar::error(QStringLiteral("Sin red"), nullptr, QStringLiteral("Cobro"));
        // desdeContexto muestra el mismo aviso rojo sin anotarlo; éxito y avisos tampoco.
        AppSnackbar::desdeContexto(ventana->centralWidget(), QStringLiteral("Solo en pantalla"),
                                   QStringLiteral("Error"));
        QCOMPARE(AppBanner::actual()->nombreTipo(), QStringLiteral("error"));
        AppSnackbar::banner(QStringLiteral("Aviso"), QStringLiteral("Nada que anotar"));
        AppSnackbar::exito(QStringLiteral("Nada que anotar"));
        // Exact equality checks three things at once: both errors were noted, in the order they
        // were raised, and none of the other notices left an entry.
        QCOMPARE(erroresUi(consola), (QStringList{QStringLiteral("Error: No se guardó la venta"),
                                                  QStringLiteral("Cobro: Sin red")}));
    }

    void desdeContextoSinMontarNoMuestraNada() {
        auto ventana = abrirVentanaPrueba();
        // Never shown and without a parent. The test window is visible meanwhile, so if nothing
        // appears it is because of the context passed in and not for want of a window.
        QWidget suelto;
        AppSnackbar::desdeContexto(&suelto, QStringLiteral("Nada"), QStringLiteral("Clientes"));
        AppSnackbar::desdeContexto(nullptr, QStringLiteral("Nada"), QStringLiteral("Clientes"));
        QCOMPARE(AppBanner::actual(), nullptr);
        // Sin ventana a la vista el aviso se pierde sin fallar.
        ventana->hide();
        AppSnackbar::banner(QStringLiteral("Clientes"), QStringLiteral("Nadie lo ve"));
        QCOMPARE(AppBanner::actual(), nullptr);
    }

    void pasarEncimaDetieneLaCuentaYTocarFija() {
        auto ventana = abrirVentanaPrueba();
        AppSnackbar::OpcionesBanner op;
        op.duration = 500ms;
        AppSnackbar::banner(QStringLiteral("Clientes"), QStringLiteral("Cuenta atrás"), op);
        QPointer<AppBannerVista> b = AppBanner::actual();
        // Tras la animación de entrada la cuenta corre.
        QTRY_VERIFY(b->restante() < 0.95);
        // The enter and leave events are built by hand and sent straight to the banner, so the
        // result does not depend on where the real cursor is.
        QEnterEvent entrar(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(b, &entrar);
        const double congelado = b->restante();
        QTest::qWait(120);
        // Exact equality of doubles is right here: a paused countdown must not move at all during
        // the 120 ms.
        QCOMPARE(b->restante(), congelado);
        QEvent salir(QEvent::Leave);
        QCoreApplication::sendEvent(b, &salir);
        QTRY_VERIFY(b->restante() < congelado);

        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(60, 30));
        QVERIFY(b->fijado());
        const double fijo = b->restante();
        // Longer than the whole 500 ms countdown, so a banner that had not been pinned would be
        // gone by now.
        QTest::qWait(600);
        QVERIFY(b && b->isVisible());
        QCOMPARE(b->restante(), fijo);
        // Solo el botón de cerrar lo quita.
        QTest::mouseClick(b->findChild<QToolButton*>(QStringLiteral("cerrarBanner")), Qt::LeftButton);
        // Closing with the button is gradual: the banner reports at once that it is closing and
        // disappears later, which is why the next check waits.
        QVERIFY(b->cerrando());
        QTRY_VERIFY(!b || !b->isVisible());
        QCOMPARE(AppBanner::actual(), nullptr);
    }

    void alTerminarLaCuentaSeVa() {
        auto ventana = abrirVentanaPrueba();
        AppSnackbar::OpcionesBanner op;
        op.duration = 150ms;
        AppSnackbar::banner(QStringLiteral("Clientes"), QStringLiteral("Breve"), op);
        QPointer<AppBannerVista> b = AppBanner::actual();
        // The limit is far above the 150 ms of the countdown because the entry and exit animations
        // add to it. The banner may end up deleted or just hidden, and the null test goes first so
        // a deleted one is never dereferenced.
        QTRY_VERIFY_WITH_TIMEOUT(!b || !b->isVisible(), 2000);
        QCOMPARE(AppBanner::actual(), nullptr);
    }

    void etiquetaDelMotor_data() {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("etiqueta");
        QTest::newRow("gemini") << "gemini"
                                << ""
                                << "Gemini";
        QTest::newRow("mayúsculas") << "OpenAI"
                                    << ""
                                    << "OpenAI";
        // Only the part before the colon names the engine; the model after it is dropped.
        QTest::newRow("con modelo") << "groq:llama"
                                    << ""
                                    << "Groq";
        // An engine with no label of its own shows its key with the first letter in capitals:
        // "nuevo:modelo" is cut to "nuevo" and becomes "Nuevo".
        QTest::newRow("desconocido con modelo") << "nuevo:modelo"
                                                << ""
                                                << "Nuevo";
        // A name sent by the server wins over the key and is trimmed.
        QTest::newRow("nombre del servidor") << "x"
                                             << "  Mi motor "
                                             << "Mi motor";
        // Nothing is left before the colon, so the original text is returned rather than an empty
        // label.
        QTest::newRow("solo dos puntos") << ":"
                                         << ""
                                         << ":";
        // Some keys have a fixed label that capitalising the key could not produce.
        QTest::newRow("local") << "local"
                               << ""
                               << "OCR local";
        QTest::newRow("heurística") << "heuristica"
                                    << ""
                                    << "Heurística";
        QTest::newRow("vacío") << "  "
                               << ""
                               << "";
    }
    void etiquetaDelMotor() {
        QFETCH(QString, motor);
        QFETCH(QString, nombre);
        QFETCH(QString, etiqueta);
        QCOMPARE(etiquetaMotorIa(motor, nombre), etiqueta);
    }

    void iconoYColorDelMotor() {
        // The lookup ignores capitals and the model suffix, so "GEMINI:flash" gets the colour and
        // icon of gemini.
        QCOMPARE(colorAcentoMotorIa(QStringLiteral("GEMINI:flash")), QColor(0x42, 0x85, 0xF4));
        QCOMPARE(iconoMotorIa(QStringLiteral("GEMINI:flash")), QStringLiteral("auto_awesome"));
        QCOMPARE(colorAcentoMotorIa(QStringLiteral("cfdi_xml")), QColor(0x7C, 0x3A, 0xED));
        QCOMPARE(iconoMotorIa(QStringLiteral("cfdi_xml")), QStringLiteral("description"));
        // A key without its own colour still gets a valid accent, the default one.
        QCOMPARE(colorAcentoMotorIa(QStringLiteral("otro")), QColor(0x2E, 0xC4, 0xE0));
    }

    void unaInsigniaALaVezYAparteDeLosAvisos() {
        auto ventana = abrirVentanaPrueba();
        AppSnackbar::banner(QStringLiteral("Clientes"), QStringLiteral("Convive"));
        AppIaMotorBadge::mostrar(QStringLiteral("gemini"), {}, QStringLiteral("SKU con"));
        // A guarded pointer, since the second badge replaces this one and it may already be
        // deleted when it is checked again.
        QPointer<AppIaMotorBadgeVista> primera = AppIaMotorBadge::actual();
        QVERIFY(primera);
        AppIaMotorBadge::mostrar(QStringLiteral("cfdi_xml"), {}, QStringLiteral("Leído con"));
        auto* segunda = AppIaMotorBadge::actual();
        QVERIFY(segunda && segunda != primera);
        // The accessible name joins the prefix passed in, a space and the engine's label, here
        // "Leído con" and "XML CFDI".
        QCOMPARE(segunda->accessibleName(), QStringLiteral("Leído con XML CFDI"));
        // The badge must let clicks through to whatever lies beneath it.
        QVERIFY(segunda->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(!primera || !primera->isVisible());
        // The banner raised at the start outlives both badges: replacing a badge closes only the
        // previous badge.
        QVERIFY(AppBanner::actual() && AppBanner::actual()->isVisible());
        // Sin motor ni nombre no se muestra nada y la insignia de antes sigue.
        AppIaMotorBadge::mostrar({}, {}, QStringLiteral("SKU con"));
        // The empty call must return before closing anything; otherwise the badge on screen would
        // be lost with nothing to take its place.
        QCOMPARE(AppIaMotorBadge::actual(), segunda);
    }
};

NUVRA_PRUEBA(PruebaAvisos)
#include "prueba_avisos.moc"
