/*
 * Converts an Etiqueta from and to JSON. A missing group id becomes 0, while the label and
 * subgroup ids stay optional so that absence remains visible.
 */
#include "models/etiqueta.h"

#include "models/lectores_modelo.h"

namespace nuvra {

Etiqueta Etiqueta::fromJson(const Json& j) {
    Etiqueta e;
    e.idEtiqueta = modelo::enteroEstricto(j, "idEtiqueta");
    e.nombreEtiqueta = modelo::texto(j, "nombreEtiqueta");
    e.idGrupoEtiqueta = modelo::enteroEstricto(j, "idGrupoEtiqueta").value_or(0);
    e.nombreGrupo = modelo::textoOpcional(j, "nombreGrupo");
    e.idSubGrupo = modelo::enteroEstricto(j, "idSubGrupo");
    e.nombreSubGrupo = modelo::textoOpcional(j, "nombreSubGrupo");
    e.eliminado = modelo::texto(j, "eliminado", QStringLiteral("N"));
    return e;
}

Json Etiqueta::toJson() const {
    // The idSubGrupo key is written even when there is no subgroup; the label id and both names
    // below appear only when they have a value.
    Json j{{"nombreEtiqueta", nombreEtiqueta},
           {"idGrupoEtiqueta", idGrupoEtiqueta},
           {"idSubGrupo", modelo::opcionalJson(idSubGrupo)},
           {"eliminado", eliminado}};
    if (idEtiqueta) j["idEtiqueta"] = *idEtiqueta;
    if (nombreGrupo) j["nombreGrupo"] = *nombreGrupo;
    if (nombreSubGrupo) j["nombreSubGrupo"] = *nombreSubGrupo;
    return j;
}

} // namespace nuvra
