/*
 * Drives the list of CRM work sheets: holds the filters, requests the matching sheets, groups them
 * by customer and branch, and runs the actions on one sheet or on a customer's history. State
 * lives in QProperty fields; the filter methods change them and lead to cargar(), which builds its
 * request in filtrosActuales() and replaces hojas. filasAgrupadasCon() then turns hojas into rows
 * that point back into it by index. paramsAlcance_() decides whose sheets are requested, so
 * inicializarAlcance() sets the session user before it loads. Dialogs and navigation go through
 * replaceable std::function members.
 */
#include "modulos/crm/hojas_trabajo/hojas_trabajo_controller.h"

#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/control_dialogo_progreso.h"
#include "core/ui/dialogo_calendario.h"
#include "core/ui/selector_cliente.h"
#include "core/ui/ventana_overlay.h"
#include "data/auth/auth_session_store.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "modulos/crm/services/pdf_historial_hojas_cliente_service.h"
#include "modulos/crm/services/pdf_hoja_trabajo_service.h"
#include "modulos/crm/servicio/crm_servicio_detalle_controller.h"
#include "services/api_cliente_service.h"
#include "services/api_crm_service.h"
#include "services/api_usuarios_service.h"
#include "services/api_ventas_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QHash>
#include <QPointer>

namespace nuvra {

namespace {

// Label given to lanzar() with each task that is started here without being awaited.
const QString kOrigenHojasTrabajo = QStringLiteral("HojasTrabajo");

} // namespace

// Matches after trimming and upper-casing, so " en_proceso " gives "En proceso". Three group names
// share the label "Activas", while an empty or unknown state falls through to the generic
// "Estado".
QString etiquetaEstadoFiltroHoja(const QString& estado) {
    const QString e = estado.trimmed().toUpper();
    if (e == u"ACTIVAS" || e == u"ABIERTAS" || e == u"PENDIENTES") return QStringLiteral("Activas");
    if (e == u"ABIERTA") return QStringLiteral("Abierta");
    if (e == u"EN_PROCESO") return QStringLiteral("En proceso");
    if (e == u"CERRADA") return QStringLiteral("Cerrada");
    if (e == u"CANCELADA") return QStringLiteral("Cancelada");
    if (e == u"TODAS") return QStringLiteral("Todas");
    return QStringLiteral("Estado");
}

// The date is converted to local time before its day and year are read, so a UTC value near
// midnight shows the user's day. The year is added only when it differs from that of hoy, as its
// remainder by 100 without padding: 2024 gives "/24".
QString textoFechaFiltroHoja(const std::optional<QDateTime>& fecha, const QString& sinFecha, QDate hoy) {
    if (!fecha) return sinFecha;
    const QDate d = fecha->toLocalTime().date();
    QString t = QStringLiteral("%1/%2").arg(d.day()).arg(d.month());
    if (d.year() != hoy.year()) t += QStringLiteral("/%1").arg(d.year() % 100);
    return t;
}

// Fills the hooks with the real dialogs and navigation. elegirAsignado and verMateriales get no
// default here, which is why the methods that use them check for an empty function first.
HojasTrabajoController::HojasTrabajoController(OpcionesHojasTrabajo opciones)
    : confirmar([](QString mensaje, QString boton, QString titulo) {
        ConfirmacionDialogo::Opciones op;
        op.colorConfirmar = QColor(0xE5, 0x39, 0x35);
        return ConfirmacionDialogo::mostrar(std::move(mensaje), std::move(boton), std::move(titulo), op);
    })
    , elegirDia([](QWidget* contexto, QDate inicial) {
        // The calendar is given 1 January 2020 and 1 January 2035 as its limits, for both ends of
        // the period.
        return pedirDiaCalendario(contexto, QDate(2020, 1, 1), QDate(2035, 1, 1), inicial,
                                  QStringLiteral("fechaFiltroHojas"));
    })
    , elegirCliente([](QWidget* contexto) { return SelectorCliente::mostrarDialogo(contexto); })
    , abrirRutaYEsperar([](QString ruta, QVariant argumentos) -> QCoro::Task<> {
        // With no current navigator the task ends at once, and abrirDetalle() goes straight on to
        // its reload.
        if (auto* nav = Navegador::actual()) {
            auto espera = nav->irAYEsperar(std::move(ruta), std::move(argumentos));
            co_await std::move(espera);
        }
    })
    , formularioNuevaHoja([this](OpcionesNuevaHojaTrabajo op) {
        // contexto is read when the form opens, not when the hook is built, so replacing it later
        // still takes effect; an empty one gives a null parent.
        return mostrarFormularioNuevaHojaTrabajo(contexto ? contexto() : nullptr, std::move(op));
    })
    , contexto([] { return ventanaParaOverlay(); })
    , crm_(buscar<ApiCrmService>())
    , ventas_(buscar<ApiVentasService>())
    , opciones_(opciones) {
    // Single shot and restarted on each change of the text: typing at 0, 200 and 400 ms leads to
    // one load at about 900 ms, 500 ms after the last change.
    debounceBusqueda_.setSingleShot(true);
    debounceBusqueda_.setInterval(kEsperaBusquedaMs);
    connect(&debounceBusqueda_, &QTimer::timeout, this, [this] { lanzar(cargar(), kOrigenHojasTrabajo); });
}

HojasTrabajoController::~HojasTrabajoController() = default;

void HojasTrabajoController::onInit() {
    Controlador::onInit();
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        // The registered step can outlive this object, so it holds a QPointer, which turns null on
        // destruction, instead of a bare this. The step awaits the load, so whoever runs it can
        // wait for the new list.
        QPointer<HojasTrabajoController> yo(this);
        empresa->ponerPaso(PasoEmpresa::hojasTrabajo, [yo](qint64) -> QCoro::Task<> {
            if (yo) co_await yo->cargar();
        });
    }
    // With iniciarAlCrear off, nothing loads here and the caller has to run inicializarAlcance()
    // itself.
    if (opciones_.iniciarAlCrear) lanzar(inicializarAlcance(), kOrigenHojasTrabajo);
}

