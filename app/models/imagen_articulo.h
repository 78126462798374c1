#pragma once

#include "marco/json/json_fwd.h"

#include <QList>
#include <QString>
#include <optional>

namespace nuvra {

// Una foto de un artículo más allá de sus tres lugares fijos. `url` nunca está en blanco;
// `idRecurso` falta cuando la foto no tiene recurso guardado (o uno menor que 1).
struct ImagenArticulo {
    std::optional<qint64> idRecurso;
    QString url;

    // Nada cuando el valor no es objeto o su "url" está en blanco.
    static std::optional<ImagenArticulo> fromJsonONull(const Json& valor);
    // Las imágenes de una lista JSON, sin las que fromJsonONull rechaza.
    static QList<ImagenArticulo> listaDesdeJson(const Json& valor);
    Json toJson() const;

    bool operator==(const ImagenArticulo&) const = default;
};

// Las fotos extra de un objeto de artículo: "imagenesExtra" cuando es lista; si no, la
// lista "imagenes" sin las fotos que ya ocupan los lugares fijos.
QList<ImagenArticulo> imagenesExtraDesdeJson(const Json& articulo);
Json imagenesExtraAJson(const QList<ImagenArticulo>& imagenes);

} // namespace nuvra
