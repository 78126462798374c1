/*
 * Packs an RGBA image 96 pixels wide into one-bit rows, checking the size before reading any
 * pixel.
 */
#include "core/impresion/niimbot/niimbot_protocolo.h"

#include <stdexcept>

namespace nuvra {

NiimbotBitmap NiimbotBitmap::desdeRgba(int alto, const QByteArray& rgba) {
    constexpr int ancho = 96;
    if (alto < 1 || rgba.size() < qsizetype(alto) * ancho * 4)
        throw std::invalid_argument(QStringLiteral(u"Imagen RGBA inválida (%1 x %2)").arg(ancho).arg(alto).toStdString());
    NiimbotBitmap b;
    b.alto = alto;
    const auto* p = reinterpret_cast<const uchar*>(rgba.constData());
    for (int r = 0; r < alto; ++r) {
        QByteArray fila(12, '\0');
        for (int c = 0; c < ancho; ++c) {
            const uchar* px = p + (qsizetype(r) * ancho + c) * 4;
            // The weights add up to 1000, so the result stays within 0 to 255; pure red gives 76
            // and prints.
            const int luminancia = (299 * px[0] + 587 * px[1] + 114 * px[2]) / 1000;
            // Mostly transparent pixels stay white whatever their colour. Column 10 sets bit 5 of
            // byte 1.
            if (px[3] >= 128 && luminancia < 160) fila[c / 8] = char(uchar(fila[c / 8]) | (1 << (7 - c % 8)));
        }
        b.filas << fila;
    }
    return b;
}

} // namespace nuvra
