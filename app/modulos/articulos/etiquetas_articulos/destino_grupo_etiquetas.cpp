/*
 * Builds the places a tag group can be moved to and decides whether a given group may go there.
 * Each factory fixes the kind and stores the ids it receives without checking them, so a
 * destination can exist with absent ids. The move check makes up for that: it first turns down the
 * group's current place, then demands the ids that the kind depends on.
 */
#include "modulos/articulos/etiquetas_articulos/destino_grupo_etiquetas.h"

#include "models/grupo_etiqueta.h"
#include "modulos/articulos/compartido/grupo_etiqueta_util.h"

namespace nuvra {

DestinoGrupoEtiquetas DestinoGrupoEtiquetas::global() {
    return DestinoGrupoEtiquetas(TipoDestinoGrupoEtiquetas::global,
                                 QStringLiteral("Globales de departamentos"));
}

DestinoGrupoEtiquetas DestinoGrupoEtiquetas::compartido(std::optional<qint64> idDepartamento,
                                                        QString titulo) {
    DestinoGrupoEtiquetas d(TipoDestinoGrupoEtiquetas::compartidoDepartamento, std::move(titulo));
    d.idDepartamento_ = idDepartamento;
    return d;
}

DestinoGrupoEtiquetas DestinoGrupoEtiquetas::compartidoCategoria(std::optional<qint64> idCategoriaArticulo,
                                                                 std::optional<qint64> idDepartamento,
                                                                 QString titulo) {
    DestinoGrupoEtiquetas d(TipoDestinoGrupoEtiquetas::compartidoCategoria, std::move(titulo));
    d.idDepartamento_ = idDepartamento;
    d.idCategoriaArticulo_ = idCategoriaArticulo;
    return d;
}

DestinoGrupoEtiquetas DestinoGrupoEtiquetas::categoria(std::optional<qint64> idCategoriaArticulo,
                                                       std::optional<qint64> idDepartamento, QString titulo) {
    DestinoGrupoEtiquetas d(TipoDestinoGrupoEtiquetas::categoria, std::move(titulo));
    d.idDepartamento_ = idDepartamento;
    d.idCategoriaArticulo_ = idCategoriaArticulo;
    return d;
}

DestinoGrupoEtiquetas DestinoGrupoEtiquetas::subCategoria(std::optional<qint64> idCategoriaArticulo,
                                                          std::optional<qint64> idDepartamento,
                                                          std::optional<qint64> idSubCategoriaArticulo,
                                                          QString titulo) {
    DestinoGrupoEtiquetas d(TipoDestinoGrupoEtiquetas::subCategoria, std::move(titulo));
    d.idDepartamento_ = idDepartamento;
    d.idCategoriaArticulo_ = idCategoriaArticulo;
    d.idSubCategoriaArticulo_ = idSubCategoriaArticulo;
    return d;
}

bool DestinoGrupoEtiquetas::esMismaUbicacionQue(const GrupoEtiqueta& grupo) const {
    // The global place has no ids to compare, so a group is there when it has neither department
    // nor category; its subcategory is not looked at.
    if (tipo_ == TipoDestinoGrupoEtiquetas::global)
        return !idPuesto(grupo.idDepartamento) && !idPuesto(grupo.idCategoriaArticulo);
    // El departamento ha de ser exactamente el mismo, sin igualar ausentes.
    if (grupo.idDepartamento != idDepartamento_) return false;
    switch (tipo_) {
    case TipoDestinoGrupoEtiquetas::compartidoDepartamento:
        return !idPuesto(grupo.idCategoriaArticulo);
    case TipoDestinoGrupoEtiquetas::compartidoCategoria:
        return grupo.idCategoriaArticulo == idCategoriaArticulo_ && !idPuesto(grupo.idSubCategoriaArticulo);
    // Serves both categoria and subCategoria. The categoria factory leaves the subcategory empty,
    // so only a group without one matches: a group in department 3, category 8 and no subcategory
    // is already at categoria(8, 3), but not at subCategoria(8, 3, 5).
    default:
        return grupo.idCategoriaArticulo == idCategoriaArticulo_ &&
               grupo.idSubCategoriaArticulo == idSubCategoriaArticulo_;
    }
}

// The requirements grow with depth: global needs no id, a shared department needs its department,
// the category kinds also need a category, and subCategoria needs all three. Each early return
// relies on the checks above it, so a new kind must be placed according to the ids it needs.
bool puedeMoverGrupoADestino(const GrupoEtiqueta& grupo, const DestinoGrupoEtiquetas& destino) {
    if (destino.esMismaUbicacionQue(grupo)) return false;
    if (destino.tipo() == TipoDestinoGrupoEtiquetas::global) return true;
    if (!idPuesto(destino.idDepartamento())) return false;
    if (destino.tipo() == TipoDestinoGrupoEtiquetas::compartidoDepartamento) return true;
    if (!idPuesto(destino.idCategoriaArticulo())) return false;
    if (destino.tipo() == TipoDestinoGrupoEtiquetas::subCategoria &&
        !idPuesto(destino.idSubCategoriaArticulo()))
        return false;
    return true;
}

} // namespace nuvra
