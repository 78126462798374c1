#pragma once

#include "apoyo/backend_falso.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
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

// La base local con sus repositorios, una red falsa con conexión y un cliente con la cola
// contra el servidor falso. Cada prueba pone antes su empresa y usuario.
class MontajeColaHttp : protected MontajeCliente {
protected:
    void montarColaHttp() {
        abrirBaseOffline();
        registrarConectividadFalsa();
        registrarRepositoriosOffline();
        cliente_ = clienteConCola(*backend_);
    }
    void desmontarColaHttp() {
        cliente_.reset();
        desmontarBackend();
    }

    std::unique_ptr<ClienteHttp> cliente_;
};

} // namespace nuvra::pruebas
