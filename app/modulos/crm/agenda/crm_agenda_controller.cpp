/*
 * Holds the state of the CRM agenda and carries out its actions, both against the server and,
 * without a connection, through an outbox. Three lists (month, pending and history) are read with
 * the scope that paramsAlcance_ derives from permissions, session and filter, and a generation
 * counter for each one discards answers that arrive late. Saving and changing state first touch
 * the lists on screen, then the notices, and finally reload everything with cargarTodo.
 * Appointments created offline carry a negative id until their creation reaches the server, and
 * altasOffline_ links that id to its outbox row. onInit registers callbacks in two services, which
 * onClose has to withdraw.
 */
#include "modulos/crm/agenda/crm_agenda_controller.h"

#include "config/api_config.h"
#include "core/ui/avisar_fallo.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/offline_crm_outbox.h"
#include "core/offline/offline_db.h"
#include "core/offline/outbox_repository.h"
#include "core/platform/plataforma_archivos.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/ventana_overlay.h"
#include "data/auth/auth_session_store.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "modulos/crm/formularios_crm.h"
#include "modulos/crm/services/crm_agenda_notificaciones_service.h"
#include "modulos/crm/services/crm_agenda_sync_helper.h"
#include "services/api_crm_service.h"
#include "services/api_usuarios_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QPointer>
#include <QUrl>
#include <QUrlQuery>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

const QString kTituloAgendaCtl = QStringLiteral("Agenda");
const QString kOrigenAgendaCtl = QStringLiteral("CrmAgenda");

// Los textos de completar (0), cancelar (1) y eliminar (2).
struct TextosEstadoCita {
    QString titulo, antes, despues, exito, prefijo;
};

// The index is shared with completar, cancelar, eliminar and aplicarEstado_, so the order of the
// entries cannot change alone. The table is static, which lets coroutines keep the returned
// reference across a co_await.
const TextosEstadoCita& textosEstadoCita(int cual) {
    static const QList<TextosEstadoCita> t{
        {QStringLiteral("Completar cita"), QStringLiteral(u"¿Marcar “"), QStringLiteral(u"” como completada?"),
         QStringLiteral("Cita completada"), QStringLiteral("No se pudo completar: ")},
        {QStringLiteral("Cancelar cita"), QStringLiteral(u"¿Marcar como cancelada “"),
         QStringLiteral(u"”? Quedará en el historial (no se elimina)."), QStringLiteral("Cita cancelada"),
         QStringLiteral("No se pudo cancelar: ")},
        {QStringLiteral("Eliminar cita"), QStringLiteral(u"¿Eliminar “"),
         QStringLiteral(u"”? Se quitará de la agenda, avisos y calendario del dispositivo. Si solo quieres "
                        u"anularla, usa “Cancelar cita”."),
         QStringLiteral("Cita eliminada"), QStringLiteral("No se pudo eliminar: ")},
    };
    return t.at(cual);
}

} // namespace

// The form, the confirmation, the opening of links and the navigation are replaceable functions,
// and these are their defaults. With cargarAlIniciar false, onInit still registers its callbacks
// but loads nothing.
CrmAgendaController::CrmAgendaController(bool cargarAlIniciar)
    : formulario([](ArgumentosFormularioCitaCrm a) {
        return mostrarFormularioCitaCrm(ventanaParaOverlay(), false, std::move(a));
    })
    , confirmar([](QString titulo, QString texto) {
        ConfirmacionDialogo::Opciones op;
        op.textoCancelar = QStringLiteral("No");
        return ConfirmacionDialogo::mostrar(std::move(texto), QStringLiteral(u"Sí"), std::move(titulo), op);
    })
    , abrirUrl([](QString url) { return PlataformaArchivos::actual().abrirUrl(QUrl(url)); })
    , abrirRuta([](QString ruta, QVariant argumentos) {
        if (auto* nav = Navegador::actual()) nav->irA(ruta, argumentos);
    })
    , crm_(buscar<ApiCrmService>())
    , cargarAlIniciar_(cargarAlIniciar) {
    if (auto* s = buscarSiExiste<CapacidadesService>()) {
        QPointer<CapacidadesService> servicio(s);
        // Bound rather than copied, so a change in the service's permissions reaches the agenda.
        // The QPointer covers a service destroyed before this controller; the session's
        // permissions are used then.
        capacidades.setBinding([servicio] { return servicio ? servicio->capacidades.value() : CapacidadesService::deSesion(); });
    } else {
        capacidades = CapacidadesService::deSesion();
    }
    const QDate hoy = ahora().date();
    diaSeleccionado = hoy;
    diaEnfocado = hoy;
    if (auto* nav = Navegador::actual()) {
        // The arguments belong to whatever route is current, so they are read only when that route
        // is the agenda itself.
        if (nav->nombreActual() == u"/crm-agenda") idAgendaArgumento_ = idAgendaDeArgumentos(nav->argumentos());
    }
}

