/*
 * Holds the state of the tasks screen and carries out each change to a task or series. Most
 * changes follow one path: check permission, send to the server, or queue when offline, then call
 * cargar to read the current tab again and show a banner. cargar numbers its runs, so a slow
 * answer cannot overwrite the result of a newer one. Completions have their own path through
 * ColaCompletarTareas, which is flushed at start and after each successful load. The static
 * message functions at the end turn exceptions into text for the user.
 */
#include "modulos/crm/tareas/crm_tareas_controller.h"

#include "core/formato/formato_hora.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/fuente_red.h"
#include "core/offline/offline_crm_outbox.h"
#include "core/ui/app_snackbar.h"
#include "data/auth/auth_session_store.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "modulos/crm/tareas/cola_completar_tareas.h"
#include "modulos/crm/tareas/crm_tareas_binding.h"
#include "services/api_crm_service.h"
#include "services/api_usuarios_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QPointer>
#include <algorithm>

namespace nuvra {

namespace {

const QString kOrigenTareasCtl = QStringLiteral("CrmTareas");
const QString kTareaCtl = QStringLiteral("Tarea");
const QString kSerieCtl = QStringLiteral("Serie");
const QString kSinPermisoCtl = QStringLiteral("Sin permiso");

// Decides what liquidar does with a failed send: true shows the error and leaves the task listed,
// false queues the completion. A 403 gives true; 408, 429 and 500 give false.
bool rechazoDefinitivoTarea(const ErrorHttp& e) {
    const int s = e.estadoHttp();
    return s >= 400 && s <= 499 && s != 408 && s != 429;
}

QString dosDigitosTarea(int n) {
    // Pads to two digits in base 10: 7 becomes 07 and 12 stays 12.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A missing member, one that is not a string and one with just spaces all return empty, so the
// caller can move on to the next key.
QString textoMiembroTarea(const Json& cuerpo, const char* clave) {
    const Json* v = json::campo(cuerpo, clave);
    if (!v || !v->is_string()) return {};
    return QString::fromStdString(v->get<std::string>()).trimmed();
}

// "mensaje", si no "message", si no "error"; un "error" que es objeto trae el suyo dentro.
QString mensajeDeCuerpoTarea(const Json& cuerpo) {
    if (!cuerpo.is_object()) return {};
    for (const char* clave : {"mensaje", "message", "error"}) {
        const Json* v = json::campo(cuerpo, clave);
        if (!v || v->is_null()) continue;
        // For {"error": {"message": "X"}} this returns X. An object without usable text does not
        // end the search; the next key is tried.
        if (v->is_object()) {
            for (const char* interna : {"mensaje", "message"}) {
                const QString t = textoMiembroTarea(*v, interna);
                if (!t.isEmpty()) return t;
            }
            continue;
        }
        const QString t = textoMiembroTarea(cuerpo, clave);
        if (!t.isEmpty()) return t;
    }
    return {};
}

} // namespace

QList<int> diasSemanaValidos(const QList<int>& dias) {
    QList<int> r;
    for (int d : dias) {
        // Values out of range are dropped, not corrected: {7, 3, 3, 0, 9} ends as {3, 7}. An empty
        // result is what callers use to refuse a series without days.
        if (d >= 1 && d <= 7 && !r.contains(d)) r << d;
    }
    std::sort(r.begin(), r.end());
    return r;
}

namespace {

// Joins the days in the form the series JSON carries: {1, 3, 5} becomes "1,3,5". It neither
// filters nor sorts, so callers pass the result of diasSemanaValidos.
QString diasUnidosTarea(const QList<int>& dias) {
    QStringList t;
    for (int d : dias)
        t << QString::number(d);
    return t.join(u',');
}

} // namespace

Json jsonSerieNuevaTarea(const DatosSerieTareaCrm& s) {
    Json j = Json::object();
    j["titulo"] = s.titulo;
    j["descripcion"] = s.descripcion;
    // Optional values without content are left out of the object instead of being sent as null.
    if (s.idUsuarioAsignado) j["idUsuarioAsignado"] = *s.idUsuarioAsignado;
    j["diasSemana"] = diasUnidosTarea(diasSemanaValidos(s.diasSemana));
    j["horaRecordatorio"] = s.horaRecordatorio;
    j["tipoLimite"] = s.tipoLimite;
    // An empty end date counts as no end date.
    if (s.fechaFin && !s.fechaFin->isEmpty()) j["fechaFin"] = *s.fechaFin;
    if (s.maxRepeticiones) j["maxRepeticiones"] = *s.maxRepeticiones;
    if (s.latitud) j["latitud"] = *s.latitud;
    if (s.longitud) j["longitud"] = *s.longitud;
    j["direccionTexto"] = s.direccionTexto;
    return j;
}

CrmTareasController::CrmTareasController(bool cargarAlIniciar)
    : hayRed([] {
        // Si el sistema no contesta, decide el servidor.
        return intentarAhora([] {
                   FuenteRedSistema red;
                   return red.hayRed();
               })
            .valorO(true);
    })
    , crm_(buscar<ApiCrmService>())
    , cargarAlIniciar_(cargarAlIniciar) {
    if (auto* s = buscarSiExiste<CapacidadesService>()) {
        // The binding can outlive the service, so it holds a QPointer, which turns null when the
        // service is destroyed; the value then falls back to the session's capabilities.
        QPointer<CapacidadesService> servicio(s);
        capacidades.setBinding(
            [servicio] { return servicio ? servicio->capacidades.value() : CapacidadesService::deSesion(); });
    } else {
        // Without the service this is a plain value taken once, with no binding to refresh it.
        capacidades = CapacidadesService::deSesion();
    }
}

CrmTareasController::~CrmTareasController() = default;

bool CrmTareasController::enTabEquipo() const {
    // Tab 4 is the team tab, and it counts as such just for someone allowed to see the team's
    // tasks.
    return tab.value() == 4 && capacidades.value().puedeVerEquipoTareas();
}

void CrmTareasController::onInit() {
    Controlador::onInit();
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        empresa->ponerPaso(PasoEmpresa::crmTareas, [](qint64) -> QCoro::Task<> {
            // The step looks the controller up when it runs instead of capturing this, so a
            // controller that is gone ends the step quietly.
            auto* c = buscarSiExiste<CrmTareasController>();
            if (!c) co_return;
            auto recarga = c->cargar();
            co_await std::move(recarga);
        });
    }
    // The company step above is registered even when the initial loads are turned off.
    if (!cargarAlIniciar_) return;
    lanzar(cargarEmpleadosEquipo_(), kOrigenTareasCtl);
    lanzar(cargar(), kOrigenTareasCtl);
    lanzar(flushColaCompletar_(), kOrigenTareasCtl);
}

void CrmTareasController::onClose() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) empresa->quitarPaso(PasoEmpresa::crmTareas);
    Controlador::onClose();
}

