#pragma once

#include <QWidget>

namespace nuvra {

// "Agregar Proveedor": los datos de contacto y la deuda inicial de un proveedor nuevo.
class AgregarProveedorPantalla : public QWidget {
    Q_OBJECT
public:
    explicit AgregarProveedorPantalla(QWidget* parent = nullptr);
};

} // namespace nuvra
