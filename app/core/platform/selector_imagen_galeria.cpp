/*
 * Lets the user pick image files and turns them into checked, decoded images. Picking gives only
 * paths and a MIME type taken from the extension; nothing is opened at that point. The content is
 * examined later, when leerImagenElegida or revisarImagenElegida runs prepararImagenElegida
 * through enSegundoPlano. A rejection travels back from that work as text, and the notice is
 * raised only after the co_await, with an empty optional as the result. Photos go through one
 * shared delegate, which must be installed beforehand or the result is empty.
 */
#include "core/platform/selector_imagen_galeria.h"

#include "core/platform/archivo_temporal_helper_io.h"
#include "core/platform/imagen_avif.h"
#include "core/platform/plataforma_archivos.h"
#include "core/ui/app_snackbar.h"
#include "marco/segundo_plano.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <variant>

namespace nuvra {

namespace {

// Built on first use, so it does not depend on the initialisation order of other globals. The
// reference lets poner replace the pointer in place.
std::shared_ptr<DelegadoCamara>& delegado() {
    static std::shared_ptr<DelegadoCamara> d;
    return d;
}

QCoro::Task<QList<ArchivoElegido>> elegirConFilePicker(bool varios) {
    auto tarea = PlataformaArchivos::actual().elegirArchivos(extensionesImagen(), varios);
    const QStringList rutas = co_await std::move(tarea);
    QList<ArchivoElegido> r;
    for (const QString& ruta : rutas) {
        // Blank paths are dropped, so the list can be shorter than what the picker returned.
        if (ruta.trimmed().isEmpty()) continue;
        // Both separators count: "C:\fotos.x\a.b.png" gives "a.b.png" and then "png". The dot is
        // looked for in the name alone, so a dotted folder cannot supply an extension.
        const QString nombre = QString(ruta).replace(u'\\', u'/').section(u'/', -1);
        const QString ext = nombre.contains(u'.') ? nombre.section(u'.', -1) : QString();
        r.append({ruta, mimeImagenPorExtension(ext)});
    }
    co_return r;
}

// El lado mayor de una imagen que entera no cabe en la memoria del lector: 4096 × 4096 son
// 64 MB, dentro del límite de 128 MB del lector, y sobra para cualquier uso del programa.
constexpr int kLadoImagenReducida = 4096;
constexpr int kCalidadImagenReducida = 90;

// The template needs a %1 for the name. toStdString writes UTF-8, which is what
// ImagenNoValida::texto reads back.
ImagenNoValida noValida(const QString& plantilla, const QString& nombre) {
    return ImagenNoValida(plantilla.arg(nombre).toStdString());
}

// Un JPEG o un PNG sin su marca final está cortado: Qt lo abriría a medias, con la parte que
// falta en gris.
bool estaCompleta(const QByteArray& bytes, const QByteArray& formato) {
    // The end marker must come after the last start of scan. An embedded thumbnail has its own end
    // marker, but it sits before the main scan and so does not hide a cut there. With neither
    // marker both searches give -1 and the file is rejected.
    if (formato == "jpeg") return bytes.lastIndexOf("\xFF\xD9") > bytes.lastIndexOf("\xFF\xDA");
    if (formato == "png") return bytes.lastIndexOf("IEND") > 0;
    return true;
}

// An AVIF file starts with a 4-byte box size, then "ftyp" and the brand: "avif" for stills, "avis"
// for sequences. Shorter input gives a shorter slice and simply does not match.
bool pareceAvif(const QByteArray& bytes) {
    const QByteArray caja = bytes.mid(4, 8);
    return caja == "ftypavif" || caja == "ftypavis";
}

QString mimeDeFormato(const QByteArray& formato) {
    return mimeImagenPorExtension(QString::fromLatin1(formato))
        .value_or(QStringLiteral("image/") + QString::fromLatin1(formato));
}

} // namespace

QByteArray jpegSobreBlanco(QImage imagen, int calidad) {
    // JPEG has no alpha, so the picture is first painted over an opaque white canvas. The
    // parameter is a copy, and the caller's image keeps its transparency.
    if (imagen.hasAlphaChannel()) {
        QImage blanca(imagen.size(), QImage::Format_RGB32);
        blanca.fill(Qt::white);
        QPainter p(&blanca);
        p.drawImage(0, 0, imagen);
        p.end();
        imagen = blanca;
    }
    QByteArray salida;
    QBuffer b(&salida);
    b.open(QIODevice::WriteOnly);
    // A failed save returns an empty array, not whatever part had already reached the buffer.
    if (!imagen.save(&b, "JPEG", calidad)) return {};
    return salida;
}

// Checks run from cheap to costly: empty input, format, end marker, header size, and only then the
// full decode. The returned ruta stays empty; imagenOMotivo fills it in.
ImagenElegida prepararImagenElegida(const QByteArray& bytes, const QString& nombre) {
    const QString visible = nombre.isEmpty() ? QStringLiteral("La imagen") : QStringLiteral(u"«%1»").arg(nombre);
    if (bytes.isEmpty()) throw noValida(QStringLiteral(u"%1 está vacío."), visible);
    ImagenElegida r;
    r.nombre = nombre;
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    QImageReader lector(&b);
    // The reader has only a buffer and no file name, so the format comes from the content and a
    // wrong extension has no effect.
    const QByteArray formato = lector.format().toLower();
    // No Qt reader recognised the bytes. AVIF gets a second chance with its own decoder, and this
    // branch returns early, so the size limit and the reduction below do not apply to it.
    if (formato.isEmpty()) {
        if (!pareceAvif(bytes)) throw noValida(QStringLiteral(u"%1 no es una imagen que se pueda abrir."), visible);
        try {
            r.imagen = decodificarAvif(bytes);
        } catch (const std::exception&) {
            throw noValida(QStringLiteral(u"%1 no es una imagen que se pueda abrir."), visible);
        }
        r.bytes = bytes;
        r.mime = QStringLiteral("image/avif");
        return r;
    }
    if (!estaCompleta(bytes, formato))
        throw noValida(QStringLiteral(u"%1 está incompleta: el archivo se cortó."), visible);
    const QSize tam = lector.size();
    if (!tam.isValid() || tam.isEmpty())
        throw noValida(QStringLiteral(u"%1 no es una imagen que se pueda abrir."), visible);
    // Estimated at 4 bytes per pixel. The cast comes before the product because int would
    // overflow: 50000 × 50000 × 4 is 10,000,000,000.
    const qint64 necesarios = qint64(tam.width()) * tam.height() * 4;
    // Qt gives the limit in megabytes, and 0 means no limit, hence the test for limite > 0 below.
    const qint64 limite = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    r.reducida = limite > 0 && necesarios > limite;
    if (r.reducida) {
        // Solo se achica, a la mitad, la cuarta parte…: lo que el lector de JPEG decodifica ya
        // reducido sin abrirla entera. Lo que quepa con holgura en el límite, y no más de
        // kLadoImagenReducida.
        const double tope = std::min(std::sqrt(double(limite) / double(necesarios)) * 0.9,
                                     double(kLadoImagenReducida) / std::max(tam.width(), tam.height()));
        // Memory grows with the area, so the limit on each side is a square root, with 0.9 as
        // margin. For 12000 × 9000 and a 128 MB limit, memory allows about 0.50 and the longest
        // side 4096 / 12000 = 0.34. The factor goes 1, 0.5, 0.25 and the image opens at 3000 ×
        // 2250.
        double factor = 1;
        while (factor > tope)
            factor /= 2;
        // Must be set before read(). The minimum of 1 keeps a thin image from getting an empty
        // size: a side of 3 at 0.25 would truncate to 0.
        lector.setScaledSize(QSize(std::max(1, int(tam.width() * factor)), std::max(1, int(tam.height() * factor))));
    }
    r.imagen = lector.read();
    if (r.imagen.isNull()) {
        if (r.reducida) throw noValida(QStringLiteral(u"%1 es demasiado grande para abrirse."), visible);
        throw noValida(QStringLiteral(u"%1 no es una imagen que se pueda abrir."), visible);
    }
    // The original bytes are handed on untouched, but only once read() has decoded them.
    if (!r.reducida) {
        r.bytes = bytes;
        r.mime = mimeDeFormato(formato == "jpg" ? QByteArray("jpeg") : formato);
        return r;
    }
    r.bytes = jpegSobreBlanco(r.imagen, kCalidadImagenReducida);
    if (r.bytes.isEmpty()) throw noValida(QStringLiteral(u"%1 es demasiado grande para abrirse."), visible);
    // Only the last extension is replaced: "a.b.png" becomes "a.b.jpg". A name such as ".png" has
    // no base and becomes "imagen.jpg".
    const QString base = QFileInfo(nombre).completeBaseName();
    r.nombre = (base.isEmpty() ? QStringLiteral("imagen") : base) + QStringLiteral(".jpg");
    r.mime = QStringLiteral("image/jpeg");
    return r;
}

namespace {

// La imagen preparada, o el texto de por qué no sirve. `ruta` vacía: los bytes no vienen de
// un archivo y la copia reducida no se escribe.
std::variant<ImagenElegida, QString> imagenOMotivo(const QByteArray& bytes, const QString& nombre,
                                                   const QString& ruta) {
    // ImagenNoValida must be caught first: it is also a std::exception, and the general handler
    // would replace its precise text. A failure while writing the temporary copy ends in the
    // general one.
    try {
        ImagenElegida r = prepararImagenElegida(bytes, nombre);
        if (!ruta.isEmpty()) r.ruta = r.reducida ? escribirBytesTemp(r.bytes, r.nombre, QStringLiteral("jpg")) : ruta;
        return r;
    } catch (const ImagenNoValida& e) {
        return e.texto();
    } catch (const std::exception&) {
        return QStringLiteral(u"No se pudo preparar «%1».").arg(nombre);
    }
}

// The parameters are taken by value so that they live in the coroutine frame while the task is
// suspended.
QCoro::Task<std::optional<ImagenElegida>> avisarSiNoSirve(QCoro::Task<std::variant<ImagenElegida, QString>> tarea,
                                                          QString tituloAviso, AvisoImagenElegida avisar) {
    std::variant<ImagenElegida, QString> r = co_await std::move(tarea);
    if (auto* texto = std::get_if<QString>(&r)) {
        if (avisar)
            avisar(*texto);
        else
            AppSnackbar::banner(tituloAviso, *texto);
        co_return std::nullopt;
    }
    co_return std::move(std::get<ImagenElegida>(r));
}

} // namespace

QCoro::Task<std::optional<ImagenElegida>> leerImagenElegida(QString ruta, QString tituloAviso,
                                                            AvisoImagenElegida avisar) {
    // The path is captured by copy, so the work does not depend on this coroutine's variables.
    // Backslashes are normalised only to extract the name; the file is opened with the path as
    // received.
    auto trabajo = [ruta]() -> std::variant<ImagenElegida, QString> {
        const QString nombre = QFileInfo(QString(ruta).replace(u'\\', u'/')).fileName();
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) return QStringLiteral(u"No se pudo leer «%1».").arg(nombre);
        return imagenOMotivo(f.readAll(), nombre, ruta);
    };
    auto tarea = avisarSiNoSirve(enSegundoPlano(std::move(trabajo)), std::move(tituloAviso), std::move(avisar));
    co_return co_await std::move(tarea);
}

