#pragma once

#include "core/offline/contexto_offline.h"
#include "core/offline/diario_escrituras.h"
#include "core/offline/error_red_offline.h"
#include "core/offline/tipo_operacion_sync.h"
#include "core/offline/zona_sin_cola_http.h"
#include "marco/controlador.h"
#include "marco/json/json.h"
#include "marco/registro.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <qcoro/qcorotask.h>

namespace nuvra {

class OfflineDb;

struct OpcionesOperacionOffline {
    std::optional<QString> opUuid;
    // El UUID del registro que la operación crea, para ligarle después el id del servidor.
    std::optional<QString> entidadUuid;
    // La "Idempotency-Key" de la petición en línea que quedó sin respuesta: la subida la
    // lleva, y el servidor que sí la completó reconoce la operación en lugar de repetirla.
    std::optional<QString> idempotencyKey;
    QList<DeltaStockLocal> deltasStock;
    QList<DeltaSaldoLocal> deltasSaldo;
    // De quién es: sin él, de ContextoOffline::duenoActual(). Lo da quien guarda después de
    // esperar (la copia de una escritura comprometida que se quedó sin respuesta).
    std::optional<IdentidadSesion> dueno;
};

// Los cambios pendientes que deja una escritura guardada sin red.
struct DeltasRespaldoOffline {
    QList<DeltaSaldoLocal> deltasSaldo;
    QList<DeltaStockLocal> deltasStock;
};

// La escritura en línea de un cliente del servidor. Recibe la zona sin cola y la pone en
// sus peticiones, para que la cola genérica no se quede también con ellas.
template <class T> using EscrituraEnLinea = std::function<QCoro::Task<T>(ZonaSinColaHttp)>;
using ConstructorPayload = std::function<Json()>;

// Las operaciones tipadas que se guardan en el equipo cuando no hay red (abonos,
// ajustes, conteos, ingresos, devoluciones, caja, ventas) con sus cambios pendientes de
// existencias y saldos, hasta que el motor de sincronización las sube.
class OfflineOperacionesRepository : public Servicio {
    Q_OBJECT
public:
    // La base local está registrada y abierta.
    bool disponible() const;

    // Intenta la escritura en línea; sin conexión, o si falla por falta de red, la guarda
    // como operación tipada y lanza OperacionGuardadaOffline. Cualquier otra falla pasa
    // tal cual a quien llama y no se guarda nada.
    template <class T>
    QCoro::Task<T> ejecutarConRespaldoOffline(QString descripcion, EscrituraEnLinea<T> enLinea, QString opUuid,
                                              ConstructorPayload payload, QString tipo,
                                              DeltasRespaldoOffline deltas = {});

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
    // Lo que escribe registrarResultado, de muchas operaciones a la vez, en la conexión dada y
    // dentro de la transacción de quien llama: el lote de la subida lo escribe en el hilo de
    // la base.
    struct ResultadoLocal {
        QString opUuid;
        bool ok = false;
        QString tipo;
        std::optional<QString> error;
        std::optional<qint64> idServidor;
    };
    static void registrarResultadosEn(OfflineDb& db, const QList<ResultadoLocal>& resultados,
                                      const QString& ahoraIso);
    // Por artículo, la suma de sus cambios de existencias pendientes en la empresa activa
    // (y los guardados sin empresa).
    QCoro::Task<QHash<qint64, double>> deltasStockPendientes();
    // Borra lo ya sincronizado de hace más de `dias` días; devuelve cuántas filas.
    QCoro::Task<int> purgarSincronizadas(int dias = 30);

