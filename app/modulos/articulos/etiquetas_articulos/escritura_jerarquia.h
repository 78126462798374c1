#pragma once

#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "marco/http/error_http.h"

#include <QString>
#include <qcoro/qcorotask.h>

// Lo que comparten las escrituras del editor de etiquetas.
namespace nuvra::jerarquia {

inline const QString kError = QStringLiteral("Error");
inline const QString kListo = QStringLiteral("Listo");
inline const QString kValidacion = QStringLiteral(u"Validación");

// Espera la petición; si falla avisa con el texto técnico (o el propio de la escritura)
// y da false.
template <class T> QCoro::Task<bool> intentar(QCoro::Task<T> peticion, QString falla) {
    try {
        co_await std::move(peticion);
        co_return true;
    } catch (const ErrorHttp& e) {
        AppSnackbar::banner(kError, mensajeDesdeDio(e));
    } catch (...) {
        AppSnackbar::banner(kError, falla);
    }
    co_return false;
}

inline QString entreComillas(const QString& nombre) {
    return u'"' + nombre + u'"';
}

} // namespace nuvra::jerarquia
