/*
 * Declares the cable label screen, which keeps pointers to the widgets it has to refresh and
 * leaves the label data to its controller.
 */
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace nuvra {

class EtiquetasCableController;
class HistorialEtiquetasCableVista;
class IndicadorCircular;

// "/etiquetas-cable": la impresora, el diseño con su vista previa y el historial.
class EtiquetasCablePantalla : public QWidget {
    Q_OBJECT
public:
    explicit EtiquetasCablePantalla(QWidget* parent = nullptr);
    ~EtiquetasCablePantalla() override;

private:
    QWidget* vistaImpresora_();
    QWidget* vistaDisenar_();
    void refrescar_();

    // Turns null by itself if the controller goes first, so handlers test it.
    QPointer<EtiquetasCableController> c_;
    // These raw pointers do not own anything: the widgets belong to their Qt parents.
    QTabWidget* pestanas_ = nullptr;
    QWidget* tarjetaEdicion_ = nullptr;
    QLabel* textoEdicion_ = nullptr;
    QLineEdit* linea1_ = nullptr;
    QLineEdit* linea2_ = nullptr;
    QCheckBox* dobleCara_ = nullptr;
    // Points to a preview class private to the source, hence the base type here.
    QLabel* vista_ = nullptr;
    QLabel* rollo_ = nullptr;
    QToolButton* menos_ = nullptr;
    QToolButton* mas_ = nullptr;
    QLabel* copias_ = nullptr;
    QLabel* estado_ = nullptr;
    QPushButton* imprimir_ = nullptr;
    IndicadorCircular* guardandoGira_ = nullptr;
    QPushButton* guardarSinImprimir_ = nullptr;
    HistorialEtiquetasCableVista* historial_ = nullptr;
};

} // namespace nuvra
