#include "core/network/crear_cliente_dio_api.h"

#include "config/api_config.h"
#include "core/diagnostics/interceptor_consola_http.h"
#include "core/network/interceptor_sesion.h"

namespace nuvra {

namespace {
FabricaInterceptorOffline& fabricaOffline() {
    static FabricaInterceptorOffline f;
    return f;
}
} // namespace

void ponerFabricaInterceptorOffline(FabricaInterceptorOffline fabrica) {
    fabricaOffline() = std::move(fabrica);
}

ClienteHttp crearClienteDioApi(std::chrono::milliseconds limiteConexion,
                               std::chrono::milliseconds limiteRecepcion, OpcionesClienteDioApi opciones) {
    OpcionesClienteHttp o;
    o.urlBase = ApiConfig::baseUrl();
    o.limiteConexion = limiteConexion;
    o.limiteRecepcion = limiteRecepcion;
    ClienteHttp cliente(std::move(o));
    cliente.agregarInterceptor(crearInterceptorConsolaHttp());
    cliente.agregarInterceptor(std::make_shared<InterceptorSesion>(opciones.reaccionarSesionExpirada,
                                                                   std::move(opciones.tokenProvider)));
    if (const auto& f = fabricaOffline()) cliente.agregarInterceptor(f());
    return cliente;
}

} // namespace nuvra
