#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

namespace nuvra {

// Lo que un código escaneado sin artículo deja escrito en el alta del artículo nuevo.
struct PrellenadoAltaEscaneo {
    std::optional<QString> codigoBarras;
    std::optional<QString> sku;
    std::optional<QString> nombre;

    // Los argumentos de la ruta del formulario: solo las claves que tienen valor.
    QVariantMap toArguments() const {
        QVariantMap m;
        if (codigoBarras) m.insert(QStringLiteral("codigoBarras"), *codigoBarras);
        if (sku) m.insert(QStringLiteral("sku"), *sku);
        if (nombre) m.insert(QStringLiteral("nombre"), *nombre);
        return m;
    }

    bool operator==(const PrellenadoAltaEscaneo&) const = default;
};

} // namespace nuvra