CrmAgendaController::~CrmAgendaController() = default;

// Accepts only a map with a numeric idAgenda. A missing key, text that is not a number, or 0 gives
// nullopt; negative ids pass.
std::optional<qint64> CrmAgendaController::idAgendaDeArgumentos(const QVariant& argumentos) {
    if (argumentos.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariant v = argumentos.toMap().value(QStringLiteral("idAgenda"));
    bool ok = false;
    const qint64 id = v.toLongLong(&ok);
    if (!ok || id == 0) return std::nullopt;
    return id;
}

bool CrmAgendaController::puedeVerEquipoAgenda() const {
    return capacidades.value().puedeVerEquipoAgenda();
}

void CrmAgendaController::onInit() {
    Controlador::onInit();
    if (auto* n = buscarSiExiste<CrmAgendaNotificacionesService>()) {
        // The service may call after this controller has gone, so the handler holds a QPointer and
        // checks it before using it.
        QPointer<CrmAgendaController> yo(this);
        n->ponerManejadorEnfoque(this, [yo](qint64 id) -> QCoro::Task<> {
            if (yo) co_await yo->enfocarCitaDesdeNotificacion(id);
        });
    }
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        // The step looks the controller up each time it runs instead of capturing this one, and
        // does nothing if none is registered.
        empresa->ponerPaso(PasoEmpresa::crmAgenda, [](qint64) -> QCoro::Task<> {
            auto* c = buscarSiExiste<CrmAgendaController>();
            if (!c) co_return;
            auto espera = c->cargarTodo();
            co_await std::move(espera);
        });
    }
    if (cargarAlIniciar_) lanzar(inicializarAlcance_(), kOrigenAgendaCtl);
}

void CrmAgendaController::onClose() {
    if (auto* n = buscarSiExiste<CrmAgendaNotificacionesService>()) n->quitarManejadorEnfoque(this);
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) empresa->quitarPaso(PasoEmpresa::crmAgenda);
    Controlador::onClose();
}

// The order matters: the session user and the filter must be set before the first load, because
// paramsAlcance_ reads them.
QCoro::Task<> CrmAgendaController::inicializarAlcance_() {
    if (auto* sesion = buscarSiExiste<AuthSessionStore>()) {
        const auto datos = sesion->datosUsuarioRecord();
        const qint64 id = datos ? datos->idUsuario : 0;
        if (id > 0) {
            idUsuarioSesion = id;
            // For someone who can see the team, an empty filter means everybody, so the first load
            // is narrowed to their own agenda unless a filter was already chosen.
            if (!filtroIdUsuario.value()) filtroIdUsuario = id;
        }
    }
    if (puedeVerEquipoAgenda()) {
        co_await cargarEmpleadosEquipo_();
    }
    co_await cargarTodo();
    // La agenda abierta desde un aviso enfoca su cita una vez cargada.
    if (const auto id = std::exchange(idAgendaArgumento_, std::nullopt)) co_await enfocarCitaDesdeNotificacion(*id);
}

