/*
 * Exercises the Mercado Pago reconciliation screen against a fake server, and checks on their own
 * the functions behind it: card buttons, status texts, the filter and the tabular, CSV and PDF
 * report. The screen tests register canned responses first, open the screen with abrir(), which
 * waits for the first load, click painted buttons through pulsar(), and then read the banner, the
 * controller's values and the requests the server received. The fixture supplies that server and a
 * hand-moved clock, set to 15 March 2026 so that date ranges are repeatable. Work is asynchronous,
 * so a response must be registered before the action that asks for it, and results are polled with
 * hastaQue.
 */
#include "apoyo/archivos_falsos.h"
#include "apoyo/prueba.h"
#include "core/pdf/herramientas_pdf.h"
#include "core/platform/plataforma_archivos.h"
#include "core/settings/app_settings_service.h"
#include "core/theme/app_theme.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/dialogo_tarjeta.h"
#include "marco/lanzar.h"
#include "marco/plataforma/carpetas_app.h"
#include "modulos/almacen/services/pdf_reporte_almacen_base.h"
#include "modulos/mercadopago_conciliacion/dialogo_folio_venta_mp.h"
#include "modulos/mercadopago_conciliacion/mercadopago_conciliacion_binding.h"
#include "modulos/mercadopago_conciliacion/mercadopago_conciliacion_controller.h"
#include "modulos/mercadopago_conciliacion/mercadopago_conciliacion_pantalla.h"
#include "modulos/mercadopago_conciliacion/tarjeta_cobro_conciliacion.h"
#include "modulos/mercadopago_config/apoyo_terminal.h"
#include "services/api_empresa_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QRegularExpression>
#include <QStackedWidget>
#include <ctime>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Goes through desdeMapa instead of filling fields, so the charge carries whatever defaults the
// parser applies. Keys in extra win over the base values of cobroMp: {"monto", 1000} replaces its
// 150.
CobroTerminal cobroConciliacion(qint64 id, const char* estado, Json extra = Json::object()) {
    return CobroTerminal::desdeMapa(cobroMp(id, estado, std::move(extra))["cobro"]);
}

// The totals are constants that do not follow the rows: even an empty array reports 2 charges and
// 1250.5. That mismatch lets a test tell the server's totals apart from a sum made on the screen.
// The three amounts agree with each other: 1250.5 - 40 = 1210.5.
Json listaCobros(Json cobros) {
    return Json{{"cobros", std::move(cobros)},
                {"totales",
                 {{"cobros", 2},
                  {"totalTerminalMp", 1250.5},
                  {"comisionTerminalMp", 40},
                  {"netoTerminalMp", 1210.5},
                  {"sinAplicar", 1}}}};
}

// Keeps the order in which the buttons are returned, so comparing two lists checks the order as
// well as the texts.
QStringList textosBotones(const CobroTerminal& c) {
    QStringList r;
    for (const auto& b : botonesCobroConciliacionMp(c))
        r << b.texto;
    return r;
}

// La zona horaria del proceso, cambiada solo mientras vive.
class ZonaHorariaPrueba {
public:
    // The old value is read in the initializer list, before the body overwrites TZ. Swapping the
    // two would store the new zone as the old one.
    explicit ZonaHorariaPrueba(const QByteArray& zona)
        : anterior_(qgetenv("TZ")) {
        qputenv("TZ", zona);
        // Changing the variable is not enough: tzset makes the C library read TZ again and
        // recompute its offsets.
        tzset();
    }
    // Runs on leaving the test's scope, which includes the early return of a failed QCOMPARE, so
    // the next data row does not start in this zone.
    ~ZonaHorariaPrueba() {
        qputenv("TZ", anterior_);
        tzset();
    }

private:
    QByteArray anterior_;
};

} // namespace

// Qt Test calls init() before and cleanup() after each test function and each of its data rows, so
// requests counted in one case do not add to the next.
class PruebaConciliacionMp : public QObject, protected MontajeTerminal {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Owned by ventana_ since setCentralWidget takes the widget over. It is valid from abrir()
    // until cleanup() destroys the window, and must not be deleted here.
    MercadoPagoConciliacionPantalla* pantalla_ = nullptr;

