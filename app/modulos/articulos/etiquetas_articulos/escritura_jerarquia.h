#pragma once

#include "core/ui/avisar_fallo.h"
#include "marco/controlador.h"
#include "marco/resultado.h"

#include <QString>
#include <qcoro/qcorotask.h>

// Lo que comparten las escrituras del editor de etiquetas.
namespace nuvra::jerarquia {

inline const QString kError = QStringLiteral("Error");
inline const QString kListo = QStringLiteral("Listo");
inline const QString kValidacion = QStringLiteral(u"Validación");

// Espera la petición; si falla avisa con el texto técnico (o el propio de la escritura)
// y da false. Va ligada al editor: cerrado mientras espera, no avisa nada.
template <class T>
QCoro::Task<bool> intentar([[maybe_unused]] Controlador& editor, QCoro::Task<T> peticion, QString falla) {
    const auto hecho = co_await nuvra::intentar(peticion);
    if (hecho) co_return true;
    avisarFallo(hecho, {.titulo = kError, .siNo = falla, .texto = TextoDeFallo::tecnico});
    co_return false;
}

inline QString entreComillas(const QString& nombre) {
    return u'"' + nombre + u'"';
}

} // namespace nuvra::jerarquia