QCoro::Task<> CrmAgendaController::cargarEmpleadosEquipo_() {
    auto* usuarios = buscarSiExiste<ApiUsuariosService>();
    if (!usuarios) co_return;
    // Sin la lista del equipo, el filtro solo ofrece la agenda propia y la de todos.
    auto lista = co_await intentar(usuarios->listarUsuarios(std::nullopt, false));
    // A failed read leaves an empty list and is not announced; the agenda goes on loading.
    empleados = std::move(lista).valorO({});
}

// Turns the permission and the filter into the scope of a query. With team permission, a filter of
// 12 asks for user 12 and no filter asks for everybody. Without it the filter is ignored and the
// session user is asked for; if that id is not known either, both fields stay unset.
CrmAgendaController::ParamsAlcance CrmAgendaController::paramsAlcance_() const {
    ParamsAlcance p;
    if (puedeVerEquipoAgenda()) {
        if (!filtroIdUsuario.value()) {
            p.todos = true;
        } else {
            p.idUsuario = filtroIdUsuario.value();
        }
        return p;
    }
    if (idUsuarioSesion.value() >= 1) p.idUsuario = idUsuarioSesion.value();
    return p;
}

QCoro::Task<> CrmAgendaController::cargarTodo() {
    // Las tres lecturas van a la vez; cada una avisa su propia falla y deja lo que había.
    auto mes = cargarCalendarioMes();
    auto pendientes = cargarPendientes();
    auto historial = cargarHistorial();
    co_await std::move(mes);
    co_await std::move(pendientes);
    co_await std::move(historial);
    // Notices are rescheduled only after the three reads have ended, including any that reported a
    // failure.
    co_await CrmAgendaSyncHelper::reprogramarDesdeServidor();
}

QCoro::Task<> CrmAgendaController::cargarCalendarioMes() {
    // Each call takes a new number. If March is still loading as number 1 when April starts as
    // number 2, March's answer finds that 1 is no longer current and leaves without touching the
    // list or cargando, which April will clear.
    const int gen = ++genMes_;
    cargando = true;
    const QDate foco = diaEnfocado.value();
    const QDate primero(foco.year(), foco.month(), 1);
    FiltrosAgendaCrm f;
    const ParamsAlcance p = paramsAlcance_();
    f.todos = p.todos;
    f.idUsuario = p.idUsuario;
    f.fechaDesde = QDateTime(primero, QTime(0, 0));
    // The last day is reached by going to the next month and back one day, so February 2024 ends
    // on the 29th without a table of lengths. Only the month of diaEnfocado is asked for, whatever
    // its day.
    f.fechaHasta = QDateTime(primero.addMonths(1).addDays(-1), QTime(23, 59, 59));
    auto citas = co_await intentar(crm_.listarAgenda(f));
    // Una lectura ya superada por la de otro mes no pisa nada ni avisa.
    if (gen != genMes_) co_return;
    cargando = false;
    if (!citas) {
        avisarFallo(citas, comoAvisarFalloCrm(kTituloAgendaCtl));
        co_return;
    }
    citasMes = std::move(citas).valor();
}

QCoro::Task<> CrmAgendaController::cargarPendientes() {
    const int gen = ++genPendientes_;
    FiltrosAgendaCrm f;
    const ParamsAlcance p = paramsAlcance_();
    f.todos = p.todos;
    f.idUsuario = p.idUsuario;
    const QString filtro = filtroPendientes.value();
    // One of these flags at most becomes true; a filter with any other text leaves all four false.
    f.hoy = filtro == u"hoy";
    f.vencidas = filtro == u"vencidas";
    f.proximas = filtro == u"proximas";
    f.pendientes = filtro == u"pendientes";
    auto citas = co_await intentar(crm_.listarAgenda(f));
    if (gen != genPendientes_) co_return;
    if (!citas) {
        avisarFallo(citas, comoAvisarFalloCrm(kTituloAgendaCtl));
        co_return;
    }
    citasPendientes = std::move(citas).valor();
}

