#pragma once

#include "marco/alcance.h"
#include "marco/http/error_http.h"
#include "marco/operacion_guardada_offline.h"

#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <utility>

namespace nuvra {

template <class E> const E* falloDe(const std::exception_ptr& fallo);

// Lo que quedó guardado en el equipo para subir después, venga lanzado como tal o dentro de
// la petición que la cola sin conexión tomó (la causa del ErrorHttp de un interceptor). Es del
// kit: fuera de él, lo guardado se lee del Resultado con guardado().
inline std::optional<OperacionGuardadaOffline> guardadoDe(const std::exception_ptr& fallo) {
    if (const auto* g = falloDe<OperacionGuardadaOffline>(fallo)) return *g;
    if (const auto* e = falloDe<ErrorHttp>(fallo)) return e->causaComo<OperacionGuardadaOffline>();
    return std::nullopt;
}

// El desenlace de un trabajo como valor, en uno de tres estados: lo que devolvió (ok()), que
// quedó guardado en el equipo y sube al volver la conexión (guardado(): no es una falla, la
// pantalla lo cuenta como hecho y muestra su mensaje; fallo() es nulo), o su falla (fallo()).
// Sin valor, quien decide mira primero guardado() y luego la falla. El código de las
// pantallas y sus controladores espera su trabajo con intentar() y decide con un `if`, sin
// `catch`: la cancelación por cierre de su dueño nunca llega aquí (la ve solo el kit), de modo
// que un aviso o un trabajo nuevo que sigue a la falla no corre con la pantalla cerrada.
template <class T> class [[nodiscard]] Resultado {
public:
    Resultado(T valor) : valor_(std::move(valor)) {}
    // Lo guardado sin conexión que llega como falla queda en su propio estado, sin falla.
    static Resultado conFallo(std::exception_ptr fallo) {
        Resultado r(nullptr, 0);
        r.guardado_ = guardadoDe(fallo);
        if (!r.guardado_) r.fallo_ = std::move(fallo);
        return r;
    }
    static Resultado guardadoSinConexion(OperacionGuardadaOffline guardado) {
        Resultado r(nullptr, 0);
        r.guardado_ = std::move(guardado);
        return r;
    }
    // Lo de `otro`, que no dio valor (guardado en el equipo o su falla), para quien espera
    // otro tipo.
    template <class U> static Resultado sinValorDe(const Resultado<U>& otro) {
        if (const auto* g = otro.guardado()) return guardadoSinConexion(*g);
        return conFallo(otro.fallo());
    }

    bool ok() const { return valor_.has_value(); }
    explicit operator bool() const { return ok(); }

    T& valor() & { return *valor_; }
    const T& valor() const& { return *valor_; }
    T&& valor() && { return std::move(*valor_); }
    T* operator->() { return &*valor_; }
    const T* operator->() const { return &*valor_; }
    T& operator*() & { return *valor_; }
    const T& operator*() const& { return *valor_; }
    T valorO(T siFallo) && { return ok() ? std::move(*valor_) : std::move(siFallo); }
    std::optional<T> comoOpcional() && { return std::move(valor_); }

    // Lo guardado en el equipo (con el mensaje para el usuario), o nullptr.
    const OperacionGuardadaOffline* guardado() const { return guardado_ ? &*guardado_ : nullptr; }

    // La falla; nula si terminó bien o quedó guardado en el equipo.
    const std::exception_ptr& fallo() const { return fallo_; }
    // La falla si es de la clase E (o derivada), viva mientras viva este resultado.
    template <class E> const E* falloDe() const {
        static_assert(!std::is_base_of_v<OperacionGuardadaOffline, E>,
                      "lo guardado sin conexión no es una falla: se mira con guardado()");
        return nuvra::falloDe<E>(fallo_);
    }

private:
    Resultado(std::nullptr_t, int) {}
    std::optional<T> valor_;
    std::optional<OperacionGuardadaOffline> guardado_;
    std::exception_ptr fallo_;
};

template <> class [[nodiscard]] Resultado<void> {
public:
    Resultado() = default;
    static Resultado conFallo(std::exception_ptr fallo) {
        Resultado r;
        r.guardado_ = guardadoDe(fallo);
        if (!r.guardado_) r.fallo_ = std::move(fallo);
        return r;
    }
    static Resultado guardadoSinConexion(OperacionGuardadaOffline guardado) {
        Resultado r;
        r.guardado_ = std::move(guardado);
        return r;
    }
    template <class U> static Resultado sinValorDe(const Resultado<U>& otro) {
        if (const auto* g = otro.guardado()) return guardadoSinConexion(*g);
        return conFallo(otro.fallo());
    }

    bool ok() const { return !fallo_ && !guardado_; }
    explicit operator bool() const { return ok(); }
    const OperacionGuardadaOffline* guardado() const { return guardado_ ? &*guardado_ : nullptr; }
    const std::exception_ptr& fallo() const { return fallo_; }
    template <class E> const E* falloDe() const {
        static_assert(!std::is_base_of_v<OperacionGuardadaOffline, E>,
                      "lo guardado sin conexión no es una falla: se mira con guardado()");
        return nuvra::falloDe<E>(fallo_);
    }

private:
    std::optional<OperacionGuardadaOffline> guardado_;
    std::exception_ptr fallo_;
};

// La falla si es de la clase E (o derivada), viva mientras viva `fallo`.
template <class E> const E* falloDe(const std::exception_ptr& fallo) {
    if (!fallo) return nullptr;
    try {
        std::rethrow_exception(fallo);
    } catch (const E& e) {
        // El objeto de la excepción es del exception_ptr: sigue vivo mientras él.
        return &e;
    } catch (...) {
    }
    return nullptr;
}

namespace detalle {

// La cancelación por cierre sigue su camino; cualquier otra falla queda en el resultado.
template <class T, class F> Resultado<T> capturar(F&& cuerpo) {
    try {
        if constexpr (std::is_void_v<T>) {
            std::forward<F>(cuerpo)();
            return Resultado<T>{};
        } else {
            return Resultado<T>(std::forward<F>(cuerpo)());
        }
    } catch (const TrabajoCanceladoPorCierre&) {
        throw;
    } catch (...) {
        return Resultado<T>::conFallo(std::current_exception());
    }
}

} // namespace detalle

// Espera `tarea` y devuelve su desenlace como valor, en una sola expresión:
//
//     auto r = co_await intentar(api_().obtenerRelacionados(id));
//     if (!r) { avisarFallo(r, {...}); co_return; }
//
// La tarea pasa a ser de intentar() antes de la primera espera. Con una tarea ya nombrada, se
// espera por referencia: quien la nombró la guarda viva mientras espera.
template <class T> [[nodiscard]] QCoro::Task<Resultado<T>> intentar(QCoro::Task<T>& tarea) {
    std::exception_ptr fallo;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(tarea);
            co_return Resultado<T>{};
        } else {
            co_return Resultado<T>(co_await std::move(tarea));
        }
    } catch (const TrabajoCanceladoPorCierre&) {
        throw;
    } catch (...) {
        fallo = std::current_exception();
    }
    co_return Resultado<T>::conFallo(std::move(fallo));
}

