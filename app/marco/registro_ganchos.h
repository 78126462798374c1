#pragma once

#include <functional>

namespace nuvra {

// Lo que corre al empezar Registro::limpiar(), antes de destruir nada. En el programa no
// hay nada: al salir el ciclo de eventos ya terminó. Las pruebas, que desmontan el registro
// entre casos con el ciclo vivo, dejan terminar ahí las peticiones en curso para que ninguna
// reanude una corrutina de un servicio ya destruido.
void ponerAntesDeLimpiarRegistro(std::function<void()> gancho);

} // namespace nuvra
