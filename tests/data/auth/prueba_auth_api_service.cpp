/*
 * Tests the authentication service against a fake backend. Each test programs a reply for a method
 * and path, runs the asynchronous call to its end with esperar, which lets the call's errors
 * through as exceptions, and then inspects both the result and the last request recorded. The
 * mount is rebuilt before each test or data row and taken down afterwards. The last test replaces
 * it with its own services in order to observe an upload that no direct call starts.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "core/settings/app_settings_service.h"
#include "data/auth/auth_api_service.h"
#include "data/auth/auth_token_provider.h"
#include "marco/http/error_http.h"
#include "marco/registro.h"

#include <QFile>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

class PruebaAuthApiService : public QObject, protected MontajeCliente {
    Q_OBJECT
private Q_SLOTS:
    void init() { api_ = &montarCon<AuthApiService>(); }
    void cleanup() { desmontarBackend(); }

    void loginMandaUsuarioClaveYOrigen() {
        backend_->responder("POST", "/auth/login", 200,
                            Json::parse(R"({"tokenSesion":"t1","usuario":{"usuario":"ana","idUsuario":3}})"));
        // The blanks around user and password must reach the server untouched, since they may be
        // part of the password; the body below still contains them.
        const AuthSession s = esperar(
            api_->login(QStringLiteral(" ana"), QStringLiteral(" c1 "), QStringLiteral("ESCRITORIO")));
        QCOMPARE(s.tokenSesion, QStringLiteral("t1"));
        QCOMPARE(backend_->ultima().json(),
                 Json::parse(R"({"usuario":" ana","clave":" c1 ","origenCliente":"ESCRITORIO"})"));
        // Pins the order of the body: sorted keys would put "clave" first, so this holds only
        // while the object keeps insertion order.
        QCOMPARE(backend_->ultima().json().begin().key(), "usuario");

        // An empty origin leaves the key out of the body altogether instead of sending an empty
        // string.
        esperar(api_->login(QStringLiteral("ana"), QStringLiteral("c1"), QString()));
        QCOMPARE(backend_->ultima().json(), Json::parse(R"({"usuario":"ana","clave":"c1"})"));
    }

    void loginSinTokenDaSesionConTokenVacio() {
        backend_->responder("POST", "/auth/login", 200, Json::parse(R"({"usuario":{"usuario":"ana"}})"));
        QCOMPARE(esperar(api_->login(QStringLiteral("ana"), QStringLiteral("c"), QString())).tokenSesion,
                 QString());
        // Even a 200 with no body gives a usable session: nothing is thrown and the role takes its
        // default, VENDEDOR.
        backend_->responder("POST", "/auth/login", RespuestaFalsa::vacia(200));
        QCOMPARE(esperar(api_->login(QStringLiteral("ana"), QStringLiteral("c"), QString())).rol,
                 QStringLiteral("VENDEDOR"));
    }

    void preferenciasDelServidor_data() {
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("objeto") << R"({"preferencias":{"themeMode":"dark"}})"
                                << R"({"themeMode":"dark"})";
        QTest::newRow("ausente") << R"({})"
                                 << R"({})";
        // Missing, null or of the wrong type, the preferences read as an empty object, so callers
        // do not have to tell those cases apart.
        QTest::newRow("nula") << R"({"preferencias":null})"
                              << R"({})";
        QTest::newRow("lista") << R"({"preferencias":[1,2]})"
                               << R"({})";
    }
    void preferenciasDelServidor() {
        QFETCH(QString, respuesta);
        QFETCH(QString, esperado);
        backend_->responder("GET", "/auth/me/preferencias", 200, *json::parsear(respuesta));
        QCOMPARE(esperar(api_->obtenerPreferenciasUsuario()), *json::parsear(esperado));
    }

    void perfilYClave() {
        // The phone comes back with blanks around it; the expected "55" below shows that the
        // profile is trimmed when read.
        backend_->responder("PUT", "/auth/me", 200,
                            Json::parse(R"({"usuario":{"usuario":"ana","telefono":" 55 "}})"));
        const auto p = esperar(api_->actualizarPerfil(QStringLiteral("Calle 1"), QStringLiteral("55")));
        QCOMPARE(p.telefono, QStringLiteral("55"));
        QCOMPARE(backend_->ultima().json(), Json::parse(R"({"telefono":"55","direccion":"Calle 1"})"));

        // The reply is an array on purpose: changing the password needs only the success status,
        // not an object in the body.
        backend_->responder("PUT", "/auth/me/clave", 200, Json::array());
        esperar(api_->cambiarClave(QStringLiteral("vieja"), QStringLiteral("nueva")));
        QCOMPARE(backend_->ultima().json(), Json::parse(R"({"claveActual":"vieja","claveNueva":"nueva"})"));

        // Here "usuario" is a string and not the nested object that the profile is read from, so
        // the call ends in a format error instead of an empty profile.
        backend_->responder("GET", "/auth/me", 200, Json::parse(R"({"usuario":"ana"})"));
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, esperar(api_->obtenerPerfil()));
    }

    void fotoConRutaDeWindows() {
#ifdef Q_OS_WIN
        QSKIP("En Windows las diagonales invertidas separan carpetas: ningún archivo se llama así");
#endif
        // Un archivo cuyo nombre trae diagonales invertidas, como llega una ruta de Windows.
        const QString ruta = carpetaArchivos() + QStringLiteral("/C:\\Fotos\\yo.jpg");
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("JPEG");
        f.close();
        backend_->responder("POST", "/auth/me/foto", 200,
                            Json{{"usuario", {{"usuario", "ana"}, {"fotoUrl", "https://x/yo.jpg"}}}});

        // The blanks around the path have to be removed before opening the file, or it would not
        // be found.
        const auto p = esperar(api_->subirFotoPerfil(QStringLiteral("  ") + ruta + QStringLiteral(" ")));
        QCOMPARE(p.fotoUrl, QStringLiteral("https://x/yo.jpg"));
        const auto partes = backend_->ultima().partes();
        QCOMPARE(partes.size(), 1);
        QCOMPARE(partes[0].nombre, QStringLiteral("file"));
        // The name sent is what follows the last backslash, even though the local system does not
        // treat it as a separator.
        QCOMPARE(partes[0].nombreArchivo, QStringLiteral("yo.jpg"));
        QCOMPARE(partes[0].datos, QByteArray("JPEG"));
    }

    void fotoSinRutaFallaSinPeticion() {
        try {
            esperar(api_->subirFotoPerfil(QStringLiteral("   ")));
            // Reached only if the call above did not throw; without it, a silent success would
            // pass the test.
            QFAIL("debía fallar");
        } catch (const ErrorHttp& e) {
            QCOMPARE(e.mensaje(), QStringLiteral("No hay archivo para subir"));
            // The error names the route although no request went out, so it can be reported like
            // any other HTTP failure.
            QCOMPARE(e.peticion().ruta, QStringLiteral("/auth/me/foto"));
        }
        QCOMPARE(backend_->cuantas(), 0);
    }

    void logout_data() {
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("falla");
        QTest::newRow("200") << 200 << false;
        // 401 and 404 count as a finished logout, because the session no longer exists on the
        // server; a 503 does reach the caller.
        QTest::newRow("401") << 401 << false;
        QTest::newRow("404") << 404 << false;
        QTest::newRow("503") << 503 << true;
    }
    void logout() {
        QFETCH(int, estado);
        QFETCH(bool, falla);
        backend_->responder("POST", "/auth/logout", estado, Json::object());
        bool fallo = false;
        try {
            esperar(api_->logout(QStringLiteral("  tok-9  ")));
        } catch (const ErrorHttp&) {
            fallo = true;
        }
        QCOMPARE(fallo, falla);
        QCOMPARE(backend_->ultima().cabecera("Authorization"), QStringLiteral("Bearer tok-9"));

        // Clears the record so that ultima below can only refer to the second logout.
        backend_->olvidarPeticiones();
        // A blank token still sends the request, but without an Authorization header. The 503 row
        // skips this part because the call would throw again.
        if (!falla) esperar(api_->logout(QStringLiteral("  ")));
        if (!falla) QVERIFY(!backend_->ultima().tieneCabecera("Authorization"));
    }

    void unCambioDePreferenciasSeSubeSoloConSesion() {
        Registro::instancia().limpiar();
        auto& ajustes = Registro::instancia().crear<AppSettingsService>();
        auto& tokens = Registro::instancia().crear<AuthTokenProvider>();
        // The reference is discarded because the test calls nothing on this service: the request
        // has to follow from the settings change alone.
        Registro::instancia().crear<AuthApiService>();
        backend_->responder("PUT", "/auth/me/preferencias", 500, Json::object());

        ajustes.guardarVistaCompactaArticulos(true);
        // Leaves time for a delayed upload to appear; checking for zero requests at once would
        // prove nothing.
        QTest::qWait(700);
        QCOMPARE(backend_->cuantas(), 0);

        tokens.establecerTokenEnMemoria(QStringLiteral("tok-1"));
        // Two changes in a row, the first undoing the earlier true, must end in a single request
        // that carries the whole set of preferences as it stands after both.
        ajustes.guardarVistaCompactaArticulos(false);
        ajustes.guardarVerUrlWebArticulos(true);
        QVERIFY(backend_->esperarPeticiones(1));
        const auto p = backend_->ultima();
        QCOMPARE(p.ruta, QStringLiteral("/auth/me/preferencias"));
        QCOMPARE(p.json(), Json({{"preferencias", ajustes.serializarPreferenciasUsuario()}}));
        QCOMPARE(p.cabecera("Authorization"), QStringLiteral("Bearer tok-1"));
        // El 500 se descarta sin más.
        QTest::qWait(50);
        // Still one request: the two changes were joined and the 500 did not cause a retry during
        // the wait.
        QCOMPARE(backend_->cuantas(), 1);
    }

private:
    // Non-owning; init points it at the newly mounted service before each test or data row.
    AuthApiService* api_ = nullptr;
};

NUVRA_PRUEBA(PruebaAuthApiService)
#include "prueba_auth_api_service.moc"
