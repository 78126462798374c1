#pragma once

#include <QColor>

namespace nuvra {

// Colores de texto que se dibujan fuera de los estilos de texto del tema y siguen al tema
// en vigor (no a la preferencia guardada: con "system" siguen al sistema operativo).
class AppColors {
public:
    // Títulos: casi blanco en oscuro, azul marino en claro.
    static QColor tituloSegunTema();
    // Etiquetas secundarias.
    static QColor etiquetaSegunTema();
};

} // namespace nuvra
