#pragma once

#include "core/ui/modelo_lista.h"
#include "modulos/proveedores/listar_proveedores/models/listar_proveedor_item.h"

#include <QWidget>

class QMenu;

namespace nuvra {

class ListaProveedoresPagina;
class ListarProveedoresController;

class ModeloListarProveedores : public ModeloLista<ListarProveedorItem> {
    Q_OBJECT
public:
    using ModeloLista::ModeloLista;

    static QString detalle(const ListarProveedorItem& fila);

protected:
    QVariant dato(const ListarProveedorItem& fila, int rol) const override;
};

// "Listar Proveedores": los visibles con su teléfono, contacto y deuda, y el menú de cada uno.
class ListarProveedoresPantalla : public QWidget {
    Q_OBJECT
public:
    explicit ListarProveedoresPantalla(QWidget* parent = nullptr);

    // El menú del renglón: "Modificar" y "Deuda/Pago".
    QMenu* menuFila() const { return menu_; }

private:
    ListarProveedoresController& c_;
    ModeloListarProveedores* modelo_ = nullptr;
    ListaProveedoresPagina* pagina_ = nullptr;
    QMenu* menu_ = nullptr;
    qint64 idMenu_ = 0;
};

} // namespace nuvra
