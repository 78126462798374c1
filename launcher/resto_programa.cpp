// La entrada del resto del programa: lo que el arranque llama una vez que su pantalla de arranque
// ya se ve.
#include "resto_programa.h"

#include "instancia_unica.h"
#include "main.h"
#include "marco/aplicacion.h"
#include "marco/http/peticiones_en_curso.h"
#include "marco/registro.h"
#include "ventana_principal.h"

// En Windows, Qt (mingw) cambia el nombre de main por qMain en el programa para llamarlo desde
// su WinMain; nuvra::main es otra función, compilada en la biblioteca sin ese cambio.
#ifdef QT_NEEDS_QMAIN
#undef main
#endif

namespace nuvra::lanzador {

namespace {

void avisarALaEnMarcha() {
    InstanciaUnica::avisarALaEnMarcha(InstanciaUnica::carpetaPorOmision());
}

void abrir(VentanaPrincipal& ventana, InstanciaUnica& instancia, const std::vector<std::string>& argumentos) {
    // Lo que la aplicación no necesita para su primera pantalla arranca cuando esa pantalla ya
    // se dibujó en la ventana.
    AplicacionNuvra::vigilarPrimerFotograma(ventana);
    AplicacionNuvra::trasPrimerFotograma(&ventana, [v = &ventana] { v->ponerIcono(); });
    // El punto de encuentro con otro arranque (crearlo escribe en la carpeta de ejecución)
    // también: el candado ya es de este proceso, así que nadie más abre otra ventana.
    AplicacionNuvra::trasPrimerFotograma(&ventana, [&instancia, v = &ventana] {
        instancia.escuchar(VentanaPrincipal::titulo(), v, [v] { v->traerAlFrente(); });
    });
    nuvra::main(ventana, argumentos);
}

void antesDeCerrarVentana() {
    // Lo que aún espera al servidor termina mientras la ventana y los servicios siguen en pie.
    terminarPeticionesAlSalir();
}

void trasCerrarVentana() {
    // Primero se fue la interfaz, cuyos widgets observan a los controladores; luego los servicios.
    cerrarRegistroAlSalir();
}

constexpr RestoPrograma kResto{avisarALaEnMarcha, abrir, antesDeCerrarVentana, trasCerrarVentana};

} // namespace

} // namespace nuvra::lanzador

extern "C" const nuvra::lanzador::RestoPrograma* nuvra_resto_programa() {
    return &nuvra::lanzador::kResto;
}