QCoro::Task<> CrmAgendaController::cargarHistorial() {
    const int gen = ++genHistorial_;
    FiltrosAgendaCrm f;
    const ParamsAlcance p = paramsAlcance_();
    f.todos = p.todos;
    f.idUsuario = p.idUsuario;
    f.historial = true;
    auto citas = co_await intentar(crm_.listarAgenda(f));
    if (gen != genHistorial_) co_return;
    if (!citas) {
        avisarFallo(citas, comoAvisarFalloCrm(kTituloAgendaCtl));
        co_return;
    }
    citasHistorial = std::move(citas).valor();
}

void CrmAgendaController::cambiarPestana(int indice) {
    pestana = indice;
    // Each visit to a tab reads its list again. Any index other than 0 or 1 loads the history.
    if (indice == 0)
        lanzar(cargarCalendarioMes(), kOrigenAgendaCtl);
    else if (indice == 1)
        lanzar(cargarPendientes(), kOrigenAgendaCtl);
    else
        lanzar(cargarHistorial(), kOrigenAgendaCtl);
}

void CrmAgendaController::cambiarFiltroPendientes(const QString& filtro) {
    filtroPendientes = filtro;
    lanzar(cargarPendientes(), kOrigenAgendaCtl);
}

void CrmAgendaController::filtrarAgendaUsuario(std::optional<qint64> idUsuario) {
    filtroIdUsuario = idUsuario;
    // The scope affects all three lists and not just the visible tab, so everything is read again.
    lanzar(cargarTodo(), kOrigenAgendaCtl);
}

// No request is made here, since citasDelDia takes the day from the month already loaded. A change
// of month is loaded through onPageChanged.
void CrmAgendaController::onDiaSeleccionado(QDate seleccionado, QDate enfocado) {
    diaSeleccionado = seleccionado;
    diaEnfocado = enfocado;
}

void CrmAgendaController::onPageChanged(QDate enfocado) {
    diaEnfocado = enfocado;
    lanzar(cargarCalendarioMes(), kOrigenAgendaCtl);
}

// Filters the loaded month, so a day outside it normally gives an empty list. Appointments with
// the same start keep the order they had in citasMes.
QList<CrmAgendaItem> CrmAgendaController::citasDelDia(QDate dia) const {
    QList<CrmAgendaItem> del;
    for (const CrmAgendaItem& c : citasMes.value()) {
        if (c.fechaHoraInicio.date() == dia) del << c;
    }
    std::stable_sort(del.begin(), del.end(), [](const CrmAgendaItem& a, const CrmAgendaItem& b) {
        return a.fechaHoraInicio < b.fechaHoraInicio;
    });
    return del;
}

// Condenses into a text what the day markers depend on, so that comparing two keys tells whether
// they need drawing again. Overdue status is written out because it can change without the
// appointment being edited.
QString CrmAgendaController::claveMarcadoresCalendario() const {
    const auto& citas = citasMes.value();
    if (citas.isEmpty()) return QStringLiteral("0");
    QStringList partes;
    for (const CrmAgendaItem& c : citas) {
        const QString vencida = c.esVencida() ? QStringLiteral("true") : QStringLiteral("false");
        const QString completada = c.esCompletada() ? QStringLiteral("true") : QStringLiteral("false");
        partes << QString::number(c.idAgenda.value_or(0)) + u':' +
                      QString::number(c.fechaHoraInicio.toMSecsSinceEpoch()) + u':' + c.estado + u':' + vencida +
                      u':' + completada;
    }
    // The current date and hour are added so that the key also changes when the hour does, even if
    // the list is the same.
    const QDateTime t = ahora();
    return partes.join(u'|') + u'|' + QString::number(t.date().year()) + QString::number(t.date().month()) +
           QString::number(t.date().day()) + QString::number(t.time().hour());
}

