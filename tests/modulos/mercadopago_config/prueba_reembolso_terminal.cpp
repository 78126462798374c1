/*
 * Drives the refund dialog for a terminal charge against a fake backend and checks what the user
 * sees and what is posted. A test opens the dialog as a pending coroutine task, finds the visible
 * widget, types an amount and clicks, then awaits the task for its optional charge. Replies are
 * registered before the click, because the request leaves as a result of it. Much of the checking
 * concerns the Idempotency-Key header: when a retry must repeat it and when a new one is due.
 */
#include "apoyo/prueba.h"
#include "apoyo_terminal.h"
#include "core/ui/app_textfield_redondeado.h"
#include "modulos/mercadopago_config/reembolso_terminal_dialogo.h"

#include <QLabel>

using namespace nuvra;
using namespace nuvra::pruebas;

class PruebaReembolsoTerminal : public QObject, protected MontajeTerminal {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;

    // Polls until a visible dialog exists, since the task may show it after control returns to the
    // test. The pointer stays null if the wait gives up, which is why sugerencia checks it first.
    ReembolsoTerminalDialogo* dialogo() {
        ReembolsoTerminalDialogo* d = nullptr;
        hastaQue([&] { return (d = visibleDeTipo<ReembolsoTerminalDialogo>()) != nullptr; });
        return d;
    }
    // Returns the unfinished task, so the caller can work the dialog and then hand the task to
    // esperar. The same figure fills both amount arguments, so by default the dialog opens with
    // 100 available.
    QCoro::Task<std::optional<CobroTerminal>> abrir(double disponible = 100) {
        return ReembolsoTerminalDialogo::mostrar(QStringLiteral("Cobro #7"), 7, disponible, disponible);
    }
    // Does not wait for the reply. The caller can therefore inspect the in-flight state right
    // after the click, or wait for enviando() to drop before trying again.
    static void intentar(ReembolsoTerminalDialogo* d, const QString& texto) {
        d->campoMonto()->setTexto(texto);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnReembolsar")), Qt::LeftButton);
    }
    // The field holds several labels, so the error is taken as the first visible one that is not
    // the floating label, and only while the field is in error. An empty string means no error is
    // showing.
    static QString errorCampo(ReembolsoTerminalDialogo* d) {
        for (auto* l : d->campoMonto()->findChildren<QLabel*>())
            if (l->isVisible() && d->campoMonto()->enError() && l != d->campoMonto()->etiquetaFlotante())
                return l->text();
        return {};
    }

private Q_SLOTS:
    void init() {
        montarTerminal();
        ventana_ = abrirVentanaPrueba();
    }
    void cleanup() {
        desmontarTerminal();
        ventana_.reset();
    }

