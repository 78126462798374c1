/*
 * Holds the order screen as a QWidget: the pointers to its labels, list, model and menus start
 * null, and the controller is a reference that has to outlive the widget. The private redraw
 * methods and the touch handler share this state, while callers outside reach just the three menus
 * and the list.
 */
#pragma once

#include "models/pedido_proveedor.h"

#include <QWidget>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QListView;
class QMenu;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace nuvra {

class MiniaturasRemotas;
class ModeloLineasPedido;
class PedidoDetalleController;
struct FilaPedidoDetalle;
// A scoped enum declared like this has int underneath, so its definition must not name another
// type.
enum class ZonaPedido;

// "Pedido": el encabezado con el avance de palomitas, el aviso de pendientes, el buscador,
// los grupos por proveedor con sus líneas y la barra de abajo con el costo y el TXT.
class PedidoDetallePantalla : public QWidget {
    Q_OBJECT
public:
    explicit PedidoDetallePantalla(QWidget* parent = nullptr);
    // Defined out of line because miniaturas_ points to a type that is incomplete here, and
    // unique_ptr needs the full type to delete it.
    ~PedidoDetallePantalla() override;

    QMenu* menuPedido() const { return menuPedido_; }
    QMenu* menuGrupo() const { return menuGrupo_; }
    QMenu* menuLinea() const { return menuLinea_; }
    QListView* lista() const { return lista_; }

private:
    void redibujar_();
    void redibujarSugerencias_();
    void llenarMenuPedido_();
    void alTocar_(const FilaPedidoDetalle& fila, ZonaPedido zona, const QRect& rect);

    PedidoDetalleController& c_;
    QStackedWidget* pila_ = nullptr;
    QLabel* titulo_ = nullptr;
    QLabel* estado_ = nullptr;
    QLabel* notas_ = nullptr;
    QCheckBox* todaLaLista_ = nullptr;
    QProgressBar* avance_ = nullptr;
    QLabel* cuenta_ = nullptr;
    QWidget* pendientes_ = nullptr;
    QLabel* textoPendientes_ = nullptr;
    QWidget* buscador_ = nullptr;
    QWidget* sugerencias_ = nullptr;
    QVBoxLayout* filasSugerencias_ = nullptr;
    QLabel* vacio_ = nullptr;
    QListView* lista_ = nullptr;
    ModeloLineasPedido* modelo_ = nullptr;
    QLabel* costo_ = nullptr;
    QPushButton* txt_ = nullptr;
    QWidget* barra_ = nullptr;
    QMenu* menuPedido_ = nullptr;
    QMenu* menuGrupo_ = nullptr;
    QMenu* menuLinea_ = nullptr;
    // Stored by value, so both models need their full definition from the include above; empty
    // means nothing has been kept.
    std::optional<PedidoProveedorGrupo> grupoMenu_;
    std::optional<PedidoProveedorLinea> lineaMenu_;
    std::unique_ptr<MiniaturasRemotas> miniaturas_;
};

} // namespace nuvra
