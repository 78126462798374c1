#pragma once

#include <string>
#include <vector>

class QMainWindow;

namespace nuvra {

// Entrada de la aplicación: el lanzador la llama una vez, con su ventana principal ya
// creada. Registra los servicios del proceso y monta la aplicación raíz en la ventana.
// Recibe los argumentos de la línea de órdenes (en UTF-8); no los usa.
void main(QMainWindow& ventana, const std::vector<std::string>& argumentos);

} // namespace nuvra
