// Las fotos del formulario de artículo: hasta 20 huecos, cada uno con una imagen guardada o
// una elegida aquí y aún sin subir.
#include "core/permissions/app_permission_service.h"
#include "core/platform/selector_imagen_galeria.h"
#include "marco/registro.h"
#include "modulos/articulos/agregar_articulos/agregar_articulos_controller.h"

#include <QFile>
#include <QPointer>

namespace nuvra {

namespace {

// El tipo de la imagen: el que dio el selector, si no el de la extensión del último tramo
// de la ruta (los tramos se separan con "/" o con "\").
std::optional<QString> mimeHuecoArticulo(const ArchivoElegido& a) {
    if (a.mime && !a.mime->trimmed().isEmpty()) return a.mime;
    const QString unificada = QString(a.ruta).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString nombre = unificada.section(QLatin1Char('/'), -1);
    const qsizetype punto = nombre.lastIndexOf(QLatin1Char('.'));
    if (punto < 0) return std::nullopt;
    return mimeImagenPorExtension(nombre.mid(punto + 1));
}

QByteArray bytesHuecoArticulo(const QString& ruta) {
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

HuecoImagenArticulo huecoNuevoArticulo(const ArchivoElegido& elegido, QByteArray bytes) {
    HuecoImagenArticulo h;
    h.rutaLocal = elegido.ruta;
    h.archivo = std::make_shared<const ArchivoElegido>(elegido);
    h.bytes = std::move(bytes);
    h.mime = mimeHuecoArticulo(elegido);
    return h;
}

} // namespace

QList<std::optional<QString>> AgregarArticulosController::rutasImagenLocal() const {
    QList<std::optional<QString>> l;
    for (const auto& h : huecosImagen.value())
        l.push_back(h.rutaLocal);
    return l;
}

QList<std::optional<qint64>> AgregarArticulosController::idsRecursoImagen() const {
    QList<std::optional<qint64>> l;
    for (const auto& h : huecosImagen.value())
        l.push_back(h.idRecurso);
    return l;
}

QList<std::optional<QString>> AgregarArticulosController::urlsImagenRemota() const {
    QList<std::optional<QString>> l;
    for (const auto& h : huecosImagen.value())
        l.push_back(h.urlRemota);
    return l;
}

void AgregarArticulosController::cargarImagenesGuardadas_(const ArticuloListaItem& a) {
    QList<HuecoImagenArticulo> huecos;
    for (const auto& img : a.imagenes()) {
        if (huecos.size() >= maxImagenes) break;
        HuecoImagenArticulo h;
        h.idRecurso = img.idRecurso;
        h.urlRemota = img.url;
        huecos.push_back(std::move(h));
    }
    huecosImagen = huecos;
    imagenesModificadas = false;
    redibujar_();
}

QCoro::Task<bool> AgregarArticulosController::permisoGaleriaOk_() {
    bool ok = true;
    if (dialogos_.permisoGaleria) {
        auto pregunta = dialogos_.permisoGaleria();
        ok = co_await std::move(pregunta);
    } else if (auto* permisos = buscarSiExiste<AppPermissionService>()) {
        auto pregunta = permisos->solicitarGaleria();
        ok = co_await std::move(pregunta);
    }
    if (!ok)
        _avisar(QStringLiteral("Permisos"), QStringLiteral("Se requiere permiso de galeria para seleccionar imagenes"));
    co_return ok;
}

QCoro::Task<> AgregarArticulosController::agregarImagenes() {
    if (cantidadImagenes() >= maxImagenes) {
        _avisar(QStringLiteral("Imagen"), QStringLiteral(u"Máximo 20 fotos por producto."));
        co_return;
    }
    QPointer<AgregarArticulosController> yo(this);
    auto permiso = permisoGaleriaOk_();
    const bool ok = co_await std::move(permiso);
    if (!yo || !vivo_() || !ok) co_return;
    auto seleccion = seleccionarImagenesGaleria(selectorImagenes_);
    const QList<ArchivoElegido> elegidas = co_await std::move(seleccion);
    if (!yo || !vivo_() || elegidas.isEmpty()) co_return;
    // El lugar se cuenta de nuevo: mientras se elegía pudo cambiar la tira.
    const int lugar = std::max(0, maxImagenes - cantidadImagenes());
    const QList<ArchivoElegido> tomadas = elegidas.mid(0, lugar);
    QList<HuecoImagenArticulo> huecos = huecosImagen.value();
    for (const auto& e : tomadas)
        huecos.push_back(huecoNuevoArticulo(e, bytesHuecoArticulo(e.ruta)));
    huecosImagen = huecos;
    imagenesModificadas = true;
    redibujar_();
    const int total = cantidadImagenes();
    if (tomadas.size() < elegidas.size()) {
        _avisar(QStringLiteral("Imagen"),
                QStringLiteral("Solo se agregaron %1: máximo 20 fotos por producto.").arg(tomadas.size()));
    } else if (tomadas.size() == 1) {
        _avisar(QStringLiteral("Imagen"), QStringLiteral("Foto %1 lista (hasta 20)").arg(total));
    } else {
        _avisar(QStringLiteral("Imagen"),
                QStringLiteral("%1 fotos listas (%2 de %3)").arg(tomadas.size()).arg(total).arg(maxImagenes));
    }
}

QCoro::Task<> AgregarArticulosController::seleccionarImagen(int indice) {
    if (indice == cantidadImagenes()) {
        co_await agregarImagenes();
        co_return;
    }
    if (indice < 0 || indice > cantidadImagenes()) co_return;
    QPointer<AgregarArticulosController> yo(this);
    auto permiso = permisoGaleriaOk_();
    const bool ok = co_await std::move(permiso);
    if (!yo || !vivo_() || !ok) co_return;
    auto seleccion = seleccionarImagenGaleria({}, {}, selectorImagenes_);
    const std::optional<ArchivoElegido> elegido = co_await std::move(seleccion);
    // El hueco pudo quitarse mientras se elegía.
    if (!elegido || !yo || !vivo_() || indice >= cantidadImagenes()) co_return;
    QByteArray bytes = bytesHuecoArticulo(elegido->ruta);
    if (indice >= cantidadImagenes()) co_return;
    QList<HuecoImagenArticulo> huecos = huecosImagen.value();
    huecos[indice] = huecoNuevoArticulo(*elegido, std::move(bytes));
    huecosImagen = huecos;
    imagenesModificadas = true;
    redibujar_();
    _avisar(QStringLiteral("Imagen"), QStringLiteral("Foto %1 lista (hasta 20)").arg(indice + 1));
}

void AgregarArticulosController::limpiarHuecoImagen(int indice) {
    if (indice < 0 || indice >= cantidadImagenes()) return;
    QList<HuecoImagenArticulo> huecos = huecosImagen.value();
    huecos.removeAt(indice);
    huecosImagen = huecos;
    imagenesModificadas = true;
    redibujar_();
}

void AgregarArticulosController::limpiarImagenesHuecos() {
    huecosImagen = QList<HuecoImagenArticulo>{};
    imagenesModificadas = false;
    redibujar_();
}

} // namespace nuvra
