#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace nuvra {

// Las clases de operación que se guardan sin red y se suben después: la tabla local que
// guarda su propia fila y el nombre que ven los usuarios.
class TipoOperacionSync {
public:
    // La tabla de la clase; nullopt para las que guardan sus datos en otra parte (las
    // ventas) o en ninguna.
    static std::optional<QString> tablaLocal(const QString& tipo);
    // El nombre para el usuario; el propio texto para una clase desconocida.
    static QString etiqueta(const QString& tipo);
    // Las ocho tablas de operaciones, en el orden en que se crean y se purgan.
    static const QStringList& tablasLocales();
};

// Cambio pendiente de las existencias de un artículo por una operación que aún no sube.
// Negativo para lo que sale.
struct DeltaStockLocal {
    qint64 idArticulo = 0;
    double delta = 0;
};

// Cambio pendiente de un saldo: "venta" (lo que falta por cobrar de una venta) o
// "cliente" (la deuda de un cliente).
struct DeltaSaldoLocal {
    QString entidad;
    qint64 idEntidad = 0;
    double delta = 0;
};

} // namespace nuvra
