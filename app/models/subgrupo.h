/*
 * Declares a label subgroup, with its parent group's id and optional name, and its conversion to
 * and from JSON.
 */
#pragma once

#include "marco/json/json_fwd.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace nuvra {

// Un subgrupo dentro de un grupo de etiquetas.
struct SubGrupo {
    // Empty when no id was read, and then left out by toJson.
    std::optional<qint64> idSubGrupo;
    qint64 idGrupoEtiqueta = 0;
    QString nombreSubGrupo;
    std::optional<QString> nombreGrupo;
    qint64 orden = 0;
    QString eliminado = QStringLiteral("N");
    std::optional<QDateTime> lastUpdate;

    static SubGrupo fromJson(const Json& j);
    Json toJson() const;

    bool operator==(const SubGrupo&) const = default;
};

} // namespace nuvra
