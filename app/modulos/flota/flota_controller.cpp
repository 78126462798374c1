/*
 * Holds the fleet screen's state and fills it from the services, asking for each part only if the
 * session's permissions allow it. Each list or detail load takes a number from its own counter,
 * waits for the reply and applies it only if no newer load has started, so late replies cannot
 * overwrite fresh data. Failures are turned into notices, or just logged or ignored for secondary
 * data, so one failed load does not stop the next. Saving a unit chains the write, the photo and a
 * new read under one busy flag.
 */
#include "modulos/flota/flota_controller.h"

#include "core/auth/app_capacidades.h"
#include "core/formato/formato_fecha.h"
#include "core/navigation/app_nav.h"
#include "core/network/mensajes_error_http.h"
#include "marco/operacion_guardada_offline.h"
#include "core/platform/selector_imagen_galeria.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/control_dialogo_progreso.h"
#include "core/ui/ventana_overlay.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "modulos/flota/flota_comun.h"
#include "services/api_flota_service.h"
#include "services/api_usuarios_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QDebug>
#include <exception>

namespace nuvra {

namespace {

const QString kOrigenFlota = QStringLiteral("FlotaController");

// Asks the session again on each call and stores nothing, so refreshed permissions count from the
// next check.
bool tieneFlota(const char* codigo) {
    return CapacidadesService::deSesion().tiene(QString::fromLatin1(codigo));
}

// Permission to assign is enough to see the units, because the assignment cards are built one per
// unit.
bool veUnidadesFlota() {
    return tieneFlota("pag.flota.unidades") || tieneFlota("acc.flota.asignar");
}

// Apaga la bandera al salir por cualquier camino, si el controlador sigue vivo.
class BanderaEnCursoFlota {
public:
    // The flag is held by reference and may live inside the controller, so the destructor looks at
    // the QPointer first: a coroutine can finish after the controller is gone.
    BanderaEnCursoFlota(FlotaController* c, QProperty<bool>& bandera)
        : c_(c)
        , bandera_(bandera) {
        bandera_ = true;
    }
    ~BanderaEnCursoFlota() {
        if (c_) bandera_ = false;
    }
    // A copy would switch the flag off when it died, while the original operation was still
    // running.
    BanderaEnCursoFlota(const BanderaEnCursoFlota&) = delete;
    BanderaEnCursoFlota& operator=(const BanderaEnCursoFlota&) = delete;

private:
    QPointer<FlotaController> c_;
    QProperty<bool>& bandera_;
};

} // namespace

FlotaController::FlotaController()
    : api(buscar<ApiFlotaService>())
    , picker(std::make_shared<SelectorImagenes>()) {}

FlotaController::~FlotaController() = default;

// The dates are set before bootstrap_ starts because its loads read them, as cargarAsignaciones
// does with fechaAsignaciones.
void FlotaController::onInit() {
    Controlador::onInit();
    fechaAsignaciones = hoyYmdLocal();
    fechaHoja = hoyYmdLocal();
    const QDateTime ahora = Reloj::actual().ahora();
    recorridosHasta = ymd_(ahora);
    // Six days back plus today makes a range of seven days: on the 10th it starts on the 4th.
    recorridosDesde = ymd_(ahora.addSecs(-6 * 24 * 3600));
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        // The step looks the controller up when it runs instead of capturing this, so a step that
        // outlives the controller simply ends.
        empresa->ponerPaso(PasoEmpresa::flota, [](qint64) -> QCoro::Task<> {
            auto* c = buscarSiExiste<FlotaController>();
            if (!c) co_return;
            auto carga = c->cargarUnidades();
            co_await std::move(carga);
        });
    }
    lanzar(bootstrap_(), kOrigenFlota);
}

// Undoes what onInit and the form left connected: the company step, the listeners of the text
// fields and the progress notice, if this controller still has one open.
void FlotaController::onClose() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) empresa->quitarPaso(PasoEmpresa::flota);
    for (TextoEditable* t :
         {&odometroCtrl, &combustibleCtrl, &observacionesCtrl, &tituloFalloCtrl, &descripcionFalloCtrl})
        t->disconnect();
    if (indicadorCarga_) ocultarIndicadorCarga_();
}

