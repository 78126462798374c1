#pragma once

#include "marco/controlador.h"

#include <qcoro/qcorotask.h>

namespace nuvra::pruebas {

// Un dueño cuya corrutina ligada nunca espera: su reanudación no tiene código (nada la reanuda
// tras su espera final), como la de tantos servicios que leen un valor guardado y terminan.
class SinEsperas : public Controlador {
public:
    int veces = 0;
    QCoro::Task<> nuncaEspera();
};

} // namespace nuvra::pruebas
