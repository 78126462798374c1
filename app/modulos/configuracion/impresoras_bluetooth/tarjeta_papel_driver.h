#pragma once

#include <QFrame>
#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace nuvra {

class ModuloImpresorasBluetoothController;

// "Papel y driver": ancho, negritas, márgenes, intensidad, trazo, envío directo, el modelo de
// cabezal con su densidad y velocidad, el autocorte y el perfil. Cada control guarda en el
// acto; la tarjeta se rehace con cada ajuste.
class TarjetaPapelDriver : public QFrame {
    Q_OBJECT
public:
    explicit TarjetaPapelDriver(ModuloImpresorasBluetoothController& c, QWidget* parent = nullptr);

    void refrescar();
    // "0.5 mm", "1 mm".
    static QString textoMargen(double mm);

private:
    QPointer<ModuloImpresorasBluetoothController> c_;
    QLabel* subAncho_ = nullptr;
    QButtonGroup* ancho_ = nullptr;
    QCheckBox* negritas_ = nullptr;
    QToolButton* menosIzq_ = nullptr;
    QToolButton* masIzq_ = nullptr;
    QLabel* valorIzq_ = nullptr;
    QToolButton* menosDer_ = nullptr;
    QToolButton* masDer_ = nullptr;
    QLabel* valorDer_ = nullptr;
    QButtonGroup* intensidad_ = nullptr;
    QCheckBox* engrosar_ = nullptr;
    QWidget* grupoDirecto_ = nullptr;
    QCheckBox* directo_ = nullptr;
    QComboBox* modelo_ = nullptr;
    QWidget* grupoDensidad_ = nullptr;
    QButtonGroup* densidad_ = nullptr;
    QWidget* grupoVelocidad_ = nullptr;
    QButtonGroup* velocidad_ = nullptr;
    QPushButton* probarModelos_ = nullptr;
    QWidget* giraModelos_ = nullptr;
    QCheckBox* autocorte_ = nullptr;
    QLabel* subAutocorte_ = nullptr;
    QWidget* grupoPerfil_ = nullptr;
    QComboBox* perfil_ = nullptr;
    QLabel* nombrePerfil_ = nullptr;
    QLabel* descripcionPerfil_ = nullptr;
};

} // namespace nuvra
