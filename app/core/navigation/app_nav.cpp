/*
 * Closes dialogs and routes, or opens a fallback route when there is nothing to go back to. Most
 * requests pass through ejecutarCuandoNavegacionEsteEstable, which runs them at once outside a
 * frame and otherwise puts them off, so a caller may get its answer before the navigation happens.
 * Deferred actions look up the navigator and the dialogs again when they run. An open dialog takes
 * precedence over the route below it, and a request for the sales shell while it is already
 * showing becomes a refresh.
 */
#include "core/navigation/app_nav.h"

#include "core/auth/ganchos_sesion.h"
#include "core/diagnostics/app_console_service.h"
#include "core/navigation/rutas_shell.h"
#include "core/ui/dialogo_kit.h"
#include "marco/aplicacion.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"

#include <QApplication>
#include <QDialog>
#include <any>
#include <functional>

namespace nuvra {

namespace {

constexpr int kMaximoAplazamientos = 4;

void logInfo(const QString& mensaje) {
    if (auto* consola = buscarSiExiste<AppConsoleService>())
        consola->registrarInfo(mensaje, QStringLiteral("Navegacion"));
}

bool faseNavegacionNoSegura() {
    return AplicacionNuvra::enFotograma();
}

// Ahora si es seguro; si no, tras cada uno de los siguientes fotogramas, hasta cuatro.
void ejecutarCuandoNavegacionEsteEstable(std::function<void()> accion, int intento = 0) {
    if (!faseNavegacionNoSegura()) {
        try {
            accion();
        } catch (...) {
            // Navegar nunca debe tumbar a quien lo pidió.
        }
        return;
    }
    // The check is made with intento from 0 to 4. If all five find a frame in progress, the action
    // is dropped without a log entry.
    if (intento >= kMaximoAplazamientos) return;
    // The lambda is mutable so that the action can be moved on to the next attempt instead of
    // copied.
    AplicacionNuvra::alTerminarFotograma(qApp, [accion = std::move(accion), intento]() mutable {
        ejecutarCuandoNavegacionEsteEstable(std::move(accion), intento + 1);
    });
}

QDialog* dialogoAbierto() {
    // The kit's top layer is asked for first; Qt's active modal widget counts only if it is a
    // visible QDialog.
    if (DialogoKit* capa = DialogoKit::tope()) return capa;
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return d && d->isVisible() ? d : nullptr;
}

void cerrarDialogo(QDialog* d, const QVariant& resultado) {
    if (auto* kit = qobject_cast<DialogoKit*>(d)) {
        // A DialogoKit gets the QVariant wrapped in the any, so the reader has to extract a
        // QVariant; without a valid result the any is empty. A plain QDialog is rejected and the
        // result is not delivered.
        kit->cerrarCon(resultado.isValid() ? std::any(resultado) : std::any());
    } else {
        d->reject();
    }
}

bool puedeCerrarAlgo(const Navegador* nav) {
    return dialogoAbierto() || (nav && nav->puedeVolver());
}

// Cierra el diálogo de arriba o, sin diálogo, la ruta de arriba.
bool cerrarTopeAhora(const QVariant& resultado) {
    if (QDialog* d = dialogoAbierto()) {
        cerrarDialogo(d, resultado);
        return true;
    }
    auto* nav = Navegador::actual();
    return nav && nav->volver(resultado);
}

QString rutaDelNavegador() {
    auto* nav = Navegador::actual();
    return nav ? nav->rutaActual() : QString();
}

bool yaEnRutaShellVentas(const QString& ruta) {
    // The query is cut off before comparing, so "/menu-principal-ventas?x=1" also asks for the
    // shell. The current route may then be any shell route, not just the one requested.
    const QString nombre = ruta.section(QLatin1Char('?'), 0, 0).trimmed();
    const bool pideShell =
        nombre == QStringLiteral("/") || nombre == QStringLiteral("/menu-principal-ventas");
    return pideShell && esRutaShellVentas(rutaDelNavegador().trimmed());
}

void refrescarShell() {
    const GanchosSesion& g = GanchosSesion::actuales();
    if (g.shellVentasRegistrado && g.shellVentasRegistrado() && g.refrescarShellAlVolverARuta)
        g.refrescarShellAlVolverARuta();
}

void popSeguroNavigator(const QVariant& resultado) {
    ejecutarCuandoNavegacionEsteEstable([resultado] {
        // Frames may have passed since popRoute checked, so the navigator and what can be closed
        // are checked again before popping.
        auto* nav = Navegador::actual();
        if (!nav) {
            logInfo(QStringLiteral("Pop cancelado: el navegador ya no existe"));
        } else if (puedeCerrarAlgo(nav)) {
            logInfo(QStringLiteral("Pop ejecutado"));
            cerrarTopeAhora(resultado);
        } else {
            logInfo(QStringLiteral("Pop cancelado: no hay rutas para regresar"));
        }
    });
}

void abrirEnLugarDeLaActual(const QString& ruta) {
    ejecutarCuandoNavegacionEsteEstable([ruta] {
        auto* nav = Navegador::actual();
        // Opening the route already showing would only rebuild it, so that request is ignored. The
        // comparison uses the whole text, query included.
        if (!nav || nav->rutaActual() == ruta) return;
        nav->reemplazarCon(ruta);
    });
}

void popUntilRouteOrFallbackInmediato(const QString& routeName, const QString& fallbackRoute) {
    const QString nombre = routeName.trimmed();
    if (nombre.isEmpty()) {
        logInfo(QStringLiteral("popUntil cancelado: nombre de ruta vacío"));
        return;
    }
    // This returns before any dialog is closed or any route is popped.
    if (yaEnRutaShellVentas(nombre)) {
        logInfo(QStringLiteral("popUntil omitido: el shell de ventas ya está a la vista"));
        refrescarShell();
        return;
    }
    bool encontrada = false;
    try {
        // Los diálogos están encima de cualquier ruta.
        for (int i = 0; i < 16 && dialogoAbierto(); ++i)
            cerrarDialogo(dialogoAbierto(), {});
        if (auto* nav = Navegador::actual()) encontrada = nav->volverHastaRuta(nombre);
    } catch (...) {
        encontrada = false;
    }
    if (encontrada) {
        logInfo(QStringLiteral("Regreso a %1 exitoso").arg(nombre));
        return;
    }
    const QString fallback = fallbackRoute.trimmed();
    if (fallback.isEmpty()) {
        logInfo(QStringLiteral("popUntil sin coincidencia para %1 y sin fallbackRoute").arg(nombre));
        return;
    }
    // The fallback gets the same shell check as the requested route, so the shell is refreshed and
    // not replaced by itself.
    if (yaEnRutaShellVentas(fallback)) {
        logInfo(QStringLiteral(u"Fallback omitido: destino es shell y ya está activo"));
        refrescarShell();
        return;
    }
    logInfo(QStringLiteral("Fallback a %1").arg(fallback));
    abrirEnLugarDeLaActual(fallback);
}

} // namespace

bool AppNav::hayDialogoAbierto() {
    return dialogoAbierto() != nullptr;
}

// Acts at once, without waiting for the frame to end, and returns whether something was closed. It
// needs a navigator even when the thing to close is a dialog.
bool AppNav::cerrarTope(const QVariant& result) {
    auto* nav = Navegador::actual();
    if (!nav) {
        logInfo(QStringLiteral("cerrarTope cancelado: no hay navegador"));
        return false;
    }
    if (puedeCerrarAlgo(nav)) return cerrarTopeAhora(result);
    logInfo(QStringLiteral("cerrarTope cancelado: no hay rutas para cerrar"));
    return false;
}

bool AppNav::popRoute(const QVariant& result) {
    auto* nav = Navegador::actual();
    if (!nav) {
        logInfo(QStringLiteral("Pop cancelado: context nulo"));
        return false;
    }
    if (puedeCerrarAlgo(nav)) {
        // True means that there was something to close and the pop was requested; it may still be
        // waiting for a frame to end.
        popSeguroNavigator(result);
        return true;
    }
    logInfo(QStringLiteral(u"Pop cancelado: el navegador no puede regresar"));
    return false;
}

void AppNav::popRouteOrFallback(const OpcionesFallback& opciones) {
    if (popRoute(opciones.result)) {
        logInfo(QStringLiteral(u"Regresar atrás exitoso"));
        return;
    }
    const QString fallback = opciones.fallbackRoute.trimmed();
    if (fallback.isEmpty()) {
        logInfo(QStringLiteral("No se pudo regresar y no hay fallbackRoute"));
        return;
    }
    logInfo(QStringLiteral("Fallback a %1").arg(fallback));
    if (opciones.clearStack) {
        // Clearing the stack replaces every route and, unlike the other branch, does so even if
        // the fallback is already the current route.
        ejecutarCuandoNavegacionEsteEstable([fallback] {
            if (auto* nav = Navegador::actual()) nav->reemplazarTodoCon(fallback);
        });
    } else {
        abrirEnLugarDeLaActual(fallback);
    }
}

void AppNav::popUntilRouteOrFallback(const QString& routeName, const QString& fallbackRoute) {
    // The names are captured by value because the action may run after the caller's strings are
    // gone.
    ejecutarCuandoNavegacionEsteEstable(
        [routeName, fallbackRoute] { popUntilRouteOrFallbackInmediato(routeName, fallbackRoute); });
}

void AppNav::volverAlShellVentasSiHaceFalta() {
    // "/" is both the target and the fallback: if volverHastaRuta does not find it in the stack,
    // it is opened in place of the current route.
    if (!esRutaShellVentas(rutaDelNavegador()))
        popUntilRouteOrFallback(QStringLiteral("/"), QStringLiteral("/"));
}

void AppNav::closeDialogIfOpen() {
    // cerrarTope also closes routes, so without this check a call with no dialog open would go
    // back one screen.
    if (!dialogoAbierto()) {
        logInfo(QStringLiteral("closeDialogIfOpen sin dialogo activo"));
        return;
    }
    logInfo(QStringLiteral("Cerrando dialogo activo"));
    ejecutarCuandoNavegacionEsteEstable([] { cerrarTope(); });
}

} // namespace nuvra
