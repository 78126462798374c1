#include "modulos/whatsapp/lib/services/servicio_config_whatsapp.h"

#include <exception>

namespace nuvra {

ServicioConfigWhatsapp::ServicioConfigWhatsapp(WhatsappRepositorio repositorio, AlmacenConfigWhatsappLocal almacenLocal)
    : repositorio_(std::move(repositorio))
    , almacenLocal_(std::move(almacenLocal)) {}

QCoro::Task<std::optional<ConfigWhatsapp>> ServicioConfigWhatsapp::recuperarInformacion() {
    std::optional<ConfigWhatsapp> c;
    bool fallo = false;
    try {
        c = co_await repositorio_.obtenerConfiguracion();
    } catch (const std::exception&) {
        fallo = true;
    }
    if (fallo) co_return co_await almacenLocal_.cargar();
    if (c && c->esValida()) co_return c;
    co_return std::nullopt;
}

QCoro::Task<bool> ServicioConfigWhatsapp::guardarConfiguracion(ConfigWhatsapp config) {
    bool exito = false;
    try {
        auto tarea = repositorio_.guardarConfiguracion(config);
        exito = (co_await std::move(tarea)).exito;
    } catch (const std::exception&) {
        exito = false;
    }
    auto tarea = almacenLocal_.guardar(std::move(config));
    co_await std::move(tarea);
    co_return exito;
}

} // namespace nuvra
