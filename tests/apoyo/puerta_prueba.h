#pragma once

#include <QCoreApplication>
#include <QTimer>
#include <coroutine>
#include <utility>
#include <vector>

namespace nuvra::pruebas {

// Detiene una corrutina falsa (un cargador, un servicio del sistema) hasta que la prueba
// la abre. Quien espera sigue en la siguiente vuelta del ciclo, como tras una señal. Una
// puerta que se va sin abrirse también deja pasar: lo que esperaba termina (su dueño ya
// cerrado lo descarta) y no queda colgado para siempre. La reanudación no pasa por la
// puerta, así que puede llegar cuando la puerta ya no está.
class PuertaPrueba {
public:
    PuertaPrueba() = default;
    PuertaPrueba(const PuertaPrueba&) = delete;
    PuertaPrueba& operator=(const PuertaPrueba&) = delete;
    ~PuertaPrueba() { abrir(); }

    void abrir() {
        for (std::coroutine_handle<> h : std::exchange(esperando_, {}))
            QTimer::singleShot(0, QCoreApplication::instance(), [h] { h.resume(); });
    }

    // co_await puerta.paso();
    auto paso() {
        struct Espera {
            PuertaPrueba* puerta;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> h) { puerta->esperando_.push_back(h); }
            void await_resume() const noexcept {}
        };
        return Espera{this};
    }

private:
    std::vector<std::coroutine_handle<>> esperando_;
};

} // namespace nuvra::pruebas
