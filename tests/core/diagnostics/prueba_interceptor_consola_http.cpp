/*
 * Sends requests through an HTTP client that carries the console interceptor, against a local fake
 * server, and checks the entry left in the console service. Before each test, init resets the
 * environment, installs a fake clock and creates the server and the console; cleanup undoes this.
 * A typical test scripts the server, sends a request through cliente() and reads the newest entry
 * with ultima(). Some tests call the redaction functions directly, without a request. Durations in
 * the expected messages are exact because time moves only when a test advances the clock.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "apoyo/puerto_cerrado.h"
#include "core/diagnostics/app_console_service.h"
#include "core/diagnostics/interceptor_consola_http.h"
#include "core/diagnostics/redaccion_secretos.h"
#include "marco/http/cliente_http.h"
#include "marco/registro.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace std::chrono_literals;

namespace {

// Quita la marca de tiempo que pone el interceptor de consola, como si se hubiera perdido.
class SinMarca : public InterceptorHttp {
public:
    QCoro::Task<DecisionHttp> alPedir(PeticionHttp& p) override {
        // The request goes on without its start time, so the failure path has to produce a
        // duration with nothing to subtract from.
        p.extra.remove(QStringLiteral("inicioConsolaHttp"));
        co_return DecisionHttp::seguir();
    }
};


} // namespace

// Qt Test runs the private slots as tests and pairs each one with the slot of the same name ending
// in _data. The helpers sit under plain private so that they are not run as tests.
class PruebaInterceptorConsolaHttp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs again for each data row, so no entry or clock advance passes from one row to the next.
    // The clock is kept in a member so that a server handler can move it in the middle of a
    // request.
    void init() {
        reiniciarEntorno();
        reloj_ = instalarRelojFalso();
        backend_ = std::make_unique<BackendFalso>();
        // Non-owning pointer to the service created in the registry. It must not be used once
        // cleanup has emptied the registry; the next init assigns it again.
        consola_ = &Registro::instancia().crear<AppConsoleService>();
    }
    void cleanup() {
        Registro::instancia().limpiar();
        backend_.reset();
    }

    void unaRespuesta4xxEsUnAvisoConSuCuerpo() {
        // The handler advances the clock while the request is in flight, between the start mark
        // and the response. That is where the 35ms of the expected message comes from.
        backend_->responderCon("GET", "/articulos", [this](const PeticionRecibida&) {
            reloj_->avanzarMs(35);
            return RespuestaFalsa::json(
                422, Json::parse(R"({"errores":[{"campo":"precio"}],"token":"abc123xyz"})"));
        });
        PeticionHttp p =
            PeticionHttp::get(QStringLiteral("/articulos"), Json{{"q", "tornillo"}, {"apiKey", "k-1"}});
        // Accepting any status makes the 422 come back as a normal response instead of an
        // exception, so the entry is a received response (HTTP <<) and not a failure (HTTP !!).
        p.validarEstado = [](int) { return true; };
        esperar(cliente().enviar(p));

        const auto e = ultima();
        QCOMPARE(e.level, AppConsoleLevel::warning);
        QCOMPARE(e.src, QStringLiteral("HTTP <<"));
        // Secrets are masked by field name in both places: apiKey in the query and token in the
        // body. The harmless q and campo stay readable.
        QCOMPARE(e.msg, QStringLiteral(
                            "422 GET /articulos?q=tornillo&apiKey=*** 35ms\n"
                            "    Respuesta cruda: {\"errores\":[{\"campo\":\"precio\"}],\"token\":\"***\"}"));
    }

    void unaRespuesta5xxEsUnError() {
        // Both this 503 and the 422 above are accepted by the request, so the level depends on the
        // status itself. A body that is not JSON is written as it came.
        backend_->responderTexto("GET", "/ventas", 503, QStringLiteral("Mantenimiento"));
        PeticionHttp p = PeticionHttp::get(QStringLiteral("/ventas"));
        p.validarEstado = [](int) { return true; };
        esperar(cliente().enviar(p));
        QCOMPARE(ultima().level, AppConsoleLevel::error);
        QCOMPARE(ultima().msg, QStringLiteral("503 GET /ventas 0ms\n    Respuesta cruda: Mantenimiento"));
    }

    void unFalloDeConexionSinRespuesta() {
        const PuertoCerrado cerrado;
        // cliente() does not serve here: the address is another one and a second interceptor is
        // added after the console one.
        ClienteHttp c({.urlBase = cerrado.url(),
                       .limiteConexion = 2000ms,
                       .limiteRecepcion = 2000ms});
        c.agregarInterceptor(crearInterceptorConsolaHttp());
        c.agregarInterceptor(std::make_shared<SinMarca>());
        QVERIFY_THROWS_EXCEPTION(
            ErrorHttp,
            esperar(c.post(QStringLiteral("/auth/login"), Json{{"usuario", "ana"}, {"clave", "Secreta-1"}})));
        const auto e = ultima();
        QCOMPARE(e.level, AppConsoleLevel::error);
        QCOMPARE(e.src, QStringLiteral("HTTP !!"));
        const QStringList lineas = e.msg.split(u'\n');
        // With the start mark gone the duration falls back to 0ms and the rest of the entry is
        // still written.
        QCOMPARE(lineas.value(0), QStringLiteral("POST /auth/login errorConexion 0ms"));
        // The port is not known beforehand, so only the start of the URL is compared.
        QVERIFY(lineas.value(1).startsWith(QStringLiteral("    URL: http://127.0.0.1:")));
        QVERIFY(lineas.value(2).startsWith(QStringLiteral("    Error crudo: ErrorHttp: ")));
        QCOMPARE(lineas.value(3), QStringLiteral("    Tipo de error HTTP: errorConexion"));
        QCOMPARE(lineas.last(), QStringLiteral("    Respuesta cruda: null"));
        QVERIFY(!e.msg.contains(QStringLiteral("Secreta-1")));
    }

    // This request keeps the default status check, so the 500 throws ErrorHttp with the response
    // attached. The server repeats the token sent in the query and the header. The clave=abc pair
    // was never sent, so it has to be masked by the name in front of it.
    void unFalloConRespuestaLlevaElEstadoYBorraLaCredencial() {
        backend_->responderTexto("GET", "/ventas", 500,
                                 QStringLiteral("token invalido: tok-secreto-99 (clave=abc)"));
        PeticionHttp p = PeticionHttp::get(QStringLiteral("/ventas"), Json{{"token", "tok-secreto-99"}});
        p.cabeceras.poner(QStringLiteral("Authorization"), QStringLiteral("Bearer tok-secreto-99"));
        QVERIFY_THROWS_EXCEPTION(ErrorHttp, esperar(cliente().enviar(p)));
        const QString msg = ultima().msg;
        // The start, one middle line and the end are fixed; the other lines of the message are
        // left free.
        QVERIFY2(msg.startsWith(QStringLiteral("GET /ventas?token=*** respuestaInvalida 0ms HTTP 500\n")),
                 qPrintable(msg));
        QVERIFY(msg.contains(QStringLiteral("    Respuesta: HTTP 500 Internal Server Error\n")));
        QVERIFY2(msg.endsWith(QStringLiteral("    Respuesta cruda: token invalido: *** (clave=***)")),
                 qPrintable(msg));
        QVERIFY(!msg.contains(QStringLiteral("tok-secreto-99")));
    }

    // Un servidor que repite en su respuesta un secreto del cuerpo enviado: no llega a la
    // consola, vaya el cuerpo como JSON o ya escrito (como sale un lote de la subida).
    void elSecretoDelCuerpoRepetidoNoSeAnota_data() {
        QTest::addColumn<bool>("escrito");
        QTest::newRow("JSON") << false;
        QTest::newRow("JSON ya escrito") << true;
    }
    void elSecretoDelCuerpoRepetidoNoSeAnota() {
        QFETCH(bool, escrito);
        backend_->responderTexto("POST", "/sync/push", 500, QStringLiteral("no se acepta pin-77-secreto"));
        // The secret lies under an array and two objects, so it must be looked for in depth. The
        // server repeats it as loose text, not as a name and value pair, so it is recognised by
        // its value.
        const Json cuerpo{{"operaciones", Json::array({Json{{"payload", Json{{"pin", "pin-77-secreto"}}}}})}};
        // The explicit CuerpoHttp gives both branches of the conditional the same type.
        PeticionHttp p = PeticionHttp::post(
            QStringLiteral("/sync/push"), escrito ? CuerpoHttp::jsonEscrito(json::aBytes(cuerpo)) : CuerpoHttp(cuerpo));
        QVERIFY_THROWS_EXCEPTION(ErrorHttp, esperar(cliente().enviar(p)));
        const QString msg = ultima().msg;
        QVERIFY2(msg.contains(QStringLiteral("no se acepta ***")), qPrintable(msg));
        QVERIFY(!msg.contains(QStringLiteral("pin-77-secreto")));
        // Redaction works on what is logged only: the server must still receive the body with its
        // real pin.
        QCOMPARE(backend_->ultima().json(), cuerpo);
    }

    void camposSecretos_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("secreto");
        // Names that must be masked, in camel case, with underscore, with and without ñ, with
        // prefixes and suffixes, and with a capital.
        for (const char* s : {"clave",
                              "claveNueva",
                              "claveActual",
                              "password",
                              "contrasena",
                              "contraseña",
                              "contrasenaCuenta",
                              "apiKey",
                              "api_key",
                              "facturacionApiKey",
                              "token",
                              "tokenSesion",
                              "accessToken",
                              "refreshToken",
                              "webhookSecret",
                              "facturacionSigningSecret",
                              "pin",
                              "numeroTarjeta",
                              "cvv",
                              "Authorization"}) {
            // The name holding ñ is UTF-8 in the source, so it is converted explicitly.
            QTest::newRow(s) << QString::fromUtf8(s) << true;
        }
        // Near misses: several contain a secret word, such as clave in claveUnidad or token in
        // tokensActivos, yet must stay readable. A plain substring search would mask them.
        for (const char* s :
             {"claveUnidad", "claveProdServ", "usuario", "terminacionTarjeta", "tokensActivos",
              "webhookSecretEnmascarado", "apiKeyEnmascarada", "mensaje", "pagina"}) {
            QTest::newRow(s) << QString::fromUtf8(s) << false;
        }
    }
    void camposSecretos() {
        QFETCH(QString, campo);
        QTEST(redaccion::esCampoSecreto(campo), "secreto");
    }

    // Una respuesta anidada miles de niveles (un artículo de una página, un login) tumbaba el
    // programa al redactarla para la consola. Ya no es JSON: llega como texto y se anota.
    void respuestaAnidadaSinFin_data() {
        QTest::addColumn<int>("niveles");
        QTest::addColumn<int>("estado");
        QTest::newRow("20 000, con error") << 20000 << 422;
        QTest::newRow("100 000, con error") << 100000 << 500;
        QTest::newRow("100 000, bien") << 100000 << 200;
    }
    void respuestaAnidadaSinFin() {
        QFETCH(int, niveles);
        QFETCH(int, estado);
        RespuestaFalsa r;
        r.estado = estado;
        r.conCabecera("Content-Type", "application/json");
        // The brackets are balanced, so only the depth can stop this from being read as JSON. With
        // 20000 levels the body has 10 + 40000 + 2 = 40012 bytes.
        r.cuerpo = R"({"items":[)" + QByteArray(niveles, '[') + QByteArray(niveles, ']') + "]}";
        backend_->responder("GET", "/sync/pull", r);
        PeticionHttp p = PeticionHttp::get(QStringLiteral("/sync/pull"));
        p.validarEstado = [](int) { return true; };
        const RespuestaHttp respuesta = esperar(cliente().enviar(p));
        QVERIFY(!respuesta.esJson());
        // The text is complete, not cut. Characters and bytes can be compared because the body is
        // pure ASCII.
        QCOMPARE(respuesta.texto().size(), r.cuerpo.size());
        if (estado >= 400) QVERIFY(ultima().msg.contains(QStringLiteral("Respuesta cruda: {\"items\":[[[")));
    }

    void redaccionEnProfundidad() {
        const Json cuerpo =
            Json::parse(R"({"usuario":"ana","clave":"c1","datos":{"lista":[{"pin":1234},{"cvv":"123"}],
            "facturacion":{"facturacionApiKey":"k","rfc":"XAXX010101000"}},"claveUnidad":"H87","token":null})");
        const Json esperado = Json::parse(R"({"usuario":"ana","clave":"***","datos":{"lista":[{"pin":"***"},
            {"cvv":"***"}],"facturacion":{"facturacionApiKey":"***","rfc":"XAXX010101000"}},"claveUnidad":"H87",
            "token":null})");
        // Masking replaces the whole value with a string, so the number 1234 also becomes "***". A
        // null token stays null.
        QCOMPARE(redaccion::redactarJson(cuerpo), esperado);
        // Text that is JSON as a whole is written again after masking, which drops the outer
        // blanks.
        QCOMPARE(redaccion::redactarTexto(QStringLiteral(R"(  {"claveNueva":"x","ok":true} )")),
                 QStringLiteral(R"({"claveNueva":"***","ok":true})"));
        // JSON embedded in other text is masked in place and keeps its spacing. The value "p 1"
        // disappears whole, although it contains a blank.
        QCOMPARE(
            redaccion::redactarTexto(QStringLiteral(R"(cuerpo: {"password": "p 1", "n": 2} Bearer a.b.c)")),
            QStringLiteral(R"(cuerpo: {"password": "***", "n": 2} Bearer ***)"));
        // The name is decoded before it is judged (access%5Ftoken is access_token) but written
        // back as received. An empty pin is masked too.
        QCOMPARE(redaccion::redactarConsulta(QStringLiteral("q=1&access%5Ftoken=z&pin=")),
                 QStringLiteral("q=1&access%5Ftoken=***&pin=***"));
        // Sin secretos, el texto queda tal cual.
        QCOMPARE(redaccion::redactarTexto(QStringLiteral(" {\"a\":  1} ")), QStringLiteral(" {\"a\":  1} "));
    }

private:
    // Builds a new client on each call, pointing at the current server, so it can be used only
    // between init and cleanup.
    ClienteHttp cliente() {
        ClienteHttp c({.urlBase = backend_->url(), .limiteConexion = 2000ms, .limiteRecepcion = 2000ms});
        c.agregarInterceptor(crearInterceptorConsolaHttp());
        return c;
    }
    // Returns a blank entry when nothing was logged, so a test fails on its comparison instead of
    // reading past an empty list.
    AppConsoleEntry ultima() const {
        const auto lista = consola_->entradas.value();
        return lista.isEmpty() ? AppConsoleEntry{} : lista.last();
    }

    std::shared_ptr<RelojFalso> reloj_;
    std::unique_ptr<BackendFalso> backend_;
    AppConsoleService* consola_ = nullptr;
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
NUVRA_PRUEBA(PruebaInterceptorConsolaHttp)
#include "prueba_interceptor_consola_http.moc"