// --- Cargas ---

QCoro::Task<> FlotaController::cargarSegunPermisos_(bool conUsuarios) {
    // Permissions are refreshed first because each check below reads them. The loads run one after
    // another; those for units, users and assignments deal with their own failures, so the
    // following ones still run.
    co_await refrescarCapacidades_();
    if (veUnidadesFlota()) {
        co_await cargarUnidades();
        if (conUsuarios) {
            co_await cargarUsuarios_();
        }
    }
    if (tieneFlota("acc.flota.asignar")) {
        co_await cargarAsignaciones();
    }
    if (puedeHoja()) {
        co_await cargarHoja();
    }
}

// The tab is chosen after the load because only then are the permissions refreshed. Someone who
// manages units keeps the tab that was already set.
QCoro::Task<> FlotaController::bootstrap_() {
    auto carga = cargarSegunPermisos_(true);
    co_await std::move(carga);
    // El chip de inicio de quien no administra unidades: el índice 2 es "Recorridos" para quien
    // asigna y el 0 es "Hoja del día" para quien no.
    if (!tieneFlota("pag.flota.unidades") && puedeHoja()) indiceTab = tieneFlota("acc.flota.asignar") ? 2 : 0;
}

QCoro::Task<> FlotaController::refrescar() {
    // Sin usuarios ni detalle, y el chip se queda donde está.
    auto carga = cargarSegunPermisos_(false);
    co_await std::move(carga);
    // Routes are read again only if a unit had been picked for them.
    if (veUnidadesFlota() && idUnidadRecorridos.value()) {
        auto recorridosUnidad = cargarRecorridos();
        co_await std::move(recorridosUnidad);
    }
}

// Both loads share one visible flag, so it has to be recomputed after either changes; otherwise a
// finished list would hide the progress of a detail still on its way.
void FlotaController::ponerCargando_() {
    cargando = cargandoUnidades_ || cargandoDetalle_;
}

// If call A takes number 1 and call B number 2, A finds 1 != 2 on its return and leaves the units,
// the notice and the flag to B. When the current load fails, the units already shown stay.
QCoro::Task<> FlotaController::cargarUnidades() {
    const quint64 gen = ++genUnidades_;
    cargandoUnidades_ = true;
    ponerCargando_();
    auto tarea = api.listarUnidades();
    auto lista = co_await intentar(tarea);
    if (gen == genUnidades_) {
        if (lista)
            unidades = std::move(*lista);
        else
            avisarFalloFlota(lista.fallo(), QStringLiteral("No se pudieron cargar unidades: "));
    }
    // Una carga que otra más nueva ya superó no toca nada: la nueva apaga la bandera y pide
    // su propio resumen.
    if (gen != genUnidades_) co_return;
    cargandoUnidades_ = false;
    ponerCargando_();
    // Started without waiting, so a slow summary does not hold back whoever awaits the units.
    lanzar(cargarRecorridosHoy(), kOrigenFlota);
}

// The summary is an extra: its failure is only logged, and the previous figures remain.
QCoro::Task<> FlotaController::cargarRecorridosHoy() {
    const quint64 gen = ++genResumen_;
    auto tarea = api.resumenRecorridos();
    const auto r = co_await intentar(tarea);
    if (!r)
        qDebug().noquote() << QStringLiteral("Flota: resumen de recorridos no disponible: ") +
                                  textoFalloFlota(r.fallo());
    else if (gen == genResumen_)
        resumenHoy = resumenPorUnidad(*r);
}

QCoro::Task<> FlotaController::cargarAsignaciones() {
    const quint64 gen = ++genAsignaciones_;
    auto tarea = api.listarAsignaciones(fechaAsignaciones.value());
    const auto leidas = co_await intentar(tarea);
    // Checked before the failure, so an overtaken request does not raise a notice either.
    if (gen != genAsignaciones_) co_return;
    if (!leidas) {
        avisarFalloFlota(leidas.fallo(), QStringLiteral("No se cargaron asignaciones: "));
        co_return;
    }
    const Json& r = *leidas;
    // The server's date replaces the requested one, so the date shown belongs to the assignments
    // received.
    if (const Json* f = json::campo(r, "fecha"); f && !f->is_null()) fechaAsignaciones = json::textoDe(*f);
    // Assignments and freed units come from the same reply and are updated together, because the
    // cards combine both; a failed load leaves both untouched.
    QList<Json> items = mapasClaveFlota(r, "items");
    asignaciones = std::move(items);
    unidadesLiberadas = idsLiberadas(r);
}