QString CrmAgendaController::tituloAgenda() const {
    if (!puedeVerEquipoAgenda()) return QStringLiteral("Mi agenda CRM");
    const auto filtro = filtroIdUsuario.value();
    if (!filtro) return QStringLiteral("Agenda de todos");
    // An unknown session id counts as one's own agenda, because there is nothing to compare the
    // filter with.
    if (*filtro == idUsuarioSesion.value() || idUsuarioSesion.value() <= 0) return QStringLiteral("Mi agenda CRM");
    for (const UsuarioAdmin& u : empleados.value()) {
        if (u.idUsuario == *filtro) return QStringLiteral("Agenda de ") + u.nombreParaMostrar();
    }
    // Reached when the filtered user is not in empleados, for example because that list could not
    // be read.
    return QStringLiteral("Agenda CRM");
}

// Selects the exact day but focuses the 1st of its month, which is also the month the next
// cargarCalendarioMes will read.
void CrmAgendaController::enfocarDiaDeCita_(const CrmAgendaItem& cita) {
    const QDate d = cita.fechaHoraInicio.date();
    diaSeleccionado = d;
    diaEnfocado = QDate(d.year(), d.month(), 1);
}

// Replaces the entry with the same id, or adds it if there was none. It goes at the end whatever
// its time, because citasDelDia sorts on its own.
void CrmAgendaController::upsertEnCalendario_(const CrmAgendaItem& cita) {
    QList<CrmAgendaItem> lista = citasMes.value();
    if (cita.idAgenda) lista.removeIf([&cita](const CrmAgendaItem& c) { return c.idAgenda == cita.idAgenda; });
    lista << cita;
    citasMes = lista;
}

void CrmAgendaController::sacarDePendientes_(qint64 idAgenda) {
    QList<CrmAgendaItem> lista = citasPendientes.value();
    lista.removeIf([idAgenda](const CrmAgendaItem& c) { return c.idAgenda == idAgenda; });
    citasPendientes = lista;
}

// Looks through month, pending and history in that order and returns a copy of the first match.
std::optional<CrmAgendaItem> CrmAgendaController::buscarCita_(qint64 idAgenda) const {
    for (const auto* lista : {&citasMes, &citasPendientes, &citasHistorial}) {
        for (const CrmAgendaItem& c : lista->value()) {
            if (c.idAgenda == idAgenda) return c;
        }
    }
    return std::nullopt;
}

// Sin conexión. Una cita ya creada sin conexión (id negativo) no existe en el servidor: su
// cambio va en la fila de su alta, sin ids, y la subida toma el id que el alta recibió.
QCoro::Task<bool> CrmAgendaController::guardarOffline_(CrmAgendaItem cita) {
    // From here a failure of the queue itself ends in a message and false; later trouble with the
    // notices does not undo the save, since the change is already queued.
    auto espera = encolarOffline_(std::move(cita));
    auto enCola = co_await intentar(espera);
    if (!enCola) {
        avisarFallo(enCola, {.titulo = kTituloAgendaCtl,
                             .siNo = QStringLiteral("error desconocido"),
                             .textoPropio = true,
                             .prefijo = QStringLiteral("No se pudo guardar offline: ")});
        co_return false;
    }
    // This copy carries the temporary id, if one was assigned, which lets a later edit find the
    // same entry on screen.
    const CrmAgendaItem local = std::move(enCola).valor();
    enfocarDiaDeCita_(local);
    upsertEnCalendario_(local);
    const auto avisos = co_await intentar(CrmAgendaSyncHelper::trasGuardar(local));
    ignorarFallo(avisos, "la cita ya quedó en el equipo; la siguiente carga de la agenda concilia sus avisos");
    AppSnackbar::banner(kTituloAgendaCtl,
                        QStringLiteral(u"Cita guardada offline (con ubicación si la marcaste). Se subirá al tener internet."));
    co_return true;
}

