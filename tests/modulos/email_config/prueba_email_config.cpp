/*
 * Types and clicks through the mail settings screen against a test backend, then compares the
 * status label, the banner and the bodies that were sent. Most cases follow the API key: shown as
 * a mask, remembered once typed, dropped on a change of company, and absent from logs and stored
 * data. init registers the services and sets a default address and an environment variable that
 * cleanup must undo, as both outlive the test. The screen has to be opened with abrirDesdeInicio
 * first, because it fills the pointer that the field, button and status helpers use.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/prueba.h"
#include "apoyo/rastros_secretos.h"
#include "core/auth/app_capacidades.h"
#include "core/diagnostics/app_console_service.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/ventana_prueba.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/json/json.h"
#include "marco/navegacion/navegador.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "models/config_email.h"
#include "modulos/email_config/email_config_controller.h"
#include "modulos/email_config/email_config_pantalla.h"
#include "modulos/home/home_pantalla.h"
#include "routes/app_pages.h"
#include "services/api_email_service.h"
#include "services/api_empresa_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"
#include "services/ventas/apoyo_ventas.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// init installs this as the default, so it is the address expected wherever the settings carry
// none of their own.
const QString kDireccionDespliegue = QStringLiteral("https://correo.despliegue.mx/api");

Json configMascara() {
    // The key comes back as a mask, as it would after being stored, and "activo" is a string,
    // which the screen must still show as a ticked box.
    return Json{{"config",
                 {{"baseUrl", "https://cola.correo.mx"},
                  {"apiKey", "********"},
                  {"userEmail", "canal@negocio.mx"},
                  {"fromName", "Refacciones"},
                  {"activo", "1"},
                  {"plantillaBienvenida", "hola"},
                  {"plantillaOtp", "codigo"}}}};
}

} // namespace

class PruebaEmailConfig : public QObject, protected MontajeVentas {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    std::unique_ptr<Navegador> nav_;
    AppPages::Adjunto previo_;
    // Not owned: the page belongs to the navigation. It is null until abrirDesdeInicio succeeds,
    // and the helpers below dereference it without a check.
    EmailConfigPantalla* p_ = nullptr;

    EmailConfigController& c() { return buscar<EmailConfigController>(); }

    bool abrirDesdeInicio() {
        AppCapacidades::Datos d;
        d.rol = QStringLiteral("VENDEDOR");
        d.permisos = {QStringLiteral("mod.correo")};
        const AppCapacidades caps(d);
        buscar<CapacidadesService>().capacidades = caps;
        bool hay = false;
        for (const auto& t : HomePantalla::tarjetasPara(caps, 0, 0))
            if (t.titulo == u"Correo") {
                hay = true;
                HomePantalla::abrirDestino(t.destino);
            }
        // Without a card there is nothing to wait for, so the test fails at once instead of
        // running out the wait. The controller is consulted only after the page is known to be of
        // the right type.
        if (!hay || !hastaQue([&] { return nav_->nombreActual() == u"/configuracion-email"; })) return false;
        p_ = qobject_cast<EmailConfigPantalla*>(nav_->tope()->pantalla.data());
        return p_ && hastaQue([&] { return !c().cargando.value(); });
    }
    AppTextfieldRedondeado* campo(const char* nombre) {
        // The object name sits on the inner editor, so a search by name would return that editor
        // and not the field around it, which is what the callers need.
        for (auto* f : p_->findChildren<AppTextfieldRedondeado*>())
            if (f->editor()->objectName() == QString::fromLatin1(nombre)) return f;
        return nullptr;
    }
    void teclear(const char* nombre, const QString& texto) {
        auto* l = campo(nombre)->lineaEdicion();
        // The old content is removed first, so typing replaces the mask instead of adding to it.
        // An empty text just leaves the field blank. Real key events are used, so the field reacts
        // as it would to a user.
        l->selectAll();
        l->del();
        QTest::keyClicks(l, texto);
    }
    void tocar(const char* nombre) {
        auto* b = p_->findChild<QPushButton*>(QString::fromLatin1(nombre));
        // A disabled button ignores the click, and the test would then wait for a result that
        // never comes. This also lets a previous save or try finish first.
        QVERIFY(hastaQue([b] { return b->isVisible() && b->isEnabled(); }));
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QString estado() {
        auto* l = p_->findChild<QLabel*>(QStringLiteral("estadoEmail"));
        // A hidden label counts as no status, so old text in a label that is not shown cannot
        // satisfy a wait.
        return l && l->isVisible() ? l->text() : QString();
    }

private Q_SLOTS:
    void init() {
        montarVentas();
        // En la codificación del sistema, como la lee el programa (en Windows no es UTF-8).
        qputenv("NUVRA_EMAIL_PISTA_API_KEY", QStringLiteral(u"pk_…").toLocal8Bit());
        // Shared by the whole process and read when settings without an address are built, so it
        // is set before any screen opens.
        ConfigEmail::ponerBaseUrlPredeterminada(kDireccionDespliegue);
        auto& r = Registro::instancia();
        r.crear<AppConsoleService>();
        r.crear<AppSettingsService>();
        r.crear<AuthSessionStore>();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<CapacidadesService>();
        r.crear<ApiEmpresaService>();
        r.crear<EmpresaContextoService>();
        r.crear<ApiEmailService>();
        // The usual answer, with stored settings. A test that needs another one scripts it again
        // before opening the screen.
        backend_->responder("GET", "/email/config", 200, configMascara());
        ventana_ = abrirVentanaPrueba(420, 900);
        previo_ = AppPages::reemplazarAdjunto(QStringLiteral("/"),
                                              AppPages::Adjunto{[] { return new QLabel; }, {}});
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
        nav_->reemplazarTodoCon(QStringLiteral("/"));
    }
    void cleanup() {
        borrarDialogosPrueba();
        // Navigator, then window, then pending deletions, all while the services and the backend
        // still exist; desmontarVentas comes last for that reason.
        nav_.reset();
        ventana_.reset();
        AppBanner::cerrarActual();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(previo_));
        // The default address and the environment variable do not belong to this object, so
        // without these two steps they would leak into later tests of the same process.
        ConfigEmail::ponerBaseUrlPredeterminada(QString());
        qunsetenv("NUVRA_EMAIL_PISTA_API_KEY");
        desmontarVentas();
    }

    void activo_data() {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<bool>("activo");
        QTest::newRow("1") << QByteArray(R"({"activo":1})") << true;
        // The flag may come as a number, a string or a boolean. The string "0" is the delicate
        // case, since a plain test for non-empty text would read it as true.
        QTest::newRow("\"1\"") << QByteArray(R"({"activo":"1"})") << true;
        QTest::newRow("true") << QByteArray(R"({"activo":true})") << true;
        QTest::newRow("0") << QByteArray(R"({"activo":0})") << false;
        QTest::newRow("\"0\"") << QByteArray(R"({"activo":"0"})") << false;
        QTest::newRow("false") << QByteArray(R"({"activo":false})") << false;
        QTest::newRow("falta") << QByteArray(R"({})") << false;
    }
    void activo() {
        QFETCH(QByteArray, config);
        QFETCH(bool, activo);
        const ConfigEmail c = ConfigEmail::desdeMapa(*json::parsear(config));
        QCOMPARE(c.activo, activo);
        // None of the samples has an address, so each row also checks the default. The key
        // comparison is ordered, and it shows that even an empty configuration is written out with
        // the full set of seven keys.
        QCOMPARE(c.baseUrl, kDireccionDespliegue);
        QCOMPARE(clavesDe(c.aMapa()), (QStringList{"baseUrl", "apiKey", "userEmail", "fromName", "activo",
                                                   "plantillaBienvenida", "plantillaOtp"}));
    }

    // Sin ajustes guardados la tarjeta del inicio abre la pantalla con la dirección del
    // despliegue y las plantillas de siempre.
    void sinAjustesQuedanLosIniciales() {
        // Replaces the answer from init before the screen opens and asks for it.
        backend_->responder("GET", "/email/config", 200, Json::object());
        QVERIFY(abrirDesdeInicio());
        QCOMPARE(campo("txtBaseUrl")->texto(), kDireccionDespliegue);
        QCOMPARE(campo("txtPlantillaBienvenida")->texto(), QStringLiteral("bienvenida"));
        QCOMPARE(campo("txtPlantillaOtp")->texto(), QStringLiteral("otp_login"));
        QVERIFY(!p_->findChild<QCheckBox*>(QStringLiteral("swActivoEmail"))->isChecked());
        // The hint in brackets comes from the environment variable set in init, not from the
        // settings.
        QCOMPARE(campo("txtApiKey")->etiquetaFlotante()->text(), QStringLiteral("API Key (pk_…)"));
    }

    // La máscara no es una llave: guardar sin teclear no manda nada; la llave tecleada se
    // recuerda aunque vuelva enmascarada y la usa la prueba siguiente.
    void laMascaraYLaLlaveRecordada() {
        QVERIFY(abrirDesdeInicio());
        QCOMPARE(campo("txtApiKey")->texto(), QStringLiteral("********"));
        QCOMPARE(campo("txtApiKey")->lineaEdicion()->echoMode(), QLineEdit::Password);
        QCOMPARE(campo("txtBaseUrl")->texto(), QStringLiteral("https://cola.correo.mx"));
        QVERIFY(p_->findChild<QCheckBox*>(QStringLiteral("swActivoEmail"))->isChecked());
        // The field still holds only the mask, which must count as no key at all. Sending it would
        // overwrite the stored key with asterisks.
        tocar("btnGuardar");
        QVERIFY(hastaQue([&] { return estado() == u"Indica la API Key (pk_…)"; }));
        QCOMPARE(backend_->cuantas("PUT", "/email/config"), 0);

        backend_->responder("PUT", "/email/config", 200, configMascara());
        // Spaces around the key are cut before sending. Templates left blank, whether with spaces
        // or with nothing, go out as "bienvenida" and "otp_login".
        teclear("txtApiKey", QStringLiteral(" pk_live_123 "));
        teclear("txtPlantillaBienvenida", QStringLiteral("  "));
        teclear("txtPlantillaOtp", QString());
        tocar("btnGuardar");
        QVERIFY(hastaQue([&] { return estado() == u"Configuración guardada"; }));
        const Json enviado = backend_->peticiones("PUT", "/email/config").last().json();
        QCOMPARE(enviado.at("apiKey"), Json("pk_live_123"));
        QCOMPARE(enviado.at("plantillaBienvenida"), Json("bienvenida"));
        QCOMPARE(enviado.at("plantillaOtp"), Json("otp_login"));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Correo"));
        // The answer to the save puts the mask back in the field, so from here on the typed key
        // exists only in what the controller remembers.
        QCOMPARE(campo("txtApiKey")->texto(), QStringLiteral("********"));

        backend_->responder("POST", "/email/probar", 200, Json{{"jobId", "J-77"}, {"mensaje", "En cola"}});
        teclear("txtPlantillaBienvenida", QStringLiteral(" hola "));
        teclear("txtProbarTo", QStringLiteral("  prueba@correo.mx "));
        tocar("btnProbar");
        // The status joins the message and the job id from the answer: "En cola" and "J-77" give
        // "En cola (J-77)".
        QVERIFY(hastaQue([&] { return estado() == u"En cola (J-77)"; }));
        QCOMPARE(backend_->peticiones("PUT", "/email/config").last().json().at("apiKey"),
                 Json("pk_live_123"));
        // The last request is the try itself, after the save that carries the remembered key.
        // Recipient and template are trimmed, so " hola " travels as "hola".
        QCOMPARE(backend_->ultima().json(), Json({{"to", "prueba@correo.mx"}, {"template", "hola"}}));
    }

    void revisionesYFallos() {
        QVERIFY(abrirDesdeInicio());
        teclear("txtUserEmail", QStringLiteral("sin-arroba"));
        tocar("btnGuardar");
        // The key is still the mask at this point, yet the complaint is about the email, so the
        // email is checked before the key.
        QVERIFY(hastaQue([&] { return estado() == u"Indica el email de login del canal"; }));
        teclear("txtProbarTo", QStringLiteral("nadie"));
        tocar("btnProbar");
        QVERIFY(hastaQue([&] { return estado() == u"Indica un email de prueba"; }));
        // Only the load from opening the screen. Both rejected inputs stopped before any request
        // was made.
        QCOMPARE(backend_->cuantas(), 1);

        // Sin llave usable la prueba no escribe nada antes.
        backend_->responder("POST", "/email/probar", 500, Json{{"mensaje", "no"}});
        teclear("txtProbarTo", QStringLiteral("a@b.mx"));
        tocar("btnProbar");
        QVERIFY(hastaQue([&] { return estado() == u"No se pudo encolar la prueba"; }));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Falló el envío de prueba"));
        QCOMPARE(backend_->cuantas("PUT", "/email/config"), 0);

        backend_->responder("GET", "/email/config", 500, Json::object());
        // Reloads through the controller directly; the failure must reach the label of the screen
        // that is already open.
        esperar(c().cargar());
        QVERIFY(hastaQue([&] { return estado() == u"No se pudo cargar la configuración"; }));
    }

    // Al cambiar de empresa se recarga; si la nueva no tiene ajustes, la llave de la anterior
    // no viaja a los de la nueva.
    void cambiarDeEmpresaOlvidaLaLlave() {
        backend_->responder("GET", "/email/config", 200,
                            Json{{"config", {{"apiKey", "llave-en-claro-1"}, {"userEmail", "canal@a.mx"}}}});
        QVERIFY(abrirDesdeInicio());
        QCOMPARE(campo("txtApiKey")->texto(), QStringLiteral("llave-en-claro-1"));
        backend_->responder("GET", "/email/config", 200, Json::object());
        Empresa otra;
        otra.idEmpresa = 8;
        otra.nombreEmpresa = QStringLiteral("Otra");
        // Awaiting the change also covers the reload it triggers, so the count can be compared
        // right away: one load from opening and one for the new company.
        esperar(buscar<EmpresaContextoService>().cambiarEmpresa(otra));
        QCOMPARE(backend_->cuantas("GET", "/email/config"), 2);
        // The new company has no settings, so the visible email stays as it was, while the key
        // field must be emptied. Keeping the key would let it be saved under another company.
        QCOMPARE(campo("txtUserEmail")->texto(), QStringLiteral("canal@a.mx"));
        QCOMPARE(campo("txtApiKey")->texto(), QString());
        backend_->responder("POST", "/email/probar", 200, Json::object());
        teclear("txtProbarTo", QStringLiteral("a@b.mx"));
        tocar("btnProbar");
        QVERIFY(hastaQue([&] { return estado() == u"Correo encolado"; }));
        // With no usable key, the try goes out without saving first, so nothing of the previous
        // company is written to the new one.
        QCOMPARE(backend_->cuantas("PUT", "/email/config"), 0);
        tocar("btnGuardar");
        QVERIFY(hastaQue([&] { return estado() == u"Indica la API Key (pk_…)"; }));
        QCOMPARE(backend_->cuantas("PUT", "/email/config"), 0);
    }

    // La llave no queda en la consola, las preferencias, la cola ni la caché, con red y sin ella.
    void laLlaveNoDejaRastro() {
        QVERIFY(abrirDesdeInicio());
        // A distinctive value, so that a match in the search at the end can only come from this
        // test.
        const QString llave = QStringLiteral("pk_live_secreta_4471");
        backend_->responder("PUT", "/email/config", 200, configMascara());
        backend_->responder("POST", "/email/probar", 200, Json{{"jobId", "J1"}});
        teclear("txtApiKey", llave);
        tocar("btnGuardar");
        QVERIFY(hastaQue([&] { return estado() == u"Configuración guardada"; }));
        teclear("txtProbarTo", QStringLiteral("a@b.mx"));
        tocar("btnProbar");
        QVERIFY(hastaQue([&] { return estado().startsWith(u"Correo encolado"); }));
        // The second half repeats the steps with the save cut off, where a failed request might be
        // logged or queued with its body. The key is typed again because the field went back to
        // the mask after the first save.
        backend_->cortar("PUT", "/email/config");
        teclear("txtApiKey", llave);
        tocar("btnGuardar");
        // The wait is longer than usual, since giving up on a cut connection can take more time
        // than receiving an answer.
        QVERIFY(hastaQue([&] { return estado() == u"Error al guardar"; }, 15000));
        tocar("btnProbar");
        // The answer for the try is still scripted as a success. It fails because the save that
        // goes before it is cut, so a failed save must stop the test mail.
        QVERIFY(hastaQue([&] { return estado() == u"No se pudo encolar la prueba"; }, 15000));

        // The console must have recorded something; with an empty log the search below would pass
        // without proving anything.
        QVERIFY(!buscar<AppConsoleService>().entradas.value().isEmpty());
        QCOMPARE(dondeQuedoSecreto(llave), QString());
    }

    // Un canal que repite la llave en su respuesta: el estado y el aviso la llevan tapada.
    void elEcoDeLaLlaveSaleTapado() {
        QVERIFY(abrirDesdeInicio());
        const QString llave = QStringLiteral("pk_live_eco_9035");
        // A try with a freshly typed key saves the settings first, so that request needs an answer
        // too.
        backend_->responder("PUT", "/email/config", 200, configMascara());
        backend_->responder("POST", "/email/probar", 200,
                            Json{{"mensaje", "Rechazada la llave " + llave.toStdString()}});
        teclear("txtApiKey", llave);
        teclear("txtProbarTo", QStringLiteral("a@b.mx"));
        tocar("btnProbar");
        // The whole text is compared, so only the key may be replaced, by four dots, and the rest
        // of the message has to survive. The banner is checked apart because it shows the same
        // text by another path.
        QVERIFY(hastaQue([&] { return estado() == QStringLiteral(u"Rechazada la llave ••••"); }));
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Rechazada la llave ••••"));
        QCOMPARE(dondeQuedoSecreto(llave), QString());
    }
};

NUVRA_PRUEBA(PruebaEmailConfig)
#include "prueba_email_config.moc"
