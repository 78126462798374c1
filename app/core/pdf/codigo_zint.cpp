/*
 * Loads the zint library at run time and turns strings into small grayscale images with one pixel
 * per module. Both public functions go through imagenZint, which takes its entry points from a
 * shared table, encodes in memory and rasterizes the vector rectangles zint produces. A null image
 * is the one failure result, whether the library did not load, the text is empty or the encoding
 * was rejected.
 */
#include "core/pdf/codigo_zint.h"

#include "core/pdf/funciones_zint.h"
#include "marco/plataforma/funcion_de_biblioteca.h"
#include "nuvra/zint_biblioteca.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

namespace nuvra {

// The static local runs its initializer once, even with several threads, so a failed load is
// remembered and not retried.
const FuncionesZint& funcionesZint() {
    static const FuncionesZint f = [] {
        FuncionesZint r;
        static QLibrary biblioteca(QStringLiteral(NUVRA_ZINT_BIBLIOTECA));
        const bool completas =
            biblioteca.load() && resolverFuncion(biblioteca, r.crear, "ZBarcode_Create") &&
            resolverFuncion(biblioteca, r.codificarVector, "ZBarcode_Encode_and_Buffer_Vector") &&
            resolverFuncion(biblioteca, r.borrar, "ZBarcode_Delete");
        if (!completas) {
            qWarning().noquote() << QStringLiteral("No se pudo cargar la biblioteca de códigos QR:")
                                 << biblioteca.errorString();
            // A partly resolved table is emptied, which is why callers can test `crear` alone
            // before using all three functions.
            r = {};
        }
        return r;
    }();
    return f;
}

void marcarUtf8QrZint(zint_symbol* simbolo, const QByteArray& utf8) {
    const bool soloAscii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return uchar(c) < 0x80; });
    // ECI 26 declares UTF-8 to the reader. "ABC" stays unmarked, while "ñ" (bytes C3 B1) sets it.
    if (!soloAscii) simbolo->eci = 26;
}

namespace {

// Pinta los rectángulos oscuros del vector sobre una imagen de `width` × `rows` módulos.
QImage imagenZint(int simbologia, int opcion1, const QString& datos) {
    const FuncionesZint& zint = funcionesZint();
    const QByteArray utf8 = datos.toUtf8();
    if (!zint.crear || utf8.isEmpty()) return {};
    zint_symbol* s = zint.crear();
    if (!s) return {};
    s->symbology = simbologia;
    s->input_mode = UNICODE_MODE;
    s->show_hrt = 0;
    if (opcion1 > 0) s->option_1 = opcion1;
    if (simbologia == BARCODE_QRCODE) marcarUtf8QrZint(s, utf8);
    QImage imagen;
    if (zint.codificarVector(s, reinterpret_cast<const unsigned char*>(utf8.constData()), int(utf8.size()),
                             0) < ZINT_ERROR &&
        s->vector && s->vector->width > 0 && s->vector->height > 0 && s->width > 0 && s->rows > 0) {
        // En gris y no de un bit: el PDF guarda una de un bit como máscara del color de relleno.
        imagen = QImage(s->width, s->rows, QImage::Format_Grayscale8);
        imagen.fill(255);
        // Scales vector units to modules: with 21 modules over a vector 42 wide, sx is 0.5, and a
        // rectangle at x = 10 of width 4 fills columns 5 and 6.
        const double sx = s->width / double(s->vector->width);
        const double sy = s->rows / double(s->vector->height);
        for (auto* r = s->vector->rectangles; r; r = r->next) {
            if (r->colour > 0 && r->colour != 7) continue; // solo los módulos oscuros
            const int x0 = int(std::lround(r->x * sx)), x1 = int(std::lround((r->x + r->width) * sx));
            const int y0 = int(std::lround(r->y * sy)), y1 = int(std::lround((r->y + r->height) * sy));
            // Using at least y0 + 1 keeps a rectangle whose height rounds to zero from vanishing.
            for (int y = std::max(0, y0); y < std::min(imagen.height(), std::max(y1, y0 + 1)); ++y) {
                uchar* fila = imagen.scanLine(y);
                for (int x = std::max(0, x0); x < std::min(imagen.width(), x1); ++x)
                    fila[x] = 0;
            }
        }
    }
    zint.borrar(s);
    return imagen;
}

} // namespace

QImage imagenQrZint(const QString& datos, QChar nivel) {
    // Los niveles de zint: 1 bajo, 2 medio, 3 cuartil, 4 alto.
    const int opcion = nivel == u'L' ? 1 : nivel == u'Q' ? 3 : nivel == u'H' ? 4 : 2;
    return imagenZint(BARCODE_QRCODE, opcion, datos);
}

QImage imagenCode128Zint(const QString& datos) {
    // The -1 fails the `opcion1 > 0` test, so option_1 keeps the value zint gave it.
    return imagenZint(BARCODE_CODE128, -1, datos);
}

} // namespace nuvra
