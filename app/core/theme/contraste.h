#pragma once

#include <QColor>

namespace nuvra {

// El contraste mínimo de un texto y el de un gráfico (un icono que se tiene que ver).
constexpr double kContrasteTexto = 4.5;
constexpr double kContrasteGrafico = 3.0;

// Razón de contraste de WCAG 2.0 entre dos colores opacos (1 a 21).
double razonContraste(const QColor& a, const QColor& b);

// El color `deseado` tal cual si, mezclado su alfa sobre `fondo`, llega a `minimo` de
// contraste; si no, opaco y acercado al negro o al blanco (lo que el fondo pida) lo justo
// para llegar. Si ni el extremo alcanza, el extremo de más contraste.
QColor colorLegibleSobre(const QColor& deseado, const QColor& fondo, double minimo = 4.5);

// `a` mezclado con `b` en la proporción `t` (0: a, 1: b), opaco.
QColor mezclaOpaca(const QColor& a, const QColor& b, double t);

} // namespace nuvra
