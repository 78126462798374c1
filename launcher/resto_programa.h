#pragma once

#include <string>
#include <vector>

namespace nuvra::lanzador {

class InstanciaUnica;
class VentanaPrincipal;

// Lo que el arranque llama del resto del programa, que se carga cuando la pantalla de arranque ya
// se ve (en Linux, la biblioteca de la aplicación, con la red, la base local y el llavero detrás).
struct RestoPrograma {
    // Lo que hace un arranque posterior, con la aplicación de consola ya creada: deja el aviso a
    // la instancia en marcha y vuelve.
    void (*avisarALaEnMarcha)();
    // Arma la aplicación sobre la ventana, ya a la vista con la pantalla de arranque; tras su
    // primer dibujo, la ventana escucha a los arranques posteriores. Lanza si no se pudo armar.
    void (*abrir)(VentanaPrincipal& ventana, InstanciaUnica& instancia,
                  const std::vector<std::string>& argumentos);
    // Terminado el ciclo principal, con la ventana aún en pie.
    void (*antesDeCerrarVentana)();
    // Ya destruida la ventana.
    void (*trasCerrarVentana)();
};

} // namespace nuvra::lanzador

extern "C" const nuvra::lanzador::RestoPrograma* nuvra_resto_programa();
