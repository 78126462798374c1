#pragma once

#include "models/cliente.h"
#include "models/crm_models.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

// Una sucursal elegida; nullopt es "Sin sucursal" (las hojas que no tienen).
using IdSucursalFiltro = std::optional<qint64>;

// Lo que el usuario eligió para el historial de hojas de un cliente.
struct FiltroHistorialHojasCliente {
    QDate desde;
    QDate hasta;
    bool todasLasSucursales = true;
    // Vacío cuando son todas.
    QList<IdSucursalFiltro> idsSucursales;
    QString etiquetaSucursales;
};

// "Todas las sucursales", "Sin sucursales", "3 sucursales", "Sin sucursal", el nombre de la
// única elegida o "Sucursal #<id>".
QString etiquetaFiltroSucursales(const QList<ClienteSucursal>& sucursales, const QList<IdSucursalFiltro>& ids,
                                 bool todas);
// Las hojas de las sucursales elegidas, en su orden; una hoja sin sucursal (o con id menor a 1)
// cuenta como "Sin sucursal".
QList<CrmServicio> filtrarHojasPorSucursales(const QList<CrmServicio>& hojas, const QList<IdSucursalFiltro>& ids,
                                             bool todas);

// La página completa con el periodo y las sucursales; nada al cancelar o cerrar. Cada vez
// empieza en este año con todas las sucursales.
QCoro::Task<std::optional<FiltroHistorialHojasCliente>>
mostrarDialogoHistorialHojasCliente(QWidget* context, QList<ClienteSucursal> sucursales, QString titulo);

} // namespace nuvra
