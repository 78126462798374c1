#pragma once

#include "modulos/whatsapp/lib/puerto_datos_whatsapp.h"
#include "modulos/whatsapp/lib/repository/whatsapp_repositorio.h"

#include <QStringList>
#include <memory>

namespace nuvra {

class ApiWhatsappService;

// El puerto de datos de WhatsApp sobre el recurso "/whatsapp/config" del servidor. Las
// acciones juntan lo pendiente y cada vaciado es un PUT del recurso completo.
class AdaptadorPuertoWhatsappApi : public PuertoDatosWhatsapp {
public:
    AdaptadorPuertoWhatsappApi();

    QCoro::Task<ResultadoAccionWhatsapp> ejecutarAccionSp(QString nombre, ParametrosSpWhatsapp parametros) override;
    QCoro::Task<QList<Json>> consultarProcedimiento(QString nombre, ParametrosSpWhatsapp parametros) override;
    QCoro::Task<std::optional<Json>> consultarPrimeraFila(QString nombre, ParametrosSpWhatsapp parametros) override;

private:
    QCoro::Task<> vaciarPendiente();

    ApiWhatsappService& api_;
    std::optional<Json> configPendiente_;
    QStringList destinatariosPendientes_;
};

// Un repositorio sobre un adaptador nuevo (cada pantalla o modal tiene el suyo).
WhatsappRepositorio crearWhatsappRepositorioHost();

} // namespace nuvra