QCoro::Task<std::optional<ImagenElegida>> revisarImagenElegida(QByteArray bytes, QString nombre, QString tituloAviso) {
    // The empty path tells imagenOMotivo not to write a temporary file, even when the image was
    // reduced.
    auto trabajo = [bytes = std::move(bytes), nombre] { return imagenOMotivo(bytes, nombre, QString()); };
    auto tarea = avisarSiNoSirve(enSegundoPlano(std::move(trabajo)), std::move(tituloAviso), {});
    co_return co_await std::move(tarea);
}

const QStringList& extensionesImagen() {
    static const QStringList l = {"jpg", "jpeg", "png", "webp", "avif", "gif", "bmp", "tif", "tiff", "apng"};
    return l;
}

std::optional<QString> mimeImagenPorExtension(const QString& extension) {
    // Wider than extensionesImagen: "pdf" has a type here but is not offered as an image.
    static const QHash<QString, QString> tabla = {
        {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"}, {"png", "image/png"},   {"webp", "image/webp"},
        {"avif", "image/avif"}, {"gif", "image/gif"},  {"bmp", "image/bmp"},   {"tif", "image/tiff"},
        {"tiff", "image/tiff"}, {"apng", "image/apng"}, {"pdf", "application/pdf"}};
    const auto it = tabla.constFind(extension.trimmed().toLower());
    if (it == tabla.constEnd()) return std::nullopt;
    return *it;
}

DelegadoCamara* DelegadoCamara::actual() {
    return delegado().get();
}

// Passing null uninstalls the delegate. The previous one loses this owner, so a pointer obtained
// earlier from actual() should not be kept.
void DelegadoCamara::poner(std::shared_ptr<DelegadoCamara> d) {
    delegado() = std::move(d);
}

QCoro::Task<std::optional<ArchivoElegido>> SelectorImagenes::tomarFoto(std::optional<double>, std::optional<int>) {
    if (auto* d = DelegadoCamara::actual()) co_return co_await d->tomarFoto();
    co_return std::nullopt;
}

QCoro::Task<QList<ArchivoElegido>> SelectorImagenes::elegirVarias(std::optional<int> limit, std::optional<double>,
                                                                  std::optional<int>) {
    QList<ArchivoElegido> r = co_await elegirConFilePicker(true);
    // The limit is applied after picking: 5 files with a limit of 3 leave the first 3. Zero or a
    // negative limit means no limit.
    if (limit && *limit > 0 && r.size() > *limit) r = r.mid(0, *limit);
    co_return r;
}

QCoro::Task<std::optional<ArchivoElegido>> seleccionarImagen(OrigenImagen origen, std::optional<double> maxWidth,
                                                             std::optional<int> imageQuality, SelectorImagenes* picker) {
    if (origen == OrigenImagen::galeria) co_return co_await seleccionarImagenGaleria(maxWidth, imageQuality, picker);
    // Lives in the coroutine frame, so the fallback picker stays valid until the awaited photo
    // finishes.
    SelectorImagenes propio;
    SelectorImagenes* s = picker ? picker : &propio;
    co_return co_await s->tomarFoto(maxWidth, imageQuality);
}

QCoro::Task<std::optional<ArchivoElegido>> seleccionarImagenGaleria(std::optional<double>, std::optional<int>,
                                                                    SelectorImagenes*) {
    const QList<ArchivoElegido> r = co_await elegirConFilePicker(false);
    // An empty list, as when nothing was chosen, becomes an empty optional.
    if (r.isEmpty()) co_return std::nullopt;
    co_return r.first();
}

QCoro::Task<QList<ArchivoElegido>> seleccionarImagenesGaleria(SelectorImagenes*, std::optional<int> limit,
                                                              std::optional<double>, std::optional<int>) {
    // En el escritorio siempre el selector de archivos, con varios a la vez.
    QList<ArchivoElegido> r = co_await elegirConFilePicker(true);
    if (limit && *limit > 0 && r.size() > *limit) r = r.mid(0, *limit);
    co_return r;
}

} // namespace nuvra
