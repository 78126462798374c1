#pragma once

#include "marco/json/json_fwd.h"

#include <QString>
#include <optional>

namespace nuvra {

// Un producto relacionado con el artículo, quizá dentro de un grupo de compatibilidad.
// `idGrupoCompatibilidadInverso` es el grupo visto desde el artículo relacionado.
struct ArticuloRelacionAgrupada {
    qint64 idArticulo = 0;
    std::optional<qint64> idGrupoCompatibilidad;
    std::optional<QString> nombreGrupoCompatibilidad;
    std::optional<qint64> idGrupoCompatibilidadInverso;

    static ArticuloRelacionAgrupada fromJson(const Json& j);
    // La forma para guardar: las tres claves siempre, las ausentes como null.
    Json toJson() const;

    bool operator==(const ArticuloRelacionAgrupada&) const = default;
};

} // namespace nuvra
