#pragma once

#include "services/api_cliente_base.h"

#include <QByteArray>
#include <QList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Cliente del módulo de flota. La pantalla de flota arma los cuerpos y lee las
// respuestas: aquí casi todo pasa tal cual.
class ApiFlotaService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiFlotaService();
    ~ApiFlotaService() override;

    // Unidades.
    QCoro::Task<QList<Json>> listarUnidades();
    QCoro::Task<Json> obtenerUnidad(qint64 id);
    // Con clave, el alta lleva "Idempotency-Key": repetida (o reenviada desde la cola) no
    // crea otra unidad.
    QCoro::Task<Json> crearUnidad(Json unidad, QString idempotencyKey = {});
    QCoro::Task<Json> actualizarUnidad(qint64 id, Json unidad);
    QCoro::Task<Json> subirFotoUnidad(qint64 id, QByteArray datos, QString nombreArchivo);
    QCoro::Task<Json> crearNota(qint64 id, QString texto, QString idempotencyKey = {});
    // Con la zona activa no pasan por la cola sin conexión: sin red fallan.
    QCoro::Task<Json> crearServicio(qint64 id, Json servicio, ZonaSinColaHttp zona = {});
    QCoro::Task<Json> actualizarServicio(qint64 id, qint64 idServicio, Json servicio, ZonaSinColaHttp zona = {});
    QCoro::Task<Json> subirDocumentoServicio(qint64 id, qint64 idServicio, QByteArray datos, QString nombreArchivo,
                                             QString tipoDocumento, QString caption = {});
    QCoro::Task<> ocultarDocumentoServicio(qint64 id, qint64 idServicio, qint64 idDocumento);

    // Asignación diaria de chofer.
    QCoro::Task<Json> listarAsignaciones(QString fecha);
    QCoro::Task<Json> asignarChofer(QString fecha, qint64 idUnidad, qint64 idUsuarioChofer);
    // La clave de idempotencia, si la hay, la conserva la cola sin conexión para el reenvío.
    QCoro::Task<Json> liberarUnidad(QString fecha, qint64 idUnidad, QString idempotencyKey = {});
    QCoro::Task<Json> tomarUnidad(qint64 idUnidad, std::optional<QString> fecha = std::nullopt,
                                  QString idempotencyKey = {});

    // Hoja del día ({id} es el de la hoja).
    QCoro::Task<Json> obtenerHojaDia(std::optional<QString> fecha = std::nullopt,
                                     std::optional<qint64> idUnidad = std::nullopt);
    QCoro::Task<Json> abrirHojaDia(Json apertura, QString idempotencyKey = {});
    QCoro::Task<Json> agregarFallo(qint64 id, Json fallo, QString idempotencyKey = {});
    QCoro::Task<Json> subirFotoHoja(qint64 id, QByteArray datos, QString nombreArchivo, QString caption = {});
    QCoro::Task<Json> reemplazarFotoHoja(qint64 id, qint64 idFoto, QByteArray datos, QString nombreArchivo,
                                         QString caption);
    QCoro::Task<Json> actualizarCaptionFotoHoja(qint64 id, qint64 idFoto, QString caption);
    QCoro::Task<> ocultarFotoHoja(qint64 id, qint64 idFoto);

    // Recorridos.
    QCoro::Task<Json> resumenRecorridos();
    QCoro::Task<Json> recorridosUnidad(qint64 id, QString desde, QString hasta);
    QCoro::Task<Json> recorridoDiaUnidad(qint64 id, QString fecha);
    QCoro::Task<Json> limpiarRecorridoDiaUnidad(qint64 id, QString fecha, std::optional<qint64> idUsuarioChofer = {});

    // El cliente de los recorridos por rango de fechas: se hace con la primera petición.
    ClienteHttp& dioRecorridos();
    bool tieneClienteRecorridos() const { return recorridos_ != nullptr; }

private:
    std::unique_ptr<ClienteHttp> recorridos_;
};

} // namespace nuvra
