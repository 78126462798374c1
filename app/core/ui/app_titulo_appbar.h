#pragma once

#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;

namespace nuvra {

// Lo que la barra de título necesita del navegador de la ventana principal. Lo pone el
// navegador al arrancar; sin él la barra no ofrece ni «volver» ni «inicio».
struct EnlaceNavegacionBarra {
    std::function<bool()> puedeVolver;
    // Nombre de la ruta en pantalla, con su consulta si la tiene.
    std::function<QString()> rutaActual;
    std::function<void()> volver;
    // Reemplaza toda la pila de navegación por la pantalla raíz "/".
    std::function<void()> irAlInicio;
};

// La barra de título de todas las páginas: botón inicial (el explícito, «Inicio» cuando no
// hay a dónde volver, o «volver»), el título a la izquierda y las acciones a la derecha.
class AppTituloAppbar : public QFrame {
    Q_OBJECT
public:
    struct Opciones {
        QList<QWidget*> acciones;
        QWidget* botonInicial = nullptr;
        // Si la barra puede poner un botón inicial propio («volver» o «Inicio»).
        bool botonInicialPropio = true;
        int altoBarra = 44;
        std::optional<QColor> fondo;
        std::optional<QColor> frente;
        // Nombre de la ruta de la página; vacío: la ruta actual del navegador.
        QString ruta;
    };

    explicit AppTituloAppbar(const QString& titulo, QWidget* parent = nullptr);
    AppTituloAppbar(const QString& titulo, const Opciones& opciones, QWidget* parent = nullptr);

    QLabel* etiquetaTitulo() const { return titulo_; }
    void setTitulo(const QString& titulo);
    QSize sizeHint() const override;

    // Si corresponde el botón «Inicio»: la barra puede poner botón propio, hay navegador y
    // no puede volver, y la ruta (sin consulta, recortada) no es vacía ni una de las que ya
    // son el inicio.
    static bool ofreceBotonInicio(bool botonInicialPropio, bool hayNavegador, bool puedeVolver,
                                  const QString& ruta);

    static void ponerNavegacion(std::optional<EnlaceNavegacionBarra> enlace);
    static const std::optional<EnlaceNavegacionBarra>& navegacion();

private:
    void construirBotonInicial();
    void aplicarColores();

    Opciones opciones_;
    QLabel* titulo_ = nullptr;
    QHBoxLayout* fila_ = nullptr;
    QWidget* inicial_ = nullptr;
};

} // namespace nuvra
