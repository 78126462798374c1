/*
 * Converts a label subgroup from and to JSON. The parent group and the order fall back to 0, but
 * the subgroup's own id stays empty and is then not written.
 */
#include "models/subgrupo.h"

#include "models/lectores_modelo.h"

namespace nuvra {

SubGrupo SubGrupo::fromJson(const Json& j) {
    SubGrupo s;
    s.idSubGrupo = modelo::enteroEstricto(j, "idSubGrupo");
    s.idGrupoEtiqueta = modelo::enteroEstricto(j, "idGrupoEtiqueta").value_or(0);
    s.nombreSubGrupo = modelo::texto(j, "nombreSubGrupo");
    s.nombreGrupo = modelo::textoOpcional(j, "nombreGrupo");
    s.orden = modelo::enteroEstricto(j, "orden").value_or(0);
    s.eliminado = modelo::texto(j, "eliminado", QStringLiteral("N"));
    s.lastUpdate = modelo::fechaHoraIso(j, "lastUpdate");
    return s;
}

Json SubGrupo::toJson() const {
    // The fixed keys go out even with default values.
    Json j{{"idGrupoEtiqueta", idGrupoEtiqueta},
           {"nombreSubGrupo", nombreSubGrupo},
           {"orden", orden},
           {"eliminado", eliminado}};
    if (idSubGrupo) j["idSubGrupo"] = *idSubGrupo;
    // A group name with only spaces is treated as absent; any other is written untrimmed.
    if (nombreGrupo && !nombreGrupo->trimmed().isEmpty()) j["nombreGrupo"] = *nombreGrupo;
    if (lastUpdate) j["lastUpdate"] = modelo::fechaHoraIsoTexto(*lastUpdate);
    return j;
}

} // namespace nuvra
