#pragma once

#include <QWidget>

namespace nuvra {

// ¿Va la barra del shell bajo la pantalla? Con sesión, con el shell de ventas activo y
// fuera del arranque, el inicio de sesión y la consola.
bool debeMostrarBarraNavegacionGlobal();

// Lo que la aplicación raíz pone en lugar de cada página: la página con la barra global
// debajo (que se muestra u oculta sola según la regla), o nada sin página.
QWidget* envolverConBarraNavegacionGlobal(QWidget* child);

// La barra inferior del shell bajo cualquier pantalla: marca la pestaña del shell y, al
// tocar otra, deja en segundo plano la pantalla abierta antes de ir a ella. Sin que la
// regla se cumpla no dibuja nada.
class BarraNavegacionGlobal : public QWidget {
    Q_OBJECT
public:
    explicit BarraNavegacionGlobal(QWidget* parent = nullptr);

    // Vuelve a decidir si se ve (la aplicación lo llama tras cada cambio de ruta).
    void reevaluar();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void construir_();

    QWidget* barra_ = nullptr;
};

} // namespace nuvra
