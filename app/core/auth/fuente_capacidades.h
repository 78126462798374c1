#pragma once

#include "core/auth/app_capacidades.h"
#include "core/services/enlace_servicio.h"

#include <QString>
#include <functional>
#include <optional>

namespace nuvra {

// Las capacidades de la sesión tal como las consulta el núcleo (la navegación, los avisos
// push, el GPS), sin conocer al servicio que las carga del servidor. Ese servicio la
// implementa y se da a conocer con EnlaceServicio<FuenteCapacidades>.
class FuenteCapacidades {
public:
    virtual ~FuenteCapacidades() = default;

    virtual AppCapacidades capacidadesActuales() const = 0;
    // Llama a `alCambiar` con cada cambio de las capacidades mientras el servicio vive. Una
    // sola vigilancia por nombre: si ya hay una con ese nombre, no pone otra.
    virtual void vigilarCambios(const QString& nombreVigia, std::function<void()> alCambiar) = 0;

    // ¿Hay servicio de capacidades registrado?
    static bool hayServicio() { return EnlaceServicio<FuenteCapacidades>::actual() != nullptr; }
    // Las del servicio registrado; sin él, las del rol dado (o "INSTALADOR").
    static AppCapacidades deSesion(const std::optional<QString>& rolFallback = std::nullopt) {
        if (auto* f = EnlaceServicio<FuenteCapacidades>::actual()) return f->capacidadesActuales();
        return AppCapacidades::desdeRol(rolFallback);
    }
};

} // namespace nuvra
