#pragma once

#include "models/subgrupo.h"

#include <QList>
#include <optional>

namespace nuvra {

// Un subgrupo llamado "Globales" guarda las etiquetas de su grupo que no son de ninguno.
bool esSubGrupoContenedorGlobales(const SubGrupo& subGrupo);
// Una etiqueta sin subgrupo cuelga directo de su grupo.
bool esEtiquetaGlobalDeSubGrupoIngreso(std::optional<qint64> idSubGrupo);
// Los subgrupos que ofrece el combo de subgrupo para el grupo elegido: visibles, no
// "Globales", del grupo (si está entre los permitidos; sin permitidos, cualquiera), por
// `orden` y luego por el nombre en minúsculas, unidad de código por unidad de código.
QList<SubGrupo> subGruposParaComboIngreso(qint64 idGrupo, const QList<qint64>& idsGruposPermitidos,
                                          const QList<SubGrupo>& subGrupos);

} // namespace nuvra
