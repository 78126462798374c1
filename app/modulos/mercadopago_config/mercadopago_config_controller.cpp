/*
 * Loads, edits and saves the company's terminal configuration and holds it in observable
 * properties for the screen. Requests are awaited through intentar, so a failure becomes a status
 * text or a notice and the busy flags are still cleared. Changes to a single terminal travel as
 * functions through one shared path that runs them, rereads the configuration and applies it.
 * Failure texts have the typed secrets masked before they are shown. While the controller is open,
 * a change of company reloads everything.
 */
#include "modulos/mercadopago_config/mercadopago_config_controller.h"

#include "config/api_config.h"
#include "core/diagnostics/redaccion_secretos.h"
#include "core/ui/app_snackbar.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/mercadopago_config/cobro_terminal_flujo.h"
#include "services/api_mercadopago_service.h"
#include "services/empresa_contexto_service.h"

#include <QPointer>

namespace nuvra {

namespace {

// El paso del cambio de empresa: recarga el controlador mientras siga abierto.
QCoro::Task<> recargarConfigMp(const QPointer<MercadoPagoConfigController>& controlador) {
    if (controlador && !controlador->cerrado()) return controlador->cargar();
    // This function is not a coroutine itself. It hands back the task of cargar or, when the
    // controller is destroyed or closed, one that finishes without doing anything, so the caller
    // gets a valid task either way.
    return []() -> QCoro::Task<> { co_return; }();
}

// Las operaciones de una terminal, con sus datos copiados en la corrutina.
QCoro::Task<> cambiarModoMp(QString id, bool pdv, QString titulo) {
    const QString modo = pdv ? QStringLiteral("PDV") : QStringLiteral("STANDALONE");
    auto tarea = buscar<ApiMercadoPagoService>().cambiarModoTerminal(id, modo);
    const QString mensaje = co_await std::move(tarea);
    // Shown before operarYReleer_ rereads the configuration, so it confirms the change of mode
    // alone.
    AppSnackbar::exito(mensaje, titulo);
}

// Callers fill one of the two optionals: guardarAlias passes the alias and cambiarActiva the flag.
QCoro::Task<> actualizarTerminalMp(QString id, std::optional<QString> alias, std::optional<bool> activa) {
    auto tarea = buscar<ApiMercadoPagoService>().actualizarTerminal(id, alias, activa);
    co_await std::move(tarea);
}

} // namespace

void MercadoPagoConfigController::onInit() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        // The step is held by the company service, so it keeps a QPointer, which turns null if the
        // controller is destroyed, instead of a bare this.
        QPointer<MercadoPagoConfigController> yo(this);
        empresa->ponerPaso(PasoEmpresa::mercadoPagoConfig, [yo](qint64) { return recargarConfigMp(yo); });
    }
    lanzar(cargar(), QStringLiteral("MercadoPagoConfig"));
}

void MercadoPagoConfigController::onClose() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>())
        empresa->quitarPaso(PasoEmpresa::mercadoPagoConfig);
}

QString MercadoPagoConfigController::urlWebhook() {
    return ApiConfig::urlPublicaServidor() + QStringLiteral("/webhooks/mercadopago");
}

QString MercadoPagoConfigController::taparSecretos_(QString texto) const {
    // Trimmed like the values guardar sends, so that the text searched for is the one that went
    // out in the request.
    for (const QString& secreto : {accessToken.value().trimmed(), webhookSecret.value().trimmed()})
        texto = redaccion::quitarSecreto(texto, secreto);
    return texto;
}

QString MercadoPagoConfigController::error_(std::exception_ptr fallo) const {
    return taparSecretos_(mensajeErrorCobroTerminal(fallo));
}

ComoAvisarFallo MercadoPagoConfigController::avisoFalla_(const QString& titulo) const {
    ComoAvisarFallo como = avisoFalloCobroTerminal(titulo);
    // tapar captures this, so the notice must not be kept beyond the life of the controller.
    como.tapar = [this](const QString& texto) { return taparSecretos_(texto); };
    return como;
}

void MercadoPagoConfigController::aplicar_(const std::optional<ConfigMercadoPago>& config) {
    // An answer without a configuration leaves the properties as they were.
    if (!config) return;
    // Solo las formas enmascaradas: los secretos nunca vuelven del servidor.
    accessToken = config->accessTokenEnmascarado;
    webhookSecret = config->webhookSecretEnmascarado;
    activo = config->activo;
    modoPrueba = config->modoPrueba;
    cifradoDisponible = config->cifradoDisponible;
    secretosIlegibles = config->secretosIlegibles;
    configurado = config->configurado;
    terminales = config->terminales;
}

QCoro::Task<> MercadoPagoConfigController::cargar() {
    cargando = true;
    estado = QString();
    auto tarea = buscar<ApiMercadoPagoService>().obtenerConfiguracion();
    const auto config = co_await intentar(tarea);
    if (!config) {
        // A failed load is told in the status text only, without a notice, and the fields keep
        // their previous values.
        estado = QStringLiteral(u"No se pudo cargar la configuración: ") + error_(config.fallo());
    } else {
        aplicar_(*config);
    }
    cargando = false;
}

