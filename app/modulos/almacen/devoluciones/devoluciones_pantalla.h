#pragma once

#include <QPointer>
#include <QWidget>

class QListView;
class QPushButton;

namespace nuvra {

class DevolucionesController;

// "Devoluciones a proveedor": las del periodo, con su comprobante, y el botón de una nueva.
class DevolucionesPantalla : public QWidget {
    Q_OBJECT
public:
    explicit DevolucionesPantalla(QWidget* parent = nullptr);

    QListView* lista() const { return lista_; }
    QPushButton* botonRango() const { return rango_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void elegirRango_();

    QPointer<DevolucionesController> c_;
    QListView* lista_ = nullptr;
    QPushButton* rango_ = nullptr;
};

} // namespace nuvra
