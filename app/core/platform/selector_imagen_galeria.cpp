#include "core/platform/selector_imagen_galeria.h"

#include "core/platform/plataforma_archivos.h"

#include <QHash>

namespace nuvra {

namespace {

std::shared_ptr<DelegadoCamara>& delegado() {
    static std::shared_ptr<DelegadoCamara> d;
    return d;
}

QCoro::Task<QList<ArchivoElegido>> elegirConFilePicker(bool varios) {
    auto tarea = PlataformaArchivos::actual().elegirArchivos(extensionesImagen(), varios);
    const QStringList rutas = co_await std::move(tarea);
    QList<ArchivoElegido> r;
    for (const QString& ruta : rutas) {
        if (ruta.trimmed().isEmpty()) continue;
        const QString nombre = QString(ruta).replace(u'\\', u'/').section(u'/', -1);
        const QString ext = nombre.contains(u'.') ? nombre.section(u'.', -1) : QString();
        r.append({ruta, mimeImagenPorExtension(ext)});
    }
    co_return r;
}

} // namespace

const QStringList& extensionesImagen() {
    static const QStringList l = {"jpg", "jpeg", "png", "webp", "avif", "gif", "bmp", "tif", "tiff", "apng"};
    return l;
}

std::optional<QString> mimeImagenPorExtension(const QString& extension) {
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
    if (limit && *limit > 0 && r.size() > *limit) r = r.mid(0, *limit);
    co_return r;
}

QCoro::Task<std::optional<ArchivoElegido>> seleccionarImagen(OrigenImagen origen, std::optional<double> maxWidth,
                                                             std::optional<int> imageQuality, SelectorImagenes* picker) {
    if (origen == OrigenImagen::galeria) co_return co_await seleccionarImagenGaleria(maxWidth, imageQuality, picker);
    SelectorImagenes propio;
    SelectorImagenes* s = picker ? picker : &propio;
    co_return co_await s->tomarFoto(maxWidth, imageQuality);
}

QCoro::Task<std::optional<ArchivoElegido>> seleccionarImagenGaleria(std::optional<double>, std::optional<int>,
                                                                    SelectorImagenes*) {
    const QList<ArchivoElegido> r = co_await elegirConFilePicker(false);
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