// Without the service the list stays as it was. A failed read empties it without a notice, and the
// driver menu then has no drivers to offer.
QCoro::Task<> FlotaController::cargarUsuarios_() {
    auto* servicio = buscarSiExiste<ApiUsuariosService>();
    if (!servicio) co_return;
    auto tarea = servicio->listarUsuarios(std::nullopt, true);
    const auto lista = co_await intentar(tarea);
    if (!lista) {
        usuarios = QList<Json>{};
        co_return;
    }
    QList<Json> r;
    r.reserve(lista->size());
    for (const UsuarioAdmin& u : *lista)
        r.append(entradaUsuario(u.idUsuario, u.usuario, u.nombreCompleto, u.rol, u.telefono));
    usuarios = std::move(r);
}

QCoro::Task<> FlotaController::refrescarCapacidades_() {
    auto* caps = buscarSiExiste<CapacidadesService>();
    if (!caps) co_return;
    // The role already known is passed on, and an empty one is sent as no role at all.
    const QString rol = caps->capacidades.value().rol();
    auto tarea = caps->cargarMisCapacidades(rol.isEmpty() ? std::nullopt : std::optional<QString>(rol));
    const auto cargadas = co_await intentar(tarea);
    ignorarFallo(cargadas, "sin capacidades nuevas se sigue con las que había");
}

// --- Permisos ---

bool FlotaController::puedeAsignar() const {
    return tieneFlota("acc.flota.asignar");
}

bool FlotaController::puedeAdminUnidades() const {
    return tieneFlota("pag.flota.unidades");
}

bool FlotaController::puedeSupervisarHojas() const {
    return veUnidadesFlota();
}

// Whoever sees the units may also see the sheets, even without the sheet permission.
bool FlotaController::puedeHoja() const {
    return CapacidadesService::deSesion().puedeVerFlotaHoja() || veUnidadesFlota();
}

bool FlotaController::puedeVerTrayecto() const {
    return CapacidadesService::deSesion().puedeVerTrayectoFlota();
}

bool FlotaController::puedeLimpiarGps() const {
    return CapacidadesService::deSesion().puedeLimpiarGpsFlota();
}

// --- Unidad ---

