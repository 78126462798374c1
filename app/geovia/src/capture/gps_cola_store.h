#pragma once

#include "marco/json/json_fwd.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace nuvra {

// El candado del archivo de la cola: sin carpeta, o tomado por otro más de unos 3 s.
class GpsColaLockException : public std::runtime_error {
public:
    explicit GpsColaLockException(const QString& mensaje);
    QString mensaje;
    // "GpsColaLockException: " y el mensaje.
    QString texto() const;
};

// Un punto de la cola en su forma tipada.
struct PuntoGpsCola {
    double lat = 0;
    double lng = 0;
    std::optional<double> acc;
    std::optional<double> vel;
    qint64 t = 0;
    bool tr = false;
    std::optional<QString> ia;

    Json toJson() const;
    // Nada cuando falta o no se lee "lat", "lng" o "t".
    static std::optional<PuntoGpsCola> fromJson(const Json& mapa);
};

// La cola de puntos GPS sin enviar: un archivo JSON que comparten la captura de la ventana y
// el trabajo de fondo. Cada lectura-cambio-escritura va bajo un candado exclusivo del sistema
// sobre un archivo aparte, que se queda en su lugar.
class GpsColaStore {
public:
    GpsColaStore() = delete;

    static inline const QString carpeta = QStringLiteral("gps_cola");
    static inline const QString nombreArchivo = QStringLiteral("monitoreo_gps_cola_v2.json");
    static inline const QString nombreCandado = QStringLiteral("monitoreo_gps_cola_v2.lock");
    static inline const QString clavePrefAntigua = QStringLiteral("monitoreo_gps_cola_v1");
    static constexpr int maxPuntos = 2000;

    // Toda la cola, de la más vieja a la más nueva (un arreglo de objetos); nada sin candado.
    static QCoro::Task<std::optional<Json>> leer();
    // True si el punto quedó en la cola o repetía al último; false ante cualquier falla.
    static QCoro::Task<bool> encolar(Json punto, std::function<void(QString)> onSaturada = {});
    // Quita los primeros `n` y contesta lo que queda; nada si falló el candado o el disco.
    static QCoro::Task<std::optional<Json>> removerPrefijo(int n);

    // La cola adelgazada a unos 1400 puntos (o como venga, si no pasa de ahí).
    static Json downsample(const Json& lista);

    static QString dir();
    static QString archivo();
    static QString archivoCandado();

    // Pruebas: el cambio de nombre que deja el archivo nuevo en su lugar.
    using Renombrador = std::function<bool(const QString& desde, const QString& hacia)>;
    static void ponerRenombrador(Renombrador r);
};

// El latido de la captura en primer plano: mientras su flujo de posiciones vive, deja aquí la
// hora de su última señal, y el trabajo de fondo no toma posición si es reciente.
class GpsStreamLatido {
public:
    GpsStreamLatido() = delete;

    static inline const QString clave = QStringLiteral("geovia_fg_stream_latido_ms");
    static constexpr qint64 vigenciaMs = 180000;

    static QCoro::Task<> marcar(QDateTime momento);
    static QCoro::Task<bool> estaVivo();
    static bool vivoDesde(std::optional<qint64> valor, qint64 ahoraMs);
    static QCoro::Task<> limpiar();
};

} // namespace nuvra
