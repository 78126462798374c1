#pragma once

#include "core/sat/catalogo_claves_sat.h"
#include "models/clave_sat_item.h"
#include "services/api_cliente_base.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// El estado de la copia del catálogo SAT que guarda el servidor.
struct SatCatalogoEstado {
    qint64 activosProdServ = 0;
    qint64 activosUnidad = 0;
    bool autoUpdate = false;
    qint64 diaMes = 1;
    bool sincronizacionEnCurso = false;
    std::optional<QDateTime> fechaSync;
    std::optional<QString> mensaje;

    static SatCatalogoEstado fromJson(const Json& j);
};

// Cliente de los catálogos SAT grandes (productos y servicios, unidades). Toda clave que
// aprende queda en memoria mientras vive el proceso, así las insignias y selectores que
// vuelven a mostrarla no preguntan otra vez. Al crearse se da a conocer al núcleo como su
// CatalogoClavesSat.
class ApiSatCatalogoService : public ApiClienteBase, public CatalogoClavesSat {
    Q_OBJECT
public:
    ApiSatCatalogoService();

    QCoro::Task<QList<ClaveSatItem>> buscarClaveProdServ(QString texto) override;
    QCoro::Task<QList<ClaveSatItem>> buscarClaveUnidad(QString texto) override;
    // Nada cuando la clave está en blanco o el catálogo no la tiene (404).
    QCoro::Task<std::optional<ClaveSatItem>> resolverClaveProdServ(QString clave) override;
    QCoro::Task<std::optional<ClaveSatItem>> resolverClaveUnidad(QString clave) override;
    QCoro::Task<SatCatalogoEstado> obtenerEstadoCatalogo();
    // Hace que el servidor descargue el catálogo otra vez; tarda.
    QCoro::Task<SatCatalogoEstado> actualizarCatalogo();

private:
    using Cache = QHash<QString, ClaveSatItem>;
    QCoro::Task<QList<ClaveSatItem>> buscar_(QString ruta, QString texto, Cache* cache);
    QCoro::Task<std::optional<ClaveSatItem>> resolver_(QString ruta, QString clave, Cache* cache);

    Cache cacheProdServ_;
    Cache cacheUnidad_;
};

} // namespace nuvra