template <class T> [[nodiscard]] QCoro::Task<Resultado<T>> intentar(QCoro::Task<T>&& tarea) {
    QCoro::Task<T> propia = std::move(tarea);
    co_return co_await intentar(propia);
}

// Lo contrario de intentar(), para las piezas del kit que solo ven el desenlace de una tarea que
// lanza (lo comprometido con la sesión, las claves en duda): el valor, o la falla lanzada otra
// vez, o lo guardado en el equipo lanzado como OperacionGuardadaOffline.
template <class T> [[nodiscard]] QCoro::Task<T> lanzandoSuFalla(QCoro::Task<Resultado<T>> tarea) {
    auto hecho = co_await std::move(tarea);
    if (hecho) co_return std::move(hecho).valor();
    if (const auto* guardado = hecho.guardado()) throw *guardado;
    std::rethrow_exception(hecho.fallo());
}

// Un desenlace que aquí a propósito no cambia nada; `porque` lo dice a quien lee (el almacén
// ya le avisó al usuario, es solo una mejora, lo reintenta el siguiente cambio…).
template <class T> void ignorarFallo(const Resultado<T>&, const char* porque) { (void)porque; }

// Lo mismo para un trabajo que no espera (leer un JSON, armar un documento).
template <class F> [[nodiscard]] auto intentarAhora(F&& cuerpo) -> Resultado<std::invoke_result_t<F>> {
    return detalle::capturar<std::invoke_result_t<F>>(std::forward<F>(cuerpo));
}

} // namespace nuvra
