/*
 * Reaches the sales shell from elsewhere in the program, by two paths chosen with shellActivo.
 * With the shell registered, tab changes go through the callbacks held in its link; without it,
 * the tab travels in the route and its arguments. irATab and abrirShell call each other, but each
 * does so only in the state the other handles, so the exchange ends.
 */
#include "modulos/ventas/shell/ventas_shell_navigation.h"

#include "core/auth/ganchos_sesion.h"
#include "core/navigation/app_nav.h"
#include "core/navigation/rutas_shell.h"
#include "marco/navegacion/navegador.h"

namespace nuvra {

bool VentasShellNavigation::shellActivo() {
    return ShellNavSegura::shellActivo();
}

bool VentasShellNavigation::esRutaShell(const QString& ruta) {
    return esRutaShellVentas(ruta);
}

// Inicio has no slug: abrirShell takes the empty result as a plain "/" without a query.
QString VentasShellNavigation::slugTab(VentasShellTab tab) {
    switch (tab) {
    case VentasShellTab::venta:
        return QStringLiteral("venta");
    case VentasShellTab::productos:
        return QStringLiteral("productos");
    case VentasShellTab::crearVenta:
        return QStringLiteral("crear");
    case VentasShellTab::inicio:
        break;
    }
    return {};
}

void VentasShellNavigation::irATab(VentasShellTab tab) {
    if (!shellActivo()) {
        abrirShell(tab);
        return;
    }
    // The link may exist before its callback is set; the request is then dropped without
    // navigating.
    const auto& enlace = ShellNavSegura::enlaceShell();
    if (enlace && enlace->seleccionarTab) enlace->seleccionarTab(tab);
}

void VentasShellNavigation::abrirShell(VentasShellTab tab) {
    if (!shellActivo()) {
        // The hook may be unset, and running it may still leave no shell, so the state is asked
        // again afterwards.
        const auto registrar = GanchosSesion::actuales().registrarDependenciasShellVentas;
        if (registrar) registrar();
    }
    if (shellActivo()) {
        irATab(tab);
        return;
    }
    // Sin shell que registrar se llega a "/" con la pestaña en la dirección y en los
    // argumentos, que el shell lee al entrar.
    auto* nav = Navegador::actual();
    if (!nav) return;
    const QString slug = slugTab(tab);
    if (slug.isEmpty()) {
        nav->irA(QStringLiteral("/"));
    } else {
        nav->irA(QStringLiteral("/?tab=") + slug, QVariantMap{{QStringLiteral("tab"), slug}});
    }
}

void VentasShellNavigation::volverAlShellSiHayRutasEncima() {
    if (!shellActivo()) return;
    // With no navigator the current route is unknown, and the fallback of AppNav decides.
    auto* nav = Navegador::actual();
    if (nav && esRutaShell(nav->rutaActual())) return;
    AppNav::popUntilRouteOrFallback(QStringLiteral("/"), QStringLiteral("/"));
}

QCoro::Task<> VentasShellNavigation::irACrearVentaConArgumentos(QVariantMap argumentos) {
    if (shellActivo()) {
        volverAlShellSiHayRutasEncima();
        // A copy, not the reference irATab uses, because this coroutine suspends while the editor
        // works.
        const auto enlace = ShellNavSegura::enlaceShell();
        if (enlace && enlace->irACrearVentaConArgumentos) {
            auto tarea = enlace->irACrearVentaConArgumentos(argumentos);
            co_await std::move(tarea);
        } else if (enlace && enlace->seleccionarTab) {
            enlace->seleccionarTab(VentasShellTab::crearVenta);
        }
        co_return;
    }
    // Without the shell nothing is awaited: the task ends once the navigation has been requested.
    if (auto* nav = Navegador::actual()) nav->irA(QStringLiteral("/crear-venta"), argumentos);
}

void VentasShellNavigation::irAHistorialTrasDocumento() {
    if (shellActivo()) {
        irATab(VentasShellTab::venta);
        return;
    }
    auto* nav = Navegador::actual();
    if (!nav) return;
    const QStringList nombres = nav->nombres();
    // The entry below the top one: {"/historial-ventas", "/crear-venta"} gives
    // "/historial-ventas", so closing the top is enough to return to the list.
    const QString anterior = nombres.size() >= 2 ? nombres.at(nombres.size() - 2).trimmed() : QString();
    if (!esRutaShell(anterior) && anterior != QStringLiteral("/historial-ventas")) {
        nav->reemplazarCon(QStringLiteral("/?tab=venta"),
                           QVariantMap{{QStringLiteral("tab"), QStringLiteral("venta")}});
        return;
    }
    AppNav::cerrarTope();
    // Asked again because closing the top entry may have changed the state seen at the start.
    if (shellActivo()) irATab(VentasShellTab::venta);
}

} // namespace nuvra
