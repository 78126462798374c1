/*
 * Exercises the company data controller and screen against a fake server: loading, saving,
 * permissions, logo, invoicing credentials, connection test and creation of companies. A typical
 * test sets the user's role and the server's replies, calls abrir() to build the controller and
 * wait for its first load, runs an action, and then compares the requests sent, the controller's
 * fields and the notice shown. Replies must be registered before the action that asks for them.
 * The invoicing origin and key prefix come from environment variables, which belong to the whole
 * process and are therefore set and removed around each test. The last tests call small functions
 * directly, with no server replies.
 */
#include "apoyo/prueba.h"
#include "core/ui/dialogo_kit.h"
#include "apoyo_datos_empresa.h"
#include "config/api_config.h"
#include "core/diagnostics/app_console_service.h"
#include "core/ui/app_textfield_redondeado.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "modulos/datos_empresa/datos_empresa_pantalla.h"
#include "modulos/datos_empresa/panel_empresas_negocio.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// A Qt message handler is a plain function that cannot capture anything, so the collected text
// lives in a variable at file level. The test that uses it empties it first.
QStringList mensajesQtEmpresa;
// While installed, this takes the place of Qt's usual output: messages are stored and not printed.
void guardarMensajeEmpresa(QtMsgType, const QMessageLogContext&, const QString& texto) {
    mensajesQtEmpresa.push_back(texto);
}

// Only the origin is configured here; the controller adds the service path, as
// listaVaciaGuardaEnLaActiva checks.
const QString kOrigenFacturacion = QStringLiteral("https://timbrado.prueba.mx");

} // namespace

class PruebaDatosEmpresa : public QObject, protected MontajeDatosEmpresa {
    Q_OBJECT

    // Abre la confirmación que está en pantalla con su botón.
    void responderConfirmacion(bool borrar) {
        // The dialog may take a few turns of the event loop to appear, so the button is looked up
        // until it is found. A failed QVERIFY returns from this helper alone: the click is skipped
        // and the test is marked as failed, but the calling test goes on.
        QPushButton* b = nullptr;
        QVERIFY(hastaQue([&] {
            // Los diálogos son capas dentro de su ventana.
            if (auto* d = DialogoKit::tope(); d && d->isVisible())
                b = d->findChild<QPushButton*>(borrar ? QStringLiteral("confirmar") : QStringLiteral("cancelar"));
            return b != nullptr;
        }));
        QTest::mouseClick(b, Qt::LeftButton);
    }

private Q_SLOTS:
    void init() {
        montarDatosEmpresa();
        // Set before each test calls abrir(), so the controller is built with a known origin and
        // prefix.
        qputenv("NUVRA_FACTURACION_ORIGEN", kOrigenFacturacion.toUtf8());
        qputenv("NUVRA_FACTURACION_PREFIJO_API_KEY", "pk_");
    }
    void cleanup() {
        qunsetenv("NUVRA_FACTURACION_ORIGEN");
        qunsetenv("NUVRA_FACTURACION_PREFIJO_API_KEY");
        desmontarDatosEmpresa();
    }

    // El ambiente de facturación es de administrador: su lista se apaga para los demás y la
    // acción lo revisa igual.
    void elAmbienteSoloLoCambiaUnAdministrador() {
        comoUsuario(QStringLiteral("VENDEDOR"));
        backend_->responder("GET", "/empresas", 200, listaEmpresas(Json::array()));
        auto& c = abrir();
        QVERIFY(!c.esAdministrador.value());
        const QString antes = c.ambienteFacturacion.value();
        // Asks for the opposite of the current environment, because choosing the one already set
        // would leave the value unchanged even without a permission check.
        c.elegirAmbiente(antes == DatosEmpresaController::ambienteProduccion ? DatosEmpresaController::ambienteSandbox
                                                                            : DatosEmpresaController::ambienteProduccion);
        QCOMPARE(c.ambienteFacturacion.value(), antes);
        QCOMPARE(avisoDatosEmpresa(),
                 std::pair(QStringLiteral("Sin permiso"),
                           QStringLiteral("Solo administradores pueden cambiar el ambiente de facturación")));
    }

