#pragma once

#include "core/offline/servidor_sync.h"
#include "core/offline/zona_sin_cola_http.h"
#include "services/api_cliente_base.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Cliente de los servicios de sincronización: la subida de operaciones tipadas, la
// descarga incremental del catálogo y el panel de equipos. Solo arma peticiones y lee
// respuestas; las fallas llegan tal cual a quien llama, que lee su estado y su tipo.
class ApiSyncService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiSyncService();

    // Además pone en el motor y en la descarga del catálogo sus llamadas de subida y descarga.
    void onInit() override;

    // Sin empresa, la petición lleva la activa (si hay). Cada operación va ya escrita como
    // objeto JSON.
    QCoro::Task<QList<ResultadoOperacionSync>> push(std::optional<qint64> idEmpresa, QList<QByteArray> operaciones,
                                                    qint64 pendientes);
    // Con empresa, la página es de esa empresa aunque la activa cambie mientras tanto.
    QCoro::Task<Json> pull(QString entidad, QString desde, qint64 desdeId, std::optional<qint64> idEmpresa = {},
                           ZonaSinColaHttp zona = {});
    QCoro::Task<Json> dispositivos();
    QCoro::Task<> marcarVentaRevisada(qint64 idVenta);

    static constexpr int limitePull = 1000;
};

} // namespace nuvra
