// Los cargos automáticos desde la cinta: la hoja de un cargo, sus acciones, el cargo nuevo
// de un subgrupo y la pregunta por los cargos que quedaron en pausa.

#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/resultado.h"
#include "modulos/ventas/cobranza/cinta/cinta_cargo_auto_calendario.h"
#include "modulos/ventas/cobranza/cinta/cinta_cargo_auto_dialogos.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "services/api_cliente_service.h"

#include <QPointer>
#include <QTimer>

namespace nuvra {

namespace {
const QString kTituloCargosAutoCinta = QStringLiteral("Cargos automáticos");
} // namespace

// Goes by the cinta as it stands when called, so each action offers the subgroups of the latest
// server answer.
QStringList CobranzaCintaController::sugerenciasSubgrupoCargo_() const {
    return sugerenciasSubgrupoCargoAuto(cinta.value());
}

// A closed sheet gives no action and nothing is sent. Otherwise the choice goes on to
// accionCargoAuto with its default, so a cancellation started here asks for confirmation.
QCoro::Task<> CobranzaCintaController::menuCargoAuto(QWidget* contexto, CintaCargoAuto cargo) {
    auto hoja = mostrarMenuCargoAuto(contexto, cargo);
    const std::optional<AccionCargoAuto> accion = co_await std::move(hoja);
    if (!accion) co_return;
    auto correr = accionCargoAuto(*accion, cargo);
    co_await std::move(correr);
}

// Both the charge's sheet and the question about a paused charge end here. Without a result the
// cinta, the chip and the ticket stay as they were.
QCoro::Task<> CobranzaCintaController::accionCargoAuto(AccionCargoAuto accion, CintaCargoAuto cargo,
                                                       bool confirmarCancelar) {
    auto correr = ejecutarAccionCargoAuto(accion, cargo, sugerenciasSubgrupoCargo_(), confirmarCancelar);
    const std::optional<ResultadoCargoAutoCinta> r = co_await std::move(correr);
    if (!r) co_return;
    // This assignment wakes the notifier set in onInit. When the action came from a paused-charge
    // question, revisandoCargoPausado_ is still true, so that check returns at once and the next
    // question waits for preguntarCargoPausado_.
    cinta = r->cinta;
    if (accion == AccionCargoAuto::reanudar && r->cargo && !r->cargo->nombreGrupo.isEmpty()) {
        // Como si el usuario tocara el chip del subgrupo donde sigue el cargo.
        grupoActivo = r->cargo->nombreGrupo;
        // The chip now names a subgroup, so the ticket of a sale that was open before must not
        // stay behind.
        ticketVentaActiva = std::nullopt;
    }
    // The new cinta may no longer have the open chip's subgroup; in that case the view falls back
    // to the summary.
    asegurarGrupoActivo_();
}

QCoro::Task<> CobranzaCintaController::crearCargoAutoInteractivo(CintaCxcGrupo grupo) {
    // El cargo se manda con el formulario abierto: si el servidor no lo crea, el formulario
    // sigue con lo tecleado para intentarlo otra vez.
    auto respuesta = std::make_shared<std::optional<ResultadoCargoAutoCinta>>();
    // The group and the shared result are captured by value because the form may call this several
    // times, once per attempt, while this coroutine is suspended.
    GuardarCargoAuto<DatosNuevoCargoAuto> guardar = [this, grupo, respuesta](DatosNuevoCargoAuto datos) {
        return guardarCargoAutoNuevo_(grupo, respuesta, std::move(datos));
    };
    auto formulario = mostrarFormularioCargoAuto(grupo.nombreGrupo, nullptr, std::move(guardar));
    co_await std::move(formulario);
    // Still empty when the form was closed without a created charge; the cinta is then left alone
    // and no notice appears.
    if (!*respuesta) co_return;
    const ResultadoCargoAutoCinta& r = **respuesta;
    cinta = r.cinta;
    // Both the charge and its next date may be absent from the answer; either gap leaves the text
    // empty and the notice goes out without a date.
    const QString proxima = r.cargo ? etiquetaFechaCargoAuto(r.cargo->proximaFecha.value_or(QString())) : QString();
    AppSnackbar::exito(proxima.isEmpty() ? QStringLiteral("Cargo automático creado")
                                         : QStringLiteral("Cargo automático creado. Próximo: ") + proxima,
                       kTituloCargosAutoCinta);
}

// The returned bool tells the form whether the charge was created, while the server's answer
// travels through `respuesta` to crearCargoAutoInteractivo, which applies it once the form is
// gone.
QCoro::Task<bool> CobranzaCintaController::guardarCargoAutoNuevo_(
    CintaCxcGrupo grupo, std::shared_ptr<std::optional<ResultadoCargoAutoCinta>> respuesta, DatosNuevoCargoAuto datos) {
    if (cerrado()) co_return false;
    CargoAutoNuevo nuevo;
    nuevo.idCliente = idCliente;
    nuevo.idCuenta = grupo.idCuenta;
    nuevo.textoCaptura = datos.textoCaptura;
    nuevo.concepto = datos.concepto;
    nuevo.monto = datos.monto;
    nuevo.frecuencia = datos.frecuencia;
    nuevo.diaMes = datos.diaMes;
    nuevo.diaSemana = datos.diaSemana;
    nuevo.fechaInicio = datos.fechaInicio;
    nuevo.fechaFin = datos.fechaFin;
    const qint64 cliente = idCliente;
    // The signature is built from what was typed, so an identical retry finds the same key and a
    // changed amount gets another. Client 7 and account 12 start it as "cargo-auto|7|12|". A
    // missing day is written as 0 and a missing end date as empty text, which keeps every field in
    // its place.
    const QString firma = QStringLiteral("cargo-auto|%1|%2|").arg(cliente).arg(grupo.idCuenta) +
                          nuevo.textoCaptura + u'|' + json::numeroComoTexto(nuevo.monto) + u'|' +
                          nuevo.frecuencia + u'|' + QString::number(nuevo.diaMes.value_or(0)) + u'|' +
                          QString::number(nuevo.diaSemana.value_or(0)) + u'|' + nuevo.fechaInicio + u'|' +
                          nuevo.fechaFin.value_or(QString());
    nuevo.idempotencyKey =
        claves_.clave(firma, [&] { return claveCrearCargoAuto(cliente, grupo.idCuenta); });
    guardando = true;
    // It is passed as a function because a task starts running when it is created; this way the
    // request leaves only when the helper calls it.
    std::function<QCoro::Task<ResultadoCargoAutoCinta>()> llamar = [this, nuevo] {
        return claves_.esperar(nuevo.idempotencyKey, apiCliente_.crearCargoAutoCinta(nuevo));
    };
    auto envio = mandarCargoAutoDesdeFormulario(respuesta, std::move(llamar), kTituloCargosAutoCinta,
                                                QStringLiteral("No se pudo crear el cargo automático"));
    const bool hecho = co_await std::move(envio);
    guardando = false;
    co_return hecho;
}

// With charges 4 and 9 paused, the first change marks and asks about 4, the end of that question
// calls this again for 9, and a third pass finds both marked and does nothing.
void CobranzaCintaController::revisarCargosPausados_() {
    if (revisandoCargoPausado_) return;
    const auto actual = cinta.value();
    if (!actual) return;
    for (const CintaCargoAuto& c : actual->cargosAutoPausados) {
        if (cargosPausadosRevisados_.contains(c.idCargo)) continue;
        // Raised before the timer fires, so another change of the cinta in between cannot queue a
        // second question.
        revisandoCargoPausado_ = true;
        // Marked before asking, so a question that fails or is left undecided does not come back
        // for the same charge.
        cargosPausadosRevisados_.insert(c.idCargo);
        // Después del fotograma en curso: el cambio de la cinta todavía se está repartiendo.
        QTimer::singleShot(0, this, [this, c] { lanzar(preguntarCargoPausado_(c), kTituloCargosAutoCinta); });
        return;
    }
}

QCoro::Task<> CobranzaCintaController::preguntarCargoPausado_(CintaCargoAuto cargo) {
    auto decision = decidirCargoPausado_(std::move(cargo));
    const auto decidido = co_await intentar(decision);
    // intentar turns a failure into a value, so this line is reached either way. If the flag
    // stayed up, revisarCargosPausados_ would return early from then on.
    revisandoCargoPausado_ = false;
    // Tras una falla, la revisión espera al siguiente cambio de la cinta.
    if (decidido) revisarCargosPausados_();
}

// Any decision other than continuing or ending sends nothing, and the charge stays paused.
// Continuing also moves the view to the charge's subgroup, through accionCargoAuto.
QCoro::Task<> CobranzaCintaController::decidirCargoPausado_(CintaCargoAuto cargo) {
    auto pregunta = mostrarDialogoCargoPausado(cargo);
    const DecisionCargoPausado decision = co_await std::move(pregunta);
    if (decision == DecisionCargoPausado::continuar) {
        auto accion = accionCargoAuto(AccionCargoAuto::reanudar, cargo);
        co_await std::move(accion);
    } else if (decision == DecisionCargoPausado::terminar) {
        // La pregunta ya fue la confirmación.
        auto accion = accionCargoAuto(AccionCargoAuto::cancelar, cargo, false);
        co_await std::move(accion);
    }
}

} // namespace nuvra
