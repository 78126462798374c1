/*
 * Declares the Departamento value type and its JSON conversions.
 */
#pragma once

#include "marco/json/json_fwd.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace nuvra {

// Un departamento del catálogo. `eliminado` "S": oculto.
struct Departamento {
    std::optional<qint64> idDepartamento;
    QString nombreDepartamento;
    QString eliminado = QStringLiteral("N");
    std::optional<QDateTime> lastUpdate;

    static Departamento fromJson(const Json& j);
    Json toJson() const;

    // Compares every member, so two records differing only in lastUpdate are unequal.
    bool operator==(const Departamento&) const = default;
};

} // namespace nuvra
