#pragma once

#include "marco/controlador.h"

#include <QProperty>
#include <QString>
#include <optional>

namespace nuvra {

// El token de sesión en memoria, que leen cada petición al servidor y el guardia de
// rutas. `tokenCargado` dice si ya se leyó alguna vez (aunque no hubiera token): así el
// guardia distingue "no hay sesión" de "todavía no se sabe".
class AuthTokenProvider : public Servicio {
    Q_OBJECT
public:
    QProperty<std::optional<QString>> token;
    QProperty<bool> tokenCargado{false};

    void establecerTokenEnMemoria(const std::optional<QString>& valor);
    bool tieneToken() const;
};

} // namespace nuvra
