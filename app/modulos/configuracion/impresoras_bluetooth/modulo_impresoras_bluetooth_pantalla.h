#pragma once

#include <QPointer>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace nuvra {

class ModuloImpresorasBluetoothController;
class SelectorImpresoraWindows;
class TarjetaColaImpresion;
class TarjetaPapelDriver;

// "/modulo-impresoras-bluetooth": la sección de tickets (destino, red, impresoras del
// sistema, papel, prueba, cajón y cola) y la de etiquetas.
class ModuloImpresorasBluetoothPantalla : public QWidget {
    Q_OBJECT
public:
    explicit ModuloImpresorasBluetoothPantalla(QWidget* parent = nullptr);

    // El lugar de la sección de etiquetas, para su panel.
    QWidget* seccionEtiquetas() const { return etiquetas_; }

private:
    void refrescar_();

    QPointer<ModuloImpresorasBluetoothController> c_;
    QButtonGroup* seccion_ = nullptr;
    QStackedWidget* pila_ = nullptr;
    QWidget* tickets_ = nullptr;
    QWidget* etiquetas_ = nullptr;
    QButtonGroup* tipo_ = nullptr;
    QWidget* grupoRed_ = nullptr;
    QLineEdit* ip_ = nullptr;
    QLineEdit* puerto_ = nullptr;
    QPushButton* probarRed_ = nullptr;
    SelectorImpresoraWindows* selectorTicket_ = nullptr;
    SelectorImpresoraWindows* selectorHoja_ = nullptr;
    QPushButton* buscarImpresoras_ = nullptr;
    QPushButton* probarHoja_ = nullptr;
    TarjetaPapelDriver* papel_ = nullptr;
    QPushButton* imprimirPrueba_ = nullptr;
    QCheckBox* cajon_ = nullptr;
    QLabel* subCajon_ = nullptr;
    QPushButton* probarCajon_ = nullptr;
    QWidget* grupoCola_ = nullptr;
    TarjetaColaImpresion* cola_ = nullptr;
};

} // namespace nuvra
