#pragma once

#include <functional>
#include <string>
#include <vector>

class QMainWindow;

namespace nuvra::lanzador {

class VentanaPrincipal;

// La entrada de la aplicación: arma la raíz sobre la ventana, con los argumentos de la línea
// de órdenes en UTF-8.
using Entrada = std::function<void(QMainWindow&, const std::vector<std::string>&)>;

// Corre la entrada sobre la ventana, todavía oculta; si la entrada falla, la ventana nunca se
// ve y el resultado es 1, sin aviso. Si no, la ventana se muestra maximizada (su tamaño
// normal queda para cuando se restaure) y el ciclo principal corre hasta que se cierra: 0.
int correr(VentanaPrincipal& ventana, const Entrada& entrada, const std::vector<std::string>& argumentos);

// La primera pantalla, sola en la ventana todavía oculta: la del arranque, lo que se ve mientras
// se carga y se arma lo demás. La aplicación la reemplaza por la suya, que se ve igual.
void ponerPantallaDeArranque(QMainWindow& ventana);

// Los argumentos después de la ruta del programa, en UTF-8. En Windows se leen de nuevo de la
// línea de órdenes del proceso; en los demás sistemas, de argv.
std::vector<std::string> argumentosDelPrograma(int argc, char** argv);

} // namespace nuvra::lanzador
