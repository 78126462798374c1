/*
 * Answers access questions from the capabilities service registered at the moment of the call, or
 * from a role's defaults when there is none.
 */
#include "core/auth/fuente_capacidades.h"

#include "core/services/enlace_servicio.h"

namespace nuvra {

bool FuenteCapacidades::hayServicio() {
    return EnlaceServicio<FuenteCapacidades>::actual() != nullptr;
}

AppCapacidades FuenteCapacidades::deSesion(const std::optional<QString>& rolFallback) {
    if (auto* f = EnlaceServicio<FuenteCapacidades>::actual()) return f->capacidadesActuales();
    return AppCapacidades::desdeRol(rolFallback);
}

} // namespace nuvra
