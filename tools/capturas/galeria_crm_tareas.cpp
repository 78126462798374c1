// Las tareas con datos de muestra: las cinco pestañas con tarjetas y series, el formulario en
// cada modo, el detalle de una pendiente y de una liquidada, y el editor de una serie. Nada se
// lee del servidor.

#include "config/api_config.h"
#include "galeria.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "modulos/crm/tareas/crm_tareas_controller.h"
#include "modulos/crm/tareas/crm_tareas_detalle.h"
#include "modulos/crm/tareas/crm_tareas_form.h"
#include "modulos/crm/tareas/crm_tareas_pantalla.h"
#include "modulos/crm/tareas/crm_tareas_serie_editor.h"
#include "services/api_crm_service.h"
#include "services/capacidades_service.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Builds CRM task screens from fixed sample data and registers them as captures. A registration
// holds a lambda that calls one of the builders; the builder calls controladorGaleriaTareas, which
// renews the controller in the shared Registro, and then returns a new widget. The tab screens
// take no arguments, so the controller must be filled before CrmTareasPantalla is built, while the
// form, the detail and the series editor receive their data through the constructor. Dates are
// counted in days from ahora(), so the tasks keep their place around the current day.
CrmTarea tareaGaleriaTareas(qint64 id, const QString& titulo, const QString& estado, int dias,
                            const QString& hora) {
    CrmTarea t;
    t.idTarea = id;
    t.titulo = titulo;
    t.estado = estado;
    // Midnight of the chosen day: -1 gives yesterday, 0 today and 1 tomorrow. The hour travels
    // apart, as text, in horaRecordatorio.
    t.fechaProgramada = QDateTime(ahora().date().addDays(dias), QTime(0, 0));
    t.horaRecordatorio = hora;
    return t;
}

// Ids 5 and 8 are repeated by hand in the form's employee list, and 8 also in the team filter, the
// edited task and the first series. Change them together or those references stop matching an
// employee.
QList<UsuarioAdmin> empleadosGaleriaTareas() {
    UsuarioAdmin a;
    a.idUsuario = 5;
    a.usuario = QStringLiteral("ana");
    a.nombreCompleto = QStringLiteral("Ana López");
    UsuarioAdmin l;
    l.idUsuario = 8;
    l.usuario = QStringLiteral("luis");
    l.nombreCompleto = QStringLiteral("Luis Hernández");
    return {a, l};
}

// Leaves the Registro ready for one capture and returns its new controller. The Registro owns it
// and the next call replaces it, so do not keep the reference from one capture to another.
CrmTareasController& controladorGaleriaTareas() {
    // Set before the services are created, so that a stray request goes to the local machine and
    // not to a real server.
    ApiConfig::fijar(QStringLiteral("http://127.0.0.1:9"));
    auto& r = Registro::instancia();
    if (!r.registrado<ApiCrmService>()) r.crear<ApiCrmService>();
    if (!r.registrado<CapacidadesService>()) r.crear<CapacidadesService>();
    // Assigned on every call, even when the service already existed, because another gallery may
    // have left the permissions of a different role.
    buscar<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
    // The previous controller goes first; otherwise its tab, employee filter and series could show
    // up in the next capture.
    r.quitar<CrmTareasController>(QString(), true);
    auto& c = r.poner(std::make_unique<CrmTareasController>(false));
    c.empleados = empleadosGaleriaTareas();
    return c;
}

// Callers pick these by position: first() feeds the edit form and the detail, and at(2), the
// completed one, is the whole history tab. Keep the order when adding tasks.
QList<CrmTarea> tareasGaleriaTareas() {
    CrmTarea hoja = tareaGaleriaTareas(11, QStringLiteral("Instalar cámaras en bodega"),
                                       QStringLiteral("PENDIENTE"), 0, QStringLiteral("09:30"));
    // The same id and title as the service sheet offered by formularioGaleriaTareas, so the edited
    // task points to an entry in that list.
    hoja.idServicio = 42;
    hoja.tituloServicio = QStringLiteral("TALLER MECÁNICO DEL NORTE · CCTV");
    hoja.nombreAsignado = QStringLiteral("Luis Hernández");
    hoja.latitud = 19.04334;
    hoja.longitud = -98.20193;
    CrmTarea cita = tareaGaleriaTareas(12, QStringLiteral("Llamar a Papelería Ruiz para confirmar la visita"),
                                       QStringLiteral("PENDIENTE"), 1, QStringLiteral("16:00"));
    // This task hangs from an agenda entry instead of a service and has no assignee, which gives
    // the list a second kind of row.
    cita.idAgenda = 7;
    cita.descripcion = QStringLiteral("Preguntar si ya tienen el contrato firmado y si requieren factura.");
    CrmTarea hecha = tareaGaleriaTareas(13, QStringLiteral("Entregar reporte de mantenimiento"),
                                        QStringLiteral("COMPLETADA"), -1, QStringLiteral("08:00"));
    hecha.nombreAsignado = QStringLiteral("Ana López");
    return {hoja, cita, hecha};
}

