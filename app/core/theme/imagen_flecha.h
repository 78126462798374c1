#pragma once

#include <QColor>
#include <QString>

namespace nuvra {

// Ruta de una imagen de flecha del color dado, para la hoja de estilo (que solo dibuja
// las flechas de listas desplegables y de números con imágenes de archivo). Se generan
// la primera vez en la carpeta de soporte, a 1x y 2x (archivo@2x.png), y se reutilizan.
// Devuelve la ruta con barras normales, lista para url().
QString imagenFlecha(Qt::ArrowType hacia, const QColor& color);

} // namespace nuvra
