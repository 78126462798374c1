#pragma once

#include "marco/controlador.h"
#include "marco/json/json_fwd.h"
#include "marco/trabajo_comprometido.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Una cotización o venta que se crea sin red. Los renglones van en la forma JSON del
// renglón de venta (idArticulo, precioUnitario, cantidad, nombreArticulo…).
struct DatosVentaOffline {
    std::optional<QString> clienteLocalId;
    QString descripcion;
    bool esVentaConfirmada = false;
    QString formaPago;
    std::optional<qint64> idCliente;
    double descuentoMonto = 0;
    double ivaPorcentaje = 0;
    QList<Json> items;
    QString nombreCliente;
    QString notas;
    // El UUID que propone quien llama; uno que no es UUID se sustituye por uno nuevo.
    std::optional<QString> uuid;
    std::optional<QString> formaPagoSat;
    std::optional<QString> terminacionTarjeta;
    std::optional<QString> folioPago;
    std::optional<QString> tipoCobro;
    // La clave con que se intentó el alta en línea, si se intentó.
    std::optional<QString> idempotencyKey;
    // De quién es (usuario y empresa); sin él, de ContextoOffline::duenoActual().
    std::optional<IdentidadSesion> dueno;
};

// La confirmación pendiente de una cotización que ya está en el servidor: el cobro.
struct ConfirmacionOfflineVenta {
    QString folioPago;
    QString formaPago;
    QString formaPagoSat;
    QString terminacionTarjeta;
    QString tipoCobro;
    // La clave con que se intentó la confirmación en línea, si se intentó.
    std::optional<QString> idempotencyKey;
    // El id local de la copia; sin él, uno nuevo. Quien puede reponerla dos veces da siempre el
    // mismo, y la segunda no deja otra.
    std::optional<QString> localId;
    std::optional<IdentidadSesion> dueno;
};

// Las cotizaciones y ventas hechas sin servidor: se guardan en el equipo con un folio
// "OFF-" y un id temporal negativo, y su alta o confirmación queda como operación tipada
// hasta que el motor de sincronización la sube. Los documentos que devuelve tienen la
// forma JSON del servidor (documento de venta, renglón del historial, ticket), para que
// los lectores de esos registros los lean igual que una respuesta.
class OfflineVentaRepository : public Servicio {
    Q_OBJECT
public:
    // "OFF-" y 8 cifras del UUID en mayúsculas: las últimas de un UUID v7 (su parte al
    // azar), las primeras de cualquier otro.
    static QString folioOfflineDesdeUuid(const QString& uuid);

    QCoro::Task<Json> guardarCotizacionOVentaOffline(DatosVentaOffline datos);
    QCoro::Task<Json> guardarPendienteConfirmarDesdeServidor(Json documento, ConfirmacionOfflineVenta confirmacion);
    // Los documentos aún no subidos, como renglones del historial, los más nuevos primero.
    QCoro::Task<QList<Json>> listarPendientesComoResumen();
    QCoro::Task<std::optional<Json>> ticketLocalDesdeLocalId(QString localId);
    QCoro::Task<std::optional<Json>> leerPayload(QString localId);
    QCoro::Task<std::optional<QString>> localIdDesdeIdTemporal(qint64 idTemporal);
    QCoro::Task<> marcarEstado(QString localId, QString estadoSync, std::optional<QString> error = {},
                               std::optional<QString> folio = {});
    QCoro::Task<> marcarServerId(QString localId, qint64 serverId);
    QCoro::Task<> aplicarResultadoSync(QString localId, QString folio, qint64 serverId,
                                       std::optional<QString> error, bool requiereRevision);
};

} // namespace nuvra