QCoro::Task<CrmAgendaItem> CrmAgendaController::encolarOffline_(CrmAgendaItem cita) {
    CrmAgendaItem local = cita;
    const auto id = cita.idAgenda;
    // Chooses among three cases: a creation known to this controller is updated in its own row, an
    // appointment without an id becomes a new creation, and the rest is queued as an update by id.
    if (id && *id < 0 && altasOffline_.contains(*id)) {
        Json cuerpo = cita.toJson();
        cuerpo.erase("idAgenda");
        cuerpo.erase("serverId");
        OpcionesEncolar o;
        o.idUsuario = ContextoOffline::usuarioActual();
        auto encolar = buscar<OutboxRepository>().encolar(QStringLiteral("crm_agenda"), altasOffline_.value(*id),
                                                         QStringLiteral("actualizar"), std::move(cuerpo), o);
        co_await std::move(encolar);
    } else if (!id) {
        auto encolar = OfflineCrmOutbox::encolarAgendaCrear(cita.toJson());
        const QString localId = co_await std::move(encolar);
        // The temporary id is the clock in milliseconds made negative, so 1750000000000 gives
        // -1750000000000. The sign keeps it apart from server ids, which start at 1, and the
        // checks for values below 1 rely on that.
        local.idAgenda = -std::llabs(ahora().toMSecsSinceEpoch());
        // Stored only once the queue has accepted the creation, because the local id comes from
        // there.
        altasOffline_.insert(*local.idAgenda, localId);
    } else {
        auto encolar = OfflineCrmOutbox::encolarAgendaActualizar(*id, cita.toJson());
        co_await std::move(encolar);
    }
    co_return local;
}

QCoro::Task<> CrmAgendaController::nuevaCita(std::optional<CrmAgendaItem> editar) {
    ArgumentosFormularioCitaCrm args;
    args.editar = editar;
    if (!editar && puedeVerEquipoAgenda()) {
        const auto filtro = filtroIdUsuario.value();
        // A new appointment made while viewing a colleague's agenda proposes that colleague; when
        // editing, or on one's own agenda, nothing is proposed.
        if (filtro && *filtro >= 1 && *filtro != idUsuarioSesion.value()) args.idUsuarioInicial = filtro;
    }
    auto abrir = formulario(args);
    const std::optional<CrmAgendaFormResultado> r = co_await std::move(abrir);
    // Closing the form without a result changes nothing.
    if (!r) co_return;
    CrmAgendaItem cita = r->cita;

    // Una cita creada sin conexión cuya alta ya subió se cambia en el servidor con su id real.
    std::optional<qint64> idServidor = cita.idAgenda;
    if (cita.idAgenda && *cita.idAgenda < 0 && altasOffline_.contains(*cita.idAgenda)) {
        // Cleared first so that the temporary negative id cannot end up as the target of a server
        // update.
        idServidor.reset();
        if (OfflineDb::abiertaEnRegistro() && registrado<OutboxRepository>()) {
            auto espera = buscar<OutboxRepository>().resolverServerId(
                QStringLiteral("crm_agenda"), altasOffline_.value(*cita.idAgenda));
            // Sin poder leer la cola, la cita sigue como alta sin subir y su cambio va a su fila.
            auto resuelto = co_await intentar(espera);
            if (resuelto) idServidor = std::move(resuelto).valor();
        }
    }
    // There are two ways into the queue: being offline, or editing with a connection a creation
    // that has not gone up yet. Without the second, the request below would create the appointment
    // directly while its queued creation would still go up, leaving two.
    const bool alOutbox = (OfflineCrmOutbox::estaOffline() && OfflineCrmOutbox::puedeEncolar()) ||
                          (cita.idAgenda && *cita.idAgenda < 0 && !idServidor && OfflineCrmOutbox::puedeEncolar() &&
                           altasOffline_.contains(*cita.idAgenda));
    if (alOutbox) {
        // guardarOffline_ ya dice cómo terminó.
        co_await guardarOffline_(cita);
        co_return;
    }
    // An empty idServidor means the server has no record of it, so it is created; otherwise the
    // change goes to the real id, which may differ from the one on screen.
    auto peticion = !idServidor ? crm_.crearAgenda(cita) : crm_.actualizarAgenda(*idServidor, cita);
    auto envio = co_await intentar(peticion);
    if (!envio) {
        avisarFallo(envio, comoAvisarFalloCrm(kTituloAgendaCtl));
        co_return;
    }
    const CrmAgendaItem guardada = std::move(envio).valor();
    // The server has it now, so the link to the outbox row is no longer needed; later edits use
    // the id that came back.
    if (cita.idAgenda && *cita.idAgenda < 0) altasOffline_.remove(*cita.idAgenda);
    // Focus moves before the reload because cargarCalendarioMes takes its month from diaEnfocado.
    // An appointment moved from March to April would otherwise reload March.
    enfocarDiaDeCita_(guardada);
    upsertEnCalendario_(guardada);
    const auto avisos = co_await intentar(CrmAgendaSyncHelper::trasGuardar(guardada));
    ignorarFallo(avisos, "la cita ya está en el servidor y cargarTodo, que sigue, concilia sus avisos con él");
    co_await cargarTodo();
    // The reload suspends this coroutine and the user may have moved to another day meanwhile, so
    // the view returns to the saved appointment.
    enfocarDiaDeCita_(guardada);
    AppSnackbar::banner(kTituloAgendaCtl, !editar            ? QStringLiteral("Cita creada")
                                 : r->fechaCambiada ? QStringLiteral("Cita reagendada")
                                                    : QStringLiteral("Cita actualizada"));
}

