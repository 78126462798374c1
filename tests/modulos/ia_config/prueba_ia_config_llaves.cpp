/*
 * Drives the AI settings controller through its load, key test, save and quota calls against a
 * fake backend, and checks what happens to a key typed into a provider row. Each case scripts the
 * server's answers, waits for the first load, types a key into the first row and runs the calls.
 * One case covers succeeding and failing servers and then searches for leftovers of the key. The
 * other makes the server repeat the key and checks the masked text kept in the row and in the
 * status message.
 */
#include "apoyo/prueba.h"
#include "apoyo/rastros_secretos.h"
#include "core/diagnostics/app_console_service.h"
#include "core/settings/app_settings_service.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/json/json.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "modulos/ia_config/ia_config_controller.h"
#include "services/api_sistema_service.h"
#include "services/ventas/apoyo_ventas.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

// Las llaves tecleadas de los proveedores no quedan en la consola, las preferencias, la cola
// ni la caché, ni cuando el servidor contesta bien ni cuando falla.
class PruebaIaConfigLlaves : public QObject, protected MontajeVentas {
    Q_OBJECT

private Q_SLOTS:
    // The services are registered before a test builds the controller, which is obtained through
    // the same registry.
    void init() {
        montarVentas();
        auto& r = Registro::instancia();
        r.crear<AppConsoleService>();
        r.crear<AppSettingsService>();
        r.crear<AuthSessionStore>();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<ApiSistemaService>();
    }
    void cleanup() { desmontarVentas(); }

    void lasLlavesNoDejanRastro() {
        const Json config{{"cifradoDisponible", true},
                          {"proveedores", Json::array({Json{{"proveedor", "gemini"}, {"orden", 1}}})}};
        // The configuration answer must be in place before the controller exists: the test never
        // asks for a load, it only waits for cargando to drop.
        backend_->responder("GET", "/sistema/ia/config", 200, config);
        Registro::instancia().perezoso<IaConfigController>(
            [] { return std::make_unique<IaConfigController>(); }, true);
        auto& c = buscar<IaConfigController>();
        QVERIFY(hastaQue([&] { return !c.cargando.value(); }));
        const QString llave = QStringLiteral("AIza-secreta-8842");
        backend_->responder("GET", "/sistema/ia/cuota", 200, Json::object());
        // The second pass replaces the scripted answers of the same three routes with failures.
        // The row is looked up and the key typed again each time, so nothing depends on a row
        // surviving the previous save.
        for (int estado : {200, 500}) {
            backend_->responder("PUT", "/sistema/ia/config", estado,
                                estado == 200 ? config : Json{{"mensaje", "falló"}});
            backend_->responder("POST", "/sistema/ia/probar/gemini", estado, Json{{"ok", estado == 200}});
            backend_->responder("POST", "/sistema/ia/cuota/gemini", estado, Json::object());
            c.proveedores.value().first()->llaveCtrl.ponerTexto(llave);
            esperar(c.probar(c.proveedores.value().first()));
            esperar(c.guardar());
        }
        // The first PUT must carry the key in apiKey. Without this, the searches below would also
        // pass if the typed key had never been used.
        QCOMPARE(backend_->peticiones("PUT", "/sistema/ia/config")
                     .first()
                     .json()
                     .at("proveedores")[0]
                     .at("apiKey"),
                 Json(llave.toStdString()));
        QVERIFY(!c.mensaje.value().contains(llave));
        // An empty console would make the search for the key prove nothing, so some entry has to
        // be there.
        QVERIFY(!buscar<AppConsoleService>().entradas.value().isEmpty());
        // QCOMPARE instead of a plain check, so a failure prints the text the search returned.
        QCOMPARE(dondeQuedoSecreto(llave), QString());
    }

    // Un proveedor que rechaza la petición y la repite en su error: lo que se muestra lleva
    // «••••» donde iba la llave tecleada, en la línea de estado, la prueba y la cuota.
    void elEcoDelServidorSaleTapado() {
        const Json config{{"cifradoDisponible", true},
                          {"proveedores", Json::array({Json{{"proveedor", "gemini"}, {"orden", 1}}})}};
        backend_->responder("GET", "/sistema/ia/config", 200, config);
        Registro::instancia().perezoso<IaConfigController>(
            [] { return std::make_unique<IaConfigController>(); }, true);
        auto& c = buscar<IaConfigController>();
        QVERIFY(hastaQue([&] { return !c.cargando.value(); }));
        const QString llave = QStringLiteral("sk-proj-Zq81tecleada");
        // The key appears twice, so masking just the first match would fail the comparison.
        const std::string eco = "Clave rechazada: " + llave.toStdString() + " (apiKey=" + llave.toStdString() + ")";
        backend_->responder("PUT", "/sistema/ia/config", 400, Json{{"mensaje", eco}});
        backend_->responder("POST", "/sistema/ia/probar/gemini", 400, Json{{"mensaje", eco}});
        // This answer is a 200: the message of a successful quota reply has to be masked too, not
        // just error texts.
        backend_->responder("POST", "/sistema/ia/cuota/gemini", 200, Json{{"proveedor", "gemini"}, {"mensaje", eco}});
        auto p = c.proveedores.value().first();
        // The leading space separates the typed text from the echoed key. Replacing the raw typed
        // text would swallow the space after "rechazada:" and miss the copy after "apiKey=", so
        // the match has to use the trimmed key.
        p->llaveCtrl.ponerTexto(QStringLiteral(" ") + llave);
        esperar(c.probar(p));
        esperar(c.guardar());
        const QString tapado = QStringLiteral(u"Clave rechazada: •••• (apiKey=••••)");
        // QVERIFY leaves the test when the result is absent, so the dereference on the next line
        // is not reached.
        QVERIFY(p->resultadoPrueba);
        QCOMPARE(p->resultadoPrueba->mensaje, tapado);
        QCOMPARE(c.mensaje.value(), tapado);
        // La prueba fallida no lee la cuota: se pide aparte, con la llave aún tecleada.
        esperar(c.consultarCuotaDe(p));
        QVERIFY(p->cuota);
        QCOMPARE(p->cuota->mensaje, tapado);
        QCOMPARE(dondeQuedoSecreto(llave), QString());
    }
};

NUVRA_PRUEBA(PruebaIaConfigLlaves)
#include "prueba_ia_config_llaves.moc"
