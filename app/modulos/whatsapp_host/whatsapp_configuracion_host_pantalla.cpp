/*
 * Shows the library's WhatsApp settings screen as a page of the app, giving it a way to go back
 * through the app's navigation, and ties that page to its route.
 */
#include "modulos/whatsapp_host/whatsapp_configuracion_host_pantalla.h"

#include "core/navigation/app_nav.h"
#include "modulos/whatsapp/lib/screens/whatsapp_configuracion_pantalla.h"
#include "modulos/whatsapp_host/adaptador_puerto_whatsapp_api.h"
#include "routes/app_pages.h"

#include <QVBoxLayout>

namespace nuvra {

WhatsappConfiguracionHostPantalla::WhatsappConfiguracionHostPantalla(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("whatsappConfiguracionHostPantalla"));
    auto* col = new QVBoxLayout(this);
    // Without margins the inner screen fills the whole page.
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(
        new WhatsappConfiguracionPantalla(crearWhatsappRepositorioHost(), [] { AppNav::popRoute(); }));
}

} // namespace nuvra

NUVRA_RUTA(configuracionWhatsapp, QStringLiteral("/configuracion-whatsapp"),
           [] { return new nuvra::WhatsappConfiguracionHostPantalla; }, {})
