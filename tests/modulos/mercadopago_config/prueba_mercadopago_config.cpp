/*
 * Drives the payment settings screen end to end against scripted server answers, checking what it
 * shows, what it sends and what it leaves behind. A test first registers the HTTP answers on the
 * backend, then opens the screen, which loads its configuration through the controller, and then
 * types, clicks or calls the controller directly. Results arrive through the event loop, so checks
 * on changing state wait for a condition first. The last test also gathers console, Qt messages,
 * preferences, outbox and cache to look for leaked secrets.
 */
#include "apoyo/prueba.h"
#include "apoyo_terminal.h"
#include "config/api_config.h"
#include "core/diagnostics/app_console_service.h"
#include "core/ui/app_textfield_redondeado.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "modulos/mercadopago_config/mercadopago_config_binding.h"
#include "modulos/mercadopago_config/mercadopago_config_controller.h"
#include "modulos/mercadopago_config/mercadopago_config_pantalla.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Lives at namespace level because a Qt message handler is a plain function pointer and cannot
// carry a capture. It keeps its content between tests, so whoever uses it clears it first.
QStringList mensajesQtMp;
void guardarMensajeMp(QtMsgType, const QMessageLogContext&, const QString& texto) {
    mensajesQtMp.push_back(texto);
}

} // namespace

// QObject has to stay first in the base list, as moc requires. Qt Test runs init and cleanup
// around each test slot, so every test gets its own window and terminal setup.
class PruebaMercadoPagoConfig : public QObject, protected MontajeTerminal {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Not owned here: setCentralWidget hands the screen to the window, so this pointer is only
    // valid until cleanup destroys ventana_.
    MercadoPagoConfigPantalla* pantalla_ = nullptr;

    MercadoPagoConfigController& c() { return buscar<MercadoPagoConfigController>(); }
    MercadoPagoConfigPantalla* abrirPantalla() {
        // The binding runs before the screen is built so that the controller can be found. Answers
        // for the initial GET must already be registered when this is called.
        MercadoPagoConfigBinding().dependencies();
        pantalla_ = new MercadoPagoConfigPantalla;
        ventana_->setCentralWidget(pantalla_);
        hastaQue([this] { return !c().cargando.value(); });
        return pantalla_;
    }
    // The object name sits on the inner editor, not on the wrapper, so finding the wrapper by name
    // means walking all of them. Returns null if none matches.
    AppTextfieldRedondeado* campo(const char* nombre) {
        for (auto* f : pantalla_->findChildren<AppTextfieldRedondeado*>())
            if (f->editor()->objectName() == QString::fromLatin1(nombre)) return f;
        return nullptr;
    }
    // Selecting everything first makes the keystrokes replace the current content, for example a
    // masked value, instead of being added to it.
    void teclear(const char* nombre, const QString& texto) {
        auto* l = campo(nombre)->lineaEdicion();
        l->selectAll();
        QTest::keyClicks(l, texto);
    }
    // Null means the label does not exist, which the tests use to check that a notice is absent.
    QLabel* etiqueta(const char* nombre) {
        return pantalla_->findChild<QLabel*>(QString::fromLatin1(nombre));
    }
    // Los estados de los botones se redibujan en la vuelta siguiente: se espera a que se pueda.
    void tocar(const char* nombre) {
        auto* b = pantalla_->findChild<QPushButton*>(QString::fromLatin1(nombre));
        QVERIFY(hastaQue([b] { return b->isVisible() && b->isEnabled(); }));
        QTest::mouseClick(b, Qt::LeftButton);
    }

private Q_SLOTS:
    void init() {
        montarTerminal();
        ventana_ = abrirVentanaPrueba(1000, 900);
    }
    void cleanup() {
        // The window goes first, so the screen is destroyed while the terminal setup it works with
        // still exists.
        ventana_.reset();
        desmontarTerminal();
    }

