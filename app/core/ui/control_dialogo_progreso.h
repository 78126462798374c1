#pragma once

#include "core/ui/dialogo_kit.h"
#include "marco/http/peticion_http.h"

#include <QPointer>
#include <QProperty>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>

class QToolButton;

namespace nuvra {

class IndicadorCircular;
class TextoLineas;

// El usuario canceló la operación en el diálogo de progreso. Quien la corre la trata como
// un alto silencioso (sin aviso).
class OperacionCanceladaPorUsuario : public std::exception {
public:
    const char* what() const noexcept override { return "Operación cancelada por el usuario"; }
};

// Lo que se ve del diálogo de progreso: velo oscuro sobre la ventana y, al centro, la
// tarjeta con el indicador circular, el mensaje (tres líneas a lo sumo) y, si se pide, la
// marca de cancelar en la esquina. Es un widget aparte para poder mostrarlo también dentro
// de otra ventana.
class CapaProgreso : public QWidget {
    Q_OBJECT
public:
    explicit CapaProgreso(bool conCancelar, QWidget* parent = nullptr);

    // 0: indeterminado; 1..99 lleno hasta valor/100; 100 oculta cancelar.
    void ponerValor(int valor);
    void ponerTexto(const QString& texto);
    int valor() const { return valor_; }

Q_SIGNALS:
    void cancelar();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int valor_ = 0;
    IndicadorCircular* indicador_ = nullptr;
    TextoLineas* mensaje_ = nullptr;
    QToolButton* cancelar_ = nullptr;
};

// La ventana del diálogo de progreso. No se cierra con Esc ni tocando fuera; el valor 100
// la cierra sola 100 ms después.
class DialogoProgreso : public DialogoKit {
    Q_OBJECT
public:
    DialogoProgreso(QWidget* ventana, bool conCancelar, std::function<void()> alCancelar);

    void ponerValor(int valor);
    void ponerTexto(const QString& texto);
    CapaProgreso* capa() const { return capa_; }

    void reject() override {}

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    CapaProgreso* capa_ = nullptr;
    std::function<void()> alCancelar_;
};

// Maneja un diálogo de progreso: mensaje, fracción y cancelación. Cancelar pone una marca,
// cierra el diálogo y corta las peticiones lanzadas con cancelable() (terminan con el
// ErrorHttp `cancelado`); la tarea se detiene en su siguiente verificarNoCancelado(), que
// después de un corte así lanza OperacionCanceladaPorUsuario y deja la salida en silencio.
class ControlDialogoProgreso {
public:
    ControlDialogoProgreso() = default;
    ~ControlDialogoProgreso();
    ControlDialogoProgreso(const ControlDialogoProgreso&) = delete;
    ControlDialogoProgreso& operator=(const ControlDialogoProgreso&) = delete;

    struct OpcionesMostrar {
        bool mostrarCancelar = true;
        std::optional<double> progresoInicial;
        // Ventana sobre la que se abre; sin ella, la ventana principal.
        QWidget* context = nullptr;
    };

    QProperty<QString> mensaje;
    // Fracción 0..1, o ninguna.
    QProperty<std::optional<double>> progreso;

    // Cierra el diálogo que siguiera abierto, quita la marca de cancelado y abre uno nuevo.
    // Sin ventana a la vista no abre nada y el control trabaja sin diálogo.
    [[nodiscard]] QCoro::Task<> mostrar(QString mensaje, OpcionesMostrar opciones);
    [[nodiscard]] QCoro::Task<> mostrar(QString mensaje) { return mostrar(std::move(mensaje), OpcionesMostrar{}); }
    void actualizar(const QString& mensaje, std::optional<double> progreso = std::nullopt);
    [[nodiscard]] QCoro::Task<> cerrar();
    bool estaAbierto() const;
    bool cancelado() const { return cancelado_; }
    void verificarNoCancelado() const;
    // Llama a `crear` (que lanza peticiones HTTP y devuelve su tarea) de modo que cancelar el
    // diálogo corte en la red las que salen antes de su primera espera.
    template <class F> decltype(auto) cancelable(F&& crear) {
        return conCancelacionHttp(cancelacionHttp_, std::forward<F>(crear));
    }

    DialogoProgreso* dialogo() const { return dialogo_.data(); }

private:
    void cerrarAhora_();
    static int valor_(double fraccion);
    QString texto_() const;

    QPointer<DialogoProgreso> dialogo_;
    bool cancelado_ = false;
    std::shared_ptr<CancelacionHttp> cancelacionHttp_ = std::make_shared<CancelacionHttp>();
};

namespace detalle {
template <class> struct ValorTarea;
template <class T> struct ValorTarea<QCoro::Task<T>> { using tipo = T; };

// El control del diálogo compartido de conOverlayCarga mientras dure la llamada de más
// afuera.
std::weak_ptr<ControlDialogoProgreso>& controlCargaCompartido();
} // namespace detalle

// Corre la tarea bajo el diálogo de progreso compartido, sin cancelar. Si ya hay uno
// abierto, lo reutiliza: cambia su mensaje mientras corre la tarea y después lo devuelve
// como estaba. Solo la llamada que abrió el diálogo lo cierra.
template <class F, class Tarea = std::invoke_result_t<F&, ControlDialogoProgreso&>>
Tarea conOverlayCarga(QString mensaje, F tarea) {
    using T = typename detalle::ValorTarea<Tarea>::tipo;
    using Guardado = std::conditional_t<std::is_void_v<T>, bool, T>;
    std::optional<Guardado> resultado;
    std::exception_ptr error;

    if (auto compartido = detalle::controlCargaCompartido().lock(); compartido && compartido->estaAbierto()) {
        const QString previo = compartido->mensaje.value();
        compartido->actualizar(mensaje);
        // a mano: el diálogo vuelve a como estaba en toda salida, también al cerrarse el dueño.
        try {
            if constexpr (std::is_void_v<T>) {
                co_await tarea(*compartido);
                resultado = true;
            } else {
                resultado = co_await tarea(*compartido);
            }
        } catch (...) { // a mano: guarda la falla para devolver el mensaje previo antes de pasarla
            error = std::current_exception();
        }
        compartido->actualizar(previo);
    } else {
        auto control = std::make_shared<ControlDialogoProgreso>();
        detalle::controlCargaCompartido() = control;
        ControlDialogoProgreso::OpcionesMostrar op;
        op.mostrarCancelar = false;
        auto tarea2 = control->mostrar(mensaje, op);
        co_await std::move(tarea2);
        // a mano: el diálogo se cierra en toda salida, también al cerrarse el dueño.
        try {
            if constexpr (std::is_void_v<T>) {
                co_await tarea(*control);
                resultado = true;
            } else {
                resultado = co_await tarea(*control);
            }
        } catch (...) { // a mano: guarda la falla para cerrar el diálogo (una espera) antes de pasarla
            error = std::current_exception();
        }
        if (detalle::controlCargaCompartido().lock() == control) detalle::controlCargaCompartido().reset();
        co_await control->cerrar();
    }
    // a mano: la falla de la tarea sigue a quien espera, con el diálogo ya como estaba.
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) co_return std::move(*resultado);
}

// conOverlayCarga con una tarea que no usa el control.
template <class F, class Tarea = std::invoke_result_t<F&>>
Tarea conOverlayCargaSimple(F tarea, QString mensaje) {
    return conOverlayCarga(std::move(mensaje),
                           [tarea = std::move(tarea)](ControlDialogoProgreso&) mutable { return tarea(); });
}

} // namespace nuvra
