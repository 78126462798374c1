#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Las liquidaciones de tareas que no llegaron al servidor. La cola es del equipo, no de un
// usuario: cada entrada recuerda quién la hizo y en qué empresa, y solo sale con la sesión de
// ese usuario y con la cabecera de su empresa; las de otros esperan.
class ColaCompletarTareas {
public:
    ColaCompletarTareas() = delete;

    static inline const QString clave = QStringLiteral("crm_tareas_cola_completar");

    // Agrega al final la liquidación de `idTarea` en `completadaEn`, con el usuario y la
    // empresa de ahora.
    static void encolar(qint64 idTarea, const QDateTime& completadaEn);
    static QStringList entradas();

    // Manda las entradas del usuario con sesión, en orden. Un envío pedido mientras otro corre
    // se hace al terminar aquel; al guardar se quitan solo las entradas que este envío mandó o
    // descartó, así lo que se agregó mientras tanto se queda. Avisa de las que ya no aplican.
    static QCoro::Task<> enviar();
};

} // namespace nuvra
