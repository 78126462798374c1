/*
 * Moves an article category between JSON and its value in both directions. Empty optional fields
 * are left out of the output instead of being written as null.
 */
#include "models/categoria_articulo.h"

#include "models/lectores_modelo.h"

namespace nuvra {

CategoriaArticulo CategoriaArticulo::fromJson(const Json& j) {
    CategoriaArticulo c;
    c.idCategoriaArticulo = modelo::enteroEstricto(j, "idCategoriaArticulo");
    c.idDepartamento = modelo::enteroEstricto(j, "idDepartamento").value_or(0);
    c.nombreCategoria = modelo::texto(j, "nombreCategoria");
    c.nombreDepartamento = modelo::textoOpcional(j, "nombreDepartamento");
    c.orden = modelo::enteroEstricto(j, "orden").value_or(0);
    c.eliminado = modelo::texto(j, "eliminado", QStringLiteral("N"));
    c.lastUpdate = modelo::fechaHoraIso(j, "lastUpdate");
    return c;
}

Json CategoriaArticulo::toJson() const {
    Json j{{"idDepartamento", idDepartamento},
           {"nombreCategoria", nombreCategoria},
           {"orden", orden},
           {"eliminado", eliminado}};
    // A category without an id is written without the key, not with 0.
    if (idCategoriaArticulo) j["idCategoriaArticulo"] = *idCategoriaArticulo;
    // Trimming serves only the test: a blank name is omitted, but " Bebidas " is written with its
    // spaces.
    if (nombreDepartamento && !nombreDepartamento->trimmed().isEmpty())
        j["nombreDepartamento"] = *nombreDepartamento;
    if (lastUpdate) j["lastUpdate"] = modelo::fechaHoraIsoTexto(*lastUpdate);
    return j;
}

} // namespace nuvra
