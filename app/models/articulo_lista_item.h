#pragma once

#include "marco/json/json_fwd.h"
#include "models/etiqueta_articulo.h"
#include "models/imagen_articulo.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace nuvra {

// En este orden: las pantallas eligen color e icono por la posición.
enum class ArticulosEstadoStock { ok, bajo, agotado, negativo };

// El renglón de artículo que pasa entre listas, editor de venta, carrito, proveedores,
// etiquetas y el caché sin conexión. Es un valor: un cambio hace un renglón nuevo.
struct ArticuloListaItem {
    qint64 idArticulo = 0;
    QString nombre;
    std::optional<QString> descripcion;
    std::optional<QString> notasInternas;
    std::optional<QString> urlWeb;
    QString sku;
    QString skuProveedor;
    QString codigoBarras;
    QString claveProdServ;
    QString claveUnidad = QStringLiteral("H87");
    QString objetoImp = QStringLiteral("02");
    double precioVenta = 0;
    double precioCompra = 0;
    double stock = 0;
    double stockMinimo = 0;
    QString unidadMedida = QStringLiteral("PIEZA");
    bool permiteDecimales = false;
    bool separarGananciaInventario = false;
    bool esServicio = false;
    bool excluirMasVendidos = false;
    QString ubicacion;
    bool controlaSerie = false;
    std::optional<qint64> idProveedorPreferido;
    QString categoria;
    std::optional<qint64> idDepartamento;
    std::optional<QString> nombreDepartamento;
    std::optional<qint64> idCategoriaArticulo;
    std::optional<QString> nombreCategoriaArticulo;
    QList<EtiquetaArticulo> etiquetas;
    std::optional<qint64> idRecursoImagen;
    std::optional<QString> imagenUrl;
    std::optional<qint64> idRecursoImagen2;
    std::optional<QString> imagenUrl2;
    std::optional<qint64> idRecursoImagen3;
    std::optional<QString> imagenUrl3;
    QList<ImagenArticulo> imagenesExtra;
    std::optional<QDateTime> fechaCreacion;

    // Lee un objeto del servidor; no rechaza nada: lo raro da el valor por omisión.
    static ArticuloListaItem fromJson(const Json& j);

    // Las direcciones de todas las fotos, en orden, recortadas y sin las vacías.
    QStringList urlsGaleria() const;
    std::optional<QString> primeraImagenDisponible() const;
    // Las fotos de los lugares llenos con su recurso, luego las extra.
    QList<ImagenArticulo> imagenes() const;
    QString stockTexto() const;
    QString stockVisible() const;
    ArticulosEstadoStock estadoStock() const;
    ArticuloListaItem conSat(const QString& claveProdServ, const QString& claveUnidad,
                             const QString& objetoImp) const;

    bool operator==(const ArticuloListaItem&) const = default;
};

// Un producto (no servicio) sin precio de compra positivo.
bool articuloSinCostoCompra(const ArticuloListaItem& articulo);

} // namespace nuvra
