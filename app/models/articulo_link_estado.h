#pragma once

#include "marco/json/json_fwd.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace nuvra {

// El estado del enlace web de un artículo que vigila el servidor. En este orden.
enum class EstadoLinkArticulo { pendiente, ok, roto, cambio, noVerificable };

QString codigoApi(EstadoLinkArticulo estado);
QString etiquetaUi(EstadoLinkArticulo estado);
// Recortado y en mayúsculas contra cada código; uno desconocido es pendiente.
EstadoLinkArticulo estadoLinkDesdeApi(const Json& valor);
QList<EstadoLinkArticulo> estadosLinkArticulo();

// Lo que mostró la página del producto.
struct DatosLinkProducto {
    std::optional<QString> nombre;
    std::optional<double> precio;
    std::optional<QString> moneda;
    std::optional<QString> disponibilidad;

    // Nada cuando el valor no es objeto.
    static std::optional<DatosLinkProducto> fromJson(const Json& valor);

    bool operator==(const DatosLinkProducto&) const = default;
};

// El enlace vigilado de un artículo. "idArticulo" o "httpStatus" que llegan y no son
// número hacen fallar la lectura (ErrorFormato).
struct ArticuloLinkEstado {
    qint64 idArticulo = 0;
    EstadoLinkArticulo estado = EstadoLinkArticulo::pendiente;
    std::optional<QString> nombreArticulo;
    std::optional<QString> sku;
    std::optional<QString> skuProveedor;
    std::optional<QString> urlWeb;
    QString detalle;
    QStringList cambios;
    std::optional<DatosLinkProducto> base;
    std::optional<DatosLinkProducto> actual;
    std::optional<QDateTime> ultimaRevision;
    std::optional<QDateTime> ultimoOk;

    static ArticuloLinkEstado fromJson(const Json& j);

    bool operator==(const ArticuloLinkEstado&) const = default;
};

// Los enlaces por revisar y la cuenta de cada estado (siempre los cinco).
struct ResumenLinksArticulos {
    QList<ArticuloLinkEstado> items;
    QMap<EstadoLinkArticulo, qint64> conteo;

    static ResumenLinksArticulos fromJson(const Json& j);
};

} // namespace nuvra
