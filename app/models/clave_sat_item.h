#pragma once

#include <QString>

namespace nuvra {

// Una entrada de cualquier catálogo del SAT.
struct ClaveSatItem {
    QString clave;
    QString descripcion;

    // "clave — descripción", también con la descripción vacía.
    QString etiqueta() const { return clave + QStringLiteral(u" — ") + descripcion; }

    bool operator==(const ClaveSatItem&) const = default;
};

} // namespace nuvra
