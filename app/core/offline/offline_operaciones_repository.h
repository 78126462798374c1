#pragma once

#include "core/offline/tipo_operacion_sync.h"
#include "marco/controlador.h"
#include "marco/json/json.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class OfflineDb;

struct OpcionesOperacionOffline {
    std::optional<QString> opUuid;
    // El UUID del registro que la operación crea, para ligarle después el id del servidor.
    std::optional<QString> entidadUuid;
    QList<DeltaStockLocal> deltasStock;
    QList<DeltaSaldoLocal> deltasSaldo;
};

// Las operaciones tipadas que se guardan en el equipo cuando no hay red (abonos,
// ajustes, conteos, ingresos, devoluciones, caja, ventas) con sus cambios pendientes de
// existencias y saldos, hasta que el motor de sincronización las sube.
class OfflineOperacionesRepository : public Servicio {
    Q_OBJECT
public:
    // La base local está registrada y abierta.
    bool disponible() const;

    // Guarda una operación sin intentar la red y devuelve su UUID. Su fila, sus cambios
    // pendientes y su fila de outbox se escriben juntos o nada.
    QCoro::Task<QString> encolar(QString descripcion, Json payload, QString tipo,
                                 OpcionesOperacionOffline opciones = {});

    // Lo mismo dentro de una transacción abierta por quien llama (que guarda sus propias
    // filas con la operación). Tras confirmar, quien llama avisa al outbox con
    // OutboxRepository::avisarEncolado().
    static QString escribirOperacion(OfflineDb& db, const QString& descripcion, const Json& payload,
                                     const QString& tipo, const OpcionesOperacionOffline& opciones);

    // Anota lo que el servidor contestó a una operación subida; si la aceptó, borra sus
    // cambios pendientes.
    QCoro::Task<> registrarResultado(QString opUuid, bool ok, QString tipo, std::optional<QString> error = {},
                                     std::optional<qint64> idServidor = {});
    QCoro::Task<> limpiarDeltas(QString opUuid);
    // Por artículo, la suma de sus cambios de existencias pendientes en la empresa activa
    // (y los guardados sin empresa).
    QCoro::Task<QHash<qint64, double>> deltasStockPendientes();
    // Borra lo ya sincronizado de hace más de `dias` días; devuelve cuántas filas.
    QCoro::Task<int> purgarSincronizadas(int dias = 30);

    // La suma de deltas de existencias sin pasar por el registro, para la caché.
    static QHash<qint64, double> sumarDeltasStock(OfflineDb& db, std::optional<qint64> empresa);
};

} // namespace nuvra
