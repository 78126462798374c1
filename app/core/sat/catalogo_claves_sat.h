#pragma once

#include "models/clave_sat_item.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Las búsquedas en los catálogos SAT grandes (productos y servicios, unidades) que usan las
// insignias y selectores del kit, sin conocer al cliente del servidor que las atiende. Ese
// cliente la implementa y se da a conocer con EnlaceServicio<CatalogoClavesSat>.
class CatalogoClavesSat {
public:
    virtual ~CatalogoClavesSat() = default;

    virtual QCoro::Task<QList<ClaveSatItem>> buscarClaveProdServ(QString texto) = 0;
    virtual QCoro::Task<QList<ClaveSatItem>> buscarClaveUnidad(QString texto) = 0;
    // Nada cuando la clave está en blanco o el catálogo no la tiene.
    virtual QCoro::Task<std::optional<ClaveSatItem>> resolverClaveProdServ(QString clave) = 0;
    virtual QCoro::Task<std::optional<ClaveSatItem>> resolverClaveUnidad(QString clave) = 0;
};

} // namespace nuvra