QCoro::Task<> CrmTareasController::cargar() {
    // Each run takes its own number. If run 1 is still waiting when a tab change starts run 2, run
    // 1 comes back with mia 1 against a counter of 2 and its result is dropped.
    const int mia = ++secuenciaCarga_;
    cargando = true;
    error = QString();
    // Offline, the tasks already on screen stay as they were; the error text is what changes.
    if (OfflineCrmOutbox::estaOffline()) {
        error = QStringLiteral(u"Sin internet. Las tareas necesitan conexión para cargarse.");
        if (mia == secuenciaCarga_) cargando = false;
        co_return;
    }
    // Runs alongside the list read, which does not wait for it. The lambda captures nothing and
    // takes crm_ as a parameter: the coroutine frame keeps its parameters, while captures would
    // belong to a temporary lambda destroyed while the coroutine is still suspended.
    lanzar(
        [](ApiCrmService& crm) -> QCoro::Task<> {
            const auto r = co_await intentar(crm.reconciliarTareas());
            ignorarFallo(r, "poner al día las tareas en el servidor no cambia la lista que se lee ahora; lo "
                            "intenta la siguiente carga");
        }(crm_),
        kOrigenTareasCtl);
    // Emptied up front so the series from tab 2 do not linger when another tab loads.
    series = QList<Json>{};
    // Read before the first wait, so the whole run works for the tab that was selected when it
    // began.
    const int pestana = tab.value();
    auto lista = co_await intentar(leerPestana_(mia, pestana));
    // A run that was overtaken leaves without touching cargando, because the newer run is the one
    // that turns it off.
    if (mia != secuenciaCarga_) co_return;
    if (lista) {
        tareas = std::move(lista).valor();
        // A list that arrived shows the server is answering, a good moment to send the stored
        // completions.
        lanzar(flushColaCompletar_(), kOrigenTareasCtl);
    } else {
        // On failure tareas keeps its previous content next to the error.
        error = mensajeError_(lista.fallo());
    }
    cargando = false;
}