    void cargaMuestraLoGuardado() {
        // T1 has a blank alias, so its title must fall back to the id "T1". The boolean decides
        // the mode text: false gives "desconocido" and true gives "integrado (PDV)".
        Json cfg = configTerminales(
            Json::array({terminalJson("T1", false, "  "), terminalJson("T2", true, "Caja")}));
        // T2 is made inactive while its mode stays integrated, showing that the mode text does not
        // depend on this flag.
        cfg["config"]["terminales"][1]["activo"] = false;
        backend_->responder("GET", "/mercadopago/config", 200, cfg);
        abrirPantalla();
        QCOMPARE(campo("txtMpAccessToken")->texto(), QStringLiteral("APP_USR-****9f3a"));
        QCOMPARE(campo("txtMpAccessToken")->lineaEdicion()->echoMode(), QLineEdit::Password);
        QCOMPARE(campo("txtMpAccessToken")->etiquetaFlotante()->text(),
                 QStringLiteral(u"Access Token (APP_USR-…)"));
        QCOMPARE(campo("txtMpWebhookSecret")->lineaEdicion()->echoMode(), QLineEdit::Password);
        QCOMPARE(etiqueta("urlWebhookMp")->text(), QStringLiteral("URL del webhook (evento \"Order\"): ") +
                                                       ApiConfig::baseUrl() +
                                                       QStringLiteral("/webhooks/mercadopago"));
        QVERIFY(pantalla_->findChild<QCheckBox*>(QStringLiteral("swMpActivo"))->isChecked());
        QVERIFY(!etiqueta("avisoSinCifradoTexto"));
        // La lista se redibuja en la vuelta siguiente del ciclo de eventos.
        QVERIFY(hastaQue([this] {
            // The search is repeated on every attempt because the redraw creates the labels later.
            return pantalla_->findChildren<QLabel*>(QStringLiteral("subtituloTerminal")).size() == 2;
        }));
        const auto tarjetas = pantalla_->findChildren<QLabel*>(QStringLiteral("subtituloTerminal"));
        QCOMPARE(tarjetas.size(), 2);
        QCOMPARE(tarjetas[0]->text(), QStringLiteral("T1\nModo: desconocido"));
        QCOMPARE(tarjetas[1]->text(), QStringLiteral("T2\nModo: integrado (PDV)"));
        QCOMPARE(pantalla_->findChildren<QLabel*>(QStringLiteral("tituloTerminal"))[0]->text(),
                 QStringLiteral("T1"));
        QCOMPARE(pantalla_->findChildren<QPushButton*>(QStringLiteral("btnModoTerminal"))[0]->text(),
                 QStringLiteral("Activar modo PDV"));
        QVERIFY(pantalla_->findChild<QPushButton*>(QStringLiteral("btnMpBuscarTerminales"))->isEnabled());
    }

    void avisosYSinTerminales() {
        backend_->responder("GET", "/mercadopago/config", 200,
                            Json{{"config", {{"cifradoDisponible", false}, {"secretosIlegibles", true}}}});
        abrirPantalla();
        QVERIFY(hastaQue([this] { return etiqueta("avisoSinCifradoTexto") != nullptr; }));
        QVERIFY(etiqueta("avisoSecretosIlegiblesTexto"));
        QVERIFY(!pantalla_->findChild<QPushButton*>(QStringLiteral("btnMpBuscarTerminales"))->isEnabled());
        QVERIFY(etiqueta("sinTerminalesMp"));
    }

    void buscarTerminalesYCambiarUna() {
        // Starting with no terminals proves that the two seen later come from the search.
        backend_->responder("GET", "/mercadopago/config", 200, configTerminales(Json::array()));
        // B carries only its id, so its other fields take their defaults, including activo as
        // false.
        backend_->responder(
            "POST", "/mercadopago/terminales/buscar", 200,
            Json{{"terminales", Json::array({terminalJson("A"), Json{{"terminalId", "B"}}})}});
        abrirPantalla();
        tocar("btnMpBuscarTerminales");
        QVERIFY(hastaQue([this] { return c().estado.value() == u"2 terminal(es) encontradas"; }));
        QCOMPARE(c().terminales.value().size(), 2);
        // Still one GET: the list is filled from the search answer, without reloading the
        // configuration.
        QCOMPARE(backend_->cuantas("GET", "/mercadopago/config"), 1);

        // Un cambio fallido deja la lista como estaba y avisa con el nombre de la terminal.
        backend_->responder("PATCH", "/mercadopago/terminales/B", 500, Json{{"mensaje", "No se pudo"}});
        esperar(c().cambiarActiva(c().terminales.value()[1], true));
        QVERIFY(!c().terminales.value()[1].activo);
        // The mark of the terminal being changed must be cleared after a failure too.
        QVERIFY(c().terminalEnCambio.value().isEmpty());
        QCOMPARE(backend_->cuantas("GET", "/mercadopago/config"), 1);
        QVERIFY(textoBannerMp().startsWith(QStringLiteral("No se pudo (HTTP 500)")));

        backend_->responder("PATCH", "/mercadopago/terminales/B", 200, Json::object());
        // An alias made only of spaces is trimmed and sent as an empty string, not left out. The
        // last request is read because the failed PATCH went to the same path.
        esperar(c().guardarAlias(c().terminales.value()[1], QStringLiteral("   ")));
        QCOMPARE(backend_->peticiones("PATCH", "/mercadopago/terminales/B").last().json().dump(),
                 Json({{"alias", ""}}).dump());
    }

