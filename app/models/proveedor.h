#pragma once

#include "marco/json/json_fwd.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace nuvra {

// Un proveedor del negocio. Se lee con tolerancia: lo que falta o no se entiende da el
// valor por omisión. Uno nuevo no lleva id hasta que el servidor lo crea.
struct Proveedor {
    std::optional<qint64> idProveedor;
    QString nombreProveedor;
    QString telefonoProveedor;
    QString direccionProveedor;
    QString contactoProveedor;
    // Lo que el negocio le debe.
    double deudaProveedor = 0;
    // "S" oculto, "N" visible.
    QString eliminadoProveedor = QStringLiteral("N");
    std::optional<QString> rfcProveedor;
    std::optional<QDateTime> lastUpdate;

    static Proveedor fromJson(const Json& j);
    Json toJson() const;

    bool operator==(const Proveedor&) const = default;
};

} // namespace nuvra