QCoro::Task<QList<CrmTarea>> CrmTareasController::leerPestana_(int mia, int pestana) {
    if (pestana == 2) {
        auto lectura = crm_.listarTareasProgramadas();
        TareasProgramadasCrm r = co_await std::move(lectura);
        // The tasks travel in the return value but the series are written straight to the
        // property, so this needs its own check that the run is still the latest.
        if (mia == secuenciaCarga_) series = r.series;
        co_return std::move(r.items);
    }
    FiltrosTareasCrm f;
    if (pestana == 4) {
        const auto filtro = filtroIdUsuario.value();
        // A filter of 1 or more asks for that person's pending tasks; no filter, or a value below
        // 1, asks for the whole team.
        if (filtro && *filtro >= 1) {
            f.idUsuarioAsignado = *filtro;
            f.estado = QStringLiteral("PENDIENTE");
        } else {
            f.equipo = true;
        }
    } else {
        // The remaining tabs ask for the person's own tasks: 0 sets hoy, 1 pendientes and 3
        // historial.
        f.mias = true;
        f.hoy = pestana == 0;
        f.pendientes = pestana == 1;
        f.historial = pestana == 3;
    }
    auto lectura = crm_.listarTareas(f);
    co_return co_await std::move(lectura);
}

void CrmTareasController::cambiarTab(int indice) {
    // The tab must change before cargar starts, since cargar reads it to choose the query.
    tab = indice;
    lanzar(cargar(), kOrigenTareasCtl);
}

void CrmTareasController::filtrarEquipo(std::optional<qint64> idUsuario) {
    // The filter is stored even when another tab is open and takes effect on the next load of the
    // team tab.
    filtroIdUsuario = idUsuario;
    if (enTabEquipo()) lanzar(cargar(), kOrigenTareasCtl);
}

QCoro::Task<> CrmTareasController::cargarEmpleadosEquipo_() {
    auto* usuarios = buscarSiExiste<ApiUsuariosService>();
    if (!usuarios) co_return;
    auto lectura = usuarios->listarUsuarios(std::nullopt, false);
    auto lista = co_await intentar(lectura);
    // A failed read leaves an empty list and raises nothing, so whoever awaits this can go on.
    empleados = std::move(lista).valorO({});
}

QCoro::Task<> CrmTareasController::flushColaCompletar_() {
    co_await ColaCompletarTareas::enviar();
}

void CrmTareasController::quitarDeLista_(qint64 idTarea) {
    // Works on a copy and assigns it back, because the assignment is what notifies the property's
    // observers.
    QList<CrmTarea> l = tareas.value();
    l.removeIf([idTarea](const CrmTarea& t) { return t.idTarea == idTarea; });
    tareas = l;
}

QCoro::Task<> CrmTareasController::liquidar(CrmTarea tarea) {
    // A task without an id cannot be named to the server or the queue, so nothing happens.
    if (!tarea.idTarea) co_return;
    const qint64 id = *tarea.idTarea;
    // Taken before any sending, so a completion that ends up queued keeps the moment the user
    // finished the task, not the moment it is finally delivered.
    const QDateTime momento = ahora();
    if (!hayRed()) {
        ColaCompletarTareas::encolar(id, momento);
        quitarDeLista_(id);
        AppSnackbar::banner(QStringLiteral(u"Sin señal"),
                            QStringLiteral(u"Se liquidará al recuperar internet"));
        co_return;
    }
    auto envio = crm_.completarTarea(id, momento);
    const auto completada = co_await intentar(envio);
    if (!completada) {
        // The server refused it for good, so queuing would repeat the refusal. The task stays in
        // the list and the user sees the reason.
        if (const auto* e = completada.falloDe<ErrorHttp>(); e && rechazoDefinitivoTarea(*e)) {
            AppSnackbar::banner(kTareaCtl, mensajeHttp_(completada.fallo()));
            co_return;
        }
        // Anything else, such as a lost connection, 408, 429 or a 5xx, is queued with the same
        // moment as the failed attempt, and the task leaves the list as if it had been completed.
        ColaCompletarTareas::encolar(id, momento);
        quitarDeLista_(id);
        AppSnackbar::banner(QStringLiteral("Guardado local"),
                            QStringLiteral(u"Se sincronizará al volver la red"));
        co_return;
    }
    co_await cargar();
}

