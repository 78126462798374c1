// Los reportes PDF de una unidad: el de la hoja del día y el de un día de los recorridos.

#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/control_dialogo_progreso.h"
#include "marco/errores_globales.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/flota/flota_controller.h"
#include "modulos/flota/pdf_flota_hoja_service.h"
#include "services/api_flota_service.h"

#include <QDebug>
#include <memory>

namespace nuvra {

namespace {

// Both reports run inside conDialogoReporte_, which shows the progress dialog, runs the coroutine
// it receives, closes the dialog and reports the failure. The two bodies collect a sheet, an
// assignment and a route, and hand them to PdfFlotaHojaService. Requests go through
// control->cancelable, and cancellation is checked again between steps. The sheet report starts
// from a reloaded hojaDia, while the report for one day asks api directly and leaves hojaDia
// alone.
const QString kFlotaPdf = QStringLiteral("Flota");

// Returns a copy, not a pointer, so the result stays valid when a reload replaces hojaDia.
// Anything that is not an object gives nullopt.
std::optional<Json> mapaEn(const std::optional<Json>& objeto, const char* clave) {
    if (!objeto) return std::nullopt;
    const Json* v = json::campo(*objeto, clave);
    if (!v || !v->is_object()) return std::nullopt;
    return *v;
}

// A missing route or a polyline that is not an array counts as 0, which makes the caller ask the
// server for the track.
qsizetype entradasPolyline(const std::optional<Json>& recorrido) {
    if (!recorrido) return 0;
    const Json* p = json::campo(*recorrido, "polyline");
    return p && p->is_array() ? qsizetype(p->size()) : 0;
}

// Cada aviso de progreso se muestra y luego revisa la cancelación: ahí es donde se detiene.
ProgresoRecorridoPdf progresoConCancelar(std::shared_ptr<ControlDialogoProgreso> control) {
    // control is captured by value, so the dialog's control lives as long as the service keeps the
    // callback.
    return [control](double fraccion, const QString& mensaje) {
        control->actualizar(mensaje, fraccion);
        control->verificarNoCancelado();
    };
}

} // namespace

// Un fallo que no sea la cancelación sale en el aviso con su prefijo.
QCoro::Task<> FlotaController::conDialogoReporte_(QString prefijoFallo, CuerpoReporteFlota cuerpo) {
    // Shared with the report's body and its progress callback, so it cannot disappear while one of
    // them still uses it.
    auto control = std::make_shared<ControlDialogoProgreso>();
    ocupado = true;
    ControlDialogoProgreso::OpcionesMostrar op;
    op.mostrarCancelar = true;
    op.progresoInicial = 0.0;
    auto muestra = control->mostrar(QStringLiteral(u"Generando PDF…"), op);
    auto hecho = co_await intentar(muestra);
    // If the dialog could not be shown, the body does not run and that failure is reported below.
    // Otherwise hecho is reused for the body's outcome.
    if (hecho) {
        auto trabajo = cuerpo(control);
        hecho = co_await intentar(trabajo);
    }
    ocupado = false;
    auto cierre = control->cerrar();
    // The dialog is closed on every outcome and before the notice, so a failure message does not
    // appear behind it.
    co_await std::move(cierre);
    // A cancellation chosen by the user is not an error and ends without a notice.
    if (!hecho && !hecho.falloDe<OperacionCanceladaPorUsuario>())
        avisarFallo(hecho, {.titulo = kFlotaPdf,
                            .siNo = textoDeExcepcion(hecho.fallo(), QStringLiteral("Error desconocido")),
                            .texto = TextoDeFallo::fijo,
                            .prefijo = prefijoFallo});
}

QCoro::Task<> FlotaController::generarPdfHojaUnidad() {
    if (!puedeVerTrayecto()) {
        AppSnackbar::banner(
            kFlotaPdf,
            QStringLiteral(u"No tienes permiso para el PDF/trayecto. Pide autorización en Usuarios/ACL."));
        co_return;
    }
    if (!mapaEn(hojaDia.value(), "hoja")) {
        AppSnackbar::banner(kFlotaPdf, QStringLiteral("No hay hoja abierta para exportar"));
        co_return;
    }
    // Kept from before the reload: pdfHojaUnidad_ uses it if the fresh response comes without an
    // assignment.
    const std::optional<Json> asignacionAntes = mapaEn(hojaDia.value(), "asignacion");
    auto cuerpo = [this, asignacionAntes](std::shared_ptr<ControlDialogoProgreso> control) {
        return pdfHojaUnidad_(std::move(control), asignacionAntes);
    };
    auto trabajo = conDialogoReporte_(QStringLiteral(u"No se generó el PDF: "), std::move(cuerpo));
    co_await std::move(trabajo);
}

// Reloads the sheet, completes the track if it is too short and then generates the PDF from
// copies, so later changes to hojaDia do not affect the report.
QCoro::Task<> FlotaController::pdfHojaUnidad_(std::shared_ptr<ControlDialogoProgreso> control,
                                              std::optional<Json> asignacionAntes) {
    const ProgresoRecorridoPdf progreso = progresoConCancelar(control);
    progreso(0.01, QStringLiteral(u"Actualizando recorrido…"));
    auto recarga = control->cancelable([&] { return cargarHoja(); });
    co_await std::move(recarga);
    // cargarHoja ends quietly when its request is cancelled, so this check is what stops the
    // report. If the read merely failed, the report goes on with the sheet already loaded.
    control->verificarNoCancelado();

    const std::optional<Json> respuesta = hojaDia.value();
    const std::optional<Json> hoja = mapaEn(respuesta, "hoja");
    const std::optional<Json> asignacion = mapaEn(respuesta, "asignacion");
    if (!hoja) {
        AppSnackbar::banner(kFlotaPdf, QStringLiteral("No hay hoja abierta para exportar"));
        co_return;
    }
    std::optional<Json> recorrido = mapaEn(respuesta, "recorrido");

    std::optional<qint64> idUnidad;
    // value with an empty Json as default gives idDe a null when the key is missing. The
    // assignment's unit is preferred over the sheet's.
    if (asignacion) idUnidad = idDe(asignacion->value("idUnidad", Json()));
    if (!idUnidad) idUnidad = idDe(hoja->value("idUnidad", Json()));
    const Json* fechaV = json::campo(*hoja, "fecha");
    const QString dia = fechaV && !fechaV->is_null() ? json::textoDe(*fechaV).trimmed() : QString();

    // Fewer than two points cannot draw a line, so the server is asked for the track, provided
    // there is a valid unit and a full date.
    if (entradasPolyline(recorrido) < 2 && idUnidad.value_or(0) > 0 && dia.size() >= 10) {
        progreso(0.03, QStringLiteral(u"Cargando trayecto del día…"));
        auto pedido = control->cancelable([&] { return api.recorridoDiaUnidad(*idUnidad, dia.left(10)); });
        // Sin el trayecto del servidor sigue con lo que traía la hoja.
        const auto r = co_await intentar(pedido);
        const Json* p = r ? json::campo(*r, "polyline") : nullptr;
        // The response is used only if it improves on what there was, that is, if it has at least
        // two points.
        if (p && p->is_array() && p->size() > 1) {
            // Lo del servidor gana sobre lo que traía la hoja.
            Json unido = recorrido ? *recorrido : Json::object();
            // Keys the server omits survive: km 12 and litros 3 joined with km 14 and a polyline
            // give km 14, litros 3 and that polyline.
            for (auto it = r->begin(); it != r->end(); ++it)
                unido[it.key()] = it.value();
            recorrido = std::move(unido);
        }
        // intentar also holds back a cancellation raised during the request, so it has to be
        // checked again here.
        control->verificarNoCancelado();
    }

    // The lambda captures by reference, which works because this coroutine waits for the task and
    // keeps its locals alive meanwhile.
    auto genera = control->cancelable([&] {
        return buscar<PdfFlotaHojaService>().generarYAbrir(asignacion ? asignacion : asignacionAntes, *hoja,
                                                           progreso, recorrido);
    });
    co_await std::move(genera);
}

QCoro::Task<> FlotaController::generarPdfDiaRecorridos(QString diaTexto, Json entrada) {
    const QString recortado = diaTexto.trimmed();
    // "2024-05-07T08:30" becomes "2024-05-07"; a text under ten characters becomes empty and ends
    // in the notice below.
    const QString dia = recortado.size() >= 10 ? recortado.left(10) : QString();
    const std::optional<qint64> idUnidad = idUnidadRecorridos.value();
    if (!idUnidad || dia.isEmpty()) {
        AppSnackbar::banner(kFlotaPdf, QStringLiteral(u"Selecciona una unidad y un día"));
        co_return;
    }
    // Unit and day are fixed by value here, so choosing another unit while the PDF is generated
    // does not mix two reports.
    const qint64 id = *idUnidad;
    auto cuerpo = [this, id, dia,
                   entrada = std::move(entrada)](std::shared_ptr<ControlDialogoProgreso> control) {
        return pdfDiaRecorridos_(std::move(control), id, dia, entrada);
    };
    auto trabajo = conDialogoReporte_(
        QStringLiteral(u"No se generó el PDF del ") + dia + QStringLiteral(": "), std::move(cuerpo));
    co_await std::move(trabajo);
}

// The sheet and the track are optional: a failure in either is only logged, and the report is
// built from what remains, down to the figures in entrada.
QCoro::Task<> FlotaController::pdfDiaRecorridos_(std::shared_ptr<ControlDialogoProgreso> control, qint64 id,
                                                 QString dia, Json entrada) {
    const ProgresoRecorridoPdf progreso = progresoConCancelar(control);
    progreso(0.01, QStringLiteral(u"Cargando hoja del día…"));
    std::optional<Json> hoja;
    std::optional<Json> asignacion;
    auto pedidoHoja = control->cancelable([&] { return api.obtenerHojaDia(dia, id); });
    const auto r = co_await intentar(pedidoHoja);
    if (r) {
        const Json* fecha = json::campo(*r, "fecha");
        // Solo una respuesta de ese mismo día trae su hoja.
        if (fecha && !fecha->is_null() && json::textoDe(*fecha).startsWith(dia)) {
            hoja = mapaEn(*r, "hoja");
            asignacion = mapaEn(*r, "asignacion");
        }
    } else {
        qDebug().noquote() << QStringLiteral("Flota: hoja del ") + dia +
                                  QStringLiteral(" no disponible para PDF: ") +
                                  textoDeExcepcion(r.fallo(), QStringLiteral("Error desconocido"));
    }
    // A cancelled request also lands in the failure branch above; without this check the report
    // would continue.
    control->verificarNoCancelado();

    progreso(0.03, QStringLiteral(u"Cargando trayecto del día…"));
    auto pedidoTrayecto = control->cancelable([&] { return api.recorridoDiaUnidad(id, dia); });
    auto trayecto = co_await intentar(pedidoTrayecto);
    if (!trayecto)
        qDebug().noquote() << QStringLiteral("Flota: trayecto del ") + dia +
                                  QStringLiteral(" no disponible para PDF: ") +
                                  textoDeExcepcion(trayecto.fallo(), QStringLiteral("Error desconocido"));
    std::optional<Json> recorrido = std::move(trayecto).comoOpcional();
    control->verificarNoCancelado();

    // Without a track from the server, the figures of the row received are used, copying only the
    // keys it actually has.
    if (!recorrido) {
        Json cifras = Json::object();
        for (const char* clave : {"km", "litros", "consumoLPor100", "puntosGps"})
            if (const Json* v = json::campo(entrada, clave)) cifras[clave] = *v;
        recorrido = std::move(cifras);
    }
    // Sin permiso de trayecto el reporte sale sin mapa.
    if (!puedeVerTrayecto()) (*recorrido)["polyline"] = Json::array();

    // The name is looked for in the assignment, then in the route's unit and last in the loaded
    // units. It may remain empty.
    QString nombre = asignacion ? json::leerTexto(*asignacion, "nombreUnidad").trimmed() : QString();
    if (nombre.isEmpty())
        if (const auto u = mapaEn(recorrido, "unidad")) nombre = json::leerTexto(*u, "nombre").trimmed();
    if (nombre.isEmpty()) {
        for (const Json& u : unidades.value()) {
            const Json* idv = json::campo(u, "idUnidad");
            if (idv && idDe(*idv) == id) {
                nombre = json::leerTexto(u, "nombre").trimmed();
                break;
            }
        }
    }
    // The service receives a sheet object in every case. This minimal one needs nombre, so it is
    // built after the search above.
    if (!hoja)
        hoja = Json{{"fecha", dia}, {"idUnidad", id}, {"nombreUnidad", nombre}, {"estado", "SIN HOJA"}};
    // The unit id is written even without an assignment, while the name overwrites the existing
    // one only when it was found.
    Json paraServicio = asignacion ? *asignacion : Json::object();
    paraServicio["idUnidad"] = id;
    if (!nombre.isEmpty()) paraServicio["nombreUnidad"] = nombre;

    auto genera = control->cancelable([&] {
        return buscar<PdfFlotaHojaService>().generarYAbrir(paraServicio, *hoja, progreso, recorrido);
    });
    co_await std::move(genera);
}

} // namespace nuvra
