/*
 * Tests the session records and their storage without any network. The first half turns JSON into
 * AuthSession and PerfilUsuario and fixes the defaults, conversions and rejections. The second
 * half follows the token between its three places: the provider in memory, the secure store and
 * the old plain-text preference, which is emptied once read. init() resets the environment and
 * then creates the provider and the store, and the tests look directly into the in-memory stores
 * to see what was really written.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/diagnostics/app_console_service.h"
#include "data/auth/auth_session.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "data/auth/perfil_usuario.h"
#include "marco/json/json.h"
#include "marco/plataforma/almacen_seguro.h"
#include "marco/registro.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {
// Long and distinctive, so finding it inside any preference text can only mean that the token
// leaked there.
const QString kTokenGuardado = QStringLiteral("tok-4f9a-secreto");
}

class PruebaSesionGuardada : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The environment is reset first, because that renews the preferences, and the registry
    // objects are created on top of it. Taking any of these before the reset would leave the test
    // watching old objects.
    void init() {
        prefs_ = reiniciarEntorno();
        seguro_ = almacenSeguro();
        tokens_ = &Registro::instancia().crear<AuthTokenProvider>();
        store_ = &Registro::instancia().crear<AuthSessionStore>();
    }

    // --- Registros ---

    void sesionDesdeLaRespuesta_data() {
        // Each row gives the answer and the four fields expected from it. Missing or null data
        // does not fail: it gives an empty text, id 0 and the role VENDEDOR.
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("rol");
        QTest::newRow("completa")
            << R"({"tokenSesion":"abc","usuario":{"usuario":"ana","idUsuario":7,"rol":"admin"}})"
            << "abc"
            << "ana" << qint64(7) << "ADMIN";
        QTest::newRow("sin usuario") << R"({"tokenSesion":"abc"})"
                                     << "abc"
                                     << "" << qint64(0) << "VENDEDOR";
        QTest::newRow("usuario nulo") << R"({"usuario":null})"
                                      << ""
                                      << "" << qint64(0) << "VENDEDOR";
        QTest::newRow("cobrador") << R"({"usuario":{"rol":"cobrador"}})"
                                  << ""
                                  << "" << qint64(0) << "COBRADOR";
        // The default role replaces a missing one, not a blank one: two spaces remain two spaces.
        // Ignoring blanks is left to guardarSesion(), which keeps the role already saved.
        QTest::newRow("rol en blanco se queda") << R"({"usuario":{"rol":"  "}})"
                                                << ""
                                                << "" << qint64(0) << "  ";
        // Truncates and does not round: 12.9 gives 12, not 13.
        QTest::newRow("id decimal se trunca") << R"({"usuario":{"idUsuario":12.9}})"
                                              << ""
                                              << "" << qint64(12) << "VENDEDOR";
        // A numeric token is accepted as text, 123 becoming "123", and the user name keeps its
        // spaces, since this step does not trim.
        QTest::newRow("token numérico como texto") << R"({"tokenSesion":123,"usuario":{"usuario":" ana "}})"
                                                   << "123"
                                                   << " ana " << qint64(0) << "VENDEDOR";
    }
    void sesionDesdeLaRespuesta() {
        QFETCH(QString, respuesta);
        const AuthSession s = AuthSession::fromJson(*json::parsear(respuesta));
        QTEST(s.tokenSesion, "token");
        QTEST(s.usuario, "usuario");
        QTEST(s.idUsuario, "id");
        QTEST(s.rol, "rol");
    }

    // The counterpart of the tolerant rows above: a missing or null value gets a default, but a
    // value of the wrong kind is an error. An id sent as the text "7" is rejected even though it
    // could be read as a number.
    void sesionConTiposEquivocadosFalla_data() {
        QTest::addColumn<QString>("respuesta");
        QTest::newRow("usuario lista") << R"({"usuario":[1]})";
        QTest::newRow("usuario texto") << R"({"usuario":"ana"})";
        QTest::newRow("id texto") << R"({"usuario":{"idUsuario":"7"}})";
    }
    void sesionConTiposEquivocadosFalla() {
        QFETCH(QString, respuesta);
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, AuthSession::fromJson(*json::parsear(respuesta)));
    }

    void perfilDelUsuario() {
        // Unlike the session, the profile trims its texts and turns blank ones into no value: "
        // " gives nullopt and " Calle 5 " gives "Calle 5". The number 123 is taken as text.
        const auto p = PerfilUsuario::fromUsuarioJson(*json::parsear(QStringLiteral(
            R"({"usuario":"ana","telefono":"   ","direccion":" Calle 5 ","nombreCompleto":" ","idUsuario":3,
                "fotoUrl":null,"cedulaProfesional":123})")));
        QCOMPARE(p.usuario, QStringLiteral("ana"));
        QCOMPARE(p.telefono, std::nullopt);
        QCOMPARE(p.direccion, QStringLiteral("Calle 5"));
        QCOMPARE(p.cedulaProfesional, QStringLiteral("123"));
        QCOMPARE(p.fotoUrl, std::nullopt);
        // The default role here is INSTALADOR, while AuthSession uses VENDEDOR. The two records do
        // not share a default.
        QCOMPARE(p.rol, QStringLiteral("INSTALADOR"));
        // The full name was blank, so documents fall back to the user name. The second profile has
        // a full name and uses it, already trimmed.
        QCOMPARE(p.nombreParaDocumentos(), QStringLiteral("ana"));
        const auto q = PerfilUsuario::fromUsuarioJson(*json::parsear(
            QStringLiteral(R"({"usuario":"ana","nombreCompleto":" Ana Ruiz ","rol":"admin"})")));
        QCOMPARE(q.nombreParaDocumentos(), QStringLiteral("Ana Ruiz"));
        QCOMPARE(q.rol, QStringLiteral("ADMIN"));
    }

    // --- Almacén ---

    void guardarPoneElTokenSoloEnElAlmacenSeguro() {
        // Leaves an old plain-text token in the preferences, so the test can check that saving a
        // new session removes it too.
        prefs_->ponerTexto(AuthSessionStore::claveTokenAntiguo, QStringLiteral("viejo"));
        esperar(store_->guardarSesion({.idUsuario = 5,
                                       .rol = QStringLiteral(" cobrador "),
                                       .token = kTokenGuardado,
                                       .usuario = QStringLiteral("ana")}));
        QCOMPARE(seguro_->valor(AuthSessionStore::claveTokenSeguro), kTokenGuardado);
        QCOMPARE(tokens_->token.value(), kTokenGuardado);
        QVERIFY(tokens_->tokenCargado.value());
        QCOMPARE(prefs_->texto(AuthSessionStore::claveUsuarioNombre), QStringLiteral("ana"));
        QCOMPARE(prefs_->entero(AuthSessionStore::claveUsuarioId), 5);
        // Saving trims the role and puts it in upper case: " cobrador " becomes "COBRADOR".
        QCOMPARE(prefs_->texto(AuthSessionStore::claveUsuarioRol), QStringLiteral("COBRADOR"));
        QVERIFY(!prefs_->contiene(AuthSessionStore::claveTokenAntiguo));
        // Searches every preference and not just the known keys, so the token would be found even
        // under a new or unexpected one.
        for (const QString& clave : prefs_->claves())
            QVERIFY(!prefs_->texto(clave).value_or(QString()).contains(kTokenGuardado));

        // Un rol en blanco deja el anterior.
        esperar(store_->guardarSesion({.idUsuario = 6,
                                       .rol = QStringLiteral("   "),
                                       .token = kTokenGuardado,
                                       .usuario = QStringLiteral("ana")}));
        QCOMPARE(store_->leerRolUsuario(), QStringLiteral("COBRADOR"));
        // The id did change from 5 to 6, so the second save took effect and only the blank role
        // was ignored.
        QCOMPARE(store_->datosUsuarioLista(), (QVariantList{qint64(6), QStringLiteral("ana")}));
    }

    // Migration on first read: the old token is returned, copied to the secure store and to
    // memory, and removed from the preferences.
    void tokenAntiguoPasaAlAlmacenSeguro() {
        prefs_->ponerTexto(AuthSessionStore::claveTokenAntiguo, kTokenGuardado);
        QCOMPARE(esperar(store_->leerTokenSesion()), kTokenGuardado);
        QVERIFY(!prefs_->contiene(AuthSessionStore::claveTokenAntiguo));
        QCOMPARE(seguro_->valor(AuthSessionStore::claveTokenSeguro), kTokenGuardado);
        QCOMPARE(tokens_->token.value(), kTokenGuardado);

        // La segunda lectura sale de la memoria, sin tocar los almacenes.
        const int operaciones = seguro_->operaciones;
        QCOMPARE(esperar(store_->leerTokenSesion()), kTokenGuardado);
        QCOMPARE(seguro_->operaciones, operaciones);
    }

    void tokenDelAlmacenSeguroSinTokenEnMemoria() {
        esperar(seguro_->escribir(AuthSessionStore::claveTokenSeguro, kTokenGuardado));
        // Un resto en claro de otra versión se borra también cuando ya está el seguro.
        prefs_->ponerTexto(AuthSessionStore::claveTokenAntiguo, QStringLiteral("viejo"));
        // Confirms the starting point: memory knows nothing yet, so the value returned next really
        // comes from the secure store.
        QVERIFY(!tokens_->tokenCargado.value());
        QCOMPARE(esperar(store_->leerTokenSesion()), kTokenGuardado);
        QCOMPARE(tokens_->token.value(), kTokenGuardado);
        QVERIFY(!prefs_->contiene(AuthSessionStore::claveTokenAntiguo));
    }

    void sinTokenEnNingunLadoDejaLaMemoriaComoEstaba() {
        QCOMPARE(esperar(store_->leerTokenSesion()), std::nullopt);
        // Finding no token is not recorded as a finished load. Whoever needs that mark has to set
        // it, as limpiarSesion() and the remote validation do.
        QVERIFY(!tokens_->tokenCargado.value());
    }

    void limpiarOlvidaTodo() {
        esperar(store_->guardarSesion({.idUsuario = 5,
                                       .rol = QStringLiteral("admin"),
                                       .token = kTokenGuardado,
                                       .usuario = QStringLiteral("ana")}));
        esperar(store_->limpiarSesion());
        QVERIFY(!tokens_->tieneToken());
        // After clearing, the absence of a token is a known fact and not a pending read, so the
        // mark stays true. No preference may remain either, whether name, id or role.
        QVERIFY(tokens_->tokenCargado.value());
        QCOMPARE(store_->datosUsuarioRecord().has_value(), false);
        QCOMPARE(store_->datosUsuarioLista().has_value(), false);
        QVERIFY(!seguro_->contiene(AuthSessionStore::claveTokenSeguro));
        QVERIFY(prefs_->claves().isEmpty());
        QCOMPARE(esperar(store_->leerTokenSesion()), std::nullopt);
    }

    // The user name alone decides whether there is a saved user. Without an id the record is still
    // returned, with 0; with an empty name there is no record at all.
    void usuarioSinIdDaCero() {
        prefs_->ponerTexto(AuthSessionStore::claveUsuarioNombre, QStringLiteral("ana"));
        const auto d = store_->datosUsuarioRecord();
        QVERIFY(d);
        QCOMPARE(d->idUsuario, 0);
        QCOMPARE(d->nickname, QStringLiteral("ana"));
        QCOMPARE(store_->getNicknameUsuario(), QStringLiteral("ana"));
        prefs_->ponerTexto(AuthSessionStore::claveUsuarioNombre, QString());
        QVERIFY(!store_->datosUsuarioRecord());
    }

    void unAlmacenQueRechazaHaceFallarElGuardado() {
        // Makes the secure store reject the operation. The error must reach the caller, and
        // neither the memory nor the preferences may keep a half-saved session that would look
        // valid until the next start.
        seguro_->fallar = true;
        QVERIFY_THROWS_EXCEPTION(ErrorAlmacenSeguro,
                                 esperar(store_->guardarSesion({.token = kTokenGuardado})));
        QVERIFY(!tokens_->tieneToken());
        QVERIFY(!prefs_->contiene(AuthSessionStore::claveUsuarioNombre));
    }

    // Un equipo sin servicio de secretos: la sesión vive en memoria mientras dure el
    // proceso, nunca en las preferencias, y la consola lo dice una sola vez.
    void sinAlmacenSeguroLaSesionQuedaEnMemoria() {
        // Created before the store is used, so that the console is already there to receive the
        // warning counted at the end.
        auto& consola = Registro::instancia().crear<AppConsoleService>();
        auto sistema = std::make_shared<AlmacenSeguroMemoria>();
        sistema->sinAlmacen = true;
        // Wraps a system store that declares itself unavailable in the version with a fallback.
        // The pointer sistema is kept to count how often the system was really tried.
        AlmacenSeguro::reemplazar(std::make_shared<AlmacenSeguroConRespaldo>(sistema));
        prefs_->ponerTexto(AuthSessionStore::claveTokenAntiguo, kTokenGuardado);

        // El token antiguo sale de las preferencias aunque no haya a dónde moverlo.
        QCOMPARE(esperar(store_->leerTokenSesion()), kTokenGuardado);
        QVERIFY(!prefs_->contiene(AuthSessionStore::claveTokenAntiguo));

        esperar(store_->guardarSesion(
            {.idUsuario = 1, .token = QStringLiteral("nuevo-token"), .usuario = QStringLiteral("ana")}));
        // Empties the provider's copy, so the next read has to go to the store's own fallback.
        // Without this, the token would come straight from the provider and prove nothing about
        // it.
        tokens_->establecerTokenEnMemoria(std::nullopt);
        QCOMPARE(esperar(store_->leerTokenSesion()), QStringLiteral("nuevo-token"));
        for (const QString& clave : prefs_->claves()) {
            QVERIFY(!prefs_->texto(clave).value_or(QString()).contains(QStringLiteral("nuevo-token")));
        }
        esperar(store_->limpiarSesion());
        // Same reason as before: the provider is emptied again, so a token left behind in the
        // fallback by limpiarSesion() would show up in the read.
        tokens_->establecerTokenEnMemoria(std::nullopt);
        QCOMPARE(esperar(store_->leerTokenSesion()), std::nullopt);

        // Waits for the first entry and then a little longer, so that a repeated warning also has
        // time to arrive and be counted.
        QTRY_VERIFY(!consola.entradas.value().isEmpty());
        QTest::qWait(20);
        int avisos = 0;
        for (const auto& e : consola.entradas.value()) {
            if (e.msg.contains(QStringLiteral("no tiene almacén seguro"))) {
                ++avisos;
                QCOMPARE(e.level, AppConsoleLevel::warning);
            }
        }
        QCOMPARE(avisos, 1);
        // El sistema se probó una sola vez; después todo fue a memoria.
        QCOMPARE(sistema->operaciones, 1);
    }

private:
    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    std::shared_ptr<AlmacenSeguroMemoria> seguro_;
    // Plain pointers to objects owned by the registry. They are valid for the current test and
    // init() assigns them again for the next one.
    AuthTokenProvider* tokens_ = nullptr;
    AuthSessionStore* store_ = nullptr;
};

NUVRA_PRUEBA(PruebaSesionGuardada)
#include "prueba_sesion_guardada.moc"
