/*
 * Turns RGBA pixels into ESC/POS column bit-image blocks and builds the short feed and cut
 * commands that go around them. A caller widens the picture with rgbaConMargenIzquierdo first and
 * then encodes it, passing the widened width. Nothing is kept between calls.
 */
#include "core/impresion/escpos_raster.h"

#include <QString>
#include <algorithm>
#include <stdexcept>

namespace nuvra {

BloquesImpresion franjasColumnasEscPosDesdeRgba(int alto, int ancho, const QByteArray& rgba, int umbral) {
    // The product is computed in qsizetype, so a large image cannot overflow int and slip past the
    // check.
    if (ancho < 1 || alto < 1 || rgba.size() < qsizetype(ancho) * alto * 4)
        throw std::invalid_argument(
            QStringLiteral(u"Imagen RGBA inválida (%1 x %2)").arg(ancho).arg(alto).toStdString());
    const auto* datos = reinterpret_cast<const uchar*>(rgba.constData());
    // The column count travels as low byte and high byte: 575 columns give 63 and 2, since 2 x 256
    // + 63 = 575.
    const char nL = char(ancho % 256);
    const char nH = char((ancho / 256) % 256);

    BloquesImpresion bloques;
    bloques.reserve((alto + 23) / 24 + 2);
    // fromRawData does not copy; it can point at the literal because literals live as long as the
    // program. franjasRasterTicket trims this block and the last one by position, so both must
    // stay single blocks at the ends.
    bloques << QByteArray::fromRawData("\x1b\x33\x18", 3);
    for (int y0 = 0; y0 < alto; y0 += 24) {
        // Five header bytes, three per column and the final LF. The zero fill leaves white
        // whatever is not set below, including the missing rows of a short last band.
        QByteArray franja(3 * qsizetype(ancho) + 6, '\0');
        auto* b = reinterpret_cast<uchar*>(franja.data());
        b[0] = 27;
        b[1] = 42;
        b[2] = 33;
        b[3] = uchar(nL);
        b[4] = uchar(nH);
        uchar* columnas = b + 5;
        const int renglones = std::min(24, alto - y0);
        // Renglón por renglón: se recorre la imagen en el orden en que está en memoria.
        for (int r = 0; r < renglones; ++r) {
            // Row 10 of the band falls in byte 1 of its column with bit 0x20: the top row is the
            // highest bit.
            const int j = r / 8;
            const uchar bit = uchar(0x80u >> (r % 8));
            const int y = y0 + r;
            for (int x = 0; x < ancho; ++x)
                if (pixelNegroRgba(datos, ancho, x, y, umbral)) columnas[3 * x + j] |= bit;
        }
        b[franja.size() - 1] = 10;
        bloques << franja;
    }
    bloques << QByteArray::fromRawData("\x1b\x32", 2);
    return bloques;
}

QByteArray rgbaConMargenIzquierdo(int alto, int ancho, int margen, const QByteArray& rgba) {
    if (margen < 1) return rgba;
    const qsizetype origen = qsizetype(ancho) * 4;
    const qsizetype destino = qsizetype(ancho + margen) * 4;
    // Zero bytes mean alpha 0, which pixelNegroRgba never prints, so the margin stays white.
    QByteArray salida(destino * alto, '\0');
    for (int y = 0; y < alto; ++y) {
        const qsizetype desde = origen * y;
        // If the data runs short, only the bytes present are copied and the rest of the picture
        // stays transparent.
        const qsizetype n = std::clamp<qsizetype>(rgba.size() - desde, 0, origen);
        if (n > 0)
            std::copy_n(rgba.constData() + desde, n, salida.data() + destino * y + qsizetype(margen) * 4);
    }
    return salida;
}

QByteArray cierreCancelacionEscPos() {
    // The length is explicit because the last byte is a NUL, which a plain literal conversion
    // would lose.
    return QByteArray("\x1b\x32\x1b\x64\x04\x1d\x56\x42\x00", 9);
}

QByteArray EscPos::avanzar(int renglones) {
    QByteArray b("\x1b\x64", 2);
    // The count travels in one byte; without the clamp, 256 would wrap to 0.
    b.append(char(std::clamp(renglones, 0, 255)));
    return b;
}

} // namespace nuvra
