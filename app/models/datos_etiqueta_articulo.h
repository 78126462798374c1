#pragma once

#include <QString>
#include <optional>

namespace nuvra {

// Lo que lleva impreso la etiqueta de un artículo.
struct DatosEtiquetaArticulo {
    QString nombre;
    QString sku;
    QString codigoBarras;
    std::optional<double> precio{};
    int copias = 1;
    std::optional<qint64> idArticulo{};

    // La misma línea con otro número de etiquetas.
    DatosEtiquetaArticulo conCopias(int n) const {
        DatosEtiquetaArticulo copia = *this;
        copia.copias = n;
        return copia;
    }
};

} // namespace nuvra
