#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

// La página para nombrar una etiqueta nueva de un grupo: "Cancelar" no da nada; "Agregar"
// da el nombre recortado y, en blanco, no cierra.
QCoro::Task<std::optional<QString>> mostrarDialogoCrearEtiquetaRapida(QString nombreGrupo,
                                                                      QWidget* context = nullptr);

} // namespace nuvra
