#pragma once

#include "models/articulo_lista_item.h"
#include "models/venta_documento.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace nuvra {

class ListaGestosCarrito;
class ModeloLineasCarrito;
class DelegadoCarritoTarjetas;
class FotosRenglonesArticulo;

struct AccionesCarritoTarjetas {
    std::function<void(int indice)> onDetalle;
    std::function<void(int indice)> onEditarTexto;
    std::function<void(int indice)> onEditarCosto;
    std::function<void(int indice)> onImagen;
    std::function<void(int indice)> onTogglePersonal;
    std::function<void(int indice)> onMenos;
    std::function<void(int indice)> onEditarCantidad;
    std::function<void(int indice)> onMas;
    std::function<void(int indice)> onEliminar;
    std::function<void(int origen, int destino)> onReordenar;
    // El artículo del catálogo del editor, para la miniatura.
    std::function<std::optional<ArticuloListaItem>(qint64 idArticulo)> articulo;
};

// Los renglones del documento como tarjetas: miniatura, nombre con su importe, el detalle en
// gris y una fila de botones (texto, costo, imagen, dinero personal, menos, cantidad, más y
// el asa para moverla). Deslizar hacia el inicio la quita sin preguntar.
class VentaCarritoTarjetas : public QWidget {
    Q_OBJECT
public:
    enum Zona {
        zonaTarjeta = 1,
        zonaTexto,
        zonaCosto,
        zonaImagen,
        zonaPersonal,
        zonaMenos,
        zonaCantidad,
        zonaMas,
    };

    struct Boton {
        int zona = 0;
        QRect caja;
        QString tooltip;
    };

    static constexpr int lado = 44;
    static constexpr int altoTarjeta = 112;
    static constexpr int separacion = 8;
    // Desde este ancho la tarjeta va en un solo renglón (miniatura, textos y botones a la
    // misma altura) y mide `altoTarjetaEnUnRenglon`: en el escritorio caben más renglones.
    static constexpr int anchoEnUnRenglon = 480;
    static constexpr int altoTarjetaEnUnRenglon = 64;
    static int altoFila(int ancho) { return ancho >= anchoEnUnRenglon ? altoTarjetaEnUnRenglon : altoTarjeta; }

    // Los botones de la tarjeta de un renglón en ese rectángulo (el asa incluida).
    static QList<Boton> botones(const QRect& fila, const VentaLinea& linea);
    // "Cant 2.25 · P.U. $100.00 · SKU X · Personal".
    static QString textoDetalle(const VentaLinea& linea);
    static QString textoCantidad(const VentaLinea& linea);

    VentaCarritoTarjetas(QList<VentaLinea> lineas, AccionesCarritoTarjetas acciones, QWidget* parent = nullptr);

    // Los renglones nuevos; el enfocado con el teclado sigue siéndolo.
    void ponerLineas(QList<VentaLinea> lineas);
    ListaGestosCarrito* lista() const { return lista_; }

private:
    void alTocar_(int fila, int zona);

    AccionesCarritoTarjetas acciones_;
    ModeloLineasCarrito* modelo_ = nullptr;
    DelegadoCarritoTarjetas* delegado_ = nullptr;
    ListaGestosCarrito* lista_ = nullptr;
    FotosRenglonesArticulo* fotos_ = nullptr;
};

} // namespace nuvra
