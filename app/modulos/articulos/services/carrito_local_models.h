#pragma once

#include "models/articulo_lista_item.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <algorithm>
#include <optional>

namespace nuvra {

// A qué documento van las piezas del carrito.
enum class DestinoCarrito { venta, cotizacion };

// Precio unitario y texto propios de un artículo del carrito. copyWith no puede volver a
// dejar un valor ausente: lo que no se da se queda como estaba.
struct CarritoItemConfig {
    std::optional<double> precioUnitarioPersonalizado{};
    std::optional<QString> textoPersonalizado{};

    CarritoItemConfig copyWith(std::optional<double> precioUnitarioPersonalizado = std::nullopt,
                               std::optional<QString> textoPersonalizado = std::nullopt) const;

    bool operator==(const CarritoItemConfig&) const = default;
};

// Un renglón del carrito como lo reciben el editor de venta y la hoja del carrito.
struct CarritoArticuloResumen {
    ArticuloListaItem articulo{};
    int cantidadVenta = 0;
    int cantidadCotizacion = 0;
    std::optional<double> precioUnitarioPersonalizado{};
    std::optional<QString> textoPersonalizado{};

    bool operator==(const CarritoArticuloResumen&) const = default;
};

// Mapa por id de artículo que recuerda el orden en que entró cada id: el carrito se muestra
// y se guarda en el orden en que el usuario fue agregando.
template <class V> class MapaCarrito {
public:
    bool contiene(qint64 id) const { return valores_.contains(id); }
    const V* buscar(qint64 id) const {
        const auto it = valores_.constFind(id);
        return it == valores_.constEnd() ? nullptr : &*it;
    }
    V valor(qint64 id, const V& porOmision = V{}) const { return valores_.value(id, porOmision); }
    // Un id nuevo va al final; uno que ya estaba conserva su lugar.
    void poner(qint64 id, V v) {
        if (!valores_.contains(id)) orden_.push_back(id);
        valores_.insert(id, std::move(v));
    }
    bool quitar(qint64 id) {
        if (!valores_.remove(id)) return false;
        orden_.removeOne(id);
        return true;
    }
    void vaciar() {
        orden_.clear();
        valores_.clear();
    }
    const QList<qint64>& claves() const { return orden_; }
    qsizetype size() const { return orden_.size(); }
    bool isEmpty() const { return orden_.isEmpty(); }

    // El orden se compara elemento por elemento: QList::operator== de un tipo simple pasa a
    // memcmp un puntero nulo cuando una lista vacía nunca reservó memoria y la otra sí.
    bool operator==(const MapaCarrito& o) const {
        return std::equal(orden_.cbegin(), orden_.cend(), o.orden_.cbegin(), o.orden_.cend()) &&
               valores_ == o.valores_;
    }

private:
    QList<qint64> orden_;
    QHash<qint64, V> valores_;
};

// El texto de la insignia del botón del carrito: nada hasta 0, el número hasta 99, "99+".
QString etiquetaBadgeCarrito(int cantidad);

// Una línea del documento abierto en el editor de venta, lo único que el carrito lee de ella.
struct LineaDocumentoCarrito {
    std::optional<qint64> idArticulo{};
    double cantidad = 0;
};

// Las piezas de cada artículo en el documento abierto: cada línea redondeada al entero más
// cercano (las mitades hacia afuera) y sumada por artículo; sin id, la línea no cuenta.
QMap<qint64, int> cantidadesEnDocumento(const QList<LineaDocumentoCarrito>& lineas);

// Los renglones de la hoja del carrito con un documento abierto: la segunda columna deja de
// ser la cotización y pasa a ser lo que el documento ya tiene. Sin documento, los mismos.
QList<CarritoArticuloResumen> resumenConDocumento(QList<CarritoArticuloResumen> filas,
                                                  const QMap<qint64, int>& enDocumento);

} // namespace nuvra