    // Lo tecleado en los campos secretos no queda en la consola, las preferencias, la cola,
    // la caché, los avisos ni el texto de estado, ni cuando el servidor lo rechaza.
    void secretosSinRastro() {
        // Created before the screen opens, so that it can collect entries from the first load
        // onwards.
        auto& consola = Registro::instancia().crear<AppConsoleService>();
        mensajesQtMp.clear();
        const auto anterior = qInstallMessageHandler(guardarMensajeMp);
        const QString token = QStringLiteral("APP_USR-7781-secreto-token");
        const QString secreto = QStringLiteral("whsec-clave-oculta-55");
        backend_->responder("GET", "/mercadopago/config", 200,
                            configTerminales(Json::array({terminalJson("T1")})));
        abrirPantalla();

        Json respuesta = configTerminales(Json::array({terminalJson("T1")}));
        // The masks keep only a short tail, "oken" and "-55", so neither contains the full text
        // searched for below.
        respuesta["config"]["accessTokenEnmascarado"] = "APP_USR-****oken";
        respuesta["config"]["webhookSecretEnmascarado"] = "****-55";
        backend_->responder("PUT", "/mercadopago/config", 200, respuesta);
        // The spaces around both values check that they are trimmed: the request body must match
        // them without spaces.
        teclear("txtMpAccessToken", QStringLiteral("  ") + token);
        teclear("txtMpWebhookSecret", secreto + QStringLiteral(" "));
        tocar("btnMpGuardar");
        QVERIFY(hastaQue([this] { return c().estado.value() == u"Configuración guardada"; }));
        QCOMPARE(backend_->ultima().json().at("accessToken"), Json(token));
        QCOMPARE(backend_->ultima().json().at("webhookSecret"), Json(secreto));
        QCOMPARE(campo("txtMpAccessToken")->texto(), QStringLiteral("APP_USR-****oken"));
        QCOMPARE(campo("txtMpWebhookSecret")->texto(), QStringLiteral("****-55"));
        const QString avisoGuardado = textoBannerMp();

        // Sin retocar, se mandan de vuelta las formas enmascaradas.
        tocar("btnMpGuardar");
        // The status text may still be the one from the first save, so the request count is what
        // tells both saves apart. The wait on guardando then lets the second one finish before the
        // next answer is registered.
        QVERIFY(hastaQue([this] { return backend_->cuantas("PUT", "/mercadopago/config") == 2; }));
        QCOMPARE(backend_->ultima().json().at("accessToken"), Json("APP_USR-****oken"));
        QVERIFY(hastaQue([this] { return !c().guardando.value(); }));

        // The server repeats the token in its message and in a separate key, so showing or logging
        // the reply as it came would leak it.
        backend_->responder(
            "PUT", "/mercadopago/config", 400,
            Json{{"mensaje", "Token rechazado: " + token.toStdString()}, {"accessToken", token}});
        teclear("txtMpAccessToken", token);
        teclear("txtMpWebhookSecret", secreto);
        tocar("btnMpGuardar");
        QVERIFY(hastaQue([this] { return !c().guardando.value() && !c().estado.value().isEmpty(); }));
        const QString estado = c().estado.value();
        QVERIFY(estado.contains(QStringLiteral("(HTTP 400)")));
        // After a rejection the typed text stays in the field, unlike after a successful save,
        // where the masked form replaces it.
        QCOMPARE(campo("txtMpAccessToken")->texto(), token);
        const QString avisoError = textoBannerMp();
        (void)esperar(buscar<ApiMercadoPagoService>().obtenerConfiguracionCacheada());
        // Put back once the last operation under watch has ended, so failures in the checks below
        // are reported as usual.
        qInstallMessageHandler(anterior);

        QStringList rastros{estado, avisoGuardado, avisoError};
        for (const auto& e : consola.entradas.value())
            rastros << e.msg << e.st.value_or(QString());
        rastros << mensajesQtMp;
        auto& prefs = AlmacenPreferencias::actual();
        // Key and value are joined so that a secret used in either one is found.
        for (const QString& k : prefs.claves())
            rastros << k + QLatin1Char('=') + prefs.leer(k).value_or(QVariant()).toString();
        for (const QString& texto : std::as_const(rastros)) {
            QVERIFY2(!texto.contains(token), qPrintable(texto));
            QVERIFY2(!texto.contains(secreto), qPrintable(texto));
        }
        // Without at least one entry, finding no secret in the console would prove nothing.
        QVERIFY(!consola.entradas.value().isEmpty());
        // Neither the accepted saves nor the rejected one may be queued for a later resend.
        QCOMPARE(filasOutbox(), 0);
        for (const QString& s : {token, secreto}) {
            // The percent signs find the text anywhere in the stored JSON. The underscore in the
            // token also acts as a LIKE wildcard, which can only widen the match, never miss an
            // exact copy.
            QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM http_cache WHERE json LIKE ?"),
                               {QStringLiteral("%") + s + QStringLiteral("%")})
                         .toInt(),
                     0);
        }
        const auto cache = esperar(buscar<ApiMercadoPagoService>().obtenerConfiguracionCacheada());
        QVERIFY(!cache->accessTokenEnmascarado.contains(token));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp, and it
// must come after the full class definition.
NUVRA_PRUEBA(PruebaMercadoPagoConfig)
#include "prueba_mercadopago_config.moc"
