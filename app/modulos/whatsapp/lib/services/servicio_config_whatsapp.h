#pragma once

#include "modulos/whatsapp/lib/config/almacen_config_whatsapp_local.h"
#include "modulos/whatsapp/lib/repository/whatsapp_repositorio.h"

namespace nuvra {

// Lo que llaman las pantallas: la configuración del servidor y, solo cuando no se pudo
// leer, la copia local.
class ServicioConfigWhatsapp {
public:
    ServicioConfigWhatsapp(WhatsappRepositorio repositorio, AlmacenConfigWhatsappLocal almacenLocal = {});

    QCoro::Task<std::optional<ConfigWhatsapp>> recuperarInformacion();
    QCoro::Task<bool> guardarConfiguracion(ConfigWhatsapp config);

private:
    WhatsappRepositorio repositorio_;
    AlmacenConfigWhatsappLocal almacenLocal_;
};

} // namespace nuvra