// The two series cover different shapes of data: the first has no limit and gives its assignee by
// id, the second stops after 8 repetitions, has generated 3 and gives the assignee by name. The
// editor capture takes the second by position.
QList<Json> seriesGaleriaTareas() {
    return {Json{{"idSerie", 1},
                 {"titulo", "Revisar respaldos del servidor"},
                 {"diasSemana", "1,3,5"},
                 {"horaRecordatorio", "08:30"},
                 {"tipoLimite", "INDEFINIDO"},
                 {"idUsuarioAsignado", 8}},
            Json{{"idSerie", 2},
                 {"titulo", "Ronda de limpieza"},
                 {"diasSemana", "6"},
                 {"horaRecordatorio", "18:00"},
                 {"tipoLimite", "N_VECES"},
                 {"maxRepeticiones", 8},
                 {"repeticionesGeneradas", 3},
                 {"nombreAsignado", "Ana López"},
                 {"descripcion", "Área de mostrador y bodega."}}};
}

// The index goes straight to the controller's tab. Tabs 0, 1, 2 and 4 get the same three tasks;
// whatever tells them apart on screen comes from the tab, the filter or the series.
QWidget* pantallaGaleriaTareas(int pestana) {
    auto& c = controladorGaleriaTareas();
    c.tab = pestana;
    QList<CrmTarea> tareas = tareasGaleriaTareas();
    // The right-hand list is built with its own copy of the element before the assignment discards
    // the old contents.
    if (pestana == 3) tareas = {tareas.at(2)};
    if (pestana == 4) c.filtroIdUsuario = 8;
    c.tareas = tareas;
    // On the other tabs the series stay as the new controller created them.
    if (pestana == 2) c.series = seriesGaleriaTareas();
    return new CrmTareasPantalla;
}

// Wraps a form in a scroll area so that tall content is not squeezed. The layouts take over the
// parents, so w ends up owned by the returned widget.
QWidget* conDesplazamientoTareas(QWidget* w) {
    auto* s = new QScrollArea;
    // Makes the inner widget follow the width of the viewport; without it the form would keep its
    // own size hint and not adapt to the window.
    s->setWidgetResizable(true);
    s->setFrameShape(QFrame::NoFrame);
    auto* interior = new QWidget;
    auto* l = new QVBoxLayout(interior);
    l->setContentsMargins(16, 12, 16, 16);
    l->addWidget(w);
    // Takes up the spare height, so a short form stays at the top instead of being stretched.
    l->addStretch(1);
    s->setWidget(interior);
    return s;
}

// When editar is true the mode is not applied with cambiarModo, although a modo of repetir would
// still set the limit. The edit capture passes 3, so it skips both calls.
QWidget* formularioGaleriaTareas(int modo, bool editar) {
    // The returned reference is not needed here; the call matters for the services and permissions
    // it leaves in the Registro.
    controladorGaleriaTareas();
    OpcionesFormularioTareaCrm o;
    QList<CrmServicio> hojas;
    CrmServicio h;
    h.idServicio = 42;
    h.titulo = QStringLiteral("TALLER MECÁNICO DEL NORTE · CCTV");
    hojas << h;
    if (editar) {
        CrmTarea t = tareasGaleriaTareas().first();
        // The sample task carries just the assignee's name. The id is added so that it matches the
        // second option passed to the form.
        t.idUsuarioAsignado = 8;
        o.editar = t;
    }
    auto* f = new FormularioTareaCrm(
        {{5, QStringLiteral("Ana López")}, {8, QStringLiteral("Luis Hernández")}}, hojas, o);
    f->posicionDispositivo = {};
    if (!editar) f->cambiarModo(modo);
    // Repeat mode is shown with a limited number of times, a choice made after the mode change so
    // that it applies to the mode already selected.
    if (modo == FormularioTareaCrm::repetir) f->cambiarLimite(FormularioTareaCrm::nVeces);
    // El pie de la página modal, debajo del formulario.
    auto* caja = new QWidget;
    auto* l = new QVBoxLayout(caja);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(f);
    auto* pie = new QWidget;
    auto* fila = new QHBoxLayout(pie);
    fila->addStretch(1);
    // The buttons are members of the form but are placed outside it. The layout moves them under
    // the footer, and both form and footer hang from caja, so they are destroyed together.
    fila->addWidget(f->botonCancelar);
    fila->addWidget(f->botonGuardar);
    l->addWidget(pie);
    return conDesplazamientoTareas(caja);
}