    // Sin empresas en la lista, el formulario se queda con lo guardado y el guardado va a la
    // empresa activa; el teléfono viaja en sus diez cifras y la serie en blanco como "A".
    void listaVaciaGuardaEnLaActiva() {
        comoUsuario(QStringLiteral("ADMINISTRADOR"));
        // Saved before abrir() so that the controller finds it when it loads. The phone is stored
        // with punctuation on purpose: "(33) 1234-5678" must go out as "3312345678".
        buscar<AppSettingsService>().guardarDatosEmpresa(
            {.nombre = QStringLiteral("Ferretería Sol"), .telefono = QStringLiteral("(33) 1234-5678")});
        backend_->responder("GET", "/empresas", 200, listaEmpresas(Json::array()));
        auto& c = abrir();
        QCOMPARE(c.nombre.value(), QStringLiteral(u"Ferretería Sol"));
        // Zero means that no company from the list is being shown. In that state guardar() uses
        // PUT /empresa, which has no id in its path; with company 5 on screen it would use PUT
        // /empresas/5.
        QCOMPARE(c.idEmpresaEditada.value(), 0);
        QVERIFY(c.puedeEditar.value() && c.esAdministrador.value());

        backend_->responder("PUT", "/empresa", 200, Json{{"empresa", empresaJson(1, "Ferretería Sol")}});
        c.serieFactura = QStringLiteral("   ");
        c.elegirAmbiente(DatosEmpresaController::ambienteProduccion);
        esperar(c.guardar());
        QCOMPARE(backend_->cuantas("PUT", "/empresa"), 1);
        const Json cuerpo = backend_->ultima().json();
        QCOMPARE(cuerpo.at("telefonoEmpresa"), Json("3312345678"));
        QCOMPARE(cuerpo.at("serieFactura"), Json("A"));
        QCOMPARE(cuerpo.at("facturacionBaseUrl"),
                 Json((kOrigenFacturacion + "/facturacion/api/v1/integration").toStdString()));
        // No key was typed, so the field is left out altogether and not sent as an empty value.
        QVERIFY(!cuerpo.contains("facturacionApiKey"));
        QCOMPARE(avisoDatosEmpresa(),
                 std::pair(QStringLiteral("Datos empresa"), QStringLiteral("Datos guardados correctamente")));
        // The reply to the save carries id 1 and the form adopts it, so it no longer stands at
        // zero.
        QCOMPARE(c.idEmpresaEditada.value(), 1);
    }

    // La empresa mostrada ya no está: se muestra la primera, con el nombre por omisión si
    // viene en blanco; y un teléfono de nueve cifras se rechaza antes de pedir nada, también
    // antes de abrir el selector del logo.
    void otraEmpresaNombreYTelefono() {
        comoUsuario(QStringLiteral("ADMINISTRADOR"));
        backend_->responder("GET", "/empresas", 200,
                            listaEmpresas(Json::array({empresaJson(3, "  "), empresaJson(4, "Norte")})));
        auto& c = abrir();
        // Id 99 is not in the list, which forces the reload to fall back to the first company, id
        // 3. Its name is two blanks, so the default name is shown.
        c.idEmpresaEditada = 99;
        esperar(c.cargarDatosEmpresa());
        QCOMPARE(c.idEmpresaEditada.value(), 3);
        QCOMPARE(c.nombre.value(), AppSettingsService::nombreEmpresaPorOmision());

        // The count covers all requests, so comparing it later shows that neither the rejected
        // save nor the logo attempts reached the server.
        const int antes = backend_->cuantas();
        c.telefono = QStringLiteral("331234567");
        esperar(c.guardar());
        QCOMPARE(avisoDatosEmpresa(),
                 std::pair(QStringLiteral(u"Validación"),
                           QStringLiteral(u"El teléfono debe estar vacío o tener 10 dígitos")));
        esperar(c.seleccionarLogoGaleria());
        QCOMPARE(archivos_->selectoresAbiertos, 0);
        QCOMPARE(backend_->cuantas(), antes);

        // Con el teléfono bueno se abre el selector; cancelarlo no muestra nada.
        AppBanner::cerrarActual();
        // An empty phone is as valid as one with ten digits. The picker's answer is still an empty
        // list, which stands for a user who cancels.
        c.telefono = QString();
        esperar(c.seleccionarLogoGaleria());
        QCOMPARE(archivos_->selectoresAbiertos, 1);
        QVERIFY(!AppBanner::actual());
        QCOMPARE(backend_->cuantas(), antes);
    }

