/*
 * Drives the cobranza controller against a fake backend through entry arguments, folio search,
 * debt totals, payments with and without network, terminal charges, full settlement, cancellation
 * and late replies. The usual path is guion to register replies, abrir to build the controller, a
 * wait until cargando drops, one awaited action, and then checks on requests, state and banner.
 * Several tests register a route again after guion and count on the later reply taking over, so
 * that has to happen before the action that asks for it. Tests that replace a callback do so after
 * abrir, which installs its own confirmar.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/formato/formato_moneda.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/offline/outbox_repository.h"
#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"
#include "marco/registro.h"
#include "modulos/ventas/cobranza/cobranza_controller.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

#include <QTest>
#include <QVariantMap>
#include <QWidget>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Debt and pending balance get the same figure. These summaries make up the list of debtors, and
// their order matters: the first one is selected when the entry arguments name nobody in it.
Json deudorJson(qint64 id, const QString& nombre, double deuda) {
    return Json{{"idCliente", id}, {"nombreCliente", nombre}, {"aliasCliente", ""},
                {"deudaCliente", deuda}, {"saldoPendienteTotal", deuda}, {"notasActivasCliente", 1}};
}

// The client name is the same whatever idCliente is passed, so a name seen on screen for client 20
// cannot have come from the note.
Json notaJson(qint64 id, const QString& folio, double saldo, qint64 idCliente = 15) {
    return Json{{"idVenta", id},          {"folio", folio},        {"tipoDocumento", "VENTA"},
                {"estadoDocumento", "ABIERTA"}, {"formaPago", "CREDITO"}, {"estadoCobro", "PENDIENTE"},
                {"idCliente", idCliente}, {"nombreCliente", "ANA"}, {"total", saldo},
                {"saldoPendiente", saldo}};
}

// A negative total makes the group a balance in the client's favour, as totalesYDesglose uses it;
// a positive one is a debt.
Json grupoJson(qint64 idCuenta, const QString& nombre, double total) {
    return Json{{"idCuenta", idCuenta}, {"nombreGrupo", nombre}, {"aplicaIva", false}, {"subtotal", total},
                {"ivaMonto", 0.0},      {"total", total},        {"movimientos", Json::array()}};
}

// An absent banner and an absent label both give an empty string. A check that the text does not
// start with something therefore also passes when no banner is up.
QString textoBannerCobranza(const char* nombre) {
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* t = b->findChild<TextoLineas*>(QString::fromLatin1(nombre));
    return t ? t->texto() : QString();
}

} // namespace

class PruebaCobranzaController : public QObject, protected MontajeCliente {
    Q_OBJECT

    bool offline_ = false;
    std::unique_ptr<QWidget> ventana_;

    // Deudores 15 y 20; notas por cliente; subgrupos vacíos salvo que la prueba diga otra cosa.
    void guion(Json notas15 = Json::array({notaJson(101, "101", 1500), notaJson(102, "102", 300)})) {
        backend_->responder("GET", "/clientes/cxc/resumen", 200,
                            Json::array({deudorJson(15, "ANA", 1800), deudorJson(20, "BETO", 50)}));
        // The reply depends on the idCliente asked for, so a list loaded for the wrong client
        // shows up as wrong notes. A search by folio carries neither client and gets an empty
        // list. The notes are captured by copy because the handler is called long after guion has
        // returned.
        backend_->responderCon("GET", "/ventas", [notas15](const PeticionRecibida& p) {
            if (p.parametro("idCliente") == "15") return RespuestaFalsa::json(200, notas15);
            if (p.parametro("idCliente") == "20")
                return RespuestaFalsa::json(200, Json::array({notaJson(201, "201", 50, 20)}));
            return RespuestaFalsa::json(200, Json::array());
        });
        for (const char* id : {"15", "20"})
            backend_->responder("GET", QStringLiteral("/clientes/%1/cuentas-cxc").arg(id), 200,
                                Json{{"idCliente", 15}, {"grupos", Json::array()}});
        backend_->responder("GET", "/ventas/101/abonos", 200, Json::array());
        backend_->responder("GET", "/ventas/201/abonos", 200, Json::array());
    }

    // Without arguments the controller picks its own client. The results of both waits are
    // dropped, so a timeout does not fail here; the tests wait again for the note or list they
    // need before using it.
    CobranzaController& abrir(const QVariantMap& argumentos = {}) {
        auto& c = Registro::instancia().poner(
            std::make_unique<CobranzaController>(OpcionesCobranza{.argumentos = QVariant(argumentos)}));
        c.confirmar = [](QString, QString, QString, QString) -> QCoro::Task<bool> { co_return true; };
        // At least one request is required first: before loading begins cargando may still be
        // false, and the wait would end too early.
        hastaQue([&] { return backend_->cuantas() > 0 && !c.cargando.value(); });
        hastaQue([&] { return !c.cargando.value() && c.clienteSeleccionado.value().has_value(); }, 2000);
        return c;
    }

    // Runs the event loop for 20 ms so that a load already queued can raise cargando, and then
    // waits for it to drop. Checking the flag straight away could catch the gap before that load.
    void esperarLibre(CobranzaController& c) {
        QTest::qWait(20);
        hastaQue([&] { return !c.cargando.value(); });
    }

private Q_SLOTS:
    void init() {
        montarCon<ApiClienteService>();
        servicio<ApiVentasService>();
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(800, 600);
        ventana_->show();
    }
    // Runs after a failed check too, since QCOMPARE leaves the test function on the spot. The
    // controller is taken out of the registry while the backend is still mounted.
    void cleanup() {
        AppBanner::cerrarActual();
        ventana_.reset();
        Registro::instancia().quitar<CobranzaController>();
        // These three hooks are static, so they would carry over into the next test. The flag is
        // raised just by sinRedQuedaPendiente, which is the one that installs them.
        if (offline_) {
            ponerFabricaInterceptorOffline({});
            ContextoOffline::ponerConsultaEmpresa({});
            ContextoOffline::ponerConsultaUsuario({});
            offline_ = false;
        }
        desmontarBackend();
    }

    void entrada_data() {
        QTest::addColumn<int>("idCliente");
        QTest::addColumn<qint64>("esperadoCliente");
        QTest::addColumn<qint64>("esperadaNota");
        QTest::newRow("cliente y nota") << 15 << qint64(15) << qint64(101);
        // Client 99 is not among the debtors, so the first one, 15, is taken. Note 101 does belong
        // to 15, yet it must not be selected: the requested note counts only together with the
        // requested client.
        QTest::newRow("no deudor: el primero, sin nota") << 99 << qint64(15) << qint64(0);
    }
    void entrada() {
        QFETCH(int, idCliente);
        QFETCH(qint64, esperadoCliente);
        QFETCH(qint64, esperadaNota);
        guion();
        auto& c = abrir({{QStringLiteral("idCliente"), idCliente}, {QStringLiteral("idVenta"), 101}});
        QVERIFY(hastaQue([&] { return !c.notas.value().isEmpty(); }));
        esperarLibre(c);
        QCOMPARE(c.clienteSeleccionado.value()->idCliente, esperadoCliente);
        // La nota pedida se elige cuando llegan las notas; en una máquina cargada, algo después.
        const auto idNota = [&c] {
            const auto nota = c.notaSeleccionada.value();
            return nota ? nota->idVenta : 0;
        };
        QTRY_COMPARE(idNota(), esperadaNota);
        QCOMPARE(c.clienteCtrl.texto(), QStringLiteral("ANA"));
    }

    void folioConCerosYRespaldoSinSaldo() {
        guion();
        // Answers the folio just when soloConSaldo is missing. The note has saldo 0, so the first
        // search, limited to notes with balance, finds nothing and the controller has to ask again
        // without that filter.
        backend_->responderCon("GET", "/ventas", [](const PeticionRecibida& p) {
            if (p.parametro("folio") == "00123" && !p.tieneParametro("soloConSaldo"))
                return RespuestaFalsa::json(200, Json::array({notaJson(123, "00123", 0, 20)}));
            return RespuestaFalsa::json(200, Json::array());
        });
        backend_->responder("GET", "/ventas/123/abonos", 200, Json::array());
        auto& c = abrir();
        // Digits alone are a folio, with spaces around them ignored. Letters need a hyphen before
        // the digits, and digits before the hyphen do not count as a prefix.
        QVERIFY(CobranzaController::pareceFolio(QStringLiteral(" 00123 ")));
        QVERIFY(!CobranzaController::pareceFolio(QStringLiteral("A123")));
        QVERIFY(!CobranzaController::pareceFolio(QStringLiteral("12-3")));
        c.clienteCtrl.ponerTexto(QStringLiteral(" 00123 "));
        esperar(c.buscarClienteOFolio());
        const auto porFolio = backend_->peticiones("GET", "/ventas");
        // Counted from the end: the last request is the search without filter and the one before
        // it is the search with soloConSaldo=1. One more GET to /ventas after those two would
        // shift the index and break this check. The zeros must survive, so the folio is sent as
        // text and not as a number.
        QCOMPARE(porFolio.at(porFolio.size() - 2).parametro("folio"), QStringLiteral("00123"));
        QCOMPARE(porFolio.at(porFolio.size() - 2).parametro("soloConSaldo"), QStringLiteral("1"));
        QCOMPARE(c.notaSeleccionada.value()->idVenta, qint64(123));
        QCOMPARE(c.clienteSeleccionado.value()->idCliente, qint64(20));
        QCOMPARE(c.pestanaMovil.value(), 1);
    }

    // El folio como lo imprime el ticket (V-00023) busca la nota, no un cliente con ese nombre.
    void folioConPrefijoEncuentraAlCliente() {
        guion();
        backend_->responderCon("GET", "/ventas", [](const PeticionRecibida& p) {
            if (p.parametro("folio") == "V-00023")
                return RespuestaFalsa::json(200, Json::array({notaJson(201, "V-00023", 50, 20)}));
            if (p.parametro("idCliente") == "20")
                return RespuestaFalsa::json(200, Json::array({notaJson(201, "V-00023", 50, 20)}));
            return RespuestaFalsa::json(200, Json::array());
        });
        auto& c = abrir();
        // The prefix may be in lower case, have spaces around it and be longer than one letter.
        // The second list covers what must be treated as a name: a missing prefix, missing digits,
        // letters after the hyphen or after the digits.
        for (const char* folio : {"V-00023", " v-23 ", "OFF-7"})
            QVERIFY2(CobranzaController::pareceFolio(QString::fromLatin1(folio)), folio);
        for (const char* nombre : {"ANA", "V-", "-23", "ANA-MARIA", "V-23A"})
            QVERIFY2(!CobranzaController::pareceFolio(QString::fromLatin1(nombre)), nombre);
        c.clienteCtrl.ponerTexto(QStringLiteral("V-00023"));
        esperar(c.buscarClienteOFolio());
        QCOMPARE(backend_->peticiones("GET", "/ventas").last().parametro("folio"), QStringLiteral("V-00023"));
        QCOMPARE(c.notaSeleccionada.value()->idVenta, qint64(201));
        QCOMPARE(c.clienteSeleccionado.value()->idCliente, qint64(20));
        // The note's own JSON carries the other client's name, so this text has to come from the
        // debtor list, looked up by idCliente 20.
        QCOMPARE(c.clienteCtrl.texto(), QStringLiteral("BETO"));
        QVERIFY(!textoBannerCobranza("mensajeBanner").startsWith(QStringLiteral(u"No se encontró")));
    }

    void totalesYDesglose() {
        // The thousandths are there to fix the order of rounding: 100.004 + 50.003 = 150.007,
        // which rounds to 150.01. Rounding each note first would give 100.00 + 50.00 = 150.00.
        guion(Json::array({notaJson(101, "101", 100.004), notaJson(102, "102", 50.003)}));
        backend_->responder("GET", "/clientes/15/cuentas-cxc", 200,
                            Json{{"idCliente", 15},
                                 {"grupos", Json::array({grupoJson(1, "Descuentos", -20.25),
                                                         grupoJson(2, "Cero", 0.009)})}});
        auto& c = abrir();
        QVERIFY(hastaQue([&] { return !c.gruposCxcAFavor.value().isEmpty(); }));
        const auto d = c.desgloseDeudaCliente();
        QCOMPARE(d.subtotal, 150.01);
        // The group total of -20.25 is shown as a positive discount and then subtracted: 150.01 -
        // 20.25 = 129.76. QCOMPARE allows doubles a tiny relative difference, so binary residue
        // passes but a cent does not.
        QCOMPARE(d.descuentos, 20.25);
        QCOMPARE(d.total(), 129.76);
        // The group with 0.009 is below one cent and is not listed as a debt, and the one with a
        // negative total does not belong here either, so nothing is left.
        QVERIFY(c.gruposCxc.value().isEmpty());
        QCOMPARE(CobranzaController::formatearFechaUi(std::nullopt), QStringLiteral("-"));
        QCOMPARE(CobranzaController::formatearFechaUi(QDate(2025, 3, 7)), QStringLiteral("07/03/2025"));
    }

    void abonoNota_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("enviado");
        QTest::addColumn<QString>("montoEnClave");
        // A comma followed by three digits separates thousands, so this is 1250; followed by one
        // digit, as in the next row, it is the decimal point and gives 12.5. The key column is
        // written out by hand to check the parsed amount without relying on the parser.
        QTest::newRow("coma de miles") << QStringLiteral("1,250") << true << QStringLiteral("1250.0");
        QTest::newRow("coma decimal") << QStringLiteral("12,5") << true << QStringLiteral("12.5");
        QTest::newRow("todo el saldo") << QStringLiteral("1500") << true << QStringLiteral("1500.0");
        // Note 101 has a saldo of 1500. Paying exactly that is accepted, and one cent more is
        // refused before any request is sent.
        QTest::newRow("un centavo de más") << QStringLiteral("1500.01") << false << QString();
    }
    void abonoNota() {
        QFETCH(QString, texto);
        QFETCH(bool, enviado);
        QFETCH(QString, montoEnClave);
        guion();
        backend_->responder("POST", "/ventas/101/abonos", 200, Json{{"idVenta", 101}});
        auto& c = abrir({{QStringLiteral("idCliente"), 15}, {QStringLiteral("idVenta"), 101}});
        QVERIFY(hastaQue([&] { return c.notaSeleccionada.value().has_value(); }));
        esperarLibre(c);
        // Replaces the yes from abrir. The payment still goes out, so this no affects just what is
        // asked after registering it.
        c.confirmar = [](QString, QString, QString, QString) -> QCoro::Task<bool> { co_return false; };
        // Taken before the payment so the last check can show that the debtor summary is reloaded
        // exactly once, whatever abrir had already requested.
        const int gets = backend_->cuantas("GET", "/clientes/cxc/resumen");
        c.montoAbonoCtrl.ponerTexto(texto);
        esperar(c.registrarMovimiento());
        QCOMPARE(backend_->cuantas("POST", "/ventas/101/abonos"), enviado ? 1 : 0);
        if (!enviado) {
            QCOMPARE(textoBannerCobranza("mensajeBanner"), QStringLiteral("El abono no puede exceder el saldo pendiente"));
            return;
        }
        const auto p = backend_->peticiones("POST", "/ventas/101/abonos").first();
        QVERIFY(p.cabecera("Idempotency-Key").startsWith(QStringLiteral("cobranza-abono-101-") + montoEnClave + "-"));
        QCOMPARE(p.json().at("metodoPago"), Json("EFECTIVO"));
        // Compares the body with the parser's own reading of the text; the literal amount in the
        // key above is what ties both to a known number.
        QCOMPARE(p.json().at("montoAbono").get<double>(), *parsearMontoCapturado(texto));
        QCOMPARE(backend_->cuantas("GET", "/clientes/cxc/resumen"), gets + 1);
    }

    // Un abono rechazado muestra la frase del servidor, no su JSON.
    void abonoRechazadoMuestraElMensaje() {
        guion();
        backend_->responder("POST", "/ventas/101/abonos", 500,
                            Json{{"mensaje", "Falla simulada del servidor"}});
        auto& c = abrir({{QStringLiteral("idCliente"), 15}, {QStringLiteral("idVenta"), 101}});
        QVERIFY(hastaQue([&] { return c.notaSeleccionada.value().has_value(); }));
        esperarLibre(c);
        c.montoAbonoCtrl.ponerTexto(QStringLiteral("100"));
        esperar(c.registrarMovimiento());
        // An answered 500 is final for this call: the payment is posted once and not sent again.
        QCOMPARE(backend_->cuantas("POST", "/ventas/101/abonos"), 1);
        // Polls instead of comparing once, because the banner may come up a little after the
        // action ends.
        QTRY_COMPARE(textoBannerCobranza("mensajeBanner"), QStringLiteral("Falla simulada del servidor"));
    }

    // Un abono que el servidor no llegó a contestar (se cayó) vuelve con la misma clave; ya
    // registrado, el siguiente abono es otro con otra clave.
    void abonoTrasServidorCaido() {
        guion();
        int respuestas = 0;
        // The first POST gets a plain 503 and later ones succeed. The counter is captured by
        // reference so that it lives across calls.
        backend_->responderCon("POST", "/ventas/101/abonos", [&](const PeticionRecibida&) {
            return ++respuestas == 1 ? RespuestaFalsa::texto(503, QStringLiteral("No"))
                                     : RespuestaFalsa::json(200, Json{{"idVenta", 101}});
        });
        auto reloj = instalarRelojFalso();
        auto& c = abrir({{QStringLiteral("idCliente"), 15}, {QStringLiteral("idVenta"), 101}});
        QVERIFY(hastaQue([&] { return c.notaSeleccionada.value().has_value(); }));
        esperarLibre(c);
        c.confirmar = [](QString, QString, QString, QString) -> QCoro::Task<bool> { co_return false; };
        QStringList claves;
        // Pass 1 gets the 503, pass 2 repeats the same payment and is accepted, and pass 3 is a
        // new payment of the same amount. The list still shows 101 with 1500, so there is balance
        // left for the third one.
        for (int i = 0; i < 3; ++i) {
            c.montoAbonoCtrl.ponerTexto(QStringLiteral("100"));
            esperar(c.registrarMovimiento());
            esperarLibre(c);
            // Moves the clock one second between payments, so a key made afresh from the time
            // would differ. Equal keys in passes 1 and 2 then mean that the key was kept, not
            // rebuilt by chance in the same instant.
            reloj->avanzarMs(1000);
            claves << backend_->peticiones("POST", "/ventas/101/abonos").last().cabecera("Idempotency-Key");
        }
        QCOMPARE(claves.size(), 3);
        QCOMPARE(claves.at(1), claves.at(0));
        // Once accepted, the key must be dropped. If it were reused, a second genuine payment of
        // 100 would look like a repeat of the first.
        QVERIFY(claves.at(2) != claves.at(1));
    }

    void sinRedQuedaPendiente_data() {
        QTest::addColumn<bool>("subgrupo");
        QTest::newRow("nota") << false;
        QTest::newRow("subgrupo") << true;
    }
    void sinRedQuedaPendiente() {
        QFETCH(bool, subgrupo);
        // La capa sin conexión va antes que los clientes: ellos toman su interceptor al crearse.
        desmontarBackend();
        // Starts over from the backend mounted by init, because the services created there had no
        // offline interceptor to take.
        montarBackend();
        ContextoOffline::ponerConsultaEmpresa([] { return 1; });
        ContextoOffline::ponerConsultaUsuario([] { return 9; });
        abrirBaseOffline(rutaBaseOffline(QStringLiteral("cobranza_offline.db")));
        registrarConectividadFalsa();
        Registro::instancia().crear<OutboxRepository>();
        Registro::instancia().crear<OfflineOperacionesRepository>();
        ponerFabricaInterceptorOffline([] { return std::make_shared<InterceptorOfflineGenerico>(); });
        // Tells cleanup to undo the hooks installed above.
        offline_ = true;
        servicio<ApiClienteService>();
        servicio<ApiVentasService>();
        guion();
        backend_->responder("GET", "/clientes/15/cuentas-cxc", 200,
                            Json{{"idCliente", 15}, {"grupos", Json::array({grupoJson(7, "Renta", 800)})}});
        auto& c = abrir({{QStringLiteral("idCliente"), 15}, {QStringLiteral("idVenta"), 101}});
        // Both the note and the group must have arrived, since the two rows share this setup and
        // differ just in whether the group is selected.
        QVERIFY(hastaQue([&] { return c.notaSeleccionada.value() && !c.gruposCxc.value().isEmpty(); }));
        esperarLibre(c);
        if (subgrupo) c.seleccionarGrupoCxc(c.gruposCxc.value().first());
        // The network goes down after loading, so the lists come from the backend and the payment
        // is the first thing to find it missing.
        buscar<ConnectivityService>().online = false;
        const int antes = backend_->cuantas();
        c.montoAbonoCtrl.ponerTexto(QStringLiteral("100"));
        c.notaAbonoCtrl.ponerTexto(QStringLiteral("efectivo"));
        esperar(c.registrarMovimiento());
        // Compares the count of requests of any kind: not even a reload may reach the backend
        // while offline.
        QCOMPARE(backend_->cuantas(), antes);
        QCOMPARE(textoBannerCobranza("tituloBanner"), QStringLiteral("Abono pendiente"));
        QCOMPARE(c.montoAbonoCtrl.texto(), QStringLiteral("0"));
        // The two payments are queued differently. One to a subgroup is stored as a generic http
        // request, while one to a note is stored as an operation with its own type inside the
        // payload.
        const QString tipo = consultar(QStringLiteral("SELECT entityType FROM outbox")).toString();
        if (subgrupo) {
            QCOMPARE(tipo, QStringLiteral("http"));
            QCOMPARE(c.notaAbonoCtrl.texto(), QString());
        } else {
            const Json op = *json::parsear(consultar(QStringLiteral("SELECT payloadJson FROM outbox")).toString().toUtf8());
            QCOMPARE(op.at("tipo"), Json("venta.abono"));
        }
        QVERIFY(!c.cargando.value());
    }

    void terminalCobraUnaSolaVez() {
        guion();
        auto& c = abrir({{QStringLiteral("idCliente"), 15}, {QStringLiteral("idVenta"), 101}});
        QVERIFY(hastaQue([&] { return c.notaSeleccionada.value().has_value(); }));
        esperarLibre(c);
        int cobros = 0, registros = 0, preguntas = 0;
        QString origenCobro, tituloPregunta;
        // Stands in for the terminal: it approves at once and echoes the amount asked for. The
        // counters are captured by reference so the checks can read them after the action.
        c.cobrarConTerminal = [&](QString origen, QString, double monto,
                                  std::optional<qint64>) -> QCoro::Task<std::optional<CobroTerminal>> {
            ++cobros;
            origenCobro = origen;
            CobroTerminal t;
            t.idPagoTerminal = 5;
            t.monto = monto;
            co_return t;
        };
        c.registrarCobroTerminal = [&](CobroTerminal, QString, qint64, std::optional<qint64>) -> QCoro::Task<> {
            ++registros;
            // The co_return after the throw is unreachable but needed: it makes the lambda a
            // coroutine, so the exception is kept in the Task and surfaces at co_await. Without it
            // the exception would escape from the call itself.
            throw std::runtime_error("sin servidor");
            co_return;
        };
        c.confirmar = [&](QString, QString, QString titulo, QString) -> QCoro::Task<bool> {
            ++preguntas;
            tituloPregunta = titulo;
            // Yes to the first question and no to the second. The charge is approved, registering
            // fails, the yes retries it, it fails again and the no ends the loop: 1 charge, 2
            // registrations, 2 questions. Always answering yes would never finish, because
            // registering keeps failing.
            co_return preguntas < 2;
        };
        c.metodoPago = QStringLiteral("TERMINAL_MP");
        c.montoAbonoCtrl.ponerTexto(QStringLiteral("100"));
        esperar(c.registrarMovimiento());
        QCOMPARE(cobros, 1);
        QCOMPARE(origenCobro, QStringLiteral("ABONO"));
        QCOMPARE(tituloPregunta, QStringLiteral("Cobro aprobado sin registrar"));
        QCOMPARE(registros, 2);
        QCOMPARE(preguntas, 2);
        // A terminal payment is registered through registrarCobroTerminal, so the ordinary payment
        // route must stay untouched.
        QCOMPARE(backend_->cuantas("POST", "/ventas/101/abonos"), 0);
        QVERIFY(!c.cargando.value());
    }

    void liquidarTodoParcialYSinTerminal() {
        guion(Json::array({notaJson(101, "101", 100), notaJson(102, "102", 200), notaJson(103, "103", 300)}));
        backend_->responder("POST", "/ventas/101/liquidar", 200, Json{{"idVenta", 101}});
        // Note 102 fails in the middle on purpose. Note 103 does have a good reply, so its count
        // of 0 below shows that the run stopped, not that it had nowhere to go.
        backend_->responder("POST", "/ventas/102/liquidar", 500, Json{{"message", "falla"}});
        backend_->responder("POST", "/ventas/103/liquidar", 200, Json{{"idVenta", 103}});
        auto& c = abrir();
        QVERIFY(hastaQue([&] { return c.notas.value().size() == 3; }));
        esperarLibre(c);
        // With this method the whole settlement is refused before the first note, which is why 101
        // has no request yet.
        c.metodoPago = QStringLiteral("TERMINAL_MP");
        esperar(c.liquidarTodoCliente());
        QCOMPARE(textoBannerCobranza("mensajeBanner"),
                 QStringLiteral(u"La terminal Mercado Pago solo cobra abonos a notas; elige otro método"));
        QCOMPARE(backend_->cuantas("POST", "/ventas/101/liquidar"), 0);
        c.metodoPago = QStringLiteral("EFECTIVO");
        QString mensaje;
        c.confirmar = [&](QString m, QString, QString, QString) -> QCoro::Task<bool> {
            mensaje = m;
            co_return true;
        };
        esperar(c.liquidarTodoCliente());
        // The amount is the sum of the three notes, 100 + 200 + 300, and is announced before
        // anything is settled.
        QCOMPARE(mensaje, QStringLiteral(u"Se liquidará 3 notas de ANA por $600 con EFECTIVO.\n¿Continuar?"));
        QCOMPARE(textoBannerCobranza("tituloBanner"), QStringLiteral("Parcial"));
        // One note was settled (101) and the run stopped at 102. The server's text follows the
        // prefix and is left out of the comparison.
        QVERIFY(textoBannerCobranza("mensajeBanner").startsWith(QStringLiteral("Se liquidaron 1. Detenido: Nota 102: ")));
        QCOMPARE(backend_->cuantas("POST", "/ventas/103/liquidar"), 0);
        QCOMPARE(json::leerTexto(backend_->peticiones("POST", "/ventas/101/liquidar").first().json(), "nota"),
                 QStringLiteral(u"Liquidación total cliente"));
        QVERIFY(!c.cargando.value());
    }

    void anularSoloConPin_data() {
        QTest::addColumn<bool>("autorizado");
        QTest::newRow("PIN rechazado") << false;
        QTest::newRow("autorizado") << true;
    }
    void anularSoloConPin() {
        QFETCH(bool, autorizado);
        guion();
        // The movement is an AJUSTE so that the title of the PIN dialog can be checked to follow
        // its type.
        backend_->responder("GET", "/ventas/101/abonos", 200,
                            Json::array({Json{{"idVentaAbono", 9}, {"idVenta", 101}, {"montoAbono", 50.0},
                                              {"tipoMovimiento", "AJUSTE"}, {"eliminado", "N"}}}));
        backend_->responder("PATCH", "/ventas/abonos/9/anular", 200, Json{{"idVenta", 101}});
        auto& c = abrir({{QStringLiteral("idCliente"), 15}, {QStringLiteral("idVenta"), 101}});
        QVERIFY(hastaQue([&] { return !c.abonosNota.value().isEmpty(); }));
        esperarLibre(c);
        QString tituloPin;
        // The confirmar from abrir still says yes, so the two rows differ just in the PIN. The
        // PATCH reply exists in both, and a count of 0 means that the controller did not send it.
        c.autorizarPin = [&](QStringList, QString titulo) -> QCoro::Task<bool> {
            tituloPin = titulo;
            co_return autorizado;
        };
        c.seleccionarAbono(c.abonosNota.value().first());
        esperar(c.anularMovimientoSeleccionado());
        QCOMPARE(tituloPin, QStringLiteral(u"Eliminar ajuste · PIN"));
        QCOMPARE(backend_->cuantas("PATCH", "/ventas/abonos/9/anular"), autorizado ? 1 : 0);
    }

    void respuestaTardiaDeOtroClienteSeTira() {
        guion();
        backend_->responderCon("GET", "/ventas", [](const PeticionRecibida& p) {
            if (p.parametro("idCliente") == "15") {
                auto r = RespuestaFalsa::json(200, Json::array({notaJson(101, "101", 1500)}));
                // Holds back the notes of client 15 long enough for the test to change client
                // while they are on their way.
                r.retrasoMs = 400;
                return r;
            }
            return RespuestaFalsa::json(200, Json::array({notaJson(201, "201", 50, 20)}));
        });
        // Built here and not with abrir, which waits for loading to end: by then the slow reply
        // would have arrived and there would be no race to test.
        auto& c = Registro::instancia().poner(
            std::make_unique<CobranzaController>(OpcionesCobranza{.argumentos = QVariant(QVariantMap{})}));
        QVERIFY(hastaQue([&] { return c.clienteSeleccionado.value().has_value(); }));
        // Position 1 is client 20, as the summary lists 15 first. A copy is kept, so a change in
        // the list during the wait does not affect it.
        const auto beto = c.clientes.value().at(1);
        esperar(c.seleccionarCliente(beto));
        // Longer than the 400 ms delay, so the late reply has had time to arrive. Checking earlier
        // would pass even if that reply later overwrote the list.
        QTest::qWait(600);
        QCOMPARE(c.clienteSeleccionado.value()->idCliente, qint64(20));
        QCOMPARE(c.notas.value().size(), 1);
        QCOMPARE(c.notas.value().first().idVenta, qint64(201));
    }
};

// As the Q_OBJECT class is declared in a .cpp, the moc include has to come after it for the test
// slots to be found.
NUVRA_PRUEBA(PruebaCobranzaController)
#include "prueba_cobranza_controller.moc"
