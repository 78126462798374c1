#include "myapp.h"

#include <QMainWindow>

namespace nuvra {

void Myapp::ejecutar(QMainWindow& ventana) { ventana.setCentralWidget(new QWidget); }

} // namespace nuvra