// Undoes what onInit() registered and stops the timer, so a search still waiting for its pause
// does not start a load after closing.
void HojasTrabajoController::onClose() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>())
        empresa->quitarPaso(PasoEmpresa::hojasTrabajo);
    debounceBusqueda_.stop();
    busquedaCtrl = QString();
}

// Prefers the current value of the registered service and falls back to the capabilities derived
// from the session. It is asked again on each call, so a permission change shows in the next
// request or title without extra wiring.
AppCapacidades HojasTrabajoController::capacidades_() const {
    if (auto* c = buscarSiExiste<CapacidadesService>()) return c->capacidades.value();
    return CapacidadesService::deSesion();
}

bool HojasTrabajoController::puedeVerEquipoHojas() const {
    return capacidades_().tiene(QStringLiteral("pag.crm.hojas.equipo"));
}

// The order matters: the session user comes first because paramsAlcance_() needs it, then the team
// list if it is allowed, and the sheets last.
QCoro::Task<> HojasTrabajoController::inicializarAlcance() {
    if (auto* sesion = buscarSiExiste<AuthSessionStore>()) {
        if (const auto d = sesion->datosUsuarioRecord(); d && d->idUsuario >= 1) {
            idUsuarioSesion = d->idUsuario;
            // Only an unset user filter is filled with the session user; one chosen beforehand is
            // kept.
            if (!filtroIdUsuario.value()) filtroIdUsuario = std::optional<qint64>(d->idUsuario);
        }
    }
    if (puedeVerEquipoHojas()) {
        auto carga = cargarEmpleadosEquipo_();
        co_await std::move(carga);
    }
    auto carga = cargar();
    co_await std::move(carga);
}

// Always replaces empleados, so a missing service or a failed request leaves it empty instead of
// keeping the earlier list. menuAsignarHoja() relies on that emptiness to try again.
QCoro::Task<> HojasTrabajoController::cargarEmpleadosEquipo_() {
    QList<UsuarioAdmin> lista;
    if (auto* usuarios = buscarSiExiste<ApiUsuariosService>()) {
        // Sin la lista del equipo, el filtro solo ofrece las hojas propias y las de todos.
        auto leidos = co_await intentar(usuarios->listarUsuarios(std::nullopt, false));
        lista = std::move(leidos).valorO({});
    }
    empleados = lista;
}

// Returns the user to ask for and whether to ask for everybody. With the team permission, filter 7
// gives {7, false} and no filter gives {null, true}. Without it filtroIdUsuario is ignored:
// session user 3 gives {3, false}, and an unknown session user gives {null, false}, which never
// asks for everybody.
std::pair<std::optional<qint64>, bool> HojasTrabajoController::paramsAlcance_() const {
    if (puedeVerEquipoHojas()) {
        if (!filtroIdUsuario.value()) return {std::nullopt, true};
        return {filtroIdUsuario.value(), false};
    }
    if (idUsuarioSesion.value() >= 1) return {idUsuarioSesion.value(), false};
    return {std::nullopt, false};
}

FiltrosServiciosCrm HojasTrabajoController::filtrosActuales(std::optional<QString> estado) const {
    FiltrosServiciosCrm f;
    f.idCliente = filtroIdCliente.value();
    f.idSucursal = filtroIdSucursal.value();
    f.tipo = filtroTipo.value();
    // A state passed in wins over the chosen one without changing filtroEstado; the history PDF
    // uses this to ask for "TODAS" while the list keeps its own filter.
    f.estado = estado ? estado : std::optional<QString>(filtroEstado.value());
    f.fechaDesde = fechaDesde.value();
    f.fechaHasta = fechaHasta.value();
    const auto [usuario, todos] = paramsAlcance_();
    f.idUsuarioAsignado = usuario;
    f.todos = todos;
    f.q = busqueda.value();
    return f;
}

