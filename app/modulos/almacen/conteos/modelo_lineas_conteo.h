#pragma once

#include "models/almacen_models.h"

#include <QAbstractListModel>
#include <QList>
#include <QSortFilterProxyModel>
#include <QString>

namespace nuvra {

enum class FiltroLineasConteo;

enum RolLineaConteo {
    RolDetalleLineaConteo = Qt::UserRole + 1,
    RolCantidadLineaConteo,
    RolMarcaLineaConteo,
    // -1, 0 o 1: el color de la marca.
    RolSignoLineaConteo,
    RolIdArticuloLineaConteo,
};

// Las líneas de un conteo con sus textos de búsqueda ya en mayúsculas. Una captura cambia
// una línea: si llegan las mismas líneas en el mismo orden solo se avisan las que cambiaron,
// así la vista no pierde dónde iba.
class ModeloLineasConteo : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    struct Fila {
        ConteoLinea linea;
        QString nombre, sku, barras, ubicacion;
    };

    void poner(const QList<ConteoLinea>& lineas);
    const Fila& fila(int i) const { return filas_.at(i); }

    int rowCount(const QModelIndex& padre = {}) const override { return padre.isValid() ? 0 : int(filas_.size()); }
    QVariant data(const QModelIndex& indice, int rol) const override;

private:
    QList<Fila> filas_;
};

// `visibles` sobre el modelo: el filtro de estado y la búsqueda ya normalizada.
class FiltroLineasConteoProxy : public QSortFilterProxyModel {
public:
    explicit FiltroLineasConteoProxy(QObject* parent = nullptr);

    void ponerFiltro(FiltroLineasConteo filtro, const QString& busquedaNormalizada);

protected:
    bool filterAcceptsRow(int fila, const QModelIndex& padre) const override;

private:
    int filtro_ = 0;
    QString busqueda_;
};

// Si pasa la búsqueda con los textos de la línea ya en mayúsculas.
bool coincideBusquedaConteo(const QString& nombre, const QString& sku, const QString& barras, const QString& ubicacion,
                            const QString& busquedaNormalizada);

} // namespace nuvra
