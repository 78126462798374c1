#pragma once

#include "core/ui/dialogo_tarjeta.h"
#include "models/articulo_lista_item.h"
#include "models/pedido_proveedor.h"
#include "modulos/articulos/listar_articulos/enlaces_articulos.h"

#include <QList>
#include <QPointer>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace nuvra {

class ApiPedidoProveedorService;
class IndicadorCircular;

// "Agregar a pedido": pone un artículo del catálogo en un pedido abierto o en uno nuevo sin
// salir del catálogo. Los fallos se avisan y la hoja sigue abierta.
class AgregarArticuloAPedidoSheet : public DialogoTarjeta {
    Q_OBJECT
public:
    // Sin `cargar`, no pide los pedidos abiertos: quien la arma pone los de muestra.
    AgregarArticuloAPedidoSheet(QWidget* ventana, ArticuloListaItem articulo, bool cargar = true);
    void ponerPedidos(QList<PedidoProveedorResumen> pedidos);

    // El pedido y la cantidad agregados; sin valor si se cerró de otro modo.
    static QCoro::Task<std::optional<ResultadoAgregarArticuloPedido>> mostrar(ArticuloListaItem articulo,
                                                                              QWidget* contexto = nullptr);

    // La cantidad con que abre: 1 para un servicio; si no, lo que falta para el mínimo.
    static double cantidadInicial(const ArticuloListaItem& articulo);
    static QString tituloDe(qint64 idPedido, const QString& titulo);

    QCoro::Task<> cargarPedidos();
    QCoro::Task<> agregarA(PedidoProveedorResumen pedido);
    QCoro::Task<> crearPedido();

private:
    std::optional<double> cantidad_() const;
    // La cantidad, o el aviso de que no sirve.
    std::optional<double> cantidadValida_() const;
    QList<LineaNuevaPedido> lineas_(double cantidad) const;
    QCoro::Task<> escribir_(QCoro::Task<PedidoProveedorResumen> escritura, double cantidad,
                            QString sinRespuesta);
    void ponerGuardando_(bool guardando);
    void mostrarPedidos_();

    ArticuloListaItem articulo_;
    ApiPedidoProveedorService& api_;
    QList<PedidoProveedorResumen> pedidos_;
    bool guardando_ = false;
    QLineEdit* cantidad_campo_ = nullptr;
    QToolButton* cerrar_ = nullptr;
    QStackedWidget* pila_ = nullptr;
    QLabel* error_ = nullptr;
    QVBoxLayout* filas_ = nullptr;
    QLabel* etiquetaLista_ = nullptr;
};

// Pone la hoja en el enlace con que el catálogo agrega un artículo a un pedido.
void instalarEnlacePedidoArticulos();

} // namespace nuvra
