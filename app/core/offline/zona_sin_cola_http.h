#pragma once

#include "marco/http/peticion_http.h"

#include <QString>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <utility>

namespace nuvra {

// La zona en la que la cola offline genérica se hace a un lado: las peticiones marcadas
// con ella no se encolan ni se contestan desde la caché, ni dejan copia.
//
// Viaja como valor que cada operación pasa a lo que llama, no como estado global: las
// corrutinas se intercalan en el mismo hilo, y un contador global alcanzaría también a
// peticiones ajenas que corren al mismo tiempo. Una zona creada por omisión no está
// activa y no marca nada.
class ZonaSinColaHttp {
public:
    static QString bandera() { return QStringLiteral("nuvra.sinColaOffline"); }

    ZonaSinColaHttp() = default;
    static ZonaSinColaHttp activa() { return ZonaSinColaHttp(true); }

    bool estaActiva() const { return activa_; }

    // Marca la petición cuando la zona está activa.
    void marcar(PeticionHttp& peticion) const {
        if (activa_) peticion.extra.insert(bandera(), true);
    }
    PeticionHttp marcada(PeticionHttp peticion) const {
        marcar(peticion);
        return peticion;
    }

private:
    explicit ZonaSinColaHttp(bool activa)
        : activa_(activa) {}
    bool activa_ = false;
};

// Corre la operación dentro de la zona sin cola y devuelve su resultado. La operación
// recibe la zona y la pasa a todo lo que lance; cada petición que haga con ella, a
// cualquier profundidad, queda fuera de la cola offline.
template <class F>
auto sinColaHttpOffline(F operacion) -> std::invoke_result_t<F, const ZonaSinColaHttp&> {
    const ZonaSinColaHttp zona = ZonaSinColaHttp::activa();
    co_return co_await operacion(zona);
}

} // namespace nuvra
