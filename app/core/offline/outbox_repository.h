#pragma once

#include "core/offline/outbox_item.h"
#include "marco/controlador.h"
#include "marco/json/json_fwd.h"

#include <QDateTime>
#include <QList>
#include <QProperty>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

namespace nuvra {

class OfflineDb;

struct OpcionesEncolar {
    std::optional<QDateTime> fechaCliente;
    std::optional<qint64> idEmpresa;
    std::optional<qint64> idUsuario;
    std::optional<QString> opUuid;
};

struct OpcionesHecho {
    bool requiereRevision = false;
    std::optional<QString> respuestaJson;
    std::optional<QString> conflictosJson;
    std::optional<QString> motivoRevision;
};

// Cómo quedó una fila de un lote tras la respuesta del servidor.
struct EstadoFilaLote {
    enum class Clase { hecho, error, conflicto };
    qint64 id = 0;
    Clase clase = Clase::hecho;
    // La espera tras un error depende de la clase de fila.
    QString entityType;
    QString op;
    QString error;
    // Con el intento que acaba de fallar.
    qint64 intentos = 0;
    OpcionesHecho hecho;
};

// Una fila que un lote tomó para subirla, con el estado en que estaba: si el lote no llega a
// salir (el anterior falló), vuelve tal cual estaba.
struct FilaTomada {
    qint64 id = 0;
    QString estado;
    QString updatedAt;
};

// Qué id de servidor recibió un registro creado en el equipo. Lo escriben el outbox y los
// repositorios que guardan registros dentro de su propia transacción.
class IdMapOffline {
public:
    static void guardar(OfflineDb& db, const QString& entityType, const QString& localId, qint64 serverId);
    static std::optional<qint64> serverId(OfflineDb& db, const QString& entityType, const QString& localId);
    static std::optional<QString> localId(OfflineDb& db, const QString& entityType, qint64 serverId);
};

// La cola de lo hecho en el equipo que aún tiene que llegar al servidor: operaciones
// tipadas, peticiones HTTP guardadas y altas o cambios de artículos, clientes y CRM. Cada
// fila pasa por pendiente → procesando → hecho, o error (con espera creciente) hasta
// volverse conflicto en su octavo fallo. Sin base local abierta, cada operación contesta
// "nada guardado".
class OutboxRepository : public Servicio {
    Q_OBJECT
public:
    static constexpr qint64 fallosHastaConflicto = 8;

    // Filas en conflicto.
    QProperty<int> totalConflictos{0};
    // Lo pone el motor de sincronización: se llama tras encolar o reintentar una fila
    // mientras hay conexión, para subirla ya.
    std::function<void()> alEncolar;

    // Devuelve el id de la fila nueva, o -1 sin base local.
    QCoro::Task<qint64> encolar(QString entityType, QString localId, QString op, Json payload,
                                OpcionesEncolar opciones = {});
    // Filas pendientes o en error cuya espera ya pasó (o vence más allá de la espera más
    // larga), por id ascendente.
    QCoro::Task<QList<OutboxItem>> listarPendientes(bool ignorarBackoff = false);
    // Cuándo vence la espera más corta de las filas pendientes o en error que aún esperan;
    // nada si ninguna espera.
    QCoro::Task<std::optional<QDateTime>> proximoReintento();
    // Tomar una fila para subirla: solo se toma la que sigue pendiente o en error. Otra corrida
    // (otro proceso, o una que leyó las mismas filas mientras esta esperaba) ya pudo tomarla o
    // subirla; quien no la toma no la manda. Devuelve si la tomó.
    QCoro::Task<bool> marcarProcesando(qint64 id);
    // Las filas de un lote, en una transacción del hilo de la base; devuelve las que tomó, en
    // el mismo orden.
    QCoro::Task<QList<qint64>> marcarProcesando(QList<qint64> ids);
    // Lo mismo, con el estado en que estaba cada fila tomada.
    QCoro::Task<QList<FilaTomada>> tomarLote(QList<qint64> ids);
    // Las tomadas que siguen en procesando vuelven al estado en que estaban, en el hilo de la base.
    QCoro::Task<> soltarLote(QList<FilaTomada> filas);
    // `intentos` cuenta el que acaba de fallar; al octavo la fila pasa a conflicto.
    QCoro::Task<> marcarError(qint64 id, QString error, qint64 intentos);
    QCoro::Task<> marcarConflicto(qint64 id, QString error, qint64 intentos);
    QCoro::Task<> marcarHecho(qint64 id, OpcionesHecho opciones = {});
    // La espera más larga entre dos intentos. Una fila cuya espera vence más allá de eso
    // (anotada con el reloj adelantado) se lista como vencida.
    static constexpr qint64 esperaMaximaSegundos = 3600;
    // 30 s tras el primer fallo, el doble con cada otro, hasta una hora.
    static std::chrono::seconds esperaReintento(qint64 intentos);
    // Una venta o un cobro no espera más de un minuto entre intentos: tras una caída que nadie
    // notó, subirla no puede depender de la espera larga de sus fallos. Lo demás sigue con
    // la espera de arriba.
    static constexpr qint64 esperaMaximaVentaSegundos = 60;
    static bool esVentaOPago(const QString& entityType, const QString& op);
    static std::chrono::seconds esperaReintento(const QString& entityType, const QString& op,
                                                qint64 intentos);
    // ¿Hay alguna fila pendiente o en error (vencida o no)? Sin base, no.
    bool hayPorSubir();
    // El servidor volvió: las filas en error que aún esperan su turno quedan vencidas ya.
    // Devuelve cuántas.
    int adelantarReintentos();

