#pragma once

#include "marco/repartir.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>

namespace nuvra {

// Cuántos hilos reparten un enParalelo, contando al que llama.
inline qsizetype hilosDeParalelo() {
    return std::clamp<qsizetype>(QThread::idealThreadCount() / 2, 1, 4);
}

// Los hilos que ayudan a enParalelo: un grupo propio, no el global de Qt. El hilo de la
// ventana arranca en el global su trabajo de fondo (decodificar la página que llegó) y toma
// su candado para hacerlo; si la preparación de la página anterior usara el mismo grupo, la
// ventana esperaría ese candado mientras el hilo de la base reparte tramos o un hilo del
// grupo termina el suyo, y en una máquina cargada quien lo tiene puede tardar en volver a
// correr. Tiene tantos hilos como tramos reparte un enParalelo, así que un tramo nunca
// queda en cola.
QThreadPool& grupoDeParalelo();

// Corre porIndice(i) para cada i de [0, n), repartido entre el hilo que llama y los hilos
// libres de grupoDeParalelo(), y vuelve cuando terminaron todos. Para el trabajo de
// procesador que acompaña a una escritura en el hilo de la base (armar el JSON de una página
// de artículos): ese hilo sí puede esperar; el de la ventana nunca. Un tramo que no halla
// hilo libre lo toma uno de los que corren, así nada espera en cola detrás de trabajo ajeno.
// porIndice solo lee lo compartido y escribe lo suyo (el lugar i de una salida ya
// dimensionada). La primera excepción de un tramo se vuelve a lanzar aquí.
template <class F> void enParalelo(qsizetype n, F porIndice) {
    if (n <= 0) return;
    constexpr qsizetype minimoPorTramo = 64;
    const qsizetype hilos = hilosDeParalelo();
    const qsizetype porTramo = std::max(minimoPorTramo, (n + hilos - 1) / hilos);
    repartirEnBloques(grupoDeParalelo(), (n + porTramo - 1) / porTramo, hilos - 1, [&](qsizetype tramo) {
        const qsizetype hasta = std::min(n, (tramo + 1) * porTramo);
        for (qsizetype i = tramo * porTramo; i < hasta; ++i)
            porIndice(i);
    });
}

} // namespace nuvra
