#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>
#include <QProperty>
#include <QThreadPool>
#include <memory>
#include <optional>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>
#include <utility>

namespace nuvra {

// Espera a que `futuro` termine y sigue siempre desde el ciclo de eventos, también si ya había
// terminado al llegar aquí: en una máquina ocupada el hilo de la ventana puede perder el
// procesador justo después de encargar el trabajo y hallarlo hecho al volver. Sin esto, lo que
// sigue a la espera corría unas veces dentro de quien la lanzó (un clic terminaba entero su
// trabajo antes de volver, con su indicador de ocupado ya apagado) y otras después, según la
// carga. Vuelve a lanzar la excepción que guardó el futuro.
inline QCoro::Task<> alTerminar(QFuture<void> futuro) {
    // El vigía avisa con un evento en cola aunque el futuro ya haya terminado.
    QFutureWatcher<void> vigia;
    vigia.setFuture(futuro);
    co_await qCoro(&vigia, &QFutureWatcherBase::finished);
    futuro.waitForFinished();
}

// Corre `trabajo` en el grupo de hilos de Qt y espera su resultado sin detener el ciclo de
// eventos. El trabajo solo puede leer datos propios (copias): nada de widgets ni del
// registro. Una excepción que escape del trabajo se vuelve a lanzar en quien espera.
// Quien llama pasa el trabajo en una variable con nombre, nunca como temporal dentro de la
// expresión co_await (g++ 12 destruye dos veces esos temporales).
// Con `grupo`, en ese grupo de hilos en lugar del de Qt: un trabajo que puede esperar su turno
// (la memoria de las imágenes) no ocupa los hilos del grupo común mientras espera.
template <class F>
auto enSegundoPlano(F trabajo, QThreadPool* grupo = nullptr) -> QCoro::Task<decltype(trabajo())> {
    using T = decltype(trabajo());
    // El resultado se mueve a quien espera, no se copia: copiar en el hilo de la ventana un
    // documento JSON grande costaría casi lo mismo que el trabajo que se apartó de él.
    auto resultado = std::make_shared<std::optional<T>>();
    auto promesa = std::make_shared<QPromise<void>>();
    QFuture<void> futuro = promesa->future();
    promesa->start();
    (grupo ? grupo : QThreadPool::globalInstance())->start([promesa, resultado, trabajo = std::move(trabajo)]() mutable {
        try {
            resultado->emplace(trabajo());
        } catch (...) {
            promesa->setException(std::current_exception());
        }
        promesa->finish();
    });
    auto fin = alTerminar(std::move(futuro));
    co_await std::move(fin);
    co_return std::move(**resultado);
}

// Suelta `valor` en el grupo de hilos de Qt, sin esperar: liberar una lista de cientos de
// miles de renglones lleva decenas de milisegundos. Solo para lo que puede destruirse fuera
// de la ventana (nada de QObject ni de QPixmap). Lo compartido (QList, QString) solo baja su
// cuenta: se libera donde suelte su última copia.
template <class T> void soltarEnSegundoPlano(T valor) {
    // El grupo pide una función que se pueda copiar: el valor va en una caja compartida.
    auto caja = std::make_shared<T>(std::move(valor));
    QThreadPool::globalInstance()->start([caja]() {
        T soltado = std::move(*caja);
    });
}

// Saca el valor de una propiedad sin avisar a nadie (su dueño se está cerrando) y lo deja
// vacío; el valor sacado se pasa a soltarEnSegundoPlano junto con las demás copias.
template <class T> T sacarDePropiedad(QProperty<T>& propiedad) {
    T valor = propiedad.valueBypassingBindings();
    propiedad.setValueBypassingBindings(T{});
    return valor;
}

} // namespace nuvra
