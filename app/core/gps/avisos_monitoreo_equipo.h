#pragma once

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Los avisos locales del monitoreo del equipo que pide la biblioteca de GPS: un empleado
// volvió a estar en línea o perdió la señal. Los pone el módulo de monitoreo al arrancar;
// un aviso vacío no se muestra.
struct AvisosMonitoreoEquipo {
    using Aviso = std::function<QCoro::Task<>(QString cuerpo, qint64 idUsuario, QString titulo)>;

    Aviso enLinea;
    Aviso sinSenal;

    static AvisosMonitoreoEquipo& actuales() {
        static AvisosMonitoreoEquipo avisos;
        return avisos;
    }
};

} // namespace nuvra
