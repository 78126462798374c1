#pragma once

#include "marco/json/json_fwd.h"

#include <QString>
#include <optional>

namespace nuvra {

// Una etiqueta tal como la lleva un artículo, con su grupo.
struct EtiquetaArticulo {
    qint64 idEtiqueta = 0;
    QString nombreEtiqueta;
    qint64 idGrupoEtiqueta = 0;
    std::optional<QString> nombreGrupo;

    static EtiquetaArticulo fromJson(const Json& j);
    Json toJson() const;

    bool operator==(const EtiquetaArticulo&) const = default;
};

} // namespace nuvra
