/*
 * Keeps the process-wide hooks in one function-local static, built empty on first use and emptied
 * by assignment.
 */
#include "core/auth/ganchos_sesion.h"

namespace nuvra {

GanchosSesion& GanchosSesion::actuales() {
    static GanchosSesion g;
    return g;
}

void GanchosSesion::limpiar() {
    actuales() = GanchosSesion{};
}

QString GanchosSesion::rutaVisible() {
    const auto& f = actuales().rutaActual;
    return f ? f() : QString();
}

} // namespace nuvra
