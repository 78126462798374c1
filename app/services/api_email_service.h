#pragma once

#include "models/config_email.h"
#include "services/api_cliente_base.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

struct ResultadoPruebaEmail {
    std::optional<QString> jobId;
    QString mensaje;
    std::optional<QString> status;
};

// Cliente de los ajustes del canal de correo. La llave del servicio nunca espera en la
// cola sin conexión ni queda en la caché.
class ApiEmailService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiEmailService();

    // Sin ajustes guardados aún: nada.
    QCoro::Task<std::optional<ConfigEmail>> obtenerConfiguracion();
    QCoro::Task<ConfigEmail> guardarConfiguracion(ConfigEmail config);
    QCoro::Task<ResultadoPruebaEmail> probarEnvio(QString to, QString plantilla = {});
};

} // namespace nuvra
