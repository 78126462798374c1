/*
 * Decodes AVIF bytes into a QImage through libavif functions looked up at run time. Both decoders
 * go through funcionesAvif, which loads the library on first use and hands out one shared table,
 * or throws the stored reason on each call if loading failed. Errors from libavif itself become
 * exceptions in fallar, and the unique_ptr deleters release the native objects on every exit.
 */
#include "core/platform/imagen_avif.h"

#include "marco/plataforma/funcion_de_biblioteca.h"
#include "nuvra/avif_biblioteca.h"

#include <QFile>
#include <QLibrary>
#include <avif/avif.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace nuvra {

namespace {

// libavif arrastra los códecs AV1 (una veintena de bibliotecas) y solo hace falta para
// abrir estas fotos: se carga la primera vez que se decodifica una, no al arrancar.
struct FuncionesAvif {
    // decltype reads only the declared type, so naming the avif functions here creates no
    // link-time reference to libavif.
    decltype(&avifDecoderCreate) decoderCreate = nullptr;
    decltype(&avifDecoderDestroy) decoderDestroy = nullptr;
    decltype(&avifDecoderReadMemory) decoderReadMemory = nullptr;
    decltype(&avifImageCreateEmpty) imageCreateEmpty = nullptr;
    decltype(&avifImageDestroy) imageDestroy = nullptr;
    decltype(&avifRGBImageSetDefaults) rgbImageSetDefaults = nullptr;
    decltype(&avifImageYUVToRGB) imageYUVToRGB = nullptr;
    decltype(&avifResultToString) resultToString = nullptr;
    // Empty means all the pointers above are resolved; with text in it, the table must not be
    // used.
    std::string error;
};

FuncionesAvif cargarAvif() {
    FuncionesAvif f;
    // La biblioteca queda cargada lo que dure el proceso: no se descarga nunca.
    static QLibrary biblioteca(QStringLiteral(NUVRA_AVIF_BIBLIOTECA));
    if (!biblioteca.load()) {
        f.error = "no se pudo cargar libavif: " + biblioteca.errorString().toStdString();
        return f;
    }
    // The && chain stops at the first function that cannot be resolved, so the errorString() below
    // is read right after that failure.
    const bool completas = resolverFuncion(biblioteca, f.decoderCreate, "avifDecoderCreate") &&
                           resolverFuncion(biblioteca, f.decoderDestroy, "avifDecoderDestroy") &&
                           resolverFuncion(biblioteca, f.decoderReadMemory, "avifDecoderReadMemory") &&
                           resolverFuncion(biblioteca, f.imageCreateEmpty, "avifImageCreateEmpty") &&
                           resolverFuncion(biblioteca, f.imageDestroy, "avifImageDestroy") &&
                           resolverFuncion(biblioteca, f.rgbImageSetDefaults, "avifRGBImageSetDefaults") &&
                           resolverFuncion(biblioteca, f.imageYUVToRGB, "avifImageYUVToRGB") &&
                           resolverFuncion(biblioteca, f.resultToString, "avifResultToString");
    if (!completas)
        f.error = "libavif no trae todas sus funciones: " + biblioteca.errorString().toStdString();
    return f;
}

// Segura entre hilos: la carga corre una sola vez, la primera.
const FuncionesAvif& funcionesAvif() {
    // cargarAvif reports failure inside the table instead of throwing: a static whose initializer
    // throws is tried again on the next call, while this result is kept.
    static const FuncionesAvif f = cargarAvif();
    if (!f.error.empty()) throw std::runtime_error(f.error);
    return f;
}

[[noreturn]] void fallar(avifResult r, const avifDecoder* d) {
    std::string m = funcionesAvif().resultToString(r);
    // The text is copied before the throw, because unwinding destroys the decoder that holds it.
    if (d && d->diag.error[0] != '\0') m += std::string(": ") + d->diag.error;
    throw std::runtime_error(m);
}

} // namespace

QImage decodificarAvif(const QByteArray& bytes) {
    if (bytes.isEmpty()) throw std::runtime_error("sin datos");
    const FuncionesAvif& a = funcionesAvif();
    const auto borrarDecodificador = [&a](avifDecoder* d) { a.decoderDestroy(d); };
    const auto borrarImagen = [&a](avifImage* i) { a.imageDestroy(i); };
    std::unique_ptr<avifDecoder, decltype(borrarDecodificador)> dec(a.decoderCreate(), borrarDecodificador);
    std::unique_ptr<avifImage, decltype(borrarImagen)> img(a.imageCreateEmpty(), borrarImagen);
    if (!dec || !img) throw std::runtime_error("sin memoria para el decodificador");
    avifResult r =
        a.decoderReadMemory(dec.get(), img.get(), reinterpret_cast<const uint8_t*>(bytes.constData()),
                            static_cast<size_t>(bytes.size()));
    if (r != AVIF_RESULT_OK) fallar(r, dec.get());

    QImage salida(static_cast<int>(img->width), static_cast<int>(img->height), QImage::Format_RGBA8888);
    if (salida.isNull()) throw std::runtime_error("imagen demasiado grande");
    avifRGBImage rgb;
    // The defaults take size and depth from the image, so a 10-bit photo would keep 10; the next
    // lines force 8-bit RGBA, the byte layout of Format_RGBA8888.
    a.rgbImageSetDefaults(&rgb, img.get());
    rgb.format = AVIF_RGB_FORMAT_RGBA;
    rgb.depth = 8;
    // libavif escribe directo en los renglones del QImage: sin copia intermedia.
    rgb.pixels = salida.bits();
    // The row stride comes from the QImage itself: a photo 4000 pixels wide gives 16000 bytes.
    rgb.rowBytes = static_cast<uint32_t>(salida.bytesPerLine());
    r = a.imageYUVToRGB(img.get(), &rgb);
    if (r != AVIF_RESULT_OK) fallar(r, nullptr);
    return salida;
}

QImage decodificarAvifArchivo(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(ruta, f.errorString()).toStdString());
    // An empty file opens without error and then fails in decodificarAvif with "sin datos".
    return decodificarAvif(f.readAll());
}

} // namespace nuvra
