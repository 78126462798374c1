/*
 * Turns a compatibility group into a JSON object and back, reading a missing or null eliminado as
 * "N".
 */
#include "models/grupo_compatibilidad.h"

#include "models/lectores_modelo.h"

namespace nuvra {

GrupoCompatibilidad GrupoCompatibilidad::fromJson(const Json& j) {
    GrupoCompatibilidad g;
    g.idGrupoCompatibilidad = modelo::enteroEstricto(j, "idGrupoCompatibilidad");
    g.nombreGrupoCompatibilidad = modelo::texto(j, "nombreGrupoCompatibilidad");
    g.eliminado = modelo::texto(j, "eliminado", QStringLiteral("N"));
    return g;
}

Json GrupoCompatibilidad::toJson() const {
    Json j = Json::object();
    // An unsaved group leaves the key out instead of writing null, while the other two keys go out
    // even when empty.
    if (idGrupoCompatibilidad) j["idGrupoCompatibilidad"] = *idGrupoCompatibilidad;
    j["nombreGrupoCompatibilidad"] = nombreGrupoCompatibilidad;
    j["eliminado"] = eliminado;
    return j;
}

} // namespace nuvra
