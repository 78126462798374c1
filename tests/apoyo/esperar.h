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

// Cuántas veces más lento puede correr todo: los plazos de esperar() y hastaQue() (y los de
// ctest, en el Makefile) se multiplican por él. Es el de la compilación (4 con los
// sanitizadores de `make sanitizar`, 1 en las demás) por NUVRA_LENTITUD_PRUEBAS, un entero
// que quien corre las pruebas en una máquina lenta o muy ocupada pone en el entorno.
// (g++ define __SANITIZE_ADDRESS__; clang lo dice con __has_feature.)
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NUVRA_PRUEBAS_CON_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(NUVRA_PRUEBAS_CON_ASAN)
inline constexpr int kLentitudCompilacion = 4;
#else
inline constexpr int kLentitudCompilacion = 1;
#endif

inline int lentitudPruebas() {
    static const int factor = [] {
        bool ok = false;
        const int entorno = qEnvironmentVariableIntValue("NUVRA_LENTITUD_PRUEBAS", &ok);
        return kLentitudCompilacion * (ok && entorno > 1 ? qMin(entorno, 100) : 1);
    }();
    return factor;
}

// Los plazos por omisión: la espera termina con lo que espera, así que el plazo solo cuenta
// cuando algo falla, y alcanza para una máquina de dos núcleos ocupada.
inline constexpr int kPlazoEsperarMs = 60000;
inline constexpr int kPlazoHastaQueMs = 30000;

// Espera una corrutina dentro de una prueba, girando el ciclo de eventos, y devuelve su
// resultado o vuelve a lanzar su excepción. (QCoro::waitFor se queda colgado cuando la
// corrutina lanza.) Si no termina en `limiteMs` (por lentitudPruebas()), lanza
// std::runtime_error.
template <class T>
T esperar(QCoro::Task<T> tarea, int limiteMs = kPlazoEsperarMs) {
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
        limite.start(limiteMs * lentitudPruebas());
        estado->ciclo.exec();
    }
    if (!estado->hecho) throw std::runtime_error("La corrutina no terminó a tiempo");
    if (estado->error) std::rethrow_exception(estado->error);
    if constexpr (!std::is_void_v<T>) return std::move(*estado->valor);
}

// Gira el ciclo de eventos hasta que la condición se cumpla o pase el límite (por
// lentitudPruebas()).
template <class F>
bool hastaQue(F condicion, int limiteMs = kPlazoHastaQueMs) {
    QElapsedTimer t;
    t.start();
    while (!condicion()) {
        if (t.elapsed() > qint64(limiteMs) * lentitudPruebas()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace nuvra::pruebas
