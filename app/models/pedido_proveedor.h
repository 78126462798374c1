#pragma once

#include "marco/json/json_fwd.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace nuvra {

// Un renglón de la lista de pedidos a proveedor.
struct PedidoProveedorResumen {
    qint64 idPedido = 0;
    QString titulo;
    // "ABIERTO", "COMPLETADO" o "CANCELADO".
    QString estado = QStringLiteral("ABIERTO");
    std::optional<QDateTime> creadoEn;
    qint64 totalLineas = 0;
    qint64 lineasMarcadas = 0;
    qint64 totalProveedores = 0;
    // Como lo calcula el servidor.
    double costoEstimado = 0;

    static PedidoProveedorResumen fromJson(const Json& j);
};

// Una línea de un pedido: qué artículo, cuánto y a quién se le compra.
struct PedidoProveedorLinea {
    qint64 idPedidoDet = 0;
    qint64 idArticulo = 0;
    // Sin proveedor cuando falta, no se entiende o es menor que 1.
    std::optional<qint64> idProveedor;
    QString nombreProveedor;
    QString telefonoProveedor;
    QString nombreArticulo;
    QString sku;
    QString skuProveedor;
    std::optional<QString> imagenUrl;
    qint64 stock = 0;
    qint64 stockMinimo = 0;
    double cantidad = 0;
    double costoUnitario = 0;
    bool marcado = false;

    static PedidoProveedorLinea fromJson(const Json& j);
};

// Las líneas de un mismo proveedor dentro de un pedido.
struct PedidoProveedorGrupo {
    // 0 para las líneas sin proveedor.
    qint64 idProveedor = 0;
    QString nombre;
    QString telefono;
    QList<PedidoProveedorLinea> lineas;

    double costoEstimado() const;
    double piezas() const;
    int lineasMarcadas() const;
    bool todoMarcado() const;
};

// Un pedido con sus líneas, en el orden en que llegaron.
struct PedidoProveedorDetalle {
    qint64 idPedido = 0;
    QString titulo;
    QString notas;
    QString estado = QStringLiteral("ABIERTO");
    QList<PedidoProveedorLinea> lineas;

    static PedidoProveedorDetalle fromJson(const Json& j);

    double costoEstimado() const;
    int lineasMarcadas() const;
    // Falso para un pedido sin líneas.
    bool todoMarcado() const;
    QList<PedidoProveedorGrupo> grupos() const;
};

// Una línea por agregar. Sin proveedor, `proveedorAutomatico` decide: cierto deja que el
// servidor elija (no se manda "idProveedor"); falso la archiva sin proveedor (manda 0).
struct LineaNuevaPedido {
    qint64 idArticulo = 0;
    double cantidad = 0;
    std::optional<qint64> idProveedor{};
    bool proveedorAutomatico = false;

    Json toJson() const;
};

// Un artículo bajo su mínimo que el servidor propone volver a pedir.
struct ArticuloSugeridoPedido {
    qint64 idArticulo = 0;
    QString nombreArticulo;
    QString sku;
    QString skuProveedor;
    qint64 stock = 0;
    qint64 stockMinimo = 0;
    std::optional<qint64> idProveedor;
    QString nombreProveedor;
    qint64 cantidadSugerida = 0;

    static ArticuloSugeridoPedido fromJson(const Json& j);
};

// Las líneas por proveedor, cada grupo con sus líneas en el orden del pedido; los grupos
// por nombre y "Sin proveedor" al final.
QList<PedidoProveedorGrupo> agruparLineasPedido(const QList<PedidoProveedorLinea>& lineas);

// "pedido_<id>_<nombre>.txt" con el nombre reducido a a-z, 0-9 y "_": nunca lleva
// separadores de carpeta ni puntos, sea cual sea el texto de origen.
QString nombreArchivoTxtPedido(qint64 idPedido, const QString& nombre);

// La lista de códigos y cantidades que recibe el proveedor.
QString contenidoTxtPedido(const QList<PedidoProveedorLinea>& lineas);

} // namespace nuvra
