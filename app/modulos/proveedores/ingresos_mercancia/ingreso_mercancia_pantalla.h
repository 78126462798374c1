#pragma once

#include <QListView>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace nuvra {

class IngresoMercanciaController;
class ModeloLineasIngreso;

// Las tarjetas de las líneas: se quitan deslizándolas hacia el inicio (o con Supr sobre la
// enfocada) y se reordenan arrastrando solo su asa. El costo y la nota de la línea actual se
// editan en su propio campo; las demás los muestran pintados.
class ListaLineasIngreso : public QListView {
    Q_OBJECT
public:
    explicit ListaLineasIngreso(IngresoMercanciaController& c, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    ModeloLineasIngreso* modelo() const { return modelo_; }
    // Lo que hace el asa y el deslizamiento, también para las pruebas.
    void soltarArrastre(int desde, int hasta);
    void deslizarFuera(int fila);

protected:
    bool viewportEvent(QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void currentChanged(const QModelIndex& actual, const QModelIndex& anterior) override;
    void paintEvent(QPaintEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void recargar_();
    int filaEn_(const QPoint& p) const;

    QPointer<IngresoMercanciaController> c_;
    ModeloLineasIngreso* modelo_ = nullptr;
    int arrastreDesde_ = -1;
    int destinoArrastre_ = -1;
    int deslizando_ = -1;
    QPoint inicioToque_;
    int desplazamiento_ = 0;
};

// "/ingreso-mercancia": la captura de un ingreso de mercancía.
class IngresoMercanciaPantalla : public QWidget {
    Q_OBJECT
public:
    explicit IngresoMercanciaPantalla(QWidget* parent = nullptr);

    ListaLineasIngreso* lista() const { return lista_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QWidget* seccionPrecarga_();
    QWidget* seccionProveedor_();
    void sugerencias_(QVBoxLayout* caja);

    QPointer<IngresoMercanciaController> c_;
    ListaLineasIngreso* lista_ = nullptr;
};

} // namespace nuvra