    // Quien tiene "pag.empresa.datos" sin ser administrador guarda todo menos la facturación.
    void editorSinFacturacion() {
        // Passing codes gives the session just those rights along with the role; with no codes,
        // the rights are derived from the role.
        comoUsuario(QStringLiteral("VENDEDOR"), {QStringLiteral("pag.empresa.datos")});
        backend_->responder("GET", "/empresas", 200, listaEmpresas(Json::array({empresaJson(5, "Sur")})));
        auto& c = abrir();
        QVERIFY(c.puedeEditar.value());
        QVERIFY(!c.esAdministrador.value());
        // Both credentials are filled in so that their absence from the request body proves they
        // were left out for lack of the administrator role, and not because they were blank.
        c.apiKeyNueva = QStringLiteral("llave-tecleada");
        c.secretNuevo = QStringLiteral("secreto-tecleado");
        backend_->responder("PUT", "/empresas/5", 200, Json{{"empresa", empresaJson(5, "Sur")}});
        esperar(c.guardar());
        const Json cuerpo = backend_->ultima().json();
        QCOMPARE(cuerpo.at("nombreEmpresa"), Json("Sur"));
        for (const char* k : {"facturacionBaseUrl", "facturacionApiKey", "facturacionSigningSecret"})
            QVERIFY2(!cuerpo.contains(k), k);
        esperar(c.probarConexionFacturacion());
        QCOMPARE(avisoDatosEmpresa().second,
                 QStringLiteral(u"Solo administradores pueden probar la conexión"));
    }

    // "mod.empresa" sin "pag.empresa.datos": todo de solo lectura, pero los datos bancarios
    // salen igual.
    void soloLecturaEnviaDatosBancarios() {
        // This code opens the module but does not allow editing, so abrir() loads the company
        // normally and puedeEditar stays false.
        comoUsuario(QStringLiteral("VENDEDOR"), {QStringLiteral("mod.empresa")});
        backend_->responder(
            "GET", "/empresas", 200,
            listaEmpresas(Json::array({empresaJson(5, "Sur",
                                                   {{"bancoNormal", "BBVA"},
                                                    {"titularNormal", "Ana"},
                                                    {"clabeNormal", "012345678901234567"}})})));
        auto& c = abrir();
        QVERIFY(!c.puedeEditar.value());
        auto* pantalla = new DatosEmpresaPantalla;
        ventana_->setCentralWidget(pantalla);
        // This note is awaited first because it shows that the screen has settled into its
        // read-only state; the fields are inspected after that.
        QVERIFY(hastaQue([&] { return pantalla->findChild<QWidget*>(QStringLiteral("notaSoloLectura")); }));
        for (const char* nombre :
             {"txtNombreEmpresa", "txtTelefonoEmpresa", "txtClabeNormal", "txtSerieFactura"}) {
            auto* l = pantalla->findChild<QLineEdit*>(QString::fromLatin1(nombre));
            QVERIFY2(l && l->isReadOnly(), nombre);
            QVERIFY(!l->validator());
        }
        // The actions bar and the logo button still exist for this user, one hidden and the other
        // disabled. The test uses both pointers directly, so removing either widget from the
        // screen would crash it.
        QVERIFY(!pantalla->findChild<QWidget*>(QStringLiteral("accionesDatosEmpresa"))->isVisible());
        QVERIFY(!pantalla->findChild<QPushButton*>(QStringLiteral("btnCargarLogo"))->isEnabled());
        // Calls the action directly, without going through the screen, to show that guardar()
        // checks the permission itself and does not rely on the hidden bar.
        esperar(c.guardar());
        QCOMPARE(avisoDatosEmpresa().first, QStringLiteral("Sin permiso"));

        esperar(c.enviarDatosFacturacionPorWhatsApp(TipoCuentaFacturacion::personal));
        QVERIFY(archivos_->compartidos.filter(QStringLiteral("datos_cuenta_personal.pdf")).size() >= 1);
        QCOMPARE(avisoDatosEmpresa(),
                 std::pair(QStringLiteral("WhatsApp"),
                           QStringLiteral("Seleccione WhatsApp y el chat del cliente.")));
    }

