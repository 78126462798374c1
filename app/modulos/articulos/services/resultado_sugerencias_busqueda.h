#pragma once

#include "models/articulo_lista_item.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace nuvra {

// Lo que se propone bajo el cuadro de búsqueda para un texto escrito.
struct ResultadoSugerenciasBusqueda {
    // La mejor primero, a lo más seis.
    QStringList frases;
    std::optional<ArticuloListaItem> productoSugerido;
    // Las frases que son el nombre de un artículo, con ese artículo.
    QMap<QString, ArticuloListaItem> articulosPorFrase;

    bool tieneContenido() const { return !frases.isEmpty() || productoSugerido.has_value(); }
};

} // namespace nuvra
