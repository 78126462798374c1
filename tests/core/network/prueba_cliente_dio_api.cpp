/*
 * Sends requests through the client built by crearClienteDioApi to a local fake backend, and
 * checks the headers that arrive, the reaction to a 401 and the texts shown for failures. A 401
 * normally leads to one GET /auth/me; if that also answers 401, the token is erased from memory
 * and from the secure store and the app navigates to /auth-usuarios, while other answers leave the
 * session alone. The session hooks tie this to the fixture: they read the current screen from it
 * and record navigations in it. Address, hooks and providers must be in place before the client
 * they affect is created or used.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "apoyo/puerto_cerrado.h"
#include "config/api_config.h"
#include "core/auth/auth_estado_app_service.h"
#include "core/auth/ganchos_sesion.h"
#include "core/background/api_dio_background_overrides.h"
#include "core/network/auth_sesion_expirada_handler.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/network/interceptor_sesion.h"
#include "core/network/mensajes_error_http.h"
#include "data/auth/auth_api_service.h"
#include "data/auth/auth_repository.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/registro.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace std::chrono_literals;

namespace {

const QString kToken = QStringLiteral("tok-3b8d");


// Adds nothing to the base interceptor. The test needs just an object whose pointer it can
// recognise in the client's list.
class InterceptorMarcado : public InterceptorHttp {};

} // namespace

class PruebaClienteDioApi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        // A new server for each test starts the request counts at zero. It must exist before the
        // next line, since its address is known only then, and clients take their base address
        // from ApiConfig.
        backend_ = std::make_unique<BackendFalso>();
        ApiConfig::fijar(backend_->url());
        backend_->responder("GET", "/ventas", 200, Json::array());
        // By default the verification accepts the token. Tests that need it to fail replace this
        // answer.
        backend_->responder("GET", "/auth/me", 200, Json::object());
        navegaciones_.clear();
        ruta_ = QStringLiteral("/");
        // The hook reads the field at the moment of the call, so a test can change the screen
        // after init and still affect the next 401.
        GanchosSesion::actuales().rutaActual = [this] { return ruta_; };
        GanchosSesion::actuales().reemplazarTodoCon = [this](QString ruta) { return navegar(ruta); };
        // The registry keeps the provider and this pointer only refers to it, so it must not be
        // used after limpiar() until init sets it again.
        tokens_ = &Registro::instancia().crear<AuthTokenProvider>();
        Registro::instancia().crear<AuthSessionStore>();
    }
    void cleanup() {
        // The services are released while the server they talk to still exists.
        Registro::instancia().limpiar();
        backend_.reset();
    }

    // --- Cabeceras ---

    void cabeceras_data() {
        // The rows fix the precedence of the company: the request's own value, then the background
        // one, then the active one. With 7, 9 and 3 the header says 7; with no request value, 9
        // wins over 3; with 3 alone it is 3. A request value of 0 or of a type other than integer
        // is passed over.
        QTest::addColumn<QString>("token");
        QTest::addColumn<QVariant>("porPeticion");
        QTest::addColumn<qint64>("segundoPlano"); // 0: sin empresa de segundo plano
        QTest::addColumn<qint64>("activa");
        QTest::addColumn<QString>("empresa"); // vacío: sin cabecera
        QTest::newRow("sin token ni empresa") << "" << QVariant() << qint64(0) << qint64(0) << "";
        QTest::newRow("token y empresa activa") << kToken << QVariant() << qint64(0) << qint64(3) << "3";
        QTest::newRow("la de la petición gana")
            << kToken << QVariant(qint64(7)) << qint64(9) << qint64(3) << "7";
        QTest::newRow("la de la petición como int") << "" << QVariant(7) << qint64(0) << qint64(0) << "7";
        QTest::newRow("0 por petición no cuenta") << kToken << QVariant(0) << qint64(0) << qint64(3) << "3";
        QTest::newRow("texto por petición no cuenta")
            << kToken << QVariant(QStringLiteral("7")) << qint64(0) << qint64(3) << "3";
        // 7.0 is a whole number but travels as a double, so it is not taken as a company id. As no
        // other source has one, the header must be missing.
        QTest::newRow("decimal por petición no cuenta")
            << kToken << QVariant(7.0) << qint64(0) << qint64(0) << "";
        // There is no token here, which shows that the company header does not depend on being
        // logged in.
        QTest::newRow("segundo plano antes que la activa")
            << "" << QVariant() << qint64(9) << qint64(3) << "9";
        QTest::newRow("activa 0") << "" << QVariant() << qint64(0) << qint64(0) << "";
    }
    void cabeceras() {
        QFETCH(QString, token);
        QFETCH(QVariant, porPeticion);
        QFETCH(qint64, segundoPlano);
        QFETCH(qint64, activa);
        QFETCH(QString, empresa);
        if (!token.isEmpty()) tokens_->establecerTokenEnMemoria(token);
        // The override is assigned only when the row asks for one; a 0 in the column leaves it as
        // the reset left it.
        if (segundoPlano) ApiDioBackgroundOverrides::idEmpresa = segundoPlano;
        ponerProveedorEmpresaActiva([activa] { return activa; });

        PeticionHttp p = PeticionHttp::get(QStringLiteral("/ventas"));
        // An invalid variant means that the key is not inserted at all, as in an ordinary request
        // that names no company.
        if (porPeticion.isValid()) p.extra.insert(InterceptorSesion::claveExtraIdEmpresa, porPeticion);
        esperar(crearClienteDioApi(3s, 3s).enviar(p));

        const auto r = backend_->ultima();
        QCOMPARE(r.tieneCabecera("Authorization"), !token.isEmpty());
        if (!token.isEmpty()) QCOMPARE(r.cabecera("Authorization"), QStringLiteral("Bearer ") + token);
        QCOMPARE(r.cabecera("X-NUVRA-Client-App"), QStringLiteral("nuvra-desktop"));
        // Presence is checked apart from the value, because a missing header and one sent empty
        // would both read as an empty text.
        QCOMPARE(r.tieneCabecera("X-Id-Empresa"), !empresa.isEmpty());
        QCOMPARE(r.cabecera("X-Id-Empresa"), empresa);
        // El dato de la petición es solo para los interceptores.
        QVERIFY(!r.tieneCabecera(InterceptorSesion::claveExtraIdEmpresa));
    }

    void elTokenSaleDelAlmacenOdeQuienLoEntrega() {
        // The token is written only to the secure store. The client has to fetch it from there for
        // the first request and leave it in the provider, as the check on tokens_ confirms.
        esperar(almacenSeguro()->escribir(AuthSessionStore::claveTokenSeguro, kToken));
        esperar(crearClienteDioApi(3s, 3s).get(QStringLiteral("/ventas")));
        QCOMPARE(backend_->ultima().cabecera("Authorization"), QStringLiteral("Bearer ") + kToken);
        QCOMPARE(tokens_->token.value(), kToken);

        auto conCredenciales = crearClienteDioApi(
            3s, 3s,
            {.reaccionarSesionExpirada = false, .tokenProvider = [] { return QStringLiteral("de-fondo"); }});
        // By now the provider holds kToken in memory, yet the token function given to this client
        // wins over it.
        esperar(conCredenciales.get(QStringLiteral("/ventas")));
        QCOMPARE(backend_->ultima().cabecera("Authorization"), QStringLiteral("Bearer de-fondo"));
    }

    void ordenDeLosInterceptores() {
        QCOMPARE(crearClienteDioApi(1s, 1s).interceptores().size(), 2u);
        auto offline = std::make_shared<InterceptorMarcado>();
        // The factory is consulted when a client is built, so it is set before the second client.
        // The first one, built without it, has two interceptors.
        ponerFabricaInterceptorOffline([offline] { return offline; });
        const auto cliente = crearClienteDioApi(1s, 1s);
        QCOMPARE(cliente.interceptores().size(), 3u);
        QVERIFY(dynamic_cast<InterceptorSesion*>(cliente.interceptores()[1].get()));
        // Compares pointers, not types: the object in last place must be the very one the factory
        // returned.
        QCOMPARE(cliente.interceptores()[2], std::static_pointer_cast<InterceptorHttp>(offline));
        QCOMPARE(cliente.opciones().urlBase, backend_->url());
        QCOMPARE(cliente.opciones().limiteRecepcion, 1000ms);
    }

    // --- Verificación tras un 401 ---

    void tres401SimultaneosHacenUnaSolaVerificacion() {
        tokens_->establecerTokenEnMemoria(kToken);
        backend_->responder("GET", "^/ventas/\\d+$", 401, Json::object());
        // The 200 ms delay keeps the verification running while the other two 401 answers arrive.
        // With an immediate answer each could find the previous verification finished and start
        // its own.
        backend_->responder("GET", "/auth/me", RespuestaFalsa::json(200, Json::object()).conRetraso(200));

        auto cliente = crearClienteDioApi(3s, 3s);
        QList<int> estados;
        QList<bool> verificandoAlFallar;
        // The coroutine reads its captures through this lambda object, so the lambda, the client
        // and the lists must outlive the three requests. The wait below keeps them in scope until
        // all have failed.
        auto pedir = [&](int i) -> QCoro::Task<> {
            try {
                auto tarea = cliente.get(QStringLiteral("/ventas/%1").arg(i));
                co_await std::move(tarea);
            } catch (const ErrorHttp& e) {
                estados << e.estadoHttp();
                // Taken at the instant each caller gets its error, because the flag changes while
                // the three requests finish.
                verificandoAlFallar << AuthSesionExpiradaHandler::verificando();
            }
        };
        // A QCoro task starts running when called, up to its first suspension, so the three
        // requests are in flight together without awaiting any of them.
        pedir(1);
        pedir(2);
        pedir(3);
        QVERIFY(hastaQue([&] { return estados.size() == 3; }));
        QCOMPARE(estados, (QList<int>{401, 401, 401}));
        QCOMPARE(backend_->cuantas("GET", "/auth/me"), 1);
        // Dos pasaron mientras la verificación corría; el que la arrancó recibió su 401
        // cuando ya había terminado.
        QCOMPARE(verificandoAlFallar.count(true), 2);
        QCOMPARE(verificandoAlFallar.last(), false);
        // /auth/me answered 200, so the token still counts as valid: the callers get their 401,
        // but the session stays open and the screen does not change.
        QVERIFY(tokens_->tieneToken());
        QVERIFY(navegaciones_.isEmpty());
    }

    void unSegundo401CierraLaSesion() {
        auto& r = Registro::instancia();
        // These services are registered so that the session can be closed through the repository.
        // The next test covers the same ending without them.
        r.crear<AuthEstadoAppService>();
        r.crear<AuthApiService>();
        r.crear<AuthRepository>();
        // The token is put in both places so that the checks below can tell whether each one was
        // erased.
        esperar(almacenSeguro()->escribir(AuthSessionStore::claveTokenSeguro, kToken));
        tokens_->establecerTokenEnMemoria(kToken);
        backend_->responder("GET", "/ventas", 401, Json::object());
        backend_->responder("GET", "/auth/me", 401, Json::object());

        // Starts as true so that the check after the catch fails unless the handler really saw the
        // session closed.
        bool sesionAlFallar = true;
        try {
            esperar(crearClienteDioApi(3s, 3s).get(QStringLiteral("/ventas")));
            QFAIL("debía fallar");
        } catch (const ErrorHttp& e) {
            QCOMPARE(e.estadoHttp(), 401);
            // Measured inside the catch: when the caller receives its 401, the token must already
            // be gone from memory.
            sesionAlFallar = tokens_->tieneToken();
        }
        QVERIFY(!sesionAlFallar);
        QCOMPARE(backend_->cuantas("GET", "/auth/me"), 1);
        QVERIFY(!almacenSeguro()->contiene(AuthSessionStore::claveTokenSeguro));
        QCOMPARE(navegaciones_, QStringList{QStringLiteral("/auth-usuarios")});
    }

    // With neither the repository nor its companion services registered, the token must still
    // leave both places and the login must still open.
    void sinRepositorioSeLimpiaLaSesionIgual() {
        esperar(almacenSeguro()->escribir(AuthSessionStore::claveTokenSeguro, kToken));
        tokens_->establecerTokenEnMemoria(kToken);
        backend_->responder("GET", "/ventas", 401, Json::object());
        backend_->responder("GET", "/auth/me", 401, Json::object());
        QVERIFY_THROWS_EXCEPTION(ErrorHttp,
                                 esperar(crearClienteDioApi(3s, 3s).get(QStringLiteral("/ventas"))));
        QVERIFY(!tokens_->tieneToken());
        QVERIFY(!almacenSeguro()->contiene(AuthSessionStore::claveTokenSeguro));
        // Waits for the navigation, which here may come after the error has already reached the
        // caller.
        QTRY_COMPARE(navegaciones_, QStringList{QStringLiteral("/auth-usuarios")});
    }

    // Only a 401 from /auth/me proves that the token was refused. A 500, a 403 or a broken
    // connection says nothing certain about it, so logging the user out would be premature.
    void laVerificacionQueNoDa401NoCierra_data() {
        QTest::addColumn<QString>("respuesta");
        QTest::newRow("500") << "500";
        QTest::newRow("403") << "403";
        QTest::newRow("sin conexión") << "corte";
    }
    void laVerificacionQueNoDa401NoCierra() {
        QFETCH(QString, respuesta);
        tokens_->establecerTokenEnMemoria(kToken);
        backend_->responder("GET", "/ventas", 401, Json::object());
        // The word is handled before the conversion, since toInt() on "corte" would give 0 as the
        // status.
        if (respuesta == u"corte") {
            backend_->cortar("GET", "/auth/me");
        } else {
            backend_->responder("GET", "/auth/me", respuesta.toInt(), Json::object());
        }
        QVERIFY_THROWS_EXCEPTION(ErrorHttp,
                                 esperar(crearClienteDioApi(3s, 3s).get(QStringLiteral("/ventas"))));
        // Una verificación (Qt repite una vez la que se cortó).
        QVERIFY(backend_->cuantas("GET", "/auth/me") >= 1);
        QVERIFY(tokens_->tieneToken());
        QVERIFY(navegaciones_.isEmpty());
    }

    // Each row changes a single condition of the case that does verify: /ventas, seen from "/",
    // answering 401, with a token and a client that reacts. A new row should also alter just one,
    // so that a failure points at its cause.
    void casosSinVerificacion_data() {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("pantalla");
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("reaccionar");
        QTest::addColumn<bool>("conToken");
        QTest::newRow("login") << "/auth/login"
                               << "/" << 401 << true << true;
        QTest::newRow("logout") << "/auth/logout"
                                << "/" << 401 << true << true;
        QTest::newRow("en arranque") << "/ventas"
                                     << "/arranque" << 401 << true << true;
        QTest::newRow("en el login") << "/ventas"
                                     << "/auth-usuarios" << 401 << true << true;
        QTest::newRow("403") << "/ventas"
                             << "/" << 403 << true << true;
        QTest::newRow("cliente sin reacción") << "/ventas"
                                              << "/" << 401 << false << true;
        QTest::newRow("sin token") << "/ventas"
                                   << "/" << 401 << true << false;
    }
    void casosSinVerificacion() {
        QFETCH(QString, ruta);
        QFETCH(QString, pantalla);
        QFETCH(int, estado);
        QFETCH(bool, reaccionar);
        QFETCH(bool, conToken);
        // Must be set before the request, because the current screen is consulted when the 401
        // arrives.
        ruta_ = pantalla;
        if (conToken) tokens_->establecerTokenEnMemoria(kToken);
        backend_->responder("GET", ruta, estado, Json::object());
        auto cliente = crearClienteDioApi(3s, 3s, {.reaccionarSesionExpirada = reaccionar});
        QVERIFY_THROWS_EXCEPTION(ErrorHttp, esperar(cliente.get(ruta)));
        // The count is what decides: init makes /auth/me answer 200, so an unwanted verification
        // would leave no other trace in this test.
        QCOMPARE(backend_->cuantas("GET", "/auth/me"), 0);
    }

    // --- Textos de los fallos ---

    void textosDeLosFallos_data() {
        // Each failure has two texts, one for the user and a technical one that adds the HTTP
        // status or the address.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("tecnico"); // "{url}" es la dirección completa
        QTest::newRow("tiempo agotado") << "tiempo"
                                        << "La operación tardó demasiado. Intente de nuevo."
                                        << "La operación tardó demasiado (timeout). Si no llevas foto, "
                                           "revisa la conexión; si subes imágenes, "
                                           "usa fotos más pequeñas.\n{url}";
        QTest::newRow("conexión rechazada")
            << "rechazada"
            << "No hay conexión con el servidor."
            << "No se pudo conectar con el servidor. Revisa internet o la URL del "
               "API.\n{url}";
        // 503 and 500 differ only for the user, who is told to try again after a 503. The
        // technical text has the same form for both.
        QTest::newRow("503 sin cuerpo") << "503"
                                        << "El servidor no pudo completar la solicitud. Intente de nuevo."
                                        << "Error de red (HTTP 503)";
        QTest::newRow("500 sin cuerpo") << "500"
                                        << "No se pudo completar la operación."
                                        << "Error de red (HTTP 500)";
        // A message in the body replaces the generic text in both versions, without its outer
        // spaces: " Stock insuficiente " becomes "Stock insuficiente", and the technical one
        // appends "(HTTP 500)".
        QTest::newRow("500 con mensaje") << "500m"
                                         << "Stock insuficiente"
                                         << "Stock insuficiente (HTTP 500)";
    }
    void textosDeLosFallos() {
        QFETCH(QString, caso);
        QFETCH(QString, usuario);
        QFETCH(QString, tecnico);
        if (caso == u"tiempo") backend_->callar("GET", "/ventas");
        // Lives until the end of the function, so the refused address remains valid while the
        // request runs.
        const PuertoCerrado cerrado;
        // Done before the client is created, because the client takes the base address at that
        // moment.
        if (caso == u"rechazada") ApiConfig::fijar(cerrado.url());
        if (caso == u"503") backend_->responder("GET", "/ventas", RespuestaFalsa::vacia(503));
        if (caso == u"500") backend_->responder("GET", "/ventas", RespuestaFalsa::vacia(500));
        if (caso == u"500m")
            backend_->responder("GET", "/ventas", 500, Json{{"mensaje", " Stock insuficiente "}});

        // The silent backend never answers, so the 300 ms limit is what ends the "tiempo" row, and
        // it does so quickly.
        auto cliente = crearClienteDioApi(2s, 300ms);
        try {
            esperar(cliente.get(QStringLiteral("/ventas"), Json{{"pagina", 2}}));
            QFAIL("debía fallar");
        } catch (const ErrorHttp& e) {
            QCOMPARE(mensajeUsuarioDesdeDio(e), usuario);
            // The address changes from run to run, so it is taken from the failed request itself.
            // Rows without the {url} mark are left unchanged by replace.
            QCOMPARE(mensajeDesdeDio(e), tecnico.replace(QStringLiteral("{url}"), e.peticion().urlTexto()));
            QVERIFY(e.peticion().urlTexto().endsWith(QStringLiteral("/ventas?pagina=2")));
        }
    }

private:
    // Takes the route by value so that the coroutine keeps its own copy. It also moves the current
    // screen, as a real navigation would; once at the login, a further 401 starts no verification.
    QCoro::Task<> navegar(QString ruta) {
        navegaciones_ << ruta;
        ruta_ = ruta;
        co_return;
    }

    std::unique_ptr<BackendFalso> backend_;
    AuthTokenProvider* tokens_ = nullptr;
    QStringList navegaciones_;
    QString ruta_;
};

NUVRA_PRUEBA(PruebaClienteDioApi)
#include "prueba_cliente_dio_api.moc"
