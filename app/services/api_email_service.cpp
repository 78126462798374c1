#include "services/api_email_service.h"

#include "core/offline/zona_sin_cola_http.h"
#include "services/api_operaciones_comun.h"

using namespace std::chrono_literals;

namespace nuvra {

ApiEmailService::ApiEmailService()
    : ApiClienteBase(15s, 30s) {}

QCoro::Task<std::optional<ConfigEmail>> ApiEmailService::obtenerConfiguracion() {
    PeticionHttp p = ZonaSinColaHttp::activa().marcada(PeticionHttp::get(QStringLiteral("/email/config")));
    auto tarea = dio().enviar(std::move(p));
    const Json r = api::objetoDe(co_await std::move(tarea));
    const Json* config = json::campo(r, "config");
    if (!config || !config->is_object()) co_return std::nullopt;
    co_return json::leerRegistro<ConfigEmail>(*config, &ConfigEmail::desdeMapa);
}

QCoro::Task<ConfigEmail> ApiEmailService::guardarConfiguracion(ConfigEmail config) {
    PeticionHttp p =
        ZonaSinColaHttp::activa().marcada(PeticionHttp::put(QStringLiteral("/email/config"), config.aMapa()));
    auto tarea = dio().enviar(std::move(p));
    const Json r = api::objetoDe(co_await std::move(tarea));
    const Json* guardada = json::campo(r, "config");
    if (!guardada || !guardada->is_object()) co_return config;
    co_return json::leerRegistro<ConfigEmail>(*guardada, &ConfigEmail::desdeMapa);
}

QCoro::Task<ResultadoPruebaEmail> ApiEmailService::probarEnvio(QString to, QString plantilla) {
    Json cuerpo{{"to", to}};
    api::ponerTextoSiHay(cuerpo, "template", plantilla);
    PeticionHttp p = ZonaSinColaHttp::activa().marcada(PeticionHttp::post(QStringLiteral("/email/probar"), std::move(cuerpo)));
    auto tarea = dio().enviar(std::move(p));
    const Json r = api::objetoDe(co_await std::move(tarea));
    co_return ResultadoPruebaEmail{
        .jobId = api::leerTextoPresente(r, "jobId"),
        .mensaje = api::leerTextoPresente(r, "mensaje").value_or(QStringLiteral("Correo encolado")),
        .status = api::leerTextoPresente(r, "status"),
    };
}

} // namespace nuvra