QCoro::Task<> FlotaController::guardarUnidadRapida(UnidadRapida datos) {
    // El botón se esconde sin el permiso; la acción lo revisa igual.
    if (!puedeAdminUnidades()) {
        AppSnackbar::banner(QStringLiteral("Sin permiso"), QStringLiteral("No tienes permiso para dar de alta o editar unidades"));
        co_return;
    }
    // Placed after the permission check, so a refusal never shows as busy. It covers the write,
    // the photo and the new read, and is released on each of the exits below.
    BanderaEnCursoFlota enCurso(this, ocupado);
    Json cuerpo = Json::object();
    cuerpo["nombre"] = datos.nombre;
    cuerpo["marca"] = datos.marca;
    cuerpo["modelo"] = datos.modelo;
    cuerpo["placas"] = datos.placas;
    cuerpo["niv"] = datos.niv;
    cuerpo["numeroMotor"] = datos.numeroMotor;
    cuerpo["color"] = datos.color;
    cuerpo["tipoCarroceria"] = datos.tipoCarroceria;
    cuerpo["condicion"] = datos.condicion;
    cuerpo["consumoLPor100"] = datos.consumoLPor100;
    cuerpo["odometroKm"] = datos.odometroKm;
    // An unknown year is sent as an explicit null, not left out: on an edit, the null overwrites
    // the year the record had.
    cuerpo["anio"] = datos.anio ? Json(*datos.anio) : Json();
    cuerpo["notas"] = datos.notas;
    cuerpo["activo"] = "S";
    const bool conFoto = !datos.bytesImagen.isEmpty();

    // datos is passed as a copy, because its image and file name are still needed for the photo
    // after the write.
    auto guardado = enviarUnidad_(datos, std::move(cuerpo));
    const auto respuesta = co_await intentar(guardado);
    if (!respuesta) {
        // Guardada para después cuenta como hecha: decir "Error" invitaría a guardarla otra vez.
        avisarFalloEscrituraFlota(respuesta, QStringLiteral("Error al guardar: "),
                                  conFoto ? QStringLiteral(" La foto no se subió.") : QString());
        co_return;
    }
    const Json* idRespuesta = json::campo(*respuesta, "idUnidad");
    // The id in the reply comes first and the edited unit's id is the fallback. For a new unit
    // whose reply has no readable id, it stays empty: the list is still reloaded, but the photo
    // and the detail have no unit to refer to.
    std::optional<qint64> id = idRespuesta ? idDe(*idRespuesta) : std::nullopt;
    if (!id) id = datos.idUnidad;

    // La unidad ya existe en el servidor: si solo falla la foto, la lista se recarga igual
    // para que no parezca perdida y nadie la dé de alta otra vez.
    std::optional<QString> falloFoto;
    if (id && conFoto) {
        auto tarea = api.subirFotoUnidad(*id, datos.bytesImagen, datos.nombreArchivo);
        const auto subida = co_await intentar(tarea);
        if (!subida) falloFoto = textoFalloFlota(subida.fallo());
    }
    auto recarga = releerUnidadGuardada_(id);
    // The list load reports its own failure, so what arrives here is a failure to read the unit
    // itself.
    const auto releida = co_await intentar(recarga);
    if (!releida) {
        avisarFalloFlota(releida.fallo(), QStringLiteral("Error al guardar: "));
        co_return;
    }
    AppSnackbar::banner(tituloAvisoFlota(),
                        falloFoto ? QStringLiteral("Unidad guardada; no se subió la foto: ") + *falloFoto
                                  : QStringLiteral("Unidad guardada"));
}

// Creates the unit when there is no id and updates it otherwise. Failures are not caught here;
// they reach the caller's intentar, which tells a queued write from a failed one.
QCoro::Task<Json> FlotaController::enviarUnidad_(UnidadRapida datos, Json cuerpo) {
    if (!datos.idUnidad) {
        // Una clave por guardado: si el alta queda en la cola y se reintenta al volver la
        // red, el servidor la reconoce y no crea la unidad dos veces.
        // Tras un alta sin respuesta, la misma unidad vuelve con la misma clave.
        const QString clave = clavesAlta_.clave(QStringLiteral("flota-unidad"), datos.nombre);
        auto tarea = clavesAlta_.esperar(clave, api.crearUnidad(cuerpo, clave));
        co_return co_await tarea;
    }
    // El registro de la unidad editada con los campos del formulario encima; nunca el
    // del detalle, que puede ser otra unidad.
    Json registro = datos.unidad.is_object() ? datos.unidad : Json::object();
    for (auto it = cuerpo.begin(); it != cuerpo.end(); ++it)
        registro[it.key()] = it.value();
    auto tarea = api.actualizarUnidad(*datos.idUnidad, std::move(registro));
    co_return co_await std::move(tarea);
}

// Reads the list first and then the unit, and leaves the current tab alone. A failure to read the
// unit is thrown to the caller, after the list has already been refreshed.
QCoro::Task<> FlotaController::releerUnidadGuardada_(std::optional<qint64> id) {
    auto recarga = cargarUnidades();
    co_await std::move(recarga);
    if (!id) co_return;
    auto tarea = api.obtenerUnidad(*id);
    Json u = co_await std::move(tarea);
    unidadSeleccionada = std::optional<Json>(std::move(u));
}

