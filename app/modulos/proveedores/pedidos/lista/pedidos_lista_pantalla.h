#pragma once

#include "core/ui/modelo_lista.h"
#include "models/pedido_proveedor.h"

#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>

class QMenu;
class QStackedWidget;
class QListView;

namespace nuvra {

class PedidosListaController;

class ModeloPedidosLista : public ModeloLista<PedidoProveedorResumen> {
    Q_OBJECT
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const PedidoProveedorResumen& p, int rol) const override;
};

// La tarjeta de un pedido: título, chip de estado y menú; la fila de datos; la barra de
// palomitas con su cuenta. Un toque fuera del menú abre el pedido.
class DelegadoTarjetaPedido : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kAlto = 112;

    DelegadoTarjetaPedido(std::function<bool()> verCosto,
                          std::function<void(int fila, bool menu, QRect r)> alTocar,
                          QObject* parent = nullptr);

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    bool editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                     const QModelIndex& indice) override;

    static QRect rectMenu(const QRect& fila);

private:
    std::function<bool()> verCosto_;
    std::function<void(int, bool, QRect)> alTocar_;
};

// "Pedidos a proveedores": los chips de estado y las tarjetas de los pedidos.
class PedidosListaPantalla : public QWidget {
    Q_OBJECT
public:
    explicit PedidosListaPantalla(QWidget* parent = nullptr);

    QMenu* menuTarjeta() const { return menu_; }

private:
    PedidosListaController& c_;
    ModeloPedidosLista* modelo_ = nullptr;
    QListView* lista_ = nullptr;
    QStackedWidget* pila_ = nullptr;
    QMenu* menu_ = nullptr;
    int filaMenu_ = -1;
};

} // namespace nuvra
