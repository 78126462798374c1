#pragma once

#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "marco/http/cliente_http.h"
#include "marco/registro.h"

#include <QStringList>
#include <QtGlobal>
#include <exception>
#include <memory>
#include <optional>

namespace nuvra::pruebas {

// El montaje de las pruebas que hablan con el servidor: el proceso como nuevo, un servidor
// falso y la configuración de la API apuntando a él. Se hereda junto a QObject y se llama
// desde init()/cleanup():
//
//     class PruebaX : public QObject, protected MontajeCliente {
//         Q_OBJECT
//         ApiX* api_ = nullptr;
//     private Q_SLOTS:
//         void init() { api_ = &montarCon<ApiX>(); }
//         void cleanup() { desmontarBackend(); }
//         void algo() { backend_->responder("GET", "/x", 200); ... }
//     };
class MontajeCliente {
protected:
    // Devuelve el almacén de preferencias nuevo, para sembrarlo o leerlo.
    std::shared_ptr<AlmacenPreferenciasMemoria> montarBackend();
    // Lo mismo y además registra el servicio S, como lo haría el arranque.
    template <class S> S& montarCon() {
        montarBackend();
        return servicio<S>();
    }
    template <class S> S& servicio() { return Registro::instancia().crear<S>(); }
    // El registro se vacía antes de apagar el servidor: así ningún servicio ni la base
    // quedan vivos esperando una respuesta que ya no llegará.
    void desmontarBackend();

    std::unique_ptr<BackendFalso> backend_;
};

// Las claves del objeto en el orden en que quedaron (el orden del cuerpo que se manda).
QStringList clavesDe(const Json& objeto);

// Un cliente HTTP suelto contra el servidor falso, sin interceptores.
std::unique_ptr<ClienteHttp> clienteContra(const BackendFalso& backend);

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
