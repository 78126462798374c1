#pragma once

#include "models/categoria_articulo.h"
#include "models/grupo_etiqueta.h"

#include <QList>
#include <QString>
#include <optional>

namespace nuvra {

// Una rama de categoría del árbol del filtro por etiquetas: sus grupos, cada uno con sus
// etiquetas. Las ramas armadas ("Globales de categorías", "Globales de departamentos",
// "Etiquetas") no llevan id.
struct RamaCategoriaEtiquetasFiltro {
    QString nombre;
    std::optional<qint64> idCategoriaArticulo;
    QList<GrupoEtiqueta> grupos;

    // Algún grupo de la rama tiene al menos una etiqueta.
    bool tieneEtiquetasVisibles() const;

    bool operator==(const RamaCategoriaEtiquetasFiltro&) const = default;
};

// Una rama de departamento. `esGlobal` solo en las dos armadas: "Todos los departamentos"
// y "Sin departamento".
struct RamaDepartamentoEtiquetasFiltro {
    QString nombre;
    QList<RamaCategoriaEtiquetasFiltro> categorias;
    bool esGlobal = false;

    bool operator==(const RamaDepartamentoEtiquetasFiltro&) const = default;
};

using ArbolEtiquetasFiltro = QList<RamaDepartamentoEtiquetasFiltro>;

// El árbol departamento → categoría → grupo que muestran el menú lateral y el diálogo de
// etiquetas, a partir de lo cargado para el filtro y del filtro de departamento de la lista
// ("todos" o vacío, "sin_departamento" o un nombre; los dos especiales, exactos tras
// recortar). Los nombres se comparan y ordenan por sus minúsculas, unidad por unidad.
ArbolEtiquetasFiltro construirArbolEtiquetasFiltro(const QList<CategoriaArticulo>& categorias,
                                                   const QString& filtroDepartamento,
                                                   const QList<GrupoEtiqueta>& grupos);

// El árbol acotado al texto de búsqueda (el mismo árbol con el texto en blanco).
ArbolEtiquetasFiltro filtrarArbolEtiquetasPorBusqueda(const ArbolEtiquetasFiltro& arbol,
                                                      const QString& texto);

} // namespace nuvra
