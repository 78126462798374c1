#pragma once

#include "models/articulo_lista_item.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <optional>

class QPainter;

namespace nuvra {

// Lo que un renglón de artículo ofrece tocar.
enum class AccionTileArticulo { tocar, galeria, compartir, compatibles, agregar, ingresoRapido };

// Las acciones que el dueño de la lista atiende; lo que no está no se dibuja.
struct AccionesTileArticulo {
    bool galeria = true;
    bool compartir = true;
    bool compatibles = true;
    bool agregar = true;
    bool ingresoRapido = true;

    bool tiene(AccionTileArticulo a) const;
};

// Una píldora de aviso: el color al 15 % de fondo, icono de 14 y texto de 11 seminegrita.
struct ArticuloHintBadge {
    QString texto;
    QColor color;
    QString icono;

    bool operator==(const ArticuloHintBadge&) const = default;
};

// La píldora "stock: …" con el color y el icono de su estado.
ArticuloHintBadge articuloStatusBadge(ArticulosEstadoStock estado, double stock);

// Negativo, agotado, bajo (con mínimo mayor que 0) u ok, por existencia y mínimo.
ArticulosEstadoStock estadoStockTile(double stock, double stockMinimo);

// "Color (Rojo, Azul) · Talla (M)": las etiquetas con grupo y nombre, por grupo en orden
// de minúsculas; vacío sin ninguna.
QString textoGruposConEtiquetas(const ArticuloListaItem& articulo);
QString textoCategoriaArticulo(const ArticuloListaItem& articulo);
// "Clave proveedor: X" (o "CP. X" compacto); vacío si no se muestra o no hay clave.
QString lineaClaveProveedor(const ArticuloListaItem& articulo, bool mostrar, bool compacto);

// Un botón de icono dibujado dentro del renglón.
struct BotonTileArticulo {
    QRect caja;
    AccionTileArticulo accion;
    QString tooltip;
    QString icono;
    int tamanoIcono = 24;
};

// Un elemento del acomodo de insignias: una píldora o un texto de una línea resaltado.
struct ElementoTileArticulo {
    QRect caja;
    std::optional<ArticuloHintBadge> insignia;
    QString texto;
};

// Dónde queda cada cosa del renglón dentro de su caja (el alto también sale de aquí).
struct AcomodoTileArticulo {
    enum class Forma { movil, escritorioAngosto, escritorio, compacto };
    Forma forma = Forma::escritorio;
    int alto = 0;
    QRect imagen;
    QRect titulo;
    int lineasTitulo = 2;
    QList<ElementoTileArticulo> elementos;
    QList<QPair<QRect, QString>> precios;
    QList<BotonTileArticulo> botones;
    QRect chevron;
    QRect contadorCarrito;
    QString textoContadorCarrito;
};

// La tarjeta del artículo en la lista: se acomoda por su propio ancho (teléfono debajo de
// 520, escritorio angosto debajo de 640) y no guarda estado; la lista le da lo que muestra.
// La dibuja el delegado de la lista.
struct ArticuloListTile {
    ArticuloListaItem articulo;
    QString busqueda;
    AccionesTileArticulo acciones;
    int enCarrito = 0;
    bool ocultarCosto = true;
    bool mostrarClaveProveedor = false;
    bool mejorCoincidencia = false;

    static AcomodoTileArticulo::Forma formaPara(int ancho);
    // 4 líneas desde 960, 3 desde 760, si no 2 (en teléfono, 2).
    static int lineasTituloPara(int ancho);

    QString textoPrecio() const;
    QString textoCosto() const;
    AcomodoTileArticulo acomodar(int ancho) const;
    void pintar(QPainter& p, const QRect& caja, const QPixmap& foto, bool fotoFallida) const;
};

// El renglón de una línea de las pantallas angostas con la vista compacta.
struct ArticuloListTileCompacto {
    ArticuloListaItem articulo;
    QString busqueda;
    AccionesTileArticulo acciones;
    int enCarrito = 0;
    bool mostrarClaveProveedor = false;

    static constexpr int alto = 64;
    AcomodoTileArticulo acomodar(int ancho) const;
    void pintar(QPainter& p, const QRect& caja, const QPixmap& foto, bool fotoFallida) const;
};

// La foto de un artículo sobre blanco con esquinas de 8, recortada para llenar: sin foto
// el icono de inventario, fallida la imagen rota, aún sin llegar solo el fondo.
void pintarFotoArticulo(QPainter& p, const QRect& caja, const ArticuloListaItem& articulo, const QPixmap& foto,
                        bool fallida, int icono);

// El fondo de las tarjetas: la superficie del tema; en oscuro, el 1A1F26 opaco.
QColor colorFondoTileArticulo();

} // namespace nuvra