QCoro::Task<> MercadoPagoConfigController::guardar() {
    // A second call during a save returns without sending anything.
    if (guardando.value()) co_return;
    guardando = true;
    estado = QString();
    // A field that was not retyped still holds the masked form set by aplicar_, and that is the
    // text sent for it.
    auto tarea = buscar<ApiMercadoPagoService>().guardarConfiguracion(accessToken.value().trimmed(), activo.value(),
                                                                      modoPrueba.value(),
                                                                      webhookSecret.value().trimmed());
    const auto config = co_await intentar(tarea);
    if (!config) {
        estado = error_(config.fallo());
        avisarFallo(config, avisoFalla_(QStringLiteral("Mercado Pago")));
    } else {
        aplicar_(*config);
        estado = QStringLiteral(u"Configuración guardada");
        AppSnackbar::exito(QStringLiteral(u"Configuración de Mercado Pago guardada"));
    }
    guardando = false;
}

QCoro::Task<> MercadoPagoConfigController::buscarTerminales() {
    if (buscando.value()) co_return;
    buscando = true;
    estado = QString();
    auto tarea = buscar<ApiMercadoPagoService>().buscarTerminales();
    const auto resultado = co_await intentar(tarea);
    if (!resultado) {
        estado = error_(resultado.fallo());
        avisarFallo(resultado, avisoFalla_(QStringLiteral("Mercado Pago")));
    } else {
        const QList<TerminalMp>& encontradas = *resultado;
        // Only the list is replaced. Credentials typed but not yet saved stay in their fields,
        // which aplicar_ would overwrite.
        terminales = encontradas;
        estado = encontradas.isEmpty()
                     ? QStringLiteral(
                           u"Mercado Pago no devolvió terminales. Vincula la Point a una caja en tu cuenta.")
                     : QString::number(encontradas.size()) + QStringLiteral(" terminal(es) encontradas");
    }
    buscando = false;
}

QCoro::Task<std::optional<ConfigMercadoPago>>
MercadoPagoConfigController::operarYReleer_(std::function<QCoro::Task<>()> operacion) {
    // The operation must finish before the configuration is requested, or the answer could still
    // show the terminal's earlier state. An exception from either step passes through, so
    // operarTerminal_ handles both in one place.
    auto paso = operacion();
    co_await std::move(paso);
    auto tarea = buscar<ApiMercadoPagoService>().obtenerConfiguracion();
    co_return co_await std::move(tarea);
}

QCoro::Task<> MercadoPagoConfigController::operarTerminal_(TerminalMp terminal,
                                                           std::function<QCoro::Task<>()> operacion) {
    // The screen compares this id with each card to show that terminal as busy and disable its
    // buttons.
    terminalEnCambio = terminal.terminalId;
    auto tarea = operarYReleer_(std::move(operacion));
    const auto config = co_await intentar(tarea);
    if (!config) {
        avisarFallo(config, avisoFalla_(terminal.nombreVisible()));
    } else {
        aplicar_(*config);
    }
    // Reached after success and failure alike, because intentar keeps the exception; otherwise the
    // card would stay locked.
    terminalEnCambio = QString();
}

QCoro::Task<> MercadoPagoConfigController::cambiarModo(TerminalMp terminal, bool pdv) {
    // The id and title are copied out first because terminal is moved into operarTerminal_ below.
    const QString id = terminal.terminalId;
    const QString titulo = terminal.nombreVisible();
    // The lambda only calls a coroutine that takes its data by value, so the running task does not
    // depend on the captures.
    std::function<QCoro::Task<>()> operacion = [id, pdv, titulo]() { return cambiarModoMp(id, pdv, titulo); };
    auto tarea = operarTerminal_(std::move(terminal), std::move(operacion));
    co_await std::move(tarea);
}

QCoro::Task<> MercadoPagoConfigController::guardarAlias(TerminalMp terminal, QString alias) {
    const QString id = terminal.terminalId;
    // An alias of blanks becomes an empty text, which is still passed as a value and not as an
    // absent optional.
    const QString limpio = alias.trimmed();
    std::function<QCoro::Task<>()> operacion = [id, limpio]() {
        return actualizarTerminalMp(id, limpio, {});
    };
    auto tarea = operarTerminal_(std::move(terminal), std::move(operacion));
    co_await std::move(tarea);
}

QCoro::Task<> MercadoPagoConfigController::cambiarActiva(TerminalMp terminal, bool activa) {
    const QString id = terminal.terminalId;
    std::function<QCoro::Task<>()> operacion = [id, activa]() {
        // The {} makes the alias absent, not empty, so only the flag is passed with a value.
        return actualizarTerminalMp(id, {}, activa);
    };
    auto tarea = operarTerminal_(std::move(terminal), std::move(operacion));
    co_await std::move(tarea);
}

} // namespace nuvra