    // El que edita otra empresa que la activa no pisa lo que imprimen tickets y documentos.
    void cacheSoloDeLaActiva() {
        comoUsuario(QStringLiteral("ADMINISTRADOR"));
        // The context is created before abrir() so that the active company, 3, is known when the
        // list loads and its data is copied to the settings.
        auto& contexto = Registro::instancia().crear<EmpresaContextoService>();
        contexto.idEmpresaActiva = 3;
        backend_->responder("GET", "/empresas", 200,
                            listaEmpresas(Json::array({empresaJson(3, "Activa", {{"bancoNormal", "Banorte"}}),
                                                       empresaJson(7, "Otra", {{"bancoNormal", "HSBC"}})})));
        auto& c = abrir();
        auto& ajustes = buscar<AppSettingsService>();
        QCOMPARE(ajustes.empresaNombre.value(), QStringLiteral("Activa"));
        // Index 1 is company 7. From here the form shows 7 while the active company is still 3.
        c.seleccionarEmpresaParaEditar(c.empresasNegocio.value().at(1));
        QCOMPARE(c.idEmpresaEditada.value(), 7);

        const QString logo = carpetaArchivos() + QStringLiteral("/logo.png");
        // Writes a small image so that the picker has a real file to hand over.
        QImage(4, 4, QImage::Format_RGB32).save(logo);
        archivos_->elegir = {logo};
        backend_->responder("POST", "/empresas/7/logo", 200,
                            Json{{"empresa", empresaJson(7, "Otra", {{"logoUrl", "https://x/7.png"}})}});
        esperar(c.seleccionarLogoGaleria());
        QCOMPARE(backend_->cuantas("POST", "/empresas/7/logo"), 1);
        QCOMPARE(c.urlLogo.value(), QStringLiteral("https://x/7.png"));
        // The upload reply belongs to company 7. Its logo address appears in the form, but the
        // settings keep the name and bank of company 3 and still have no logo. If the reply were
        // copied to the settings, printed tickets would carry another company's data.
        QCOMPARE(ajustes.empresaNombre.value(), QStringLiteral("Activa"));
        QCOMPARE(ajustes.empresaBancoNormal.value(), QStringLiteral("Banorte"));
        QVERIFY(ajustes.empresaLogoUrl.value().isEmpty());

        // La prueba y el borrado de credenciales van a la empresa mostrada.
        backend_->responder("POST", "/empresa/facturacion/probar", 200,
                            Json{{"ok", true}, {"mensaje", "Listo"}});
        esperar(c.probarConexionFacturacion());
        // The path /empresa/facturacion/probar has no id, so the header is what tells the server
        // which company is meant.
        QCOMPARE(backend_->ultima().cabecera(QStringLiteral("X-Id-Empresa")), QStringLiteral("7"));
        backend_->responder("DELETE", "/empresa/facturacion/credenciales", 200,
                            Json{{"empresa", empresaJson(7, "Otra")}});
        // Launched without waiting, because the task stays pending until the dialog is answered;
        // waiting here would keep the test from ever reaching the click.
        lanzar(c.borrarCredencialesFacturacion());
        responderConfirmacion(true);
        QVERIFY(
            hastaQue([&] { return backend_->cuantas("DELETE", "/empresa/facturacion/credenciales") == 1; }));
        QCOMPARE(backend_->ultima().cabecera(QStringLiteral("X-Id-Empresa")), QStringLiteral("7"));
        // The request is counted before its reply has been handled. The notice can be read once
        // guardando drops.
        QVERIFY(hastaQue([&] { return !c.guardando.value(); }));
        QCOMPARE(avisoDatosEmpresa().second, QStringLiteral("Credenciales eliminadas de la base de datos"));

        // Cancelar el diálogo no manda nada.
        lanzar(c.borrarCredencialesFacturacion());
        responderConfirmacion(false);
        // Leaves time for an unwanted request to go out; the count of 1 comes from the confirmed
        // deletion above.
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas("DELETE", "/empresa/facturacion/credenciales"), 1);
    }

    // The rows cover how the environment is worked out from two values in the server's reply, its
    // name and its base address.
    void ambienteAlAplicar_data() {
        QTest::addColumn<QString>("ambiente");
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("sandbox") << "sandbox"
                                 << ""
                                 << "sandbox";
        // The address ends in /sandbox, and that outweighs a name that says production.
        QTest::newRow("dirección de pruebas gana") << "produccion"
                                                   << "https://x/integration/sandbox"
                                                   << "sandbox";
        // The name is compared exactly: "SANDBOX" in capitals is not recognised, the address gives
        // no hint of the test environment, and the result is "produccion".
        QTest::newRow("otro valor") << "SANDBOX"
                                    << "https://x/integration"
                                    << "produccion";
        QTest::newRow("producción") << "produccion"
                                    << ""
                                    << "produccion";
    }
    void ambienteAlAplicar() {
        QFETCH(QString, ambiente);
        QFETCH(QString, baseUrl);
        QFETCH(QString, esperado);
        comoUsuario(QStringLiteral("ADMINISTRADOR"));
        // Both values are nested under "facturacion", and the controller reads them during the
        // load that abrir() waits for, so no further action is needed.
        backend_->responder(
            "GET", "/empresas", 200,
            listaEmpresas(Json::array({empresaJson(
                2, "A",
                {{"facturacion",
                  {{"ambiente", ambiente.toStdString()}, {"baseUrl", baseUrl.toStdString()}}}})})));
        auto& c = abrir();
        QCOMPARE(c.ambienteFacturacion.value(), esperado);
    }

    // Each row holds a raw server reply with the title and message it must produce. The suffix
    // with environment and mode is built from optional fields.
    void pruebaDeConexion_data() {
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("mensaje");
        // The environment arrives as " sandbox " and is trimmed before it goes into the suffix.
        QTest::newRow("ok con ambiente y modo")
            << R"({"ok":true,"mensaje":"Conectado","ambienteApi":" sandbox ","modoTimbrado":"real"})"
            << "Conexión OK"
            << "Conectado (ambiente: sandbox · modo: real)";
        QTest::newRow("ok sin ambiente ni modo") << R"({"ok":true,"mensaje":"Conectado"})"
                                                 << "Conexión OK"
                                                 << "Conectado";
        // A mode is present, but the suffix is added to successful results only.
        QTest::newRow("falla sin sufijo") << R"({"ok":false,"mensaje":"Llave mala","modoTimbrado":"real"})"
                                          << "Conexión falló"
                                          << "Llave mala";
        // Here "ok" is the text "true" and not a boolean, so it counts as a failure. With no
        // message in the reply, a fixed text is shown.
        QTest::newRow("sin mensaje") << R"({"ok":"true"})"
                                     << "Conexión falló"
                                     << "Sin mensaje del servidor";
    }
    void pruebaDeConexion() {
        QFETCH(QString, respuesta);
        QFETCH(QString, titulo);
        QFETCH(QString, mensaje);
        comoUsuario(QStringLiteral("ADMINISTRADOR"));
        backend_->responder("GET", "/empresas", 200, listaEmpresas(Json::array()));
        auto& c = abrir();
        backend_->responder("POST", "/empresa/facturacion/probar", 200, Json::parse(respuesta.toStdString()));
        esperar(c.probarConexionFacturacion());
        QCOMPARE(avisoDatosEmpresa(), std::pair(titulo, mensaje));
        // Sin llave ni secreto tecleados viaja solo la dirección, y sin empresa mostrada la
        // petición es de la activa.
        const auto p = backend_->ultima();
        // Compares the full list of keys, so any extra field in the body, such as an empty key or
        // secret, would fail the test.
        QCOMPARE(clavesDe(p.json()), QStringList{QStringLiteral("facturacionBaseUrl")});
        // With an empty list the edited id is 0, which is not a real company. The header may be
        // missing or hold another value, but it must not be "0".
        QVERIFY(!p.tieneCabecera(QStringLiteral("X-Id-Empresa")) ||
                p.cabecera(QStringLiteral("X-Id-Empresa")) != QStringLiteral("0"));
        QVERIFY(!c.probandoConexion.value());
    }

    // Sin origen del servicio en la instalación la dirección queda vacía y no se manda.
    void sinOrigenNoHayDireccion() {
        // Undoes what init() set, before the controller is built. Removing the variable a second
        // time in cleanup() does no harm.
        qunsetenv("NUVRA_FACTURACION_ORIGEN");
        comoUsuario(QStringLiteral("ADMINISTRADOR"));
        backend_->responder("GET", "/empresas", 200, listaEmpresas(Json::array()));
        auto& c = abrir();
        // Choosing an environment works out the service address again, and without an origin the
        // result is empty.
        c.elegirAmbiente(DatosEmpresaController::ambienteSandbox);
        QVERIFY(c.urlServicioFacturacion.value().isEmpty());
        backend_->responder("PUT", "/empresa", 200, Json{{"empresa", empresaJson(1, "X")}});
        esperar(c.guardar());
        QVERIFY(!backend_->ultima().json().contains("facturacionBaseUrl"));
        // With no masked key, the label shows the configured prefix "pk_" followed by an ellipsis.
        // The environment is given with blanks and in capitals and still produces the production
        // label.
        QCOMPARE(DatosEmpresaController::prefijoApiKeyDeAmbiente(QStringLiteral(" PRODUCCION "), QString()),
                 QStringLiteral(u"POS producción: pk_…"));
        // A masked key, once trimmed, replaces the prefix.
        QCOMPARE(DatosEmpresaController::prefijoApiKeyDeAmbiente(QStringLiteral("sandbox"),
                                                                 QStringLiteral(" sk_****9 ")),
                 QStringLiteral("POS pruebas: sk_****9"));
    }

    // Lo tecleado en la llave y el secreto no queda en la consola, las preferencias, la cola
    // ni la caché, con el guardado aceptado y con el rechazado.
    void credencialesSinRastro() {
        // The console exists before the controller is built, so it is in place for the load and
        // for both saves.
        auto& consola = Registro::instancia().crear<AppConsoleService>();
        mensajesQtEmpresa.clear();
        // The previous handler is kept so that it can be put back once both saves are done.
        const auto anterior = qInstallMessageHandler(guardarMensajeEmpresa);
        const QString llave = QStringLiteral("sk_live_llave_777");
        const QString secreto = QStringLiteral("whsec_firma_555");
        comoUsuario(QStringLiteral("ADMINISTRADOR"));
        backend_->responder("GET", "/empresas", 200, listaEmpresas(Json::array({empresaJson(4, "Uno")})));
        auto& c = abrir();
        auto* pantalla = new DatosEmpresaPantalla;
        ventana_->setCentralWidget(pantalla);
        auto* campoLlave = pantalla->findChild<QLineEdit*>(QStringLiteral("txtApiKeyFacturacion"));
        QVERIFY(hastaQue([&] { return campoLlave->isVisible(); }));
        QCOMPARE(campoLlave->echoMode(), QLineEdit::Password);
        QCOMPARE(pantalla->findChild<QLineEdit*>(QStringLiteral("txtSigningSecretFacturacion"))->echoMode(),
                 QLineEdit::Password);
        // The values are typed into the widgets and not assigned to the controller, so the link
        // between field and controller is tested too, and anything that logs keystrokes or field
        // changes would be caught.
        QTest::keyClicks(campoLlave, llave);
        QTest::keyClicks(pantalla->findChild<QLineEdit*>(QStringLiteral("txtSigningSecretFacturacion")),
                         secreto);
        QCOMPARE(c.apiKeyNueva.value(), llave);

        // The rejected reply repeats the key in its message and in a field of its own. This is the
        // hardest case: showing or logging the server's text as it came would reveal the key.
        backend_->responder("PUT", "/empresas/4", 500,
                            Json{{"mensaje", "Rechazada " + llave.toStdString()},
                                 {"facturacionApiKey", llave.toStdString()}});
        esperar(c.guardar());
        QCOMPARE(avisoDatosEmpresa().first, QStringLiteral("Error"));
        // Kept now because the next save replaces this notice.
        const QString avisoError = avisoDatosEmpresa().second;
        // After a failed save the typed key stays in the form, so the user can try again without
        // entering it a second time.
        QCOMPARE(c.apiKeyNueva.value(), llave);
        // Confirms that the key did travel in the request; otherwise finding no trace of it
        // elsewhere would prove nothing.
        QCOMPARE(backend_->ultima().json().at("facturacionApiKey"), Json(llave.toStdString()));

        backend_->responder(
            "PUT", "/empresas/4", 200,
            Json{{"empresa",
                  empresaJson(
                      4, "Uno",
                      {{"facturacion", {{"apiKeyEnmascarada", "sk_****777"}, {"estaConfigurada", true}}}})}});
        esperar(c.guardar());
        // An accepted save clears both typed values in the controller and the key's field on
        // screen. What remains is the masked key returned by the server.
        QVERIFY(c.apiKeyNueva.value().isEmpty() && c.secretNuevo.value().isEmpty());
        QVERIFY(campoLlave->text().isEmpty());
        QCOMPARE(c.apiKeyActual.value(), QStringLiteral("sk_****777"));
        qInstallMessageHandler(anterior);

        // Gathers every text to be searched: the error notice, the console entries with their
        // optional st text, the captured Qt messages and all stored preferences as "key=value".
        QStringList rastros{avisoError};
        for (const auto& e : consola.entradas.value())
            rastros << e.msg << e.st.value_or(QString());
        rastros << mensajesQtEmpresa;
        auto& prefs = AlmacenPreferencias::actual();
        for (const QString& k : prefs.claves())
            rastros << k + QLatin1Char('=') + prefs.leer(k).value_or(QVariant()).toString();
        for (const QString& texto : std::as_const(rastros)) {
            QVERIFY2(!texto.contains(llave), qPrintable(texto));
            QVERIFY2(!texto.contains(secreto), qPrintable(texto));
        }
        // An empty console would pass the search above without testing anything, so at least one
        // entry is required.
        QVERIFY(!consola.entradas.value().isEmpty());
        // Neither save may be queued for later sending, not even the one the server rejected,
        // since a queued request would store the credentials on disk.
        QCOMPARE(filasOutbox(), 0);
        // The percent signs find the text anywhere in the cached reply. In LIKE an underscore
        // matches any single character, so the patterns are slightly wider than the exact values
        // and still match them.
        for (const QString& s : {llave, secreto})
            QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM http_cache WHERE json LIKE ?"),
                               {QStringLiteral("%") + s + QStringLiteral("%")})
                         .toInt(),
                     0);
    }

    // Crear: solo administradores, con nombre; la nueva queda en el formulario.
    void crearEmpresa() {
        comoUsuario(QStringLiteral("ADMINISTRADOR"));
        backend_->responder("GET", "/empresas", 200, listaEmpresas(Json::array({empresaJson(1, "Base")})));
        auto& c = abrir();
        // A name made only of blanks counts as missing and is refused.
        c.nombreNuevaEmpresa = QStringLiteral("  ");
        esperar(c.crearNuevaEmpresa());
        QCOMPARE(avisoDatosEmpresa().second, QStringLiteral("Indica el nombre de la nueva empresa"));
        c.nombreNuevaEmpresa = QStringLiteral(" Sucursal ");
        backend_->responder("POST", "/empresas", 200, Json{{"empresa", empresaJson(8, "Sucursal")}});
        // The list reply is replaced before the call, so a reload after the creation finds company
        // 8 as well.
        backend_->responder("GET", "/empresas", 200,
                            listaEmpresas(Json::array({empresaJson(1, "Base"), empresaJson(8, "Sucursal")})));
        esperar(c.crearNuevaEmpresa());
        // Looks up the last POST by its path because other requests may follow the creation. The
        // name was typed as " Sucursal " and must arrive trimmed.
        QCOMPARE(backend_->peticiones("POST", "/empresas").last().json().at("nombreEmpresa"),
                 Json("Sucursal"));
        QCOMPARE(c.idEmpresaEditada.value(), 8);
        QVERIFY(c.nombreNuevaEmpresa.value().isEmpty());
        QCOMPARE(avisoDatosEmpresa().second, QStringLiteral("Empresa creada (sin productos ni ventas)"));
    }

    // At most two capital letters are expected in these rows. In "ferretería del norte" the word
    // "del" adds no letter, repeated blanks and tabs count as one separator, and a blank name
    // gives "E".
    void iniciales_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("iniciales");
        QTest::newRow("tres palabras") << "ferretería del norte"
                                       << "FN";
        QTest::newRow("una palabra") << "  sol  "
                                     << "S";
        QTest::newRow("espacios repetidos") << " Casa \t  Azul "
                                            << "CA";
        QTest::newRow("en blanco") << "   "
                                   << "E";
        QTest::newRow("sin nombre") << "Sin nombre"
                                    << "SN";
    }
    void iniciales() {
        QFETCH(QString, nombre);
        QFETCH(QString, iniciales);
        QCOMPARE(inicialesNombreEmpresa(nombre), iniciales);
    }

    // A company without an id is the selected one only when the edited id is 0, and one with an id
    // only when both are equal. The two negative checks keep a missing id from matching a real
    // company, and the other way round.
    void tarjetaElegida() {
        Empresa sinId;
        Empresa conId;
        conId.idEmpresa = 4;
        QVERIFY(PanelEmpresasNegocio::seleccionada(sinId, 0));
        QVERIFY(!PanelEmpresasNegocio::seleccionada(sinId, 4));
        QVERIFY(PanelEmpresasNegocio::seleccionada(conId, 4));
        QVERIFY(!PanelEmpresasNegocio::seleccionada(conId, 0));
    }
};

NUVRA_PRUEBA(PruebaDatosEmpresa)
#include "prueba_datos_empresa.moc"
