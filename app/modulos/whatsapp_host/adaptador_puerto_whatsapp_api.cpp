/*
 * Translates the procedure-style calls of the WhatsApp data port into reads and writes of one
 * whole configuration on the server. Writes gather in two members, the pending config and the
 * pending recipients, and each recipient action sends both again. The config action has to come
 * first, since without it nothing is sent. Reads go straight to the server and ignore the
 * procedure name and parameters.
 */
#include "modulos/whatsapp_host/adaptador_puerto_whatsapp_api.h"

#include "config/api_config.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "services/api_whatsapp_service.h"

#include <exception>

namespace nuvra {

namespace {

QString textoParametroSpWhatsapp(const ParametrosSpWhatsapp& p, int i) {
    return i < p.size() ? json::textoDe(p.at(i)) : QString();
}

} // namespace

AdaptadorPuertoWhatsappApi::AdaptadorPuertoWhatsappApi()
    : api_(buscar<ApiWhatsappService>()) {}

QCoro::Task<ResultadoAccionWhatsapp> AdaptadorPuertoWhatsappApi::ejecutarAccionSp(QString nombre,
                                                                                ParametrosSpWhatsapp parametros) {
    if (nombre == u"spWhatsapp_GuardarConfig") {
        Json m = Json::object();
        // Parameters are positional: 0 is endPoint, 1 is apiKey, and so on up to 6 for
        // plantillaConfirmacion. A shorter list leaves the remaining keys as empty text.
        int i = 0;
        for (const char* clave : {"endPoint", "apiKey", "username", "plantilla3Parametros", "plantillaCorteDia",
                                  "plantillaBienvenida", "plantillaConfirmacion"})
            m[clave] = textoParametroSpWhatsapp(parametros, i++).toStdString();
        configPendiente_ = std::move(m);
        co_return ResultadoAccionWhatsapp{true};
    }
    if (nombre == u"spWhatsapp_EliminarTodosDestinatarios") destinatariosPendientes_.clear();
    else if (nombre == u"spWhatsapp_GuardarDestinatario") {
        const QString t = textoParametroSpWhatsapp(parametros, 0).trimmed();
        if (!t.isEmpty()) destinatariosPendientes_.push_back(t);
    } else
        co_return ResultadoAccionWhatsapp{false};
    // La acción responde si el servidor tomó lo pendiente.
    const auto subido = co_await intentar(vaciarPendiente());
    co_return ResultadoAccionWhatsapp{subido.ok()};
}

// The pending config stays in place after a send, so config, clear, add A, add B makes three
// sends: with no recipients, then A, then A and B. An exception from the service passes through to
// ejecutarAccionSp, which answers false.
QCoro::Task<> AdaptadorPuertoWhatsappApi::vaciarPendiente() {
    if (!configPendiente_) co_return;
    auto tarea =
        api_.guardarConfiguracion(ConfigWhatsapp::desdeMapa(*configPendiente_, destinatariosPendientes_));
    co_await std::move(tarea);
}

QCoro::Task<QList<Json>> AdaptadorPuertoWhatsappApi::consultarProcedimiento(QString, ParametrosSpWhatsapp) {
    co_return (co_await api_.obtenerCrudo()).dest;
}

QCoro::Task<std::optional<Json>> AdaptadorPuertoWhatsappApi::consultarPrimeraFila(QString, ParametrosSpWhatsapp) {
    co_return (co_await api_.obtenerCrudo()).config;
}

WhatsappRepositorio crearWhatsappRepositorioHost() {
    // Los nombres de plantilla de la instalación valen como omisión de lo que se lea.
    ConfigWhatsapp::ponerPlantillasPredeterminadas(ApiConfig::plantillaBienvenidaPredeterminada(),
                                                   ApiConfig::plantillaConfirmacionPredeterminada());
    return WhatsappRepositorio(std::make_shared<AdaptadorPuertoWhatsappApi>());
}

} // namespace nuvra
