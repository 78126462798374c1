#include "main.h"

#include "initial_binding.h"
#include "myapp.h"

#include <QMainWindow>

namespace nuvra {

void main(QMainWindow& ventana) {
    InitialBinding().dependencies();
    Myapp::ejecutar(ventana);
}

} // namespace nuvra
