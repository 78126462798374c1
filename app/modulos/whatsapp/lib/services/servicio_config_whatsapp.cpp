#include "modulos/whatsapp/lib/services/servicio_config_whatsapp.h"

#include "marco/resultado.h"

#include <exception>

namespace nuvra {

ServicioConfigWhatsapp::ServicioConfigWhatsapp(WhatsappRepositorio repositorio, AlmacenConfigWhatsappLocal almacenLocal)
    : repositorio_(std::move(repositorio))
    , almacenLocal_(std::move(almacenLocal)) {}

QCoro::Task<std::optional<ConfigWhatsapp>> ServicioConfigWhatsapp::recuperarInformacion() {
    // Sin respuesta del servidor queda la copia del equipo.
    const auto c = co_await intentar(repositorio_.obtenerConfiguracion());
    if (!c) co_return co_await almacenLocal_.cargar();
    if (*c && (*c)->esValida()) co_return *c;
    co_return std::nullopt;
}

QCoro::Task<bool> ServicioConfigWhatsapp::guardarConfiguracion(ConfigWhatsapp config) {
    // Se guarda en el equipo aunque el servidor no la tome; quien llama dice si la tomó.
    const auto respuesta = co_await intentar(repositorio_.guardarConfiguracion(config));
    const bool exito = respuesta && respuesta->exito;
    auto tarea = almacenLocal_.guardar(std::move(config));
    co_await std::move(tarea);
    co_return exito;
}

} // namespace nuvra
