#pragma once

#include "models/etiqueta.h"
#include "models/grupo_etiqueta.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class ApiGrupoEtiquetaService;

// Cómo pregunta y avisa la creación al vuelo de una etiqueta. Sin `pedirNombre` se abre la
// página "Nueva etiqueta en …" sobre `context`; sin `avisar` se usa el aviso del programa.
struct OpcionesEtiquetaRapida {
    std::function<QCoro::Task<std::optional<QString>>(QString nombreGrupo)> pedirNombre;
    std::function<void(QString titulo, QString mensaje)> avisar;
    QWidget* context = nullptr;
};

QString idempotencyKeyEtiquetaRapida(const QString& nombre);

// Pide el nombre, crea la etiqueta en el grupo (y en el subgrupo si su id es 1 o más) y
// avisa el resultado. Nada si el grupo no tiene id, si se cancela o si falla; quien llama
// recarga sus listas y elige la etiqueta nueva.
QCoro::Task<std::optional<Etiqueta>>
solicitarYCrearEtiquetaRapida(ApiGrupoEtiquetaService& api, GrupoEtiqueta grupo,
                              std::optional<qint64> idSubGrupo = std::nullopt,
                              OpcionesEtiquetaRapida opciones = {});

} // namespace nuvra
