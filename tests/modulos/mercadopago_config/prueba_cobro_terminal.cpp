/*
 * Drives the terminal charge dialog through its phases against a fake server, and checks the
 * functions that attach a finished charge to a sale or an abono. A dialog test registers
 * responses, starts the abrir() task, waits for a phase, acts with tocar() or sondear(), and
 * finally awaits the task, which yields the charge, or nothing when the dialog closes without one.
 * Much of the suite is about not charging twice: it compares the bodies and the Idempotency-Key of
 * successive requests. Polling is triggered by hand and the waiting limit is reached by moving the
 * fake clock, so the number of reads is exact.
 */
#include "apoyo/prueba.h"
#include "apoyo_terminal.h"
#include "core/ui/app_textfield_redondeado.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "modulos/mercadopago_config/cobro_terminal_dialogo.h"
#include "modulos/mercadopago_config/cobro_terminal_flujo.h"
#include "modulos/mercadopago_config/intentos_terminal_mp.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

using namespace nuvra;
using namespace nuvra::pruebas;

using Fase = CobroTerminalDialogo::Fase;

// Un cobro que el servidor falso no termina por sí mismo mientras dura la prueba.
constexpr int kCobroSinFin = 10 * 60 * 1000;

// The task returned by abrir() is kept in a local variable while the test works the dialog.
// Awaiting it any earlier would block, because it ends when the dialog does.
class PruebaCobroTerminal : public QObject, protected MontajeTerminal {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;

