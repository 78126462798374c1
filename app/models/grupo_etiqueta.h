#pragma once

#include "marco/json/json_fwd.h"
#include "models/etiqueta.h"

#include <QList>
#include <QString>
#include <optional>

namespace nuvra {

// Un grupo de etiquetas con sus etiquetas. Sin departamento es un grupo de todo el
// catálogo; los subgrupos se leen aparte y cada etiqueta dice en cuál está.
struct GrupoEtiqueta {
    std::optional<qint64> idGrupoEtiqueta;
    QString nombreGrupo;
    std::optional<qint64> idDepartamento;
    std::optional<QString> nombreDepartamento;
    std::optional<qint64> idCategoriaArticulo;
    std::optional<QString> nombreCategoriaArticulo;
    std::optional<qint64> idSubCategoriaArticulo;
    std::optional<QString> nombreSubCategoriaArticulo;
    qint64 orden = 0;
    QString permiteMultiples = QStringLiteral("N");
    QString eliminado = QStringLiteral("N");
    QList<Etiqueta> etiquetas;

    // Un artículo puede llevar varias etiquetas del grupo.
    bool permiteVariasEtiquetas() const;
    // Ligado al departamento entero, no a una de sus categorías.
    bool esCompartidoDepartamento() const;

    static GrupoEtiqueta fromJson(const Json& j);
    Json toJson() const;

    bool operator==(const GrupoEtiqueta&) const = default;
};

} // namespace nuvra
