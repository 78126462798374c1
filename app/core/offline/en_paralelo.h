#pragma once

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <exception>
#include <mutex>

namespace nuvra {

// Corre porIndice(i) para cada i de [0, n), repartido entre el hilo que llama y los hilos
// libres del grupo de Qt, y vuelve cuando terminaron todos. Para el trabajo de procesador
// que acompaña a una escritura en el hilo de la base (armar el JSON de una página de
// artículos): ese hilo sí puede esperar; el de la ventana nunca. Un tramo que no halla hilo
// libre corre en el que llama, así nada espera en cola detrás de trabajo ajeno. porIndice
// solo lee lo compartido y escribe lo suyo (el lugar i de una salida ya dimensionada). La
// primera excepción de un tramo se vuelve a lanzar aquí.
template <class F> void enParalelo(qsizetype n, F porIndice) {
    if (n <= 0) return;
    constexpr qsizetype minimoPorTramo = 64;
    const qsizetype hilos = std::clamp<qsizetype>(QThread::idealThreadCount() / 2, 1, 4);
    const qsizetype porTramo = std::max(minimoPorTramo, (n + hilos - 1) / hilos);
    QSemaphore terminados;
    std::mutex candado;
    std::exception_ptr error;
    auto correr = [&](qsizetype desde) {
        try {
            const qsizetype hasta = std::min(n, desde + porTramo);
            for (qsizetype i = desde; i < hasta; ++i)
                porIndice(i);
        } catch (...) {
            const std::lock_guard<std::mutex> l(candado);
            if (!error) error = std::current_exception();
        }
    };
    int lanzados = 0;
    for (qsizetype desde = porTramo; desde < n; desde += porTramo) {
        if (QThreadPool::globalInstance()->tryStart([&correr, &terminados, desde] {
                correr(desde);
                terminados.release();
            }))
            ++lanzados;
        else
            correr(desde);
    }
    correr(0);
    terminados.acquire(lanzados);
    if (error) std::rethrow_exception(error);
}

} // namespace nuvra
