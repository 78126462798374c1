/*
 * Keeps the shell's selected tab and decides what reloads when it changes. On start it publishes a
 * link through which other code reads the tab, selects one or builds the bar, and then picks the
 * first tab from the route. Later changes go through one selection method that checks the session,
 * stores the index and launches the reload for that tab. Returning to the route and the system
 * Back action both build on that method.
 */
#include "modulos/ventas/shell/ventas_shell_controller.h"

#include "core/auth/ganchos_sesion.h"
#include "core/navigation/auth_middleware.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/navegacion/ruta.h"
#include "marco/registro.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/home/home_controller.h"
#include "modulos/ventas/shell/ventas_shell_bottom_bar.h"
#include "modulos/ventas/shell/ventas_shell_piezas.h"

#include <QTimer>

namespace nuvra {

namespace {

const QString kRutaLogin = QStringLiteral("/auth-usuarios");

void irAlLoginLimpiando() {
    if (auto* nav = Navegador::actual()) nav->reemplazarTodoCon(kRutaLogin);
}

QString consultaTab(const QString& ruta) {
    return ruta::parametrosDeConsulta(ruta).value(QStringLiteral("tab"));
}

} // namespace

void VentasShellController::onInit() {
    // Published before the session check, so the link exists even when start ends at the login.
    // Its functions look the controller up on each call rather than capture it: once it is gone
    // they return null or do nothing.
    ShellNavSegura::ponerEnlaceShell(EnlaceShellVentas{
        .tabActual =
            [] {
                auto* c = buscarSiExiste<VentasShellController>();
                return c ? &c->indiceTab : nullptr;
            },
        .seleccionarTab =
            [](VentasShellTab tab) {
                if (auto* c = buscarSiExiste<VentasShellController>()) c->seleccionarTab(tab);
            },
        .crearBarraInferior = [](int indice, std::function<void(int)> alTocar) -> QWidget* {
            return new VentasShellBottomBar(indice, std::move(alTocar));
        },
        .irACrearVentaConArgumentos = [](QVariantMap argumentos) -> QCoro::Task<> {
            if (auto* c = buscarSiExiste<VentasShellController>())
                return c->irACrearVentaConArgumentos(std::move(argumentos));
            // A task that finishes at once, so the caller can await the result in both cases.
            return []() -> QCoro::Task<> { co_return; }();
        },
    });

    if (!AuthMiddleware::haySesion()) {
        // The redirect waits for the next turn of the event loop instead of navigating during
        // initialisation, and looks at the visible route again because the login may be showing by
        // then.
        QTimer::singleShot(0, [] {
            if (GanchosSesion::rutaVisible() != kRutaLogin) irAlLoginLimpiando();
        });
        return;
    }
    auto* nav = Navegador::actual();
    const VentasShellTab tab =
        nav ? resolverTabInicial(nav->rutaActual(), nav->argumentos()) : VentasShellTab::inicio;
    // Sets the index directly, so start does not launch the reload that selecting a tab does.
    indiceTab = static_cast<int>(tab);
}

// Withdraws the link, so nobody reaches the shell through it after closing.
void VentasShellController::onClose() {
    ShellNavSegura::ponerEnlaceShell(std::nullopt);
}

// The address wins over the arguments: "/?tab=productos" is resolved by its slug whatever the
// arguments say. Only a missing or blank query lets the "tab" argument decide, as a number or as a
// slug.
VentasShellTab VentasShellController::resolverTabInicial(const QString& ruta, const QVariant& argumentos) {
    const QString consulta = consultaTab(ruta);
    if (!consulta.trimmed().isEmpty()) return VentasShellTabs::desdeSlug(consulta);
    if (argumentos.typeId() != QMetaType::QVariantMap) return VentasShellTab::inicio;
    const QVariant valor = argumentos.toMap().value(QStringLiteral("tab"));
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const qint64 n = valor.toLongLong();
        // The range is checked before the cast: 2 becomes the tab with that value, while 0, 7 or a
        // negative number gives the home tab.
        return n >= 1 && n <= 3 ? static_cast<VentasShellTab>(n) : VentasShellTab::inicio;
    }
    case QMetaType::QString:
        return VentasShellTabs::desdeSlug(valor.toString());
    default:
        return VentasShellTab::inicio;
    }
}

