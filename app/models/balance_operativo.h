#pragma once

#include "marco/json/json_fwd.h"

#include <QList>
#include <QString>

namespace nuvra {

struct BalanceOperativoMasVendido {
    QString nombreArticulo;
    QString sku;
    double totalCantidad = 0;
    double totalImporte = 0;

    static BalanceOperativoMasVendido fromJson(const Json& j);
};

// El balance de operación de un periodo. Lectura tolerante con las cifras (un texto se
// lee como número); una sección que no es objeto hace fallar la lectura.
struct BalanceOperativo {
    QString fechaDesde;
    QString fechaHasta;
    QString alcance = QStringLiteral("empresa");
    qint64 totalDocumentos = 0;
    double totalImporte = 0;
    double costoEstimado = 0;
    double utilidadBruta = 0;
    double totalSaldoPendiente = 0;
    qint64 totalClientesConDeuda = 0;
    double totalDeuda = 0;
    qint64 totalProveedoresConDeuda = 0;
    double totalDeudaAcreedores = 0;
    qint64 cantidadAcreedores = 0;
    qint64 totalArticulos = 0;
    double unidadesStock = 0;
    double valorCosto = 0;
    double valorVenta = 0;
    QList<BalanceOperativoMasVendido> masVendidos;

    static BalanceOperativo fromJson(const Json& j);
    // Las cifras son las del usuario y no las de la empresa.
    bool esAlcancePropio() const;
};

} // namespace nuvra
