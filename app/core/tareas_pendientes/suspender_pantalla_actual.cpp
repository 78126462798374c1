/*
 * Leaves the open screen in the background when a tab of the global bar is tapped, then changes
 * tab. The tap handler takes the route and arguments from the navigator, a task is built from
 * them, and hooks registered for that route may refine it before the service receives it. The
 * hooks live in one process-wide table keyed by route, which controllers fill and empty through
 * the two public functions.
 */
#include "core/tareas_pendientes/guardado_borrador_pendiente.h"
#include "core/tareas_pendientes/shell_nav_segura.h"
#include "core/tareas_pendientes/tareas_pendientes_rutas.h"
#include "core/tareas_pendientes/tareas_pendientes_service.h"
#include "core/ui/app_snackbar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"

#include <QHash>

namespace nuvra {

namespace {

struct GanchosBorradorPendiente {
    GuardadoBorradorPendiente guardado;
    IdentidadBorradorPendiente identidad;
};

QHash<QString, GanchosBorradorPendiente>& guardadosBorradorPendiente() {
    static QHash<QString, GanchosBorradorPendiente> g;
    return g;
}

// La primera entrada con valor de los argumentos guardados, "clave: valor".
QString subtituloGenerico(const QVariantMap& args) {
    // QVariantMap iterates in key order, so "first" means lowest key, not first inserted: {modo:
    // "x", id: 7} gives "id: 7". The restore flag is skipped because it says nothing about the
    // screen.
    for (auto it = args.cbegin(); it != args.cend(); ++it) {
        if (it.key() == u"restaurarPendiente") continue;
        if (!it.value().isValid() || it.value().isNull()) continue;
        return it.key() + QStringLiteral(": ") + it.value().toString();
    }
    return QStringLiteral("En segundo plano");
}

TareaPendiente suspensionGenerica(const QString& ruta, const QVariant& argumentos) {
    TareaPendiente t;
    t.tipo = QStringLiteral("ruta_apilada");
    t.ruta = ruta;
    t.titulo = TareasPendientesRutas::tituloParaRuta(ruta);
    t.claveRecurso = TareasPendientesRutas::claveRecursoPara(ruta, argumentos);
    t.args = TareasPendientesRutas::capturarArgsActuales(argumentos);
    // Must follow the capture of the arguments, since the subtitle is drawn from t.args and not
    // from the raw ones.
    t.subtitulo = subtituloGenerico(t.args);
    return t;
}

// El formulario de artículo, la captura de ingreso y los reportes de dinero guardan su
// borrador cuando sus controladores están registrados; mientras no lo están quedan como
// cualquier otra ruta (el artículo) o con el texto fijo de su tipo.
TareaPendiente suspensionDeRuta(const QString& ruta, const QVariant& argumentos) {
    // These two routes reopen with the restore flag alone; the arguments they were opened with are
    // not kept. Their resource key is also fixed, so it does not vary between suspensions.
    const QVariantMap soloRestaurar{{QStringLiteral("restaurarPendiente"), true}};
    if (ruta == u"/ingreso-mercancia") {
        return TareaPendiente{.tipo = QStringLiteral("ingreso_mercancia"),
                              .titulo = QStringLiteral("Ingreso mercancía"),
                              .subtitulo = QStringLiteral("Ingreso de mercancía"),
                              .ruta = ruta,
                              .claveRecurso = QStringLiteral("activo"),
                              .args = soloRestaurar};
    }
    if (ruta == u"/reportes-dinero") {
        return TareaPendiente{.tipo = QStringLiteral("reportes_dinero"),
                              .titulo = QStringLiteral("Dinero e IA"),
                              .subtitulo = QStringLiteral("Preguntas, reorden y anomalías"),
                              .ruta = ruta,
                              .claveRecurso = QStringLiteral("activo"),
                              .args = soloRestaurar};
    }
    return suspensionGenerica(ruta, argumentos);
}

QCoro::Task<bool> intentarSuspender(QString ruta, QVariant argumentos) {
    auto* servicio = buscarSiExiste<TareasPendientesService>();
    if (!servicio) co_return false;
    auto tarea = suspensionDeRuta(ruta, argumentos);
    // A copy, not a reference: the screen may remove its hooks while the save below is awaited,
    // and the copied functions stay alive until then. A route without hooks yields two empty
    // functions, and both steps are skipped.
    const GanchosBorradorPendiente ganchos = guardadosBorradorPendiente().value(ruta);
    // El formulario de artículo dice él mismo qué edita: la ruta puede no traer el id.
    if (ganchos.identidad) {
        const IdentidadTareaPendiente identidad = ganchos.identidad();
        // An empty tipo means the screen has no identity to give, and the values derived from the
        // route stay. Otherwise all four fields are replaced together, even by empty ones, while
        // ruta is kept.
        if (!identidad.tipo.isEmpty()) {
            tarea.tipo = identidad.tipo;
            tarea.titulo = identidad.titulo;
            tarea.claveRecurso = identidad.claveRecurso;
            tarea.args = identidad.args;
        }
    }
    if (ganchos.guardado) {
        auto guardar = ganchos.guardado();
        // The draft is saved before the task is handed over, because the save also produces the
        // subtitle that the task carries.
        tarea.subtitulo = co_await std::move(guardar);
    }
    auto tarea2 = servicio->suspender(std::move(tarea));
    const bool ok = co_await std::move(tarea2);
    if (!ok) {
        AppSnackbar::banner(QStringLiteral("Pendientes"),
                            QStringLiteral("No se pudo dejar esa pantalla en segundo plano."));
    }
    co_return ok;
}

} // namespace

void ponerGuardadoBorradorPendiente(const QString& ruta, GuardadoBorradorPendiente guardado,
                                    IdentidadBorradorPendiente identidad) {
    // Registering a route again replaces both of its hooks. The key has to be in normalized form,
    // since the tap handler normalizes the route before the lookup.
    guardadosBorradorPendiente().insert(ruta, GanchosBorradorPendiente{std::move(guardado), std::move(identidad)});
}

void quitarGuardadoBorradorPendiente(const QString& ruta) {
    guardadosBorradorPendiente().remove(ruta);
}

QCoro::Task<> alSeleccionarTabBarraGlobal(int indice) {
    auto* nav = Navegador::actual();
    const QString ruta = TareasPendientesRutas::normalizar(nav ? nav->rutaActual() : QString());
    if (TareasPendientesRutas::esSuspendible(ruta)) {
        const QVariant argumentos = nav ? nav->argumentos() : QVariant();
        auto tarea = intentarSuspender(ruta, argumentos);
        // Awaited before the tab change, which may close this screen while its hooks are still
        // needed. The result is not read: the tab changes whether or not the task was stored, and
        // a refusal by the service has already shown its banner.
        co_await std::move(tarea);
    }
    ShellNavSegura::irATabDesdeBarra(indice);
}

} // namespace nuvra
