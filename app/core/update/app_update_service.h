#pragma once

#include "marco/controlador.h"
#include "marco/http/cliente_http.h"

#include <QObject>
#include <QPointer>
#include <QProperty>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Aviso de que una espera compartida terminó (la revisión en curso, la actualización en curso).
class EsperaCompartida : public QObject {
    Q_OBJECT
public:
    std::optional<bool> resultado;
    bool hecho = false;
    void completar(bool valor) {
        if (hecho) return;
        resultado = valor;
        hecho = true;
        Q_EMIT listo();
    }
Q_SIGNALS:
    void listo();
};

// Mantiene al día el programa de Windows: lee el manifiesto publicado en el servidor de
// actualización, compara su número de compilación con el instalado, baja el instalador por
// adelantado, pregunta una vez que está en el disco y lo arranca en silencio cerrando el
// programa. Revisa al arrancar, cada 15 minutos y cada vez que la aplicación vuelve a
// estar activa. La franja de estado, la pantalla de sincronización y los ajustes muestran
// sus valores.
class AppUpdateService : public Servicio {
    Q_OBJECT
public:
    // Versión y número de compilación de este programa.
    struct InfoVersion {
        QString version;
        QString build;
    };

    // Tiempos del servicio; las pruebas los acortan.
    struct Tiempos {
        std::chrono::milliseconds periodo{900'000};
        std::chrono::milliseconds limiteConsulta{20'000};
        std::chrono::milliseconds vigia{25'000};
        std::chrono::milliseconds ocultarError{5'000};
        qint64 vigenciaResultadoMs = 300'000;
    };

    enum class EstadoCicloApp { resumed, inactive, paused, detached, hidden };

    static inline const QString fuente = QStringLiteral("Actualización");
    static inline const QString textoTiempoAgotado =
        QStringLiteral("Tiempo de espera agotado al buscar actualización");
    // Nombre fijo del instalador descargado: nunca uno tomado de la dirección.
    static inline const QString nombreInstalador = QStringLiteral("nuvra-update-setup.exe");
    static constexpr qint64 tamanoMinimoInstalador = 1024;

    AppUpdateService();
    ~AppUpdateService() override;

    QProperty<bool> hayActualizacion{false};
    QProperty<bool> comprobando{false};
    QProperty<bool> predescargando{false};
    QProperty<bool> predescargaLista{false};
    QProperty<double> progresoDescarga{0.0};
    QProperty<QString> versionInstalada;
    QProperty<qint64> versionCodeInstalado{0};
    QProperty<QString> versionDisponible;
    QProperty<qint64> versionCodeDisponible{0};
    QProperty<QString> urlInstalador;
    QProperty<std::optional<QString>> errorActualizacion;
    QProperty<bool> errorVisible{false};

    // Antes de init (pruebas).
    void ponerFuenteVersion(std::function<InfoVersion()> fuente) { fuenteVersion_ = std::move(fuente); }
    void ponerTiempos(Tiempos t) { tiempos_ = t; }

    QCoro::Task<> init();
    void onClose() override;

    void didChangeAppLifecycleState(EstadoCicloApp estado);
    QCoro::Task<bool> comprobar(bool forzar = false);
    QCoro::Task<> comprobarYOfrecerSiCorresponde(bool forzar = false);
    QCoro::Task<> actualizarAhora();

    // Las pruebas que levantan el programa entero lo apagan: la revisión automática
    // saldría hacia el servidor de actualización configurado.
    static void permitirCicloAutomatico(bool permitir);

    // La carpeta privada donde se guarda el instalador.
    static QString carpetaDescarga();
    // La base de las direcciones "setupFile": el manifiesto sin su último tramo.
    static QString urlBaseActualizacion();

private:
    void cargarVersionLocal_();
    void iniciarCicloAutomatico_();
    QCoro::Task<bool> consultarVersionRemota_();
    void terminarComprobacion_(qint64 secuencia);
    QCoro::Task<> predescargarYActualizar_();
    QCoro::Task<> ofrecerInstalarWindows_();
    void marcarError_(const QString& frase, const QString& pila = {});
    void limpiarError_();
    void alCambiarEstadoAplicacion_(Qt::ApplicationState estado);

    ClienteHttp cliente_;
    std::function<InfoVersion()> fuenteVersion_;
    std::optional<InfoVersion> info_;
    Tiempos tiempos_;
    std::shared_ptr<EsperaCompartida> esperaComprobacion_;
    std::shared_ptr<EsperaCompartida> esperaActualizacion_;
    QTimer periodico_;
    QTimer vigia_;
    QTimer ocultarError_;
    QString rutaDescargada_;
    qint64 versionCodeDescargado_ = 0;
    bool cicloIniciado_ = false;
    qint64 secuencia_ = 0;
    std::optional<qint64> ultimaComprobacionMs_;
    bool ultimoResultado_ = false;
    bool dialogoAbierto_ = false;
    QMetaObject::Connection conexionEstado_;
    std::optional<Qt::ApplicationState> estadoAnterior_;
};

} // namespace nuvra