// Both details start from the same pending task; completada changes the state alone, so any other
// difference between the captures comes from the widget.
QWidget* detalleGaleriaTareas(bool completada) {
    controladorGaleriaTareas();
    CrmTarea t = tareasGaleriaTareas().first();
    t.descripcion = QStringLiteral("Colocar 4 cámaras y dejar el grabador configurado con acceso remoto.");
    if (completada) t.estado = QStringLiteral("COMPLETADA");
    CrmTareaNota n1;
    n1.texto = QStringLiteral("Ya se compró el cable UTP y los conectores.");
    n1.nombreUsuario = QStringLiteral("Ana López");
    n1.creadoEn = QDateTime(ahora().date().addDays(-1), QTime(14, 30));
    CrmTareaNota n2;
    // This note has no author name, unlike the first one, so the detail is also drawn with that
    // field unset.
    n2.texto = QStringLiteral("El cliente pide que la instalación sea después de las 4 p. m.");
    n2.creadoEn = QDateTime(ahora().date(), QTime(9, 5));
    t.notas = {n1, n2};
    // idTarea is dereferenced without a check, which relies on tareaGaleriaTareas having set it;
    // here it is 11.
    return new DetalleTareaCuerpo(*t.idTarea, t, nullptr, false);
}

// The editor receives the controller by reference, so the one in the Registro must not be replaced
// while this widget is in use. The series chosen is the one with 3 of 8 repetitions done.
QWidget* serieGaleriaTareas() {
    auto& c = controladorGaleriaTareas();
    return conDesplazamientoTareas(new FormularioEditarSerie(c, seriesGaleriaTareas().at(1)));
}

} // namespace

// The lambdas fix the argument of each builder, here the tab index. The third slot, where other
// galleries put a function that receives the main window, is empty because the data is in place
// before the widget exists.
NUVRA_CAPTURA(crmTareasHoy,
              {QStringLiteral("crm-tareas-hoy"), [] { return pantallaGaleriaTareas(0); }, {}, 800})
NUVRA_CAPTURA(crmTareasPendientes,
              {QStringLiteral("crm-tareas-pendientes"), [] { return pantallaGaleriaTareas(1); }, {}, 800})
NUVRA_CAPTURA(crmTareasProgramados, {QStringLiteral("crm-tareas-programados"),
                                     [] { return pantallaGaleriaTareas(2); },
                                     {},
                                     1100,
                                     {420, 519, 520, 1280}})
NUVRA_CAPTURA(crmTareasHistorial,
              {QStringLiteral("crm-tareas-historial"), [] { return pantallaGaleriaTareas(3); }, {}, 600})
NUVRA_CAPTURA(crmTareasEquipo,
              {QStringLiteral("crm-tareas-equipo"), [] { return pantallaGaleriaTareas(4); }, {}, 900})
NUVRA_CAPTURA(crmTareaFormHoy, {QStringLiteral("crm-tarea-formulario-hoy"),
                                [] { return formularioGaleriaTareas(0, false); },
                                {},
                                900})
NUVRA_CAPTURA(crmTareaFormManana, {QStringLiteral("crm-tarea-formulario-manana"),
                                   [] { return formularioGaleriaTareas(1, false); },
                                   {},
                                   900})
NUVRA_CAPTURA(crmTareaFormRepetir, {QStringLiteral("crm-tarea-formulario-repetir"),
                                    [] { return formularioGaleriaTareas(2, false); },
                                    {},
                                    1100})
NUVRA_CAPTURA(crmTareaFormFecha, {QStringLiteral("crm-tarea-formulario-fecha"),
                                  [] { return formularioGaleriaTareas(3, false); },
                                  {},
                                  900})
NUVRA_CAPTURA(crmTareaFormEditar, {QStringLiteral("crm-tarea-formulario-editar"),
                                   [] { return formularioGaleriaTareas(3, true); },
                                   {},
                                   1200})
NUVRA_CAPTURA(crmTareaDetallePendiente, {QStringLiteral("crm-tarea-detalle-pendiente"),
                                         [] { return detalleGaleriaTareas(false); },
                                         {},
                                         1000})
NUVRA_CAPTURA(crmTareaDetalleLiquidada, {QStringLiteral("crm-tarea-detalle-liquidada"),
                                         [] { return detalleGaleriaTareas(true); },
                                         {},
                                         900})
NUVRA_CAPTURA(crmTareaSerie,
              {QStringLiteral("crm-tarea-serie"), [] { return serieGaleriaTareas(); }, {}, 900})
