#pragma once

#include "marco/json/json_fwd.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace nuvra {

// Lectores tolerantes del almacén, que usan también sus pantallas y reportes.
QString textoAlmacen(const Json& valor);
double numAlmacen(const Json& valor);
std::optional<qint64> idAlmacen(const Json& valor);
std::optional<QDateTime> fechaAlmacen(const Json& valor);
// 3.0 → "3"; 2.5 → "2.5"; 1.23456 → "1.235"; 0.0004 → "0".
QString cantidadAlmacen(double cantidad);

// La etiqueta de un motivo de ajuste, conteo o movimiento ("MERMA" → "Merma"); un código
// sin etiqueta se muestra tal cual. Una sola tabla para el ajuste, los conteos y el kardex.
QString etiquetaMotivoInventario(const QString& codigo);

struct ConteoResumen {
    qint64 idConteo = 0;
    QString estado;
    QString observaciones;
    QString nombreDepartamento;
    QString nombreUsuario;
    std::optional<QDateTime> creadoEn;
    std::optional<QDateTime> cerradoEn;
    qint64 renglones = 0;
    qint64 contados = 0;
    qint64 conDiferencia = 0;

    bool abierto() const { return estado == QStringLiteral("ABIERTO"); }
    static ConteoResumen fromJson(const Json& j);
};

struct ConteoLinea {
    qint64 idArticulo = 0;
    QString nombreArticulo;
    QString sku;
    QString codigoBarras;
    QString ubicacion;
    double precioCompra = 0;
    double stockSistema = 0;
    std::optional<double> stockContado;
    std::optional<double> diferencia;
    bool permiteDecimales = false;

    static ConteoLinea fromJson(const Json& j);
};

struct ConteoDetalle {
    ConteoResumen conteo;
    QList<ConteoLinea> lineas;
};

struct MovimientoInventario {
    qint64 idMovimiento = 0;
    QString tipo;
    QString motivo;
    double cantidad = 0;
    double stockAntes = 0;
    double stockDespues = 0;
    QString nota;
    QString nombreUsuario;
    std::optional<QDateTime> creadoEn;

    QString tipoLegible() const;
    QString motivoLegible() const;
    static MovimientoInventario fromJson(const Json& j);
};

struct DevolucionProveedorLinea {
    QString nombreArticulo;
    QString sku;
    double cantidad = 0;
    std::optional<double> costoUnitario;
    std::optional<double> costoTotal;
    QString series;

    static DevolucionProveedorLinea fromJson(const Json& j);
};

struct DevolucionProveedor {
    qint64 idDevolucion = 0;
    QString nombreProveedor;
    std::optional<QDateTime> fecha;
    QString motivo;
    QString referencia;
    double totalPiezas = 0;
    std::optional<double> totalCosto;
    double aplicadoDeuda = 0;
    QString nombreUsuario;
    QList<DevolucionProveedorLinea> lineas;

    static DevolucionProveedor fromJson(const Json& j);
};

// Una línea capturada de una devolución a proveedor. Nombre, SKU, existencia y costo son
// los del artículo al agregarlo; el JSON solo lleva artículo, cantidad y series.
struct DevolucionLineaCaptura {
    qint64 idArticulo = 0;
    QString nombre;
    QString sku;
    double stock = 0;
    double costo = 0;
    double cantidad = 1;
    QStringList series;

    Json toJson() const;
};

struct SerieArticulo {
    qint64 idSerie = 0;
    QString serie;
    QString estado;
    QString nombreArticulo;
    QString sku;
    QString folioVenta;
    QString nombreCliente;
    std::optional<QDateTime> fechaVenta;
    std::optional<qint64> idDevolucion;
    qint64 mesesGarantia = 0;
    QString garantiaVence;
    bool garantiaVigente = false;
    QString nota;

    QString estadoLegible() const;
    static SerieArticulo fromJson(const Json& j);
};

struct ResultadoAjusteStock {
    double stockAntes = 0;
    double stockDespues = 0;
};

struct ResultadoRegistroSeries {
    QStringList agregadas;
    QStringList repetidas;
};

} // namespace nuvra