QCoro::Task<> HojasTrabajoController::cargar() {
    // Solo la respuesta de la última carga se aplica: una lenta de otro filtro (u otra
    // empresa) no pisa la lista nueva.
    const quint64 numero = ++carga_;
    cargando = true;
    const auto lista = co_await intentar(crm_.listarServicios(filtrosActuales()));
    if (numero != carga_) co_return;
    // A failure is reported but hojas keeps its previous content, so the user does not lose the
    // list over one bad request.
    if (lista)
        hojas = *lista;
    else
        avisarFallo(lista, comoAvisarFalloCrm(QStringLiteral("Hojas de trabajo")));
    cargando = false;
}

void HojasTrabajoController::recargarAlEntrarRuta() {
    // abrirDetalle() keeps this count above zero until its own reload is done, so returning from a
    // detail does not load the list twice.
    if (detallesAbiertos_ > 0) return;
    lanzar(cargar(), kOrigenHojasTrabajo);
}

// Builds the rows in two passes, without sorting. For sheets with keys A, B, A the first pass
// gives primera [0, 1], cuantas [2, 1] and grupoDe [0, 1, 0]. Titles then go to rows 0 and 3, the
// free places start at [1, 4], and the result is: title A, sheet 0, sheet 2, title B, sheet 1.
QList<FilaHojasTrabajo> HojasTrabajoController::filasAgrupadasCon(bool conDireccion) const {
    const QList<CrmServicio>& lista = hojas.value();
    // La clave de un grupo es el cliente y la sucursal (0 sin una de 1 o más); cada grupo
    // sale donde apareció su primera hoja y conserva el orden de las suyas.
    QHash<std::pair<qint64, qint64>, qsizetype> numeroGrupo;
    // Reserves for about one group per four sheets; this is only a starting size and the hash
    // grows if there are more groups.
    numeroGrupo.reserve(lista.size() / 4 + 1);
    QList<qsizetype> primera;
    QList<qsizetype> cuantas;
    QList<qsizetype> grupoDe(lista.size());
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const CrmServicio& s = lista.at(i);
        const qint64 sucursal = s.idSucursal && *s.idSucursal >= 1 ? *s.idSucursal : 0;
        // A new key gets the current size of primera as its group number, so it must be inserted
        // before primera grows. Numbers therefore follow first appearance and index primera,
        // cuantas and siguiente alike.
        auto it = numeroGrupo.constFind({s.idCliente, sucursal});
        if (it == numeroGrupo.cend()) {
            it = numeroGrupo.insert({s.idCliente, sucursal}, primera.size());
            primera << i;
            cuantas << 0;
        }
        grupoDe[i] = *it;
        ++cuantas[*it];
    }
    // One row per sheet plus one per group. Rows start with hoja at -1, which marks a title, so
    // the loop below only has to write the text of the title rows.
    QList<FilaHojasTrabajo> filas(lista.size() + primera.size());
    QList<qsizetype> siguiente(primera.size());
    qsizetype pos = 0;
    for (qsizetype g = 0; g < primera.size(); ++g) {
        const CrmServicio& s = lista.at(primera.at(g));
        filas[pos].titulo = s.nombreClienteMostrar() + QStringLiteral(u" · ") +
                            (conDireccion ? s.sucursalConDireccionCompleta() : s.nombreSucursalMostrar());
        // The group's first sheet goes right under its title, and the next title lies past all its
        // sheets: with pos 0 and 2 sheets, siguiente is 1 and pos becomes 3.
        siguiente[g] = pos + 1;
        pos += cuantas.at(g) + 1;
    }
    // Walks the sheets in their original order and advances the group's free place each time,
    // which is what keeps the order inside a group.
    for (qsizetype i = 0; i < lista.size(); ++i)
        filas[siguiente[grupoDe.at(i)]++].hoja = i;
    // The rows hold positions in hojas, so they are valid only for the list they were built from
    // and must be rebuilt whenever hojas changes.
    return filas;
}

QString HojasTrabajoController::tituloHojas() const {
    if (!puedeVerEquipoHojas()) return QStringLiteral("Hojas de trabajo");
    const auto id = filtroIdUsuario.value();
    if (!id) return QStringLiteral("Hojas de todos");
    // An unknown session user also counts as "mine", and this test comes before the name lookup,
    // so the user's own sheets are never titled with their own name.
    if (*id == idUsuarioSesion.value() || idUsuarioSesion.value() < 1)
        return QStringLiteral("Mis hojas de trabajo");
    for (const auto& u : empleados.value()) {
        if (u.idUsuario == *id) return QStringLiteral("Hojas de ") + u.nombreParaMostrar();
    }
    // Reached when the chosen user is not in empleados, for instance because the team list could
    // not be read.
    return QStringLiteral("Hojas de trabajo");
}

