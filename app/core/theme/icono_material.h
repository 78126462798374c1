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

// Pinta ya, en el hilo que llama (el de las fuentes, por ejemplo), el icono `nombre` de la
// familia dada tal como lo pedirá la ventana con pixmap(px, px) en una pantalla de esa escala,
// y lo guarda para ese primer pedido, que lo toma en lugar de pintarlo. Falso si no se pudo.
bool adelantarIconoMaterial(const QString& familia, const QString& nombre, const QColor& color, int px,
                            qreal escala);

} // namespace nuvra
