/*
 * Declares the value that holds one article category, with its JSON reader and writer.
 */
#pragma once

#include "marco/json/json_fwd.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace nuvra {

// Una categoría de un departamento.
struct CategoriaArticulo {
    // Empty when reading found no id; toJson then omits the key.
    std::optional<qint64> idCategoriaArticulo;
    qint64 idDepartamento = 0;
    QString nombreCategoria;
    std::optional<QString> nombreDepartamento;
    qint64 orden = 0;
    QString eliminado = QStringLiteral("N");
    std::optional<QDateTime> lastUpdate;

    static CategoriaArticulo fromJson(const Json& j);
    Json toJson() const;

    bool operator==(const CategoriaArticulo&) const = default;
};

} // namespace nuvra
