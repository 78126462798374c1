#pragma once

#include <QWidget>

namespace nuvra {

// "Modificar Proveedor": el proveedor elegido en la lista y sus datos para cambiar.
class ActualizarProveedorPantalla : public QWidget {
    Q_OBJECT
public:
    explicit ActualizarProveedorPantalla(QWidget* parent = nullptr);
};

} // namespace nuvra
