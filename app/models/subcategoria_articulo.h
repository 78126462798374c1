/*
 * Declares a subcategory with the ids and optional names of its category and department, and its
 * conversion to and from JSON.
 */
#pragma once

#include "marco/json/json_fwd.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace nuvra {

// Una subcategoría de una categoría.
struct SubCategoriaArticulo {
    // Empty when no id was read; toJson then omits the key.
    std::optional<qint64> idSubCategoriaArticulo;
    qint64 idCategoriaArticulo = 0;
    qint64 idDepartamento = 0;
    QString nombreSubCategoria;
    // A blank name is not written back.
    std::optional<QString> nombreCategoriaArticulo;
    std::optional<QString> nombreDepartamento;
    qint64 orden = 0;
    QString eliminado = QStringLiteral("N");
    std::optional<QDateTime> lastUpdate;

    static SubCategoriaArticulo fromJson(const Json& j);
    Json toJson() const;

    bool operator==(const SubCategoriaArticulo&) const = default;
};

} // namespace nuvra
