#pragma once

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Los registros dados de alta sin conexión se nombran en lo guardado con su id temporal
// (negativo) o su id local; al subir se cambian por el id del servidor. Aquí está el único que
// los busca en las tablas del equipo: quien sube junta lo que pide y lo busca de una vez.

// Lo que se pide a las tablas del equipo.
struct PedidosReferencias {
    QSet<qint64> articulos;
    QSet<qint64> clientes;
    QSet<qint64> ventas;
    // (entidad, id local) cuyo id del servidor hace falta.
    QSet<QPair<QString, QString>> locales;

    bool vacios() const { return articulos.isEmpty() && clientes.isEmpty() && ventas.isEmpty() && locales.isEmpty(); }
    void juntar(const PedidosReferencias& o) {
        articulos.unite(o.articulos);
        clientes.unite(o.clientes);
        ventas.unite(o.ventas);
        locales.unite(o.locales);
    }
};

// Lo hallado: el id local de cada id temporal que existe y el id del servidor de cada id
// local que ya lo tiene.
struct ReferenciasHalladas {
    QHash<qint64, QString> articulos;
    QHash<qint64, QString> clientes;
    QHash<qint64, QString> ventas;
    QHash<QPair<QString, QString>, qint64> idsServidor;
};

// Busca en las tablas del equipo, con la conexión de la ventana, lo pedido: el id local de
// cada id temporal (o id del servidor) y el id del servidor de esos ids locales y de los
// pedidos por su nombre.
QCoro::Task<ReferenciasHalladas> buscarReferencias(PedidosReferencias pedidos);

} // namespace nuvra
