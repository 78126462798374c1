#pragma once

#include <QDialog>
#include <QPointer>
#include <any>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Lo que la corrutina que espera un diálogo necesita saber, y que sobrevive al diálogo.
// Quien espera lo hace en la señal `listo` y no en finished del diálogo: QCoro reanuda por
// una conexión en cola atada al objeto emisor, y un diálogo destruido junto con su ventana
// dejaría la espera colgada para siempre.
class EstadoDialogo : public QObject {
    Q_OBJECT
public:
    std::any resultado;
    bool terminado = false;
Q_SIGNALS:
    void listo();
};

// Base de los diálogos del programa: una capa dentro de la ventana principal que la cubre
// entera y la sigue si cambia de tamaño, como una página encima de las pantallas. Mientras
// está abierta se queda con el ratón, el teclado y los atajos. Sin ventana es una ventana
// modal aparte. Nunca se abre con exec(): se muestra y se espera su señal finished.
class DialogoKit : public QDialog {
    Q_OBJECT
public:
    using Estado = EstadoDialogo;

    // `translucido`: la capa no pinta fondo propio (capas con velo oscuro).
    DialogoKit(QWidget* ventana, bool translucido);
    ~DialogoKit() override;

    std::shared_ptr<Estado> estado() const { return estado_; }

    // Cierra con un resultado (o sin él, con un std::any vacío).
    void cerrarCon(std::any valor);

    // Un diálogo que manda dinero o un registro no se cierra antes de la respuesta: aceptarlo
    // (cerrar con un valor) corre `guardado` con ese valor mientras sigue abierto, y solo se
    // cierra con el valor si guardó (true). Si no, queda como estaba, con lo tecleado, y quien
    // guarda ya dijo la falla. Cancelar (cerrar sin valor) no espera. Otro aceptar mientras
    // guarda se rechaza y se dice por qué.
    using Guardado = std::function<QCoro::Task<bool>(std::any valor)>;
    void guardarAntesDeCerrar(Guardado guardado) { guardado_ = std::move(guardado); }
    bool guardando() const { return guardando_; }

    // Muestra el diálogo, modal para su ventana, y espera a que se cierre. El diálogo se
    // borra solo al terminar. Si alguien lo destruye antes, la espera termina sin valor.
    static QCoro::Task<std::any> abrirYEsperar(DialogoKit* dialogo);

    void done(int resultado) override;

    // La capa abierta de más arriba, o nada.
    static DialogoKit* tope();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void hideEvent(QHideEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool focusNextPrevChild(bool siguiente) override;

Q_SIGNALS:
    void guardandoCambio(bool guardando);

private:
    void cubrirVentana();
    QCoro::Task<> guardarYCerrar_(std::any valor);

    Guardado guardado_;
    bool guardando_ = false;

    // Se borra con deleteLater: la última referencia puede soltarse dentro de su propia
    // señal, al terminar la corrutina que espera.
    std::shared_ptr<Estado> estado_{new Estado, [](Estado* e) { e->deleteLater(); }};
    QPointer<QWidget> ventana_;
    QPointer<QWidget> focoPrevio_;
};

// El guardado del kit para un diálogo que acepta con un T: lee el valor aceptado y lo pasa a
// `guardar`. Un valor de otro tipo no tiene nada que guardar y cierra.
template <class T> DialogoKit::Guardado guardadoQueLee(std::function<QCoro::Task<bool>(T)> guardar) {
    return [guardar = std::move(guardar)](std::any valor) -> QCoro::Task<bool> {
        const T* leido = std::any_cast<T>(&valor);
        if (!leido) co_return true;
        auto tarea = guardar(*leido);
        co_return co_await std::move(tarea);
    };
}

} // namespace nuvra