    // Polls because the dialog appears asynchronously, and returns null if none shows up before
    // hastaQue gives up.
    CobroTerminalDialogo* dialogo() {
        CobroTerminalDialogo* d = nullptr;
        hastaQue([&] { return (d = visibleDeTipo<CobroTerminalDialogo>()) != nullptr; });
        return d;
    }
    // Abre el cobro de un abono de $150 a la venta 9.
    QCoro::Task<std::optional<CobroTerminal>> abrir() {
        return CobroTerminalDialogo::mostrar(QStringLiteral("ABONO"),
                                             QStringLiteral("Abono V-9 con terminal"), 150, 9);
    }
    // Reads the phase again on every pass and returns false when time runs out, so the caller
    // decides how to fail.
    static bool enFase(CobroTerminalDialogo* d, Fase f) {
        return hastaQue([&] { return d->fase() == f; });
    }
    // El botón a la vista (el de la fase anterior puede seguir vivo, oculto, un momento).
    static QPushButton* botonVisible(CobroTerminalDialogo* d, const char* nombre) {
        QPushButton* visible = nullptr;
        hastaQue([&] {
            // Looks at every button with that name, since the one from the previous phase may
            // coexist with the new one, and keeps one that is both visible and enabled. findChild
            // could return the hidden one.
            for (auto* b : d->findChildren<QPushButton*>(QString::fromLatin1(nombre)))
                if (b->isVisible() && b->isEnabled()) visible = b;
            return visible != nullptr;
        });
        return visible;
    }
    static void tocar(CobroTerminalDialogo* d, const char* nombre) {
        auto* b = botonVisible(d, nombre);
        // Uses the button's name as the failure message, which tells apart the several taps of one
        // test.
        QVERIFY2(b, nombre);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Queda esperando el pago con el temporizador quieto: cada lectura la da la prueba.
    CobroTerminalDialogo* esperandoPago() {
        // Returns null both when there is no dialog and when it does not reach the waiting phase,
        // so one QVERIFY in the test covers the two cases.
        auto* d = dialogo();
        if (!d || !enFase(d, Fase::esperando)) return nullptr;
        // One hour in milliseconds. The timer stays active, which some tests check, but does not
        // fire during the test; an automatic read would spoil the exact counts.
        d->temporizadorSondeo()->setInterval(3600000);
        return d;
    }
    // lecturas is the running total since the test began and not the number of new reads: a second
    // call would pass 2.
    void sondearYEsperar(CobroTerminalDialogo* d, int lecturas) {
        d->sondear();
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/mercadopago/cobros/7") == lecturas; }));
        // The server counts the request on arrival, before the dialog has dealt with the answer.
        // This condition is never met on purpose: it keeps the event loop running for 50 ms so
        // that the answer is processed.
        hastaQue([] { return false; }, 50);
    }

private Q_SLOTS:
    // The default configuration has a single terminal, with which the dialog skips the choice and
    // sends at once. Tests that need the choice register another one before opening.
    void init() {
        montarTerminal();
        ventana_ = abrirVentanaPrueba();
        backend_->responder("GET", "/mercadopago/config", 200,
                            configTerminales(Json::array({terminalJson("T1")})));
    }
    // desmontarTerminal() deletes the dialogs that are still open, so they are gone before the
    // window is destroyed.
    void cleanup() {
        desmontarTerminal();
        ventana_.reset();
    }

    // Goes through the shortest complete path: one terminal, an immediate send, a read that is
    // still pending and another that is approved and closes the dialog with the charge.
    void unaTerminalEnviaAlMomentoYCierraAlAprobarse() {
        backend_->responder("POST", "/mercadopago/cobros", 200, cobroMp(7, "PENDIENTE"));
        auto tarea = abrir();
        auto* d = esperandoPago();
        QVERIFY(d);
        QCOMPARE(backend_->cuantas("GET", "/mercadopago/config"), 1);
        const auto envio = backend_->peticiones("POST", "/mercadopago/cobros");
        QCOMPARE(envio.size(), 1);
        // Compares the serialized text and not the values, because the text distinguishes 150.0
        // from 150 and equality between JSON numbers does not.
        QCOMPARE(envio[0].json().dump(),
                 Json({{"origen", "ABONO"}, {"monto", 150.0}, {"terminalId", "T1"}, {"idVenta", 9}}).dump());
        // The terminal is remembered while the charge is still pending, without waiting for the
        // payment to succeed.
        QCOMPARE(AlmacenPreferencias::actual().texto(CobroTerminalDialogo::claveUltimaTerminal()),
                 std::optional<QString>(QStringLiteral("T1")));
        QVERIFY(d->temporizadorSondeo()->isActive());
        QVERIFY(d->findChild<QLabel*>(QStringLiteral("textoEsperando"))
                    ->text()
                    .startsWith(QStringLiteral(u"Esperando pago en T1…")));
        // Esc no cierra mientras el cobro está en la terminal.
        d->reject();
        QVERIFY(d->isVisible());

        backend_->responder("GET", "/mercadopago/cobros/7", 200, cobroMp(7, "PENDIENTE"));
        // A pending answer leaves the phase as it was; the timer has no part in it, as this read
        // was requested by hand.
        sondearYEsperar(d, 1);
        QCOMPARE(d->fase(), Fase::esperando);
        backend_->responder("GET", "/mercadopago/cobros/7", 200, cobroMp(7, "APROBADO", {{"last4", "4242"}}));
        // This read brings the approval with its last four digits, so the dialog closes by itself.
        // From here on the result is taken from the task and d is not used again.
        d->sondear();
        const auto cobro = esperar(std::move(tarea));
        QVERIFY(cobro);
        QCOMPARE(cobro->last4, std::optional<QString>(QStringLiteral("4242")));
        QCOMPARE(backend_->cuantas("GET", "/mercadopago/cobros/7"), 2);
    }

    // T2 is still in the configuration and is preselected. T9 is not, and the choice falls back to
    // the first terminal in the list.
    void dosTerminalesMuestranLaEleccion_data() {
        QTest::addColumn<QString>("ultima");
        QTest::addColumn<QString>("elegida");
        QTest::newRow("la última sigue activa") << "T2"
                                                << "T2";
        QTest::newRow("la última ya no está") << "T9"
                                              << "T1";
    }
    void dosTerminalesMuestranLaEleccion() {
        QFETCH(QString, ultima);
        QFETCH(QString, elegida);
        // Stored before opening, so that the dialog finds it when it works out the preselected
        // terminal.
        AlmacenPreferencias::actual().ponerTexto(CobroTerminalDialogo::claveUltimaTerminal(), ultima);
        backend_->responder(
            "GET", "/mercadopago/config", 200,
            configTerminales(Json::array({terminalJson("T1", false, "Caja"), terminalJson("T2")})));
        backend_->responder("POST", "/mercadopago/cobros", 200, cobroMp(7, "APROBADO", {{"last4", "0001"}}));
        auto tarea = abrir();
        auto* d = dialogo();
        QVERIFY(enFase(d, Fase::elegir));
        QCOMPARE(d->terminalElegida(), std::optional<QString>(elegida));
        // T1 shows its alias as the main text and has a subtitle. T2, in PDV mode and without an
        // alias, has none.
        QCOMPARE(d->findChild<QRadioButton*>(QStringLiteral("terminal_0"))->text(), QStringLiteral("Caja"));
        QVERIFY(d->findChild<QLabel*>(QStringLiteral("subtituloTerminal_0")));
        QVERIFY(!d->findChild<QLabel*>(QStringLiteral("subtituloTerminal_1")));
        // With more than one terminal the charge waits for the button; a preselected terminal is
        // not yet permission to send.
        QCOMPARE(backend_->cuantas("POST", "/mercadopago/cobros"), 0);
        tocar(d, "btnEnviarTerminal");
        QVERIFY(esperar(std::move(tarea)));
        // The preselected terminal is the one that travels in the request, without the test having
        // touched the radio buttons.
        QCOMPARE(backend_->ultima().json().at("terminalId"), Json(elegida.toStdString()));
    }

    // An ending of three digits, "424", counts as no ending, so the dialog asks for it before
    // handing over the approved charge.
    void aprobadoSinTerminacionLaPide() {
        backend_->responder("POST", "/mercadopago/cobros", 200, cobroMp(7, "APROBADO", {{"last4", "424"}}));
        auto tarea = abrir();
        auto* d = dialogo();
        QVERIFY(enFase(d, Fase::capturarLast4));
        auto* campo = d->findChild<AppTextfieldRedondeado*>();
        // Two digits are not enough: the field is marked as wrong and the dialog stays open with
        // the charge pending delivery.
        campo->setTexto(QStringLiteral("12"));
        tocar(d, "btnContinuar");
        QVERIFY(campo->enError());
        QVERIFY(d->isVisible());
        // The payment has already been made at this point, so the dialog refuses to close until it
        // has the ending and can return the charge.
        d->reject();
        QVERIFY(d->isVisible());
        // The ending is text and not a number: the leading zeros of 0042 must reach the result.
        // Return confirms just as the button does.
        campo->setTexto(QStringLiteral("0042"));
        QTest::keyClick(campo->lineaEdicion(), Qt::Key_Return);
        const auto cobro = esperar(std::move(tarea));
        QCOMPARE(cobro->last4, std::optional<QString>(QStringLiteral("0042")));
        // The response to the send was already approved, so there was no need to read the charge.
        QCOMPARE(backend_->cuantas("GET", "/mercadopago/cobros/7"), 0);
    }

    // A rejection may bring a detail code, which is added in parentheses; without it the text is
    // just the state.
    void cobroQueTermina_data() {
        QTest::addColumn<QByteArray>("estado");
        QTest::addColumn<QString>("detalleMp");
        QTest::addColumn<QString>("texto");
        QTest::newRow("rechazado con detalle") << QByteArray("RECHAZADO") << "cc_rejected_insufficient_amount"
                                               << "Pago rechazado (cc_rejected_insufficient_amount)";
        QTest::newRow("rechazado") << QByteArray("RECHAZADO") << ""
                                   << "Pago rechazado";
        QTest::newRow("expirado") << QByteArray("EXPIRADO") << ""
                                  << "Pago expirado";
    }
    void cobroQueTermina() {
        QFETCH(QByteArray, estado);
        QFETCH(QString, detalleMp);
        QFETCH(QString, texto);
        backend_->responder("POST", "/mercadopago/cobros", 200, cobroMp(7, "PENDIENTE"));
        auto tarea = abrir();
        auto* d = esperandoPago();
        QVERIFY(d);
        Json extra = Json::object();
        // The key is left out when there is no detail, so those rows check a missing field and not
        // an empty one.
        if (!detalleMp.isEmpty()) extra["detalleEstadoMp"] = detalleMp;
        backend_->responder("GET", "/mercadopago/cobros/7", 200, cobroMp(7, estado.constData(), extra));
        d->sondear();
        QVERIFY(enFase(d, Fase::terminado));
        QCOMPARE(d->detalle(), std::optional<QString>(texto));
        // A finished charge is no longer read: the timer must stop on leaving the waiting phase.
        QVERIFY(!d->temporizadorSondeo()->isActive());
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("detalle"))->text(), texto);
        // Here reject() does close the dialog, unlike in the waiting phase, because nothing is
        // left in progress on the terminal. The task ends without a charge.
        d->reject();
        QVERIFY(!esperar(std::move(tarea)));
    }

    void limiteDeEsperaSoloConLecturaBuena_data() {
        QTest::addColumn<QByteArray>("respuestaCancelacion");
        QTest::addColumn<bool>("aprobado");
        QTest::newRow("se canceló") << QByteArray("CANCELADO") << false;
        QTest::newRow("pagó mientras") << QByteArray("APROBADO") << true;
    }
    // The 300 s limit acts only on a successful read that still says pending. At 299 s the read
    // changes nothing; at 299 + 2 = 301 s a failed read does not cancel either, since the customer
    // may have paid; the next good read does trigger the cancellation.
    void limiteDeEsperaSoloConLecturaBuena() {
        QFETCH(QByteArray, respuestaCancelacion);
        QFETCH(bool, aprobado);
        backend_->responder("POST", "/mercadopago/cobros", 200, cobroMp(7, "PENDIENTE"));
        // The ending is included so that, in the approved case, the dialog closes directly and
        // does not stop to ask for it.
        backend_->responder("POST", "/mercadopago/cobros/7/cancelar", 200,
                            cobroMp(7, respuestaCancelacion.constData(), {{"last4", "4242"}}));
        auto tarea = abrir();
        auto* d = esperandoPago();
        QVERIFY(d);
        backend_->responder("GET", "/mercadopago/cobros/7", 200, cobroMp(7, "PENDIENTE"));
        reloj_->avanzarMs(299000);
        sondearYEsperar(d, 1);
        // Sin red después de los 300 s: se sigue leyendo y nada se cancela.
        reloj_->avanzarMs(2000);
        backend_->cortar("GET", "/mercadopago/cobros/7");
        d->sondear();
        // The error text is the sign that the failed read has been processed. Without this wait
        // the checks below could run before it.
        QVERIFY(hastaQue([&] { return d->detalle().has_value(); }));
        QVERIFY(d->detalle()->startsWith(QStringLiteral("No se pudo conectar con el servidor.")));
        QCOMPARE(d->fase(), Fase::esperando);
        QCOMPARE(backend_->cuantas("POST", "/mercadopago/cobros/7/cancelar"), 0);
        QVERIFY(d->findChild<QLabel*>(QStringLiteral("detalle")));

        backend_->responder("GET", "/mercadopago/cobros/7", 200, cobroMp(7, "PENDIENTE"));
        d->sondear();
        // The customer may pay between the last read and the cancellation. The answer to the
        // cancellation decides: if it says approved, the dialog returns the charge as collected
        // instead of reporting an expired wait.
        if (aprobado) {
            const auto cobro = esperar(std::move(tarea));
            QVERIFY(cobro && cobro->aprobado());
        } else {
            QVERIFY(enFase(d, Fase::terminado));
            QCOMPARE(d->detalle(),
                     std::optional<QString>(QStringLiteral(
                         u"Se agotó el tiempo de espera; el cobro se canceló en la terminal.")));
        }
        // One cancellation in all, sent after the good read; neither the read at 299 s nor the
        // failed one sent any.
        QCOMPARE(backend_->cuantas("POST", "/mercadopago/cobros/7/cancelar"), 1);
    }

    // A cancellation that fails must leave the dialog waiting, because the charge is still live on
    // the terminal, with the button ready for another attempt.
    void cancelarCobroAMano() {
        backend_->responder("POST", "/mercadopago/cobros", 200, cobroMp(7, "PENDIENTE"));
        // The one-time response is used up by the first tap, and the second gets the permanent one
        // registered below.
        backend_->responderUnaVez("POST", "/mercadopago/cobros/7/cancelar",
                                  RespuestaFalsa::json(500, Json{{"mensaje", "Terminal ocupada"}}));
        backend_->responder("POST", "/mercadopago/cobros/7/cancelar", 200, cobroMp(7, "CANCELADO"));
        auto tarea = abrir();
        auto* d = esperandoPago();
        QVERIFY(d);
        tocar(d, "btnCancelarCobro");
        QVERIFY(hastaQue([&] { return d->detalle().has_value(); }));
        QVERIFY(d->detalle()->startsWith(QStringLiteral("No se pudo cancelar: Terminal ocupada (HTTP 500)")));
        QCOMPARE(d->fase(), Fase::esperando);
        tocar(d, "btnCancelarCobro");
        QVERIFY(enFase(d, Fase::terminado));
        QCOMPARE(d->detalle(), std::optional<QString>(QStringLiteral("Cobro cancelado.")));
        // Closing after a confirmed cancellation yields no charge, so the caller does not register
        // a payment.
        tocar(d, "btnCerrar");
        QVERIFY(!esperar(std::move(tarea)));
    }

    // The key is repeated when the charge may exist on the server: timeout, 5xx, a body without a
    // charge, 409 in progress, 429 and 425. A definite refusal, such as a plain 409, a 400 or a
    // rejected charge, frees the next attempt to use a new key.
    void reintentarYLaClave_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<bool>("mismaClave");
        QTest::newRow("tiempo agotado") << 0 << true;
        QTest::newRow("error del servidor") << 1 << true;
        QTest::newRow("respuesta sin cobro") << 2 << true;
        QTest::newRow("rechazo 4xx") << 3 << false;
        QTest::newRow("cobro rechazado") << 4 << false;
        QTest::newRow("409 en curso") << 5 << true;
        QTest::newRow("429") << 6 << true;
        QTest::newRow("425") << 7 << true;
        QTest::newRow("400") << 8 << false;
    }
    void reintentarYLaClave() {
        QFETCH(int, caso);
        QFETCH(bool, mismaClave);
        const QString ruta = QStringLiteral("/mercadopago/cobros");
        // Each case prepares the first response only. Case 4, the charge that is created and
        // rejected, is handled by default.
        switch (caso) {
        case 0:
            // The server does not answer, so the send ends when the short reception time of the
            // fixture, 400 ms, runs out.
            backend_->responderUnaVez("POST", ruta, RespuestaFalsa::silencio());
            break;
        case 1:
            backend_->responderUnaVez("POST", ruta, RespuestaFalsa::json(502, Json::object()));
            break;
        case 2:
            backend_->responderUnaVez("POST", ruta, RespuestaFalsa::json(200, Json::object()));
            break;
        case 3:
            // Same status as case 5 but without the idempotency code: the code in the body, and
            // not the 409 alone, tells a refusal from a charge in progress.
            backend_->responderUnaVez("POST", ruta, RespuestaFalsa::json(409, Json{{"mensaje", "Ocupada"}}));
            break;
        case 5:
            backend_->responderUnaVez(
                "POST", ruta,
                RespuestaFalsa::json(
                    409, Json{{"ok", false}, {"error", {{"codigo", "idempotency_in_progress"}}}}));
            break;
        case 6:
        case 7:
            backend_->responderUnaVez("POST", ruta,
                                      RespuestaFalsa::json(caso == 6 ? 429 : 425, Json::object()));
            break;
        case 8:
            backend_->responderUnaVez("POST", ruta,
                                      RespuestaFalsa::json(400, Json{{"mensaje", "Monto inválido"}}));
            break;
        default:
            backend_->responderUnaVez("POST", ruta, RespuestaFalsa::json(200, cobroMp(7, "RECHAZADO")));
            break;
        }
        // Answers the retry. Its id is 8 and that of the rejected charge is 7, so the result shows
        // which of the two sends it came from.
        backend_->responder("POST", ruta, 200, cobroMp(8, "APROBADO", {{"last4", "4242"}}));
        auto tarea = abrir();
        auto* d = dialogo();
        QVERIFY(enFase(d, Fase::terminado));
        if (caso == 0) QVERIFY(d->detalle()->startsWith(QStringLiteral(u"La operación tardó demasiado")));
        if (caso == 2) QCOMPARE(d->detalle(), std::optional<QString>(QStringLiteral("Respuesta sin cobro")));
        // Sin saber el resultado el diálogo no dice "No se cobró": el cobro pudo quedar hecho.
        auto* titular = d->findChild<QLabel*>(QStringLiteral("textoNoCobro"));
        // Searched for again in the loop because the label may be created slightly after the phase
        // changes.
        QVERIFY(hastaQue([&] { return (titular = d->findChild<QLabel*>(QStringLiteral("textoNoCobro"))); }));
        QCOMPARE(titular->text(),
                 mismaClave ? QStringLiteral("El cobro sigue en proceso") : QStringLiteral(u"No se cobró"));
        tocar(d, "btnReintentar");
        QCOMPARE(esperar(std::move(tarea))->idPagoTerminal, 8);
        const auto envios = backend_->peticiones("POST", ruta);
        QCOMPARE(envios.size(), 2);
        // The retry repeats the body to the letter: an idempotency key stands for one particular
        // request, and reusing it with other data would break that agreement.
        QCOMPARE(envios[1].json().dump(), envios[0].json().dump());
        QVERIFY(envios[0].cabecera("Idempotency-Key").startsWith(QStringLiteral("mp-cobro-")));
        // Compares the equality with the expected flag, so it fails both when a key changes that
        // should be kept and when one is kept that should change.
        QCOMPARE(envios[1].cabecera("Idempotency-Key") == envios[0].cabecera("Idempotency-Key"), mismaClave);
    }

    // El servidor con la ruta idempotente: el primer envío tarda más que la espera de la
    // respuesta, el reintento llega mientras sigue en curso (409) y el siguiente, ya
    // terminado, recibe el mismo cobro. Una sola orden, una sola clave. El primer envío no
    // termina solo: la prueba lo da por terminado (con el reloj, en una máquina ocupada el
    // reintento llegaba ya terminado el primero).
    void enCursoYReintentoSinDobleCobro() {
        // Counts how many times the handler creates an order. Repeats of a key are resolved by the
        // fake server without calling it again, which is why the final value must be 1 for three
        // requests.
        int ordenes = 0;
        backend_->responderIdempotente("POST", "/mercadopago/cobros", [&](const PeticionRecibida&) {
            ++ordenes;
            return RespuestaFalsa::json(201, cobroMp(8, "APROBADO", {{"last4", "4242"}}))
                .conRetraso(kCobroSinFin);
        });
        auto tarea = abrir();
        auto* d = dialogo();
        QVERIFY(enFase(d, Fase::terminado));
        tocar(d, "btnReintentar");
        // The phase was already terminado from the first attempt. Waiting for the second request
        // first keeps the next check from passing with the old phase.
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", "/mercadopago/cobros") == 2; }));
        QVERIFY(enFase(d, Fase::terminado));
        QCOMPARE(d->detalle(),
                 std::optional<QString>(QStringLiteral(u"Mercado Pago aún procesa este cobro.")));
        // With the result still unknown the dialog keeps offering the retry, now with a notice
        // that the charge is in process.
        QVERIFY(botonVisible(d, "btnReintentar"));
        QVERIFY(d->findChild<QLabel*>(QStringLiteral("avisoEnProceso")));
        // From here the first send counts as completed, and the next request with its key receives
        // charge 8 and no longer a 409.
        backend_->terminarEnCurso();
        tocar(d, "btnReintentar");
        QCOMPARE(esperar(std::move(tarea))->idPagoTerminal, 8);
        QCOMPARE(ordenes, 1);
        const auto envios = backend_->peticiones("POST", "/mercadopago/cobros");
        QCOMPARE(envios.size(), 3);
        // All three sends are compared with the first, because a single different key would have
        // created a second order.
        for (const auto& e : envios)
            QCOMPARE(e.cabecera("Idempotency-Key"), envios[0].cabecera("Idempotency-Key"));
    }

    // Un cobro cuyo resultado no se supo queda con la venta: cerrado el diálogo, el siguiente
    // para la misma venta y monto repite la clave y el servidor acaba con una sola orden. Con
    // el resultado ya sabido, el siguiente cobro estrena clave.
    void cobroEnCursoSeRetomaEnOtroDialogo() {
        int ordenes = 0;
        backend_->responderIdempotente("POST", "/mercadopago/cobros", [&](const PeticionRecibida&) {
            ++ordenes;
            return RespuestaFalsa::json(201, cobroMp(8, "APROBADO", {{"last4", "4242"}}))
                .conRetraso(kCobroSinFin);
        });
        auto primera = abrir();
        auto* d = dialogo();
        QVERIFY(enFase(d, Fase::terminado));
        tocar(d, "btnReintentar");
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", "/mercadopago/cobros") == 2; }));
        QVERIFY(enFase(d, Fase::terminado));
        QCOMPARE(d->detalle(),
                 std::optional<QString>(QStringLiteral(u"Mercado Pago aún procesa este cobro.")));
        tocar(d, "btnCerrar");
        // The result is empty because it is not known, not because the charge failed; what is
        // known about the attempt is kept for the next dialog.
        QVERIFY(!esperar(std::move(primera)));
        // Guardada con la venta, no en el diálogo: un reinicio la encuentra igual.
        QVERIFY(IntentosTerminalMp::leer(IntentosTerminalMp::asuntoCobro(QStringLiteral("ABONO"), 9)));
        // Completed with no dialog open, as when the payment goes through after the cashier has
        // closed the window.
        backend_->terminarEnCurso();

        // There is no button to press: with one terminal the new dialog sends at once, and it does
        // so with the recovered key. That is why charge 8 comes back and ordenes stays at 1.
        auto segunda = abrir();
        QCOMPARE(esperar(std::move(segunda))->idPagoTerminal, 8);
        QCOMPARE(ordenes, 1);
        // Once the result is known the stored attempt is deleted. If it stayed, the next charge to
        // the same sale would repeat the key and receive this one again.
        QVERIFY(!AlmacenPreferencias::actual().contiene(IntentosTerminalMp::clavePreferencia()));
        auto envios = backend_->peticiones("POST", "/mercadopago/cobros");
        QCOMPARE(envios.size(), 3);
        for (const auto& e : envios)
            QCOMPARE(e.cabecera("Idempotency-Key"), envios[0].cabecera("Idempotency-Key"));

        // Replaces the idempotent handler with a fixed response, so the third charge gets its own
        // id, 9.
        backend_->responder("POST", "/mercadopago/cobros", 200, cobroMp(9, "APROBADO", {{"last4", "4242"}}));
        auto tercera = abrir();
        QCOMPARE(esperar(std::move(tercera))->idPagoTerminal, 9);
        envios = backend_->peticiones("POST", "/mercadopago/cobros");
        QVERIFY(envios.last().cabecera("Idempotency-Key") != envios[0].cabecera("Idempotency-Key"));
    }

    // Un envío a T1 sin resultado y la cajera elige T3: antes de cobrar ahí se lee el cobro de
    // T1 repitiendo su petición y, si sigue pendiente, se cancela y se dice. Mientras no se
    // sepa, no se manda nada a T3; si ya se pagó, ese es el cobro.
    void otraTerminalLeeElCobroAnterior_data() {
        // The first column is what the server answers about T1 on the second request. "409" is not
        // a charge state: it tells the handler to answer with that HTTP status.
        QTest::addColumn<QByteArray>("enT1");
        QTest::addColumn<int>("cancelaciones");
        QTest::addColumn<bool>("cobraEnT3");
        QTest::newRow("pendiente: se cancela") << QByteArray("PENDIENTE") << 1 << true;
        QTest::newRow("rechazado") << QByteArray("RECHAZADO") << 0 << true;
        QTest::newRow("ya pagado") << QByteArray("APROBADO") << 0 << false;
        QTest::newRow("aún en proceso") << QByteArray("409") << 0 << false;
    }
    void otraTerminalLeeElCobroAnterior() {
        QFETCH(QByteArray, enT1);
        QFETCH(int, cancelaciones);
        QFETCH(bool, cobraEnT3);
        backend_->responder(
            "GET", "/mercadopago/config", 200,
            configTerminales(Json::array({terminalJson("T1"), terminalJson("T2"), terminalJson("T3")})));
        // Tells apart the two requests for T1: the first gets a 503 and leaves the result unknown,
        // the second is the read that gives the state of the row.
        int enviosT1 = 0;
        backend_->responderCon("POST", "/mercadopago/cobros", [&](const PeticionRecibida& p) {
            // Requests for T3 are answered before the counter is touched, so they do not change
            // the T1 sequence.
            if (p.json().at("terminalId") == Json("T3"))
                return RespuestaFalsa::json(201, cobroMp(9, "PENDIENTE", {{"terminalId", "T3"}}));
            if (++enviosT1 == 1) return RespuestaFalsa::json(503, Json::object());
            if (enT1 == "409")
                return RespuestaFalsa::json(409, Json{{"error", {{"codigo", "idempotency_in_progress"}}}});
            return RespuestaFalsa::json(200, cobroMp(7, enT1.constData(), {{"last4", "4242"}}));
        });
        backend_->responder("POST", "/mercadopago/cobros/7/cancelar", 200, cobroMp(7, "CANCELADO"));
        // Charge 9 is created pending on T3, and this response approves it on the first read.
        backend_->responder("GET", "/mercadopago/cobros/9", 200, cobroMp(9, "APROBADO", {{"last4", "1111"}}));
        auto tarea = abrir();
        auto* d = dialogo();
        QVERIFY(enFase(d, Fase::elegir));
        tocar(d, "btnEnviarTerminal");
        QVERIFY(enFase(d, Fase::terminado));
        tocar(d, "btnReintentar");
        // With several terminals, retrying goes back to the choice instead of sending again, which
        // is where the cashier can change to another one.
        QVERIFY(enFase(d, Fase::elegir));
        // The names count from zero, so terminal_2 is the third one, T3.
        d->findChild<QRadioButton*>(QStringLiteral("terminal_2"))->setChecked(true);
        tocar(d, "btnEnviarTerminal");

        if (cobraEnT3) {
            QVERIFY(enFase(d, Fase::esperando));
            auto* aviso = d->findChild<QLabel*>(QStringLiteral("avisoCobroAnterior"));
            // The notice appears only when something was cancelled. With a rejected charge on T1
            // there was nothing pending, and the dialog moves on to T3 without mentioning it.
            QCOMPARE(aviso != nullptr, cancelaciones > 0);
            if (aviso) QCOMPARE(aviso->text(), QStringLiteral(u"Se canceló el cobro pendiente en T1."));
            d->temporizadorSondeo()->setInterval(3600000);
            d->sondear();
            QCOMPARE(esperar(std::move(tarea))->idPagoTerminal, 9);
        } else if (enT1 == "APROBADO") {
            // The charge returned is the one from T1, number 7, although T3 was chosen: it was
            // already paid, and charging again would take the money twice.
            QCOMPARE(esperar(std::move(tarea))->idPagoTerminal, 7);
        } else {
            QVERIFY(enFase(d, Fase::terminado));
            QCOMPARE(d->detalle(),
                     std::optional<QString>(QStringLiteral(
                         u"No se pudo saber cómo quedó el cobro anterior en T1: Mercado Pago aún "
                         u"lo procesa. No se envía otro cobro hasta saberlo.")));
            tocar(d, "btnCerrar");
            QVERIFY(!esperar(std::move(tarea)));
        }
        QCOMPARE(backend_->cuantas("POST", "/mercadopago/cobros/7/cancelar"), cancelaciones);
        const auto envios = backend_->peticiones("POST", "/mercadopago/cobros");
        // Three sends are the failed one, the read of T1 and the charge on T3. When T3 is not
        // charged there are just the first two.
        QCOMPARE(envios.size(), cobraEnT3 ? 3 : 2);
        // La lectura del cobro de T1 es la misma petición con la misma clave.
        QCOMPARE(envios[1].json().dump(), envios[0].json().dump());
        QCOMPARE(envios[1].cabecera("Idempotency-Key"), envios[0].cabecera("Idempotency-Key"));
        if (cobraEnT3) {
            QCOMPARE(envios[2].json().at("terminalId"), Json("T3"));
            // The charge on T3 is a different one, with another terminal in its body, so it cannot
            // share the key of T1.
            QVERIFY(envios[2].cabecera("Idempotency-Key") != envios[0].cabecera("Idempotency-Key"));
        }
    }

    // There is a terminal, but it is inactive, and that counts the same as having none. Trying
    // again would not change that, so there is no retry button, and the dialog can be closed.
    void sinConfiguracionNoCobra() {
        backend_->responder("GET", "/mercadopago/config", 200,
                            configTerminales(Json::array({Json{{"terminalId", "T1"}, {"activo", false}}})));
        auto tarea = abrir();
        auto* d = dialogo();
        QVERIFY(enFase(d, Fase::terminado));
        QCOMPARE(d->detalle(), std::optional<QString>(QStringLiteral(
                                   u"Mercado Pago no está configurado o no hay terminales activas.")));
        QVERIFY(!d->findChild<QPushButton*>(QStringLiteral("btnReintentar")));
        d->reject();
        QVERIFY(!esperar(std::move(tarea)));
    }

    // The dialog is destroyed while its configuration request is on the way. The task must end
    // without a charge, and the late answer must not start one.
    void dialogoCerradoAMitadDeLaPeticion() {
        // The 300 ms delay leaves time to find the dialog and delete it before the configuration
        // arrives.
        backend_->retrasar("GET", "/mercadopago/config", 300);
        auto tarea = abrir();
        auto* d = dialogo();
        QVERIFY(d);
        delete d;
        QVERIFY(!esperar(std::move(tarea)));
        QVERIFY(backend_->esperarPeticiones(1));
        // 400 ms is longer than the 300 ms delay, so the late response has arrived by the time the
        // charges are counted.
        hastaQue([] { return false; }, 400);
        QCOMPARE(backend_->cuantas("POST", "/mercadopago/cobros"), 0);
    }

    // Two calls in a row make one request, so the answer is remembered. Even so, being offline or
    // having no payment client gives false, without using the remembered value.
    void disponibilidad() {
        QVERIFY(esperar(terminalMpDisponible()));
        QVERIFY(esperar(terminalMpDisponible()));
        QCOMPARE(backend_->cuantas("GET", "/mercadopago/config"), 1);
        buscar<ConnectivityService>().online = false;
        QVERIFY(!esperar(terminalMpDisponible()));
        buscar<ConnectivityService>().online = true;
        // Removed from the registry to check that the function answers false instead of failing
        // when the service is not there.
        Registro::instancia().quitar<ApiMercadoPagoService>();
        QVERIFY(!esperar(terminalMpDisponible()));
    }

    // The note is what later recognises an abono as belonging to a charge. It is made of MP, the
    // payment number and, if known, the last four digits.
    void notaDelAbono() {
        CobroTerminal c =
            CobroTerminal::desdeMapa(Json{{"idPagoTerminal", 15}, {"mpPaymentId", "123456789"}});
        QCOMPARE(notaAbonoTerminal(c), QStringLiteral("MP 123456789"));
        QCOMPARE(notaAbonoTerminal(c.conLast4(QStringLiteral("4242"))),
                 QStringLiteral("MP 123456789 ****4242"));
        // The reference must be followed by a space or the end of the note. Searching for "#15" as
        // plain text would also find "#150" and "#15a", and would attribute the abono of another
        // charge to this one.
        QVERIFY(notaEsDeCobroTerminal(QStringLiteral("MP #15 ****4242"), QStringLiteral("#15")));
        QVERIFY(notaEsDeCobroTerminal(QStringLiteral("MP #15"), QStringLiteral("#15")));
        QVERIFY(!notaEsDeCobroTerminal(QStringLiteral("MP #150 ****4242"), QStringLiteral("#15")));
        QVERIFY(!notaEsDeCobroTerminal(QStringLiteral("MP #15a"), QStringLiteral("#15")));
    }

    // Registering is two steps, creating the abono and linking the charge to it. If the second
    // fails, the next attempt must find the abono already created and just link it, or the
    // customer's debt would be reduced twice.
    void abonoTrasFallarElLigado() {
        CobroTerminal c =
            CobroTerminal::desdeMapa(Json{{"idPagoTerminal", 15}, {"monto", 150}, {"last4", "4242"}});
        backend_->responder("GET", "/ventas/9/abonos", 200, Json::array());
        backend_->responder("POST", "/ventas/9/abonos", 200, Json{{"idVenta", 9}});
        backend_->responderUnaVez("POST", "/mercadopago/cobros/15/aplicar",
                                  RespuestaFalsa::json(500, Json::object()));
        // The error reaches the caller although the abono was already created, so a failure here
        // does not mean that nothing was saved.
        QVERIFY(fallaCon<ErrorHttp>(registrarAbonoPagadoConTerminal(c, QStringLiteral("V-9"), 9, 40)));
        const auto abono = backend_->peticiones("POST", "/ventas/9/abonos").value(0);
        QVERIFY(abono.cabecera("Idempotency-Key").startsWith(QStringLiteral("mp-abono-15-")));
        QCOMPARE(abono.json().at("nota"), Json("MP #15 ****4242"));
        QCOMPARE(abono.json().at("metodoPago"), Json("TARJETA"));
        const Json uuid = abono.json().at("uuid");
        // The response that created the abono brings no id for it, so the link refers to it by the
        // same uuid with which it was sent.
        QCOMPARE(backend_->ultima().json().at("uuidAbono"), uuid);

        // Both abonos are for 150, so the amount does not tell them apart. Only the note of number
        // 4 carries the full reference #15; that of number 3 is for #150.
        backend_->responder(
            "GET", "/ventas/9/abonos", 200,
            Json::array({Json{{"idVentaAbono", 3}, {"montoAbono", 150}, {"nota", "MP #150 ****4242"}},
                         Json{{"idVentaAbono", 4}, {"montoAbono", 150}, {"nota", "MP #15 ****4242"}}}));
        backend_->responder("POST", "/mercadopago/cobros/15/aplicar", 200, cobroMp(15, "APROBADO"));
        esperar(registrarAbonoPagadoConTerminal(c, QStringLiteral("V-9"), 9, 40));
        // Still the one from the first attempt: the second call created nothing.
        QCOMPARE(backend_->cuantas("POST", "/ventas/9/abonos"), 1);
        // Having found the abono in the list, the link uses its id, 4, in place of the uuid.
        QCOMPARE(backend_->ultima().json().dump(), Json({{"idVenta", 9}, {"idVentaAbono", 4}}).dump());
    }

    // Each row differs from a true match in one thing only: the reference in the note, the amount
    // by one cent, or being marked as deleted.
    void abonoQueNoEsElDelCobro_data() {
        QTest::addColumn<QString>("nota");
        QTest::addColumn<double>("monto");
        QTest::addColumn<QString>("eliminado");
        QTest::newRow("otro folio que lo contiene") << QStringLiteral("MP #150 ****4242") << 150.0 << "N";
        QTest::newRow("monto distinto") << QStringLiteral("MP #15") << 150.01 << "N";
        QTest::newRow("anulado") << QStringLiteral("MP #15") << 150.0 << "S";
    }
    void abonoQueNoEsElDelCobro() {
        QFETCH(QString, nota);
        QFETCH(double, monto);
        QFETCH(QString, eliminado);
        const Json abono{
            {"idVentaAbono", 3}, {"montoAbono", monto}, {"nota", nota}, {"eliminado", eliminado}};
        CobroTerminal c = CobroTerminal::desdeMapa(Json{{"idPagoTerminal", 15}, {"monto", 150}});
        backend_->responder("GET", "/ventas/9/abonos", 200, Json::array({abono}));
        backend_->responder("POST", "/ventas/9/abonos", 200, Json{{"idVenta", 9}});
        backend_->responder("POST", "/mercadopago/cobros/15/aplicar", 200, cobroMp(15, "APROBADO"));
        esperar(registrarAbonoPagadoConTerminal(c, QStringLiteral("V-9"), 9));
        // The abono in the list was not taken as that of the charge, so a new one was created.
        QCOMPARE(backend_->cuantas("POST", "/ventas/9/abonos"), 1);
        // Linking by uuid confirms that the charge was joined to the abono just created and not to
        // number 3 in the list.
        QVERIFY(backend_->ultima().json().contains("uuidAbono"));
    }

    // Un abono de la terminal que se anuló y se vuelve a registrar estrena uuid y clave: con
    // la vieja el servidor contestaría con el abono anulado.
    void abonoAnuladoSeRegistraConClaveNueva() {
        // The same charge is used in the three calls. What changes between them is the list of
        // abonos the server returns.
        CobroTerminal c = CobroTerminal::desdeMapa(Json{{"idPagoTerminal", 15}, {"monto", 150}});
        backend_->responder("POST", "/ventas/9/abonos", 200, Json{{"idVenta", 9}});
        backend_->responder("POST", "/mercadopago/cobros/15/aplicar", 200, cobroMp(15, "APROBADO"));
        backend_->responder("GET", "/ventas/9/abonos", 200, Json::array());
        esperar(registrarAbonoPagadoConTerminal(c, QStringLiteral("V-9"), 9));
        const Json anulado{{"idVentaAbono", 3}, {"montoAbono", 150}, {"nota", "MP #15"}, {"eliminado", "S"}};
        backend_->responder("GET", "/ventas/9/abonos", 200, Json::array({anulado}));
        // The list now holds the abono marked "S", so it cannot be reused and the call has to
        // create another.
        esperar(registrarAbonoPagadoConTerminal(c, QStringLiteral("V-9"), 9));
        const auto abonos = backend_->peticiones("POST", "/ventas/9/abonos");
        QCOMPARE(abonos.size(), 2);
        QVERIFY(abonos[1].cabecera("Idempotency-Key") != abonos[0].cabecera("Idempotency-Key"));
        QVERIFY(abonos[1].json().at("uuid") != abonos[0].json().at("uuid"));
        // The charge must be linked to the new abono: with the first uuid it would stay tied to
        // the deleted one.
        QCOMPARE(backend_->ultima().json().at("uuidAbono"), abonos[1].json().at("uuid"));
        // Un segundo intento con el mismo anulado repite la clave nueva.
        backend_->responderUnaVez("POST", "/mercadopago/cobros/15/aplicar",
                                  RespuestaFalsa::json(500, Json::object()));
        // The failure comes from the link, after the abono was sent, which is why the last request
        // to that route is the one compared. The key depends on the charge and on what is already
        // deleted, and not on the attempt.
        QVERIFY(fallaCon<ErrorHttp>(registrarAbonoPagadoConTerminal(c, QStringLiteral("V-9"), 9)));
        QCOMPARE(backend_->peticiones("POST", "/ventas/9/abonos").last().cabecera("Idempotency-Key"),
                 abonos[1].cabecera("Idempotency-Key"));
    }

    // Being offline, the abono is not stored in the outbox for later: the call fails and the
    // caller finds out. When the network returns, the same call is repeated with the same key.
    void abonoSinRedNoEntraALaCola() {
        CobroTerminal c = CobroTerminal::desdeMapa(Json{{"idPagoTerminal", 15}, {"monto", 150}});
        backend_->responder("GET", "/ventas/9/abonos", 200, Json::array());
        backend_->cortar("POST", "/ventas/9/abonos");
        buscar<ConnectivityService>().online = false;
        QVERIFY(fallaCon<ErrorHttp>(registrarAbonoPagadoConTerminal(c, QStringLiteral("V-9"), 9)));
        QCOMPARE(filasOutbox(), 0);
        // The request is attempted even when offline, so its key can be read. It matters because a
        // cut connection does not tell whether the server received it.
        const QString primera =
            backend_->peticiones("POST", "/ventas/9/abonos").value(0).cabecera("Idempotency-Key");
        QVERIFY(!primera.isEmpty());

        buscar<ConnectivityService>().online = true;
        backend_->responder("POST", "/ventas/9/abonos", 200, Json{{"idVenta", 9}});
        backend_->responder("POST", "/mercadopago/cobros/15/aplicar", 200, cobroMp(15, "APROBADO"));
        // If the first send had arrived, the repeated key would let the server recognise it
        // instead of registering a second abono.
        esperar(registrarAbonoPagadoConTerminal(c, QStringLiteral("V-9"), 9));
        QCOMPARE(backend_->peticiones("POST", "/ventas/9/abonos").last().cabecera("Idempotency-Key"),
                 primera);
        QCOMPARE(filasOutbox(), 0);
    }

    // Linking happens with the sale already saved, so a failure must not look like a failed sale.
    // The function returns false instead of raising an error, and the banner names the sale, the
    // reason and where to solve it.
    void ligarAVentaGuardada() {
        backend_->responder("POST", "/mercadopago/cobros/15/aplicar", 200, cobroMp(15, "APROBADO"));
        QVERIFY(esperar(aplicarCobroTerminalAVenta(QStringLiteral("V-20"), 15, 20)));
        // When linking to a sale the body carries only its id, without any abono data.
        QCOMPARE(backend_->ultima().json().dump(), Json({{"idVenta", 20}}).dump());
        backend_->responder("POST", "/mercadopago/cobros/15/aplicar", 409, Json{{"mensaje", "Ya ligado"}});
        QVERIFY(!esperar(aplicarCobroTerminalAVenta(QStringLiteral("V-20"), 15, 20)));
        QVERIFY(hastaQue([] { return !textoBannerMp().isEmpty(); }));
        QCOMPARE(textoBannerMp(),
                 QStringLiteral(u"La venta V-20 se guardó, pero el cobro de terminal no se ligó: "
                                u"Ya ligado (HTTP 409). Revísalo en Conciliación Mercado Pago."));
    }
};

NUVRA_PRUEBA(PruebaCobroTerminal)
#include "prueba_cobro_terminal.moc"
