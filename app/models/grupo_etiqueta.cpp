/*
 * Converts a tag group, with its tags nested inside, to and from JSON, and answers two yes/no
 * questions from the stored fields. Ids are read with enteroEstricto, so an unreadable one becomes
 * an empty optional and the group is still built. Writing does not mirror reading exactly: empty
 * parent ids go out as null, while an empty group id and blank names are left out.
 */
#include "models/grupo_etiqueta.h"

#include "models/lectores_modelo.h"

namespace nuvra {

bool GrupoEtiqueta::permiteVariasEtiquetas() const {
    // Only "S" or "s" means yes; a blank or other text counts as no.
    return permiteMultiples.toUpper() == u"S";
}

bool GrupoEtiqueta::esCompartidoDepartamento() const {
    // An id below 1 counts as no id. Department 5 with category 0 is shared, department 5 with
    // category 3 is not, and the subcategory plays no part.
    return idDepartamento && *idDepartamento > 0 && (!idCategoriaArticulo || *idCategoriaArticulo < 1);
}

GrupoEtiqueta GrupoEtiqueta::fromJson(const Json& j) {
    GrupoEtiqueta g;
    g.idGrupoEtiqueta = modelo::enteroEstricto(j, "idGrupoEtiqueta");
    g.nombreGrupo = modelo::texto(j, "nombreGrupo");
    g.idDepartamento = modelo::enteroEstricto(j, "idDepartamento");
    g.nombreDepartamento = modelo::textoOpcional(j, "nombreDepartamento");
    g.idCategoriaArticulo = modelo::enteroEstricto(j, "idCategoriaArticulo");
    g.nombreCategoriaArticulo = modelo::textoOpcional(j, "nombreCategoriaArticulo");
    g.idSubCategoriaArticulo = modelo::enteroEstricto(j, "idSubCategoriaArticulo");
    g.nombreSubCategoriaArticulo = modelo::textoOpcional(j, "nombreSubCategoriaArticulo");
    g.orden = modelo::enteroEstricto(j, "orden").value_or(0);
    g.permiteMultiples = modelo::texto(j, "permiteMultiples", QStringLiteral("N"));
    g.eliminado = modelo::texto(j, "eliminado", QStringLiteral("N"));
    // A missing key or a value that is not a list leaves the group without tags, and entries that
    // are not objects are skipped.
    if (const Json* lista = json::campo(j, "etiquetas"); lista && lista->is_array()) {
        for (const Json& e : *lista) {
            if (e.is_object()) g.etiquetas.push_back(Etiqueta::fromJson(e));
        }
    }
    return g;
}

Json GrupoEtiqueta::toJson() const {
    Json tags = Json::array();
    for (const Etiqueta& e : etiquetas)
        tags.push_back(e.toJson());
    Json j{{"nombreGrupo", nombreGrupo},
           {"orden", orden},
           {"permiteMultiples", permiteMultiples},
           {"eliminado", eliminado},
           {"etiquetas", std::move(tags)},
           {"idDepartamento", modelo::opcionalJson(idDepartamento)},
           {"idCategoriaArticulo", modelo::opcionalJson(idCategoriaArticulo)},
           {"idSubCategoriaArticulo", modelo::opcionalJson(idSubCategoriaArticulo)}};
    if (idGrupoEtiqueta) j["idGrupoEtiqueta"] = *idGrupoEtiqueta;
    const auto nombre = [&j](const char* clave, const std::optional<QString>& v) {
        if (v && !v->trimmed().isEmpty()) j[clave] = *v;
    };
    nombre("nombreDepartamento", nombreDepartamento);
    nombre("nombreCategoriaArticulo", nombreCategoriaArticulo);
    nombre("nombreSubCategoriaArticulo", nombreSubCategoriaArticulo);
    return j;
}

} // namespace nuvra