QCoro::Task<> CrmTareasController::posponer(qint64 idTarea, QString destino) {
    // posponerTarea takes either a destination or a date with a time; here the last two go empty,
    // and reprogramarFechaHora does the reverse.
    auto envio = crm_.posponerTarea(idTarea, destino, QString(), QString());
    // A failure leaves through this await, so the reload and the banner happen after a successful
    // change. cargar keeps a failed read in error, so that does not hide the banner.
    co_await std::move(envio);
    co_await cargar();
    AppSnackbar::banner(kTareaCtl, destino == u"hoy" ? QStringLiteral("Reprogramada para hoy")
                                                     : QStringLiteral(u"Reprogramada para mañana"));
}

QCoro::Task<> CrmTareasController::reprogramarFechaHora(QDate fecha, QString horaHhMm, qint64 idTarea) {
    // Built by hand as year-month-day: 7 March 2025 becomes 2025-03-07, while the banner below
    // shows 07/03/2025 and the time.
    const QString ymd = QString::number(fecha.year()) + u'-' + dosDigitosTarea(fecha.month()) + u'-' +
                        dosDigitosTarea(fecha.day());
    auto envio = crm_.posponerTarea(idTarea, QString(), ymd, horaHhMm);
    co_await std::move(envio);
    co_await cargar();
    AppSnackbar::banner(kTareaCtl, QStringLiteral("Reprogramada para ") + dosDigitosTarea(fecha.day()) +
                                       u'/' + dosDigitosTarea(fecha.month()) + u'/' +
                                       QString::number(fecha.year()) + u' ' + horaHhMm);
}

QCoro::Task<> CrmTareasController::agregarNota(qint64 idTarea, QString texto) {
    auto envio = crm_.agregarNotaTarea(idTarea, texto);
    // There is no reload here, so a caller that shows notes has to read them again.
    co_await std::move(envio);
}

std::optional<qint64> CrmTareasController::asignadoSesion_() const {
    auto* sesion = buscarSiExiste<AuthSessionStore>();
    if (!sesion) return std::nullopt;
    // An id of zero or less counts as having no user, which leaves the task unassigned.
    const auto d = sesion->datosUsuarioRecord();
    if (!d || d->idUsuario <= 0) return std::nullopt;
    return d->idUsuario;
}

namespace {

// Shared by creation and full update, so both carry the 60-minute reminder and the PENDIENTE state
// set below. idTarea stays unset, and the update fills it in afterwards.
CrmTarea tareaDesdeDatos(const DatosTareaCrm& d) {
    CrmTarea t;
    t.titulo = d.titulo;
    t.descripcion = d.descripcion;
    t.idUsuarioAsignado = d.idUsuarioAsignado;
    t.fechaProgramada = d.fechaProgramada;
    t.horaRecordatorio = d.horaRecordatorio;
    t.idServicio = d.idServicio;
    t.latitud = d.latitud;
    t.longitud = d.longitud;
    t.direccionTexto = d.direccionTexto;
    t.recordarMinutosAntes = 60;
    t.estado = QStringLiteral("PENDIENTE");
    return t;
}

} // namespace

QCoro::Task<> CrmTareasController::crearRapida(DatosTareaCrm datos) {
    if (!capacidades.value().puedeCrearTareas()) {
        AppSnackbar::banner(kSinPermisoCtl, QStringLiteral("No puedes crear tareas"));
        co_return;
    }
    // Without a chosen person the task goes to the session's user; if there is none, the field
    // stays empty.
    if (!datos.idUsuarioAsignado) datos.idUsuarioAsignado = asignadoSesion_();
    const CrmTarea t = tareaDesdeDatos(datos);
    // Both conditions are needed to queue. Offline but unable to queue, it goes on to the direct
    // send and the caller receives the failure.
    if (OfflineCrmOutbox::estaOffline() && OfflineCrmOutbox::puedeEncolar()) {
        auto encolar = OfflineCrmOutbox::encolarTareaCrear(t.toJson());
        co_await std::move(encolar);
        AppSnackbar::banner(
            kTareaCtl,
            QStringLiteral(u"Guardada offline (con ubicación si la marcaste). Se subirá al tener internet."));
        co_return;
    }
    auto envio = crm_.crearTarea(t);
    co_await std::move(envio);
    co_await cargar();
}

