/*
 * Builds the decisions that steer the interceptor chain and supplies the steps that simply
 * continue. InterceptorHttp continues in all three phases, so a subclass overrides just the ones
 * it needs. InterceptorFunciones forwards each phase to its stored function.
 */
#include "marco/http/interceptor_http.h"

namespace nuvra {

DecisionHttp DecisionHttp::resolver(RespuestaHttp respuesta, bool seguirCadena) {
    DecisionHttp d(Tipo::resolver);
    // Only this factory fills respuesta_, as only rechazar fills error_; reading the other
    // optional through its accessor would dereference an empty one.
    d.respuesta_ = std::move(respuesta);
    d.seguirCadena_ = seguirCadena;
    return d;
}

DecisionHttp DecisionHttp::rechazar(ErrorHttp error, bool seguirCadena) {
    DecisionHttp d(Tipo::rechazar);
    d.error_ = std::move(error);
    d.seguirCadena_ = seguirCadena;
    return d;
}

QCoro::Task<DecisionHttp> InterceptorHttp::alPedir(PeticionHttp&) {
    co_return DecisionHttp::seguir();
}

QCoro::Task<DecisionHttp> InterceptorHttp::alResponder(const PeticionHttp&, RespuestaHttp&) {
    co_return DecisionHttp::seguir();
}

QCoro::Task<DecisionHttp> InterceptorHttp::alFallar(ErrorHttp&) {
    co_return DecisionHttp::seguir();
}

QCoro::Task<DecisionHttp> InterceptorFunciones::alPedir(PeticionHttp& peticion) {
    // Calling an empty std::function throws std::bad_function_call, so an unset step has to
    // continue here.
    if (!pedir) co_return DecisionHttp::seguir();
    co_return co_await pedir(peticion);
}

QCoro::Task<DecisionHttp> InterceptorFunciones::alResponder(const PeticionHttp& peticion,
                                                            RespuestaHttp& respuesta) {
    if (!responder) co_return DecisionHttp::seguir();
    co_return co_await responder(peticion, respuesta);
}

QCoro::Task<DecisionHttp> InterceptorFunciones::alFallar(ErrorHttp& error) {
    if (!fallar) co_return DecisionHttp::seguir();
    co_return co_await fallar(error);
}

} // namespace nuvra
