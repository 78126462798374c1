/*
 * Reads and saves the WhatsApp gateway settings over HTTP, marking both requests with the active
 * ZonaSinColaHttp before sending them. Reading hands back the server's JSON objects for the caller
 * to interpret. Saving builds a typed configuration from the answer and falls back on the values
 * just sent where the answer lacks them.
 */
#include "services/api_whatsapp_service.h"

#include "core/offline/zona_sin_cola_http.h"
#include "services/api_operaciones_comun.h"

using namespace std::chrono_literals;

namespace nuvra {

ApiWhatsappService::ApiWhatsappService()
    : ApiClienteBase(15s, 15s) {}

QCoro::Task<ConfigWhatsappCruda> ApiWhatsappService::obtenerCrudo() {
    PeticionHttp p = ZonaSinColaHttp::activa().marcada(PeticionHttp::get(QStringLiteral("/whatsapp/config")));
    auto tarea = dio().enviar(std::move(p));
    const Json r = api::objetoDe(co_await std::move(tarea));
    ConfigWhatsappCruda salida;
    // A config that is missing or not an object leaves the optional empty, so the caller can tell
    // it from a config with no fields. Recipients that aren't an array leave an empty list.
    if (const Json* c = json::campo(r, "config"); c && c->is_object()) salida.config = api::copiaObjeto(*c);
    if (const Json* d = json::campo(r, "destinatarios"); d && d->is_array()) salida.dest = api::objetosDeLista(*d);
    co_return salida;
}

QCoro::Task<ConfigWhatsapp> ApiWhatsappService::guardarConfiguracion(ConfigWhatsapp c) {
    Json numeros = Json::array();
    for (const QString& n : c.numerosTelefonicos)
        numeros.push_back(n);
    // Kept apart from the request body because it also serves as the fallback below; the phone
    // numbers are added to the body alone, since desdeMapa takes them separately.
    const Json enviados{{"endPoint", c.endPoint},
                        {"apiKey", c.apiKey},
                        {"username", c.username},
                        {"plantilla3Parametros", c.plantilla3Parametros},
                        {"plantillaCorteDia", c.plantillaCorteDia},
                        {"plantillaBienvenida", c.plantillaBienvenida},
                        {"plantillaConfirmacion", c.plantillaConfirmacion}};
    Json cuerpo = enviados;
    cuerpo["numerosTelefonicos"] = std::move(numeros);
    PeticionHttp p =
        ZonaSinColaHttp::activa().marcada(PeticionHttp::put(QStringLiteral("/whatsapp/config"), std::move(cuerpo)));
    auto tarea = dio().enviar(std::move(p));
    const Json r = api::objetoDe(co_await std::move(tarea));
    // La configuración y sus destinatarios son un solo registro: si no cumple, no se lee nada.
    json::exigirRegistroCuerdo(r);

    const Json* config = json::campo(r, "config");
    const Json mapa = config && config->is_object() ? *config : enviados;
    // The numbers sent stand unless the answer carries an array, which then replaces them
    // entirely: after sending two numbers, an empty array leaves none. Blank numbers and elements
    // that aren't objects are dropped.
    QStringList telefonos = c.numerosTelefonicos;
    if (const Json* d = json::campo(r, "destinatarios"); d && d->is_array()) {
        telefonos.clear();
        for (const Json& e : *d) {
            if (!e.is_object()) continue;
            const QString t = api::leerTextoPresente(e, "telefono").value_or(QString()).trimmed();
            if (!t.isEmpty()) telefonos.push_back(t);
        }
    }
    co_return json::leerRegistro<ConfigWhatsapp>(
        mapa, [&telefonos](const Json& m) { return ConfigWhatsapp::desdeMapa(m, telefonos); });
}

} // namespace nuvra
