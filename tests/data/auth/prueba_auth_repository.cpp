/*
 * Runs login, session validation, logout, profile and password change through the real
 * AuthRepository against a fake HTTP backend, and checks what ends up stored, sent and logged.
 * init() mounts the backend, programs default answers, points the session hooks at recorders and
 * then registers the services; cleanup() unmounts it. The hooks write to pasos_ and navegaciones_,
 * so a test can assert on side effects such as GPS, cart and navigation without the real modules.
 * A test that needs another answer or hook replaces the default before it calls the repository.
 * Steps the repository does not wait for are checked with polling macros.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "core/auth/auth_estado_app_service.h"
#include "core/auth/ganchos_sesion.h"
#include "core/diagnostics/app_console_service.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/network/mensajes_error_http.h"
#include "core/settings/app_settings_service.h"
#include "data/auth/auth_api_service.h"
#include "data/auth/auth_repository.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "initial_binding.h"
#include "marco/errores_globales.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/registro.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace std::chrono_literals;

namespace {

// Must stay equal to the literal token in respuestaLogin(): the tests compare the stored token and
// the Bearer header with this constant.
const QString kToken = QStringLiteral("tok-7c1e-sesion");
// Differs from kClaveNueva so that the console test can search the log for each password on its
// own.
const QString kClave = QStringLiteral("Clave-Secreta-123");
const QString kClaveNueva = QStringLiteral("Otra-Clave-456");

// The role comes in lower case on purpose. The tests expect "ADMIN", which shows that the client
// normalises it and does not copy what the server sent.
Json respuestaLogin() {
    return Json::parse(
        R"({"tokenSesion":"tok-7c1e-sesion","usuario":{"usuario":"ana","idUsuario":5,"rol":"admin"}})");
}

} // namespace

// QObject has to be the first base, because moc requires it under multiple inheritance. Qt Test
// runs the private slots as tests; the helpers in the plain private section are not slots and so
// are not run.
class PruebaAuthRepository : public QObject, protected MontajeCliente {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every test function and, in the data-driven ones, before every
    // row, so no row sees the session left by another.
    void init() {
        prefs_ = montarBackend();
        backend_->responder("POST", "/auth/login", 200, respuestaLogin());
        backend_->responder("GET", "/auth/me", 200, Json::parse(R"({"usuario":{"usuario":"ana"}})"));
        backend_->responder("POST", "/auth/logout", 200, Json::object());
        // One object serves the whole run, so the recorders must be emptied here. Otherwise checks
        // such as pasos_.isEmpty() would see steps from the previous test.
        pasos_.clear();
        navegaciones_.clear();
        ruta_ = QStringLiteral("/");

        // The hooks are reached through a static accessor, not through this object, so they are
        // assigned again for each test and drop whatever a test had replaced.
        auto& g = GanchosSesion::actuales();
        g.rutaActual = [this] { return ruta_; };
        g.reemplazarTodoCon = [this](QString ruta) { return navegar(ruta); };
        g.detenerGpsTrasCierreSesion = [this]() -> QCoro::Task<> { return paso("gps-detener"); };
        g.iniciarGpsTrasSesion = [this]() -> QCoro::Task<> { return paso("gps-iniciar"); };
        g.reiniciarCarritoTrasNuevoLogin = [this]() -> QCoro::Task<> { return paso("carrito-login"); };
        g.reiniciarCarritoTrasCierreSesion = [this]() -> QCoro::Task<> { return paso("carrito-cierre"); };
        // The role is part of the recorded step, which lets a test check which role the
        // capabilities were loaded for: ADMIN gives "capacidades:ADMIN", and no role gives
        // "capacidades:-".
        g.cargarCapacidades = [this](std::optional<QString> rol) -> QCoro::Task<> {
            return paso("capacidades:" + rol.value_or(QStringLiteral("-")));
        };
        registrar();
    }
    void cleanup() { desmontarBackend(); }

    // Covers both halves of a session's life: login writes it to the secure store, the preferences
    // and memory, and a simulated restart must rebuild it from the first two alone.
    void loginGuardaLaSesionYUnReinicioLaRestaura() {
        // Set before login(), which consults this hook. The logo address carries spaces at both
        // ends, and the check below expects it trimmed.
        GanchosSesion::actuales().obtenerEmpresaActiva = []() -> QCoro::Task<DatosEmpresaPreferencias> {
            co_return DatosEmpresaPreferencias{.nombre = QStringLiteral("Ferretería Luz"),
                                               .logoUrl = QStringLiteral("  https://x/logo.png ")};
        };
        const AuthSession s = esperar(repo().login(QStringLiteral("ana"), kClave));
        QCOMPARE(s.rol, QStringLiteral("ADMIN"));
        // Looks at the last request received, so it belongs right after the login, before another
        // call takes that place.
        QCOMPARE(backend_->ultima().json()["origenCliente"], "ESCRITORIO");
        QCOMPARE(almacenSeguro()->valor(AuthSessionStore::claveTokenSeguro), kToken);
        QCOMPARE(buscar<AuthTokenProvider>().token.value(), kToken);
        QCOMPARE(prefs_->texto(AuthSessionStore::claveUsuarioRol), QStringLiteral("ADMIN"));
        QCOMPARE(buscar<AppSettingsService>().empresaNombre.value(), QStringLiteral("Ferretería Luz"));
        QCOMPARE(buscar<AppSettingsService>().empresaLogoUrl.value(), QStringLiteral("https://x/logo.png"));
        // The cart step must already be there when login() returns. Capabilities and GPS may
        // finish later, so the next two checks keep the event loop running until they appear.
        QVERIFY(pasos_.contains("carrito-login"));
        QTRY_VERIFY(pasos_.contains("capacidades:ADMIN"));
        QTRY_VERIFY(pasos_.contains("gps-iniciar"));

        // Reinicio: el registro empieza de cero; el almacén seguro y las preferencias siguen.
        Registro::instancia().limpiar();
        GanchosSesion::actuales().obtenerEmpresaActiva = {};
        InitialBinding().dependencies();
        // Looked up again after the registry was cleared; a reference obtained before the restart
        // would point to the old provider.
        auto& tokens = buscar<AuthTokenProvider>();
        // The saved token is loaded asynchronously. Reading it before tokenCargado turns true
        // could find it still empty.
        QTRY_VERIFY(tokens.tokenCargado.value());
        QCOMPARE(tokens.token.value(), kToken);
        QCOMPARE(buscar<AuthSessionStore>().datosUsuarioRecord()->nickname, QStringLiteral("ana"));

        // This client is created after the restart, so the Authorization header it sends can only
        // come from the restored token.
        backend_->responder("GET", "/ventas", 200, Json::array());
        esperar(crearClienteDioApi(3s, 3s).get(QStringLiteral("/ventas")));
        // La capa sin conexión también pregunta por "/health" al arrancar: se mira la de ventas.
        QCOMPARE(backend_->peticiones("GET", "/ventas").last().cabecera("Authorization"),
                 QStringLiteral("Bearer ") + kToken);
    }

    void loginRechazadoNoGuardaNada() {
        // Replaces the successful answer from init(). The 401 must reach the caller as ErrorHttp;
        // if login() returned normally, QFAIL would end the test.
        backend_->responder("POST", "/auth/login", 401, Json::object());
        try {
            esperar(repo().login(QStringLiteral("ana"), QStringLiteral("mala")));
            QFAIL("debía fallar");
        } catch (const ErrorHttp& e) {
            QCOMPARE(mensajeUsuarioDesdeDio(e), QStringLiteral("Usuario o clave incorrectos"));
        }
        QVERIFY(!almacenSeguro()->contiene(AuthSessionStore::claveTokenSeguro));
        QVERIFY(!prefs_->contiene(AuthSessionStore::claveUsuarioNombre));
        // A 401 from the login itself means wrong credentials, not an expired session, so it must
        // not trigger the /auth/me verification that a 401 from /ventas does trigger.
        QCOMPARE(backend_->cuantas("GET", "/auth/me"), 0);
        QVERIFY(pasos_.isEmpty());
    }

    // Un 200 que no trae sesión (null, sin token, sin usuario, o un JSON tan hondo que no se
    // lee) se rechaza con un texto: no queda nada guardado ni sale ninguna petición sin token.
    void loginSinSesionSeRechaza_data() {
        // Each row holds the raw bytes of the answer and the exact error text. Bytes are used
        // instead of a Json value so that the body reaches the client just as written.
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<QString>("texto");
        const QString sinSesion = AuthRepository::mensajeLoginSinSesion;
        QTest::newRow("null") << QByteArray("null") << sinSesion;
        QTest::newRow("objeto vacío") << QByteArray("{}") << sinSesion;
        QTest::newRow("sin token") << QByteArray(R"({"usuario":{"usuario":"ana","rol":"admin"}})") << sinSesion;
        // Two spaces count as no token: the value is present and is a string, yet the row expects
        // the same rejection as a missing one.
        QTest::newRow("token en blanco") << QByteArray(R"({"tokenSesion":"  ","usuario":{"usuario":"ana"}})")
                                         << sinSesion;
        QTest::newRow("usuario null") << QByteArray(R"({"tokenSesion":"t-1","usuario":null})") << sinSesion;
        QTest::newRow("sin nombre de usuario") << QByteArray(R"({"tokenSesion":"t-1","usuario":{"rol":"admin"}})")
                                               << sinSesion;
        // The brackets are balanced, 200 000 bytes in total, so the syntax is correct and only the
        // depth is the problem. The expected text differs from the other rows because the failure
        // comes while reading the body, before there is a session to look for.
        QTest::newRow("100 000 listas anidadas")
            << QByteArray(100000, '[') + QByteArray(100000, ']')
            << QStringLiteral("La respuesta del servidor no es un objeto JSON");
    }
    void loginSinSesionSeRechaza() {
        QFETCH(QByteArray, cuerpo);
        QFETCH(QString, texto);
        // Built by hand with status 200 and a JSON content type, so nothing but the content of the
        // body can cause the rejection.
        RespuestaFalsa r;
        r.estado = 200;
        r.cuerpo = cuerpo;
        r.conCabecera("Content-Type", "application/json");
        backend_->responder("POST", "/auth/login", r);
        try {
            esperar(repo().login(QStringLiteral("ana"), kClave));
            QFAIL("debía fallar");
        } catch (const ErrorFormato& e) {
            QCOMPARE(QString::fromUtf8(e.what()), texto);
        }
        QVERIFY(!almacenSeguro()->contiene(AuthSessionStore::claveTokenSeguro));
        QVERIFY(!prefs_->contiene(AuthSessionStore::claveUsuarioNombre));
        QVERIFY(!buscar<AuthTokenProvider>().token.value());
        QVERIFY(pasos_.isEmpty());
        QCOMPARE(backend_->cuantas("GET", "/auth/me"), 0);
    }

    // The company data is an extra: if it cannot be obtained, login still returns the session and
    // the company name shown before stays as it was.
    void laEmpresaQueFallaNoTumbaElLogin() {
        GanchosSesion::actuales().obtenerEmpresaActiva = []() -> QCoro::Task<DatosEmpresaPreferencias> {
            throw std::runtime_error("Sin empresa activa");
            // Never reached, but its presence makes the lambda a coroutine. The exception is
            // therefore kept in the task and appears when login awaits it, instead of being thrown
            // by the call to the hook.
            co_return DatosEmpresaPreferencias{};
        };
        const QString antes = buscar<AppSettingsService>().empresaNombre.value();
        QCOMPARE(esperar(repo().login(QStringLiteral("ana"), kClave)).tokenSesion, kToken);
        QCOMPARE(buscar<AppSettingsService>().empresaNombre.value(), antes);
    }

    // Separates "not valid now" from "no longer exists". A 500 says nothing about the token, so
    // validation returns false but the session stays; a 401 denies the token, so the session is
    // erased.
    void validacionAlArrancar_data() {
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("valida");
        QTest::addColumn<bool>("sigueGuardada");
        QTest::newRow("aceptada") << 200 << true << true;
        QTest::newRow("error del servidor") << 500 << false << true;
        QTest::newRow("rechazada") << 401 << false << false;
    }
    void validacionAlArrancar() {
        QFETCH(int, estado);
        QFETCH(bool, valida);
        QFETCH(bool, sigueGuardada);
        // Has to be set before validating, since the current route decides how a 401 is handled.
        ruta_ = QStringLiteral("/arranque");
        // Writes straight to the stores, as if an earlier run had left the session there. No login
        // takes place, so the repository has to read the token from the secure store.
        esperar(almacenSeguro()->escribir(AuthSessionStore::claveTokenSeguro, kToken));
        prefs_->ponerTexto(AuthSessionStore::claveUsuarioNombre, QStringLiteral("ana"));
        prefs_->ponerTexto(AuthSessionStore::claveUsuarioRol, QStringLiteral("COBRADOR"));
        // The body is empty even with status 200, so the COBRADOR expected in the capabilities
        // step below can only come from the saved preference.
        backend_->responder("GET", "/auth/me", estado, Json::object());

        QCOMPARE(esperar(repo().validarSesionRemota()), valida);
        QCOMPARE(almacenSeguro()->contiene(AuthSessionStore::claveTokenSeguro), sigueGuardada);
        QCOMPARE(prefs_->contiene(AuthSessionStore::claveUsuarioNombre), sigueGuardada);
        QCOMPARE(buscar<AuthTokenProvider>().tieneToken(), sigueGuardada);
        // En "/arranque" el 401 no arranca la verificación: una sola consulta.
        QCOMPARE(backend_->cuantas("GET", "/auth/me"), 1);
        if (valida) QTRY_VERIFY(pasos_.contains("capacidades:COBRADOR"));
        // GPS is stopped exactly when the session is erased: with 401 it must appear, with 200 and
        // 500 it must not.
        QCOMPARE(pasos_.contains("gps-detener"), !sigueGuardada);
        // Validation reports its result and leaves the navigation to its caller, even after a 401.
        QVERIFY(navegaciones_.isEmpty());
    }

    // With nothing saved the answer is false without any network traffic. The token still ends up
    // marked as loaded, so code that waits for tokenCargado can go on and see that there is none.
    void validacionSinTokenNoPregunta() {
        QVERIFY(!esperar(repo().validarSesionRemota()));
        QVERIFY(buscar<AuthTokenProvider>().tokenCargado.value());
        QCOMPARE(backend_->cuantas(), 0);
    }

    void cerrarConPendientesPreguntaPrimero() {
        esperar(repo().login(QStringLiteral("ana"), kClave));
        // Waits for the last login steps before emptying the list. A late GPS step would otherwise
        // land after clear() and break the isEmpty() check that proves the cancelled logout did
        // nothing.
        QTRY_VERIFY(pasos_.contains("gps-iniciar"));
        pasos_.clear();
        QStringList preguntas;
        bool respuesta = false;
        auto& g = GanchosSesion::actuales();
        g.contarPendientesOutbox = []() -> QCoro::Task<int> { co_return 3; };
        // Captures by reference, so the same hook says no in the first logout and yes in the
        // second once respuesta changes. The three texts are stored in order: title, message,
        // button.
        g.confirmar = [&](QString titulo, QString mensaje, QString boton) -> QCoro::Task<bool> {
            preguntas << titulo << mensaje << boton;
            co_return respuesta;
        };

        esperar(repo().logoutManual());
        QCOMPARE(preguntas.value(0), QStringLiteral("Hay 3 pendiente(s) sin subir"));
        QCOMPARE(preguntas.value(1),
                 QStringLiteral(
                     "Se conservan en este equipo y se subirán cuando alguien vuelva a iniciar sesión con "
                     "internet. Si vas a desinstalar o cambiar de equipo, primero sincroniza o exporta la "
                     "cola en Sincronización."));
        QCOMPARE(preguntas.value(2), QStringLiteral("Cerrar sesión"));
        // Cancelado: nada cambió.
        QVERIFY(buscar<AuthTokenProvider>().tieneToken());
        QVERIFY(almacenSeguro()->contiene(AuthSessionStore::claveTokenSeguro));
        QVERIFY(pasos_.isEmpty());
        QCOMPARE(backend_->cuantas("POST", "/auth/logout"), 0);

        respuesta = true;
        bool cerrandoAlAvisar = false;
        // The flag is read inside the backend's answer, that is, while the logout request is in
        // flight. Checking it after logoutManual() returns would only show that it had been
        // lowered again.
        backend_->responderCon("POST", "/auth/logout", [&](const PeticionRecibida&) {
            cerrandoAlAvisar = AuthRepository::cerrandoSesion();
            return RespuestaFalsa::json(200, Json::object());
        });
        esperar(repo().logoutManual());
        QVERIFY(cerrandoAlAvisar);
        QVERIFY(!AuthRepository::cerrandoSesion());
        // The notice to the server still carries the token, so the local session may be erased
        // only after that request has been prepared. Erasing it first would send the logout
        // without credentials.
        QCOMPARE(backend_->ultima().cabecera("Authorization"), QStringLiteral("Bearer ") + kToken);
        QVERIFY(!buscar<AuthTokenProvider>().tieneToken());
        QVERIFY(!almacenSeguro()->contiene(AuthSessionStore::claveTokenSeguro));
        QVERIFY(!prefs_->contiene(AuthSessionStore::claveUsuarioNombre));
        QVERIFY(pasos_.contains("gps-detener"));
        QVERIFY(pasos_.contains("carrito-cierre"));
        // navegaciones_ was not emptied after the login, so a single entry also proves that
        // neither the login nor the cancelled logout navigated.
        QCOMPARE(navegaciones_, QStringList{QStringLiteral("/auth-usuarios")});
    }

    // Mientras el usuario cierra su sesión, la consola anota los errores sueltos pero no
    // los pasa al manejador anterior (las peticiones en vuelo fallan por el cierre).
    void laConsolaSabeQueSeEstaCerrandoLaSesion() {
        esperar(repo().login(QStringLiteral("ana"), kClave));
        int alAnterior = 0;
        // Installed before instalarHooks(), because the console forwards to the handler it finds
        // in place at that moment. In the reverse order this one would replace the console's.
        ponerManejadorErrorPlataforma([&](const ErrorCapturado&) {
            ++alAnterior;
            return true;
        });
        buscar<AppConsoleService>().instalarHooks();
        const auto reportar = [] {
            reportarExcepcionPlataforma(std::make_exception_ptr(std::runtime_error("petición en vuelo")));
        };
        // Raises the stray error from within the logout answer, when cerrandoSesion() is true. The
        // same error raised after the logout must get through, so the counter goes from 0 to 1.
        backend_->responderCon("POST", "/auth/logout", [&](const PeticionRecibida&) {
            reportar();
            return RespuestaFalsa::json(200, Json::object());
        });
        esperar(repo().logoutManual());
        QCOMPARE(alAnterior, 0);
        reportar();
        QCOMPARE(alAnterior, 1);
    }

    // The notice to the server is not a condition for leaving: with the connection cut, the token
    // is still erased, the user still reaches the login screen and the closing flag is lowered.
    void cerrarSinRedTerminaIgual() {
        esperar(repo().login(QStringLiteral("ana"), kClave));
        backend_->cortar("POST", "/auth/logout");
        esperar(repo().logoutManual());
        // Qt reintenta una vez la petición cuya conexión se cortó.
        QVERIFY(backend_->cuantas("POST", "/auth/logout") >= 1);
        QVERIFY(!buscar<AuthTokenProvider>().tieneToken());
        QVERIFY(!almacenSeguro()->contiene(AuthSessionStore::claveTokenSeguro));
        QCOMPARE(navegaciones_, QStringList{QStringLiteral("/auth-usuarios")});
        QVERIFY(!AuthRepository::cerrandoSesion());
    }

    // Una verificación que empezó antes del cierre del usuario y confirma el 401 mientras
    // el cierre corre: solo se borra la sesión local, sin una segunda navegación.
    void confirmacionDel401DuranteElCierre() {
        esperar(repo().login(QStringLiteral("ana"), kClave));
        backend_->responder("GET", "/ventas", 401, Json::object());
        // The delays create the overlap. The 401 from /ventas starts the /auth/me check, which
        // answers after 250 ms, while the logout answer takes 600 ms; the confirmation therefore
        // arrives with the logout still running. Keep the first clearly shorter than the second.
        backend_->responder("GET", "/auth/me", RespuestaFalsa::json(401, Json::object()).conRetraso(250));
        backend_->responder("POST", "/auth/logout",
                            RespuestaFalsa::json(200, Json::object()).conRetraso(600));

        auto cliente = crearClienteDioApi(3s, 3s);
        bool ventasTermino = false;
        // The coroutine uses the captures stored in this lambda object and the client above it, so
        // both must outlive it. The wait for ventasTermino further down guarantees that before the
        // test returns.
        auto ventas = [&]() -> QCoro::Task<> {
            try {
                auto tarea = cliente.get(QStringLiteral("/ventas"));
                co_await std::move(tarea);
            } catch (const ErrorHttp&) {
            }
            ventasTermino = true;
        };
        // The task is not awaited: a QCoro task starts running when called, so the request goes
        // out while the test continues.
        ventas();
        // Logout must not begin until the verification has reached the backend. Started earlier,
        // it could remove the session before the 401 was handled, and the test would cover another
        // case.
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/auth/me") == 1; }));
        esperar(repo().logoutManual());
        QVERIFY(hastaQue([&] { return ventasTermino; }));
        QCOMPARE(navegaciones_, QStringList{QStringLiteral("/auth-usuarios")});
        QVERIFY(!buscar<AuthTokenProvider>().tieneToken());
    }

    // Without a token the repository builds the ErrorHttp itself, with the route it would have
    // used, and sends nothing. The user gets the general text, not the internal "Sesión no
    // disponible".
    void perfilSinSesionFallaSinPeticion() {
        try {
            esperar(repo().obtenerPerfil());
            QFAIL("debía fallar");
        } catch (const ErrorHttp& e) {
            QCOMPARE(e.mensaje(), QStringLiteral("Sesión no disponible"));
            QCOMPARE(e.peticion().ruta, QStringLiteral("/auth/me"));
            QCOMPARE(mensajeUsuarioDesdeDio(e), QStringLiteral("No se pudo completar la operación."));
        }
        QVERIFY_THROWS_EXCEPTION(ErrorHttp,
                                 esperar(repo().cambiarClave(QStringLiteral("a"), QStringLiteral("b"))));
        QCOMPARE(backend_->cuantas(), 0);
    }

    // Ni el token ni las claves llegan a la consola, aunque el servidor los devuelva en sus
    // respuestas de error.
    void laConsolaNuncaGuardaSecretos() {
        auto& consola = buscar<AppConsoleService>();
        backend_->responder("POST", "/auth/login", 200, respuestaLogin());
        esperar(repo().login(QStringLiteral("ana"), kClave));

        // The server echoes the passwords and the token back, some at the top level and some in
        // objects inside a list, so redaction has to go down through nested values and not just
        // the first level.
        Json eco = Json::object();
        eco["mensaje"] = "La clave nueva no cumple";
        eco["claveActual"] = kClave;
        eco["claveNueva"] = kClaveNueva;
        eco["detalle"] =
            Json::array({Json{{"token", kToken.toStdString()}}, Json{{"password", kClave.toStdString()}}});
        backend_->responder("PUT", "/auth/me/clave", 422, eco);
        QVERIFY_THROWS_EXCEPTION(ErrorHttp, esperar(repo().cambiarClave(kClave, kClaveNueva)));

        // Here the secrets come in plain text, not JSON, so there are no fields to go by; the
        // header form "Bearer ..." and the form "clave=..." have to be recognised within the
        // sentence.
        backend_->responderTexto("PUT", "/auth/me/clave", 500,
                                 QStringLiteral("Fallo: Authorization: Bearer ") + kToken +
                                     QStringLiteral(" clave=") + kClaveNueva);
        QVERIFY_THROWS_EXCEPTION(ErrorHttp, esperar(repo().cambiarClave(kClave, kClaveNueva)));

        backend_->responder("PUT", "/auth/me/clave", 200, Json::object());
        esperar(repo().cambiarClave(kClave, kClaveNueva));
        // Lets the event loop run for a moment, so entries that are written late are also
        // examined.
        QTest::qWait(20);

        const QString todo = consola.exportarTodoComoTexto();
        // Los fallos sí quedaron anotados, con su cuerpo redactado.
        QVERIFY2(todo.contains(QStringLiteral("PUT /auth/me/clave respuestaInvalida")), qPrintable(todo));
        // These checks come first because an empty log would pass the search for secrets. They
        // prove that both failures were recorded and that harmless text, such as the server's
        // message, survived the redaction.
        QVERIFY(todo.contains(QStringLiteral("HTTP 422")));
        QVERIFY(todo.contains(QStringLiteral("HTTP 500")));
        QVERIFY(todo.contains(QStringLiteral("La clave nueva no cumple")));
        QVERIFY(todo.contains(QStringLiteral(R"("claveNueva":"***")")));
        // Goes through the stored entries themselves and not the exported text, so a secret hidden
        // only at export time would still be found.
        for (const auto& e : consola.entradas.value()) {
            const QString texto = e.msg + e.st.value_or(QString());
            for (const QString& secreto : {kToken, kClave, kClaveNueva}) {
                QVERIFY2(!texto.contains(secreto), qPrintable(texto));
            }
        }
    }

private:
    // Creates by hand just the services these tests use. The restart test goes through
    // InitialBinding instead, because there the real start-up is what is being tested.
    void registrar() {
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AppConsoleService>();
        r.crear<AuthTokenProvider>();
        r.crear<AuthSessionStore>();
        r.crear<AuthEstadoAppService>();
        r.crear<AuthApiService>();
        r.crear<AuthRepository>();
    }
    // Looks the repository up on every call instead of keeping a reference, which would not
    // survive clearing the registry.
    static AuthRepository& repo() { return buscar<AuthRepository>(); }
    // Also updates ruta_, so whoever asks for the current route afterwards sees the new one, as
    // with real navigation.
    QCoro::Task<> navegar(QString ruta) {
        navegaciones_ << ruta;
        ruta_ = ruta;
        co_return;
    }
    // Taking the name by reference works because a QCoro task runs at once up to its first
    // suspension, and there is none here: the name is stored before the caller's temporary string
    // disappears.
    QCoro::Task<> paso(const QString& nombre) {
        pasos_ << nombre;
        co_return;
    }

    // The same preferences the services write to, kept so that tests can prepare and inspect them
    // without going through AuthSessionStore.
    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    QStringList pasos_;
    QStringList navegaciones_;
    QString ruta_;
};

NUVRA_PRUEBA(PruebaAuthRepository)
#include "prueba_auth_repository.moc"
