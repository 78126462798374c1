// La hoja del día del controlador de flota: la lectura numerada, el cambio de fecha y de unidad,
// tomar una unidad libre, abrir la hoja y registrar fallos.

#include "core/formato/formato_moneda.h"
#include "core/network/idempotency_key.h"
#include "core/ui/app_snackbar.h"
#include "geovia/src/capture/monitoreo_gps_service.h"
#include "marco/http/peticion_http.h"
#include "marco/lanzar.h"
#include "marco/resultado.h"
#include "modulos/flota/flota_comun.h"
#include "modulos/flota/flota_controller.h"
#include "services/api_flota_service.h"
#include "services/capacidades_service.h"

#include <QPointer>
#include <cmath>

namespace nuvra {

namespace {

// hojaDia and the fields derived from it are filled by a single path: cargarHoja reads with the
// filters fechaHoja and idUnidadHoja, and ponerHoja_ spreads the response. Changing day or unit
// only sets a filter and reloads. Each write is split in two: the outer method validates, raises
// ocupado, builds a key with clavesAlta_ and reports failures, while the inner one sends, reloads
// and gives the success notice. An editable sheet also makes the controller request GPS capture.
bool tieneCodigoHoja(const char* codigo) {
    return CapacidadesService::deSesion().tiene(QString::fromLatin1(codigo));
}

// The pointer points into respuesta, so callers keep that Json in a local. A JSON null or any
// other non-object counts as absent.
const Json* objetoDe(const Json& respuesta, std::string_view clave) {
    const Json* o = json::campo(respuesta, clave);
    return o && o->is_object() ? o : nullptr;
}

// Accepts null, so it can be chained directly on objetoDe.
std::optional<qint64> idEn(const Json* registro, std::string_view clave) {
    if (!registro) return std::nullopt;
    const Json* v = json::campo(*registro, clave);
    return v ? FlotaController::idDe(*v) : std::nullopt;
}

} // namespace

// nullopt means no sheet is open for the day; the photo and fault operations use it as their first
// check.
std::optional<qint64> FlotaController::idHojaActual_() const {
    const auto h = hojaDia.value();
    return h ? idEn(objetoDe(*h, "hoja"), "idHoja") : std::nullopt;
}

// Only the exact text "ABIERTA" counts. With no sheet or no estado the answer is false, so the
// doubtful case allows no changes.
bool FlotaController::hojaEditable_() const {
    const auto h = hojaDia.value();
    const Json* hoja = h ? objetoDe(*h, "hoja") : nullptr;
    const Json* estado = hoja ? json::campo(*hoja, "estado") : nullptr;
    return estado && json::textoDe(*estado) == QStringLiteral("ABIERTA");
}

// Read failures are reported here and not thrown, so whoever awaits this goes on afterwards and
// must not take its return as proof of a new sheet.
QCoro::Task<> FlotaController::cargarHoja() {
    const QString pedida = fechaHoja.value().trimmed();
    // A blank date is sent as nullopt, and ponerHoja_ then fills fechaHoja with the day the
    // response brings.
    const std::optional<QString> fecha = pedida.isEmpty() ? std::nullopt : std::optional<QString>(pedida);
    // For anyone who cannot supervise, the unit filter is ignored even when idUnidadHoja has a
    // value.
    const std::optional<qint64> unidad = puedeSupervisarHojas() ? idUnidadHoja.value() : std::nullopt;
    // Dos lecturas encimadas (un cambio rápido de fecha): solo la más nueva se aplica; una
    // respuesta atrasada pondría la hoja de otro día bajo la fecha elegida.
    const quint64 gen = ++genHoja_;
    // La de quien espera esta lectura (el diálogo del reporte); si la cancela, no hay aviso.
    const std::shared_ptr<CancelacionHttp> cancelacion = cancelacionHttpActual();
    auto pedido = api.obtenerHojaDia(fecha, unidad);
    const auto leida = co_await intentar(pedido);
    // With reads 5 and 6 in flight genHoja_ is 6, so read 5 leaves here whichever ends first. It
    // comes before the failure check, so an outdated error is not shown either.
    if (gen != genHoja_) co_return;
    if (!leida) {
        if (cancelacion && cancelacion->cancelada()) co_return;
        avisarFalloFlota(leida.fallo(), QStringLiteral("No se cargó la hoja: "));
        co_return;
    }
    ponerHoja_(*leida, fecha);
}

// The order matters: hojaDia and the unit lists are set first, because the odometer lookup and
// hojaEditable_ below read them.
void FlotaController::ponerHoja_(const Json& r, const std::optional<QString>& fecha) {
    hojaDia = r;
    if (const Json* f = json::campo(r, "fecha")) {
        const QString dia = json::textoDe(*f).trimmed();
        // fechaHoja is touched only if the day differs: asked for "2024-05-07" and answered
        // "2024-05-07T00:00:00", it stays. Texts under ten characters are ignored.
        if (dia.size() >= 10 && (!fecha || dia.left(10) != fecha->left(10))) fechaHoja = dia.left(10);
    }
    unidadesFlotilla = mapasClaveFlota(r, "unidadesFlotilla");
    unidadesDisponibles = mapasClaveFlota(r, "unidadesDisponibles");
    const Json* hoja = objetoDe(r, "hoja");
    const Json* asignacion = objetoDe(r, "asignacion");
    const Json* odometro = hoja ? json::campo(*hoja, "odometroKm") : nullptr;
    // The reading stored in the sheet wins over the unit's. With neither that reading nor an
    // assignment, the field keeps what it had.
    if (odometro && !odometro->is_null()) {
        odometroCtrl.ponerTexto(json::textoDe(*odometro));
    } else if (asignacion) {
        // The three lists are searched in order and the first one containing the unit decides,
        // even if its odometer is null, in which case the field is emptied.
        const auto idUnidad = idEn(asignacion, "idUnidad");
        for (const QList<Json>& lista :
             {unidades.value(), unidadesDisponibles.value(), unidadesFlotilla.value()}) {
            const auto it = std::find_if(lista.begin(), lista.end(),
                                         [&](const Json& u) { return idEn(&u, "idUnidad") == idUnidad; });
            if (it == lista.end()) continue;
            const Json* km = json::campo(*it, "odometroKm");
            odometroCtrl.ponerTexto(km && !km->is_null() ? json::textoDe(*km) : QString());
            break;
        }
    }
    // This method is not a coroutine, so the capture request is launched without waiting and
    // loading the sheet does not depend on it.
    if (hojaEditable_()) lanzar(asegurarGpsParaTrayecto_(), QStringLiteral("Flota hoja"));
}

// The date is set before the read because cargarHoja takes it from fechaHoja, not from a
// parameter.
QCoro::Task<> FlotaController::cambiarFechaHoja(QString fecha) {
    fechaHoja = fecha;
    co_await cargarHoja();
}

// The chosen unit stays as a filter for later reads until salirDetalleHoja clears it. Ids below 1
// are ignored.
QCoro::Task<> FlotaController::abrirHojaUnidad(qint64 idUnidad) {
    if (idUnidad < 1) co_return;
    idUnidadHoja = idUnidad;
    co_await cargarHoja();
}

QCoro::Task<> FlotaController::salirDetalleHoja() {
    idUnidadHoja = std::nullopt;
    co_await cargarHoja();
}

QCoro::Task<> FlotaController::tomarUnidad(qint64 idUnidad) {
    ocupado = true;
    const QList<Json> libres = unidadesDisponibles.value();
    const auto it = std::find_if(libres.begin(), libres.end(),
                                 [&](const Json& u) { return idEn(&u, "idUnidad") == idUnidad; });
    // Copied before sending, because the reload in tomarUnidad_ replaces unidadesDisponibles. If
    // the unit is not in the list, its odometer is simply not filled in.
    const std::optional<Json> unidad = it != libres.end() ? std::optional<Json>(*it) : std::nullopt;
    // This is the assignments date, not fechaHoja. It forms part of the key text: unit 7 on
    // 2024-05-07 gives flota-tomar|7|2024-05-07.
    const QString fecha = fechaAsignaciones.value();
    // Una clave por cada "Usar": reenviada desde la cola no toma la unidad dos veces.
    const QString clave = clavesAlta_.clave(QStringLiteral("flota-tomar"), QString::number(idUnidad),
                                            QStringLiteral("flota-tomar|%1|").arg(idUnidad) + fecha);
    auto toma = tomarUnidad_(idUnidad, fecha, clave, unidad);
    const auto tomada = co_await intentar(toma);
    if (!tomada) avisarFalloEscrituraFlota(tomada, QStringLiteral("No se pudo tomar la unidad: "));
    ocupado = false;
}

QCoro::Task<> FlotaController::tomarUnidad_(qint64 idUnidad, QString fecha, QString clave,
                                            std::optional<Json> unidad) {
    auto envio = clavesAlta_.esperar(
        clave,
        api.tomarUnidad(idUnidad, fecha.isEmpty() ? std::nullopt : std::optional<QString>(fecha), clave));
    co_await envio;
    // Set before the reload, so that a reading stored in the sheet can still replace it in
    // ponerHoja_.
    if (unidad) {
        const Json* km = json::campo(*unidad, "odometroKm");
        odometroCtrl.ponerTexto(km && !km->is_null() ? json::textoDe(*km) : QString());
    }
    auto hoja = cargarHoja();
    co_await std::move(hoja);
    // The assignments list is reloaded only for users who hold this permission code.
    if (tieneCodigoHoja("acc.flota.asignar")) {
        auto asignaciones = cargarAsignaciones();
        co_await std::move(asignaciones);
    }
    AppSnackbar::banner(tituloAvisoFlota(),
                        QStringLiteral("Unidad lista. Captura odómetro e inicia la ruta."));
}

QCoro::Task<> FlotaController::iniciarRuta() {
    const auto odometro = parsearMontoCapturado(odometroCtrl.texto());
    // Zero is a valid reading; only text that cannot be parsed or a negative number stops the
    // opening.
    if (!odometro || *odometro < 0) {
        AppSnackbar::banner(tituloAvisoFlota(), QStringLiteral("Indica el odómetro para iniciar la ruta"));
        co_return;
    }
    ocupado = true;
    Json cuerpo = Json::object();
    cuerpo["odometroKm"] = *odometro;
    const auto combustible = parsearMontoCapturado(combustibleCtrl.texto());
    // Fuel is optional, but the key is still sent, as null, when the field is empty or unreadable.
    cuerpo["combustiblePct"] = combustible ? Json(*combustible) : Json(nullptr);
    cuerpo["aceiteOk"] = json::banderaSN(aceiteOk.value());
    cuerpo["refrigeranteOk"] = json::banderaSN(refrigeranteOk.value());
    cuerpo["observaciones"] = observacionesCtrl.texto().trimmed();
    const QString fecha = fechaHoja.value().trimmed();
    if (!fecha.isEmpty()) cuerpo["fecha"] = fecha;
    const auto respuesta = hojaDia.value();
    const Json* asignacion = respuesta ? objetoDe(*respuesta, "asignacion") : nullptr;
    // The unit being viewed goes before the assigned one. If neither gives an id of at least 1,
    // idUnidad is left out of the body.
    const std::optional<qint64> unidad =
        idUnidadHoja.value() ? idUnidadHoja.value() : idEn(asignacion, "idUnidad");
    if (unidad && *unidad >= 1) cuerpo["idUnidad"] = *unidad;
    const auto chofer = idEn(asignacion, "idUsuarioChofer");
    // The driver is sent only by someone who can supervise sheets, and only if the assignment
    // names one.
    if (puedeSupervisarHojas() && chofer && *chofer >= 1) cuerpo["idUsuarioChofer"] = *chofer;
    // Una clave por cada apertura: reenviada desde la cola no abre otra hoja.
    const QString clave =
        clavesAlta_.clave(QStringLiteral("flota-hoja-abrir"), {},
                          QStringLiteral("flota-hoja-abrir|") + QString::fromStdString(cuerpo.dump()));
    // cuerpo is moved away here, so the key, which contains its full text, has to be built before
    // this point.
    auto apertura = abrirHoja_(std::move(cuerpo), clave, unidad);
    const auto abierta = co_await intentar(apertura);
    if (!abierta) avisarFalloEscrituraFlota(abierta, QStringLiteral("No se pudo abrir la hoja: "));
    ocupado = false;
}

QCoro::Task<> FlotaController::abrirHoja_(Json cuerpo, QString clave, std::optional<qint64> unidad) {
    auto envio = clavesAlta_.esperar(clave, api.abrirHojaDia(std::move(cuerpo), clave));
    co_await envio;
    // Set only once the send has succeeded and before the reload, so a supervisor's read asks for
    // the unit just opened.
    if (unidad && *unidad >= 1) idUnidadHoja = *unidad;
    auto hoja = cargarHoja();
    co_await std::move(hoja);
    // ponerHoja_ may already have launched this same request; here it is awaited, so the notice
    // comes after the attempt.
    auto gps = asegurarGpsParaTrayecto_();
    co_await std::move(gps);
    AppSnackbar::banner(tituloAvisoFlota(), QStringLiteral("Hoja abierta — ya puedes marcar el trayecto"));
}

QCoro::Task<> FlotaController::agregarFallo() {
    const auto idHoja = idHojaActual_();
    if (!idHoja) {
        AppSnackbar::banner(tituloAvisoFlota(), QStringLiteral("Primero inicia la ruta (abre la hoja)"));
        co_return;
    }
    const QString titulo = tituloFalloCtrl.texto().trimmed();
    if (titulo.isEmpty()) {
        AppSnackbar::banner(tituloAvisoFlota(), QStringLiteral("Escribe un título para el fallo"));
        co_return;
    }
    ocupado = true;
    const Json cuerpo{{"titulo", titulo},
                      {"descripcion", descripcionFalloCtrl.texto().trimmed()},
                      {"severidad", severidadFallo.value()}};
    // Una clave por cada "Agregar fallo": reenviado desde la cola no se registra dos veces.
    const QString clave = clavesAlta_.clave(QStringLiteral("flota-fallo"), QString::number(*idHoja),
                                            QStringLiteral("flota-fallo|%1|").arg(*idHoja) +
                                                QString::fromStdString(cuerpo.dump()));
    auto registro = registrarFallo_(*idHoja, cuerpo, clave);
    const auto registrado = co_await intentar(registro);
    // On a real failure the fields keep their text, so the user can try again without retyping.
    if (!registrado) {
        // Guardado en la cola: ya está registrado para quien lo captura; sus campos se limpian
        // como los de uno que llegó, así un segundo toque no guarda otro igual.
        if (registrado.guardado()) {
            tituloFalloCtrl.ponerTexto({});
            descripcionFalloCtrl.ponerTexto({});
        }
        avisarFalloEscrituraFlota(registrado, QStringLiteral("No se registró el fallo: "));
    }
    ocupado = false;
}

// The fields are cleared as soon as the send succeeds, before the reloads, so trouble in those
// does not leave a registered fault ready to be sent again.
QCoro::Task<> FlotaController::registrarFallo_(qint64 idHoja, Json cuerpo, QString clave) {
    auto envio = clavesAlta_.esperar(clave, api.agregarFallo(idHoja, cuerpo, clave));
    co_await envio;
    tituloFalloCtrl.ponerTexto({});
    descripcionFalloCtrl.ponerTexto({});
    auto hoja = cargarHoja();
    co_await std::move(hoja);
    if (tieneCodigoHoja("pag.flota.unidades")) {
        auto lista = cargarUnidades();
        co_await std::move(lista);
        // Read after the lists are reloaded, so the detail requested is that of the unit selected
        // at that moment.
        const auto actual = unidadSeleccionada.value();
        const Json* idv = actual ? json::campo(*actual, "idUnidad") : nullptr;
        // The type is checked because get would throw on text or null, and the fault would then be
        // reported as not registered.
        if (idv && idv->is_number_integer()) {
            auto lectura = api.obtenerUnidad(idv->get<qint64>());
            // El detalle se queda como estaba si no se lee: el fallo ya quedó registrado.
            if (auto u = co_await intentar(lectura)) unidadSeleccionada = std::move(*u);
        }
    }
    AppSnackbar::banner(tituloAvisoFlota(),
                        QStringLiteral("Fallo registrado. Se notificó al administrador."));
}

QCoro::Task<> FlotaController::asegurarGpsParaTrayecto_() {
    // La captura solo se pide: en el escritorio no hay ubicación y el servicio apaga su
    // bandera. Pedirla de nuevo mientras corre no hace daño, y nada de esto se avisa.
    auto* captura = buscarSiExiste<MonitoreoGpsService>();
    if (!captura) co_return;
    auto inicio = captura->iniciarTrasSesion(false);
    // Any failure ends here, so neither abrirHoja_ nor the launch in ponerHoja_ is interrupted by
    // the capture.
    const auto iniciada = co_await intentar(inicio);
    ignorarFallo(iniciada,
                 "la captura solo se pide: en el escritorio no hay ubicación y nada de esto se avisa");
}

} // namespace nuvra
