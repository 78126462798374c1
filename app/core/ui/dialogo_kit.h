#pragma once

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <any>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace nuvra {

// El tabulador y el foco inicial siguen el orden en que se lee un formulario (el de sus
// acomodos: arriba abajo, izquierda a derecha), no el orden en que se crearon sus controles.
// Una parte que se rehace después (un bloque reactivo, un resultado que llega) crea controles
// nuevos que Qt pone al final de su cadena de foco; por el acomodo quedan en su lugar.

// Los controles que toman el foco con el tabulador dentro de `raiz`, visibles y habilitados,
// en orden de lectura. Un control compuesto (un combo, un campo numérico, una lista) cuenta
// como uno; sus piezas internas no se recorren.
QList<QWidget*> controlesEnOrdenDeLectura(const QWidget* raiz);

// El primer campo donde se escribe (línea, área, combo, número, la opción marcada de un grupo)
// que no sea de solo lectura, en orden de lectura; nada si no hay.
QWidget* primerCampoDeCaptura(const QWidget* raiz);
// Si en `w` se escribe (línea, área, combo, número o la opción marcada de un grupo) y no es de
// solo lectura.
bool esCampoDeCaptura(const QWidget* w);

// Mueve el foco, que está dentro de `raiz`, al control siguiente o anterior en orden de
// lectura. Al pasar del último (o del primero): con `darVuelta` vuelve al otro extremo; sin
// él sale de `raiz` al control que sigue en la ventana. Falso si el foco no estaba en `raiz`.
bool moverFocoEnOrdenDeLectura(QWidget* raiz, bool siguiente, bool darVuelta);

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
//
// El teclado, como en una caja: al abrir, el foco va al primer campo donde se escribe (o, sin
// campos, al botón predeterminado); Enter fuera de un botón pulsa el botón predeterminado; el
// tabulador recorre los controles en orden de lectura y da vueltas dentro del diálogo.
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
    [[nodiscard]] static QCoro::Task<std::any> abrirYEsperar(DialogoKit* dialogo);

    void done(int resultado) override;

    // La capa abierta de más arriba, o nada.
    static DialogoKit* tope();

    // El botón que pulsa Enter: el que se marcó con setDefault(true) al abrir o, si no, el
    // único botón lleno (la acción principal) que se vea; nada con dos o más.
    QPushButton* botonPredeterminado() const;
    // Un diálogo en el que Enter no debe enviar nada (solo su botón confirma).
    void quitarBotonPredeterminado() { sinPredeterminado_ = true; }

    // Un formulario que abre para revisar lo que ya tiene (una edición) puede no poner el foco
    // en su primer campo: lo toma el diálogo (Esc y Enter siguen valiendo).
    void setFocoEnPrimerCampo(bool enPrimerCampo) { focoEnPrimerCampo_ = enPrimerCampo; }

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
    void darFocoInicial();
    [[nodiscard]] QCoro::Task<> guardarYCerrar_(std::any valor);

    Guardado guardado_;
    bool guardando_ = false;

    // Se borra con deleteLater: la última referencia puede soltarse dentro de su propia
    // señal, al terminar la corrutina que espera.
    std::shared_ptr<Estado> estado_{new Estado, [](Estado* e) { e->deleteLater(); }};
    QPointer<QWidget> ventana_;
    QPointer<QWidget> focoPrevio_;
    QPointer<QPushButton> predeterminado_;
    bool focoEnPrimerCampo_ = true;
    bool sinPredeterminado_ = false;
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
