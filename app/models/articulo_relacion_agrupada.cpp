/*
 * Converts one related-article record between JSON and a value. Writing sends the ids alone, so
 * the group name that was read is lost on a round trip.
 */
#include "models/articulo_relacion_agrupada.h"

#include "models/lectores_modelo.h"

namespace nuvra {

ArticuloRelacionAgrupada ArticuloRelacionAgrupada::fromJson(const Json& j) {
    ArticuloRelacionAgrupada r;
    r.idArticulo = modelo::enteroEstricto(j, "idArticulo").value_or(0);
    // Has to be read before idGrupoCompatibilidadInverso, which copies it when its own key is
    // absent: group 7 without an inverse key gives 7 on both sides.
    r.idGrupoCompatibilidad = modelo::enteroEstricto(j, "idGrupoCompatibilidad");
    r.nombreGrupoCompatibilidad = modelo::textoOpcional(j, "nombreGrupoCompatibilidad");
    // Sin la clave, la relación se ve igual desde los dos lados.
    r.idGrupoCompatibilidadInverso = json::tiene(j, "idGrupoCompatibilidadInverso")
                                         ? modelo::enteroEstricto(j, "idGrupoCompatibilidadInverso")
                                         : r.idGrupoCompatibilidad;
    return r;
}

Json ArticuloRelacionAgrupada::toJson() const {
    return Json{{"idArticulo", idArticulo},
                {"idGrupoCompatibilidad", modelo::opcionalJson(idGrupoCompatibilidad)},
                {"idGrupoCompatibilidadInverso", modelo::opcionalJson(idGrupoCompatibilidadInverso)}};
}

} // namespace nuvra
