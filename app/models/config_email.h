#pragma once

#include "marco/json/json_fwd.h"

#include <QString>

namespace nuvra {

// Los ajustes del canal de correo del negocio. La llave del servicio de correo solo viaja
// al servidor: no se guarda en el equipo ni se anota.
struct ConfigEmail {
    QString baseUrl;
    QString apiKey;
    QString userEmail;
    QString fromName;
    bool activo = false;
    QString plantillaBienvenida = QStringLiteral("bienvenida");
    QString plantillaOtp = QStringLiteral("otp_login");

    // La dirección del servicio de correo del despliegue, cuando el servidor no da una.
    static void ponerBaseUrlPredeterminada(const QString& url);
    static QString baseUrlPredeterminada();

    static ConfigEmail desdeMapa(const Json& j);
    Json aMapa() const;

    bool operator==(const ConfigEmail&) const = default;
};

} // namespace nuvra
