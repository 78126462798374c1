#include "geovia/src/capture/fuente_ubicacion_gps.h"

#include <QTimer>

namespace nuvra {

namespace {

std::shared_ptr<FuenteUbicacionGps>& fuenteUbicacionProceso() {
    static std::shared_ptr<FuenteUbicacionGps> f;
    return f;
}

const char* const kSinUbicacionEscritorio = "Este equipo no tiene ubicación GPS disponible";

} // namespace

FuenteUbicacionGps& FuenteUbicacionGps::actual() {
    auto& f = fuenteUbicacionProceso();
    if (!f) f = std::make_shared<FuenteUbicacionGpsEscritorio>();
    return *f;
}

void FuenteUbicacionGps::reemplazar(std::shared_ptr<FuenteUbicacionGps> fuente) {
    fuenteUbicacionProceso() = std::move(fuente);
}

QCoro::Task<bool> FuenteUbicacionGpsEscritorio::servicioActivo() {
    co_return false;
}

QCoro::Task<PermisoUbicacionGps> FuenteUbicacionGpsEscritorio::permiso() {
    co_return PermisoUbicacionGps::denegado;
}

QCoro::Task<PermisoUbicacionGps> FuenteUbicacionGpsEscritorio::pedirPermiso() {
    co_return PermisoUbicacionGps::denegado;
}

QCoro::Task<FixGps> FuenteUbicacionGpsEscritorio::posicionActual(std::chrono::milliseconds) {
    throw ErrorUbicacionGps(kSinUbicacionEscritorio);
    co_return FixGps{};
}

QCoro::Task<std::optional<FixGps>> FuenteUbicacionGpsEscritorio::ultimaConocida() {
    co_return std::nullopt;
}

std::unique_ptr<FlujoUbicacionGps>
FuenteUbicacionGpsEscritorio::abrirFlujo(PrecisionFlujoGps, int, std::function<void(FixGps)>,
                                         std::function<void(QString)> alError) {
    // El aviso llega después de abrir, como cualquier falla de un flujo.
    if (alError) QTimer::singleShot(0, [alError] { alError(QString::fromUtf8(kSinUbicacionEscritorio)); });
    return std::make_unique<FlujoUbicacionGps>();
}

} // namespace nuvra