bool HojasTrabajoController::tieneClienteFiltro() const {
    return filtroIdCliente.value() && *filtroIdCliente.value() >= 1;
}

// Compares local calendar days and ignores the hours. Both ends must be set and fall on today, so
// a period with just one end is not "today".
bool HojasTrabajoController::esFiltroHoy() const {
    const auto d = fechaDesde.value();
    const auto h = fechaHasta.value();
    if (!d || !h) return false;
    const QDate hoy = ahora().toLocalTime().date();
    return d->toLocalTime().date() == hoy && h->toLocalTime().date() == hoy;
}

void HojasTrabajoController::filtrarUsuario(std::optional<qint64> id) {
    filtroIdUsuario = id;
    lanzar(cargar(), kOrigenHojasTrabajo);
}

// Works as a switch: when the period is already today it is removed, otherwise it becomes today
// from 00:00:00 to 23:59:59 local time.
void HojasTrabajoController::filtrarHoy() {
    if (esFiltroHoy()) {
        fechaDesde = std::nullopt;
        fechaHasta = std::nullopt;
    } else {
        const QDate hoy = ahora().toLocalTime().date();
        fechaDesde = std::optional<QDateTime>(QDateTime(hoy, QTime(0, 0, 0)));
        fechaHasta = std::optional<QDateTime>(QDateTime(hoy, QTime(23, 59, 59)));
    }
    lanzar(cargar(), kOrigenHojasTrabajo);
}

void HojasTrabajoController::filtrarTipo(std::optional<QString> tipo) {
    // Blank text means no type filter. Other text is stored as it came, untrimmed.
    if (tipo && tipo->trimmed().isEmpty()) tipo.reset();
    filtroTipo = tipo;
    lanzar(cargar(), kOrigenHojasTrabajo);
}

void HojasTrabajoController::filtrarEstado(const QString& estado) {
    // The state, unlike the type, is never left unset: blank text goes back to "ACTIVAS", the same
    // value the field starts with.
    filtroEstado = estado.trimmed().isEmpty() ? QStringLiteral("ACTIVAS") : estado;
    lanzar(cargar(), kOrigenHojasTrabajo);
}

QCoro::Task<> HojasTrabajoController::elegirFechaDesde(QWidget* ctx) {
    return elegirFecha_(ctx, true);
}

QCoro::Task<> HojasTrabajoController::elegirFechaHasta(QWidget* ctx) {
    return elegirFecha_(ctx, false);
}

// Un extremo del periodo: el día elegido desde su primer segundo o hasta su último.
QCoro::Task<> HojasTrabajoController::elegirFecha_(QWidget* ctx, bool desde) {
    // A reference to the chosen property lets one routine serve both ends and write the result
    // after the wait.
    QProperty<std::optional<QDateTime>>& extremo = desde ? fechaDesde : fechaHasta;
    // The calendar opens on the day already chosen for this end, or on today if there is none.
    const QDate inicial = extremo.value() ? extremo.value()->date() : ahora().date();
    auto pregunta = elegirDia(ctx, inicial);
    const auto dia = co_await std::move(pregunta);
    // A cancelled calendar leaves the period as it was and starts no load.
    if (!dia) co_return;
    extremo = std::optional<QDateTime>(QDateTime(*dia, desde ? QTime(0, 0, 0) : QTime(23, 59, 59)));
    lanzar(cargar(), kOrigenHojasTrabajo);
}

// Changes the customer, then refreshes its branches and finally the sheets. Cancelling, or a
// customer without an id of 1 or more, leaves the filters as they are.
QCoro::Task<> HojasTrabajoController::elegirClienteFiltro(QWidget* ctx) {
    auto pregunta = elegirCliente(ctx);
    const auto cliente = co_await std::move(pregunta);
    if (!cliente || cliente->idCliente < 1) co_return;
    filtroIdCliente = std::optional<qint64>(cliente->idCliente);
    const QString alias = cliente->aliasCliente.trimmed();
    // The alias is preferred as the visible name; the customer's name is used only when the alias
    // is blank.
    filtroNombreCliente = alias.isEmpty() ? cliente->nombreCliente.trimmed() : alias;
    // The branch belongs to the previous customer, so it is dropped before loading; otherwise the
    // request would combine one customer with another's branch.
    filtroIdSucursal = std::nullopt;
    filtroNombreSucursal = QString();
    auto sucursales = cargarSucursalesCliente_();
    co_await std::move(sucursales);
    auto carga = cargar();
    co_await std::move(carga);
}

// Without a customer filter or the service no request is made and the list is emptied, so branches
// of an earlier customer do not remain.
QCoro::Task<> HojasTrabajoController::cargarSucursalesCliente_() {
    QList<ClienteSucursal> lista;
    auto* clientes = buscarSiExiste<ApiClienteService>();
    if (clientes && filtroIdCliente.value()) {
        // Sin sucursales, el filtro por sucursal queda vacío.
        auto leidas = co_await intentar(clientes->listarSucursales(*filtroIdCliente.value()));
        lista = std::move(leidas).valorO({});
    }
    sucursalesCliente = lista;
}

