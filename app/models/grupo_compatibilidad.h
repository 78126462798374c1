#pragma once

#include "marco/json/json_fwd.h"

#include <QString>
#include <optional>

namespace nuvra {

// Un grupo de compatibilidad; sin id mientras no se guarda.
struct GrupoCompatibilidad {
    std::optional<qint64> idGrupoCompatibilidad;
    QString nombreGrupoCompatibilidad;
    QString eliminado = QStringLiteral("N");

    static GrupoCompatibilidad fromJson(const Json& j);
    Json toJson() const;

    bool operator==(const GrupoCompatibilidad&) const = default;
};

} // namespace nuvra
