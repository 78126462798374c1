#pragma once

#include "marco/json/json.h"

#include <QList>
#include <QStringList>
#include <optional>

// Registros de la clasificación tal como los contesta el servidor, para las pruebas del
// editor de etiquetas.
namespace nuvra::pruebas {

inline Json deptoJson(qint64 id, const char* nombre, const char* eliminado = "N") {
    return Json{{"idDepartamento", id}, {"nombreDepartamento", nombre}, {"eliminado", eliminado}};
}

inline Json categoriaJson(std::optional<qint64> id, qint64 idDepto, const char* nombre,
                          std::optional<const char*> nombreDepto, qint64 orden = 0) {
    Json c{{"idDepartamento", idDepto}, {"nombreCategoria", nombre}, {"orden", orden}, {"eliminado", "N"}};
    if (id) c["idCategoriaArticulo"] = *id;
    if (nombreDepto) c["nombreDepartamento"] = *nombreDepto;
    return c;
}

inline Json etiquetaJson(qint64 id, const char* nombre, qint64 idGrupo, std::optional<qint64> idSubGrupo = std::nullopt) {
    Json e{{"idEtiqueta", id}, {"nombreEtiqueta", nombre}, {"idGrupoEtiqueta", idGrupo}, {"eliminado", "N"}};
    if (idSubGrupo) e["idSubGrupo"] = *idSubGrupo;
    return e;
}

inline Json grupoJson(qint64 id, const char* nombre, std::optional<qint64> idDepto = std::nullopt,
                      std::optional<qint64> idCat = std::nullopt, Json etiquetas = Json::array()) {
    Json g{{"idGrupoEtiqueta", id}, {"nombreGrupo", nombre}, {"orden", 0}, {"permiteMultiples", "N"},
           {"eliminado", "N"}, {"etiquetas", std::move(etiquetas)}};
    if (idDepto) g["idDepartamento"] = *idDepto;
    if (idCat) g["idCategoriaArticulo"] = *idCat;
    return g;
}

inline Json subGrupoJson(qint64 id, qint64 idGrupo, const char* nombre, const char* eliminado = "N") {
    return Json{{"idSubGrupo", id}, {"idGrupoEtiqueta", idGrupo}, {"nombreSubGrupo", nombre}, {"eliminado", eliminado}};
}

template <class T> QList<T> listaDe(const Json& arreglo) {
    QList<T> r;
    for (const Json& j : arreglo)
        r.push_back(T::fromJson(j));
    return r;
}

inline const QStringList kRutasCargaJerarquia{"/departamentos", "/categorias-articulo", "/subcategorias-articulo",
                                              "/subgrupos", "/grupos-etiquetas"};

} // namespace nuvra::pruebas