// Customer, branch and branch list go together because the last two depend on the first. They are
// cleared directly, not through quitarFiltroSucursal(), so only one load starts.
void HojasTrabajoController::quitarFiltroCliente() {
    filtroIdCliente = std::nullopt;
    filtroNombreCliente = QString();
    filtroIdSucursal = std::nullopt;
    filtroNombreSucursal = QString();
    sucursalesCliente = QList<ClienteSucursal>{};
    lanzar(cargar(), kOrigenHojasTrabajo);
}

void HojasTrabajoController::filtrarSucursal(qint64 id) {
    // Zero or less means no branch; quitarFiltroSucursal() already starts the load, hence the
    // return.
    if (id <= 0) {
        quitarFiltroSucursal();
        return;
    }
    filtroIdSucursal = std::optional<qint64>(id);
    QString nombre;
    for (const auto& s : sucursalesCliente.value()) {
        if (s.idSucursal && *s.idSucursal == id) nombre = s.nombreSucursal.trimmed();
    }
    // If the id is not in the loaded branches, or its name is blank, the number is shown: id 12
    // gives "Sucursal #12".
    filtroNombreSucursal = nombre.isEmpty() ? QStringLiteral("Sucursal #") + QString::number(id) : nombre;
    lanzar(cargar(), kOrigenHojasTrabajo);
}

void HojasTrabajoController::quitarFiltroSucursal() {
    filtroIdSucursal = std::nullopt;
    filtroNombreSucursal = QString();
    lanzar(cargar(), kOrigenHojasTrabajo);
}

// The field keeps the text exactly as typed, spaces included, while the request uses the trimmed
// one. busqueda changes at once, so a load started by another filter before the timer fires
// already carries the new text.
void HojasTrabajoController::onCambioBusqueda(const QString& texto) {
    busquedaCtrl = texto;
    busqueda = texto.trimmed();
    debounceBusqueda_.start();
}

void HojasTrabajoController::limpiarBusqueda() {
    busquedaCtrl = QString();
    // With no effective search the field is cleared but no load starts, since the request would
    // not change.
    if (busqueda.value().isEmpty()) return;
    busqueda = QString();
    // The pending search is cancelled because the load below already covers it.
    debounceBusqueda_.stop();
    lanzar(cargar(), kOrigenHojasTrabajo);
}

// Writes the properties directly instead of calling the filter methods, each of which would start
// its own load, and finishes with a single one.
void HojasTrabajoController::limpiarFiltros() {
    filtroTipo = std::nullopt;
    filtroEstado = QStringLiteral("ACTIVAS");
    filtroIdCliente = std::nullopt;
    filtroNombreCliente = QString();
    filtroIdSucursal = std::nullopt;
    filtroNombreSucursal = QString();
    sucursalesCliente = QList<ClienteSucursal>{};
    busqueda = QString();
    busquedaCtrl = QString();
    debounceBusqueda_.stop();
    fechaDesde = std::nullopt;
    fechaHasta = std::nullopt;
    // With the team permission the scope returns to the session user, or to everybody if that user
    // is unknown. Without it the user filter has no effect on the request, so it is left alone.
    if (puedeVerEquipoHojas())
        filtroIdUsuario =
            idUsuarioSesion.value() >= 1 ? std::optional<qint64>(idUsuarioSesion.value()) : std::nullopt;
    lanzar(cargar(), kOrigenHojasTrabajo);
}

QCoro::Task<> HojasTrabajoController::abrirDetalle(CrmServicio servicio) {
    // A sheet without an id of 1 or more cannot be requested, so this and the other actions on one
    // sheet leave early.
    if (!servicio.idServicio || *servicio.idServicio < 1) co_return;
    // A detail controller still registered from an earlier sheet is removed before the route
    // opens.
    if (Registro::instancia().registrado<CrmServicioDetalleController>())
        Registro::instancia().quitar<CrmServicioDetalleController>(QString(), true);
    // A count and not a flag, so that with two details open the first to finish does not re-enable
    // the reload on route entry. It goes down only after the load below, so the whole return is
    // covered.
    ++detallesAbiertos_;
    auto espera = abrirRutaYEsperar(QStringLiteral("/crm-servicio-detalle"),
                                    QVariantMap{{QStringLiteral("idServicio"), *servicio.idServicio},
                                                {QStringLiteral("desdeHojasTrabajo"), true}});
    co_await std::move(espera);
    // La vuelta a la ruta no recarga otra vez: esta carga ya va.
    auto carga = cargar();
    co_await std::move(carga);
    --detallesAbiertos_;
}

