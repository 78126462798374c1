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

private:
    QPointer<MasVendidosController> c_;
    QListView* lista_ = nullptr;
};

} // namespace nuvra
