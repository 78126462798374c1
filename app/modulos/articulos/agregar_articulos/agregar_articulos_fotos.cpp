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

// Un hueco con la imagen ya comprobada: su tipo es el de sus bytes, y su ruta la de la copia
// reducida cuando hubo que reducirla.
HuecoImagenArticulo huecoNuevoArticulo(ImagenElegida imagen) {
    HuecoImagenArticulo h;
    h.rutaLocal = imagen.ruta;
    h.archivo = std::make_shared<const ArchivoElegido>(ArchivoElegido{imagen.ruta, imagen.mime});
    h.bytes = std::move(imagen.bytes);
    h.mime = imagen.mime;
    return h;
}

} // namespace

// Lo que no sirve como imagen se dice por el canal de avisos del formulario (sobre su
// diálogo, si lo hay).
AvisoImagenElegida AgregarArticulosController::avisoImagen_(QPointer<AgregarArticulosController> yo) {
    return [yo](const QString& texto) {
        if (yo) yo->_avisar(QStringLiteral("Imagen"), texto);
    };
}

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
    auto permiso = permisoGaleriaOk_();
    const bool ok = co_await std::move(permiso);
    if (!ok) co_return;
    auto seleccion = seleccionarImagenesGaleria(selectorImagenes_);
    const QList<ArchivoElegido> elegidas = co_await std::move(seleccion);
    if (elegidas.isEmpty()) co_return;
    // El lugar se cuenta de nuevo: mientras se elegía pudo cambiar la tira.
    const int lugar = std::max(0, maxImagenes - cantidadImagenes());
    const QList<ArchivoElegido> tomadas = elegidas.mid(0, lugar);
    // Lo que no es una imagen se queda fuera con su aviso.
    QList<HuecoImagenArticulo> nuevos;
    for (const auto& e : tomadas) {
        auto lectura = leerImagenElegida(e.ruta, QStringLiteral("Imagen"), avisoImagen_(this));
        std::optional<ImagenElegida> imagen = co_await std::move(lectura);
        if (imagen) nuevos.push_back(huecoNuevoArticulo(std::move(*imagen)));
    }
    if (nuevos.isEmpty()) co_return;
    const bool rechazadas = nuevos.size() < tomadas.size();
    QList<HuecoImagenArticulo> huecos = huecosImagen.value();
    const qsizetype cabenAun = std::max<qsizetype>(0, maxImagenes - huecos.size());
    huecos.append(nuevos.mid(0, cabenAun));
    huecosImagen = huecos;
    imagenesModificadas = true;
    redibujar_();
    const int total = cantidadImagenes();
    // El aviso de la que no se pudo abrir queda a la vista.
    if (rechazadas) co_return;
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
    auto permiso = permisoGaleriaOk_();
    const bool ok = co_await std::move(permiso);
    if (!ok) co_return;
    auto seleccion = seleccionarImagenGaleria({}, {}, selectorImagenes_);
    const std::optional<ArchivoElegido> elegido = co_await std::move(seleccion);
    // El hueco pudo quitarse mientras se elegía.
    if (!elegido || indice >= cantidadImagenes()) co_return;
    auto lectura = leerImagenElegida(elegido->ruta, QStringLiteral("Imagen"), avisoImagen_(this));
    std::optional<ImagenElegida> imagen = co_await std::move(lectura);
    if (!imagen || indice >= cantidadImagenes()) co_return;
    QList<HuecoImagenArticulo> huecos = huecosImagen.value();
    huecos[indice] = huecoNuevoArticulo(std::move(*imagen));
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
