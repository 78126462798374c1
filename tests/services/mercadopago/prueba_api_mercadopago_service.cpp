/*
 * Exercises the Mercado Pago terminal client against a fake backend and a fake clock. Tests that
 * use the service register an answer with responder, block on the call with esperar and then
 * inspect the recorded request through ultima() or cuantas(); the two parsing tests feed maps
 * straight to desdeMapa. The first half pins how loose JSON is read and what each request carries,
 * the last tests pin when the stored configuration is reused, refreshed or kept after a failure.
 * Those cache tests depend on the order of steps, since each one builds on the requests counted
 * and the time advanced before it.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/settings/app_settings_service.h"
#include "services/api_empresa_service.h"
#include "services/api_mercadopago_service.h"
#include "services/empresa_contexto_service.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The activo argument sets only the switch of the configuration; the single terminal is active in
// both cases. With true the result counts as ready to charge, and the terminal id can serve as a
// marker of which answer was stored.
Json configJson(bool activo, const char* terminal = "T1") {
    return Json{{"config",
                 {{"cifradoDisponible", true},
                  {"configurado", true},
                  {"activo", activo},
                  {"accessTokenEnmascarado", "APP_USR-****1234"},
                  {"terminales", Json::array({Json{{"terminalId", terminal}, {"activo", true}}})}}}};
}

Json cobroJson(qint64 id, const char* estado = "PENDIENTE") {
    return Json{{"cobro", {{"idPagoTerminal", id}, {"estado", estado}, {"monto", 150}}}};
}

} // namespace

// Qt Test runs each private slot as a test, apart from init, cleanup and the _data function, so
// the helpers stay outside that section.
class PruebaApiMercadoPagoService : public QObject, protected MontajeCliente {
    Q_OBJECT

    ApiMercadoPagoService* api_ = nullptr;
    std::shared_ptr<RelojFalso> reloj_;

    // Registers the company context only on the first call in a test; later calls just switch the
    // active id. Tests that never call it run without this helper having registered a context.
    EmpresaContextoService& empresaActiva(qint64 id) {
        auto& r = Registro::instancia();
        if (!r.registrado<EmpresaContextoService>()) {
            r.crear<AppSettingsService>();
            r.crear<ApiEmpresaService>();
            r.crear<EmpresaContextoService>();
        }
        auto& ctx = buscar<EmpresaContextoService>();
        ctx.idEmpresaActiva = id;
        return ctx;
    }
    std::optional<ConfigMercadoPago> cacheada() { return esperar(api_->obtenerConfiguracionCacheada()); }
    // Gives an empty string when there is no configuration or no terminal, so a comparison fails
    // with a readable message instead of dereferencing an empty optional.
    QString terminalCacheada() {
        const auto c = cacheada();
        return c && !c->terminales.isEmpty() ? c->terminales.first().terminalId : QString();
    }

private Q_SLOTS:
    // Qt calls this before each test and before each data row, so api_ and reloj_ are set again
    // every time.
    void init() {
        api_ = &montarCon<ApiMercadoPagoService>();
        reloj_ = instalarRelojFalso();
    }
    void cleanup() { desmontarBackend(); }

    // Only mapa is input; the other columns are the values expected after parsing it.
    void lecturaDeCobros_data() {
        QTest::addColumn<QByteArray>("mapa");
        QTest::addColumn<double>("monto");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("etiqueta");
        QTest::addColumn<QString>("folio");
        QTest::addColumn<bool>("last4");
        QTest::addColumn<QString>("formaPago");
        QTest::addColumn<bool>("cobrado");
        QTest::newRow("vacío") << QByteArray("{}") << 0.0 << qint64(0) << "Esperando pago"
                               << "#0" << false << "04" << false;
        // Numeric text is accepted, 12.9 is cut to 12 rather than rounded to 13, and last4 stays
        // text so its leading zeros survive.
        QTest::newRow("monto en texto y id truncado")
            << QByteArray(R"({"monto":"150.5","idPagoTerminal":12.9,"estado":"APROBADO","last4":"0042"})")
            << 150.5 << qint64(12) << "Aprobado"
            << "#12" << true << "04" << true;
        // A decimal comma is not understood: "150,5" gives 0, not 150. Three digits are not enough
        // for last4, while "debit" selects 28.
        QTest::newRow("coma decimal e id en texto")
            << QByteArray(R"({"monto":"150,5","idPagoTerminal":"12","last4":"424","tipoTarjeta":"debit"})")
            << 0.0 << qint64(12) << "Esperando pago"
            << "#12" << false << "28" << false;
        // Without a payment id the folio falls back to the order id. "42a4" has four characters
        // but not four digits, "Debit" with a capital does not match and stays at 04, and a
        // partial refund still counts as charged.
        QTest::newRow("orden sin pago")
            << QByteArray(
                   R"({"idPagoTerminal":15,"mpOrderId":"ORD-9","estado":"REEMBOLSO_PARCIAL","last4":"42a4",)"
                   R"("tipoTarjeta":"Debit"})")
            << 0.0 << qint64(15) << "Reembolso parcial"
            << "ORD-9" << false << "04" << true;
        // The payment id wins over the order id and is trimmed. An unknown state is shown as it
        // came and does not count as charged.
        QTest::newRow("pago y estado desconocido")
            << QByteArray(
                   R"({"idPagoTerminal":15,"mpOrderId":"ORD-9","mpPaymentId":" 123 ","estado":"EN_PROCESO"})")
            << 0.0 << qint64(15) << "EN_PROCESO"
            << "123" << false << "04" << false;
    }
    void lecturaDeCobros() {
        QFETCH(QByteArray, mapa);
        QFETCH(double, monto);
        QFETCH(qint64, id);
        QFETCH(QString, etiqueta);
        QFETCH(QString, folio);
        QFETCH(bool, last4);
        QFETCH(QString, formaPago);
        QFETCH(bool, cobrado);
        const CobroTerminal c = CobroTerminal::desdeMapa(*json::parsear(mapa));
        QCOMPARE(c.monto, monto);
        QCOMPARE(c.idPagoTerminal, id);
        QCOMPARE(c.etiquetaEstado(), etiqueta);
        QCOMPARE(c.folio(), folio);
        QCOMPARE(c.tieneLast4(), last4);
        QCOMPARE(c.formaPagoSat(), formaPago);
        QCOMPARE(c.tipoCobro(),
                 formaPago == u"28" ? QStringLiteral("TARJETA_DEBITO") : QStringLiteral("TARJETA_CREDITO"));
        QCOMPARE(c.cobrado(), cobrado);
        QCOMPARE(c.origen, QStringLiteral("VENTA"));
        // This is a one-way check: a pending charge must show the waiting label, but a row with
        // that label need not be pending.
        QVERIFY(!c.pendiente() || etiqueta == u"Esperando pago");
        // Four digits supplied later are enough, even in the rows whose own last4 was missing or
        // invalid.
        QCOMPARE(c.conLast4(QStringLiteral("9999")).tieneLast4(), true);
    }

    void fechasYConfiguracion() {
        const CobroTerminal c = CobroTerminal::desdeMapa(
            Json{{"fechaCreacion", "2026-12-15T16:00:00Z"}, {"fechaAprobacion", "no"}, {"comision", "3.5"}});
        // 16:00 UTC equals 10:00 only where local time is UTC-6, so the test needs that time zone
        // on the machine.
        QCOMPARE(c.fechaCreacion->toLocalTime().time(), QTime(10, 0));
        // An unreadable date and a missing amount both become empty optionals, so absence stays
        // distinct from zero.
        QVERIFY(!c.fechaAprobacion);
        QCOMPARE(c.comision, std::optional<double>(3.5));
        QVERIFY(!c.neto);

        // The loose 7 in the list is skipped, leaving two terminals. The text "true" is not taken
        // as a boolean, a blank alias falls back to the terminal id, and the mode is recognised in
        // lower case.
        const ConfigMercadoPago cfg = ConfigMercadoPago::desdeMapa(*json::parsear(QByteArray(
            R"({"configurado":true,"activo":true,"cifradoDisponible":"true",
                "terminales":[{"terminalId":"A","alias":"   ","modoOperacion":"pdv","activo":false},7,
                              {"terminalId":"B","alias":" Caja ","activo":1}]})")));
        QVERIFY(!cfg.cifradoDisponible);
        QCOMPARE(cfg.terminales.size(), 2);
        QCOMPARE(cfg.terminales[0].nombreVisible(), QStringLiteral("A"));
        QVERIFY(cfg.terminales[0].enModoPdv());
        QCOMPARE(cfg.terminales[1].nombreVisible(), QStringLiteral("Caja"));
        // Todas inactivas ("activo" 1 no es el true de JSON): no está lista.
        QVERIFY(cfg.terminalesActivas().isEmpty());
        // configurado and activo are both true here, so those two flags alone do not make it
        // ready.
        QVERIFY(!cfg.listoParaCobrar());
    }

    void crearCobroCuerpoYClaves() {
        backend_->responder("POST", "/mercadopago/cobros", 200, cobroJson(7));
        const CobroTerminal c =
            esperar(api_->crearCobro(std::nullopt, QStringLiteral("VENTA"), QStringLiteral("T1"), 100.005));
        QCOMPARE(c.idPagoTerminal, 7);
        const auto p = backend_->ultima();
        // With no sale the idVenta key is left out instead of being sent as null. Comparing lists
        // checks the order of the keys too.
        QCOMPARE(clavesDe(p.json()), (QStringList{"origen", "monto", "terminalId"}));
        // The double nearest to 100.005 lies just below it, so rounding to cents gives 100.00. The
        // refund further down shows the other side: 12.345 is stored just above and becomes 12.35.
        QCOMPARE(p.json().at("monto").get<double>(), 100.0);
        const QString primera = p.cabecera("Idempotency-Key");
        QVERIFY(primera.startsWith(QStringLiteral("mp-cobro-")));

        esperar(api_->crearCobro(9, QStringLiteral("ABONO"), QStringLiteral("T1"), 100.005));
        QCOMPARE(clavesDe(backend_->ultima().json()),
                 (QStringList{"origen", "monto", "terminalId", "idVenta"}));
        // Two calls without a key must get different ones, or the second charge could be taken for
        // a repeat of the first.
        QVERIFY(backend_->ultima().cabecera("Idempotency-Key") != primera);
        // La clave dada se manda tal cual.
        esperar(api_->crearCobro(9, QStringLiteral("ABONO"), QStringLiteral("T1"), 1, primera));
        QCOMPARE(backend_->ultima().cabecera("Idempotency-Key"), primera);

        backend_->responder("POST", "/mercadopago/cobros/7/reembolsar", 200, cobroJson(7, "REEMBOLSADO"));
        esperar(api_->reembolsarCobro(7, 12.345));
        QCOMPARE(backend_->ultima().json().dump(), Json({{"monto", 12.35}}).dump());
        QVERIFY(backend_->ultima().cabecera("Idempotency-Key").startsWith(QStringLiteral("mp-reembolso-")));
        // As with charges, a key passed by the caller replaces the generated one, which lets a
        // retry keep its identity.
        esperar(api_->reembolsarCobro(7, 12.345, QStringLiteral("mp-reembolso-x")));
        QCOMPARE(backend_->ultima().cabecera("Idempotency-Key"), QStringLiteral("mp-reembolso-x"));
    }

    void respuestasSinCobro() {
        // A 200 status is not enough: cobro has to be an object, otherwise the call throws
        // ErrorFormato.
        backend_->responder("GET", "/mercadopago/cobros/7", 200, Json{{"cobro", "no"}});
        try {
            esperar(api_->consultarCobro(7, true));
            QFAIL("Debió fallar");
        } catch (const ErrorFormato& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Respuesta sin cobro"));
        }
        // The request was recorded before its answer was rejected, so it can still be inspected;
        // the true argument travels as refrescar=1.
        QCOMPARE(backend_->ultima().parametro("refrescar"), QStringLiteral("1"));
        backend_->responder("POST", "/mercadopago/cobros/7/cancelar", RespuestaFalsa::vacia());
        QVERIFY(fallaCon<ErrorFormato>(api_->cancelarCobro(7)));
        // Cancelling posts no body at all, unlike applying, which sends an empty object.
        QVERIFY(backend_->ultima().cuerpo.isEmpty());
    }

    void aplicarCobro() {
        backend_->responder("POST", "/mercadopago/cobros/7/aplicar", 200, cobroJson(7, "APROBADO"));
        esperar(api_->aplicarCobro(7));
        QCOMPARE(backend_->ultima().json().dump(), std::string("{}"));
        // A folio made only of spaces is trimmed to nothing and dropped, so the body equals the
        // one sent without options.
        esperar(api_->aplicarCobro(7, {.folio = QStringLiteral("   ")}));
        QCOMPARE(backend_->ultima().json().dump(), std::string("{}"));
        esperar(api_->aplicarCobro(7, {.idVenta = 3,
                                       .folio = QStringLiteral(" V-3 "),
                                       .uuidAbono = QStringLiteral("u"),
                                       .idVentaAbono = 8}));
        QCOMPARE(backend_->ultima().json().dump(),
                 Json({{"idVenta", 3}, {"folio", "V-3"}, {"uuidAbono", "u"}, {"idVentaAbono", 8}}).dump());
        QVERIFY(!backend_->ultima().tieneCabecera("Idempotency-Key"));
    }

    void terminales() {
        backend_->responder("POST", "^/mercadopago/terminales/.*/modo$", 200, Json{{"mensaje", "Listo PDV"}});
        QCOMPARE(esperar(api_->cambiarModoTerminal(QStringLiteral("A B/C"), QStringLiteral("PDV"))),
                 QStringLiteral("Listo PDV"));
        // The slash inside the id must travel as %2F; left bare, it would split the id into two
        // path segments.
        QCOMPARE(backend_->ultima().rutaCruda, QStringLiteral("/mercadopago/terminales/A%20B%2FC/modo"));
        QCOMPARE(backend_->ultima().json().dump(), Json({{"modo", "PDV"}}).dump());
        // Registering the same route again replaces its answer. With an empty body the method
        // returns its own default text.
        backend_->responder("POST", "^/mercadopago/terminales/.*/modo$", RespuestaFalsa::vacia());
        QCOMPARE(esperar(api_->cambiarModoTerminal(QStringLiteral("T1"), QStringLiteral("STANDALONE"))),
                 QStringLiteral("Modo actualizado"));

        backend_->responder("PATCH", "/mercadopago/terminales/T1", 200, Json::object());
        // An empty alias is sent as such, while nullopt on the next call omits the key, so
        // clearing the alias and leaving it alone are different requests.
        esperar(api_->actualizarTerminal(QStringLiteral("T1"), QStringLiteral(""), false));
        QCOMPARE(backend_->ultima().json().dump(), Json({{"alias", ""}, {"activo", false}}).dump());
        esperar(api_->actualizarTerminal(QStringLiteral("T1"), std::nullopt, true));
        QCOMPARE(backend_->ultima().json().dump(), Json({{"activo", true}}).dump());

        backend_->responder("POST", "/mercadopago/terminales/buscar", 200,
                            Json{{"terminales", Json::array({Json{{"terminalId", "X"}}, "y"})}});
        // The text "y" is not an object and is skipped, leaving one terminal.
        QCOMPARE(esperar(api_->buscarTerminales()).size(), 1);
        QVERIFY(backend_->ultima().cuerpo.isEmpty());
    }

    void listaDeCobros() {
        // The loose 5 is dropped from the list. In the totals "3" is read as 3, 2.7 is cut to 2
        // and "10.5" becomes 10.5.
        backend_->responder(
            "GET", "/mercadopago/cobros", 200,
            Json{{"cobros", Json::array({Json{{"idPagoTerminal", 1}}, 5})},
                 {"totales", {{"cobros", "3"}, {"sinAplicar", 2.7}, {"totalTerminalMp", "10.5"}}}});
        const ListaCobrosTerminal l =
            esperar(api_->listarCobros(QStringLiteral("2026-12-01"), QStringLiteral("2026-12-15")));
        QCOMPARE(l.cobros.size(), 1);
        QCOMPARE(l.totales.cobros, 3);
        QCOMPARE(l.totales.sinAplicar, 2);
        QCOMPARE(l.totales.totalTerminalMp, 10.5);
        QCOMPARE(backend_->ultima().parametro("desde"), QStringLiteral("2026-12-01"));
        QCOMPARE(backend_->ultima().parametro("hasta"), QStringLiteral("2026-12-15"));

        // Missing charges and a totals value of the wrong type give an empty list and zeros;
        // unlike reading a single charge, this does not throw.
        backend_->responder("GET", "/mercadopago/cobros", 200, Json{{"totales", "x"}});
        const ListaCobrosTerminal vacia = esperar(api_->listarCobros({}, {}));
        QVERIFY(vacia.cobros.isEmpty());
        QCOMPARE(vacia.totales.cobros, 0);
    }

    void cacheDeConfiguracion() {
        // The answer has no config key, so the result is empty, yet it still counts as a reading
        // and starts the 120 s period.
        backend_->responder("GET", "/mercadopago/config", 200, Json{{"otra", 1}});
        QVERIFY(!esperar(api_->obtenerConfiguracion()));
        // Dentro de los 120 s la lectura guardada (ninguna) sirve sin preguntar.
        reloj_->avanzarMs(119'000);
        QVERIFY(!cacheada());
        QCOMPARE(backend_->cuantas(), 1);

        backend_->responder("GET", "/mercadopago/config", 200, configJson(true));
        // 119 s plus 1 s is exactly 120 s, and at that limit the reading is already expired, hence
        // the second request.
        reloj_->avanzarMs(1'000);
        QVERIFY(cacheada()->listoParaCobrar());
        QCOMPARE(backend_->cuantas(), 2);

        // Vencida y con el servidor caído: la última guardada.
        reloj_->avanzarMs(200'000);
        backend_->responder("GET", "/mercadopago/config", 500, Json{{"mensaje", "caído"}});
        QVERIFY(cacheada()->listoParaCobrar());
        // The count goes from 2 to 3: the failed request was really made, and an error 500 is not
        // repeated.
        QCOMPARE(backend_->cuantas(), 3);
    }

    void guardarSoloOlvidaLaHora() {
        backend_->responder("GET", "/mercadopago/config", 200, configJson(true));
        QVERIFY(cacheada());
        backend_->responder("PUT", "/mercadopago/config", 200, configJson(false));
        const auto respuesta = esperar(
            api_->guardarConfiguracion(QStringLiteral("APP_USR-1"), false, true, QStringLiteral("sec")));
        // The save answers inactive while the earlier reading was active; that difference tells
        // below which of the two is stored.
        QVERIFY(respuesta && !respuesta->activo);
        QCOMPARE(clavesDe(backend_->ultima().json()),
                 (QStringList{"accessToken", "webhookSecret", "activo", "modoPrueba"}));
        // La siguiente lectura pregunta; si falla, queda la configuración de antes, no la
        // de la respuesta del guardado.
        backend_->cortar("GET", "/mercadopago/config");
        // The clock has not moved since the first reading, so only the save can have caused this
        // new request.
        QVERIFY(cacheada()->activo);
        // (Qt repite una vez una lectura cortada.)
        QVERIFY(backend_->cuantas("GET", "/mercadopago/config") >= 2);
    }

    void cambioDeEmpresa() {
        empresaActiva(3);
        // The handler returns the requested company id as the terminal id, so each assertion shows
        // which company the stored configuration belongs to.
        backend_->responderCon("GET", "/mercadopago/config", [](const PeticionRecibida& p) {
            return RespuestaFalsa::json(200,
                                        configJson(true, p.cabecera("X-Id-Empresa").toUtf8().constData()));
        });
        QCOMPARE(terminalCacheada(), QStringLiteral("3"));
        empresaActiva(4);
        QCOMPARE(terminalCacheada(), QStringLiteral("4"));
        // No time has passed, so the second request comes from the change of company alone.
        QCOMPARE(backend_->cuantas(), 2);
        // Con el servidor caído tras el cambio, queda la de la empresa anterior.
        empresaActiva(3);
        backend_->cortar("GET", "/mercadopago/config");
        // Company 3 was read earlier, yet 4 comes back: just the latest configuration is kept, not
        // one per company.
        QCOMPARE(terminalCacheada(), QStringLiteral("4"));
    }

    void respuestaQueLlegaTrasElCambio() {
        auto& ctx = empresaActiva(3);
        backend_->responderCon("GET", "/mercadopago/config", [](const PeticionRecibida& p) {
            auto r =
                RespuestaFalsa::json(200, configJson(true, p.cabecera("X-Id-Empresa").toUtf8().constData()));
            // Only company 3 is delayed, by 300 ms, which leaves room to switch while its answer
            // is still on the way.
            return p.cabecera("X-Id-Empresa") == u"3" ? r.conRetraso(300) : r;
        });
        auto lenta = api_->obtenerConfiguracionCacheada();
        // The switch must wait until the request has arrived; otherwise its header could already
        // carry company 4.
        QVERIFY(backend_->esperarPeticiones(1));
        ctx.idEmpresaActiva = 4;
        // La respuesta es de la empresa a la que se pidió.
        QCOMPARE(esperar(std::move(lenta))->terminales.first().terminalId, QStringLiteral("3"));
        // The late answer for company 3 must not be served to company 4, so this reading asks
        // again and brings the total to two requests.
        QCOMPARE(terminalCacheada(), QStringLiteral("4"));
        QCOMPARE(backend_->cuantas(), 2);
        QCOMPARE(backend_->ultima().cabecera("X-Id-Empresa"), QStringLiteral("4"));
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its generated moc code has to be included after
// it; without that the meta-object would be missing when linking.
NUVRA_PRUEBA(PruebaApiMercadoPagoService)
#include "prueba_api_mercadopago_service.moc"
