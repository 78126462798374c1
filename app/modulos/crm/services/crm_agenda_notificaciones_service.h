#pragma once

#include "core/agenda/crm_agenda_aviso_planificador.h"
#include "marco/controlador.h"
#include "models/crm_models.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QTimer;

namespace nuvra {

class NotificadorLocal;

// El contenido de una notificación de la agenda: canal, sonido y demás. En el escritorio
// solo el canal llega al notificador; el resto es lo que piden los teléfonos.
struct DetallesNotificacionAgenda {
    QString canalId;
    QString canalNombre;
    QString canalDescripcion;
    QString iconoPequeno;
    QString iconoGrande;
    quint32 colorAcento = 0;
    bool importanciaAlta = true;
    bool prioridadAlta = true;
    bool reproducirSonido = true;
    // Vacío: el sonido del canal.
    QString sonido;
    bool vibrar = true;
    bool crearCanalSiFalta = true;
    QString usoAudio;
    bool cerrarAlTocar = true;
    bool presentarSonidoApple = true;
};

// Los avisos de las citas mientras hay sesión: guarda las citas pendientes del usuario,
// muestra cada aviso cuando toca (un temporizador por aviso y una revisión cada 30 s), los
// deja programados en el notificador del sistema y recuerda los ya mostrados entre
// arranques. Un toque en un aviso abre la agenda, o espera a que se pueda.
class CrmAgendaNotificacionesService : public Servicio {
    Q_OBJECT
public:
    static inline const QString claveMostrados = QStringLiteral("crm_agenda_avisos_mostrados");
    static constexpr std::chrono::milliseconds periodoRevision{30000};

    explicit CrmAgendaNotificacionesService(std::shared_ptr<NotificadorLocal> notificador);
    ~CrmAgendaNotificacionesService() override;

    QCoro::Task<CrmAgendaNotificacionesService*> init();
    bool listo() const { return listo_; }
    // Espera a que init termine, como mucho `limiteEsperaListo`; nada si ya terminó.
    QCoro::Task<> esperarListo();

    QCoro::Task<> activarSesion();
    QCoro::Task<> detenerSesion();
    QCoro::Task<> reconciliar(QList<qint64> idsCancelar, QList<CrmAgendaItem> citasServidor);
    QCoro::Task<> programarParaCita(CrmAgendaItem cita);
    QCoro::Task<> cancelarParaCita(qint64 idAgenda);
    QCoro::Task<> abrirDestinoDesdePayload(std::optional<QString> payload);
    QCoro::Task<> consumirDestinoPendiente();
    void didChangeAppLifecycleState(Qt::ApplicationState estado);
    // La revisión: muestra los avisos que tocan y no han salido.
    QCoro::Task<> revisarAhora();

    // La agenda abierta presta cómo enfocar una cita.
    using ManejadorEnfoque = std::function<QCoro::Task<>(qint64 idAgenda)>;
    void ponerManejadorEnfoque(QObject* dueno, ManejadorEnfoque manejador);
    void quitarManejadorEnfoque(QObject* dueno);

    static DetallesNotificacionAgenda detallesNativos(const QString& tono, const QString& rutaTonoPersonalizado,
                                                      bool vibrar);
    // El texto de un toque: el de la cita si se lee; si no, el del id del sistema (salvo que
    // sea una ruta de otro aviso).
    static std::optional<QString> payloadDesdeRespuesta(std::optional<QString> payload,
                                                        std::optional<qint64> idNativo);

    // Cómo se abre la agenda; las pruebas ponen el suyo.
    std::function<void(QString ruta, QVariant argumentos)> abrirRuta;
    std::chrono::milliseconds limiteEsperaListo{8000};

    // Lo que miran las pruebas.
    bool sesionActiva() const { return sesionActiva_; }
    QList<CrmAgendaItem> citasSesion() const { return citasSesion_; }
    QStringList clavesConTemporizador() const;
    QTimer* temporizadorRevision() const { return ticker_; }
    QSet<QString> mostrados() const { return mostrados_; }
    std::optional<QString> payloadPendiente() const { return pendiente_; }

Q_SIGNALS:
    void quedoListo();

protected:
    void onClose() override;

private:
    QCoro::Task<bool> asegurarPermiso_();
    void iniciarTicker_();
    void detenerTicker_();
    void cargarMostrados_();
    void guardarMostrados_();
    QCoro::Task<bool> mostrarAviso_(CrmAgendaAviso aviso);
    QCoro::Task<bool> mostrarAvisoNativo_(CrmAgendaAviso aviso);
    DetallesNotificacionAgenda detallesActuales_() const;
    QCoro::Task<> programarNativo_(CrmAgendaAviso aviso);
    QCoro::Task<> cancelarAlInicioNativo_(qint64 idAgenda);
    void programarTimersDeCita_(const CrmAgendaItem& cita);
    void armarTimer_(const QString& clave, QDateTime cuando);
    void reprogramarTimersSesion_();
    void cancelarTodosTimersSesion_();
    void cancelarSesion_(qint64 idAgenda);
    void alTocarNotificacion_(std::optional<QString> payload, std::optional<qint64> idNativo);
    void guardarPayloadPendiente_(const std::optional<QString>& payload);
    bool puedeNavegarADestino_() const;
    QCoro::Task<> navegarACita_(qint64 idAgenda);
    QCoro::Task<> irACita_(qint64 idAgenda);
    bool antesDeDispararProgramada_(qint64 idNativo, const QString& payload);

    std::shared_ptr<NotificadorLocal> notificador_;
    QTimeZone zona_;
    bool listo_ = false;
    // init terminó: lista o sin remedio (sin bandeja); ya no hay nada que esperar.
    bool iniciado_ = false;
    bool sesionActiva_ = false;
    QList<CrmAgendaItem> citasSesion_;
    QHash<QString, QTimer*> timers_;
    QTimer* ticker_ = nullptr;
    QSet<QString> mostrados_;
    bool mostradosCargados_ = false;
    std::optional<QString> pendiente_;
    QPointer<QObject> duenoEnfoque_;
    ManejadorEnfoque enfoque_;
    QMetaObject::Connection ciclo_;
};

// Las tareas no tienen avisos en el equipo: solo deja lista la facilidad, con los toques
// camino del enrutador de avisos.
class CrmTareasNotificacionesService : public Servicio {
    Q_OBJECT
public:
    explicit CrmTareasNotificacionesService(std::shared_ptr<NotificadorLocal> notificador);
    QCoro::Task<> init();

private:
    std::shared_ptr<NotificadorLocal> notificador_;
};

} // namespace nuvra
