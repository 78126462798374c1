#pragma once

#include "marco/fecha_opcional.h"
#include "marco/id_opcional.h"
#include "marco/json/json_fwd.h"
#include "marco/texto_opcional.h"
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
    // Un catálogo guarda cientos de miles de renglones: lo que puede faltar guarda la falta
    // en su propio valor (TextoOpcional, IdOpcional, FechaOpcional) y los bool van juntos al final.
    qint64 idArticulo = 0;
    QString nombre;
    TextoOpcional descripcion;
    TextoOpcional notasInternas;
    TextoOpcional urlWeb;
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
    QString ubicacion;
    IdOpcional idProveedorPreferido;
    QString categoria;
    IdOpcional idDepartamento;
    TextoOpcional nombreDepartamento;
    IdOpcional idCategoriaArticulo;
    TextoOpcional nombreCategoriaArticulo;
    QList<EtiquetaArticulo> etiquetas;
    IdOpcional idRecursoImagen;
    TextoOpcional imagenUrl;
    IdOpcional idRecursoImagen2;
    TextoOpcional imagenUrl2;
    IdOpcional idRecursoImagen3;
    TextoOpcional imagenUrl3;
    QList<ImagenArticulo> imagenesExtra;
    FechaOpcional fechaCreacion;
    bool permiteDecimales = false;
    bool separarGananciaInventario = false;
    bool esServicio = false;
    bool excluirMasVendidos = false;
    bool controlaSerie = false;

    // Lee un objeto del servidor o de la caché. Lo que falta da el valor por omisión; un campo de
    // otro tipo, un número que no lo es o fuera de su rango, un precio negativo o un texto
    // enorme lanzan RegistroInvalido.
    static ArticuloListaItem fromJson(const Json& j);
    // Un renglón de una lista del catálogo (una página, la descarga, un escaneo): como fromJson,
    // y sin id de servidor (1 o más) tampoco es un artículo que se pueda mostrar ni vender.
    static ArticuloListaItem filaDeCatalogo(const Json& j);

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
