#include "models/etiqueta_articulo.h"

#include "models/lectores_modelo.h"

namespace nuvra {

EtiquetaArticulo EtiquetaArticulo::fromJson(const Json& j) {
    EtiquetaArticulo e;
    // Viaja dentro del artículo: un campo de otro tipo invalida al artículo entero.
    e.idEtiqueta = json::porTipo::entero(j, "idEtiqueta").value_or(0);
    e.nombreEtiqueta = json::porTipo::texto(j, "nombreEtiqueta").value_or(QString());
    e.idGrupoEtiqueta = json::porTipo::entero(j, "idGrupoEtiqueta").value_or(0);
    e.nombreGrupo = json::porTipo::texto(j, "nombreGrupo");
    return e;
}

Json EtiquetaArticulo::toJson() const {
    Json j{
        {"idEtiqueta", idEtiqueta}, {"nombreEtiqueta", nombreEtiqueta}, {"idGrupoEtiqueta", idGrupoEtiqueta}};
    if (nombreGrupo) j["nombreGrupo"] = *nombreGrupo;
    return j;
}

} // namespace nuvra
