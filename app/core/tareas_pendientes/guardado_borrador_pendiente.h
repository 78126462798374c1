#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Una pantalla con estado propio que, al dejarse en pendientes por la barra global, guarda
// su borrador con su propio almacén y da el subtítulo de la tarea. La pone su controlador
// mientras está registrado; sin ella la tarea lleva el texto fijo de su tipo.
using GuardadoBorradorPendiente = std::function<QCoro::Task<QString>()>;

// Lo que solo la pantalla sabe de su tarea cuando la ruta no lo dice (qué registro edita):
// el tipo, el título, la clave y los argumentos con que se reabre.
struct IdentidadTareaPendiente {
    QString tipo{};
    QString titulo{};
    QString claveRecurso{};
    QVariantMap args{};
};
using IdentidadBorradorPendiente = std::function<IdentidadTareaPendiente()>;

void ponerGuardadoBorradorPendiente(const QString& ruta, GuardadoBorradorPendiente guardado,
                                    IdentidadBorradorPendiente identidad = {});
void quitarGuardadoBorradorPendiente(const QString& ruta);

} // namespace nuvra
