#pragma once

#include "marco/navegacion/guardia_ruta.h"

#include <QStringList>

namespace nuvra {

// Pide uno de los códigos de la ruta (cualquiera basta) o el rol "ADMINISTRADOR"; el de
// solo administradores no admite códigos. Quien no pasa va a "/".
class PermisoMiddleware : public GuardiaRuta {
public:
    explicit PermisoMiddleware(QStringList permisos, bool soloAdmin = false);

    static PermisoMiddleware admin() { return PermisoMiddleware({}, true); }

    const QStringList& permisos() const { return permisos_; }
    bool soloAdmin() const { return soloAdmin_; }

    std::optional<int> prioridad() const override { return 2; }
    std::optional<RedireccionRuta> redirect(const QString& ruta) const override;

private:
    QStringList permisos_;
    bool soloAdmin_;
};

} // namespace nuvra
