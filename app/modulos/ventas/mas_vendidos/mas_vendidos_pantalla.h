#pragma once

#include <QPointer>
#include <QWidget>

class QListView;

namespace nuvra {

class MasVendidosController;

// "Más vendidos": el encabezado con la cuenta y una tarjeta por artículo con su lugar,
// foto, nombre, SKU, cantidad e importe.
class MasVendidosPantalla : public QWidget {
    Q_OBJECT
public:
    explicit MasVendidosPantalla(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QPointer<MasVendidosController> c_;
    QListView* lista_ = nullptr;
    int jalon_ = 0;
};

} // namespace nuvra
