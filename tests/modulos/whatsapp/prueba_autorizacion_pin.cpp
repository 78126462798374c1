/*
 * Tests the authorization that lets a user through by role or permission, or else asks for a PIN
 * sent over WhatsApp. Two fake servers take part: backend_ supplies the messaging settings and
 * pasarela_ receives the message, from which the tests read the PIN. Page tests start the task,
 * wait until the page is visible, work its widgets by object name and only then await the result.
 * Console lines and stored preferences are captured along the way, so that tests can check that
 * neither the PIN nor the gateway key ends up in them.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/texto_lineas.h"
#include "data/auth/auth_session_store.h"
#include "modulos/whatsapp/lib/screens/pin_autorizacion_cuerpo.h"
#include "modulos/whatsapp/lib/services/autorizacion_pin_whatsapp.h"
#include "services/api_whatsapp_service.h"
#include "services/capacidades_service.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// La página que contiene al widget: vive dentro de la ventana principal, no es su ventana.
PaginaModal* capaDe(QWidget* w) {
    // The widget itself counts as a candidate, and the result is null when no ancestor is a
    // PaginaModal.
    while (w && !qobject_cast<PaginaModal*>(w))
        w = w->parentWidget();
    return qobject_cast<PaginaModal*>(w);
}

// A Qt message handler is a plain function pointer and cannot capture the fixture, so the lines
// live at file level and init empties them.
QStringList lineasConsolaPin;
// Nothing is passed on to the previous handler, so while this one is installed messages are only
// stored.
void guardarLineaPin(QtMsgType, const QMessageLogContext&, const QString& texto) { lineasConsolaPin.push_back(texto); }

const QString kLlavePasarela = QStringLiteral("llave-pasarela-7f3a");

// Only a visible body counts, since a closed page may still have widgets waiting to be deleted.
// Null means no page is open, and several tests assert exactly that.
PinAutorizacionCuerpo* cuerpoPinAbierto() {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* c = qobject_cast<PinAutorizacionCuerpo*>(w); c && c->isVisible()) return c;
    return nullptr;
}

// Looks for a fragment in every visible label of the application, so the caller need not know
// which widget holds the text.
bool hayEtiquetaVisible(const QString& texto) {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* l = qobject_cast<QLabel*>(w); l && l->isVisible() && l->text().contains(texto)) return true;
    return false;
}

// Without a banner both strings are empty, so a wait that compares against the expected pair
// simply keeps waiting.
std::pair<QString, QString> bannerPinActual() {
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* t = b->findChild<TextoLineas*>(QStringLiteral("tituloBanner"));
    auto* m = b->findChild<TextoLineas*>(QStringLiteral("mensajeBanner"));
    return {t ? t->texto() : QString(), m ? m->texto() : QString()};
}

} // namespace

// Each test runs with fresh servers, preferences and window. Pages open over ventana_, and closing
// one through capaDe ends its pending task.
class PruebaAutorizacionPin : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    // Kept apart from backend_, so its request count measures messages sent and nothing else.
    std::unique_ptr<BackendFalso> pasarela_;
    std::unique_ptr<QMainWindow> ventana_;
    QtMessageHandler anterior_ = nullptr;

    // The settings served by one fake point at the other's address. The saved recipient differs
    // from the administrator's number, which lets a test tell which of the two was used. Tests
    // that need another gateway answer call this first and then replace the POST response.
    void configurarServidor() {
        backend_->responder("GET", "/whatsapp/config", 200,
                            Json{{"config",
                                  {{"endPoint", pasarela_->url("/mensajes").toStdString()},
                                   {"apiKey", kLlavePasarela.toStdString()},
                                   {"username", "negocio"}}},
                                 {"destinatarios", {{{"telefono", "525500000000"}}}}});
        pasarela_->responder("POST", "/mensajes", 200, Json{{"messages", {{{"id", "w1"}}}}});
    }

    // El PIN que recibió la pasarela, del tercer parámetro.
    QString pinRecibido() const {
        // Index 2 follows the order of construirParametros: two description lines, then the code
        // text. From "*_1234_*" the pattern takes "1234"; with no match the result is empty, which
        // is why callers check that its size is 4.
        const Json cuerpo = pasarela_->ultima().json();
        const QString t =
            json::textoDe(cuerpo["template"]["components"][0]["parameters"][2]["text"]);
        return QRegularExpression(QStringLiteral("\\*_(\\d{4})_\\*")).match(t).captured(1);
    }

    // Call it after the PIN has been sent, so that there is something to find. An empty pin is
    // skipped because every string contains the empty string and the check would always fail. A
    // failed QVERIFY2 returns from this helper only, though the test is still marked as failed.
    void verificarSinSecretos(const QString& pin) {
        for (const QString& l : lineasConsolaPin) {
            QVERIFY2(!l.contains(kLlavePasarela), qPrintable(l));
            if (!pin.isEmpty()) QVERIFY2(!l.contains(pin), qPrintable(l));
        }
        for (const QString& k : prefs_->claves()) {
            const QString v = prefs_->leer(k).value_or(QVariant()).toString();
            QVERIFY2(!v.contains(kLlavePasarela), qPrintable(k));
            if (!pin.isEmpty()) QVERIFY2(!v.contains(pin), qPrintable(k));
        }
    }

private Q_SLOTS:
    void init() {
        prefs_ = montarBackend();
        pasarela_ = std::make_unique<BackendFalso>();
        servicio<ApiWhatsappService>();
        // The page shows this number without its leading 52, as 5512345678, while the message goes
        // to the full one.
        qputenv("NUVRA_WHATSAPP_ADMIN", "525512345678");
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(900, 700);
        // The window has to be visible for a page to open; sinVentanaPrincipalEsFalso hides it and
        // gets false.
        ventana_->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
        // The list is emptied and the handler installed last, so lines produced by the setup above
        // are not recorded.
        lineasConsolaPin.clear();
        anterior_ = qInstallMessageHandler(guardarLineaPin);
    }
    void cleanup() {
        // The handler goes back first, so teardown messages take their usual path; the banner is
        // closed while its window still exists.
        qInstallMessageHandler(anterior_);
        AppBanner::cerrarActual();
        ventana_.reset();
        desmontarBackend();
        pasarela_.reset();
        qunsetenv("NUVRA_WHATSAPP_ADMIN");
    }

    // Blank lines are dropped and the gap is filled from the front with the general title, so
    // "Eliminar abono" plus a blank gives title, "Eliminar abono", code. A line with content keeps
    // its outer spaces, as " Descuento 50 " shows.
    void parametrosDeLaPlantilla_data() {
        QTest::addColumn<QStringList>("lineas");
        QTest::addColumn<QStringList>("esperado");
        const QString pin = GeneradorCodigoAutorizacion::textoParametroCodigo(1234);
        const QString a = QStringLiteral("Autorización Nuvra");
        QTest::newRow("dos") << QStringList{QStringLiteral(" Descuento 50 "), QStringLiteral("Folio 7")}
                             << QStringList{QStringLiteral(" Descuento 50 "), QStringLiteral("Folio 7"), pin};
        QTest::newRow("una-y-vacia") << QStringList{QStringLiteral("Eliminar abono"), QStringLiteral("  ")}
                                     << QStringList{a, QStringLiteral("Eliminar abono"), pin};
        QTest::newRow("dos-vacias") << QStringList{QString(), QStringLiteral("   ")} << QStringList{a, a, pin};
        QTest::newRow("ninguna") << QStringList{} << QStringList{a, a, pin};
    }
    void parametrosDeLaPlantilla() {
        QFETCH(QStringList, lineas);
        QFETCH(QStringList, esperado);
        QCOMPARE(GeneradorCodigoAutorizacion::construirParametros(lineas, 1234), esperado);
    }

    void textoDelCodigoYSorteo() {
        QCOMPARE(GeneradorCodigoAutorizacion::textoParametroCodigo(1234),
                 QStringLiteral("Este es el Codigo de Autorizacion *_1234_*"));
        // The range guarantees four digits with no leading zero, which the four-digit pattern in
        // pinRecibido and the input field both rely on.
        for (int i = 0; i < 5000; ++i) {
            const int c = GeneradorCodigoAutorizacion::generar();
            QVERIFY(c >= 1000 && c <= 9999);
        }
    }

    // Loaded capabilities win over the stored role: a VENDEDOR there is refused even when
    // ADMINISTRADOR is stored. The super admin flag alone does not make an administrator. The
    // stored role is compared without regard to case or outer spaces.
    void administradorSegunLaFuente_data() {
        QTest::addColumn<QString>("capacidades");
        QTest::addColumn<bool>("superAdmin");
        QTest::addColumn<QString>("rolGuardado");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("capacidades-admin") << "ADMINISTRADOR" << false << "" << true;
        QTest::newRow("capacidades-mandan") << "VENDEDOR" << false << "ADMINISTRADOR" << false;
        QTest::newRow("solo-superadmin") << "VENDEDOR" << true << "" << false;
        QTest::newRow("guardado-con-espacios") << "" << false << " administrador " << true;
        QTest::newRow("guardado-vendedor") << "" << false << "vendedor" << false;
        QTest::newRow("sin-nada") << "" << false << "" << false;
    }
    void administradorSegunLaFuente() {
        QFETCH(QString, capacidades);
        QFETCH(bool, superAdmin);
        QFETCH(QString, rolGuardado);
        QFETCH(bool, esperado);
        // An empty text in a row means the service is not registered at all, which is what makes
        // the check fall back to the stored role.
        if (!capacidades.isEmpty()) {
            auto& c = Registro::instancia().crear<CapacidadesService>();
            c.capacidades = AppCapacidades::desdeJson(
                Json{{"rol", capacidades.toStdString()}, {"esSuperAdmin", superAdmin}});
        }
        if (!rolGuardado.isEmpty()) Registro::instancia().crear<AuthSessionStore>().guardarRolUsuario(rolGuardado);
        QCOMPARE(esperar(usuarioActualEsAdministrador()), esperado);
    }

    // An administrator gets true at once: no page is opened and the gateway receives nothing.
    void administradorPasaSinPagina() {
        Registro::instancia().crear<CapacidadesService>().capacidades =
            AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        QVERIFY(esperar(autorizarConPinSiNoEsAdmin({QStringLiteral("Aplicar descuento 10")},
                                                   QStringLiteral("Descuento · PIN"))));
        QVERIFY(!cuerpoPinAbierto());
        QCOMPARE(pasarela_->cuantas(), 0);
    }

    // The role is not an administrator's, so it is the permission "acc.clientes.eliminar" that
    // lets the user through.
    void permisoDeClientesPasaSinPagina() {
        Registro::instancia().crear<CapacidadesService>().capacidades = AppCapacidades::desdeJson(
            Json{{"rol", "VENDEDOR"}, {"permisos", Json::array({"acc.clientes.eliminar"})}});
        QVERIFY(esperar(autorizarConPinSiNoTienePermiso({QStringLiteral("Ocultar cliente")},
                                                        QStringLiteral("Ocultar cliente · PIN"))));
        QVERIFY(!cuerpoPinAbierto());
    }

    // Having some other permission is not enough. The task stays pending while the page is open,
    // and rejecting the page layer makes it finish with false.
    void sinPermisoPideElPin() {
        Registro::instancia().crear<CapacidadesService>().capacidades = AppCapacidades::desdeJson(
            Json{{"rol", "VENDEDOR"}, {"permisos", Json::array({"acc.ventas.crear"})}});
        auto tarea = autorizarConPinSiNoTienePermiso({QStringLiteral("Eliminar cliente permanente")},
                                                     QStringLiteral("Eliminar cliente · PIN"));
        QVERIFY(hastaQue([] { return cuerpoPinAbierto() != nullptr; }));
        QVERIFY(hayEtiquetaVisible(QStringLiteral(
            "Puedes eliminar/ocultar sin PIN si te habilitan \"Eliminar / ocultar clientes\" en el panel de permisos. "
            "Si no, necesitas un PIN por WhatsApp al admin (5512345678).")));
        capaDe(cuerpoPinAbierto())->reject();
        QVERIFY(!esperar(std::move(tarea)));
    }

    // Sin número del administrador configurado, el texto no deja unos paréntesis vacíos.
    void elTextoNombraAlAdminSoloConSuNumero_data() {
        QTest::addColumn<QByteArray>("numero");
        QTest::addColumn<QString>("final");
        QTest::newRow("con número") << QByteArray("525512345678") << QStringLiteral("al admin (5512345678).");
        QTest::newRow("sin número") << QByteArray() << QStringLiteral("al admin.");
    }
    void elTextoNombraAlAdminSoloConSuNumero() {
        QFETCH(QByteArray, numero);
        QFETCH(QString, final);
        // init has already set the variable, so the row without a number must remove it before the
        // page builds its text.
        if (numero.isEmpty())
            qunsetenv("NUVRA_WHATSAPP_ADMIN");
        else
            qputenv("NUVRA_WHATSAPP_ADMIN", numero);
        Registro::instancia().crear<CapacidadesService>().capacidades =
            AppCapacidades::desdeJson(Json{{"rol", "VENDEDOR"}, {"permisos", Json::array()}});
        auto tarea = autorizarConPinSiNoTienePermiso({QStringLiteral("Ocultar cliente")},
                                                     QStringLiteral("Ocultar cliente · PIN"));
        QVERIFY(hastaQue([] { return cuerpoPinAbierto() != nullptr; }));
        QVERIFY(hayEtiquetaVisible(QStringLiteral("Si no, necesitas un PIN por WhatsApp ") + final));
        capaDe(cuerpoPinAbierto())->reject();
        QVERIFY(!esperar(std::move(tarea)));
    }

    // Quien llama solo ve las entradas: un servicio registrado en su lugar contesta por ellas.
    void unServicioRegistradoContestaPorLasEntradas() {
        // Only the administrator entry is overridden. It records the title followed by the
        // parameters and answers true without opening a page.
        struct ServicioPinFalso : ServicioAutorizacionPin {
            QStringList vistos;
            QCoro::Task<bool> siNoEsAdmin(QStringList parametros, QString titulo, std::optional<QString>) override {
                vistos << titulo << parametros;
                co_return true;
            }
        };
        auto& falso = Registro::instancia().poner<ServicioAutorizacionPin>(std::make_unique<ServicioPinFalso>());
        QVERIFY(esperar(autorizarConPinSiNoEsAdmin({QStringLiteral("Eliminar abono")}, QStringLiteral("Eliminar abono · PIN"))));
        // The cast is valid because the object registered just above is a ServicioPinFalso; the
        // registry owns it and returns a reference to the base type.
        QCOMPARE(static_cast<ServicioPinFalso&>(falso).vistos,
                 (QStringList{QStringLiteral("Eliminar abono · PIN"), QStringLiteral("Eliminar abono")}));
        QVERIFY(!cuerpoPinAbierto());
    }

    // With nowhere to show the page, both entries must refuse instead of waiting for an answer
    // that cannot come.
    void sinVentanaPrincipalEsFalso() {
        ventana_->hide();
        QVERIFY(!esperar(autorizarConPinSiNoEsAdmin({}, QStringLiteral("Descuento · PIN"))));
        QVERIFY(!esperar(autorizarConPinSiNoTienePermiso({}, QStringLiteral("Ocultar cliente · PIN"))));
        QVERIFY(!cuerpoPinAbierto());
    }

    void usuarioEnviaYValidaElPin() {
        configurarServidor();
        // No capabilities and no stored role are set up, so the user is not an administrator and
        // the page opens.
        auto tarea = autorizarConPinSiNoEsAdmin({QStringLiteral("Aplicar descuento 50")}, QStringLiteral("Descuento · PIN"));
        QVERIFY(hastaQue([] { return cuerpoPinAbierto() != nullptr; }));
        PinAutorizacionCuerpo* cuerpo = cuerpoPinAbierto();
        QVERIFY(hayEtiquetaVisible(QStringLiteral("necesitas un PIN que se envía por WhatsApp al admin (5512345678); "
                                                  "él te lo compartirá.")));
        auto* enviar = cuerpo->findChild<QPushButton*>(QStringLiteral("enviarPin"));
        QCOMPARE(enviar->text(), QStringLiteral("Enviar PIN al admin"));
        QTest::mouseClick(enviar, Qt::LeftButton);
        // Both conditions are needed: the request must be over and it must have succeeded, because
        // the button text and the message depend on the outcome.
        QVERIFY(hastaQue([&] { return cuerpo->enviado() && !cuerpo->enviando(); }));
        QCOMPARE(cuerpo->mensaje().value_or(QString()),
                 QStringLiteral("PIN enviado por WhatsApp al administrador (5512345678). Pídeselo y escríbelo aquí."));
        QCOMPARE(enviar->text(), QStringLiteral("Reenviar PIN al admin"));
        // Al número del administrador, no a los destinatarios guardados.
        QCOMPARE(json::textoDe(pasarela_->ultima().json()["to"]), QStringLiteral("525512345678"));
        const QString pin = pinRecibido();
        QCOMPARE(pin.size(), 4);

        // El reenvío manda el mismo PIN.
        QTest::mouseClick(enviar, Qt::LeftButton);
        // Waiting for the second request matters: pinRecibido reads the latest one, and too early
        // it would compare the first message with itself.
        QVERIFY(pasarela_->esperarPeticiones(2));
        QVERIFY(hastaQue([&] { return !cuerpo->enviando(); }));
        QCOMPARE(pinRecibido(), pin);

        auto* campo = cuerpo->findChild<QLineEdit*>(QStringLiteral("pin"));
        QTest::keyClicks(campo, pin);
        // Return in the field validates like the button does, and a correct PIN completes the task
        // with true.
        QTest::keyClick(campo, Qt::Key_Return);
        QVERIFY(esperar(std::move(tarea)));
        // Checked after the whole round, so sending, resending and validating are all covered.
        verificarSinSecretos(pin);
    }

    // The body is built directly with 4321, so the right PIN is known without any message.
    // Validation compares with that number and does not require a previous send, hence zero
    // requests. The optional separates an answer of true from a page closed with no answer.
    void pinTecleadoAntesDeEnviarValida() {
        auto tarea = AppModalPantallaCompleta::mostrar<bool>(
            [](PaginaModal& p) -> QWidget* { return new PinAutorizacionCuerpo(p, 4321, {}, QStringLiteral("x")); },
            QStringLiteral("Prueba · PIN"));
        QVERIFY(hastaQue([] { return cuerpoPinAbierto() != nullptr; }));
        auto* cuerpo = cuerpoPinAbierto();
        QTest::keyClicks(cuerpo->findChild<QLineEdit*>(QStringLiteral("pin")), QStringLiteral("4321"));
        QTest::mouseClick(cuerpo->findChild<QPushButton*>(QStringLiteral("validar")), Qt::LeftButton);
        QCOMPARE(esperar(std::move(tarea)), std::optional<bool>(true));
        QCOMPARE(pasarela_->cuantas(), 0);
    }

    void letrasFueraYTresDigitosIncorrecto() {
        auto tarea = solicitarPinAutorizacionWhatsapp(ventana_.get(), {}, QStringLiteral("x"), QStringLiteral("PIN"));
        QVERIFY(hastaQue([] { return cuerpoPinAbierto() != nullptr; }));
        auto* cuerpo = cuerpoPinAbierto();
        auto* campo = cuerpo->findChild<QLineEdit*>(QStringLiteral("pin"));
        // Letters are discarded as they are typed, so "1a2b3" leaves "123". Of the next three
        // digits only the 4 fits, giving "1234".
        QTest::keyClicks(campo, QStringLiteral("1a2b3"));
        QCOMPARE(campo->text(), QStringLiteral("123"));
        QTest::keyClicks(campo, QStringLiteral("456"));
        QCOMPARE(campo->text(), QStringLiteral("1234"));
        // Three digits are treated as a wrong PIN: the banner appears, the page stays open and the
        // text is kept for correction. Cancelling then yields false.
        campo->setText(QStringLiteral("123"));
        QTest::keyClick(campo, Qt::Key_Return);
        QVERIFY(hastaQue([] {
            return bannerPinActual() == std::pair(QStringLiteral("Error"), QStringLiteral("PIN incorrecto"));
        }));
        QVERIFY(cuerpoPinAbierto());
        QCOMPARE(campo->text(), QStringLiteral("123"));
        QTest::mouseClick(cuerpo->findChild<QPushButton*>(QStringLiteral("cancelar")), Qt::LeftButton);
        QVERIFY(!esperar(std::move(tarea)));
    }

    void cerrarDuranteElEnvioEsFalso() {
        configurarServidor();
        // Replaces the immediate answer with one that takes 400 ms, leaving time to close the page
        // while the send is in progress.
        pasarela_->responder("POST", "/mensajes",
                             RespuestaFalsa::json(200, Json{{"messages", {{{"id", "w1"}}}}}).conRetraso(400));
        auto tarea = solicitarPinAutorizacionWhatsapp(ventana_.get(), {}, QStringLiteral("x"), QStringLiteral("PIN"));
        QVERIFY(hastaQue([] { return cuerpoPinAbierto() != nullptr; }));
        // The body may be destroyed once the page is rejected, and QPointer turns null when that
        // happens.
        QPointer<PinAutorizacionCuerpo> cuerpo = cuerpoPinAbierto();
        QTest::mouseClick(cuerpo->findChild<QPushButton*>(QStringLiteral("enviarPin")), Qt::LeftButton);
        QVERIFY(cuerpo->enviando());
        QVERIFY(pasarela_->esperarPeticiones(1));
        // The request has already arrived although its answer has not, so the PIN can be read now.
        const QString pin = pinRecibido();
        capaDe(cuerpo)->reject();
        QVERIFY(!esperar(std::move(tarea)));
        // 600 ms outlasts the 400 ms delay, so the late answer arrives with the page gone; it must
        // neither bring the page back nor show that the PIN was sent.
        QTest::qWait(600);
        QVERIFY(!cuerpoPinAbierto());
        QVERIFY(!hayEtiquetaVisible(QStringLiteral("PIN enviado")));
        verificarSinSecretos(pin);
    }

    // Empty settings are reported in the page itself. The send counts as not done, the gateway is
    // never called, and the page stays open until it is rejected.
    void sinConfiguracionLoDice() {
        backend_->responder("GET", "/whatsapp/config", 200, Json::object());
        auto tarea = solicitarPinAutorizacionWhatsapp(ventana_.get(), {}, QStringLiteral("x"), QStringLiteral("PIN"));
        QVERIFY(hastaQue([] { return cuerpoPinAbierto() != nullptr; }));
        auto* cuerpo = cuerpoPinAbierto();
        QTest::mouseClick(cuerpo->findChild<QPushButton*>(QStringLiteral("enviarPin")), Qt::LeftButton);
        QVERIFY(hastaQue([&] { return !cuerpo->enviando() && cuerpo->mensaje().has_value(); }));
        QVERIFY(cuerpo->mensaje()->contains(QStringLiteral("no está configurado")));
        QVERIFY(!cuerpo->enviado());
        QCOMPARE(pasarela_->cuantas(), 0);
        capaDe(cuerpo)->reject();
        QVERIFY(!esperar(std::move(tarea)));
    }

    // Una pasarela cuyo error repite la petición no pone el PIN a la vista del cajero: cada
    // aparición sale tapada en la página y en la consola.
    void errorDeLaPasarelaTapaElPin() {
        configurarServidor();
        // Echoing the request body puts the real PIN inside the error text, which is what the
        // masking has to deal with.
        pasarela_->responderCon("POST", "/mensajes", [](const PeticionRecibida& p) {
            return RespuestaFalsa::texto(502, QStringLiteral("Bad gateway: ") + QString::fromUtf8(p.cuerpo));
        });
        auto tarea =
            solicitarPinAutorizacionWhatsapp(ventana_.get(), {}, QStringLiteral("x"), QStringLiteral("PIN"));
        QVERIFY(hastaQue([] { return cuerpoPinAbierto() != nullptr; }));
        auto* cuerpo = cuerpoPinAbierto();
        QTest::mouseClick(cuerpo->findChild<QPushButton*>(QStringLiteral("enviarPin")), Qt::LeftButton);
        QVERIFY(hastaQue([&] { return !cuerpo->enviando() && cuerpo->mensaje().has_value(); }));
        // The true PIN comes from the request, not from the message on screen, so the masked text
        // can be checked against it.
        const QString pin = pinRecibido();
        QCOMPARE(pin.size(), 4);
        const QString mensaje = *cuerpo->mensaje();
        QVERIFY2(mensaje.startsWith(QStringLiteral("HTTP 502: Bad gateway: ")), qPrintable(mensaje));
        // Only the digits become dots; the words around them stay, so the error remains readable.
        QVERIFY2(mensaje.contains(QStringLiteral(u"Codigo de Autorizacion *_••••_*")), qPrintable(mensaje));
        QVERIFY(!mensaje.contains(pin));
        QVERIFY(hayEtiquetaVisible(QStringLiteral(u"*_••••_*")));
        // Requires the masked error to have been logged. Without this, the check for secrets would
        // also pass if nothing had been written to the console.
        QVERIFY(std::any_of(lineasConsolaPin.cbegin(), lineasConsolaPin.cend(),
                            [](const QString& l) { return l.contains(QStringLiteral(u"*_••••_*")); }));
        verificarSinSecretos(pin);
        // Escape inside the field closes the page, and the pending task ends with false.
        QTest::keyClick(cuerpo->findChild<QLineEdit*>(QStringLiteral("pin")), Qt::Key_Escape);
        QVERIFY(!esperar(std::move(tarea)));
    }

    // El cuerpo de error de la pasarela se lee tal cual: sin negritas y sin cargar la imagen
    // de un archivo del equipo que nombre.
    void errorDeLaPasarelaConHtmlSaleComoTexto() {
        configurarServidor();
        // Holds both a formatting tag and a local image reference, the two things a label would
        // act on if it took the text as rich text.
        const QString hostil = QStringLiteral("<b>x</b><img src=\"file:///etc/nuvra-no-leer.png\">");
        pasarela_->responderCon("POST", "/mensajes", [hostil](const PeticionRecibida&) {
            return RespuestaFalsa::texto(502, hostil);
        });
        auto tarea =
            solicitarPinAutorizacionWhatsapp(ventana_.get(), {}, QStringLiteral("x"), QStringLiteral("PIN"));
        QVERIFY(hastaQue([] { return cuerpoPinAbierto() != nullptr; }));
        auto* cuerpo = cuerpoPinAbierto();
        QTest::mouseClick(cuerpo->findChild<QPushButton*>(QStringLiteral("enviarPin")), Qt::LeftButton);
        QVERIFY(hastaQue([&] { return !cuerpo->enviando() && cuerpo->mensaje().has_value(); }));
        auto* estado = cuerpo->findChild<QLabel*>(QStringLiteral("estado"));
        QVERIFY(estado && estado->isVisible());
        // Compares the ending because the page may put its own prefix before the body; the tags
        // must still be there, character for character.
        QVERIFY2(estado->text().endsWith(hostil), qPrintable(estado->text()));
        // A QLabel guesses the format by default and would render these tags, so plain text has to
        // be set explicitly.
        QCOMPARE(estado->textFormat(), Qt::PlainText);
        QTest::keyClick(cuerpo->findChild<QLineEdit*>(QStringLiteral("pin")), Qt::Key_Escape);
        QVERIFY(!esperar(std::move(tarea)));
    }

    void sinNumeroDelAdministradorNoEnvia() {
        configurarServidor();
        // Removed after init set it and before the page opens. The gateway settings are complete
        // here, so the missing number alone must stop the send.
        qunsetenv("NUVRA_WHATSAPP_ADMIN");
        auto tarea = solicitarPinAutorizacionWhatsapp(ventana_.get(), {}, QStringLiteral("x"), QStringLiteral("PIN"));
        QVERIFY(hastaQue([] { return cuerpoPinAbierto() != nullptr; }));
        auto* cuerpo = cuerpoPinAbierto();
        QTest::mouseClick(cuerpo->findChild<QPushButton*>(QStringLiteral("enviarPin")), Qt::LeftButton);
        QVERIFY(hastaQue([&] { return !cuerpo->enviando() && cuerpo->mensaje().has_value(); }));
        QVERIFY(cuerpo->mensaje()->contains(QStringLiteral("no está configurado")));
        // The request count proves that the message did not go to the saved recipient instead.
        QCOMPARE(pasarela_->cuantas(), 0);
        QTest::keyClick(cuerpo->findChild<QLineEdit*>(QStringLiteral("pin")), Qt::Key_Escape);
        QVERIFY(!esperar(std::move(tarea)));
    }
};

NUVRA_PRUEBA(PruebaAutorizacionPin)
#include "prueba_autorizacion_pin.moc"
