#pragma once

#include "marco/http/error_http.h"
#include "marco/http/peticion_http.h"
#include "marco/http/respuesta_http.h"

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Lo que decide un paso de interceptor.
//
// - seguir(): pasa al siguiente paso de la misma fase con el objeto tal como quedó (el
//   paso puede haberlo cambiado en su lugar, o haber asignado otro).
// - resolver(respuesta): la petición termina con esa respuesta. Desde el paso de petición
//   la red no se toca; con `seguirCadena` la respuesta pasa además por todos los pasos de
//   respuesta. Desde los pasos de respuesta y de error no corre ningún paso más.
// - rechazar(error): la petición falla con ese error. Desde los pasos de petición y de
//   respuesta, con `seguirCadena` el error pasa por todos los pasos de error; desde un paso
//   de error no corre ningún paso más.
//
// Un paso que lanza equivale a rechazar sin seguir la cadena: un ErrorHttp tal cual, y
// cualquier otra excepción dentro de un ErrorHttp `desconocido` que la lleva como causa.
class DecisionHttp {
public:
    enum class Tipo { seguir, resolver, rechazar };

    static DecisionHttp seguir() { return DecisionHttp(Tipo::seguir); }
    static DecisionHttp resolver(RespuestaHttp respuesta, bool seguirCadena = false);
    static DecisionHttp rechazar(ErrorHttp error, bool seguirCadena = false);

    Tipo tipo() const { return tipo_; }
    bool seguirCadena() const { return seguirCadena_; }
    // Válidos solo en su tipo.
    const RespuestaHttp& respuesta() const { return *respuesta_; }
    const ErrorHttp& error() const { return *error_; }

private:
    explicit DecisionHttp(Tipo t)
        : tipo_(t) {}
    Tipo tipo_;
    bool seguirCadena_ = false;
    std::optional<RespuestaHttp> respuesta_;
    std::optional<ErrorHttp> error_;
};

// Un eslabón de la cadena del cliente. Las tres fases recorren los interceptores en el
// orden en que se instalaron: primero todos los pasos de petición, luego la red, luego
// todos los de respuesta (éxito) o todos los de error (fallo). Por omisión cada paso sigue.
class InterceptorHttp {
public:
    virtual ~InterceptorHttp() = default;

    [[nodiscard]] virtual QCoro::Task<DecisionHttp> alPedir(PeticionHttp& peticion);
    [[nodiscard]] virtual QCoro::Task<DecisionHttp> alResponder(const PeticionHttp& peticion, RespuestaHttp& respuesta);
    [[nodiscard]] virtual QCoro::Task<DecisionHttp> alFallar(ErrorHttp& error);
};

// Interceptor hecho de funciones; un paso sin función sigue.
class InterceptorFunciones : public InterceptorHttp {
public:
    std::function<QCoro::Task<DecisionHttp>(PeticionHttp&)> pedir;
    std::function<QCoro::Task<DecisionHttp>(const PeticionHttp&, RespuestaHttp&)> responder;
    std::function<QCoro::Task<DecisionHttp>(ErrorHttp&)> fallar;

    [[nodiscard]] QCoro::Task<DecisionHttp> alPedir(PeticionHttp& peticion) override;
    [[nodiscard]] QCoro::Task<DecisionHttp> alResponder(const PeticionHttp& peticion, RespuestaHttp& respuesta) override;
    [[nodiscard]] QCoro::Task<DecisionHttp> alFallar(ErrorHttp& error) override;
};

} // namespace nuvra
