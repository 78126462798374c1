/*
 * Serves thumbnails from memory and starts one download for those it lacks. A request ends at once
 * if its key already failed or is ready; otherwise its callback waits under that key while a
 * coroutine fetches the image. On finishing, the coroutine files the result as ready or failed and
 * then wakes those waiting.
 */
#include "core/ui/miniaturas_remotas.h"

#include "core/ui/imagen_segundo_plano.h"
#include "marco/lanzar.h"
#include "marco/resultado.h"

namespace nuvra {

MiniaturasRemotas::MiniaturasRemotas(QString lista, AlFallar alFallar)
    : lista_(std::move(lista))
    , alFallar_(std::move(alFallar)) {}

MiniaturasRemotas::Estado MiniaturasRemotas::pedir(const QString& direccion, const QSize& pixeles,
                                                   const QString& que, QObject* guardia,
                                                   std::function<void()> alLlegar, QImage* imagen) {
    const QString clave = direccion + QLatin1Char('@') + QString::number(pixeles.width());
    if (fallidas_.contains(clave)) return Estado::fallida;
    if (const auto it = listas_.constFind(clave); it != listas_.constEnd()) {
        if (imagen) *imagen = *it;
        return Estado::lista;
    }
    // Queued before launching, so a load that finishes at once still finds this callback.
    if (guardia && alLlegar) esperan_[clave].append({QPointer<QObject>(guardia), std::move(alLlegar)});
    if (!pedidas_.contains(clave)) {
        pedidas_.insert(clave);
        lanzar(cargar_(clave, direccion, pixeles, que), lista_);
    }
    return fallidas_.contains(clave) ? Estado::fallida : Estado::cargando;
}

QCoro::Task<> MiniaturasRemotas::cargar_(QString clave, QString direccion, QSize pixeles, QString que) {
    // Taken before suspending, because on resuming `this` may be gone and no member could be read.
    const std::weak_ptr<int> vida = vida_;
    auto descarga = descargarImagenRemota(direccion, pixeles);
    const auto imagen = co_await intentar(descarga);
    // a mano: las miniaturas no son un dueño, su descarga no se liga: la lista pudo cerrarse.
    if (vida.expired()) co_return;
    pedidas_.remove(clave);
    if (imagen) {
        if (listas_.size() >= kMaximoFotos) listas_.clear();
        listas_.insert(clave, *imagen);
    } else {
        fallidas_.insert(clave);
        if (alFallar_) alFallar_(imagen.fallo(), que, direccion);
    }
    // Taken out of the table before calling, so a callback that calls `pedir` again cannot alter
    // the list being walked.
    const auto avisar = esperan_.take(clave);
    for (const auto& [guardia, alLlegar] : avisar)
        if (guardia) alLlegar();
}

} // namespace nuvra
