#pragma once

#include <QStringList>

class QImage;
class QWidget;

namespace nuvra::capturas {

// Lo que no se lee en una ventana ya mostrada, una línea por defecto: un texto (etiqueta o
// texto de varias líneas) cuyo color, sobre el fondo que de verdad tiene debajo en `captura`
// (la ventana dibujada), no llega a 4.5:1, o un icono de un solo color que no llega a 3:1. No cuenta lo deshabilitado,
// el texto enriquecido (sus colores van en el propio texto) ni las imágenes de varios colores.
QStringList defectosDeContraste(const QWidget* raiz, const QImage& captura);

} // namespace nuvra::capturas
