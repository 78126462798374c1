// La página del PIN por WhatsApp: sin enviar, enviado y con el envío fallido.

#include "core/ui/app_modal_pantalla_completa.h"
#include "galeria.h"
#include "modulos/whatsapp/lib/screens/pin_autorizacion_cuerpo.h"

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Names the same sample phone number as the message of the pinEnviado capture; change both
// together.
const QString kExplicacionPin = QStringLiteral(
    "Solo el administrador puede autorizar sin PIN. Como usuario normal necesitas un PIN que se envía por "
    "WhatsApp al admin (5512345678); él te lo compartirá.");

// Builds the page in one state chosen by its arguments. An empty mensaje means no message at all,
// which differs from an empty text. The body builder captures both by value, so it does not depend
// on this function's locals.
QWidget* paginaPin(bool enviado, std::optional<QString> mensaje) {
    auto* p = new PaginaModal(
        nullptr, QStringLiteral("Descuento · PIN"),
        [enviado, mensaje](PaginaModal& pagina) -> QWidget* {
            // Un PIN de muestra: la galería no manda nada.
            auto* cuerpo = new PinAutorizacionCuerpo(
                pagina, 1000, {QStringLiteral("Autorización Nuvra"), QStringLiteral("Aplicar descuento $150.00")},
                kExplicacionPin);
            // Puts the result of a sending directly into the body, so the sent and failed states
            // need no real attempt.
            cuerpo->ponerEstado(false, enviado, mensaje);
            return cuerpo;
        },
        {}, {});
    // Turns the modal into an ordinary widget, so it can sit inside the gallery window instead of
    // opening as its own.
    p->setWindowFlags(Qt::Widget);
    return p;
}

} // namespace

NUVRA_CAPTURA(pinSinEnviar, {QStringLiteral("pin-whatsapp-sin-enviar"), [] { return paginaPin(false, {}); }, {}, 560})
NUVRA_CAPTURA(pinEnviado,
              {QStringLiteral("pin-whatsapp-enviado"),
               [] {
                   return paginaPin(true, QStringLiteral("PIN enviado por WhatsApp al administrador (5512345678). "
                                                         "Pídeselo y escríbelo aquí."));
               },
               {}, 560})
NUVRA_CAPTURA(pinFallido,
              {QStringLiteral("pin-whatsapp-fallido"),
               [] { return paginaPin(false, QStringLiteral("HTTP 401: denied")); }, {}, 560})
