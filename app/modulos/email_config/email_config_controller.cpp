#include "modulos/email_config/email_config_controller.h"

#include "config/api_config.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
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
    auto pedido = buscar<ApiEmailService>().obtenerConfiguracion();
    const auto leida = co_await intentar(pedido);
    if (!leida) estado = QStringLiteral("No se pudo cargar la configuración");
    if (leida && *leida) {
        const ConfigEmail& cfg = **leida;
        baseUrlCtrl.ponerTexto(cfg.baseUrl.isEmpty() ? ConfigEmail::baseUrlPredeterminada() : cfg.baseUrl);
        llaveRecordada_ = cfg.apiKey == mascara ? QString() : cfg.apiKey;
        apiKeyCtrl.ponerTexto(cfg.apiKey);
        userEmailCtrl.ponerTexto(cfg.userEmail);
        fromNameCtrl.ponerTexto(cfg.fromName);
        plantillaBienvenidaCtrl.ponerTexto(cfg.plantillaBienvenida);
        plantillaOtpCtrl.ponerTexto(cfg.plantillaOtp);
        activo = cfg.activo;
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
    auto pedido = buscar<ApiEmailService>().guardarConfiguracion(c);
    const auto vuelta = co_await intentar(pedido);
    if (vuelta) {
        llaveRecordada_ = vuelta->apiKey == mascara ? c.apiKey : vuelta->apiKey;
        apiKeyCtrl.ponerTexto(vuelta->apiKey);
        estado = QStringLiteral("Configuración guardada");
        AppSnackbar::banner(kTituloCorreo, QStringLiteral("Configuración guardada"));
    } else {
        estado = QStringLiteral("Error al guardar");
        avisarFallo(vuelta, {.titulo = kTituloCorreo,
                             .siNo = QStringLiteral("No se pudo guardar"),
                             .texto = TextoDeFallo::fijo});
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
    const auto r = co_await intentar(guardarYProbar_(to));
    if (r) {
        // El servidor puede repetir la llave en su respuesta: sale tapada.
        const QString respuesta = taparSecretos(r->mensaje, {apiKeyCtrl.texto().trimmed(), llaveRecordada_});
        QString linea = respuesta;
        if (r->jobId) linea += QStringLiteral(" (") + *r->jobId + QLatin1Char(')');
        estado = linea;
        AppSnackbar::banner(kTituloCorreo, respuesta);
    } else {
        estado = QStringLiteral("No se pudo encolar la prueba");
        avisarFallo(r, {.titulo = kTituloCorreo,
                        .siNo = QStringLiteral("Falló el envío de prueba"),
                        .texto = TextoDeFallo::fijo});
    }
    probando = false;
}

// La prueba usa lo que dice el formulario: primero lo guarda, si trae una llave que sirve.
QCoro::Task<ResultadoPruebaEmail> EmailConfigController::guardarYProbar_(QString to) {
    const ConfigEmail c = desdeFormulario();
    if (llaveUsable(c.apiKey)) {
        auto escritura = buscar<ApiEmailService>().guardarConfiguracion(c);
        co_await std::move(escritura);
        llaveRecordada_ = c.apiKey;
    }
    auto tarea = buscar<ApiEmailService>().probarEnvio(to, plantillaBienvenidaCtrl.texto().trimmed());
    co_return co_await std::move(tarea);
}

} // namespace nuvra
