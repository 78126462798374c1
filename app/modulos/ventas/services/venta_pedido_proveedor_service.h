#pragma once

#include <QList>
#include <QString>

namespace nuvra {

struct CarritoArticuloResumen;
struct VentaLinea;

// Una línea con la que se arma la lista para el proveedor.
struct LineaCodigoProveedor {
    double cantidad = 0;
    QString sku;
    QString skuProveedor;
};

// La lista de texto que se manda a un proveedor para resurtir: un renglón por código con la
// cantidad total, "3 X ABC-1". No guarda estado.
class VentaPedidoProveedorService {
public:
    // Nombra cada artículo por el código del proveedor o, sin él, por el propio; suma las
    // cantidades de códigos iguales (sin distinguir mayúsculas) y deja fuera los totales que
    // no son positivos. Puede quedar vacía.
    static QString construirContenidoTxtDesdeCodigos(const QList<LineaCodigoProveedor>& lineas);
    // Los renglones del documento que se edita, cada uno con su cantidad y sus dos códigos.
    static QString construirContenidoTxt(const QList<VentaLinea>& lineas);
    // Los renglones del carrito: la cantidad de venta o, sin ella, la segunda columna.
    static QString construirContenidoTxtDesdeCarrito(const QList<CarritoArticuloResumen>& filas);
    // Entero sin decimales; si no, con dos decimales sin ceros de sobra (2.5, 2.25, 2).
    static QString formatearCantidad(double cantidad);
};

} // namespace nuvra
