#pragma once

#include "models/imagen_articulo.h"

#include <QList>
#include <QString>
#include <optional>

namespace nuvra {

// Lo que se manda al crear o actualizar un artículo.
struct DatosArticulo {
    QString nombreArticulo;
    std::optional<QString> descripcion{};
    std::optional<QString> notasInternas{};
    std::optional<QString> urlWeb{};
    QString sku;
    QString skuProveedor;
    std::optional<QString> codigoBarras{};
    QString claveProdServ;
    QString claveUnidad;
    QString objetoImp;
    double precioVenta = 0;
    double precioCompra = 0;
    double stock = 0;
    double stockMinimo = 0;
    std::optional<QString> unidadMedida{};
    std::optional<bool> permiteDecimales{};
    bool separarGananciaInventario = false;
    bool esServicio = false;
    bool excluirMasVendidos = false;
    std::optional<QString> ubicacion{};
    std::optional<bool> controlaSerie{};
    std::optional<qint64> idProveedorPreferido{};
    std::optional<qint64> idDepartamento{};
    std::optional<qint64> idCategoriaArticulo{};
    std::optional<qint64> idRecursoImagen{};
    std::optional<QString> imagenUrl{};
    std::optional<qint64> idRecursoImagen2{};
    std::optional<QString> imagenUrl2{};
    std::optional<qint64> idRecursoImagen3{};
    std::optional<QString> imagenUrl3{};
    std::optional<QList<ImagenArticulo>> imagenes{};
    QList<qint64> idEtiquetas{};
    // Lo que quien guarda no puede ver no se manda, así el servidor conserva lo que tiene.
    bool enviarNotasInternas = true;
    bool enviarPrecioCompra = true;
    bool enviarSkuProveedor = true;
};

} // namespace nuvra
