#pragma once

#include "models/config_whatsapp.h"
#include "services/api_cliente_base.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

struct ConfigWhatsappCruda {
    std::optional<Json> config;
    QList<Json> dest;
};

// Cliente de los ajustes de la pasarela de WhatsApp. La llave de la pasarela nunca espera
// en la cola sin conexión ni queda en la caché.
class ApiWhatsappService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiWhatsappService();

    QCoro::Task<ConfigWhatsappCruda> obtenerCrudo();
    QCoro::Task<ConfigWhatsapp> guardarConfiguracion(ConfigWhatsapp config);
};

} // namespace nuvra
