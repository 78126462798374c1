#pragma once

#include <QtGlobal>
#include <optional>

namespace nuvra {

// La empresa que manda un trabajo en segundo plano cuando una petición no nombra la suya.
// Vacía salvo mientras corre ese trabajo.
class ApiDioBackgroundOverrides {
public:
    static inline std::optional<qint64> idEmpresa;
    static void limpiar() { idEmpresa.reset(); }
};

} // namespace nuvra
