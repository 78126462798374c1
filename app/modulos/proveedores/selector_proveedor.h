#pragma once

#include "models/proveedor.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;

namespace nuvra {

// La lista desplegable "Proveedor" de la edición y de la deuda: los proveedores con id, por
// nombre. Elegir uno avisa su id; volver a llenarla no avisa nada.
class SelectorProveedor : public QWidget {
    Q_OBJECT
public:
    explicit SelectorProveedor(std::function<void(qint64)> alElegir, QWidget* parent = nullptr);

    void mostrar(const QList<Proveedor>& proveedores, std::optional<qint64> elegido);
    QComboBox* lista() const { return lista_; }

private:
    QComboBox* lista_ = nullptr;
};

} // namespace nuvra