QCoro::Task<> HojasTrabajoController::nuevaHoja() {
    OpcionesNuevaHojaTrabajo op;
    // The form starts with the user whose sheets are being shown, or with none when everybody's
    // are.
    op.idUsuarioAsignadoInicial = filtroIdUsuario.value();
    auto formulario = formularioNuevaHoja(op);
    const auto hoja = co_await std::move(formulario);
    if (!hoja) co_return;
    // If the new sheet went to somebody else, the filter moves to that user so that the sheet
    // falls within the list's scope. With session user 3, a sheet for user 7 sets the filter to 7;
    // one for user 3 leaves it as it was.
    if (puedeVerEquipoHojas() && hoja->idUsuarioAsignado && *hoja->idUsuarioAsignado >= 1 &&
        *hoja->idUsuarioAsignado != idUsuarioSesion.value())
        filtroIdUsuario = hoja->idUsuarioAsignado;
    auto carga = cargar();
    co_await std::move(carga);
    // Opened after the list has loaded; abrirDetalle() loads it once more when the user comes
    // back, to pick up changes made in the detail.
    auto detalle = abrirDetalle(*hoja);
    co_await std::move(detalle);
}

// Checks permission, state and available users before asking, and saves only when a different user
// is chosen. The closed check uses the row as it was loaded in the list.
QCoro::Task<> HojasTrabajoController::menuAsignarHoja(CrmServicio servicio) {
    if (!servicio.idServicio || *servicio.idServicio < 1) co_return;
    const QString titulo = QStringLiteral("Asignar");
    if (!puedeVerEquipoHojas()) {
        AppSnackbar::banner(titulo, QStringLiteral("No tienes permiso para asignar hojas a otros usuarios"));
        co_return;
    }
    if (servicio.estado.trimmed().toUpper() == u"CERRADA") {
        AppSnackbar::banner(titulo,
                            QStringLiteral(u"No se puede reasignar una hoja cerrada. Reábrela primero."));
        co_return;
    }
    // The team list is read on demand if it is still empty, which also gives another chance after
    // an earlier failure; the second check handles a list that stays empty.
    if (empleados.value().isEmpty()) {
        auto carga = cargarEmpleadosEquipo_();
        co_await std::move(carga);
    }
    if (empleados.value().isEmpty()) {
        AppSnackbar::banner(titulo, QStringLiteral("No hay usuarios para asignar"));
        co_return;
    }
    QList<OpcionAsignarHoja> opciones;
    for (const auto& u : empleados.value()) {
        QString nombre = u.nombreParaMostrar();
        if (u.idUsuario == idUsuarioSesion.value()) nombre += QStringLiteral(" (yo)");
        opciones << OpcionAsignarHoja{
            u.idUsuario, nombre, servicio.idUsuarioAsignado && *servicio.idUsuarioAsignado == u.idUsuario};
    }
    if (!elegirAsignado) co_return;
    auto pregunta = elegirAsignado(servicio.titulo, opciones);
    const auto elegido = co_await std::move(pregunta);
    if (!elegido || *elegido < 1) co_return;
    if (servicio.idUsuarioAsignado && *servicio.idUsuarioAsignado == *elegido) {
        AppSnackbar::banner(titulo, QStringLiteral(u"Ya está asignada a ese usuario"));
        co_return;
    }
    cargando = true;
    // asignar_() lets its failures through, and intentar() turns them into a result here, so the
    // warning and the reset of cargando below are reached even if it stops before its own reload.
    const auto asignada = co_await intentar(asignar_(*servicio.idServicio, *elegido, titulo));
    if (!asignada) avisarFallo(asignada, comoAvisarFalloCrm(titulo));
    cargando = false;
}

QCoro::Task<> HojasTrabajoController::asignar_(qint64 idServicio, qint64 idUsuario, QString titulo) {
    // Se lee la hoja justo antes: así el informe o las notas guardados desde que se cargó
    // la lista no se pisan con los de la fila.
    auto lectura = crm_.obtenerServicio(idServicio);
    const CrmServicio fresca = co_await std::move(lectura);
    // The body starts empty and takes the listed fields from the fresh reading; only the assigned
    // user is new. A field not copied here is sent with its default, so an addition to CrmServicio
    // that must survive reassignment needs its line in this list.
    CrmServicio cuerpo;
    cuerpo.idCliente = fresca.idCliente;
    cuerpo.idSucursal = fresca.idSucursal;
    cuerpo.idVenta = fresca.idVenta;
    cuerpo.idUsuarioAsignado = idUsuario;
    cuerpo.tipo = fresca.tipo;
    cuerpo.titulo = fresca.titulo;
    cuerpo.descripcion = fresca.descripcion;
    cuerpo.estado = fresca.estado;
    cuerpo.fechaProgramada = fresca.fechaProgramada;
    cuerpo.fechaCierre = fresca.fechaCierre;
    cuerpo.informe = fresca.informe;
    cuerpo.observacionesTrabajo = fresca.observacionesTrabajo;
    auto envio = crm_.actualizarServicio(idServicio, cuerpo, false);
    co_await std::move(envio);
    auto carga = cargar();
    co_await std::move(carga);
    // The number serves as a name when the user is not in empleados.
    QString nombre = QStringLiteral("usuario #") + QString::number(idUsuario);
    for (const auto& u : empleados.value())
        if (u.idUsuario == idUsuario) nombre = u.nombreParaMostrar();
    AppSnackbar::banner(titulo, QStringLiteral("Hoja asignada a ") + nombre);
}

