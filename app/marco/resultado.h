#pragma once

#include "marco/alcance.h"

#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <utility>

namespace nuvra {

// El desenlace de un trabajo como valor: lo que devolvió, o su falla. El código de las
// pantallas y sus controladores espera su trabajo con intentar() y decide con un `if`, sin
// `catch (...)`: la cancelación por cierre de su dueño nunca llega aquí (la ve solo el kit), de
// modo que un aviso o un trabajo nuevo que sigue a la falla no corre con la pantalla cerrada.
template <class T> class Resultado {
public:
    Resultado(T valor) : valor_(std::move(valor)) {}
    static Resultado conFallo(std::exception_ptr fallo) { return Resultado(std::move(fallo), 0); }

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

    const std::exception_ptr& fallo() const { return fallo_; }
    // La falla si es de la clase E (o derivada), viva mientras viva este resultado.
    template <class E> const E* falloDe() const;

private:
    Resultado(std::exception_ptr fallo, int) : fallo_(std::move(fallo)) {}
    std::optional<T> valor_;
    std::exception_ptr fallo_;
};

template <> class Resultado<void> {
public:
    Resultado() = default;
    static Resultado conFallo(std::exception_ptr fallo) {
        Resultado r;
        r.fallo_ = std::move(fallo);
        return r;
    }

    bool ok() const { return !fallo_; }
    explicit operator bool() const { return ok(); }
    const std::exception_ptr& fallo() const { return fallo_; }
    template <class E> const E* falloDe() const;

private:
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

template <class T> template <class E> const E* Resultado<T>::falloDe() const {
    return nuvra::falloDe<E>(fallo_);
}
template <class E> const E* Resultado<void>::falloDe() const {
    return nuvra::falloDe<E>(fallo_);
}

// Espera `tarea` y devuelve su desenlace como valor. Se nombra la tarea antes de esperarla:
//
//     auto tarea = api_().obtenerRelacionados(id);
//     auto r = co_await intentar(tarea);
//     if (!r) { avisarFallo(...); co_return; }
//
// La tarea se espera por referencia: quien la nombró la guarda viva mientras espera.
template <class T> QCoro::Task<Resultado<T>> intentar(QCoro::Task<T>& tarea) {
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

// Lo mismo para un trabajo que no espera (leer un JSON, armar un documento).
template <class F> auto intentarAhora(F&& cuerpo) -> Resultado<std::invoke_result_t<F>> {
    return detalle::capturar<std::invoke_result_t<F>>(std::forward<F>(cuerpo));
}

} // namespace nuvra
