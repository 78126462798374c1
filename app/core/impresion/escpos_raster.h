#pragma once

#include <QByteArray>
#include <QList>

// El ticket como imagen de bits ESC/POS: franjas de 24 renglones en columnas de tres
// bytes (ESC * 33). Las imágenes llegan en RGBA de 8 bits por canal, sin premultiplicar,
// renglón por renglón de arriba abajo.
namespace nuvra {

// Los bloques de un trabajo: cada uno viaja en un envío del canal.
using BloquesImpresion = QList<QByteArray>;

// Un pixel imprime si su alfa llega a 128 y su luminancia entera queda bajo `umbral`.
inline bool pixelNegroRgba(const uchar* rgba, int ancho, int x, int y, int umbral) {
    const uchar* p = rgba + 4 * (qsizetype(x) + qsizetype(ancho) * y);
    if (p[3] < 128) return false;
    const int luminancia = (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
    return luminancia < umbral;
}

// ESC 3 24, una franja por cada 24 renglones (ESC * 33 nL nH, 3 bytes por columna, LF) y
// ESC 2. Falla con std::invalid_argument si la imagen no cuadra con sus datos.
BloquesImpresion franjasColumnasEscPosDesdeRgba(int alto, int ancho, const QByteArray& rgba,
                                                int umbral = 160);

// La imagen con `margen` columnas transparentes a la izquierda (las mismas si es menor que 1).
QByteArray rgbaConMargenIzquierdo(int alto, int ancho, int margen, const QByteArray& rgba);

// Lo que se manda en lugar de lo que faltaba al cancelar un ticket que se imprimía:
// interlineado normal, 4 renglones y corte.
QByteArray cierreCancelacionEscPos();

class EscPos {
public:
    // ESC d n: imprime y avanza n renglones (0 a 255).
    static QByteArray avanzar(int renglones);
};

} // namespace nuvra
