#pragma once

#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// La lectura térmica del teléfono. El escritorio no tiene de dónde sacarla: contesta nada en
// el acto, así las reglas de calor de la captura nunca cambian de estado.
class GpsDaemonBridge {
public:
    GpsDaemonBridge() = delete;

    struct LecturaTermica {
        std::optional<double> bateriaC;
        std::optional<int> estadoTermico;
    };

    static QCoro::Task<std::optional<LecturaTermica>> leerTermica() { co_return std::nullopt; }
};

} // namespace nuvra
