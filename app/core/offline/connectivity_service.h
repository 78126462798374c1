#pragma once

#include "core/offline/fuente_red.h"
#include "marco/controlador.h"

#include <QMetaObject>
#include <QProperty>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>

namespace nuvra {

enum class OfflineSyncEstado { idle, sincronizando, error };

// Una respuesta de la pasarela que dice que el servidor de atrás no está (502, 503, 504).
inline bool servidorAusente(int estadoHttp) {
    return estadoHttp == 502 || estadoHttp == 503 || estadoHttp == 504;
}

// "OfflineSyncEstado.idle", "OfflineSyncEstado.sincronizando", "OfflineSyncEstado.error".
QString textoOfflineSyncEstado(OfflineSyncEstado estado);

// Cada cuánto se comprueba la conexión y cuánto duran los avisos. Las pruebas los acortan.
struct TiemposConectividad {
    std::chrono::milliseconds enLinea{45000};
    // Tras un primer fallo de la sonda estando en línea: se confirma pronto.
    std::chrono::milliseconds gracia{2000};
    std::chrono::milliseconds sinConexion{10000};
    std::chrono::milliseconds destello{5000};
    std::chrono::milliseconds limiteSonda{6000};
};

// Si el programa alcanza ahora a su servidor, y el estado de las corridas del motor de
// sincronización. "En línea" pide las dos cosas: que el sistema vea una red y que el
// servidor conteste a HEAD /health; un solo fallo de la sonda tras un buen estado se
// perdona. Quien quiera reaccionar a la vuelta de la conexión observa `online`.
class ConnectivityService : public Servicio {
    Q_OBJECT
public:
    explicit ConnectivityService(std::unique_ptr<FuenteRed> fuente = FuenteRedSistema::crear(),
                                 TiemposConectividad tiempos = {});
    ~ConnectivityService() override;

    QProperty<bool> online{true};
    QProperty<OfflineSyncEstado> estado{OfflineSyncEstado::idle};
    // Filas del outbox por subir (pendientes, en error o en conflicto); las escribe el outbox.
    QProperty<int> pendientes{0};
    // De esas, las que están en conflicto: esas no se suben solas, esperan al usuario.
    QProperty<int> conflictos{0};
    QProperty<QString> ultimoError;
    QProperty<bool> exitoReciente{false};
    QProperty<bool> errorReciente{false};

    // Hace una comprobación, la espera y empieza a escuchar los cambios de red del sistema.
    QCoro::Task<ConnectivityService*> init();
    // Comprueba ya y devuelve `online` al terminar esa comprobación.
    QCoro::Task<bool> comprobarAhora();

    // Solo los llama el motor de sincronización.
    void marcarSincronizando();
    void marcarIdle();
    void marcarError(const QString& mensaje);

    // Lo que se supo del servidor por la sonda o por cualquier petición: contestó (con un
    // estado que no es de pasarela sin servidor) o no. Tras un "no", el primer "sí" avisa con
    // servidorDeVuelta.
    void anotarRespuestaServidor(bool contesto);

    bool estaOffline() const { return !online.value(); }
    // Las filas que aún se van a subir: las pendientes sin las que están en conflicto.
    int porSubir() const { return std::max(0, pendientes.value() - conflictos.value()); }
    // " · 2 en conflicto" cuando las hay; vacío si no.
    QString textoConflictos() const;
    qint64 fallosConsecutivos() const { return fallos_; }

    void onClose() override;

Q_SIGNALS:
    // El servidor contesta otra vez tras haber fallado una sonda o una petición.
    void servidorDeVuelta();

private:
    QCoro::Task<> comprobar_();
    void programarSiguiente_();
    void alCambiarRed_();

    std::unique_ptr<FuenteRed> fuente_;
    QMetaObject::Connection suscripcion_;
    QTimer timerComprobacion_;
    QTimer timerExito_;
    QTimer timerError_;
    qint64 secuencia_ = 0;
    qint64 fallos_ = 0;
    bool caidaVista_ = false;
    TiemposConectividad tiempos_;
};

} // namespace nuvra
