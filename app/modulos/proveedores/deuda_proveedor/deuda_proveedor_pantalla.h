#pragma once

#include <QWidget>

namespace nuvra {

// "Deuda a Proveedores": la deuda del proveedor elegido, su ajuste y el registro de pagos.
class DeudaProveedorPantalla : public QWidget {
    Q_OBJECT
public:
    explicit DeudaProveedorPantalla(QWidget* parent = nullptr);
};

} // namespace nuvra
