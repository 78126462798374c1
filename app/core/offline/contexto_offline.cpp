/*
 * Answers who owns offline rows by asking a registered company query and the current session, and
 * treats any id of 0 or less as unknown.
 */
#include "core/offline/contexto_offline.h"

#include "marco/sesion_usuario.h"

namespace nuvra {

namespace {
// Built on first call, so a query can be registered at any point of startup.
ContextoOffline::Consulta& consultaEmpresa() {
    static ContextoOffline::Consulta c;
    return c;
}
std::optional<qint64> positivo(const ContextoOffline::Consulta& c) {
    // Calling an empty std::function throws, so an unset query is answered here.
    if (!c) return std::nullopt;
    const qint64 v = c();
    return v > 0 ? std::optional<qint64>(v) : std::nullopt;
}
std::optional<qint64> positivo(qint64 v) {
    return v > 0 ? std::optional<qint64>(v) : std::nullopt;
}
} // namespace

std::optional<qint64> ContextoOffline::empresaActiva() {
    return positivo(consultaEmpresa());
}
std::optional<qint64> ContextoOffline::usuarioActual() {
    return positivo(SesionUsuario::actual()->idUsuario());
}
IdentidadSesion ContextoOffline::duenoActual() {
    if (const IdentidadSesion* quien = TrabajoComprometido::comprometiendo()) return *quien;
    const auto sesion = SesionUsuario::actual();
    // With no company the identity carries 0, which empresaDe later turns back into nullopt.
    return IdentidadSesion{sesion->idUsuario(), empresaActiva().value_or(0), sesion->id()};
}
void ContextoOffline::ponerConsultaEmpresa(Consulta consulta) {
    // Copy first, move second: reversed, this slot would receive a moved-from query.
    consultaEmpresa() = consulta;
    SesionUsuario::ponerConsultaEmpresa(std::move(consulta));
}
void ContextoOffline::ponerConsultaUsuario(Consulta consulta) {
    // Sin sesión abierta, la sesión de este momento es la del usuario que diga la consulta.
    SesionUsuario::ponerConsultaUsuario(std::move(consulta));
}
std::optional<qint64> ContextoOffline::usuarioDe(const IdentidadSesion& quien) {
    return positivo(quien.idUsuario);
}
std::optional<qint64> ContextoOffline::empresaDe(const IdentidadSesion& quien) {
    return positivo(quien.idEmpresa);
}

} // namespace nuvra
