#pragma once

#include "marco/alcance.h"

#include <QObject>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace nuvra {

// La operación no terminó dentro de su límite.
class ErrorTiempoAgotado : public std::runtime_error {
public:
    ErrorTiempoAgotado() : std::runtime_error("Tiempo de espera agotado") {}
};

// Avisa cuando una tarea vigilada termina.
class AvisoTerminado : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void terminado();
};

namespace detalle {

template <class T>
struct EstadoLimite {
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> valor;
    std::exception_ptr error;
    bool hecho = false;
    AvisoTerminado aviso;
};

template <class T>
QCoro::Task<> completar(QCoro::Task<T> tarea, std::shared_ptr<EstadoLimite<T>> estado) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(tarea);
            estado->valor = true;
        } else {
            estado->valor = co_await std::move(tarea);
        }
    } catch (...) {
        estado->error = std::current_exception();
    }
    estado->hecho = true;
    Q_EMIT estado->aviso.terminado();
}

} // namespace detalle

// Espera la tarea como mucho `limite`. Si no termina a tiempo lanza ErrorTiempoAgotado;
// la tarea sigue su curso y su resultado tardío se descarta.
template <class T>
[[nodiscard]] QCoro::Task<T> conLimite(QCoro::Task<T> tarea, std::chrono::milliseconds limite) {
    auto estado = std::make_shared<detalle::EstadoLimite<T>>();
    detalle::completar<T>(std::move(tarea), estado);
    if (!estado->hecho) {
        // Si se cierra el alcance de quien espera, la espera termina ya (sin esperar el límite).
        AlCerrarAlcance alCerrar([e = estado.get()] { Q_EMIT e->aviso.terminado(); });
        co_await qCoro(&estado->aviso, &AvisoTerminado::terminado, limite);
    }
    if (!estado->hecho) throw ErrorTiempoAgotado();
    if (estado->error) std::rethrow_exception(estado->error);
    if constexpr (!std::is_void_v<T>) co_return std::move(*estado->valor);
}

} // namespace nuvra
