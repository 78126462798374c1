#pragma once

#include "marco/sesion_usuario.h"

#include <QString>
#include <exception>
#include <functional>

namespace nuvra {

// El aviso por el shell de una escritura comprometida que termina con su pantalla ya cerrada:
// hecha (`hecho`), guardada para cuando vuelva la red (`tituloPendiente` con el texto de la
// cola) o fallida (el porqué). Cortada por el cierre de la sesión o del programa no avisa:
// queda para el siguiente arranque.
void avisarFalloComprometido(std::exception_ptr fallo);
void avisarGuardadoComprometido(const OperacionGuardadaOffline& guardado, const QString& tituloPendiente);
void avisarHechoComprometido(const QString& titulo, const QString& mensaje);

// Los tres avisos, con el de hecho que da quien compromete. Quien tiene algo suyo que limpiar al
// quedar la escritura en la cola envuelve `guardado`: lo guardado en el equipo no llega a `fallo`.
template <class T>
TrabajoComprometido::SinPantalla<T> avisoComprometido(std::function<void(const T&)> hecho,
                                                      QString tituloPendiente) {
    TrabajoComprometido::SinPantalla<T> aviso;
    aviso.hecho = std::move(hecho);
    aviso.guardado = [tituloPendiente](const OperacionGuardadaOffline& g) {
        avisarGuardadoComprometido(g, tituloPendiente);
    };
    aviso.fallo = [](std::exception_ptr e) { avisarFalloComprometido(e); };
    return aviso;
}

template <class T>
TrabajoComprometido::SinPantalla<T> avisoComprometido(QString titulo, QString hecho,
                                                      QString tituloPendiente) {
    return avisoComprometido<T>([titulo, hecho](const T&) { avisarHechoComprometido(titulo, hecho); },
                                std::move(tituloPendiente));
}

} // namespace nuvra
