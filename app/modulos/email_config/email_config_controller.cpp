#include "modulos/email_config/email_config_controller.h"

#include "config/api_config.h"
#include "core/ui/app_snackbar.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/texto.h"
#include "services/api_email_service.h"
#include "services/empresa_contexto_service.h"

#include <QPointer>

namespace nuvra {

namespace {

const QString kOrigenEmailConfig = QStringLiteral("EmailConfigController");
const QString kTituloCorreo = QStringLiteral("Correo");

bool llaveUsable(const QString& llave) {
    return !llave.isEmpty() && llave != EmailConfigController::mascara;
}

qint64 empresaActivaEmail() {
    auto* e = buscarSiExiste<EmpresaContextoService>();
    return e ? e->idEmpresaActiva.value() : 0;
}

} // namespace

void EmailConfigController::onInit() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        empresa->ponerPaso(PasoEmpresa::emailConfig, [](qint64) -> QCoro::Task<> {
            auto* c = buscarSiExiste<EmailConfigController>();
            if (!c) co_return;
            auto espera = c->cargar();
            co_await std::move(espera);
        });
    }
    lanzar(cargar(), kOrigenEmailConfig);
}

void EmailConfigController::onClose() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>())
        empresa->quitarPaso(PasoEmpresa::emailConfig);
    llaveRecordada_.clear();
    for (TextoEditable* t : {&baseUrlCtrl, &apiKeyCtrl, &userEmailCtrl, &fromNameCtrl,
                             &plantillaBienvenidaCtrl, &plantillaOtpCtrl, &probarToCtrl})
        t->ponerTexto(QString());
}

QString EmailConfigController::conPistaApiKey(const QString& texto) {
    const QString pista = ApiConfig::pistaApiKeyEmail();
    return pista.isEmpty() ? texto : texto + QStringLiteral(" (") + pista + QLatin1Char(')');
}

QCoro::Task<> EmailConfigController::cargar() {
    cargando = true;
    estado = QString();
    // La llave recordada es de la empresa que la cargó: con otra empresa se olvida, para no
    // mandarla a los ajustes de la nueva si esta no tiene ninguno.
    const qint64 empresa = empresaActivaEmail();
    if (empresaCargada_ && *empresaCargada_ != empresa) {
        llaveRecordada_.clear();
        apiKeyCtrl.ponerTexto(QString());
    }
    empresaCargada_ = empresa;
    try {
        auto tarea = buscar<ApiEmailService>().obtenerConfiguracion();
        const std::optional<ConfigEmail> cfg = co_await std::move(tarea);
        if (cfg) {
            baseUrlCtrl.ponerTexto(cfg->baseUrl.isEmpty() ? ConfigEmail::baseUrlPredeterminada()
                                                          : cfg->baseUrl);
            llaveRecordada_ = cfg->apiKey == mascara ? QString() : cfg->apiKey;
            apiKeyCtrl.ponerTexto(cfg->apiKey);
            userEmailCtrl.ponerTexto(cfg->userEmail);
            fromNameCtrl.ponerTexto(cfg->fromName);
            plantillaBienvenidaCtrl.ponerTexto(cfg->plantillaBienvenida);
            plantillaOtpCtrl.ponerTexto(cfg->plantillaOtp);
            activo = cfg->activo;
        }
    } catch (const std::exception&) {
        estado = QStringLiteral("No se pudo cargar la configuración");
    }
    cargando = false;
}

ConfigEmail EmailConfigController::desdeFormulario() const {
    ConfigEmail c;
    c.apiKey = apiKeyCtrl.texto().trimmed();
    if (!llaveUsable(c.apiKey) && !llaveRecordada_.isEmpty()) c.apiKey = llaveRecordada_;
    c.baseUrl = baseUrlCtrl.texto().trimmed();
    c.userEmail = userEmailCtrl.texto().trimmed();
    c.fromName = fromNameCtrl.texto().trimmed();
    c.activo = activo.value();
    const QString bienvenida = plantillaBienvenidaCtrl.texto().trimmed();
    const QString otp = plantillaOtpCtrl.texto().trimmed();
    c.plantillaBienvenida = bienvenida.isEmpty() ? QStringLiteral("bienvenida") : bienvenida;
    c.plantillaOtp = otp.isEmpty() ? QStringLiteral("otp_login") : otp;
    return c;
}

QCoro::Task<> EmailConfigController::guardar() {
    if (guardando.value()) co_return;
    const ConfigEmail c = desdeFormulario();
    if (c.userEmail.isEmpty() || !c.userEmail.contains(QLatin1Char('@'))) {
        estado = QStringLiteral("Indica el email de login del canal");
        co_return;
    }
    if (!llaveUsable(c.apiKey)) {
        estado = conPistaApiKey(QStringLiteral("Indica la API Key"));
        co_return;
    }
    guardando = true;
    estado = QString();
    try {
        auto tarea = buscar<ApiEmailService>().guardarConfiguracion(c);
        const ConfigEmail vuelta = co_await std::move(tarea);
        llaveRecordada_ = vuelta.apiKey == mascara ? c.apiKey : vuelta.apiKey;
        apiKeyCtrl.ponerTexto(vuelta.apiKey);
        estado = QStringLiteral("Configuración guardada");
        AppSnackbar::banner(kTituloCorreo, QStringLiteral("Configuración guardada"));
    } catch (const std::exception&) {
        estado = QStringLiteral("Error al guardar");
        AppSnackbar::banner(kTituloCorreo, QStringLiteral("No se pudo guardar"));
    }
    guardando = false;
}

QCoro::Task<> EmailConfigController::probar() {
    if (probando.value()) co_return;
    const QString to = probarToCtrl.texto().trimmed();
    if (!to.contains(QLatin1Char('@'))) {
        estado = QStringLiteral("Indica un email de prueba");
        co_return;
    }
    probando = true;
    estado = QString();
    try {
        const ConfigEmail c = desdeFormulario();
        if (llaveUsable(c.apiKey)) {
            auto escritura = buscar<ApiEmailService>().guardarConfiguracion(c);
            co_await std::move(escritura);
            llaveRecordada_ = c.apiKey;
        }
        auto tarea = buscar<ApiEmailService>().probarEnvio(to, plantillaBienvenidaCtrl.texto().trimmed());
        const ResultadoPruebaEmail r = co_await std::move(tarea);
        // El servidor puede repetir la llave en su respuesta: sale tapada.
        const QString respuesta = taparSecretos(r.mensaje, {apiKeyCtrl.texto().trimmed(), llaveRecordada_});
        QString linea = respuesta;
        if (r.jobId) linea += QStringLiteral(" (") + *r.jobId + QLatin1Char(')');
        estado = linea;
        AppSnackbar::banner(kTituloCorreo, respuesta);
    } catch (const std::exception&) {
        estado = QStringLiteral("No se pudo encolar la prueba");
        AppSnackbar::banner(kTituloCorreo, QStringLiteral("Falló el envío de prueba"));
    }
    probando = false;
}

} // namespace nuvra
