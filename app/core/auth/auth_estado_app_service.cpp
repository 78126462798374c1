/*
 * Runs the session steps that other modules registered as hooks, in a fixed order, at login, at
 * logout and when moving to the login screen. It keeps no state: each method reads the shared
 * GanchosSesion and skips a step whose hook is empty. Logout runs its steps one after another and
 * then removes the session's controllers and services.
 */
#include "core/auth/auth_estado_app_service.h"

#include "core/auth/ganchos_sesion.h"

namespace nuvra {

// These names are the lookup keys into quitasDeSesion, so they must match the registered ones
// exactly; a type that is not listed here is not removed by the logout.
const QStringList& AuthEstadoAppService::tiposDeSesion() {
    static const QStringList l{
        QStringLiteral("VentasShellController"),
        QStringLiteral("TareasPendientesService"),
        QStringLiteral("HomeController"),
        QStringLiteral("ListarArticulosController"),
        QStringLiteral("CrearVentaController"),
        QStringLiteral("HistorialVentasController"),
        QStringLiteral("MenuPrincipalVentasController"),
        QStringLiteral("PerfilController"),
        QStringLiteral("MenuReportesController"),
        QStringLiteral("AdministracionUsuariosController"),
        QStringLiteral("MonitoreoController"),
    };
    return l;
}

QCoro::Task<> AuthEstadoAppService::prepararTrasNuevoLogin() {
    // Copias: un gancho puede cambiar mientras se espera al anterior.
    const auto carrito = GanchosSesion::actuales().reiniciarCarritoTrasNuevoLogin;
    if (carrito) co_await carrito();
    // Read only now, so a hook replaced during the cart reset is the one that gets used.
    const auto empresas = GanchosSesion::actuales().cargarEmpresas;
    if (empresas) co_await empresas(true);
}

QCoro::Task<> AuthEstadoAppService::limpiarTrasCierreSesion() {
    const GanchosSesion g = GanchosSesion::actuales();
    if (g.detenerAgendaSesion) co_await g.detenerAgendaSesion();
    if (g.cancelarAvisosAgendaConocidos) co_await g.cancelarAvisosAgendaConocidos();
    if (g.reiniciarCarritoTrasCierreSesion) co_await g.reiniciarCarritoTrasCierreSesion();
    if (g.invalidarCachesIngresoRapido) g.invalidarCachesIngresoRapido();
    if (g.limpiarCapacidadesTrasCierreSesion) co_await g.limpiarCapacidadesTrasCierreSesion();
    if (g.limpiarTareasPendientesAlCerrarSesion) co_await g.limpiarTareasPendientesAlCerrarSesion();
    for (const QString& tipo : tiposDeSesion()) {
        // Looked up afresh for each type, unlike the snapshot above, so changes made during the
        // awaits or by an earlier removal count.
        const auto quitar = GanchosSesion::actuales().quitasDeSesion.value(tipo);
        if (!quitar) continue;
        try {
            quitar();
        } catch (...) {
            // Quitar lo de la sesión no puede dejar la sesión a medio cerrar.
        }
    }
}

QCoro::Task<> AuthEstadoAppService::navegarAlLogin() {
    const auto reemplazar = GanchosSesion::actuales().reemplazarTodoCon;
    if (!reemplazar || GanchosSesion::rutaVisible() == rutaLogin) co_return;
    auto tarea = reemplazar(rutaLogin);
    co_await std::move(tarea);
}

} // namespace nuvra
