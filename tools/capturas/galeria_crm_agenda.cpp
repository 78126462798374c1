// La agenda CRM con datos de muestra: el calendario con sus marcadores, las pendientes y el
// formulario de una cita con cliente y con proveedor. Nada se lee del servidor.

#include "config/api_config.h"
#include "galeria.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "modulos/crm/agenda/crm_agenda_controller.h"
#include "modulos/crm/agenda/crm_agenda_form.h"
#include "modulos/crm/agenda/crm_agenda_pantalla.h"
#include "services/api_crm_service.h"
#include "services/capacidades_service.h"

#include <QScrollArea>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Stages the CRM agenda for four captures: the calendar tab, the pending tab and the appointment
// form for a client and for a supplier. Both builders first call registrarBase, which points the
// API at a local address and leaves an administrator's capabilities in the shared Registro. The
// agenda scene then installs a new controller, fills its month, pending and history lists by hand
// and creates the screen. The form scene needs no controller: it passes one sample appointment to
// the form as the item to edit and wraps it in a scroll area.
CrmAgendaItem citaGaleria(qint64 id, QDateTime inicio, const QString& estado, const QString& titulo,
                          const QString& cliente) {
    CrmAgendaItem c;
    c.idAgenda = id;
    // An appointment without a client name gets no client id either. With a name, the id comes
    // from the appointment: number 1 becomes client 101.
    c.idCliente = cliente.isEmpty() ? std::nullopt : std::optional<qint64>(100 + id);
    c.nombreCliente = cliente;
    c.titulo = titulo;
    c.fechaHoraInicio = std::move(inicio);
    c.estado = estado;
    // Derived from the state so that the flag and the text cannot contradict each other.
    c.completada = estado == u"COMPLETADA";
    return c;
}

void registrarBase() {
    // Points at the local machine, so a request that slips through cannot reach a real server.
    ApiConfig::fijar(QStringLiteral("http://127.0.0.1:9"));
    auto& r = Registro::instancia();
    if (!r.registrado<ApiCrmService>()) r.crear<ApiCrmService>();
    if (!r.registrado<CapacidadesService>()) r.crear<CapacidadesService>();
    // Assigned on each call, even when the service already existed, so capabilities left by
    // another capture do not change what is shown.
    buscar<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
}

QWidget* agendaGaleria(int pestana) {
    registrarBase();
    auto& r = Registro::instancia();
    r.quitar<CrmAgendaController>(QString(), true);
    auto& c = r.poner(std::make_unique<CrmAgendaController>(false));
    // The appointments are placed relative to today, from three days back to six ahead, so past
    // and future cases stay that way whatever day the gallery runs. The visible dates therefore
    // change between runs.
    const QDate hoy = ahora().date();
    // The session user and the filter are the same id, so the agenda is shown as the user's own.
    c.idUsuarioSesion = 5;
    c.filtroIdUsuario = 5;
    UsuarioAdmin u;
    u.idUsuario = 8;
    u.usuario = QStringLiteral("luis");
    u.nombreCompleto = QStringLiteral("Luis Hernández");
    c.empleados = QList<UsuarioAdmin>{u};
    QList<CrmAgendaItem> mes;
    mes << citaGaleria(1, QDateTime(hoy, QTime(9, 30)), QStringLiteral("PENDIENTE"),
                       QStringLiteral("Instalación de cámaras"), QStringLiteral("TALLER MECÁNICO DEL NORTE"));
    CrmAgendaItem conDestino = citaGaleria(2, QDateTime(hoy, QTime(16, 0)), QStringLiteral("PENDIENTE"),
                                           QStringLiteral("Revisión de red"), QStringLiteral("Papelería Ruiz"));
    // The extra fields are set before the item is appended, because the list stores a copy;
    // changing conDestino afterwards would not reach the calendar.
    conDestino.latitud = 19.04334;
    conDestino.longitud = -98.20193;
    conDestino.direccionTexto = QStringLiteral("Av. Reforma 505, Centro, Puebla, Pue.");
    conDestino.notas = QStringLiteral("Llevar el router de repuesto y el probador de cable; el cliente pide factura.");
    mes << conDestino;
    // A pending appointment with a past date and no client, to show the overdue case.
    mes << citaGaleria(3, QDateTime(hoy.addDays(-3), QTime(11, 0)), QStringLiteral("PENDIENTE"),
                       QStringLiteral("Cobro de mantenimiento"), QString());
    mes << citaGaleria(4, QDateTime(hoy.addDays(-2), QTime(12, 0)), QStringLiteral("COMPLETADA"),
                       QStringLiteral("Entrega de equipo"), QStringLiteral("Farmacia San José"));
    mes << citaGaleria(5, QDateTime(hoy.addDays(4), QTime(10, 0)), QStringLiteral("CANCELADA"),
                       QStringLiteral("Visita cancelada"), QString());
    mes << citaGaleria(6, QDateTime(hoy.addDays(6), QTime(13, 0)), QStringLiteral("PENDIENTE"),
                       QStringLiteral("Cotizar alarma"), QStringLiteral("Abarrotes La Esperanza"));
    c.citasMes = mes;
    // These lists pick from the month by position, so inserting or reordering an appointment above
    // changes what they hold. Positions 0 and 2 are pending; 3 and 4 are the completed and the
    // cancelled one.
    c.citasPendientes = QList<CrmAgendaItem>{mes[0], conDestino, mes[2]};
    c.citasHistorial = QList<CrmAgendaItem>{mes[3], mes[4]};
    // Highlights the appointment that has coordinates, address and notes, the one with the most
    // content to show.
    c.idCitaResaltada = 2;
    c.pestana = pestana;
    return new CrmAgendaPantalla;
}