// Returns true only when the sheet has left the list: deleted, or with its deletion stored for
// later. Cancelling or a plain failure returns false and leaves hojas intact.
QCoro::Task<bool> HojasTrabajoController::eliminarHoja(CrmServicio servicio) {
    if (!servicio.idServicio || *servicio.idServicio < 1) co_return false;
    const qint64 id = *servicio.idServicio;
    auto pregunta =
        confirmar(QStringLiteral(u"¿Eliminar la hoja \"") + servicio.titulo + QStringLiteral("\"?"),
                  QStringLiteral("Eliminar"), QStringLiteral("Eliminar hoja"));
    const bool si = co_await std::move(pregunta);
    if (!si) co_return false;
    const auto oculta = co_await intentar(crm_.ocultarServicio(id));
    // A result without a value is not always a failure: if guardado() gives something, the request
    // was kept on the device and the method goes on as with a success, changing only the message.
    if (!oculta && !oculta.guardado()) {
        avisarFallo(oculta, comoAvisarFalloCrm(QStringLiteral("Hojas de trabajo")));
        co_return false;
    }
    // The row is removed locally, without calling cargar(). Sheets without an id are kept because
    // they cannot be the deleted one.
    QList<CrmServicio> quedan;
    for (const auto& h : hojas.value())
        if (!h.idServicio || *h.idServicio != id) quedan << h;
    hojas = quedan;
    // Guardada en el equipo, se quita al volver la conexión: en la lista ya no está.
    const auto* g = oculta.guardado();
    AppSnackbar::banner(QStringLiteral("Hojas de trabajo"), g ? g->mensaje() : QStringLiteral("Hoja eliminada"));
    co_return true;
}

QCoro::Task<> HojasTrabajoController::mostrarMateriales(CrmServicio servicio) {
    if (!servicio.idServicio || *servicio.idServicio < 1 || !verMateriales) co_return;
    MaterialesHojaVista vista;
    vista.tipoDocumentoVenta = servicio.tipoDocumentoVenta;
    vista.folioVenta = servicio.folioVenta;
    // The sale known by the row is the starting point and the fresh reading replaces it only if it
    // has one.
    std::optional<qint64> idVenta = servicio.idVenta;
    const auto fresca = co_await intentar(crm_.obtenerServicio(*servicio.idServicio));
    if (fresca) {
        vista.materiales = fresca->materiales;
        if (fresca->idVenta) idVenta = fresca->idVenta;
    } else {
        // La vista dice la falla: la petición con su texto técnico, otra con el suyo.
        vista.error = textoDeFallo(fresca.fallo(), QString(), TextoDeFallo::tecnico, true);
    }
    // The sale document is requested only if the sheet was read without error. The view opens in
    // either case, with materials or with the error text.
    if (vista.error.isEmpty() && idVenta && *idVenta >= 1) {
        auto documento = co_await intentar(ventas_.obtenerVentaPorId(*idVenta));
        ignorarFallo(documento, "sin el documento de venta la vista muestra solo los materiales");
        if (documento) vista.documento = std::move(documento).valor();
    }
    auto espera = verMateriales(QStringLiteral(u"Materiales · ") + servicio.titulo, std::move(vista));
    co_await std::move(espera);
}

