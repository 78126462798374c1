#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace nuvra {

// Icono de la fuente Material: por nombre de ligadura ("search", "shopping_cart") o por
// su código ("\ue8b6" como texto de un carácter, o el código numérico). Se dibuja a
// cualquier tamaño y densidad de pantalla; `px` es el tamaño natural del icono. En estado
// deshabilitado se pinta con el 38 % de opacidad.
QIcon iconoMaterial(const QString& nombre, const QColor& color, int px);
QIcon iconoMaterial(char32_t codigo, const QColor& color, int px);

} // namespace nuvra