QCoro::Task<> CrmTareasController::crearSerie(DatosSerieTareaCrm datos) {
    if (!capacidades.value().puedeCrearTareas()) {
        AppSnackbar::banner(kSinPermisoCtl, QStringLiteral("No puedes crear tareas"));
        co_return;
    }
    // Checks the filtered days, so a list such as {0, 9} is refused just like an empty one.
    if (diasSemanaValidos(datos.diasSemana).isEmpty()) {
        AppSnackbar::banner(kTareaCtl, QStringLiteral(u"Elige al menos un día de la semana"));
        co_return;
    }
    if (!datos.idUsuarioAsignado) datos.idUsuarioAsignado = asignadoSesion_();
    const Json serie = jsonSerieNuevaTarea(datos);
    // The 12-hour text is for the banners; the JSON carries horaRecordatorio as it came.
    const QString hora = horaAmPmDesdeHhMm(datos.horaRecordatorio);
    if (OfflineCrmOutbox::estaOffline() && OfflineCrmOutbox::puedeEncolar()) {
        auto encolar = OfflineCrmOutbox::encolarTareaSerie(serie);
        co_await std::move(encolar);
        AppSnackbar::banner(QStringLiteral("Tarea recurrente"),
                            QStringLiteral(u"Serie guardada offline. Se subirá al tener internet (") + hora +
                                QStringLiteral(u", días elegidos)."));
        co_return;
    }
    auto envio = crm_.crearSerieTarea(serie);
    co_await std::move(envio);
    co_await cargar();
    AppSnackbar::banner(QStringLiteral("Tarea recurrente"),
                        QStringLiteral(u"Se repetirá los días elegidos a las ") + hora);
}

QCoro::Task<> CrmTareasController::actualizarCompleta(qint64 idTarea, DatosTareaCrm datos,
                                                      bool limpiarUbicacion) {
    const AppCapacidades cap = capacidades.value();
    // Either permission is enough to edit, whereas creating asks for puedeCrearTareas.
    if (!cap.puedeCrearTareas() && !cap.puedeVerEquipoTareas()) {
        AppSnackbar::banner(kSinPermisoCtl, QStringLiteral("No puedes editar esta tarea"));
        co_return;
    }
    // Coordinates and address are cleared together, so no address is left without its point.
    if (limpiarUbicacion) {
        datos.latitud.reset();
        datos.longitud.reset();
        datos.direccionTexto.clear();
    }
    CrmTarea t = tareaDesdeDatos(datos);
    // Must be set before the task is queued or sent, as it tells which task the change belongs to.
    t.idTarea = idTarea;
    if (OfflineCrmOutbox::estaOffline() && OfflineCrmOutbox::puedeEncolar()) {
        auto encolar = OfflineCrmOutbox::encolarTareaActualizar(t.toJson());
        co_await std::move(encolar);
        AppSnackbar::banner(kTareaCtl, QStringLiteral(u"Cambio guardado offline; se subirá con internet"));
        co_return;
    }
    auto envio = crm_.actualizarTarea(t);
    co_await std::move(envio);
    co_await cargar();
    AppSnackbar::banner(kTareaCtl, QStringLiteral("Tarea actualizada"));
}