    // La suma de deltas de existencias sin pasar por el registro, para la caché.
    static QHash<qint64, double> sumarDeltasStock(OfflineDb& db, std::optional<qint64> empresa);
    // Lo mismo, solo de esos artículos, por su índice: hallar unos pocos (un escaneo sin red)
    // no lee todos los cambios pendientes, que tras un día sin red son miles.
    static QHash<qint64, double> sumarDeltasStock(OfflineDb& db, std::optional<qint64> empresa,
                                                  const QList<qint64>& articulos);

private:
    static bool sinConexion_();
    static void limpiarDeltasEn(OfflineDb& db, const QStringList& opUuids);
    // Guarda la operación (de `dueno`) y termina siempre lanzando OperacionGuardadaOffline.
    QCoro::Task<> guardarSinConexion_(QString descripcion, QString opUuid, ConstructorPayload payload,
                                      QString tipo, DeltasRespaldoOffline deltas, IdentidadSesion dueno);
};

template <class T>
QCoro::Task<T> OfflineOperacionesRepository::ejecutarConRespaldoOffline(QString descripcion,
                                                                       EscrituraEnLinea<T> enLinea,
                                                                       QString opUuid, ConstructorPayload payload,
                                                                       QString tipo, DeltasRespaldoOffline deltas) {
    // De quien la comprometió, ahora: la copia sin red se guarda cuando llega la respuesta.
    const IdentidadSesion dueno = ContextoOffline::duenoActual();
    if (disponible() && sinConexion_()) {
        auto tarea = guardarSinConexion_(descripcion, opUuid, payload, tipo, deltas, dueno);
        co_await std::move(tarea);
    }
    // Antes de salir, la clave y lo que iría a la cola quedan en el diario: si el programa se
    // cierra o se mata mientras espera, el siguiente arranque la pone en la cola con el mismo
    // UUID y el servidor que sí la recibió no la repite.
    DiarioEscrituras::Nota nota;
    if (disponible()) nota.anotarOperacion(opUuid, descripcion, tipo, payload ? payload() : Json::object(), deltas);
    std::exception_ptr fallo;
    auto tarea = enLinea(ZonaSinColaHttp::activa());
    if constexpr (std::is_void_v<T>) {
        try {
            co_await std::move(tarea);
        } catch (...) {
            fallo = std::current_exception();
        }
        if (!fallo) {
            nota.cerrar();
            co_return;
        }
    } else {
        std::optional<T> resultado;
        try {
            resultado.emplace(co_await std::move(tarea));
        } catch (...) {
            fallo = std::current_exception();
        }
        if (!fallo) {
            nota.cerrar();
            co_return std::move(*resultado);
        }
    }
    if (disponible() && esErrorDeRedOffline(fallo)) {
        std::exception_ptr guardado;
        try {
            auto tarea = guardarSinConexion_(descripcion, opUuid, payload, tipo, deltas, dueno);
            co_await std::move(tarea);
        } catch (...) {
            guardado = std::current_exception();
        }
        nota.concluir(guardado, true);
        std::rethrow_exception(guardado);
    }
    nota.concluir(fallo);
    std::rethrow_exception(fallo);
}

// Para los clientes del servidor: con `habilitado` y la capa offline disponible, la
// escritura pasa por ejecutarConRespaldoOffline; si no, corre tal cual y su falla llega a
// quien llama (la cola genérica aún puede quedarse con la petición).
template <class T>
QCoro::Task<T> conRespaldoOffline(QString descripcion, EscrituraEnLinea<T> enLinea, QString opUuid,
                                  ConstructorPayload payload, bool habilitado, QString tipo,
                                  DeltasRespaldoOffline deltas = {}) {
    if (habilitado) {
        auto* repo = buscarSiExiste<OfflineOperacionesRepository>();
        if (repo && repo->disponible()) {
            auto tarea = repo->ejecutarConRespaldoOffline<T>(std::move(descripcion), std::move(enLinea),
                                                             std::move(opUuid), std::move(payload),
                                                             std::move(tipo), std::move(deltas));
            co_return co_await std::move(tarea);
        }
    }
    auto tarea2 = enLinea(ZonaSinColaHttp());
    co_return co_await std::move(tarea2);
}

} // namespace nuvra
