/*
 * Handles the edits made from the header of a work sheet: customer, branch, title and type, plus
 * opening the branch's location on a map. The edits follow one path: check permission, ask the
 * user, build a body from the current sheet, send it, reload and report. The busy flag goes up
 * only after the user has answered and comes down in one shared closing step, on success and on
 * failure alike. Changing the customer chains into choosing a branch, which relies on the sheet
 * having been reloaded first.
 */
#include "modulos/crm/servicio/crm_servicio_detalle_controller.h"

#include "core/ui/app_snackbar.h"
#include "marco/http/error_http.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/crm/expediente/crm_expediente_controller.h"
#include "services/api_cliente_service.h"
#include "services/api_crm_service.h"

#include <QPointer>

namespace nuvra {

// A typed name is returned trimmed and at full length; only a name taken from the address is
// shortened. An 80-character address becomes 57 characters plus "…", while one of exactly 60 stays
// whole. Without a name or a position the result is empty.
QString nombreSitioSucursalHoja(const QString& nombre, const QString& direccion, bool conPosicion) {
    QString n = nombre.trimmed();
    if (n.isEmpty() && conPosicion) {
        n = direccion.trimmed();
        if (n.isEmpty()) n = QStringLiteral("Sitio");
        if (n.size() > 60) n = n.left(57) + QStringLiteral(u"…");
    }
    return n;
}

QCoro::Task<> CrmServicioDetalleController::cambiarClienteHoja() {
    if (!exigirEditable()) co_return;
    // A copy, not a reference: the sheet may be reloaded while the dialogs are open, and this one
    // must not change underneath.
    const auto s = servicio.value();
    if (!s || !s->idServicio) co_return;
    auto hoja = elegirOpcionCliente();
    const auto opcion = co_await std::move(hoja);
    if (!opcion || *opcion == OpcionClienteHoja::cancelar) co_return;
    // Zero stands for the general public, so choosing that option needs no further selection. A
    // catalogue customer must bring an id of 1 or more.
    qint64 nuevoId = 0;
    QString nombre = QStringLiteral("PUBLICO GENERAL");
    if (*opcion == OpcionClienteHoja::catalogo) {
        auto selector = elegirCliente();
        const auto c = co_await std::move(selector);
        if (!c || !c->idCliente || *c->idCliente < 1) co_return;
        nuevoId = *c->idCliente;
        nombre = c->aliasCliente.trimmed().isEmpty() ? c->nombreCliente : c->aliasCliente.trimmed();
    }
    CrmServicio cuerpo = servicioBaseActualizado(s->estado);
    cuerpo.idCliente = nuevoId;
    // The branch belongs to the previous customer, so it cannot stay on the sheet.
    cuerpo.idSucursal = std::nullopt;
    // If the rebuilt body comes without report or observations, the texts of the sheet as it was
    // are put back, so changing the customer does not erase them.
    if (cuerpo.informe.isEmpty()) cuerpo.informe = s->informe;
    if (cuerpo.observacionesTrabajo.isEmpty()) cuerpo.observacionesTrabajo = s->observacionesTrabajo;
    // Raised only now, so that leaving either dialog needs no clean-up. terminarOcupado_ lowers
    // it.
    cargando = true;
    auto tarea = cambiarCliente_(*s->idServicio, std::move(cuerpo), nuevoId, nombre);
    const auto hecho = co_await intentar(tarea);
    terminarOcupado_(hecho, QStringLiteral("Cliente"));
}

QCoro::Task<> CrmServicioDetalleController::cambiarCliente_(qint64 idServicio, CrmServicio cuerpo, qint64 nuevoId,
                                                            QString nombre) {
    // The last argument is true only when the sheet goes to the general public. The one before it
    // is true in the calls that change customer or branch and false when title and type are
    // edited.
    auto envio = crm_.actualizarServicio(idServicio, std::move(cuerpo), true, nuevoId < 1);
    co_await std::move(envio);
    // The reload has to come before the branch step, because editarSucursalUbicacion takes the
    // customer from the loaded sheet.
    auto recarga = cargar();
    co_await std::move(recarga);
    AppSnackbar::banner(QStringLiteral("Cliente"), nuevoId < 1 ? QStringLiteral(u"Hoja en Público general")
                                                               : QStringLiteral("Cliente actualizado: ") + nombre);
    if (nuevoId >= 1) {
        // El ocupado sigue puesto mientras se elige la sucursal del cliente nuevo.
        cargando = true;
        auto sucursal = editarSucursalUbicacion();
        co_await std::move(sucursal);
    }
}

QCoro::Task<> CrmServicioDetalleController::editarSucursalUbicacion() {
    if (!exigirEditable()) co_return;
    const auto s = servicio.value();
    if (!s || !s->idServicio) co_return;
    // A branch is stored under a customer, so a general-public sheet (id below 1) has nowhere to
    // keep it.
    if (s->idCliente < 1) {
        AppSnackbar::banner(QStringLiteral("Sucursal"),
                            QStringLiteral("Asigna un cliente primero para guardar la sucursal en ese negocio"));
        co_return;
    }
    DatosEditorSucursalHoja datos;
    datos.idCliente = s->idCliente;
    datos.idSucursal = s->idSucursal;
    datos.nombreSucursal = s->nombreSucursal;
    datos.direccionSucursal = s->direccionSucursal;
    datos.latitud = s->latitudSucursal;
    datos.longitud = s->longitudSucursal;
    auto editor = editarSucursal(std::move(datos));
    const auto r = co_await std::move(editor);
    // Closing the editor without an answer changes nothing; removing the branch is an explicit
    // answer, carried by r.quitar.
    if (!r) co_return;
    cargando = true;
    const qint64 id = *s->idServicio;
    const QString clienteAntes = s->nombreClienteMostrar();
    auto tarea = guardarSucursal_(id, *s, *r, clienteAntes);
    const auto hecho = co_await intentar(tarea);
    terminarOcupado_(hecho, QStringLiteral("Sucursal"));
}

// Either detaches the branch from the sheet or saves the branch and then links it. Saving comes
// first because the sheet needs the id that the customer service returns.
QCoro::Task<> CrmServicioDetalleController::guardarSucursal_(qint64 id, CrmServicio hoja, SucursalEditResult r,
                                                             QString clienteAntes) {
    if (r.quitar) {
        CrmServicio cuerpo = servicioBaseActualizado(hoja.estado);
        cuerpo.idSucursal = std::nullopt;
        auto envio = crm_.actualizarServicio(id, std::move(cuerpo), true);
        co_await std::move(envio);
        auto recarga = cargar();
        co_await std::move(recarga);
        AppSnackbar::banner(QStringLiteral("Sucursal"), QStringLiteral("Sucursal quitada de esta hoja"));
    } else {
        auto& clientes = buscar<ApiClienteService>();
        ClienteSucursal resuelta;
        // Only an existing branch whose name is unchanged is updated in place. Keeping "Centro"
        // with a new address edits that branch; renaming it "Norte" goes to the create-or-reuse
        // call, and the "Centro" record is not updated here.
        if (r.idSucursal && *r.idSucursal > 0 && r.nombre.trimmed() == r.nombreOriginal.trimmed()) {
            ClienteSucursal cambio;
            cambio.idSucursal = r.idSucursal;
            cambio.idCliente = hoja.idCliente;
            cambio.nombreSucursal = r.nombre.trimmed();
            cambio.direccionTexto = r.direccion.trimmed();
            cambio.latitud = r.latitud;
            cambio.longitud = r.longitud;
            cambio.eliminado = QStringLiteral("N");
            auto actualiza = clientes.actualizarSucursal(*r.idSucursal, std::move(cambio));
            resuelta = co_await std::move(actualiza);
        } else {
            NuevaSucursalCliente nueva;
            nueva.idCliente = hoja.idCliente;
            nueva.nombreSucursal = r.nombre.trimmed();
            nueva.direccionTexto = r.direccion.trimmed();
            nueva.latitud = r.latitud;
            nueva.longitud = r.longitud;
            auto crea = clientes.crearOReutilizarSucursal(std::move(nueva));
            resuelta = co_await std::move(crea);
        }
        CrmServicio cuerpo = servicioBaseActualizado(hoja.estado);
        cuerpo.idSucursal = resuelta.idSucursal;
        auto envio = crm_.actualizarServicio(id, std::move(cuerpo), true);
        co_await std::move(envio);
        auto recarga = cargar();
        co_await std::move(recarga);
        AppSnackbar::banner(QStringLiteral("Sucursal"),
                            QStringLiteral("Guardada en ") + clienteAntes + QStringLiteral(": ") + resuelta.nombreSucursal);
    }
}

// Only reads the sheet, so it does not ask for edit permission. Both coordinates are needed; with
// just one, the notice is shown instead.
QCoro::Task<> CrmServicioDetalleController::abrirUbicacionEnMaps() {
    const auto s = servicio.value();
    if (!s || !s->idServicio) co_return;
    if (!s->latitudSucursal || !s->longitudSucursal) {
        AppSnackbar::banner(QStringLiteral(u"Ubicación"), QStringLiteral("Esta sucursal no tiene GPS guardado"));
        co_return;
    }
    if (!abrirUrl(CrmExpedienteController::urlComoLlegar(*s->latitudSucursal, *s->longitudSucursal)))
        AppSnackbar::banner(QStringLiteral(u"Ubicación"), QStringLiteral("No se pudo abrir Google Maps"));
}

QCoro::Task<> CrmServicioDetalleController::editarTituloYTipoAdmin() {
    const auto inicial = servicio.value();
    if (!inicial || !inicial->idServicio) co_return;
    // The administrator check is awaited only while the flag is false. A positive answer is
    // stored, so the next edit skips it; a negative one is asked again.
    if (!esAdministrador.value()) {
        auto prueba = esAdministradorActual();
        const bool admin = co_await std::move(prueba);
        if (!admin) {
            AppSnackbar::banner(QStringLiteral("Hoja"),
                                QStringLiteral(u"Solo un administrador puede corregir el título o el tipo"));
            co_return;
        }
        esAdministrador = true;
    }
    if (!hojaEditable()) {
        AppSnackbar::banner(QStringLiteral("Hoja"), QStringLiteral(u"Reabre la hoja primero para corregir título y tipo"));
        co_return;
    }
    // The outcome of the claim is read from bloqueoPropio and not from a return value, hence the
    // second check after waiting.
    if (!bloqueoPropio.value()) {
        auto reclamo = intentarTomarBloqueo(true);
        co_await std::move(reclamo);
        if (!bloqueoPropio.value()) {
            AppSnackbar::banner(QStringLiteral("Hoja"),
                                QStringLiteral("No se pudo tomar el control para editar. Intenta de nuevo."));
            co_return;
        }
    }
    // Read again because the waits above give the sheet time to change; the dialog and the body
    // must start from the current values, not from inicial.
    const auto s = servicio.value();
    if (!s) co_return;
    auto dialogo = pedirTituloYTipo(TituloYTipoHoja{normalizarTipoHojaTrabajo(s->tipo), s->titulo});
    const auto elegido = co_await std::move(dialogo);
    if (!elegido) co_return;
    CrmServicio cuerpo = servicioBaseActualizado(s->estado);
    cuerpo.tipo = elegido->tipo;
    cuerpo.titulo = elegido->titulo;
    cargando = true;
    auto tarea = actualizarYRecargar_(*s->idServicio, std::move(cuerpo));
    const auto hecho = co_await intentar(tarea);
    terminarOcupado_(hecho, QStringLiteral("Hoja"));
}

QCoro::Task<> CrmServicioDetalleController::actualizarYRecargar_(qint64 idServicio, CrmServicio cuerpo) {
    auto envio = crm_.actualizarServicio(idServicio, std::move(cuerpo), false);
    co_await std::move(envio);
    auto recarga = cargar();
    co_await std::move(recarga);
    AppSnackbar::banner(QStringLiteral("Hoja"), QStringLiteral(u"Título y tipo actualizados"));
}

// Shared ending of the edits: the busy flag drops before the result is examined, so a failure
// cannot leave the screen blocked.
void CrmServicioDetalleController::terminarOcupado_(const Resultado<void>& hecho, const QString& titulo) {
    cargando = false;
    // Lo que quedó en el equipo sube al volver la conexión (se dice con su mensaje): la hoja se
    // queda como está.
    if (!hecho) avisarFallo(hecho, comoAvisarFalloCrm(titulo));
}

} // namespace nuvra