QCoro::Task<> CrmAgendaController::completar(CrmAgendaItem cita) {
    // The number picks both the texts and the operation: 0 completes, 1 cancels and 2 deletes.
    auto envio = cambiarEstado_(std::move(cita), 0);
    co_await std::move(envio);
}

QCoro::Task<> CrmAgendaController::cancelar(CrmAgendaItem cita) {
    auto envio = cambiarEstado_(std::move(cita), 1);
    co_await std::move(envio);
}

QCoro::Task<> CrmAgendaController::eliminar(CrmAgendaItem cita) {
    auto envio = cambiarEstado_(std::move(cita), 2);
    co_await std::move(envio);
}

QCoro::Task<> CrmAgendaController::cambiarEstado_(CrmAgendaItem cita, int cual) {
    // Un id negativo es de una cita aún sin subir: el servidor no la conoce.
    if (!cita.idAgenda || *cita.idAgenda < 1) co_return;
    const TextosEstadoCita& t = textosEstadoCita(cual);
    auto pregunta = confirmar(t.titulo, t.antes + cita.titulo + t.despues);
    // Nothing has been sent yet, so answering no leaves the appointment as it was.
    if (!co_await std::move(pregunta)) co_return;
    auto envio = aplicarEstado_(std::move(cita), cual);
    // Failures of the state change come back here, where the message gets the prefix of the action
    // attempted.
    const auto aplicado = co_await intentar(envio);
    if (!aplicado) avisarFalloAccionCita(aplicado.fallo(), kTituloAgendaCtl, t.prefijo);
}

// Expects an id of at least 1, which cambiarEstado_ has checked. The server call is not wrapped,
// so if it fails the exception leaves before any list is changed.
QCoro::Task<> CrmAgendaController::aplicarEstado_(CrmAgendaItem cita, int cual) {
    const TextosEstadoCita& t = textosEstadoCita(cual);
    const qint64 id = *cita.idAgenda;
    // When deleting, the appointment as received is what goes to the notices helper; the other two
    // actions replace it with the version the server returns.
    CrmAgendaItem pasada = cita;
    if (cual == 2) {
        auto envio = crm_.ocultarAgenda(id);
        co_await std::move(envio);
        // A deleted appointment leaves all three lists at once, without waiting for the reload.
        for (auto* lista : {&citasPendientes, &citasMes, &citasHistorial}) {
            QList<CrmAgendaItem> l = lista->value();
            l.removeIf([id](const CrmAgendaItem& c) { return c.idAgenda == id; });
            *lista = l;
        }
    } else {
        auto envio = cual == 0 ? crm_.completarAgenda(id) : crm_.cancelarAgenda(id);
        pasada = co_await std::move(envio);
        // Completed or cancelled, it is no longer pending, but it stays in the calendar with its
        // new state.
        sacarDePendientes_(id);
        upsertEnCalendario_(pasada);
    }
    const auto avisos = co_await intentar(CrmAgendaSyncHelper::trasCompletarOCancelar(pasada));
    ignorarFallo(avisos, "la cita ya cambió en el servidor y cargarTodo, que sigue, concilia sus avisos con él");
    co_await cargarTodo();
    AppSnackbar::banner(kTituloAgendaCtl, t.exito);
}

