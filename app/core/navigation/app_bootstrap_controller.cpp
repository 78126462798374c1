/*
 * Runs the start decision as one static coroutine that ends in irAlLogin_ or irAShell_ and then
 * launches the background steps without waiting for them. onInit only schedules it. The session is
 * read through AuthRepository, and the shell is prepared and refreshed through the GanchosSesion
 * hooks, which may be unset and are tested before being called. A failure in the main block leads
 * to a second decision that looks only at the saved session.
 */
#include "core/navigation/app_bootstrap_controller.h"

#include "core/auth/ganchos_sesion.h"
#include "core/navigation/auth_middleware.h"
#include "core/navigation/rutas_shell.h"
#include "data/auth/auth_repository.h"
#include "marco/aplicacion.h"
#include "marco/lanzar.h"
#include "marco/limite_tiempo.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"

#include <QApplication>
#include <QTimer>

namespace nuvra {

namespace {

const QString kOrigen = QStringLiteral("Arranque");

QString rutaActual() {
    auto* nav = Navegador::actual();
    return nav ? nav->rutaActual() : QString();
}

bool shellRegistrado() {
    const auto& f = GanchosSesion::actuales().shellVentasRegistrado;
    return f && f();
}

} // namespace

AppBootstrapController::AppBootstrapController() {
    buscar<AuthRepository>();
}

void AppBootstrapController::onInit() {
    // Resolver la ruta lee el llavero con la sesión guardada: la pantalla de arranque se
    // dibuja antes.
    AplicacionNuvra::trasPrimerFotograma(this, [this] {
        // The controller is the timer's context, so nothing is launched if it is destroyed before
        // the timer fires. The lambda captures nothing from it.
        QTimer::singleShot(0, this, [] { lanzar(resolverRutaInicial(), kOrigen); });
    });
}

QCoro::Task<> AppBootstrapController::irAlLogin_() {
    if (rutaActual() == AuthMiddleware::rutaLogin) co_return;
    if (auto* nav = Navegador::actual()) nav->reemplazarTodoCon(AuthMiddleware::rutaLogin);
}

QCoro::Task<> AppBootstrapController::irAShell_(bool arrancarGps) {
    if (arrancarGps) lanzar(buscar<AuthRepository>().iniciarMonitoreoGpsSiHaySesion(), kOrigen);
    const GanchosSesion g = GanchosSesion::actuales();
    // The dependencies are registered before "/" opens. shellRegistrado() is asked again below
    // because this call may have changed its answer.
    if (!shellRegistrado() && g.registrarDependenciasShellVentas) g.registrarDependenciasShellVentas();
    if (esRutaShellVentas(rutaActual()) && shellRegistrado()) {
        if (g.refrescarShellAlVolverARuta) g.refrescarShellAlVolverARuta();
        co_return;
    }
    if (auto* nav = Navegador::actual()) nav->reemplazarTodoCon(QStringLiteral("/"));
}

void AppBootstrapController::verificarPermisosEnSegundoPlano_() {
    const auto& f = GanchosSesion::actuales().verificarPermisosAlAbrir;
    if (f) lanzar(f(), kOrigen);
}

void AppBootstrapController::descargarMapaLocalEnSegundoPlano_() {
    const auto& f = GanchosSesion::actuales().asegurarRegionMapaAlAbrir;
    if (f) lanzar(f(), kOrigen);
}

void AppBootstrapController::abrirCitaDesdeNotificacionPendiente_() {
    // The context is qApp and not the controller, which may already be gone with "/arranque". The
    // hooks are read when the frame ends, not when this is scheduled.
    AplicacionNuvra::alTerminarFotograma(qApp, [] {
        const GanchosSesion& g = GanchosSesion::actuales();
        if (g.consumirDestinoPushPendiente) lanzar(g.consumirDestinoPushPendiente(), kOrigen);
        if (g.consumirDestinoAgendaPendiente) lanzar(g.consumirDestinoAgendaPendiente(), kOrigen);
    });
}

QCoro::Task<> AppBootstrapController::resolverRutaInicial() {
    // Los pasos que fallan caen todos aquí abajo: decide la sesión guardada sola.
    bool fallo = false;
    try {
        // A copy and not a reference: it lives in the coroutine's frame, so the function outlasts
        // the wait even if the hooks are replaced meanwhile.
        if (const auto exigir = GanchosSesion::actuales().exigirUbicacionSiempreParaContinuar)
            co_await exigir();
        auto tarea2 = buscar<AuthRepository>().restaurarSesionSiExiste();
        co_await std::move(tarea2);
        auto tarea3 = buscar<AuthRepository>().tieneSesionLocal();
        if (!co_await std::move(tarea3)) {
            co_await irAlLogin_();
            verificarPermisosEnSegundoPlano_();
            descargarMapaLocalEnSegundoPlano_();
            co_return;
        }
        bool confirmada = false;
        try {
            // Sin respuesta a tiempo cuenta como no confirmada; la validación sigue sola y,
            // si llega a confirmar, completa la sesión mientras ya se trabaja en el shell.
            auto tarea = conLimite(buscar<AuthRepository>().validarSesionRemota(), limiteValidacion);
            // Only running out of time is caught here. Any other error from the validation goes to
            // the outer catch.
            confirmada = co_await std::move(tarea);
        } catch (const ErrorTiempoAgotado&) {
            confirmada = false;
        }
        if (confirmada) {
            co_await irAShell_(false);
            verificarPermisosEnSegundoPlano_();
            descargarMapaLocalEnSegundoPlano_();
            abrirCitaDesdeNotificacionPendiente_();
            lanzar(buscar<AuthRepository>().sincronizarEmpresaTrasLogin(), kOrigen);
            co_return;
        }
        // Un 401 de la validación ya borró la sesión guardada.
        auto tarea4 = buscar<AuthRepository>().tieneSesionLocal();
        if (!co_await std::move(tarea4)) {
            co_await irAlLogin_();
            verificarPermisosEnSegundoPlano_();
            descargarMapaLocalEnSegundoPlano_();
            co_return;
        }
    } catch (...) {
        // C++ does not allow co_await inside a catch handler, so the failure is only noted here
        // and the session is read after the block.
        fallo = true;
    }
    // Without a failure, the saved session was just seen to exist and need not be read again.
    bool conSesion = !fallo;
    if (fallo) {
        try {
            auto tarea = buscar<AuthRepository>().tieneSesionLocal();
            conSesion = co_await std::move(tarea);
        } catch (...) {
            // If the saved session cannot be read either, the user goes to the login.
            conSesion = false;
        }
    }
    // The session was not confirmed on this path, so it asks irAShell_ to start GPS monitoring and
    // does not launch the company sync, unlike the confirmed path.
    if (conSesion) {
        co_await irAShell_(true);
        verificarPermisosEnSegundoPlano_();
        descargarMapaLocalEnSegundoPlano_();
        abrirCitaDesdeNotificacionPendiente_();
    } else {
        co_await irAlLogin_();
        verificarPermisosEnSegundoPlano_();
        descargarMapaLocalEnSegundoPlano_();
    }
}

} // namespace nuvra
