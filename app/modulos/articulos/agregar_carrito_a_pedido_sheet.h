#pragma once

#include "core/ui/dialogo_kit.h"
#include "models/pedido_proveedor.h"
#include "modulos/articulos/services/carrito_local_models.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace nuvra {

class ApiPedidoProveedorService;

// Lo que devuelve la hoja cuando el carrito quedó en un pedido.
struct ResultadoAgregarCarritoPedido {
    QString tituloPedido;
    int cantidadLineas = 0;
};

// Una línea por renglón con id válido: la cantidad de venta, si no la segunda columna, si
// no 1; el proveedor lo elige el servidor.
QList<LineaNuevaPedido> lineasPedidoDesdeCarrito(const QList<CarritoArticuloResumen>& filas);

// Lo que hace la hoja del carrito con "Agregar a pedido": abre esta hoja con sus renglones
// y, si el carrito quedó en un pedido, lo avisa. Sin renglones no abre nada.
QCoro::Task<> agregarCarritoAPedidoConAviso(QList<CarritoArticuloResumen> filas, QWidget* context = nullptr);

// La hoja que pone todo el carrito en un pedido a proveedor abierto o en uno nuevo. El
// carrito no cambia. Un fallo al cargar se queda en la hoja con "Reintentar"; uno al
// guardar se avisa y la hoja sigue abierta para otro intento.
class AgregarCarritoAPedidoSheet : public DialogoKit {
    Q_OBJECT
public:
    AgregarCarritoAPedidoSheet(QWidget* ventana, QList<CarritoArticuloResumen> filas);

    // Nada si se cerró sin agregar.
    static QCoro::Task<std::optional<ResultadoAgregarCarritoPedido>>
    mostrar(QList<CarritoArticuloResumen> filas, QWidget* context = nullptr);

    const QList<PedidoProveedorResumen>& pedidosAbiertos() const { return pedidosAbiertos_; }
    bool cargandoPedidos() const { return cargandoPedidos_; }
    bool guardando() const { return guardando_; }
    const std::optional<QString>& errorCarga() const { return errorCarga_; }

    QCoro::Task<> cargarPedidosAbiertos();
    QCoro::Task<> agregarAPedido(PedidoProveedorResumen pedido);
    QCoro::Task<> crearYAgregar();

    void reject() override;

protected:
    void paintEvent(QPaintEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;

private:
    static QString tituloDe(qint64 idPedido, const QString& titulo);
    // Lista las líneas; sin ninguna avisa y devuelve nada.
    std::optional<QList<LineaNuevaPedido>> lineasOAviso_() const;
    void redibujar_();
    void guardandoTermino_();
    QWidget* filaPedido_(const PedidoProveedorResumen& pedido);

    ApiPedidoProveedorService& api_;
    QList<CarritoArticuloResumen> filas_;
    QList<PedidoProveedorResumen> pedidosAbiertos_;
    bool cargandoPedidos_ = true;
    bool guardando_ = false;
    std::optional<QString> errorCarga_;

    // El alto de la lista: lo que pide su contenido, sin pasar del 85 % de la ventana.
    void ajustarAlto_();
    void ajustarAltoLuego_();

    QWidget* panel_ = nullptr;
    QScrollArea* desplazable_ = nullptr;
    QWidget* contenido_ = nullptr;
    QPushButton* cerrar_ = nullptr;
    QVBoxLayout* cuerpo_ = nullptr;
};

} // namespace nuvra
