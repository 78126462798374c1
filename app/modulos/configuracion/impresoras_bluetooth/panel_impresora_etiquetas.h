#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace nuvra {

class ModuloImpresorasBluetoothController;
class SelectorImpresoraWindows;
struct ConfigImpresoraEtiquetas;

// La sección "Etiquetas" de la pantalla de impresoras: destino, impresora de Windows o de
// red, tamaño, contenido, ajustes TSPL y la etiqueta de prueba. No guarda nada propio: cada
// control guarda en el acto una configuración entera por el controlador, y el panel se
// vuelve a pintar con la configuración vigente.
class PanelImpresoraEtiquetas : public QWidget {
    Q_OBJECT
public:
    explicit PanelImpresoraEtiquetas(ModuloImpresorasBluetoothController& c, QWidget* parent = nullptr);

    void refrescar();

    // Separación entre etiquetas: entera sin decimales, si no con uno, y " mm".
    static QString textoGap(double mm);

private:
    struct FilaPaso {
        QToolButton* menos = nullptr;
        QLabel* valor = nullptr;
        QToolButton* mas = nullptr;
    };
    FilaPaso filaPaso_(QVBoxLayout* col, const QString& titulo, const QString& clave);
    void guardar_(const ConfigImpresoraEtiquetas& config);

    QPointer<ModuloImpresorasBluetoothController> c_;
    QButtonGroup* tipo_ = nullptr;
    QWidget* grupoSistema_ = nullptr;
    SelectorImpresoraWindows* selector_ = nullptr;
    QWidget* grupoRed_ = nullptr;
    QLineEdit* ip_ = nullptr;
    QLineEdit* puerto_ = nullptr;
    QPushButton* probarRed_ = nullptr;
    QList<QPushButton*> chips_;
    QWidget* grupoPersonalizado_ = nullptr;
    QLineEdit* ancho_ = nullptr;
    QLineEdit* alto_ = nullptr;
    QLabel* actual_ = nullptr;
    QCheckBox* precio_ = nullptr;
    QCheckBox* barras_ = nullptr;
    QWidget* grupoTspl_ = nullptr;
    FilaPaso gap_;
    FilaPaso densidad_;
    FilaPaso velocidad_;
    FilaPaso celda_;
    QButtonGroup* ecc_ = nullptr;
    QPushButton* prueba_ = nullptr;
};

} // namespace nuvra
