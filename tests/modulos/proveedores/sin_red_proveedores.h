#pragma once

#include "apoyo/montaje_offline.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/interceptor_offline_generico.h"
#include "marco/registro.h"
#include "services/api_proveedor_service.h"

namespace nuvra::pruebas {

// Sin red: la capa offline guarda las escrituras de proveedores en la cola local. El cliente
// de proveedores se rehace para que tome el interceptor.
inline void montarProveedoresSinRed() {
    ContextoOffline::ponerConsultaEmpresa([] { return 1; });
    ContextoOffline::ponerConsultaUsuario([] { return 7; });
    abrirBaseOffline();
    registrarConectividadFalsa().online = false;
    registrarRepositoriosOffline();
    ponerFabricaInterceptorOffline([] { return std::make_shared<InterceptorOfflineGenerico>(); });
    Registro::instancia().quitar<ApiProveedorService>(QString(), true);
    Registro::instancia().crear<ApiProveedorService>();
}

} // namespace nuvra::pruebas
