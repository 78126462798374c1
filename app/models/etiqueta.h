#pragma once

#include "marco/json/json_fwd.h"

#include <QString>
#include <optional>

namespace nuvra {

// Una etiqueta de un grupo; sin `idSubGrupo` está directamente en el grupo.
struct Etiqueta {
    std::optional<qint64> idEtiqueta;
    QString nombreEtiqueta;
    qint64 idGrupoEtiqueta = 0;
    std::optional<QString> nombreGrupo;
    std::optional<qint64> idSubGrupo;
    std::optional<QString> nombreSubGrupo;
    QString eliminado = QStringLiteral("N");

    static Etiqueta fromJson(const Json& j);
    Json toJson() const;

    bool operator==(const Etiqueta&) const = default;
};

} // namespace nuvra