    // Vuelve a contar ya: pendientes del servicio de conectividad y totalConflictos. Tras
    // cada cambio de la cola el recuento se hace solo, una vez, al volver al ciclo de
    // eventos.
    QCoro::Task<> refrescarPendientes();
    // Pendientes, en error o en conflicto.
    QCoro::Task<int> contarPendientes();
    QCoro::Task<int> contarConflictos();
    QCoro::Task<bool> tienePendientesDe(QString entityType, QString localId);

    QCoro::Task<> guardarIdMap(QString entityType, QString localId, qint64 serverId);
    QCoro::Task<std::optional<qint64>> resolverServerId(QString entityType, QString localId);
    QCoro::Task<std::optional<QString>> resolverLocalId(QString entityType, qint64 serverId);

    // Hechas que el servidor marcó para revisión, las 30 más nuevas.
    QCoro::Task<QList<OutboxItem>> listarParaRevision();
    QCoro::Task<QList<OutboxItem>> listarConflictos();
    // El documento de exportación de todo lo no hecho, sin secretos en los payloads.
    QCoro::Task<Json> exportarPendientes();
    // Marca la fila como hecha por decisión del usuario; devuelve la fila como estaba.
    QCoro::Task<std::optional<OutboxItem>> descartar(qint64 id);
    QCoro::Task<> reintentar(qint64 id);
    QCoro::Task<int> purgarHechasAntesDe(QDateTime fecha);
    // Lo mismo en la conexión dada (la purga de lo sincronizado corre en el hilo de la base).
    static int purgarHechasEn(OfflineDb& db, const QString& corte);

    // Para quien escribe su fila de outbox dentro de su propia transacción: inserta sin
    // recontar ni avisar. Tras confirmar, quien llamó debe llamar a avisarEncolado(). Sin
    // empresa ni usuario en las opciones, los de ContextoOffline::duenoActual(). Una operación
    // (su opUuid) que ya está en la cola no se inserta otra vez: devuelve la fila que estaba.
    static qint64 insertarFila(OfflineDb& db, const QString& entityType, const QString& localId,
                               const QString& op, const Json& payload, const OpcionesEncolar& opciones);
    // La fila de la operación con ese UUID (de cualquier estado), si ya está en la cola.
    static std::optional<qint64> operacionEnCola(OfflineDb& db, const QString& opUuid);
    // Recuenta y avisa al motor, como tras encolar, en el outbox registrado.
    static void avisarEncolado();

    // Lo que escriben las marcas de arriba, en la conexión que se dé: la de la ventana o la
    // del hilo de la base (el lote de la subida). Sin transacción propia ni recuento: quien
    // llama abre la transacción y, de vuelta en el hilo de la ventana, pide el recuento.
    static QList<qint64> tomarEn(OfflineDb& db, const QList<qint64>& ids, const QString& ahoraIso);
    static QList<FilaTomada> tomarConEstadoEn(OfflineDb& db, const QList<qint64>& ids,
                                              const QString& ahoraIso);
    static void soltarEn(OfflineDb& db, const QList<FilaTomada>& filas);
    static void escribirEstadosEn(OfflineDb& db, const QList<EstadoFilaLote>& estados, const QDateTime& momento);
    // Tras escribir estados en otra conexión: el recuento de siempre, una vez.
    void estadosCambiados() { programarRecuento_(); }
    // El mismo recuento contado en el hilo de la base: a media subida de decenas de miles de
    // filas, contarlas en la ventana la detenía.
    QCoro::Task<> refrescarEnTrabajador();

    // Copia del valor con los campos secretos (contraseñas, tokens, claves, PIN…)
    // sustituidos, a cualquier profundidad.
    static Json sinSecretos(const Json& valor);

private:
    void programarRecuento_();
    void refrescarAhora_();
    static std::pair<int, int> contarEn_(OfflineDb& db);
    void ponerRecuento_(int pendientes, int conflictos);
    void avisarSiEnLinea_();
    static QList<OutboxItem> listar_(OfflineDb& db, const QString& donde, const QVariantList& valores);
    static QList<OutboxItem> listarPendientesEn_(OfflineDb& db, bool ignorarBackoff, const QDateTime& momento);

    bool recuentoProgramado_ = false;
};

} // namespace nuvra
