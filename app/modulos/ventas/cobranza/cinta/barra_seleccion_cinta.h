#pragma once

#include <QFrame>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;

namespace nuvra {

class AppButtonPrimary;
class CobranzaCintaController;

// Lo que muestra la barra de selección en un momento dado.
struct EstadoBarraSeleccionCinta {
    QString texto;
    bool conPrevia = false;
    bool puedeContinuar = false;
    bool puedePrevia = false;
    bool ocupada = false;
};

// La barra de abajo de los modos de facturar y de fusionar: el texto de lo elegido,
// "Cancelar", "Previa" (solo al facturar) y "Continuar". Ocupada, nada se puede tocar y
// "Continuar" muestra un indicador pequeño en lugar de su texto.
class BarraSeleccionCinta : public QFrame {
    Q_OBJECT
public:
    enum class Modo { facturar, fusionar };

    BarraSeleccionCinta(CobranzaCintaController& c, Modo modo, QWidget* parent = nullptr);

    // El estado que corresponde al controlador ahora.
    static EstadoBarraSeleccionCinta estadoDe(const CobranzaCintaController& c, Modo modo);

private:
    void poner_(const EstadoBarraSeleccionCinta& e);

    CobranzaCintaController& c_;
    Modo modo_;
    QLabel* texto_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QPushButton* previa_ = nullptr;
    AppButtonPrimary* continuar_ = nullptr;
};

} // namespace nuvra
