#pragma once

#include "models/datos_etiqueta_articulo.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace nuvra {

class EtiquetasController;
class EtiquetasTabla;

// "/etiquetas": dónde se imprimen, la búsqueda y el escaneo, los avisos del catálogo, la
// tabla y la barra de acciones que pasa a ser el avance mientras se imprime.
class EtiquetasPantalla : public QWidget {
    Q_OBJECT
public:
    explicit EtiquetasPantalla(QWidget* parent = nullptr);

    EtiquetasTabla* tabla() const { return tabla_; }

    // La vista previa: las primeras 20 etiquetas, una de cada una, en un diálogo de 480 × 560.
    static QCoro::Task<> vistaPrevia(QWidget* contexto, QList<DatosEtiquetaArticulo> etiquetas,
                                     QString titulo = QStringLiteral("Vista previa"));

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void redibujar_();
    void acomodarBotones_();
    void abrirConfiguracion_();

    QPointer<EtiquetasController> c_;
    QPushButton* chipDestino_ = nullptr;
    QLineEdit* busqueda_ = nullptr;
    QToolButton* escanear_ = nullptr;
    QPushButton* marcadas_ = nullptr;
    QToolButton* recargar_ = nullptr;
    QWidget* avisoActualizando_ = nullptr;
    QLabel* avisoSinConexion_ = nullptr;
    QWidget* filaSinConexion_ = nullptr;
    QWidget* avisoExtras_ = nullptr;
    QLabel* textoExtras_ = nullptr;
    QStackedWidget* cuerpo_ = nullptr;
    QLabel* textoError_ = nullptr;
    EtiquetasTabla* tabla_ = nullptr;
    QStackedWidget* barra_ = nullptr;
    QLabel* textoProgreso_ = nullptr;
    QProgressBar* progreso_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QToolButton* limpiar_ = nullptr;
    QToolButton* previa_ = nullptr;
    QPushButton* imprimirActual_ = nullptr;
    QPushButton* imprimirTabla_ = nullptr;
    QBoxLayout* filaImprimir_ = nullptr;
};

} // namespace nuvra