QWidget* formularioGaleria(bool proveedor) {
    registrarBase();
    ArgumentosFormularioCitaCrm a;
    CrmAgendaItem e = citaGaleria(9, ahora().addDays(1), QStringLiteral("PENDIENTE"),
                                  proveedor ? QStringLiteral("Cita · Aceros del Norte") : QStringLiteral("Cita con cliente"),
                                  proveedor ? QString() : QStringLiteral("TALLER MECÁNICO DEL NORTE"));
    // A supplier appointment carries no client. The empty name already left idCliente unset, and
    // the reset keeps that true even if the helper changes.
    if (proveedor) {
        e.idCliente.reset();
        e.idProveedor = 3;
        e.nombreProveedor = QStringLiteral("Aceros del Norte");
    }
    e.recordarMinutosAntes = 45;
    e.notas = QStringLiteral("Confirmar por teléfono un día antes.");
    a.editar = e;
    // The list pairs user ids with the names to offer; 5 and 8 are the same ids the agenda scene
    // uses.
    auto* f = new FormularioCitaCrm(false, a, {{5, QStringLiteral("Ana López")}, {8, QStringLiteral("Luis Hernández")}});
    auto* s = new QScrollArea;
    // Lets the form follow the width of the scroll area. Without it the form would keep its own
    // size and would not adapt to the narrow captures.
    s->setWidgetResizable(true);
    s->setFrameShape(QFrame::NoFrame);
    f->setContentsMargins(16, 16, 16, 16);
    // The scroll area takes ownership of the form, so returning the outer widget is enough to hand
    // over both.
    s->setWidget(f);
    return s;
}

} // namespace

NUVRA_CAPTURA(crmAgendaCalendario, {QStringLiteral("crm-agenda-calendario"), [] { return agendaGaleria(0); }, {}, 900})
NUVRA_CAPTURA(crmAgendaPendientes, {QStringLiteral("crm-agenda-pendientes"), [] { return agendaGaleria(1); }, {}, 700,
                                    {420, 519, 520, 1280}})
NUVRA_CAPTURA(crmAgendaFormCliente,
              {QStringLiteral("crm-agenda-formulario-cliente"), [] { return formularioGaleria(false); }, {}, 1100})
NUVRA_CAPTURA(crmAgendaFormProveedor,
              {QStringLiteral("crm-agenda-formulario-proveedor"), [] { return formularioGaleria(true); }, {}, 1100})
