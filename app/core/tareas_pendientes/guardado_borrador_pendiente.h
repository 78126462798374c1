#pragma once

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Una pantalla con estado propio que, al dejarse en pendientes por la barra global, guarda
// su borrador con su propio almacén y da el subtítulo de la tarea. La pone su controlador
// mientras está registrado; sin ella la tarea lleva el texto fijo de su tipo.
using GuardadoBorradorPendiente = std::function<QCoro::Task<QString>()>;

void ponerGuardadoBorradorPendiente(const QString& ruta, GuardadoBorradorPendiente guardado);
void quitarGuardadoBorradorPendiente(const QString& ruta);

} // namespace nuvra
