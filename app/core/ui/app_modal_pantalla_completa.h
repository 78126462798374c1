#pragma once

#include "core/ui/dialogo_kit.h"

#include <QList>
#include <QString>
#include <any>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace nuvra {

class AppTituloAppbar;
class PaginaModal;

using ConstructorContenidoModal = std::function<QWidget*(PaginaModal&)>;
using ConstructorAccionesModal = std::function<QList<QWidget*>(PaginaModal&)>;
using AlCerrarModal = std::function<QCoro::Task<std::any>()>;

// La página modal que cubre la ventana: barra con el título y una cruz para cerrar, y
// debajo el contenido. El contenido la cierra con un valor (cerrarCon); la cruz, Esc y el
// cierre de la ventana piden cerrarla (intentarCerrar).
class PaginaModal : public DialogoKit {
    Q_OBJECT
public:
    PaginaModal(QWidget* ventana, const QString& titulo, ConstructorContenidoModal contenido,
                ConstructorAccionesModal accionesBarra, AlCerrarModal alCerrar);

    AppTituloAppbar* barra() const { return barra_; }

    // Con alCerrar: lo espera y cierra con su valor; si falla, la página sigue abierta.
    // Sin alCerrar: cierra sin valor. Mientras un cierre está en curso, no hace nada.
    void intentarCerrar();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    [[nodiscard]] static QCoro::Task<> correrAlCerrar(QPointer<PaginaModal> pagina, AlCerrarModal alCerrar);

    AppTituloAppbar* barra_ = nullptr;
    AlCerrarModal alCerrar_;
    bool cerrando_ = false;
};

namespace detalle {
template <class T> std::optional<T> comoOpcional(const std::any& valor) {
    if (const T* v = std::any_cast<T>(&valor)) return *v;
    return std::nullopt;
}
template <class T> QCoro::Task<std::any> envolverAlCerrar(std::function<QCoro::Task<std::optional<T>>()> f) {
    std::optional<T> v = co_await f();
    co_return v ? std::any(std::move(*v)) : std::any();
}
} // namespace detalle

// Las páginas modales a pantalla completa de formularios, selectores y vistas previas.
// Sin ventana donde abrir, terminan al momento sin valor.
class AppModalPantallaCompleta {
public:
    AppModalPantallaCompleta() = delete;

    template <class T> struct Opciones {
        ConstructorAccionesModal accionesBarra;
        // Su valor es el resultado cuando el usuario cierra la página.
        std::function<QCoro::Task<std::optional<T>>()> alCerrar;
        QWidget* context = nullptr;
    };

    template <class T>
    [[nodiscard]] static QCoro::Task<std::optional<T>> mostrar(ConstructorContenidoModal contenido, QString titulo,
                                                 Opciones<T> opciones = {}) {
        AlCerrarModal alCerrar;
        if (opciones.alCerrar) {
            alCerrar = [f = opciones.alCerrar] { return detalle::envolverAlCerrar<T>(f); };
        }
        auto tarea = mostrarSinTipo(std::move(contenido), std::move(titulo),
                                    std::move(opciones.accionesBarra), std::move(alCerrar), opciones.context);
        const std::any r = co_await std::move(tarea);
        co_return detalle::comoOpcional<T>(r);
    }

    // El contenido con desplazamiento y márgenes, una línea divisoria y al pie las
    // acciones alineadas a la derecha (pasan a otro renglón si no caben).
    template <class T>
    [[nodiscard]] static QCoro::Task<std::optional<T>> mostrarConAcciones(ConstructorAccionesModal acciones,
                                                            ConstructorContenidoModal contenido,
                                                            QString titulo, QWidget* context = nullptr) {
        auto tarea = mostrarSinTipo(cuerpoConAcciones(std::move(acciones), std::move(contenido)),
                                    std::move(titulo), {}, {}, context);
        const std::any r = co_await std::move(tarea);
        co_return detalle::comoOpcional<T>(r);
    }

    [[nodiscard]] static QCoro::Task<std::any> mostrarSinTipo(ConstructorContenidoModal contenido, QString titulo,
                                                ConstructorAccionesModal accionesBarra,
                                                AlCerrarModal alCerrar, QWidget* context);

    // El cuerpo de mostrarConAcciones, también para quien arme la página a mano.
    static ConstructorContenidoModal cuerpoConAcciones(ConstructorAccionesModal acciones,
                                                       ConstructorContenidoModal contenido);
};

} // namespace nuvra
