#pragma once

#include "models/articulo_lista_item.h"

#include <QList>
#include <QString>
#include <optional>

namespace nuvra {

// Cómo coincidió un código escaneado.
enum class ViaEscaneo { barras, qr, clave, nombre, ninguno };

// "barras", "qr", "clave" y "nombre" (recortados, sin distinguir mayúsculas); lo demás,
// ninguno.
ViaEscaneo viaEscaneoDesdeTexto(const std::optional<QString>& texto);

// Los artículos que coincidieron con un código escaneado y cómo.
struct ResultadoEscaneoArticulo {
    ViaEscaneo via = ViaEscaneo::ninguno;
    QList<ArticuloListaItem> articulos;

    bool sinResultados() const { return articulos.isEmpty(); }
    // Uno solo y no por nombre: se puede usar sin preguntar.
    bool esExactoUnico() const { return articulos.size() == 1 && via != ViaEscaneo::nombre; }
};

} // namespace nuvra
