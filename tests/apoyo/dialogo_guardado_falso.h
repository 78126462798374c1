#pragma once

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Un diálogo falso que guarda antes de cerrarse, como los del kit: acepta `valor`, lo manda
// con `guardar` y solo lo da si se guardó; si no, el usuario lo cerró sin más.
template <class T>
QCoro::Task<std::optional<T>> aceptarGuardando(std::function<QCoro::Task<bool>(T)> guardar, T valor) {
    auto tarea = guardar(valor);
    const bool guardo = co_await std::move(tarea);
    co_return guardo ? std::optional<T>(std::move(valor)) : std::nullopt;
}

} // namespace nuvra
