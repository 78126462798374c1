#pragma once

#include "marco/sesion_usuario.h"

#include <QString>
#include <exception>

namespace nuvra {

// El aviso por el shell de una escritura comprometida que termina con su pantalla ya cerrada:
// hecha (`hecho`), guardada para cuando vuelva la red (`tituloPendiente` con el texto de la
// cola) o fallida (el porqué). Cortada por el cierre de la sesión o del programa no avisa:
// queda para el siguiente arranque.
void avisarFalloComprometido(std::exception_ptr fallo, const QString& tituloPendiente);
void avisarGuardadoComprometido(const OperacionGuardadaOffline& guardado, const QString& tituloPendiente);
void avisarHechoComprometido(const QString& titulo, const QString& mensaje);

template <class T>
TrabajoComprometido::SinPantalla<T> avisoComprometido(QString titulo, QString hecho, QString tituloPendiente) {
    TrabajoComprometido::SinPantalla<T> aviso;
    aviso.hecho = [titulo, hecho](const T&) { avisarHechoComprometido(titulo, hecho); };
    // Lo guardado en el equipo también llega a `fallo` (avisarFalloComprometido lo dice como
    // pendiente): quien envuelve `fallo` para limpiar lo suyo al quedar en la cola lo sigue viendo.
    aviso.fallo = [tituloPendiente](std::exception_ptr e) { avisarFalloComprometido(e, tituloPendiente); };
    return aviso;
}

} // namespace nuvra