    // Looks the controller up on each call instead of keeping a reference. The binding run in
    // abrir() comes before its first use.
    MercadoPagoConciliacionController& c() { return buscar<MercadoPagoConciliacionController>(); }
    // Expects the response for the list to be registered already. The binding runs before the
    // screen is built, and the wait asks for two things: that the request reached the server and
    // that loading ended. With the second alone, a load that has not started yet would look like
    // one that has finished. A failed load ends the wait too, which the HTTP 500 test relies on.
    void abrir() {
        MercadoPagoConciliacionBinding().dependencies();
        pantalla_ = new MercadoPagoConciliacionPantalla;
        ventana_->setCentralWidget(pantalla_);
        QVERIFY(hastaQue(
            [this] { return backend_->cuantas("GET", "/mercadopago/cobros") > 0 && !c().cargando.value(); }));
    }
    // Pulsa un botón de la tarjeta de la fila dada, como el usuario.
    void pulsar(int fila, const QString& texto) {
        // The card's buttons are painted by the delegate and are not widgets, so findChild cannot
        // reach them. The click point is worked out with the same geometry functions the delegate
        // offers.
        QListView* lista = pantalla_->lista();
        // visualRect needs a shown list with rows in it; before that there is no useful rectangle
        // to click on.
        QVERIFY(hastaQue([lista] { return lista->isVisible() && lista->model()->rowCount() > 0; }));
        const QModelIndex indice = lista->model()->index(fila, 0);
        const QRect tarjeta = DelegadoCobroConciliacionMp::rectTarjeta(lista->visualRect(indice));
        // Read from the model at the moment of the click, because the set of buttons depends on
        // the charge's current state and an earlier action may have changed it.
        const CobroTerminal cobro = pantalla_->modelo()->en(fila);
        const auto botones = botonesCobroConciliacionMp(cobro);
        const auto rects = DelegadoCobroConciliacionMp::rectsBotones(tarjeta, cobro);
        // botones and rects come from the same charge and share their order, so the index found by
        // text selects the rectangle to click.
        for (qsizetype i = 0; i < botones.size(); ++i)
            if (botones[i].texto == texto) {
                // An item view receives its mouse events in the viewport, and visualRect is
                // expressed in viewport coordinates.
                QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, rects[i].center());
                return;
            }
        // Reached when the charge does not offer that button in its present state, so a wrong
        // expectation fails here by name and not later as a missing request.
        QFAIL(qPrintable(QStringLiteral("Sin botón ") + texto));
    }

