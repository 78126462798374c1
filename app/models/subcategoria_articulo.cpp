/*
 * Converts a subcategory from and to JSON. Missing parent ids and order are read as 0, whereas the
 * subcategory's own id stays empty, and that difference decides which keys toJson writes.
 */
#include "models/subcategoria_articulo.h"

#include "models/lectores_modelo.h"

namespace nuvra {

SubCategoriaArticulo SubCategoriaArticulo::fromJson(const Json& j) {
    SubCategoriaArticulo s;
    s.idSubCategoriaArticulo = modelo::enteroEstricto(j, "idSubCategoriaArticulo");
    s.idCategoriaArticulo = modelo::enteroEstricto(j, "idCategoriaArticulo").value_or(0);
    s.idDepartamento = modelo::enteroEstricto(j, "idDepartamento").value_or(0);
    s.nombreSubCategoria = modelo::texto(j, "nombreSubCategoria");
    s.nombreCategoriaArticulo = modelo::textoOpcional(j, "nombreCategoriaArticulo");
    s.nombreDepartamento = modelo::textoOpcional(j, "nombreDepartamento");
    s.orden = modelo::enteroEstricto(j, "orden").value_or(0);
    s.eliminado = modelo::texto(j, "eliminado", QStringLiteral("N"));
    s.lastUpdate = modelo::fechaHoraIso(j, "lastUpdate");
    return s;
}

Json SubCategoriaArticulo::toJson() const {
    // These five keys are always written, even with 0 or blank text; the ones below depend on
    // having a value.
    Json j{{"idCategoriaArticulo", idCategoriaArticulo},
           {"idDepartamento", idDepartamento},
           {"nombreSubCategoria", nombreSubCategoria},
           {"orden", orden},
           {"eliminado", eliminado}};
    if (idSubCategoriaArticulo) j["idSubCategoriaArticulo"] = *idSubCategoriaArticulo;
    // Trimming only decides whether the name is blank; the text is written with its original
    // spaces. "  " is omitted, while " Cables " goes out unchanged.
    if (nombreCategoriaArticulo && !nombreCategoriaArticulo->trimmed().isEmpty())
        j["nombreCategoriaArticulo"] = *nombreCategoriaArticulo;
    if (nombreDepartamento && !nombreDepartamento->trimmed().isEmpty())
        j["nombreDepartamento"] = *nombreDepartamento;
    if (lastUpdate) j["lastUpdate"] = modelo::fechaHoraIsoTexto(*lastUpdate);
    return j;
}

} // namespace nuvra
