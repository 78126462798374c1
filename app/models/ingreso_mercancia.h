#pragma once

#include "marco/json/json_fwd.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace nuvra {

struct IngresoMercanciaLineaPayload {
    qint64 idArticulo = 0;
    double cantidad = 0;
    double costoCompraUnitario = 0;
    QString notaLinea;
};

// Un ingreso de mercancía por crear; su JSON es el cuerpo de la petición.
struct IngresoMercanciaPayload {
    qint64 idProveedor = 0;
    QString referencia;
    QString observaciones;
    QDateTime fechaIngreso;
    QList<IngresoMercanciaLineaPayload> lineas;
    std::optional<QString> folioProveedor;
    std::optional<QString> uuidCfdi;
    bool aCredito = false;
    QList<qint64> idsRecursoDocumento;

    Json toJson() const;
};

// Un renglón de un ingreso guardado, con la existencia del artículo antes y después.
struct IngresoMercanciaLineaDetalle {
    qint64 idArticulo = 0;
    QString titulo;
    QString sku;
    std::optional<QString> imagenUrl;
    double cantidad = 0;
    double costoCompraUnitario = 0;
    double costoCompraTotal = 0;
    double stockAntes = 0;
    double stockDespues = 0;
    QString notaLinea;

    static IngresoMercanciaLineaDetalle fromJson(const Json& j);
};

// Un documento guardado con el ingreso (factura, PDF o fotos del proveedor).
struct IngresoMercanciaDocumento {
    qint64 idRecurso = 0;
    QString nombre;
    QString mimeType;
    QString accessUrl;
    std::optional<QString> rutaProxyWeb;

    bool esImagen() const;
    static IngresoMercanciaDocumento fromJson(const Json& j);
};

// Un ingreso de mercancía guardado, como lo devuelve el servidor al leerlo o al crearlo.
// "lineas" y "documentos" que no son listas (o un renglón que no es objeto) hacen fallar
// toda la lectura con ErrorFormato; las fechas quedan como llegaron, sin pasar a hora local.
struct IngresoMercanciaDetalle {
    qint64 idIngresoMercancia = 0;
    QString nombreProveedor;
    QString referencia;
    QString observaciones;
    std::optional<QDateTime> fechaIngreso;
    qint64 totalPiezas = 0;
    double totalCosto = 0;
    QList<IngresoMercanciaLineaDetalle> lineas;
    QString folioProveedor;
    QString uuidCfdi;
    bool aCredito = false;
    double montoCredito = 0;
    QList<IngresoMercanciaDocumento> documentos;

    static IngresoMercanciaDetalle fromJson(const Json& j);
};

// Un renglón del historial de ingresos.
struct IngresoMercanciaResumenItem {
    qint64 idIngresoMercancia = 0;
    QString nombreProveedor;
    QString referencia;
    std::optional<QDateTime> fechaIngreso;
    qint64 totalPiezas = 0;
    double totalCosto = 0;

    static IngresoMercanciaResumenItem fromJson(const Json& j);
};

} // namespace nuvra