// Searches in widening steps: the loaded lists, the same lists after a reload, and last a query
// for pending appointments with no dates, which can find one outside the loaded month. The
// highlight and the tab are set beforehand, so they stay set even if nothing is found.
QCoro::Task<> CrmAgendaController::enfocarCitaDesdeNotificacion(qint64 idAgenda) {
    idCitaResaltada = idAgenda;
    pestana = 0;
    std::optional<CrmAgendaItem> cita = buscarCita_(idAgenda);
    if (!cita) {
        co_await cargarTodo();
        cita = buscarCita_(idAgenda);
    }
    if (!cita) {
        FiltrosAgendaCrm f;
        const ParamsAlcance p = paramsAlcance_();
        f.todos = p.todos;
        f.idUsuario = p.idUsuario;
        f.pendientes = true;
        // Sin esta lectura la cita no se encuentra, y eso es lo que se dice abajo.
        const auto citas = co_await intentar(crm_.listarAgenda(f));
        if (citas) {
            for (const CrmAgendaItem& c : *citas) {
                if (c.idAgenda == idAgenda) {
                    cita = c;
                    break;
                }
            }
        }
    }
    if (!cita) {
        AppSnackbar::banner(kTituloAgendaCtl, QStringLiteral(u"No se encontró la cita del aviso"));
        co_return;
    }
    const QDate d = cita->fechaHoraInicio.date();
    diaSeleccionado = d;
    diaEnfocado = QDate(d.year(), d.month(), 1);
    // The appointment may belong to a month other than the loaded one, so the month is read again
    // with the new focus.
    co_await cargarCalendarioMes();
}

// Latitude goes first and longitude second, separated by a comma: 19.4 and -99.1 give a
// destination of 19.4,-99.1 before URL encoding.
QString CrmAgendaController::urlComoLlegar(double latitud, double longitud) {
    QUrl url(ApiConfig::origenMapas() + QStringLiteral("/maps/dir/"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("api"), QStringLiteral("1"));
    q.addQueryItem(QStringLiteral("destination"), json::numeroComoTexto(latitud) + u',' + json::numeroComoTexto(longitud));
    url.setQuery(q);
    return url.toString(QUrl::FullyEncoded);
}

QCoro::Task<> CrmAgendaController::abrirComoLlegar(CrmAgendaItem cita) {
    // The coordinates are optional and are dereferenced further down, so this check has to come
    // first.
    if (!cita.tieneDestino()) {
        AppSnackbar::banner(kTituloAgendaCtl, QStringLiteral(u"Esta cita no tiene ubicación destino"));
        co_return;
    }
    if (!abrirUrl(urlComoLlegar(*cita.latitud, *cita.longitud)))
        AppSnackbar::banner(kTituloAgendaCtl, QStringLiteral("No se pudo abrir Google Maps"));
}

void CrmAgendaController::abrirCliente(const CrmAgendaItem& cita) {
    // An appointment without a client has no file to open, so the call ends with no message.
    if (!cita.idCliente || *cita.idCliente <= 0) return;
    QVariantMap args;
    args.insert(QStringLiteral("idCliente"), *cita.idCliente);
    abrirRuta(QStringLiteral("/crm-expediente"), args);
}

} // namespace nuvra
