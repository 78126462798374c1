/*
 * Gets purchase documents from the camera, the gallery or the file picker and returns them in
 * memory with name and type, ready to use. The three routes start in `elegir`, read the chosen
 * files into `ArchivoPrecarga` and all end in `achicarImagenes`, which drops false images and
 * shrinks heavy ones. PDF and XML files pass through that step unchanged. Decoding and compressing
 * run in the background, and the caller receives an empty list when nothing usable was chosen.
 */
#include "modulos/proveedores/ingresos_mercancia/precarga_compra_selector_archivos.h"

#include "core/permissions/app_permission_service.h"
#include "core/platform/imagen_avif.h"
#include "core/platform/plataforma_archivos.h"
#include "core/platform/selector_imagen_galeria.h"
#include "core/ui/app_snackbar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "marco/segundo_plano.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace nuvra {

namespace {

// Only the text after the last dot counts, in lower case: "Nota.01.PDF" gives "pdf". With no dot,
// or with a dot at the end, the result is empty.
QString extensionDe(const QString& nombre) {
    const qsizetype punto = nombre.lastIndexOf(QLatin1Char('.'));
    return punto < 0 ? QString() : nombre.mid(punto + 1).toLower();
}

// A file that can't be opened and an empty one look the same here: no bytes. The callers leave
// both out.
QByteArray leerArchivoPrecarga(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QImage decodificarPrecarga(const QByteArray& bytes) {
    QImage imagen;
    imagen.loadFromData(bytes);
    // Qt's own readers go first; the AVIF decoder is tried only when they yield no image. If both
    // fail, the image returned is null.
    if (imagen.isNull()) imagen = decodificarAvif(bytes);
    return imagen;
}

// Un archivo de la galería o de la cámara: su contenido, su nombre y su tipo.
std::optional<ArchivoPrecarga> desdeElegido(const ArchivoElegido& a) {
    ArchivoPrecarga r;
    r.bytes = leerArchivoPrecarga(a.ruta);
    if (r.bytes.isEmpty()) return std::nullopt;
    // Cuts at the last backslash before `QFileInfo` deals with the forward slashes, so
    // "fotos\a.jpg" gives "a.jpg" even where the backslash is not a path separator.
    const QString ultimo = a.ruta.section(QLatin1Char('\\'), -1);
    r.nombre = QFileInfo(ultimo).fileName();
    // The type reported by the picker wins; the extension decides only when that type is missing
    // or empty.
    r.mime = a.mime && !a.mime->isEmpty() ? *a.mime
                                           : PrecargaCompraSelectorArchivos::mimePorExtension(extensionDe(ultimo));
    return r;
}

} // namespace

const QStringList& PrecargaCompraSelectorArchivos::extensiones() {
    static const QStringList e{QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
                               QStringLiteral("webp"), QStringLiteral("avif"), QStringLiteral("pdf"),
                               QStringLiteral("xml")};
    return e;
}

// The type returned here decides the later treatment: `achicarImagenes` examines only what begins
// with "image/". An unknown extension gets the generic type and therefore passes as it is.
QString PrecargaCompraSelectorArchivos::mimePorExtension(const QString& extension) {
    const QString e = extension.toLower();
    if (e == u"jpg" || e == u"jpeg") return QStringLiteral("image/jpeg");
    if (e == u"png") return QStringLiteral("image/png");
    if (e == u"webp") return QStringLiteral("image/webp");
    if (e == u"avif") return QStringLiteral("image/avif");
    if (e == u"pdf") return QStringLiteral("application/pdf");
    if (e == u"xml") return QStringLiteral("text/xml");
    return QStringLiteral("application/octet-stream");
}

QString PrecargaCompraSelectorArchivos::nombreJpg(const QString& nombre) {
    const qsizetype punto = nombre.lastIndexOf(QLatin1Char('.'));
    // A dot in first position does not count as the start of an extension: ".foto" becomes
    // ".foto.jpg", while "foto.png" becomes "foto.jpg".
    if (punto > 0) return nombre.left(punto) + QStringLiteral(".jpg");
    return nombre + QStringLiteral(".jpg");
}

// An empty result means "keep the original". It covers an image that can't be decoded, one already
// within both limits, a failed write, a JPEG that is no lighter and any exception caught by
// `intentarAhora`.
std::optional<QByteArray> PrecargaCompraSelectorArchivos::comprimirImagenPrecargaSincrono(const QByteArray& bytes) {
    auto comprimida = intentarAhora([&]() -> std::optional<QByteArray> {
        QImage imagen = decodificarPrecarga(bytes);
        if (imagen.isNull()) return std::nullopt;
        const bool grande = imagen.width() > ladoMaximo || imagen.height() > ladoMaximo;
        // Either limit is enough to go on: a small picture with too many bytes is encoded again at
        // its own size, without scaling.
        if (!grande && bytes.size() <= bytesMaximos) return std::nullopt;
        if (grande) {
            // The longer side is brought to the limit and the other follows in proportion: with a
            // limit of 2000, 4000x3000 becomes 2000x1500 and 3000x4000 becomes 1500x2000. A square
            // goes by its width.
            imagen = imagen.height() > imagen.width()
                         ? imagen.scaledToHeight(ladoMaximo, Qt::SmoothTransformation)
                         : imagen.scaledToWidth(ladoMaximo, Qt::SmoothTransformation);
        }
        // JPEG has no transparency, so the alpha channel is removed before writing.
        if (imagen.hasAlphaChannel()) imagen = imagen.convertToFormat(QImage::Format_RGB32);
        QByteArray salida;
        QBuffer buffer(&salida);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter escritor(&buffer, "jpeg");
        escritor.setQuality(calidadJpeg);
        if (!escritor.write(imagen)) return std::nullopt;
        // The new version replaces the original only if it takes fewer bytes; a tie keeps the
        // original.
        if (salida.size() < bytes.size()) return salida;
        return std::nullopt;
    });
    return std::move(comprimida).valorO(std::nullopt);
}

QCoro::Task<std::optional<QByteArray>> PrecargaCompraSelectorArchivos::comprimirImagenPrecarga(QByteArray bytes) {
    // The job owns its bytes, so it does not depend on the caller's data while it runs in the
    // background.
    auto trabajo = [bytes = std::move(bytes)] { return comprimirImagenPrecargaSincrono(bytes); };
    auto tarea = enSegundoPlano(std::move(trabajo));
    co_return co_await std::move(tarea);
}

// The list comes by value because the work pauses at each `co_await`, and the files must outlive
// those pauses. The order of the files that remain is kept.
QCoro::Task<QList<ArchivoPrecarga>> PrecargaCompraSelectorArchivos::achicarImagenes(QList<ArchivoPrecarga> entrada) {
    // Lo que dice ser imagen y no se abre como tal (un PDF renombrado, un archivo vacío o
    // cortado) se queda fuera con su aviso; la que entera no cabe en memoria llega reducida.
    QList<ArchivoPrecarga> archivos;
    for (ArchivoPrecarga& a : entrada) {
        if (a.mime.startsWith(QStringLiteral("image/"))) {
            auto revision = revisarImagenElegida(a.bytes, a.nombre, QStringLiteral("Archivos"));
            std::optional<ImagenElegida> imagen = co_await std::move(revision);
            if (!imagen) continue;
            // Bytes, name and type change only when the check had to reduce the image; otherwise
            // the file goes on with its original content.
            if (imagen->reducida) {
                a.bytes = std::move(imagen->bytes);
                a.nombre = imagen->nombre;
                a.mime = imagen->mime;
            }
        }
        archivos.push_back(std::move(a));
    }
    // The second pass works only on images that passed the check, one after another, so just one
    // compression from this list is under way at a time.
    for (ArchivoPrecarga& a : archivos) {
        if (!a.mime.startsWith(QStringLiteral("image/"))) continue;
        auto tarea = comprimirImagenPrecarga(a.bytes);
        const std::optional<QByteArray> chica = co_await std::move(tarea);
        if (!chica) continue;
        a.bytes = *chica;
        // The content is now JPEG, so name and type must change with the bytes: a "foto.png" left
        // with its old name would announce the wrong format.
        a.nombre = nombreJpg(a.nombre);
        a.mime = QStringLiteral("image/jpeg");
    }
    co_return archivos;
}

QCoro::Task<QList<ArchivoPrecarga>> PrecargaCompraSelectorArchivos::elegir(OrigenArchivoPrecarga origen) {
    switch (origen) {
    case OrigenArchivoPrecarga::camara: {
        auto t = tomarFoto_();
        co_return co_await std::move(t);
    }
    case OrigenArchivoPrecarga::galeria: {
        auto t = elegirGaleria_();
        co_return co_await std::move(t);
    }
    case OrigenArchivoPrecarga::archivo:
        break;
    }
    // The file picker is reached by leaving the switch, so it also serves as the route for a value
    // that no case handles.
    auto t = elegirArchivos_();
    co_return co_await std::move(t);
}

QCoro::Task<QList<ArchivoPrecarga>> PrecargaCompraSelectorArchivos::elegirArchivos_() {
    auto eleccion = PlataformaArchivos::actual().elegirArchivos(extensiones(), true);
    const QStringList rutas = co_await std::move(eleccion);
    QList<ArchivoPrecarga> archivos;
    // The limit is applied before reading, so files beyond it are never loaded. An unreadable file
    // within the limit still uses up its place.
    for (const QString& ruta : rutas.mid(0, maximoArchivos)) {
        ArchivoPrecarga a;
        a.bytes = leerArchivoPrecarga(ruta);
        if (a.bytes.isEmpty()) continue;
        a.nombre = QFileInfo(ruta).fileName();
        a.mime = mimePorExtension(extensionDe(a.nombre));
        archivos.push_back(std::move(a));
    }
    auto achicar = achicarImagenes(std::move(archivos));
    co_return co_await std::move(achicar);
}

// El selector del escritorio entrega las fotos como están: se achican igual que los archivos,
// para que tampoco pasen de 2000 pixeles ni de la calidad pedida.
QCoro::Task<QList<ArchivoPrecarga>> PrecargaCompraSelectorArchivos::elegirGaleria_() {
    auto eleccion = seleccionarImagenesGaleria(imagenes_, maximoArchivos, double(ladoMaximo), calidadJpeg);
    const QList<ArchivoElegido> elegidos = co_await std::move(eleccion);
    QList<ArchivoPrecarga> archivos;
    // The limit already went to the picker, but it is applied again here in case more photos come
    // back.
    for (const ArchivoElegido& e : elegidos.mid(0, maximoArchivos))
        if (auto a = desdeElegido(e)) archivos.push_back(std::move(*a));
    auto achicar = achicarImagenes(std::move(archivos));
    co_return co_await std::move(achicar);
}

QCoro::Task<QList<ArchivoPrecarga>> PrecargaCompraSelectorArchivos::tomarFoto_() {
    // Permission is requested only if the service is registered; without it, the code goes
    // straight to the camera. A refusal shows the notice and returns an empty list, so the caller
    // needs no separate case for it.
    if (auto* permisos = buscarSiExiste<AppPermissionService>()) {
        auto pregunta = permisos->solicitarCamara();
        const bool concedido = co_await std::move(pregunta);
        if (!concedido) {
            AppSnackbar::banner(QStringLiteral("Permisos"), QStringLiteral(u"Se requiere permiso de cámara para la foto"));
            co_return QList<ArchivoPrecarga>{};
        }
    }
    auto foto = seleccionarImagen(OrigenImagen::camara, double(ladoMaximo), calidadJpeg, imagenes_);
    const std::optional<ArchivoElegido> elegido = co_await std::move(foto);
    QList<ArchivoPrecarga> archivos;
    // If no photo comes back, or its file can't be read, the list stays empty and
    // `achicarImagenes` returns it empty.
    if (elegido) {
        if (auto a = desdeElegido(*elegido)) archivos.push_back(std::move(*a));
    }
    auto achicar = achicarImagenes(std::move(archivos));
    co_return co_await std::move(achicar);
}

} // namespace nuvra
