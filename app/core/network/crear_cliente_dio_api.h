#pragma once

#include "marco/http/cliente_http.h"
#include "marco/http/interceptor_http.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace nuvra {

struct OpcionesClienteDioApi {
    // Si un 401 arranca la verificación de la sesión.
    bool reaccionarSesionExpirada = true;
    // De dónde sale el token en lugar del que hay en memoria (trabajos en segundo plano
    // con credenciales entregadas).
    std::function<std::optional<QString>()> tokenProvider{};
};

// El cliente HTTP de cada servicio del servidor: la dirección base de ApiConfig, los
// límites dados y, en este orden, el interceptor de consola, el de sesión y el sin
// conexión (cuando esa capa puso su fábrica).
ClienteHttp crearClienteDioApi(std::chrono::milliseconds limiteConexion,
                               std::chrono::milliseconds limiteRecepcion,
                               OpcionesClienteDioApi opciones = {});

// La capa sin conexión pone aquí cómo crear su interceptor; se lee al crear cada cliente.
// Sin fábrica, los clientes no llevan tercer interceptor.
using FabricaInterceptorOffline = std::function<std::shared_ptr<InterceptorHttp>()>;
void ponerFabricaInterceptorOffline(FabricaInterceptorOffline fabrica);

} // namespace nuvra
