#pragma once

#include <QPointer>
#include <QWidget>

class QListView;
class QToolButton;
class QVBoxLayout;

namespace nuvra {

class HistorialIngresosMercanciaController;
class DetalleIngresoMercanciaController;

// Lo que un renglón del historial muestra bajo su título, en tres renglones.
QString subtituloIngresoHistorial(const struct IngresoMercanciaResumenItem& r, bool verCostos);

// "Historial de ingresos": una tarjeta por ingreso que abre su detalle.
class HistorialIngresosMercanciaPantalla : public QWidget {
    Q_OBJECT
public:
    explicit HistorialIngresosMercanciaPantalla(QWidget* parent = nullptr);

    QListView* lista() const { return lista_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QPointer<HistorialIngresosMercanciaController> c_;
    QListView* lista_ = nullptr;
};

// "Detalle de ingreso": encabezado, documentos y líneas con el stock antes y después.
class DetalleIngresoMercanciaPantalla : public QWidget {
    Q_OBJECT
public:
    explicit DetalleIngresoMercanciaPantalla(QWidget* parent = nullptr);

    QToolButton* botonEtiquetas() const { return etiquetas_; }

private:
    void construir_(QVBoxLayout* v);

    QPointer<DetalleIngresoMercanciaController> c_;
    QToolButton* etiquetas_ = nullptr;
};

} // namespace nuvra
