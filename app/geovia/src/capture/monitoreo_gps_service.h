#pragma once

#include "geovia/src/capture/filtro_muestra_gps.h"
#include "geovia/src/capture/fuente_ubicacion_gps.h"
#include "geovia/src/capture/gps_cola_store.h"
#include "marco/controlador.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QTimer;

namespace nuvra {

enum class EstadoAppGps { reanudada, pausada, otra };

// La captura de dónde está el empleado mientras corre el programa. En el escritorio nadie la
// enciende: tras el inicio de sesión queda apagada, y la toma de una posición, el envío directo
// y la subida de la cola están vacíos. Las reglas del muestreo quedan listas detrás de la
// fuente de ubicación.
class MonitoreoGpsService : public Servicio {
    Q_OBJECT
public:
    MonitoreoGpsService();
    ~MonitoreoGpsService() override;

    QProperty<int> intervaloSeg{300};
    QProperty<bool> activo{false};
    QProperty<std::optional<double>> velocidadKmh;
    QProperty<int> pendientes{0};
    QProperty<bool> caliente{false};

    bool esTiempoReal() const;

    // En el escritorio solo deja la captura apagada.
    QCoro::Task<> iniciarTrasSesion(bool avisarSiFalla = true);
    QCoro::Task<> vaciarColaPendiente();
    QCoro::Task<> detenerTrasCierreSesion();
    QCoro::Task<> probarCapturaDiagnostico();
    void cambioCicloVida(EstadoAppGps estado);
    void onClose() override;

    // Cómo se muestra un aviso breve (título, texto, milisegundos); lo pone la aplicación.
    using Avisador = std::function<void(const QString&, const QString&, int)>;
    static void ponerAvisador(Avisador avisador);

    // --- Internos del muestreo; públicos para las pruebas ---
    bool modoDenso_() const;
    bool aceptaMuestra_(const FixGps& posicion);
    double velocidadDesde_(const FixGps& posicion);
    void marcarPosicionAceptada_(const FixGps& posicion);
    QCoro::Task<> arrancarMuestreo_(bool inmediato);
    QCoro::Task<> detenerMuestreo_();
    QCoro::Task<> cicloPeriodico_();
    virtual QCoro::Task<bool> tickGps_(bool forzarAviso = false, bool ignorarGap = false);
    QCoro::Task<> iniciarStreamTiempoReal_();
    AjustesFlujoGps ajustesStreamPersistente_() const;
    // El flujo de posiciones con los ajustes del modo; lanza si la fuente no puede abrirlo.
    std::unique_ptr<FlujoUbicacionGps> abrirFlujo_();
    QCoro::Task<bool> asegurarPermisos_(bool interactivo);
    QCoro::Task<> onPosicionStream_(FixGps posicion);
    QCoro::Task<bool> enviarPosicion_(FixGps posicion, bool forzar);
    QCoro::Task<bool> encolar_(FixGps posicion, std::optional<QString> idArchivo, double velocidad);
    QCoro::Task<bool> cargarCola_();
    QCoro::Task<> sincronizarIntervaloDesdeServidor_();
    bool hayRed_() const;
    QCoro::Task<> revisarTemperatura_();
    // Al volver la aplicación: la cola, el intervalo, la subida pendiente y una muestra.
    QCoro::Task<> ponerseAlDia_();
    // Lo pendiente de la cola al servidor y una muestra nueva.
    QCoro::Task<> subirYMuestrear_();
    bool tieneMuestraStreamReciente_() const;
    void marcarLatidoSiStreamVivo_();

    // El periodo del temporizador de muestreo en ms; 0 sin temporizador.
    int periodoTimerMs_() const;
    bool hayStream_() const { return subPosicion_ != nullptr; }

    EstadoFiltroGps filtro_;
    QList<PuntoGpsCola> cola_;
    bool streamFallido_ = false;
    std::optional<qint64> ultimoEnvioMs_;
    std::optional<qint64> ultimaSyncIntervaloMs_;
    std::optional<qint64> ultimaRevisionTermicaMs_;
    std::optional<qint64> ultimoLatidoMs_;
    bool observando_ = false;

private:
    void ponerTimer_(int segundos);
    void quitarTimer_();

    std::unique_ptr<QTimer> timer_;
    std::unique_ptr<FlujoUbicacionGps> subPosicion_;
    std::unique_ptr<FlujoUbicacionGps> subSegunda_;
};

} // namespace nuvra
