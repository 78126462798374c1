#pragma once

#include "marco/navegacion/guardia_ruta.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace nuvra {

// Una entrada de la tabla de rutas: el nombre, los guardias y, cuando la pantalla ya
// existe, su enlace y su constructor. El enlace registra los controladores de la pantalla
// (lo que registre sin ser permanente se va con la ruta); el constructor da la pantalla
// nueva, que pasa a ser de la pila de páginas.
struct PaginaRuta {
    QString nombre;
    std::function<void()> enlace;
    std::function<QWidget*()> pantalla;
    std::vector<std::shared_ptr<const GuardiaRuta>> guardias;

    bool tienePantalla() const { return static_cast<bool>(pantalla); }
};

} // namespace nuvra
