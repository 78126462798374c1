#pragma once

#include "marco/alcance.h"
#include "marco/errores_globales.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

namespace detalle {
template <class T>
QCoro::Task<> vigilar(QCoro::Task<T> tarea, QString origen) {
    try {
        co_await std::move(tarea);
    } catch (const TrabajoCanceladoPorCierre&) {
        // Su dueño se cerró mientras esperaba: es el "cancelado" del kit, no una falla.
    } catch (...) {
        reportarExcepcionPlataforma(std::current_exception(), origen);
    }
}
} // namespace detalle

// Arranca una corrutina sin esperarla. La corrutina sigue viva aunque nadie guarde la
// tarea; si termina con una excepción, esta va al gancho de errores de plataforma (la
// consola) en lugar de perderse. Si su dueño se cierra (ver Alcance), termina callada.
template <class T>
void lanzar(QCoro::Task<T>&& tarea, const QString& origen = {}) {
    detalle::vigilar<T>(std::move(tarea), origen);
}

} // namespace nuvra