QCoro::Task<> CrmTareasController::editarSerie(qint64 idSerie, DatosSerieTareaCrm datos) {
    const AppCapacidades cap = capacidades.value();
    if (!cap.puedeCrearTareas() && !cap.puedeVerEquipoTareas()) {
        AppSnackbar::banner(kSinPermisoCtl, QStringLiteral("No puedes editar series"));
        co_return;
    }
    const QList<int> dias = diasSemanaValidos(datos.diasSemana);
    // The trimmed title is both what gets checked and what gets sent, so a title of just spaces is
    // refused.
    const QString titulo = datos.titulo.trimmed();
    if (titulo.isEmpty()) {
        AppSnackbar::banner(kSerieCtl, QStringLiteral(u"El título es obligatorio"));
        co_return;
    }
    if (dias.isEmpty()) {
        AppSnackbar::banner(kSerieCtl, QStringLiteral(u"Elige al menos un día"));
        co_return;
    }
    Json j = Json::object();
    j["titulo"] = titulo;
    j["descripcion"] = datos.descripcion;
    // Unlike in a new series, the key is present even without a person, with null as its value.
    // The object is built here and not with jsonSerieNuevaTarea for that reason and because an
    // edit carries no location.
    j["idUsuarioAsignado"] = datos.idUsuarioAsignado ? Json(*datos.idUsuarioAsignado) : Json(nullptr);
    j["diasSemana"] = diasUnidosTarea(dias);
    j["horaRecordatorio"] = datos.horaRecordatorio;
    j["tipoLimite"] = datos.tipoLimite;
    if (datos.fechaFin && !datos.fechaFin->isEmpty()) j["fechaFin"] = *datos.fechaFin;
    if (datos.maxRepeticiones) j["maxRepeticiones"] = *datos.maxRepeticiones;
    auto envio = crm_.actualizarSerieTarea(idSerie, std::move(j));
    const auto actualizada = co_await intentar(envio);
    // The failure is shown here and ends the method, so the caller sees a normal return and the
    // series on screen are not reloaded.
    if (!actualizada) {
        AppSnackbar::banner(kSerieCtl, mensajeError_(actualizada.fallo()));
        co_return;
    }
    co_await cargar();
    AppSnackbar::banner(kSerieCtl, QStringLiteral("Serie actualizada"));
}

QCoro::Task<> CrmTareasController::desactivarSerie(qint64 idSerie) {
    const AppCapacidades cap = capacidades.value();
    if (!cap.puedeCrearTareas() && !cap.puedeVerEquipoTareas()) {
        AppSnackbar::banner(kSinPermisoCtl, QStringLiteral("No puedes desactivar series"));
        co_return;
    }
    auto envio = crm_.desactivarSerieTarea(idSerie);
    const auto desactivada = co_await intentar(envio);
    // Same handling as in editarSerie: a banner with the reason, no reload and nothing thrown to
    // the caller.
    if (!desactivada) {
        AppSnackbar::banner(kSerieCtl, mensajeError_(desactivada.fallo()));
        co_return;
    }
    co_await cargar();
    AppSnackbar::banner(kSerieCtl, QStringLiteral(u"Serie desactivada (ya no se repetirá)"));
}

QString CrmTareasController::mensajeError_(std::exception_ptr e) {
    const QString sinConexion =
        QStringLiteral(u"Sin conexión al servidor. Revisa la red e intenta de nuevo.");
    QString texto;
    if (const auto* x = falloDe<ErrorHttp>(e)) {
        // Timeouts and connection errors share one phrase, since the user can do the same about
        // each of them. Other kinds go on to the text of the error itself.
        switch (x->tipo()) {
        case TipoErrorHttp::tiempoConexion:
        case TipoErrorHttp::tiempoEnvio:
        case TipoErrorHttp::tiempoRecepcion:
        case TipoErrorHttp::errorConexion:
            return sinConexion;
        default:
            break;
        }
        // Prefers the error's own message and falls back to what() when that is empty.
        texto = x->mensaje().isEmpty() ? QString::fromUtf8(x->what()) : x->mensaje();
    } else if (const auto* otro = falloDe<std::exception>(e)) {
        texto = QString::fromUtf8(otro->what());
    } else {
        texto = QStringLiteral("Error desconocido");
    }
    // Catches connection failures that are recognisable just by their text, whichever branch above
    // produced it.
    if (texto.contains(u"SocketException") || texto.contains(u"connection timeout")) return sinConexion;
    return texto;
}

QString CrmTareasController::mensajeHttp_(std::exception_ptr e) {
    if (const auto* x = falloDe<ErrorHttp>(e)) {
        // Looks first for the server's explanation in a JSON body. Without a response, with
        // another format or with no usable text, it ends in mensajeError_.
        if (const RespuestaHttp* r = x->respuesta(); r && r->esJson()) {
            const QString m = mensajeDeCuerpoTarea(r->json());
            if (!m.isEmpty()) return m;
        }
    }
    return mensajeError_(e);
}

CrmTareasController& crmTareasControllerRegistrado() {
    // Registering first lets the form or the detail view use the controller before the tasks
    // screen has been opened. An existing registration is left alone, so its state is shared.
    if (!registrado<CrmTareasController>()) CrmTareasBinding().dependencies();
    return buscar<CrmTareasController>();
}

} // namespace nuvra
