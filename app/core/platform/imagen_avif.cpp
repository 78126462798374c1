#include "core/platform/imagen_avif.h"

#include <QFile>
#include <avif/avif.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace nuvra {

namespace {

struct BorrarDecodificador {
    void operator()(avifDecoder* d) const { avifDecoderDestroy(d); }
};
struct BorrarImagen {
    void operator()(avifImage* i) const { avifImageDestroy(i); }
};

[[noreturn]] void fallar(avifResult r, const avifDecoder* d) {
    std::string m = avifResultToString(r);
    if (d && d->diag.error[0] != '\0') m += std::string(": ") + d->diag.error;
    throw std::runtime_error(m);
}

} // namespace

QImage decodificarAvif(const QByteArray& bytes) {
    if (bytes.isEmpty()) throw std::runtime_error("sin datos");
    std::unique_ptr<avifDecoder, BorrarDecodificador> dec(avifDecoderCreate());
    std::unique_ptr<avifImage, BorrarImagen> img(avifImageCreateEmpty());
    if (!dec || !img) throw std::runtime_error("sin memoria para el decodificador");
    avifResult r =
        avifDecoderReadMemory(dec.get(), img.get(), reinterpret_cast<const uint8_t*>(bytes.constData()),
                              static_cast<size_t>(bytes.size()));
    if (r != AVIF_RESULT_OK) fallar(r, dec.get());

    QImage salida(static_cast<int>(img->width), static_cast<int>(img->height), QImage::Format_RGBA8888);
    if (salida.isNull()) throw std::runtime_error("imagen demasiado grande");
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, img.get());
    rgb.format = AVIF_RGB_FORMAT_RGBA;
    rgb.depth = 8;
    // libavif escribe directo en los renglones del QImage: sin copia intermedia.
    rgb.pixels = salida.bits();
    rgb.rowBytes = static_cast<uint32_t>(salida.bytesPerLine());
    r = avifImageYUVToRGB(img.get(), &rgb);
    if (r != AVIF_RESULT_OK) fallar(r, nullptr);
    return salida;
}

QImage decodificarAvifArchivo(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(ruta, f.errorString()).toStdString());
    return decodificarAvif(f.readAll());
}

} // namespace nuvra