    // An empty mensaje marks the row where no dialog may appear; the other rows give the exact
    // text expected for the folio and card data at hand.
    void sugerencia_data() {
        QTest::addColumn<double>("disponible");
        QTest::addColumn<QString>("folio");
        QTest::addColumn<QString>("last4");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("nada por devolver") << 0.0 << ""
                                           << ""
                                           << "";
        QTest::newRow("sin folio ni tarjeta")
            << 80.0 << ""
            << ""
            << QStringLiteral(
                   u"Esta venta se cobró con la terminal Mercado Pago. ¿Devolver el dinero a la tarjeta del "
                   u"cliente?");
        QTest::newRow("con folio y tarjeta")
            << 80.0 << "123"
            << "4242"
            << QStringLiteral(
                   u"Esta venta se cobró con la terminal Mercado Pago (folio 123) tarjeta ****4242. "
                   u"¿Devolver el dinero a la tarjeta del cliente?");
    }
    void sugerencia() {
        QFETCH(double, disponible);
        QFETCH(QString, folio);
        QFETCH(QString, last4);
        QFETCH(QString, mensaje);
        ReembolsoTerminalSugerido s;
        s.idPagoTerminal = 7;
        s.montoDisponible = disponible;
        s.montoSugerido = 80;
        // Unset and empty are different states for these fields, so a blank column leaves the
        // field untouched instead of storing an empty string.
        if (!folio.isEmpty()) s.folioPago = folio;
        if (!last4.isEmpty()) s.last4 = last4;
        auto tarea = ReembolsoTerminalDialogo::ofrecerSugerido(s);
        if (mensaje.isEmpty()) {
            // With 0 available the task has to finish without user input, even though 80 is
            // suggested. Awaiting it first means the visibility check runs after the decision was
            // taken.
            esperar(std::move(tarea));
            QVERIFY(!visibleDeTipo<ReembolsoTerminalDialogo>());
            return;
        }
        auto* d = dialogo();
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("mensaje"))->text(), mensaje);
        // The label drops the decimals of a whole amount ($80), while the editable field keeps two
        // (80.00).
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("disponible"))->text(),
                 QStringLiteral("Disponible para reembolsar: $80"));
        QCOMPARE(d->campoMonto()->texto(), QStringLiteral("80.00"));
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnNoReembolsar")), Qt::LeftButton);
        esperar(std::move(tarea));
        QCOMPARE(backend_->cuantas(), 0);
    }

    // Rows with an error text never reach the backend, so their enviado value of 0.0 is not
    // compared.
    void montos_data() {
        QTest::addColumn<double>("disponible");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("enviado");
        QTest::addColumn<QString>("error");
        // The digits after the comma decide its meaning: two make it a decimal mark (12,50 is
        // 12.5), three a thousands separator (1,250 is 1250). The second row has 2000 available so
        // that the limit does not interfere.
        QTest::newRow("coma decimal") << 100.0 << "12,50" << 12.5 << "";
        QTest::newRow("coma de miles") << 2000.0 << "1,250" << 1250.0 << "";
        // Marks the edge of the limit: with 100 available, 100.005 passes and is sent as 100,
        // while 100.01 is refused.
        QTest::newRow("medio centavo de más") << 100.0 << "100.005" << 100.0 << "";
        QTest::newRow("un centavo de más")
            << 100.0 << "100.01" << 0.0 << QStringLiteral(u"Máximo reembolsable: $100");
        QTest::newRow("cero") << 100.0 << "0" << 0.0 << QStringLiteral(u"Monto inválido");
        QTest::newRow("negativo") << 100.0 << "-5" << 0.0 << QStringLiteral(u"Monto inválido");
        QTest::newRow("letras") << 100.0 << "abc" << 0.0 << QStringLiteral(u"Monto inválido");
    }
    void montos() {
        QFETCH(double, disponible);
        QFETCH(QString, texto);
        QFETCH(double, enviado);
        QFETCH(QString, error);
        // Registered for the invalid rows too, so a count of zero there shows that validation
        // stopped the request, not that a reply was lacking.
        backend_->responder("POST", "/mercadopago/cobros/7/reembolsar", 200, cobroMp(7, "REEMBOLSADO"));
        auto tarea = abrir(disponible);
        auto* d = dialogo();
        intentar(d, texto);
        if (!error.isEmpty()) {
            QVERIFY(d->campoMonto()->enError());
            QCOMPARE(errorCampo(d), error);
            QCOMPARE(backend_->cuantas(), 0);
            // A validation error leaves the dialog open and the task pending. Closing it lets the
            // task end, with an empty optional because nothing was refunded.
            d->reject();
            QVERIFY(!esperar(std::move(tarea)));
            return;
        }
        const auto cobro = esperar(std::move(tarea));
        QCOMPARE(cobro->estado, QStringLiteral("REEMBOLSADO"));
        QCOMPARE(backend_->ultima().json().at("monto").get<double>(), enviado);
        QVERIFY(backend_->ultima().cabecera("Idempotency-Key").startsWith(QStringLiteral("mp-reembolso-")));
    }

    void reintentoYLaClave() {
        const QString ruta = QStringLiteral("/mercadopago/cobros/7/reembolsar");
        // One-time replies are used up in order before the standing one, so the three attempts
        // meet silence, then a 400, then success.
        backend_->responderUnaVez("POST", ruta, RespuestaFalsa::silencio());
        backend_->responderUnaVez("POST", ruta, RespuestaFalsa::json(400, Json{{"mensaje", "Monto mayor"}}));
        backend_->responder("POST", ruta, 200, cobroMp(7, "REEMBOLSO_PARCIAL"));
        auto tarea = abrir();
        auto* d = dialogo();
        intentar(d, QStringLiteral("50"));
        // Checked straight after the click: sending must lock the field at once, so the amount
        // cannot change while its request is in flight.
        QVERIFY(d->enviando());
        QVERIFY(!d->campoMonto()->isEnabled());
        // Sin respuesta hasta el límite de recepción: el error queda bajo el campo.
        QVERIFY(hastaQue([&] { return !d->enviando(); }));
        QVERIFY(errorCampo(d).startsWith(QStringLiteral(u"La operación tardó demasiado")));
        QCOMPARE(d->campoMonto()->texto(), QStringLiteral("50"));
        QVERIFY(d->findChild<QPushButton*>(QStringLiteral("btnReembolsar"))->isEnabled());
        // El mismo monto repite la clave; tras el rechazo 4xx, clave nueva.
        intentar(d, QStringLiteral("50.00"));
        QVERIFY(hastaQue([&] { return !d->enviando(); }));
        QCOMPARE(errorCampo(d), QStringLiteral("Monto mayor (HTTP 400)"));
        intentar(d, QStringLiteral("50"));
        QVERIFY(esperar(std::move(tarea)));
        const auto envios = backend_->peticiones("POST", ruta);
        QCOMPARE(envios.size(), 3);
        // The first attempt typed 50 and the second 50.00, yet the key is the same, so it follows
        // the amount and not the text.
        QCOMPARE(envios[1].cabecera("Idempotency-Key"), envios[0].cabecera("Idempotency-Key"));
        // The 400 settled that the second request did not go through, so the third attempt counts
        // as a new operation although the amount is again 50.
        QVERIFY(envios[2].cabecera("Idempotency-Key") != envios[1].cabecera("Idempotency-Key"));
        QVERIFY(hastaQue([] { return !textoBannerMp().isEmpty(); }));
        QCOMPARE(textoBannerMp(), QStringLiteral("Reembolso de $50 enviado a Mercado Pago"));
    }

    // Solo un rechazo firme estrena clave; el 409 de la misma clave en curso, un 429 o un 5xx
    // dejan el resultado sin saber y el reintento la repite.
    void claveTrasLaFalla_data() {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<bool>("mismaClave");
        // This row and the last share status 409 and differ in the body: the
        // idempotency_in_progress code keeps the key, any other 409 here renews it. The status
        // alone cannot decide.
        QTest::newRow("409 en curso")
            << 409 << QByteArray(R"({"error":{"codigo":"idempotency_in_progress"}})") << true;
        QTest::newRow("429") << 429 << QByteArray("{}") << true;
        QTest::newRow("504") << 504 << QByteArray("{}") << true;
        QTest::newRow("409 otro") << 409 << QByteArray(R"({"mensaje":"Ya reembolsado"})") << false;
    }
    void claveTrasLaFalla() {
        QFETCH(int, estado);
        QFETCH(QByteArray, cuerpo);
        QFETCH(bool, mismaClave);
        const QString ruta = QStringLiteral("/mercadopago/cobros/7/reembolsar");
        // The parsed body is dereferenced unchecked, so a new row needs valid JSON; that is why
        // the rows without content use {}.
        backend_->responderUnaVez("POST", ruta, RespuestaFalsa::json(estado, *json::parsear(cuerpo)));
        backend_->responder("POST", ruta, 200, cobroMp(7, "REEMBOLSO_PARCIAL"));
        auto tarea = abrir();
        auto* d = dialogo();
        intentar(d, QStringLiteral("50"));
        QVERIFY(hastaQue([&] { return !d->enviando(); }));
        intentar(d, QStringLiteral("50"));
        QVERIFY(esperar(std::move(tarea)));
        const auto envios = backend_->peticiones("POST", ruta);
        QCOMPARE(envios.size(), 2);
        // Comparing the equality itself with mismaClave covers both directions: a key renewed too
        // early fails as surely as one kept too long.
        QCOMPARE(envios[1].cabecera("Idempotency-Key") == envios[0].cabecera("Idempotency-Key"), mismaClave);
    }

    // Tras un reembolso sin resultado, otro monto del mismo cobro espera a saber el primero
    // (dos vivos devolverían de más), y un diálogo nuevo, aun cerrado el anterior, vuelve a
    // ofrecer ese monto con la misma clave. Hecho el reembolso, la clave se olvida.
    void otroMontoEsperaAlReembolsoSinResultado() {
        const QString ruta = QStringLiteral("/mercadopago/cobros/7/reembolsar");
        backend_->responderUnaVez("POST", ruta, RespuestaFalsa::json(502, Json::object()));
        backend_->responder("POST", ruta, 200, cobroMp(7, "REEMBOLSO_PARCIAL"));
        auto primera = abrir();
        auto* d = dialogo();
        intentar(d, QStringLiteral("50"));
        QVERIFY(hastaQue([&] { return !d->enviando(); }));
        intentar(d, QStringLiteral("40"));
        QCOMPARE(errorCampo(d),
                 QStringLiteral(
                     u"Hay un reembolso de $50 sin confirmar. Reintenta ese monto para saber si se hizo."));
        // Still one request: the attempt with 40 was stopped in the dialog while the 50 was
        // unresolved.
        QCOMPARE(backend_->cuantas("POST", ruta), 1);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnNoReembolsar")), Qt::LeftButton);
        QVERIFY(!esperar(std::move(primera)));

        auto segunda = abrir();
        d = dialogo();
        // abrir() offers 100, but the unresolved 50 takes its place. The pending refund therefore
        // outlives the dialog that started it.
        QCOMPARE(d->campoMonto()->texto(), QStringLiteral("50.00"));
        QVERIFY(d->findChild<QLabel*>(QStringLiteral("avisoReembolsoEnProceso")));
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnReembolsar")), Qt::LeftButton);
        QVERIFY(esperar(std::move(segunda)));
        auto envios = backend_->peticiones("POST", ruta);
        QCOMPARE(envios.size(), 2);
        QCOMPARE(envios[1].cabecera("Idempotency-Key"), envios[0].cabecera("Idempotency-Key"));

        auto tercera = abrir();
        d = dialogo();
        // The confirmed refund cleared the pending state, so the notice is gone and the 40 refused
        // earlier now goes out under its own key.
        QVERIFY(!d->findChild<QLabel*>(QStringLiteral("avisoReembolsoEnProceso")));
        intentar(d, QStringLiteral("40"));
        QVERIFY(esperar(std::move(tercera)));
        envios = backend_->peticiones("POST", ruta);
        QCOMPARE(envios.size(), 3);
        QVERIFY(envios[2].cabecera("Idempotency-Key") != envios[0].cabecera("Idempotency-Key"));
    }
};

NUVRA_PRUEBA(PruebaReembolsoTerminal)
#include "prueba_reembolso_terminal.moc"
