#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <memory>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>
#include <utility>

namespace nuvra {

// Corre `trabajo` en el grupo de hilos de Qt y espera su resultado sin detener el ciclo de
// eventos. El trabajo solo puede leer datos propios (copias): nada de widgets ni del
// registro. Una excepción que escape del trabajo se vuelve a lanzar en quien espera.
// Quien llama pasa el trabajo en una variable con nombre, nunca como temporal dentro de la
// expresión co_await (g++ 12 destruye dos veces esos temporales).
template <class F> auto enSegundoPlano(F trabajo) -> QCoro::Task<decltype(trabajo())> {
    using T = decltype(trabajo());
    auto promesa = std::make_shared<QPromise<T>>();
    QFuture<T> futuro = promesa->future();
    promesa->start();
    QThreadPool::globalInstance()->start([promesa, trabajo = std::move(trabajo)]() mutable {
        try {
            promesa->addResult(trabajo());
        } catch (...) {
            promesa->setException(std::current_exception());
        }
        promesa->finish();
    });
    co_return co_await futuro;
}

} // namespace nuvra