// Uses its own counter, so reloading the list does not cancel a detail. If two units are opened
// quickly, only the second is shown; on failure the tab and the previous selection stay.
QCoro::Task<> FlotaController::abrirDetalle(qint64 idUnidad) {
    const quint64 gen = ++genDetalle_;
    cargandoDetalle_ = true;
    ponerCargando_();
    auto tarea = api.obtenerUnidad(idUnidad);
    auto u = co_await intentar(tarea);
    if (gen == genDetalle_) {
        if (u) {
            unidadSeleccionada = std::optional<Json>(std::move(*u));
            indiceTab = 1;
        } else {
            avisarFalloFlota(u.fallo(), QStringLiteral("No se pudo abrir detalle: "));
        }
    }
    if (gen != genDetalle_) co_return;
    cargandoDetalle_ = false;
    ponerCargando_();
}

// --- Utilidades ---

QString FlotaController::ymd_(const QDateTime& fecha) {
    return fechaYmdLocal(fecha);
}

// With another dialog open or no window to sit on, nothing is shown and indicadorCarga_ is not
// set, which is how the closing side knows there is nothing to close.
void FlotaController::mostrarIndicadorCarga_() {
    if (AppNav::hayDialogoAbierto()) return;
    QWidget* ventana = ventanaParaOverlay();
    if (!ventana) return;
    auto* d = new DialogoProgreso(ventana, false, {});
    d->setObjectName(QStringLiteral("indicadorCargaFlota"));
    d->ponerTexto(QStringLiteral("Limpiando GPS del día…"));
    QObject::connect(d, &QDialog::finished, d, &QObject::deleteLater);
    indicadorCarga_ = d;
    d->show();
    d->raise();
}

void FlotaController::ocultarIndicadorCarga_() {
    // Solo el aviso que abrió este controlador: si no se abrió porque ya había otro diálogo,
    // ese otro no es suyo y se queda.
    QPointer<DialogoKit> d = indicadorCarga_;
    // Cleared before closing, so a second call finds nothing to close. The check that follows
    // covers a notice that has already finished.
    indicadorCarga_ = nullptr;
    if (!d || d->estado()->terminado) return;
    ignorarFallo(intentarAhora([&] { d->cerrarCon({}); }), "un aviso que ya no cierra no detiene lo demás");
}

// Goes through text so that 15 and "15" give the same id. Empty text, "abc", "15.5" or a number
// beyond 64 bits give nullopt.
std::optional<qint64> FlotaController::idDe(const Json& valor) {
    bool ok = false;
    const qint64 id = json::textoDe(valor).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return id;
}

// Indexes the summary by unit. Entries without a readable id are skipped, and if a unit is
// repeated the last entry stays.
QMap<qint64, Json> FlotaController::resumenPorUnidad(const Json& respuesta) {
    QMap<qint64, Json> r;
    const Json* items = json::campo(respuesta, "items");
    if (!items || !items->is_array()) return r;
    for (const Json& e : *items) {
        if (!e.is_object()) continue;
        const Json* idValor = json::campo(e, "idUnidad");
        const auto id = idValor ? idDe(*idValor) : std::nullopt;
        if (id) r.insert(*id, e);
    }
    return r;
}

// Here the list holds bare ids, not objects; unreadable ones are dropped and repeated ones
// collapse into one.
QSet<qint64> FlotaController::idsLiberadas(const Json& respuesta) {
    QSet<qint64> r;
    const Json* lista = json::campo(respuesta, "liberadas");
    if (!lista || !lista->is_array()) return r;
    for (const Json& e : *lista)
        if (const auto id = idDe(e)) r.insert(*id);
    return r;
}

// Gives the user the keys that the assignment cards read, idUsuario and nombre. A missing or empty
// full name falls back to the user name, so the driver menu has something to show.
Json FlotaController::entradaUsuario(qint64 idUsuario, const QString& usuario,
                                     const std::optional<QString>& nombreCompleto, const QString& rol,
                                     const std::optional<QString>& telefono) {
    Json e = Json::object();
    e["idUsuario"] = idUsuario;
    e["nombre"] = nombreCompleto && !nombreCompleto->isEmpty() ? *nombreCompleto : usuario;
    e["usuario"] = usuario;
    e["rol"] = rol;
    e["telefono"] = telefono.value_or(QString());
    return e;
}

} // namespace nuvra
