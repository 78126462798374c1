// Los canales de aviso sin servidor: la configuración de WhatsApp (vacía, y con el aviso de
// un campo que falta) y la del correo con la línea de estado tras una prueba.

#include "core/ui/app_banner.h"
#include "galeria.h"
#include "marco/registro.h"
#include "modulos/email_config/email_config_binding.h"
#include "modulos/email_config/email_config_controller.h"
#include "modulos/email_config/email_config_pantalla.h"
#include "modulos/whatsapp/lib/screens/whatsapp_configuracion_pantalla.h"
#include "modulos/whatsapp_host/adaptador_puerto_whatsapp_api.h"
#include "services/api_email_service.h"
#include "services/api_whatsapp_service.h"

#include <QMainWindow>
#include <QPushButton>
#include <QTimer>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Builds the two channel settings screens after making sure the service of each one is registered.
// The variants of a screen share the same builder and differ in the callback that runs on the
// window: it fills the mail controller or presses the save button. The mail fields are therefore
// written after the screen exists.
QWidget* pantallaWhatsapp() {
    auto& r = Registro::instancia();
    if (!r.registrado<ApiWhatsappService>()) r.crear<ApiWhatsappService>();
    return new WhatsappConfiguracionPantalla(crearWhatsappRepositorioHost(), {});
}

QWidget* pantallaCorreo() {
    auto& r = Registro::instancia();
    if (!r.registrado<ApiEmailService>()) r.crear<ApiEmailService>();
    // Drops the controller of an earlier capture before the binding registers its own, so no text
    // or status carries over between the two mail variants.
    r.quitar<EmailConfigController>();
    EmailConfigBinding().dependencies();
    return new EmailConfigPantalla;
}

void llenarCorreo(bool conPrueba) {
    AppBanner::cerrarActual();
    auto* c = buscarSiExiste<EmailConfigController>();
    // Without a controller there is nothing to fill, though the banner has already been closed.
    if (!c) return;
    c->baseUrlCtrl.ponerTexto(QStringLiteral("https://api.postaluz.mx/v1"));
    // Puts in the controller's own mask constant, so no key text appears in the sample.
    c->apiKeyCtrl.ponerTexto(EmailConfigController::mascara);
    c->userEmailCtrl.ponerTexto(QStringLiteral("avisos@refaccionesnorte.mx"));
    c->fromNameCtrl.ponerTexto(QStringLiteral("Refacciones del Norte"));
    c->activo = true;
    // The recipient and the status line go together: both are filled after a test and both are
    // empty without one.
    c->probarToCtrl.ponerTexto(conPrueba ? QStringLiteral("ana.hernandez@correo.mx") : QString());
    c->estado =
        conPrueba ? QStringLiteral("Correo encolado (job-7f3a91c2-4b1e-4d8a-9c55-20e1b7a0d6f4)") : QString();
    c->cargando = false;
}

} // namespace

NUVRA_CAPTURA(whatsappConfiguracion, {QStringLiteral("whatsapp-configuracion"), pantallaWhatsapp, {}, 760})
NUVRA_CAPTURA(whatsappConfiguracionError,
              {QStringLiteral("whatsapp-configuracion-error"), pantallaWhatsapp,
               [](QMainWindow& v) {
                   // Presses save on a form nobody has filled in, which brings up the missing
                   // field notice. The button is found by its object name; if that changes,
                   // nothing is clicked and the image matches the plain one.
                   if (auto* b = v.findChild<QPushButton*>(QStringLiteral("btnGuardarWhatsapp"))) b->click();
               },
               760})
NUVRA_CAPTURA(correoConfiguracion, {QStringLiteral("correo-configuracion"), pantallaCorreo,
                                    [](QMainWindow&) { llenarCorreo(false); }, 980})
NUVRA_CAPTURA(correoConfiguracionPrueba, {QStringLiteral("correo-configuracion-prueba"), pantallaCorreo,
                                          [](QMainWindow&) { llenarCorreo(true); }, 980})