QCoro::Task<> HojasTrabajoController::verPdf(CrmServicio servicio) {
    // generandoPdf also works as a lock: a second request while one is running is ignored.
    if (!servicio.idServicio || *servicio.idServicio < 1 || generandoPdf.value()) co_return;
    auto* pdf = buscarSiExiste<PdfHojaTrabajoService>();
    if (!pdf) {
        AppSnackbar::banner(QStringLiteral("PDF"), QStringLiteral("Servicio de PDF no disponible"));
        co_return;
    }
    generandoPdf = true;
    ApiCrmService* crm = &crm_;
    ApiVentasService* ventas = &ventas_;
    // Captures the services and the id, not the controller. In a coroutine lambda the captures
    // live in the closure, not in the coroutine's frame, so the closure must stay alive until the
    // task ends; it is moved into conOverlayCargaSimple() below.
    auto trabajo = [crm, ventas, pdf, id = *servicio.idServicio]() -> QCoro::Task<> {
        auto lectura = crm->obtenerServicio(id);
        // This reading is not wrapped in intentar(), so its failure ends the job and is reported
        // below. The customer and ticket readings are wrapped: if they fail, the PDF is generated
        // without those data.
        const CrmServicio fresca = co_await std::move(lectura);
        DatosPdfHojaTrabajo d;
        if (fresca.idCliente >= 1) {
            if (auto* clientes = buscarSiExiste<ApiClienteService>()) {
                auto c = clientes->obtenerClientePorId(fresca.idCliente);
                const auto cl = co_await intentar(c);
                if (cl) {
                    d.direccionCliente = cl->direccionCliente;
                    d.telefonoCliente = cl->telefonoCliente;
                    d.rfcCliente = cl->rfcCliente;
                }
            }
        }
        if (fresca.idVenta && *fresca.idVenta >= 1) {
            auto t = ventas->obtenerTicket(*fresca.idVenta);
            auto ticket = co_await intentar(t);
            if (ticket) d.documentoVinculado = std::move(ticket).valor();
        }
        d.nombreCliente = fresca.nombreCliente.trimmed().isEmpty() ? fresca.nombreClienteMostrar()
                                                                   : fresca.nombreCliente.trimmed();
        d.nombreTecnico = fresca.nombreUsuarioAsignado.trimmed();
        d.hoja = fresca;
        auto generacion = pdf->generarYAbrir(std::move(d));
        co_await std::move(generacion);
    };
    auto generacion2 = conOverlayCargaSimple(std::move(trabajo), QStringLiteral(u"Generando PDF…"));
    const auto generado =
        co_await intentar(generacion2);
    // Una petición fallida con su texto técnico; cualquier otra falla, la frase de siempre.
    if (!generado)
        avisarFallo(generado, {.titulo = QStringLiteral("PDF"),
                               .siNo = QStringLiteral("No se pudo generar el reporte"),
                               .texto = TextoDeFallo::tecnico});
    // Reached on success and on failure alike, because intentar() returns the failure as a value;
    // otherwise the lock would stay closed.
    generandoPdf = false;
}

QCoro::Task<> HojasTrabajoController::verPdfHistorialCliente() {
    const QString titulo = QStringLiteral("Historial");
    if (!tieneClienteFiltro()) {
        AppSnackbar::banner(titulo, QStringLiteral("Selecciona un cliente para generar el resumen"));
        co_return;
    }
    if (generandoHistorial.value()) co_return;
    auto* pdf = buscarSiExiste<PdfHistorialHojasClienteService>();
    if (!pdf) {
        AppSnackbar::banner(titulo, QStringLiteral("Servicio de PDF no disponible"));
        co_return;
    }
    generandoHistorial = true;
    // Filters, names and dates are copied before the first wait, so the report stays consistent if
    // the user changes a filter while it is being generated.
    const FiltrosServiciosCrm filtros = filtrosActuales(QStringLiteral("TODAS"));
    const qint64 idCliente = *filtroIdCliente.value();
    const QString nombreFiltro = filtroNombreCliente.value().trimmed();
    const QString sucursal = filtroNombreSucursal.value();
    const auto desde = fechaDesde.value();
    const auto hasta = fechaHasta.value();
    const auto tipo = filtroTipo.value();
    const QString texto = busqueda.value();
    ApiCrmService* crm = &crm_;
    auto trabajo = [crm, pdf, filtros, idCliente, nombreFiltro, sucursal, desde, hasta, tipo,
                    texto]() -> QCoro::Task<> {
        auto lectura = crm->listarServicios(filtros);
        // A failure to read the list ends the job, since there would be nothing to report on.
        const QList<CrmServicio> lista = co_await std::move(lectura);
        QList<CrmServicio> completas;
        for (const auto& h : lista) {
            if (!h.idServicio || *h.idServicio < 1) {
                completas << h;
                continue;
            }
            // Each sheet is read again by id, one after another, so 20 sheets with an id mean 21
            // requests counting the list. If one fails, the row from the list takes its place; no
            // sheet is lost and the order stays the same.
            auto una = crm->obtenerServicio(*h.idServicio);
            auto leida = co_await intentar(una);
            completas << std::move(leida).valorO(h);
        }
        QString cliente = nombreFiltro;
        // The name comes from the filter, then from the first sheet, and last from the id, so the
        // report has a heading even when no sheets match: id 15 gives "Cliente #15".
        if (cliente.isEmpty() && !completas.isEmpty()) cliente = completas.first().nombreClienteMostrar();
        if (cliente.isEmpty()) cliente = QStringLiteral("Cliente #") + QString::number(idCliente);
        auto generacion = pdf->generarYAbrir(desde, hasta, completas, cliente, sucursal, texto, tipo);
        co_await std::move(generacion);
    };
    auto generacion2 = conOverlayCargaSimple(std::move(trabajo), QStringLiteral(u"Generando historial PDF…"));
    const auto generado =
        co_await intentar(generacion2);
    // Una petición fallida con su texto técnico; cualquier otra falla, la frase de siempre.
    if (!generado)
        avisarFallo(generado, {.titulo = titulo,
                               .siNo = QStringLiteral("No se pudo generar el resumen"),
                               .texto = TextoDeFallo::tecnico});
    generandoHistorial = false;
}

} // namespace nuvra