private Q_SLOTS:
    // montarTerminal() creates reloj_, so it has to run before the clock is set. With this date
    // the default range of the screen is 8 to 15 March 2026.
    void init() {
        montarTerminal();
        reloj_->fijar(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        ventana_ = abrirVentanaPrueba(1100, 800);
    }
    // The window goes first, so the screen is destroyed while the services it uses are still
    // mounted. The file platform is replaced here, and not at the end of the Excel test, so that
    // it also happens when that test stops halfway.
    void cleanup() {
        ventana_.reset();
        desmontarTerminal();
        PlataformaArchivos::reemplazar(nullptr);
    }

    // One zone with a clock change inside the range and one without, where seven days do last 7 ×
    // 24 hours and both ways of counting agree.
    void rangoDeSieteDiasDeCalendario_data() {
        QTest::addColumn<QByteArray>("zona");
        QTest::newRow("Ciudad de México") << QByteArray("America/Mexico_City");
        // Ahí el horario de verano empieza el 8 de marzo: ese día tiene 23 horas.
        QTest::newRow("Tijuana") << QByteArray("America/Tijuana");
    }
    // The range goes back seven calendar days, 15 - 7 = 8, and not 604 800 seconds. In Tijuana the
    // 8th lasts 23 hours, so subtracting the seconds from midnight of the 15th lands at 23:00 on
    // the 7th, one day too early.
    void rangoDeSieteDiasDeCalendario() {
        QFETCH(QByteArray, zona);
        // Has to exist before the dates below are built and stay alive until the screen has made
        // its request.
        ZonaHorariaPrueba tz(zona);
        // La zona sí cambió: ahí restar 604 800 s a la medianoche da otro día.
        if (zona == "America/Tijuana")
            QCOMPARE(QDate(2026, 3, 15).startOfDay().addSecs(-604800).date(), QDate(2026, 3, 7));
        // Set again because the date in init() was built under the previous zone: 10:00 there may
        // be another instant here.
        reloj_->fijar(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        backend_->responder("GET", "/mercadopago/cobros", 200, listaCobros(Json::array()));
        abrir();
        // The first request is the one the screen sends on opening, with its default range.
        const PeticionRecibida p = backend_->peticiones("GET", "/mercadopago/cobros").first();
        QCOMPARE(p.parametro(QStringLiteral("desde")), QStringLiteral("2026-03-08"));
        QCOMPARE(p.parametro(QStringLiteral("hasta")), QStringLiteral("2026-03-15"));
        // The button repeats the range that was sent, so the text on screen and the query are
        // checked against the same two dates.
        QCOMPARE(pantalla_->findChild<QPushButton*>(QStringLiteral("btnRangoMp"))->text(),
                 QStringLiteral(u"2026-03-08 → 2026-03-15"));
    }

    // Each row gives the charge's fields and the exact buttons, label and colour expected. The
    // primary and error colours are taken from the theme, so those rows follow a change of
    // palette; orange and green are fixed values.
    void botonesYEstadoSegunElCobro_data() {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("origen");
        QTest::addColumn<bool>("aplicado");
        QTest::addColumn<double>("reembolsado");
        QTest::addColumn<QStringList>("botones");
        QTest::addColumn<QString>("etiqueta");
        QTest::addColumn<QString>("color");
        const QString naranja = QStringLiteral("#ef6c00");
        const QString verde = QStringLiteral("#388e3c");
        const QString primario = AppTheme::light().colores.primary.name();
        const QString error = AppTheme::light().colores.error.name();
        // Approved but not applied allows both linking and refunding. The origin changes just the
        // middle button: VENTA links to a sale, ABONO registers an abono.
        QTest::newRow("venta aprobada sin aplicar")
            << "APROBADO"
            << "VENTA" << false << 0.0 << QStringList{"Refrescar", "Ligar a venta", "Reembolsar"}
            << "Aprobado sin aplicar" << naranja;
        QTest::newRow("abono aprobado sin aplicar")
            << "APROBADO"
            << "ABONO" << false << 0.0 << QStringList{"Refrescar", "Registrar abono", "Reembolsar"}
            << "Aprobado sin aplicar" << naranja;
        // While payment is pending there is nothing to link or refund, and the one action besides
        // refreshing is to cancel.
        QTest::newRow("esperando pago") << "PENDIENTE"
                                        << "VENTA" << false << 0.0 << QStringList{"Refrescar", "Cancelar"}
                                        << "Esperando pago" << primario;
        // 100 - 99.995 leaves 0.005, less than a cent, so there is nothing left to refund and the
        // button goes away.
        QTest::newRow("casi todo reembolsado")
            << "REEMBOLSO_PARCIAL"
            << "VENTA" << true << 99.995 << QStringList{"Refrescar"} << "Reembolso parcial" << verde;
        // 100 - 99.99 leaves 0.01, which can still be refunded. Together with the previous row
        // this puts the limit above half a cent and no higher than one cent, with room for the
        // rounding of a double.
        QTest::newRow("un centavo por reembolsar")
            << "REEMBOLSO_PARCIAL"
            << "VENTA" << true << 99.99 << QStringList{"Refrescar", "Reembolsar"} << "Reembolso parcial"
            << verde;
        QTest::newRow("rechazado") << "RECHAZADO"
                                   << "VENTA" << false << 0.0 << QStringList{"Refrescar"} << "Rechazado"
                                   << error;
    }
    void botonesYEstadoSegunElCobro() {
        QFETCH(QString, estado);
        QFETCH(QString, origen);
        QFETCH(bool, aplicado);
        QFETCH(double, reembolsado);
        QFETCH(QStringList, botones);
        QFETCH(QString, etiqueta);
        QFETCH(QString, color);
        // Starts from a valid parsed charge and overwrites the fields that decide the result. The
        // amount of 100 is what the refund columns are measured against.
        CobroTerminal cobro = cobroConciliacion(1, "APROBADO");
        cobro.estado = estado;
        cobro.origen = origen;
        cobro.aplicado = aplicado;
        cobro.monto = 100;
        cobro.montoReembolsado = reembolsado;
        QCOMPARE(textosBotones(cobro), botones);
        // Texts and colour come from the same charge used for the buttons, so a row describes one
        // complete card.
        const TextosCobroConciliacionMp t = textosCobroConciliacionMp(cobro);
        QCOMPARE(t.estado, etiqueta);
        QCOMPARE(t.colorEstado.name(), color);
    }

    // Of the five states, RECHAZADO and DESCONOCIDO pass. PENDIENTE may still be paid, and
    // APROBADO and REEMBOLSADO were collected at some point, so they stay out.
    void filtroCanceladosNoMuestraPendientesNiCobrados() {
        const QList<CobroTerminal> cobros{cobroConciliacion(1, "PENDIENTE"), cobroConciliacion(2, "APROBADO"),
                                          cobroConciliacion(3, "REEMBOLSADO"),
                                          cobroConciliacion(4, "RECHAZADO"),
                                          cobroConciliacion(5, "DESCONOCIDO")};
        QList<qint64> ids;
        for (const auto& cobro : cobros)
            if (pasaFiltroConciliacionMp(cobro, FiltroConciliacionMp::fallidos)) ids << cobro.idPagoTerminal;
        // Comparing ids in order also shows that no charge passes twice.
        QCOMPARE(ids, (QList<qint64>{4, 5}));
    }

    // Neither of the two charges is pending, so the chosen filter leaves the list empty. The
    // totals must stay those of the whole range, and changing the filter must not send another
    // request.
    void filtroLocalSinRecargarYTotalesDelRango() {
        backend_->responder(
            "GET", "/mercadopago/cobros", 200,
            listaCobros(Json::array({cobroMp(1, "APROBADO")["cobro"], cobroMp(2, "RECHAZADO")["cobro"]})));
        abrir();
        QVERIFY(hastaQue([this] { return pantalla_->modelo()->rowCount() == 2; }));
        auto* filtro = pantalla_->findChild<QComboBox*>(QStringLiteral("cmbFiltroMp"));
        QCOMPARE(filtro->count(), 6);
        filtro->setCurrentIndex(3); // "Esperando pago"
        // QComboBox emits activated for a choice made by the user and not for setCurrentIndex, so
        // the signal is sent by hand after moving the index.
        emit filtro->activated(3);
        auto* vacio = pantalla_->findChild<QLabel*>(QStringLiteral("vacioConciliacionMp"));
        QVERIFY(hastaQue([vacio] { return vacio->isVisible(); }));
        QCOMPARE(vacio->text(), QStringLiteral("Sin cobros en el periodo"));
        // Still 2 with no card on screen: the figure comes from the server's totals block and not
        // from the visible rows.
        QCOMPARE(pantalla_->findChild<QLabel*>(QStringLiteral("totalCobradoMpEtiqueta"))->text(),
                 QStringLiteral("Cobrado (2)"));
        QCOMPARE(pantalla_->findChild<QLabel*>(QStringLiteral("totalCobradoMp"))->text(),
                 QStringLiteral("$1,250.50"));
        QCOMPARE(pantalla_->findChild<QLabel*>(QStringLiteral("totalSinAplicarMp"))->text(),
                 QStringLiteral("1"));
        // One request, the one from opening the screen: filtering worked on the charges already in
        // memory.
        QCOMPARE(backend_->cuantas("GET", "/mercadopago/cobros"), 1);
    }

    // The text shown joins the server's mensaje with the HTTP status. The list is hidden, so an
    // error cannot be mistaken for a period without charges.
    void cargaFallidaMuestraSuTextoEnLugarDeLasTarjetas() {
        backend_->responder("GET", "/mercadopago/cobros", 500, Json{{"mensaje", "Sin credenciales"}});
        abrir();
        auto* error = pantalla_->findChild<QLabel*>(QStringLiteral("errorConciliacionMp"));
        QVERIFY(hastaQue([error] { return error->isVisible(); }));
        QCOMPARE(error->text(), QStringLiteral("Sin credenciales (HTTP 500)"));
        QVERIFY(!pantalla_->lista()->isVisible());
    }

    // The controller runs one action at a time. Charge 1 is kept busy by a slow response while two
    // clicks land on charge 2, and both must be ignored without reaching the server.
    void otraAccionMientrasCorreUnaNoMandaNada() {
        backend_->responder(
            "GET", "/mercadopago/cobros", 200,
            listaCobros(Json::array({cobroMp(1, "PENDIENTE")["cobro"], cobroMp(2, "PENDIENTE")["cobro"]})));
        // The 300 ms have to outlast the two clicks below; with an immediate answer the guard
        // would have nothing to block.
        backend_->responder("GET", "/mercadopago/cobros/1",
                            RespuestaFalsa::json(200, cobroMp(1, "APROBADO")).conRetraso(300));
        abrir();
        pulsar(0, QStringLiteral("Refrescar"));
        // procesando holds the id of the charge being worked on and is empty at rest. Without this
        // wait the next clicks could arrive before the first action has begun.
        QVERIFY(hastaQue([this] { return c().procesando.value() == 1; }));
        pulsar(1, QStringLiteral("Refrescar"));
        pulsar(1, QStringLiteral("Cancelar"));
        // The absence of requests is checked once the first action has ended, so the count covers
        // the whole time it was running.
        QVERIFY(hastaQue([this] { return !c().procesando.value(); }));
        QCOMPARE(backend_->cuantas("GET", "/mercadopago/cobros/2"), 0);
        QCOMPARE(backend_->cuantas("POST", "/mercadopago/cobros/2/cancelar"), 0);
        // The answer replaced the charge in the list: it was PENDIENTE when loaded and no second
        // load took place.
        QCOMPARE(c().cobros.value().first().estado, QStringLiteral("APROBADO"));
        // The last request is the refresh of charge 1, given that charge 2 sent nothing. Its
        // refrescar=1 sets it apart from a plain read.
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("refrescar")), QStringLiteral("1"));
    }

    // A single click sends the cancellation; there is no dialog to accept in between.
    void cancelarSinConfirmarYAvisa() {
        backend_->responder("GET", "/mercadopago/cobros", 200,
                            listaCobros(Json::array({cobroMp(3, "PENDIENTE")["cobro"]})));
        backend_->responder("POST", "/mercadopago/cobros/3/cancelar", 200, cobroMp(3, "CANCELADO"));
        abrir();
        pulsar(0, QStringLiteral("Cancelar"));
        QVERIFY(hastaQue([] { return textoBannerMp() == QStringLiteral("Cobro #3: Cancelado"); }));
        // The registered list still says PENDIENTE, so this state can only come from the response
        // to the cancellation, applied to the charge in memory.
        QCOMPARE(c().cobros.value().first().estado, QStringLiteral("CANCELADO"));
    }

    // A rejected action must leave the charge as it was and release procesando. If it stayed set,
    // the one-at-a-time guard would block the actions that follow.
    void accionFallidaAvisaUnaVez() {
        backend_->responder("GET", "/mercadopago/cobros", 200,
                            listaCobros(Json::array({cobroMp(3, "PENDIENTE")["cobro"]})));
        backend_->responder("POST", "/mercadopago/cobros/3/cancelar", 409, Json{{"mensaje", "Ya se cobró"}});
        abrir();
        pulsar(0, QStringLiteral("Cancelar"));
        QVERIFY(hastaQue([] { return textoBannerMp() == QStringLiteral("Ya se cobró (HTTP 409)"); }));
        QCOMPARE(c().cobros.value().first().estado, QStringLiteral("PENDIENTE"));
        QVERIFY(!c().procesando.value());
    }

    // The charge has origin ABONO but no sale id, so there is nothing to register it against. The
    // problem is reported before sending anything.
    void abonoSinVentaNoSeLiga() {
        backend_->responder(
            "GET", "/mercadopago/cobros", 200,
            listaCobros(Json::array({cobroMp(4, "APROBADO", {{"origen", "ABONO"}})["cobro"]})));
        abrir();
        pulsar(0, QStringLiteral("Registrar abono"));
        QVERIFY(hastaQue(
            [] { return textoBannerMp() == QStringLiteral("El cobro de abono no tiene venta asociada."); }));
        // With no arguments cuantas() counts requests of every kind, and the single one is the
        // initial load.
        QCOMPARE(backend_->cuantas(), 1);
    }

    // Follows the link from the button to the updated card: the dialog asks for a folio, the
    // trimmed text is sent, and the response marks the charge as applied without loading the list
    // again.
    void ligarVentaMandaElFolioTecleado() {
        backend_->responder("GET", "/mercadopago/cobros", 200,
                            listaCobros(Json::array({cobroMp(
                                5, "APROBADO", {{"mpPaymentId", "123"}, {"monto", 1500}})["cobro"]})));
        backend_->responder(
            "POST", "/mercadopago/cobros/5/aplicar", 200,
            cobroMp(5, "APROBADO", {{"mpPaymentId", "123"}, {"aplicado", true}, {"folioVenta", "V-100"}}));
        abrir();
        pulsar(0, QStringLiteral("Ligar a venta"));
        DialogoTarjeta* d = nullptr;
        QVERIFY(hastaQue([&] { return (d = visibleDeTipo<DialogoTarjeta>()) != nullptr; }));
        // The dialog identifies the charge by its payment number, and its amount has two decimals
        // and no thousands separator: 1500 becomes $1500.00.
        QCOMPARE(
            d->findChild<QLabel*>(QStringLiteral("textoFolioVenta"))->text(),
            QStringLiteral(
                u"Cobro 123 por $1500.00. Escribe el folio de la venta que pagó (el total debe coincidir)."));
        auto* campo = d->findChild<AppTextfieldRedondeado*>();
        // The surrounding spaces are deliberate: the request body below must carry exactly V-100.
        campo->setTexto(QStringLiteral("  V-100 "));
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnLigar")), Qt::LeftButton);
        // The second request is the link, the first being the load. Waiting for it makes ultima()
        // refer to the right one.
        QVERIFY(backend_->esperarPeticiones(2));
        QCOMPARE(backend_->ultima().json(), (Json{{"folio", "V-100"}}));
        QVERIFY(
            hastaQue([] { return textoBannerMp() == QStringLiteral("Cobro 123 ligado a la venta V-100"); }));
        QVERIFY(c().cobros.value().first().aplicado);
        // Los totales solo cambian con la siguiente carga.
        QCOMPARE(c().totales.value()->sinAplicar, 1);
    }

    // Con otra acción corriendo, "Ligar a venta" no pide el folio para tirarlo: lo dice antes;
    // y si una empieza mientras se teclea, lo dice al confirmar en lugar de callar.
    void ligarMientrasCorreOtraAccionLoDice() {
        backend_->responder(
            "GET", "/mercadopago/cobros", 200,
            listaCobros(Json::array({cobroMp(1, "PENDIENTE")["cobro"], cobroMp(5, "APROBADO")["cobro"]})));
        // The 400 ms keep charge 1 busy long enough to click on charge 5 and see the warning.
        backend_->responder("GET", "/mercadopago/cobros/1",
                            RespuestaFalsa::json(200, cobroMp(1, "APROBADO")).conRetraso(400));
        abrir();
        pulsar(0, QStringLiteral("Refrescar"));
        QVERIFY(hastaQue([this] { return c().procesando.value() == 1; }));
        pulsar(1, QStringLiteral("Ligar a venta"));
        QVERIFY(hastaQue(
            [] { return textoBannerMp() == QStringLiteral("Espera a que termine la acción en curso"); }));
        // The warning takes the place of the dialog, so no folio is typed in vain.
        QVERIFY(visibleDeTipo<DialogoTarjeta>() == nullptr);
        QVERIFY(hastaQue([this] { return !c().procesando.value(); }));

        // The second half expects the same text again. A banner left over from the first half
        // would satisfy that wait before anything had happened.
        AppBanner::cerrarActual();
        pulsar(1, QStringLiteral("Ligar a venta"));
        DialogoTarjeta* d = nullptr;
        QVERIFY(hastaQue([&] { return (d = visibleDeTipo<DialogoTarjeta>()) != nullptr; }));
        // Started from the controller because the dialog is already open in front of the cards.
        // lanzar does not wait for the task, so the test can go on typing while it runs.
        lanzar(c().refrescar(c().cobros.value().first()));
        QVERIFY(hastaQue([this] { return c().procesando.value() == 1; }));
        d->findChild<AppTextfieldRedondeado*>()->setTexto(QStringLiteral("V-100"));
        // Confirming is the moment when the guard is consulted again: the dialog opened with
        // nothing running, and that has since changed.
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnLigar")), Qt::LeftButton);
        QVERIFY(hastaQue(
            [] { return textoBannerMp() == QStringLiteral("Espera a que termine la acción en curso"); }));
        // Lets the refresh finish before counting, so a link sent after it would be noticed too.
        QVERIFY(hastaQue([this] { return !c().procesando.value(); }));
        QCOMPARE(backend_->cuantas("POST", "/mercadopago/cobros/5/aplicar"), 0);
    }

    void folioCanceladoNoMandaNada() {
        backend_->responder("GET", "/mercadopago/cobros", 200,
                            listaCobros(Json::array({cobroMp(5, "APROBADO")["cobro"]})));
        abrir();
        pulsar(0, QStringLiteral("Ligar a venta"));
        DialogoTarjeta* d = nullptr;
        QVERIFY(hastaQue([&] { return (d = visibleDeTipo<DialogoTarjeta>()) != nullptr; }));
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnCancelar")), Qt::LeftButton);
        QVERIFY(hastaQue([] { return visibleDeTipo<DialogoTarjeta>() == nullptr; }));
        // A request sent by mistake needs a moment to arrive. Counting right after the dialog
        // closes would pass without proving anything.
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas(), 1);
    }

    // Follows one partly refunded charge through the row, the totals and the summary. The net
    // amount is 1000 - 200 - 35 = 765.
    void reporteDeUnCobroConReembolsoYComision() {
        const QList<CobroTerminal> cobros{cobroConciliacion(1, "REEMBOLSO_PARCIAL",
                                                            {{"monto", 1000},
                                                             {"montoReembolsado", 200},
                                                             {"comision", 35},
                                                             {"marcaTarjeta", "visa"},
                                                             {"last4", "4242"}})};
        // The dates are passed in, so this report depends on neither the clock nor the screen.
        const ReporteTabular r = construirReporteConciliacionMp(cobros, QDate(2026, 3, 1),
                                                                QStringLiteral("Todos"), QDate(2026, 3, 7));
        // The file name carries ISO dates, while the filter line shown to the reader uses
        // day/month/year.
        QCOMPARE(r.nombreArchivo, QStringLiteral("conciliacion_mercadopago_2026-03-01_2026-03-07"));
        // Just the first two filter lines are compared; more lines after them would not break the
        // test.
        QCOMPARE(r.filtros.mid(0, 2), (QStringList{QStringLiteral("Del 01/03/2026 al 07/03/2026"),
                                                   QStringLiteral("Filtro: Todos")}));
        QVERIFY(r.compacto);
        const TablaReporte& t = r.tablas.first();
        QCOMPARE(t.columnas.size(), 14);
        const FilaReporte& f = t.filas.first();
        // Amounts are compared as the text the CSV would contain, with two decimals, which avoids
        // comparing doubles.
        QCOMPARE(valorCsvReporte(f.value("bruto"), FormatoColumna::moneda), QStringLiteral("1000.00"));
        QCOMPARE(valorCsvReporte(f.value("reembolsado"), FormatoColumna::moneda), QStringLiteral("200.00"));
        QCOMPARE(valorCsvReporte(f.value("comision"), FormatoColumna::moneda), QStringLiteral("35.00"));
        QCOMPARE(valorCsvReporte(f.value("neto"), FormatoColumna::moneda), QStringLiteral("765.00"));
        // This charge does not say what type of card it is, and the report describes it as credit.
        QCOMPARE(f.value("tarjeta").toString(), QStringLiteral(u"visa Crédito (04)"));
        QCOMPARE(f.value("last4").toString(), QStringLiteral("****4242"));
        // The totals row has its label in the origin column, and with a single charge its net
        // equals that of the row.
        QCOMPARE(t.totales->value("origen").toString(), QStringLiteral("TOTAL"));
        QCOMPARE(valorCsvReporte(t.totales->value("neto"), FormatoColumna::moneda), QStringLiteral("765.00"));
        QCOMPARE(r.resumen.size(), 6);
        QCOMPARE(r.resumen[0].valor, QStringLiteral("1"));
        QCOMPARE(r.resumen[4].clave, QStringLiteral("Neto a recibir / retirar a banco"));
        // The summary drops the decimals of a whole amount, $765, whereas the CSV cell keeps them,
        // 765.00.
        QCOMPARE(r.resumen[4].valor, QStringLiteral("$765"));
    }

    // 50 cobros: el total, cada importe, cada terminación y cada encabezado salen enteros en
    // su renglón (la letra de la celda baja antes de partir nada).
    void pdfDeCincuentaCobrosSinPartirImportes() {
        QList<CobroTerminal> cobros;
        // Payment numbers are a fixed prefix plus the index, from 123456789011 for the first
        // charge to 1234567890150 for the last, so the column has to fit values of different
        // lengths.
        for (int i = 1; i <= 50; ++i)
            cobros << cobroConciliacion(i, "APROBADO",
                                        {{"monto", 2898.99},
                                         {"comision", 101.47},
                                         {"last4", "4195"},
                                         {"mpPaymentId", "12345678901" + std::to_string(i)},
                                         {"fechaAprobacion", "2026-03-05T16:30:00Z"}});
        const ReporteTabular r = construirReporteConciliacionMp(cobros, QDate(2026, 3, 1),
                                                                QStringLiteral("Todos"), QDate(2026, 3, 7));
        // The theme is obtained asynchronously, so esperar runs the task to its end before the
        // document is built.
        const TemaPdf tema = esperar(temaPdf());
        // The issue date is given explicitly, so the document does not change with the day the
        // test runs.
        const QByteArray pdf =
            documentoPdfReporteAlmacen(r, tema, std::nullopt, QDateTime(QDate(2026, 3, 7), QTime(9, 0)))
                .generar(QStringLiteral("Conciliación"));
        const QList<PalabraPdf> palabras = palabrasDePdf(pdf);
        // Without this check an unreadable PDF would give no words, and the loop below would pass
        // without looking at anything.
        QVERIFY(!palabras.isEmpty());
        // Accepts an optional minus, the dollar sign, digits with commas and, if there is a
        // decimal point, exactly two digits after it. A piece such as "$144,949.5" does not match.
        const QRegularExpression importe(QStringLiteral(R"(^-?\$[\d,]+(\.\d\d)?$)"));
        int terminaciones = 0;
        for (const PalabraPdf& p : palabras) {
            if (p.texto.contains(u'$')) QVERIFY2(importe.match(p.texto).hasMatch(), qPrintable(p.texto));
            // A card ending split over two lines would show up as a shorter word and fail the
            // comparison. The counter covers the opposite case, an ending that is not found at
            // all.
            if (p.texto.startsWith(QStringLiteral("****"))) {
                QCOMPARE(p.texto, QStringLiteral("****4195"));
                ++terminaciones;
            }
        }
        QCOMPARE(terminaciones, 50);
        // 50 × 2898.99 = 144,949.50. The pattern above would accept a piece cut at a comma, such
        // as "$144,", so the total is also looked up whole.
        QVERIFY(buscarPalabra(palabras, QStringLiteral("$144,949.50")));
        QVERIFY(buscarPalabra(palabras, QStringLiteral(u"COMISIÓN")));
        // A lone N would be the last letter of a broken header, COMISIÓ and N.
        QVERIFY(!buscarPalabra(palabras, QStringLiteral("N")));
        QVERIFY(buscarPalabra(palabras, QStringLiteral("123456789011")));
    }

    // None of the three charges was collected, so they keep their rows but add nothing. The
    // pending one has amount 500 and commission 12, and even so gross, commission and net come out
    // as 0.00.
    void reporteSinCobradosTodoEnCero() {
        const QList<CobroTerminal> cobros{
            cobroConciliacion(1, "PENDIENTE", {{"monto", 500}, {"comision", 12}}),
            cobroConciliacion(2, "RECHAZADO", {{"tipoTarjeta", "debit"}, {"marcaTarjeta", "visa"}}),
            cobroConciliacion(3, "RECHAZADO", {{"tipoTarjeta", "credit"}, {"marcaTarjeta", "master"}})};
        const ReporteTabular r = construirReporteConciliacionMp(
            cobros, QDate(2026, 3, 8), QStringLiteral("Esperando pago"), QDate(2026, 3, 15));
        const TablaReporte& t = r.tablas.first();
        for (const FilaReporte& f : t.filas)
            for (const char* clave : {"bruto", "comision", "neto"})
                QCOMPARE(valorCsvReporte(f.value(clave), FormatoColumna::moneda), QStringLiteral("0.00"));
        QCOMPARE(t.filas[0].value("estado").toString(), QStringLiteral("Esperando pago"));
        // With "debit" the brand is followed by the type and its number; with "credit", in the
        // next row, the brand stands alone.
        QCOMPARE(t.filas[1].value("tarjeta").toString(), QStringLiteral(u"visa Débito (28)"));
        QCOMPARE(t.filas[2].value("tarjeta").toString(), QStringLiteral("master"));
        // The summary also counts collected charges and not rows: three rows in the table, zero
        // here.
        QCOMPARE(r.resumen[0].valor, QStringLiteral("0"));
        QCOMPARE(r.resumen[1].valor, QStringLiteral("$0"));
        QCOMPARE(r.resumen[5].valor, QStringLiteral("0"));
    }

    void excelParaContadorGuardaYAvisaLaRuta() {
        auto abridor = std::make_shared<PlataformaArchivosFalsa>();
        // Installed before the click, so the fake receives the path to open and the test can
        // inspect it.
        PlataformaArchivos::reemplazar(abridor);
        backend_->responder("GET", "/mercadopago/cobros", 200,
                            listaCobros(Json::array({cobroMp(1, "APROBADO")["cobro"]})));
        abrir();
        QTest::mouseClick(pantalla_->findChild<QPushButton*>(QStringLiteral("btnExcelContadorMp")),
                          Qt::LeftButton);
        // The name comes from the default range under the fixed clock, 8 to 15 March. The path is
        // compared with the platform's own separators, as the banner and the opener show it.
        const QString ruta = QDir::toNativeSeparators(
            CarpetasApp::descargas() + QStringLiteral("/conciliacion_mercadopago_2026-03-08_2026-03-15.csv"));
        QVERIFY(hastaQue([&] { return textoBannerMp() == QStringLiteral("Guardado en ") + ruta; }));
        // Comparing the whole list checks the path and also that it was opened once.
        QCOMPARE(abridor->abiertos, QStringList{ruta});
    }

    // Changing company must reload the charges with no action on the screen, since those on view
    // belong to the previous one.
    void cambioDeEmpresaRecarga() {
        auto& r = Registro::instancia();
        // Each service is created only if the registry does not have it yet, so the test does not
        // depend on what the fixture mounts. The company context comes last, after the other
        // three.
        if (!r.registrado<AppSettingsService>()) r.crear<AppSettingsService>();
        if (!r.registrado<CapacidadesService>()) r.crear<CapacidadesService>();
        if (!r.registrado<ApiEmpresaService>()) r.crear<ApiEmpresaService>();
        auto& empresas = r.registrado<EmpresaContextoService>() ? buscar<EmpresaContextoService>()
                                                                : r.crear<EmpresaContextoService>();
        // The permissions and company responses are registered along with the list so that the
        // change of company finds an answer for them.
        backend_->responder("GET", "/capacidades/me", 200, Json{{"rol", "ADMINISTRADOR"}});
        backend_->responder("GET", "/empresa", 200, Json{{"empresa", {{"idEmpresa", 5}}}});
        backend_->responder("GET", "/mercadopago/cobros", 200, listaCobros(Json::array()));
        abrir();
        Empresa otra;
        otra.idEmpresa = 5;
        otra.nombreEmpresa = QStringLiteral("Sucursal Norte");
        esperar(empresas.cambiarEmpresa(otra));
        // The second request is the reload. The first one was already counted when abrir()
        // returned.
        QVERIFY(hastaQue([this] { return backend_->cuantas("GET", "/mercadopago/cobros") == 2; }));
        // Reloading is not enough: the new request must also travel under company 5, or it would
        // bring back the same charges.
        QCOMPARE(backend_->peticiones("GET", "/mercadopago/cobros").last().cabecera("X-Id-Empresa"),
                 QStringLiteral("5"));
    }

    // With no visible charges the report comes back empty and the user is told why. The banner is
    // already there when the call returns, so no polling is needed.
    void sinCobrosVisiblesNoHayReporte() {
        backend_->responder("GET", "/mercadopago/cobros", 200, listaCobros(Json::array()));
        abrir();
        QVERIFY(!c().reporteContable());
        QCOMPARE(textoBannerMp(), QStringLiteral("No hay cobros en el periodo para exportar"));
    }
};

// The .moc include that follows has to stay at the end of this .cpp: the class with Q_OBJECT is
// defined here, and the generated code needs its full definition.
NUVRA_PRUEBA(PruebaConciliacionMp)
#include "prueba_conciliacion_mp.moc"
