#pragma once

#include "marco/json/json_fwd.h"

#include <QList>
#include <QString>
#include <optional>

// Las precargas de venta: plantillas de carrito con cantidades, precios y nombres de
// renglón. Los números deben llegar como números (ErrorFormato si no).
namespace nuvra {

struct PrecargaItem {
    std::optional<qint64> idPrecargaItem;
    std::optional<qint64> idPrecarga;
    qint64 idArticulo = 0;
    double cantidad = 0;
    double precioUnitario = 0;
    // En blanco: el nombre del artículo.
    QString nombreLinea;
    qint64 orden = 0;

    struct Cambios {
        std::optional<double> cantidad;
        std::optional<QString> nombreLinea;
        std::optional<qint64> orden;
        std::optional<double> precioUnitario;
    };
    PrecargaItem copyWith(const Cambios& c) const;

    static PrecargaItem fromJson(const Json& j);
    Json toJson() const;

    bool operator==(const PrecargaItem&) const = default;
};

struct PrecargaVenta {
    std::optional<qint64> idPrecarga;
    std::optional<qint64> idEmpresa;
    QString nombrePrecarga;
    QString notas;
    QString eliminado = QStringLiteral("N");
    qint64 totalItems = 0;
    QList<PrecargaItem> items;

    bool estaOculta() const { return eliminado.toUpper() == u"S"; }

    static PrecargaVenta fromJson(const Json& j);
    // Nunca escribe `eliminado` ni `totalItems`.
    Json toJson() const;

    bool operator==(const PrecargaVenta&) const = default;
};

} // namespace nuvra
