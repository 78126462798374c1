#include "core/offline/contexto_offline.h"

namespace nuvra {

namespace {
ContextoOffline::Consulta& consultaEmpresa() {
    static ContextoOffline::Consulta c;
    return c;
}
ContextoOffline::Consulta& consultaUsuario() {
    static ContextoOffline::Consulta c;
    return c;
}
std::optional<qint64> positivo(const ContextoOffline::Consulta& c) {
    if (!c) return std::nullopt;
    const qint64 v = c();
    return v > 0 ? std::optional<qint64>(v) : std::nullopt;
}
} // namespace

std::optional<qint64> ContextoOffline::empresaActiva() {
    return positivo(consultaEmpresa());
}
std::optional<qint64> ContextoOffline::usuarioActual() {
    return positivo(consultaUsuario());
}
void ContextoOffline::ponerConsultaEmpresa(Consulta consulta) {
    consultaEmpresa() = std::move(consulta);
}
void ContextoOffline::ponerConsultaUsuario(Consulta consulta) {
    consultaUsuario() = std::move(consulta);
}

} // namespace nuvra
