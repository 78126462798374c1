#include "core/contact/abrir_llamada.h"

#include "core/contact/enlaces_contacto.h"
#include "core/ui/app_snackbar.h"
#include "core/validators/telefono_internacional.h"

#include <QUrl>

namespace nuvra {

QCoro::Task<> abrirLlamadaConTelefono(QString telefono) {
    const QString digitos = TelefonoInternacional::soloDigitos(telefono);
    if (digitos.isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Llamada"), QStringLiteral("No hay teléfono"));
        co_return;
    }
    if (!abrirEnlaceContacto(QUrl(QStringLiteral("tel:") + digitos), ModoApertura::cualquierAplicacion))
        AppSnackbar::banner(QStringLiteral("Llamada"), QStringLiteral("No se pudo abrir el marcador"));
}

} // namespace nuvra
