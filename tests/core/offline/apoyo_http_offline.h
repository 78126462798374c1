#pragma once

#include "apoyo/backend_falso.h"
#include "apoyo/esperar.h"
#include "core/offline/interceptor_offline_generico.h"
#include "marco/http/cliente_http.h"

#include <memory>
#include <optional>

namespace nuvra::pruebas {

// Un cliente contra el servidor falso con la cola offline genérica como último eslabón.
inline std::unique_ptr<ClienteHttp> clienteConCola(const BackendFalso& backend) {
    OpcionesClienteHttp o;
    o.urlBase = backend.url();
    auto cliente = std::make_unique<ClienteHttp>(o);
    cliente->agregarInterceptor(std::make_shared<InterceptorOfflineGenerico>());
    return cliente;
}

// Espera la tarea y devuelve la excepción E con la que terminó; nullopt si terminó bien o
// con otra.
template <class E, class T> std::optional<E> fallaCon(QCoro::Task<T> tarea) {
    try {
        esperar(std::move(tarea));
    } catch (const E& e) {
        return e;
    } catch (const std::exception& e) {
        qWarning("Terminó con otra excepción: %s", e.what());
    } catch (...) {
        qWarning("Terminó con una excepción desconocida");
    }
    return std::nullopt;
}

} // namespace nuvra::pruebas
