/*
 * Moves the user between the sales shell's tabs and the screens left in the background. One
 * process-wide optional link, set by ponerEnlaceShell, supplies the tab property and the selector;
 * without it, tab changes do nothing. Resuming a task and changing tab from the bar both first
 * drop the routes stacked over the shell. Discarding goes through a confirmation dialog before the
 * tasks service is touched.
 */
#include "core/tareas_pendientes/shell_nav_segura.h"

#include "core/auth/fuente_capacidades.h"
#include "core/auth/ganchos_sesion.h"
#include "core/navigation/rutas_shell.h"
#include "core/tareas_pendientes/tareas_pendientes_rutas.h"
#include "core/tareas_pendientes/tareas_pendientes_service.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/confirmacion_dialogo.h"
#include "marco/errores_globales.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"

#include <QDebug>
#include <QWidget>
#include <algorithm>
#include <exception>

namespace nuvra {

namespace {

std::optional<EnlaceShellVentas>& enlace() {
    static std::optional<EnlaceShellVentas> e;
    return e;
}


} // namespace

void ShellNavSegura::ponerEnlaceShell(std::optional<EnlaceShellVentas> e) {
    enlace() = std::move(e);
}

const std::optional<EnlaceShellVentas>& ShellNavSegura::enlaceShell() {
    return enlace();
}

// Needs both the link and the session hook: a link alone is not enough, and an unset hook counts
// as not registered. A true result also guarantees that the optional can be dereferenced, which
// irATabSeguro relies on.
bool ShellNavSegura::shellActivo() {
    const auto& registrado = GanchosSesion::actuales().shellVentasRegistrado;
    return enlace().has_value() && registrado && registrado();
}

void ShellNavSegura::volverAlShellSiHayRutasEncima() {
    auto* nav = Navegador::actual();
    if (!nav) return;
    const QStringList nombres = nav->nombres();
    // Going back needs a shell route as its stopping point, so a stack without one is left as it
    // is. With shell, A, B the navigator is asked to go back until the shell; with the shell
    // already on top nothing moves.
    if (std::none_of(nombres.begin(), nombres.end(), [](const QString& n) { return esRutaShellVentas(n); }))
        return;
    if (esRutaShellVentas(nav->nombreActual())) return;
    nav->volverHasta([](const RutaAbierta& r) { return esRutaShellVentas(r.nombre); });
}

QCoro::Task<> ShellNavSegura::retomar(TareaPendiente tarea) {
    const QString ruta = TareasPendientesRutas::normalizar(tarea.ruta);
    // Shell tabs are refused along with empty routes: a tab is chosen through the link, not opened
    // as a stacked route.
    if (ruta.isEmpty() || TareasPendientesRutas::esTabShell(ruta)) {
        AppSnackbar::banner(QStringLiteral("Pendiente"), QStringLiteral("No se puede retomar esa pantalla."));
        co_return;
    }
    try {
        volverAlShellSiHayRutasEncima();
        QVariantMap args = tarea.args;
        // Inserted after copying the stored arguments, so these two values win over any saved
        // under the same keys. The task itself is not removed from the service here.
        args.insert(QStringLiteral("restaurarPendiente"), true);
        args.insert(QStringLiteral("idTareaPendiente"), tarea.id);
        auto* nav = Navegador::actual();
        // A refused navigation is turned into an exception so that it shares the log entry and
        // banner of the other failures.
        if (!nav || !nav->irA(ruta, args)) throw std::runtime_error("la ruta no se abrió");
    } catch (...) {
        qDebug().noquote() << QStringLiteral("ShellNavSegura.retomar: ") +
                                  textoDeExcepcion(std::current_exception(), QStringLiteral("error desconocido"));
        AppSnackbar::banner(QStringLiteral("Pendiente"),
                            QStringLiteral("No se pudo abrir la pantalla pendiente."));
    }
}

QCoro::Task<> ShellNavSegura::descartarConConfirmacion(QWidget* context, TareaPendiente tarea) {
    ConfirmacionDialogo::Opciones opciones;
    opciones.context = context;
    opciones.enTarjeta = true;
    opciones.destructiva = true;
    auto tarea2 = ConfirmacionDialogo::mostrar(
        QStringLiteral("¿Descartar «") + tarea.titulo +
            QStringLiteral("»? Se perderá el avance guardado en segundo plano."),
        QStringLiteral("Descartar"), QStringLiteral("Descartar pendiente"), opciones);
    const bool ok = co_await std::move(tarea2);
    if (!ok) co_return;
    // The service is looked up only once the dialog has closed, so no pointer to it is held across
    // the wait.
    if (auto* s = buscarSiExiste<TareasPendientesService>()) s->descartar(tarea.id);
}

QCoro::Task<bool> ShellNavSegura::descartarTodasConConfirmacion(QWidget* context) {
    auto* s = buscarSiExiste<TareasPendientesService>();
    // With nothing pending there is no dialog, and the answer is false, the same as when the user
    // declines.
    if (!s || s->cantidad() < 1) co_return false;
    const int n = s->cantidad();
    const QString texto =
        n == 1 ? QStringLiteral("¿Cerrar la pantalla en segundo plano? Se perderá el avance guardado.")
               : QStringLiteral("¿Cerrar las %1 pantallas en segundo plano? Se perderá el avance guardado.")
                     .arg(n);
    ConfirmacionDialogo::Opciones opciones;
    opciones.context = context;
    opciones.enTarjeta = true;
    opciones.destructiva = true;
    auto pregunta = ConfirmacionDialogo::mostrar(texto, QStringLiteral("Cerrar todo"),
                                                 QStringLiteral("Cerrar todo"), opciones);
    if (!co_await std::move(pregunta)) co_return false;
    // Looked up again because the service may have gone while the dialog was open; the earlier
    // pointer must not be used after the wait.
    auto* vivo = buscarSiExiste<TareasPendientesService>();
    if (!vivo) co_return false;
    vivo->descartarTodo();
    co_return true;
}

void ShellNavSegura::irATabDesdeBarra(int indice) {
    volverAlShellSiHayRutasEncima();
    irATabSeguro(indice);
}

void ShellNavSegura::irATabSeguro(int indice) {
    if (!shellActivo()) return;
    const auto& e = *enlace();
    const VentasShellTab tab = tabDesdeIndiceSeguro(indice);
    QProperty<int>* actual = e.tabActual ? e.tabActual() : nullptr;
    // The comparison uses the permitted tab, not the requested one: asking for a denied tab while
    // on inicio resolves to inicio and selects nothing.
    if (actual && actual->value() == static_cast<int>(tab)) return;
    if (e.seleccionarTab) e.seleccionarTab(tab);
}

VentasShellTab ShellNavSegura::tabDesdeIndiceSeguro(int indice) {
    // Clamping comes before the cast so that the value always names a declared tab: -1 becomes 0
    // (inicio), and 7 becomes 3 (crearVenta), which still has to pass the permission check.
    return tabPermitido(static_cast<VentasShellTab>(std::clamp(indice, 0, 3)));
}

// A denied tab falls back to inicio, which needs no capability and so returns before the session's
// capabilities are read.
VentasShellTab ShellNavSegura::tabPermitido(VentasShellTab tab) {
    if (tab == VentasShellTab::inicio) return tab;
    const AppCapacidades c = FuenteCapacidades::deSesion();
    switch (tab) {
    case VentasShellTab::venta:
        return c.puedeTabVenta() ? tab : VentasShellTab::inicio;
    case VentasShellTab::productos:
        return c.puedeTabProductos() ? tab : VentasShellTab::inicio;
    case VentasShellTab::crearVenta:
        return c.tiene(QStringLiteral("pag.ventas.crear")) ? tab : VentasShellTab::inicio;
    case VentasShellTab::inicio:
        break;
    }
    return VentasShellTab::inicio;
}

} // namespace nuvra
