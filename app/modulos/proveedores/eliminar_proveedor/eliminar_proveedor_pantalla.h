/*
 * Declares the clean-up page and the model that turns suppliers into the texts of its rows.
 */
#pragma once

#include "core/ui/modelo_lista.h"
#include "models/proveedor.h"

#include <QWidget>

namespace nuvra {

class EliminarProveedorController;
class ListaProveedoresPagina;

class ModeloEliminarProveedores : public ModeloLista<Proveedor> {
    Q_OBJECT
public:
    using ModeloLista::ModeloLista;

    static QString detalle(const Proveedor& proveedor);

protected:
    QVariant dato(const Proveedor& proveedor, int rol) const override;
};

// "Eliminar/Ocultar Proveedores": cada proveedor con sus botones de ocultar y de borrar.
class EliminarProveedorPantalla : public QWidget {
    Q_OBJECT
public:
    // The values are positions in the delegate's button list and have to follow its order.
    enum Boton { ocultar = 0, eliminar = 1 };

    explicit EliminarProveedorPantalla(QWidget* parent = nullptr);

private:
    EliminarProveedorController& c_;
    // Created with the page as its QObject parent, which deletes it.
    ModeloEliminarProveedores* modelo_ = nullptr;
    ListaProveedoresPagina* pagina_ = nullptr;
};

} // namespace nuvra
