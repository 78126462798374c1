#pragma once

#include "apoyo/backend_falso.h"
#include "apoyo/montaje_cliente.h"
#include "core/offline/interceptor_offline_generico.h"
#include "marco/http/cliente_http.h"

#include <memory>

namespace nuvra::pruebas {

// Un cliente contra el servidor falso con la cola offline genérica como último eslabón.
inline std::unique_ptr<ClienteHttp> clienteConCola(const BackendFalso& backend) {
    auto cliente = clienteContra(backend);
    cliente->agregarInterceptor(std::make_shared<InterceptorOfflineGenerico>());
    return cliente;
}

} // namespace nuvra::pruebas
