#include "core/navigation/redirect_menu_principal_ventas_middleware.h"

#include "marco/navegacion/ruta.h"

#include <QVariantMap>

namespace nuvra {

std::optional<RedireccionRuta> RedirectMenuPrincipalVentasMiddleware::redirect(const QString& ruta) const {
    const auto parametros = ruta::parametrosDeConsulta(ruta);
    const QString tab = parametros.value(QStringLiteral("tab"));
    if (tab.trimmed().isEmpty()) return RedireccionRuta{QStringLiteral("/"), {}};
    return RedireccionRuta{QStringLiteral("/"), QVariantMap{{QStringLiteral("tab"), tab}}};
}

} // namespace nuvra
