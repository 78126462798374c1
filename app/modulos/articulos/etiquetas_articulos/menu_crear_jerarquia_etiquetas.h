#pragma once

#include "models/grupo_etiqueta.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

// Lo que crea o quita el editor desde sus comandos generales, en su orden.
enum class TipoCrearJerarquiaEtiquetas { departamento, categoria, subCategoria, grupo, subGrupo, etiqueta };

// Lo que se elige en la hoja de quitar.
enum class AccionQuitarJerarquia { ocultar, eliminar };

// Las hojas de los comandos de crear y quitar del editor. Todas suben sobre la ventana
// principal; cerrarlas sin elegir no da nada.
QCoro::Task<std::optional<TipoCrearJerarquiaEtiquetas>> mostrarMenuCrearJerarquiaEtiquetas(QWidget* contexto);
QCoro::Task<std::optional<TipoCrearJerarquiaEtiquetas>>
mostrarMenuQuitarJerarquiaEtiquetas(QWidget* contexto);
// El aviso de que falta un nivel antes de crear, o nada si se puede crear.
std::optional<QString> avisoPrevioCrearJerarquia(qsizetype categorias, qsizetype departamentos,
                                                 qsizetype grupos, TipoCrearJerarquiaEtiquetas tipo);
// Una lista para elegir un registro: da el índice elegido. Sin detalles, solo la etiqueta.
QCoro::Task<std::optional<int>> mostrarSelectorListaJerarquia(QWidget* contexto, QString titulo,
                                                              QStringList etiquetas,
                                                              QStringList detalles = {});
// Ocultar o borrar para siempre; un nodo ya oculto solo ofrece borrarlo.
QCoro::Task<std::optional<AccionQuitarJerarquia>> mostrarAccionQuitarJerarquia(QWidget* contexto,
                                                                               QString titulo, bool yaOculto);
// Un diálogo con una opción por renglón y "Cancelar"; da el índice elegido.
QCoro::Task<std::optional<int>> mostrarDialogoEleccionJerarquia(QWidget* contexto, QString titulo,
                                                                QStringList opciones);

// Todas las etiquetas con id de los grupos, en orden, con el nombre de su grupo y sin subgrupo.
QList<Etiqueta> etiquetasPlanasDeGrupos(const QList<GrupoEtiqueta>& grupos);
bool estaOcultoJerarquia(const QString& eliminado);

} // namespace nuvra
