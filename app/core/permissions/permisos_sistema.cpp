/*
 * Keeps the process's single permission backend, created on first use, and implements the desktop
 * one, which answers granted without asking anything.
 */
#include "core/permissions/permisos_sistema.h"

namespace nuvra {

namespace {
std::shared_ptr<PermisosSistema>& permisosProceso() {
    static std::shared_ptr<PermisosSistema> p;
    return p;
}
} // namespace

std::shared_ptr<PermisosSistema> PermisosSistema::actual() {
    auto& p = permisosProceso();
    if (!p) p = std::make_shared<PermisosSistemaEscritorio>();
    return p;
}

void PermisosSistema::reemplazar(std::shared_ptr<PermisosSistema> permisos) {
    // Only the shared slot changes: whoever already holds the previous backend keeps it alive
    // until they let go of it. An empty slot is filled again by the next actual().
    permisosProceso() = std::move(permisos);
}

QCoro::Task<EstadoPermiso> PermisosSistemaEscritorio::estado(PermisoSistema) {
    co_return EstadoPermiso::concedido;
}

QCoro::Task<EstadoPermiso> PermisosSistemaEscritorio::pedir(PermisoSistema) {
    co_return EstadoPermiso::concedido;
}

QCoro::Task<> PermisosSistemaEscritorio::abrirAjustesDeLaApp() {
    co_return;
}

} // namespace nuvra
