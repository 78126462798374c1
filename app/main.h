#pragma once

class QMainWindow;

namespace nuvra {

// Entrada de la aplicación: el lanzador la llama una vez, con su ventana principal ya
// creada. Registra los servicios del proceso y monta la aplicación raíz en la ventana.
void main(QMainWindow& ventana);

} // namespace nuvra
