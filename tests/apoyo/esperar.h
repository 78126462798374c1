#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace nuvra::pruebas {

// Cuántas veces más lento corre todo en la compilación con sanitizadores (`make sanitizar`):
// los plazos de esperar() y hastaQue() crecen igual. En las demás compilaciones, 1.
// (g++ define __SANITIZE_ADDRESS__; clang lo dice con __has_feature.)
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NUVRA_PRUEBAS_CON_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(NUVRA_PRUEBAS_CON_ASAN)
inline constexpr int kLentitudPruebas = 4;
#else
inline constexpr int kLentitudPruebas = 1;
#endif

// Espera una corrutina dentro de una prueba, girando el ciclo de eventos, y devuelve su
// resultado o vuelve a lanzar su excepción. (QCoro::waitFor se queda colgado cuando la
// corrutina lanza.) Si no termina en `limiteMs` (por kLentitudPruebas), lanza
// std::runtime_error.
template <class T>
T esperar(QCoro::Task<T> tarea, int limiteMs = 10000) {
    struct Estado {
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> valor;
        std::exception_ptr error;
        bool hecho = false;
        QEventLoop ciclo;
    };
    auto estado = std::make_shared<Estado>();
    auto envoltura = [](QCoro::Task<T> t, std::shared_ptr<Estado> e) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(t);
                e->valor = true;
            } else {
                e->valor = co_await std::move(t);
            }
        } catch (...) {
            e->error = std::current_exception();
        }
        e->hecho = true;
        e->ciclo.quit();
    };
    envoltura(std::move(tarea), estado);
    if (!estado->hecho) {
        QTimer limite;
        limite.setSingleShot(true);
        QObject::connect(&limite, &QTimer::timeout, &estado->ciclo, &QEventLoop::quit);
        limite.start(limiteMs * kLentitudPruebas);
        estado->ciclo.exec();
    }
    if (!estado->hecho) throw std::runtime_error("La corrutina no terminó a tiempo");
    if (estado->error) std::rethrow_exception(estado->error);
    if constexpr (!std::is_void_v<T>) return std::move(*estado->valor);
}

// Gira el ciclo de eventos hasta que la condición se cumpla o pase el límite (por
// kLentitudPruebas).
template <class F>
bool hastaQue(F condicion, int limiteMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!condicion()) {
        if (t.elapsed() > qint64(limiteMs) * kLentitudPruebas) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace nuvra::pruebas
