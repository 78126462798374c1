#pragma once

#include "core/ui/modelo_lista.h"
#include "models/pedido_proveedor.h"

#include <QStyledItemDelegate>
#include <functional>
#include <memory>

namespace nuvra {

class MiniaturasRemotas;

// Un renglón de la lista del pedido: el encabezado de un grupo de proveedor o una línea.
struct FilaPedidoDetalle {
    bool esGrupo = false;
    PedidoProveedorGrupo grupo;
    PedidoProveedorLinea linea;
};

// Los grupos del pedido con sus líneas debajo, en un solo modelo plano.
class ModeloLineasPedido : public ModeloLista<FilaPedidoDetalle> {
    Q_OBJECT
public:
    using ModeloLista::ModeloLista;

    static QList<FilaPedidoDetalle> filasDe(const PedidoProveedorDetalle& pedido);

protected:
    QVariant dato(const FilaPedidoDetalle& fila, int rol) const override;
};

// Las zonas tocables de los renglones.
enum class ZonaPedido { ninguna, casilla, fila, txt, compartir, menos, cantidad, mas, menuLinea };

// Pinta las tarjetas de grupo (casilla de tres estados, nombre, resumen, TXT y compartir) y
// las líneas (casilla, miniatura, nombre tachado si está palomeada, código y existencias,
// y los controles de cantidad cuando el pedido está abierto).
class DelegadoLineasPedido : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kAltoGrupo = 64;
    static constexpr int kAltoLinea = 64;

    struct Contexto {
        std::function<bool()> editable;
        std::function<bool()> verCosto;
        std::function<void(const FilaPedidoDetalle&, ZonaPedido, QRect)> alTocar;
    };

    explicit DelegadoLineasPedido(Contexto contexto, QObject* parent = nullptr);
    ~DelegadoLineasPedido() override;

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    bool editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                     const QModelIndex& indice) override;

    QRect rectZona(const QRect& fila, const FilaPedidoDetalle& f, ZonaPedido zona) const;
    ZonaPedido zonaEn(const QRect& fila, const FilaPedidoDetalle& f, const QPoint& punto) const;

    // Los textos de los renglones.
    static QString resumenGrupo(const PedidoProveedorGrupo& g, bool verCosto);
    static QString detalleLinea(const PedidoProveedorLinea& l, bool verCosto);

private:
    Contexto c_;
    std::unique_ptr<MiniaturasRemotas> miniaturas_;
};

} // namespace nuvra
