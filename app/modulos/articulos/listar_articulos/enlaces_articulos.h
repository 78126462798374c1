#pragma once

#include "core/escaner/prellenado_alta_escaneo.h"
#include "models/articulo_lista_item.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class QWidget;

namespace nuvra {

// Lo que agrega un artículo a un pedido de proveedor: el título del pedido (o "Pedido #id")
// y la cantidad agregada.
struct ResultadoAgregarArticuloPedido {
    QString tituloPedido;
    double cantidad = 0;
};

// Un grupo de compatibles de un artículo: su título y sus artículos.
struct GrupoCompatiblesArticulo {
    QString titulo;
    QList<ArticuloListaItem> articulos;
};

// Lo que la lista de artículos usa de los módulos que llegan después (detalle, imágenes y
// compartir, compatibles, formulario de artículo, pedidos de proveedor). Cada módulo pone
// aquí el suyo al registrarse; un enlace vacío oculta su control y su acción no hace nada.
// Las pruebas ponen dobles.
struct EnlacesArticulos {
    // Compartir un artículo: imagen (sin ella, la primera del artículo), artículo, mostrar
    // descripción, mostrar disponibilidad y precio (sin él, el del artículo).
    std::function<QCoro::Task<>(std::optional<QString> imagenUrl, ArticuloListaItem articulo,
                                bool mostrarDescripcion, bool mostrarDisponibilidad,
                                std::optional<double> precio)>
        compartirArticulo;
    // La galería del artículo sobre sus imágenes, con la descripción que se va cargando y la
    // acción de compartir la imagen a la vista.
    std::function<QCoro::Task<>(ArticuloListaItem articulo, QStringList urls,
                                std::function<QCoro::Task<QString>()> cargarDescripcion,
                                std::function<void(QString url)> compartirImagen)>
        mostrarGaleria;
    // La hoja "Compatibles" de un artículo sobre un catálogo, con el cargador de sus
    // relacionados y la acción sobre el compatible elegido.
    std::function<QCoro::Task<>(
        ArticuloListaItem articulo,
        std::function<QCoro::Task<QList<qint64>>(qint64 idArticulo)> cargarRelacionados,
        QList<ArticuloListaItem> catalogo, std::function<void(ArticuloListaItem compatible)> alElegir)>
        mostrarCompatibles;
    // El motor de compatibles: los grupos de un artículo sobre un catálogo, dejando fuera
    // `excluir`, con sus relacionados manuales.
    std::function<QList<GrupoCompatiblesArticulo>(
        const ArticuloListaItem& articulo, const QList<ArticuloListaItem>& catalogo,
        const QList<qint64>& excluir, const QList<qint64>& relacionados)>
        calcularCompatiblesAgrupados;
    // El formulario de alta como diálogo de pantalla completa; el artículo guardado o nada.
    // Vacío: se abre la ruta "/agregar-articulo", como en pantallas angostas.
    std::function<QCoro::Task<std::optional<ArticuloListaItem>>(
        std::optional<PrellenadoAltaEscaneo> prellenado)>
        mostrarAgregarArticuloDialog;
    // La hoja que agrega un artículo a un pedido de proveedor abierto o nuevo.
    std::function<QCoro::Task<std::optional<ResultadoAgregarArticuloPedido>>(ArticuloListaItem articulo)>
        agregarArticuloAPedido;
    // El formulario de alta prellenado desde un texto de búsqueda; el artículo guardado o nada.
    std::function<QCoro::Task<std::optional<ArticuloListaItem>>(QString textoBusqueda)>
        mostrarAgregarArticuloDesdeTexto;
    // La sección de compatibles de un artículo sobre un catálogo, con sus relacionados
    // manuales y los artículos que se dejan fuera, sin título propio; `alAgregar` recibe el
    // compatible que el usuario agrega.
    std::function<QWidget*(const ArticuloListaItem& articulo, const QList<ArticuloListaItem>& catalogo,
                           const QList<qint64>& relacionados, const QList<qint64>& excluir,
                           std::function<void(ArticuloListaItem)> alAgregar, QWidget* padre)>
        crearSeccionCompatibles;

    // El carrusel de fotos de un artículo a ese alto (con la tira de posición y el contador
    // cuando hay dos o más) y lo que hace al tocar la foto n.
    std::function<QWidget*(const ArticuloListaItem& articulo, const QStringList& urls, int alto,
                           std::function<void(int indice)> alTocar, QWidget* padre)>
        crearGaleriaCarrusel;
    // El visor de pantalla completa en la foto n, con el nombre del artículo de título.
    std::function<QCoro::Task<>(int indice, QString titulo, QStringList urls)> mostrarVisorGaleria;
    // El enlace a la página web del artículo (nullptr si no tiene).
    std::function<QWidget*(const ArticuloListaItem& articulo, QWidget* padre)> crearLinkWebArticulo;

    static EnlacesArticulos& actuales();
    // Vacía todos los enlaces (pruebas).
    static void limpiar();
};

} // namespace nuvra
