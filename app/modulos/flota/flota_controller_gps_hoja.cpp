// La limpieza del GPS de un día de una unidad desde la hoja del día: se borra en el servidor y,
// solo cuando contestó, también el rastro de ese día en este equipo.

#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/confirmacion_dialogo.h"
#include "geovia/src/diagnostics/gps_capture_log_service.h"
#include "geovia/src/ui/monitoreo_controller.h"
#include "marco/http/error_http.h"
#include "marco/resultado.h"
#include "modulos/flota/flota_comun.h"
#include "modulos/flota/flota_controller.h"
#include "services/api_flota_service.h"

#include <QPointer>

namespace nuvra {

namespace {

// Clearing runs in two stages: limpiarGpsDiaHoja checks the permission, takes unit, day and driver
// from hojaDia and asks for confirmation, and limpiarGpsDia_ then does the deletion, the reload
// and the notice under the busy flag and the loading indicator. The pointer returned here points
// into the Json received, so that object must stay alive while it is used.
const Json* objetoEn(const Json& respuesta, std::string_view clave) {
    const Json* o = json::campo(respuesta, clave);
    return o && o->is_object() ? o : nullptr;
}

// Accepts a null record, so a sheet without an assignment needs no separate check and just gives
// nullopt.
std::optional<qint64> idEnRegistro(const Json* registro, std::string_view clave) {
    if (!registro) return std::nullopt;
    const Json* v = json::campo(*registro, clave);
    return v ? FlotaController::idDe(*v) : std::nullopt;
}

} // namespace

QString FlotaController::mensajeConfirmarLimpiarGps(const QString& dia) {
    return QStringLiteral("Se borrarán todos los puntos GPS y la bitácora del ") + dia +
           QStringLiteral(" para esta unidad. El mapa y los km quedarán en cero hasta que el chofer "
                          "vuelva a reportar ubicación. ¿Continuar?");
}

// Zero also stands for a count the server did not send. With 120 the text reads "GPS del día
// limpiado (120 puntos)".
QString FlotaController::mensajeGpsLimpiado(qint64 eliminados) {
    if (eliminados <= 0) return QStringLiteral("No había puntos GPS ese día (bitácora limpiada si existía).");
    return QStringLiteral("GPS del día limpiado (") + QString::number(eliminados) +
           QStringLiteral(" puntos). Listo para rehacer el recorrido.");
}

QCoro::Task<> FlotaController::limpiarGpsDiaHoja() {
    if (!puedeLimpiarGps()) {
        AppSnackbar::banner(tituloAvisoFlota(),
                            QStringLiteral("No tienes permiso para limpiar GPS. Pide autorización en Usuarios/ACL."));
        co_return;
    }
    // hoja and asignacion point into this copy. The ids and the day are taken from it before the
    // question, so what is deleted is what was confirmed, even if hojaDia changes meanwhile.
    const std::optional<Json> respuesta = hojaDia.value();
    const Json* hoja = respuesta ? objetoEn(*respuesta, "hoja") : nullptr;
    if (!hoja) {
        AppSnackbar::banner(tituloAvisoFlota(), QStringLiteral("No hay hoja abierta"));
        co_return;
    }
    const Json* asignacion = objetoEn(*respuesta, "asignacion");
    std::optional<qint64> idUnidad = idEnRegistro(asignacion, "idUnidad");
    // The assignment's unit wins; the sheet's own is used only when the assignment gives none.
    if (!idUnidad) idUnidad = idEnRegistro(hoja, "idUnidad");
    const Json* fecha = json::campo(*hoja, "fecha");
    const QString dia = fecha ? json::textoDe(*fecha).trimmed() : QString();
    if (!idUnidad || *idUnidad < 1 || dia.size() < 10) {
        AppSnackbar::banner(tituloAvisoFlota(), QStringLiteral("Falta unidad o fecha de la hoja"));
        co_return;
    }
    const std::optional<qint64> idChofer = idEnRegistro(asignacion, "idUsuarioChofer");
    // "2024-05-07T00:00:00" becomes "2024-05-07"; the length check above guarantees the ten
    // characters.
    const QString ymd = dia.left(10);

    auto pregunta = ConfirmacionDialogo::mostrar(
        mensajeConfirmarLimpiarGps(dia), QStringLiteral("Borrar GPS"), QStringLiteral("Limpiar GPS del día"),
        ConfirmacionDialogo::opcionesDestructivas());
    const bool confirmado = co_await std::move(pregunta);
    if (!confirmado) co_return;

    mostrarIndicadorCarga_();
    ocupado = true;
    auto limpieza = limpiarGpsDia_(*idUnidad, ymd, idChofer);
    const auto limpio = co_await intentar(limpieza);
    // intentar hands back the failure as a value, so the flag and the indicator are cleared on
    // both outcomes.
    ocupado = false;
    ocultarIndicadorCarga_();
    if (!limpio) avisarFalloFlota(limpio.fallo(), QString());
}

// An exception from the request leaves at the first co_await, before the reload, the local
// deletion and the notice.
QCoro::Task<> FlotaController::limpiarGpsDia_(qint64 idUnidad, QString ymd, std::optional<qint64> idChofer) {
    auto pedido = api.limpiarRecorridoDiaUnidad(idUnidad, ymd, idChofer);
    const Json r = co_await std::move(pedido);
    const Json* h = json::campo(r, "historialEliminados");
    // A missing or unreadable count becomes 0, which selects the other wording in
    // mensajeGpsLimpiado.
    const qint64 eliminados = h ? idDe(*h).value_or(0) : 0;
    auto hoja = cargarHoja();
    co_await std::move(hoja);
    // Lo del equipo se borra solo ya con la respuesta del servidor: si la petición falla,
    // el rastro local sigue siendo el único.
    if (auto* monitoreo = buscarSiExiste<MonitoreoController>()) {
        monitoreo->limpiarRecorrido();
        monitoreo->limpiarRastrosVivos();
    }
    // Both local services are optional: if one does not exist its step is skipped and the success
    // notice still appears.
    if (auto* bitacora = buscarSiExiste<GpsCaptureLogService>()) {
        auto borrado = bitacora->borrarDia(ymd);
        co_await std::move(borrado);
    }
    AppSnackbar::banner(tituloAvisoFlota(), mensajeGpsLimpiado(eliminados));
}

} // namespace nuvra
