#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace nuvra {

// Una posición del equipo. La precisión puede llegar infinita o NaN, y la velocidad (m/s) NaN.
struct FixGps {
    double lat = 0;
    double lng = 0;
    qint64 tMs = 0;
    double precisionM = std::numeric_limits<double>::quiet_NaN();
    double velocidadMs = std::numeric_limits<double>::quiet_NaN();
};

enum class PermisoUbicacionGps { denegado, denegadoParaSiempre, mientrasSeUsa, siempre };
enum class PrecisionFlujoGps { mejor, alta, media };

// Un flujo de posiciones abierto; se cierra al destruirse.
class FlujoUbicacionGps {
public:
    virtual ~FlujoUbicacionGps() = default;
};

// No hay posición: servicio apagado, sin permiso, o no llegó a tiempo.
class ErrorUbicacionGps : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Lo que la captura y el trabajo de fondo piden al sistema de ubicación del equipo.
class FuenteUbicacionGps {
public:
    virtual ~FuenteUbicacionGps() = default;

    virtual QCoro::Task<bool> servicioActivo() = 0;
    virtual QCoro::Task<PermisoUbicacionGps> permiso() = 0;
    virtual QCoro::Task<PermisoUbicacionGps> pedirPermiso() = 0;
    // La mejor posición que llegue antes del límite; lanza ErrorUbicacionGps si no llega.
    virtual QCoro::Task<FixGps> posicionActual(std::chrono::milliseconds limite) = 0;
    virtual QCoro::Task<std::optional<FixGps>> ultimaConocida() = 0;
    // Cada posición nueva a `alFix`; una falla del flujo a `alError`, y el flujo termina.
    virtual std::unique_ptr<FlujoUbicacionGps> abrirFlujo(PrecisionFlujoGps precision, int filtroDistanciaM,
                                                          std::function<void(FixGps)> alFix,
                                                          std::function<void(QString)> alError) = 0;

    static FuenteUbicacionGps& actual();
    // Con nullptr vuelve a la del equipo.
    static void reemplazar(std::shared_ptr<FuenteUbicacionGps> fuente);
};

// La del escritorio: no hay receptor de posición, y lo dice. El servicio figura apagado, el
// permiso negado, y no llega ninguna posición.
class FuenteUbicacionGpsEscritorio : public FuenteUbicacionGps {
public:
    QCoro::Task<bool> servicioActivo() override;
    QCoro::Task<PermisoUbicacionGps> permiso() override;
    QCoro::Task<PermisoUbicacionGps> pedirPermiso() override;
    QCoro::Task<FixGps> posicionActual(std::chrono::milliseconds limite) override;
    QCoro::Task<std::optional<FixGps>> ultimaConocida() override;
    std::unique_ptr<FlujoUbicacionGps> abrirFlujo(PrecisionFlujoGps precision, int filtroDistanciaM,
                                                  std::function<void(FixGps)> alFix,
                                                  std::function<void(QString)> alError) override;
};

} // namespace nuvra
