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

struct IngresoMercanciaDetalleLinea {
    qint64 idArticulo = 0;
    QString nombreArticulo;
    QString sku;
    double cantidad = 0;
    double costoCompraUnitario = 0;
    QString notaLinea;

    static IngresoMercanciaDetalleLinea fromJson(const Json& j);
};

struct IngresoMercanciaDetalle {
    qint64 idIngresoMercancia = 0;
    QString nombreProveedor;
    QString referencia;
    QString observaciones;
    std::optional<QDateTime> fechaIngreso;
    double totalPiezas = 0;
    double totalCosto = 0;
    QList<IngresoMercanciaDetalleLinea> lineas;
    QString folioProveedor;
    QString uuidCfdi;
    bool aCredito = false;
    double montoCredito = 0;
    QList<Json> documentos;

    static IngresoMercanciaDetalle fromJson(const Json& j);
};

struct IngresoMercanciaResumenItem {
    qint64 idIngresoMercancia = 0;
    QString nombreProveedor;
    QString referencia;
    QString fechaIngreso;
    double totalPiezas = 0;
    double totalCosto = 0;

    static IngresoMercanciaResumenItem fromJson(const Json& j);
};

} // namespace nuvra