// Without a session the index stays as it was and the whole navigation stack is replaced by the
// login. Selecting the tab already shown still reloads its data.
void VentasShellController::seleccionarTab(VentasShellTab tab) {
    if (!AuthMiddleware::haySesion()) {
        irAlLoginLimpiando();
        return;
    }
    indiceTab = static_cast<int>(tab);
    refrescarDatosDeTab_(tab);
}

// The reloads are launched and not awaited, so the tab changes without waiting for data. Each
// branch first makes sure its target exists, and the editor tab has nothing to reload.
void VentasShellController::refrescarDatosDeTab_(VentasShellTab tab) {
    switch (tab) {
    case VentasShellTab::inicio:
        if (auto* home = buscarSiExiste<HomeController>())
            lanzar(home->alEntrarAInicioAsync(), QStringLiteral("HomeController"));
        break;
    case VentasShellTab::productos:
        if (registrado<ListarArticulosController>()) {
            lanzar(buscar<ListarArticulosController>().cargarArticulos(),
                   QStringLiteral("ListarArticulosController.cargarArticulos"));
        }
        break;
    case VentasShellTab::venta: {
        // La recarga del historial al entrar a su ruta es la misma que la de la pestaña;
        // ella comprueba que su controlador exista.
        const auto recarga =
            GanchosSesion::actuales().recargasAlEntrarRuta.value(QStringLiteral("/historial-ventas"));
        if (recarga) recarga();
        break;
    }
    case VentasShellTab::crearVenta:
        break;
    }
}

void VentasShellController::refrescarAlVolverARuta() {
    auto* nav = Navegador::actual();
    const RutaAbierta* entrada = nav ? nav->tope() : nullptr;
    // La dirección con que se abrió el shell ("/?tab=productos") no le gana a la pestaña que el
    // usuario eligió después: al volver a esa misma entrada, Atrás regresa a donde estaba.
    const bool llegada = entrada && (!entradaConsultada_ || entradaConsultada_ != entrada->pagina);
    // Stored only after the comparison above; done earlier, each entry would look already
    // consulted and its query would never be read.
    if (entrada) entradaConsultada_ = entrada->pagina;
    const QString parametro = nav && llegada ? consultaTab(nav->rutaActual()) : QString();
    const VentasShellTab destino = VentasShellTabs::tabAlVolverAShell(parametro, tabActual());
    // The selection already reloads the target tab, so returning here avoids loading it twice.
    if (destino != tabActual()) {
        seleccionarTab(destino);
        return;
    }
    // With the tab unchanged, the three tabs that show loaded data are refreshed, whichever of
    // them is in view.
    for (VentasShellTab t : {VentasShellTab::inicio, VentasShellTab::productos, VentasShellTab::venta})
        refrescarDatosDeTab_(t);
}

// True means Back was used up by a tab change. From the editor, the first press goes to products,
// the second to home, and the third returns false and leaves the decision to the caller.
bool VentasShellController::manejarAtrasSistema() {
    switch (tabActual()) {
    case VentasShellTab::inicio:
        return false;
    case VentasShellTab::venta:
    case VentasShellTab::crearVenta:
        seleccionarTab(VentasShellTab::productos);
        return true;
    case VentasShellTab::productos:
        seleccionarTab(VentasShellTab::inicio);
        return true;
    }
    return false;
}

// Switches the tab first and then hands over the arguments; if no editor hook is installed, the
// tab change is all that happens.
QCoro::Task<> VentasShellController::irACrearVentaConArgumentos(QVariantMap argumentos) {
    seleccionarTab(VentasShellTab::crearVenta);
    // A copy held by the coroutine, so the function outlives the wait below even if the shared
    // pieces are replaced meanwhile.
    const auto aplicar = VentasShellPiezas::actuales().aplicarArgumentosEditor;
    if (!aplicar) co_return;
    auto tarea = aplicar(std::move(argumentos));
    co_await std::move(tarea);
}

} // namespace nuvra
