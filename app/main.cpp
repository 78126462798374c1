#include "main.h"

#include "core/platform/camara_escritorio.h"
#include "initial_binding.h"
#include "myapp.h"

#include <QMainWindow>

namespace nuvra {

void main(QMainWindow& ventana) {
    instalarCamaraEscritorio();
    InitialBinding().dependencies();
    Myapp::ejecutar(ventana);
}

} // namespace nuvra
