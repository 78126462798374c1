/*
 * Runs print jobs one after another in the background. Enqueuing adds a job to the observable list
 * and starts the processing loop if it is idle; the loop takes the oldest waiting job, drives its
 * channel and records the outcome in the job itself. Cancelling only changes the job's state or
 * raises a flag, which the printing coroutine reads between blocks. A shared life flag lets
 * suspended coroutines find out, without touching the service, that it has been destroyed.
 */
#include "core/impresion/cola_impresion_service.h"

#include "marco/alcance.h"
#include "marco/errores_globales.h"
#include "marco/lanzar.h"
#include "marco/registro.h"

#include <QTimer>
#include <exception>
#include <qcoro/qcorotimer.h>

namespace nuvra {

QString textoFalloImpresion(std::exception_ptr e) {
    return textoDeExcepcion(std::move(e), QStringLiteral("error desconocido"));
}

TrabajoImpresion::TrabajoImpresion(QString titulo_, QString destino_, BloquesImpresion bloques_,
                                   std::unique_ptr<CanalImpresion> canal_, std::optional<QByteArray> cierre)
    : titulo(std::move(titulo_))
    , destino(std::move(destino_))
    , bloques(std::move(bloques_))
    , canal(std::move(canal_))
    , cierreCancelacion(std::move(cierre)) {}

bool TrabajoImpresion::activo() const {
    const auto e = estado.value();
    return e == EstadoTrabajoImpresion::enCola || e == EstadoTrabajoImpresion::imprimiendo;
}

double TrabajoImpresion::progreso() const {
    // Avoids dividing by zero. Otherwise, 3 blocks sent out of 4 give 0.75.
    if (bloques.isEmpty()) return 1.0;
    return double(enviados.value()) / double(bloques.size());
}

ColaImpresionService::ColaImpresionService() = default;

ColaImpresionService::~ColaImpresionService() {
    *vivo_ = false;
}

ColaImpresionService& ColaImpresionService::compartida() {
    if (auto* c = buscarSiExiste<ColaImpresionService>()) return *c;
    return Registro::instancia().crear<ColaImpresionService>();
}

TrabajoImpresionPtr ColaImpresionService::encolar(BloquesImpresion bloques,
                                                  std::unique_ptr<CanalImpresion> canal, QString destino,
                                                  QString titulo,
                                                  std::optional<QByteArray> cierreCancelacion) {
    auto t = std::make_shared<TrabajoImpresion>(std::move(titulo), std::move(destino), std::move(bloques),
                                                std::move(canal), std::move(cierreCancelacion));
    // The list is copied, changed and assigned back whole, so that observers of the property are
    // notified.
    QList<TrabajoImpresionPtr> lista = trabajos.value();
    lista << t;
    trabajos = lista;
    recortarHistorial_();
    Q_EMIT trabajosCambiaron();
    // While the loop is running nothing needs launching, since it scans the list again after each
    // job and will find this one.
    if (!procesando_) lanzar(procesar_(), QStringLiteral(u"Impresión"));
    return t;
}

void ColaImpresionService::recortarHistorial_() {
    const QList<TrabajoImpresionPtr> lista = trabajos.value();
    qsizetype terminados = 0;
    for (const auto& t : lista)
        if (!t->activo()) ++terminados;
    if (terminados <= historialMaximo) return;
    // With 17 finished jobs and a limit of 15, sobran is 2. New jobs go at the end, so walking
    // from the front drops the two that were queued earliest. Active jobs are kept whatever their
    // position.
    qsizetype sobran = terminados - historialMaximo;
    QList<TrabajoImpresionPtr> quedan;
    for (const auto& t : lista) {
        if (sobran > 0 && !t->activo()) {
            --sobran;
            continue;
        }
        quedan << t;
    }
    trabajos = quedan;
}

void ColaImpresionService::cancelar(const TrabajoImpresionPtr& t) {
    if (!t) return;
    // A waiting job is cancelled at once, and the loop skips it because it is no longer enCola.
    // One being printed only gets the flag: imprimir_ must still send the closing bytes, close the
    // channel and set the final state. Finished jobs are left alone.
    if (t->estado.value() == EstadoTrabajoImpresion::enCola) {
        t->estado = EstadoTrabajoImpresion::cancelado;
        Q_EMIT trabajosCambiaron();
    } else if (t->estado.value() == EstadoTrabajoImpresion::imprimiendo) {
        t->cancelacionSolicitada = true;
    }
}

void ColaImpresionService::cancelarTodo() {
    // Walks a copy because cancelar emits a signal, and its handlers may change the list.
    const QList<TrabajoImpresionPtr> foto = trabajos.value();
    for (const auto& t : foto)
        cancelar(t);
}

void ColaImpresionService::limpiarTerminados() {
    QList<TrabajoImpresionPtr> quedan;
    for (const auto& t : trabajos.value())
        if (t->activo()) quedan << t;
    // Equal sizes mean nothing was removed, so observers are not woken.
    if (quedan.size() == trabajos.value().size()) return;
    trabajos = quedan;
    Q_EMIT trabajosCambiaron();
}

int ColaImpresionService::pendientes() const {
    // The job being printed counts too, not just those waiting.
    int n = 0;
    for (const auto& t : trabajos.value())
        if (t->activo()) ++n;
    return n;
}

TrabajoImpresionPtr ColaImpresionService::actual() const {
    for (const auto& t : trabajos.value())
        if (t->estado.value() == EstadoTrabajoImpresion::imprimiendo) return t;
    return nullptr;
}

QCoro::Task<> ColaImpresionService::procesar_() {
    if (procesando_) co_return;
    // Set before the first suspension, so an encolar call arriving while a job prints does not
    // start a second loop.
    procesando_ = true;
    const std::shared_ptr<bool> vivo = vivo_;
    try {
        for (;;) {
            TrabajoImpresionPtr siguiente;
            // The scan restarts from the front on every turn, which gives arrival order and picks
            // up jobs added or cancelled during the last print.
            for (const auto& t : trabajos.value())
                if (t->estado.value() == EstadoTrabajoImpresion::enCola) {
                    siguiente = t;
                    break;
                }
            if (!siguiente) break;
            auto corrida = imprimir_(siguiente);
            co_await std::move(corrida);
            // a mano: imprimir_ termina su trabajo aunque la cola se cierre (su catch también
            // recibe el cierre, para cerrar el canal que abrió): tras él se mira si la cola sigue.
            if (!*vivo) co_return;
            Q_EMIT trabajosCambiaron();
        }
    } catch (...) {
        // procesando_ is a member, so it may be written only while the service still exists.
        if (*vivo) procesando_ = false;
        throw;
    }
    // There is no suspension between the scan that found nothing and this line, so no job can be
    // queued unnoticed in between on the same thread.
    procesando_ = false;
}

// Cada fallo queda en el trabajo; el canal se cierra tras un abrir que salió bien aunque
// después algo falle, y el primer fallo es el que se anota.
QCoro::Task<> ColaImpresionService::imprimir_(TrabajoImpresionPtr t) {
    const std::shared_ptr<bool> vivo = vivo_;
    t->estado = EstadoTrabajoImpresion::imprimiendo;
    Q_EMIT trabajosCambiaron();
    std::exception_ptr fallo;
    // Tells a failed open, after which the channel must not be closed, from a later failure, after
    // which it must.
    bool abierto = false;
    try {
        auto apertura = t->canal->abrir();
        co_await std::move(apertura);
        abierto = true;
        for (const QByteArray& bloque : t->bloques) {
            // Cancellation takes effect between blocks: one already being sent is finished first,
            // and no further ones follow.
            if (t->cancelacionSolicitada.value()) break;
            auto envio = t->canal->enviar(bloque);
            co_await std::move(envio);
            // Counted only after the send completes, so a block that fails never shows as
            // progress.
            t->enviados = t->enviados.value() + 1;
            if (const auto intervalo = t->canal->pausa(); intervalo.count() > 0) {
                auto espera = nuvra::pausa(intervalo);
                co_await std::move(espera);
            }
        }
        // Checked after the loop as well, so a request made during the last block still sends the
        // closing bytes. If that send throws, the job ends in error, not cancelado.
        if (t->cancelacionSolicitada.value()) {
            const QByteArray cola = t->cierreCancelacion.value_or(cierreCancelacionEscPos());
            if (!cola.isEmpty()) {
                auto envio = t->canal->enviar(cola);
                co_await std::move(envio);
            }
        }
    } catch (...) {
        fallo = std::current_exception();
    }
    if (abierto) {
        // Closing may be what really prints, as in a channel that buffers, so its failure counts
        // when nothing failed earlier.
        try {
            auto cierre = t->canal->cerrar();
            co_await std::move(cierre);
        } catch (...) {
            if (!fallo) fallo = std::current_exception();
        }
    }
    if (!fallo) {
        t->estado = t->cancelacionSolicitada.value() ? EstadoTrabajoImpresion::cancelado
                                                     : EstadoTrabajoImpresion::terminado;
        co_return;
    }
    // The message is stored before the state changes, so whoever reacts to the error state already
    // finds the text.
    t->mensajeError = textoFalloImpresion(fallo);
    t->estado = EstadoTrabajoImpresion::error;
    // a mano: el catch de arriba también recibe el cierre de la cola, para cerrar el canal
    // abierto; el aviso de la falla solo va si la cola sigue.
    if (!*vivo || !alFallar) co_return;
    try {
        alFallar(*t);
    } catch (...) {
        // Un aviso que falla no detiene la cola.
    }
}

} // namespace nuvra
