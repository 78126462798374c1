#include "models/etiqueta_articulo.h"

#include "models/lectores_modelo.h"

namespace nuvra {

EtiquetaArticulo EtiquetaArticulo::fromJson(const Json& j) {
    EtiquetaArticulo e;
    e.idEtiqueta = modelo::enteroEstricto(j, "idEtiqueta").value_or(0);
    e.nombreEtiqueta = modelo::texto(j, "nombreEtiqueta");
    e.idGrupoEtiqueta = modelo::enteroEstricto(j, "idGrupoEtiqueta").value_or(0);
    e.nombreGrupo = modelo::textoOpcional(j, "nombreGrupo");
    return e;
}

Json EtiquetaArticulo::toJson() const {
    Json j{
        {"idEtiqueta", idEtiqueta}, {"nombreEtiqueta", nombreEtiqueta}, {"idGrupoEtiqueta", idGrupoEtiqueta}};
    if (nombreGrupo) j["nombreGrupo"] = *nombreGrupo;
    return j;
}

} // namespace nuvra
