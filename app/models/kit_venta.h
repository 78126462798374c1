#pragma once

#include "marco/json/json_fwd.h"

#include <QList>
#include <QString>
#include <optional>

// Los kits de venta: un producto con nombre, SKU, claves SAT y precio propios hecho de
// artículos del catálogo. Los números deben llegar como números: un texto "12" hace
// fallar la lectura entera (ErrorFormato).
namespace nuvra {

struct KitItem {
    std::optional<qint64> idKitItem;
    std::optional<qint64> idKit;
    qint64 idArticulo = 0;
    double cantidad = 0;
    double costoUnitario = 0;
    qint64 orden = 0;
    QString nombreArticulo;
    QString skuArticulo;
    QString skuProveedorArticulo;

    struct Cambios {
        std::optional<double> cantidad;
        std::optional<double> costoUnitario;
        std::optional<QString> nombreArticulo;
        std::optional<qint64> orden;
        std::optional<QString> skuArticulo;
        std::optional<QString> skuProveedorArticulo;
    };
    KitItem copyWith(const Cambios& c) const;

    static KitItem fromJson(const Json& j);
    // Sin los nombres ni SKU de muestra.
    Json toJson() const;

    bool operator==(const KitItem&) const = default;
};

// Un componente de kit tal como lo guarda un renglón de venta en "componentesKit".
struct KitComponenteSnapshot {
    double cantidad = 0;
    QString nombre;
    QString sku;

    static KitComponenteSnapshot fromJson(const Json& j);
    Json toJson() const;

    bool operator==(const KitComponenteSnapshot&) const = default;
};

struct KitVenta {
    std::optional<qint64> idKit;
    std::optional<qint64> idEmpresa;
    QString nombreKit;
    QString sku;
    QString skuProveedor;
    QString claveProdServ;
    QString claveUnidad = QStringLiteral("H87");
    QString objetoImp = QStringLiteral("02");
    double precioVenta = 0;
    QString descripcionCotizacion;
    std::optional<QString> descripcionComponentes;
    QString lineaFactura;
    QString notas;
    QString eliminado = QStringLiteral("N");
    qint64 totalItems = 0;
    QList<KitItem> items;

    static KitVenta fromJson(const Json& j);
    // Nunca escribe `eliminado` ni `totalItems`.
    Json toJson() const;

    bool operator==(const KitVenta&) const = default;
};

} // namespace nuvra
