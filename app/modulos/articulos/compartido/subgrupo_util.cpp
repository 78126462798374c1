#include "modulos/articulos/compartido/subgrupo_util.h"

#include "modulos/articulos/compartido/grupo_etiqueta_util.h"

#include <algorithm>

namespace nuvra {

namespace {

bool subGrupoActivo(const SubGrupo& s) {
    return !registroOculto(s.eliminado) && !esSubGrupoContenedorGlobales(s) && s.idGrupoEtiqueta > 0;
}

} // namespace

bool esSubGrupoContenedorGlobales(const SubGrupo& subGrupo) {
    return subGrupo.nombreSubGrupo.trimmed().toLower() == u"globales";
}

bool esEtiquetaGlobalDeSubGrupoIngreso(std::optional<qint64> idSubGrupo) {
    return !idPuesto(idSubGrupo);
}

QList<SubGrupo> subGruposParaComboIngreso(qint64 idGrupo, const QList<qint64>& idsGruposPermitidos,
                                          const QList<SubGrupo>& subGrupos) {
    QList<SubGrupo> salida;
    if (idGrupo < 1) return salida;
    QList<qint64> permitidos;
    for (qint64 id : idsGruposPermitidos)
        if (id > 0) permitidos.push_back(id);
    if (!permitidos.isEmpty() && !permitidos.contains(idGrupo)) return salida;
    for (const SubGrupo& s : subGrupos)
        if (subGrupoActivo(s) && s.idGrupoEtiqueta == idGrupo) salida.push_back(s);
    std::stable_sort(salida.begin(), salida.end(), [](const SubGrupo& a, const SubGrupo& b) {
        if (a.orden != b.orden) return a.orden < b.orden;
        return a.nombreSubGrupo.toLower() < b.nombreSubGrupo.toLower();
    });
    return salida;
}

} // namespace nuvra
