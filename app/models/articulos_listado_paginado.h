#pragma once

#include "marco/json/json_fwd.h"
#include "models/articulo_lista_item.h"

#include <QList>
#include <functional>

namespace nuvra {

// Los contadores del catálogo que llegan con cada página; todos en cero cuando la
// respuesta no los trae.
struct ArticulosConteosStock {
    qint64 todos = 0;
    qint64 agotados = 0;
    qint64 bajos = 0;
    qint64 satError = 0;
    qint64 negativos = 0;
    qint64 sinCosto = 0;

    static const ArticulosConteosStock ceros;
    // Un contador que no es número ni null lanza ErrorFormato.
    static ArticulosConteosStock fromJson(const Json& j);

    bool operator==(const ArticulosConteosStock&) const = default;
};

// Una página del catálogo.
struct ArticulosListadoPaginado {
    QList<ArticuloListaItem> items;
    qint64 total = 0;
    qint64 totalPaginas = 1;
    ArticulosConteosStock conteos;

    using LectorArticulo = std::function<ArticuloListaItem(const Json&)>;
    // "total", "pagina", "limite" o "totalPaginas" que no son número lanzan ErrorFormato.
    static ArticulosListadoPaginado fromJson(const Json& j, const LectorArticulo& leer);
};

} // namespace nuvra
