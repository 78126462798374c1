/*
 * Decides whether a position can go on a map and counts the ones a reader rejects. Both admite
 * overloads rest on coordenadaValida, and the count comes out as a single warning when the object
 * is destroyed, so it should live exactly as long as the reading it describes.
 */
#include "geovia/src/maps/coordenadas.h"

#include "core/diagnostics/app_console_service.h"
#include "marco/registro.h"

#include <cmath>

namespace nuvra {

bool coordenadaValida(LatLng p) {
    // The limits are included: 90 and -180 pass, 180.5 as a longitude does not.
    return std::isfinite(p.lat) && std::isfinite(p.lng) && std::abs(p.lat) <= 90.0 && std::abs(p.lng) <= 180.0;
}

std::optional<LatLng> coordenadaSiValida(std::optional<double> lat, std::optional<double> lng) {
    if (!lat || !lng) return std::nullopt;
    const LatLng p{*lat, *lng};
    if (!coordenadaValida(p)) return std::nullopt;
    return p;
}

DescartesCoordenadas::DescartesCoordenadas(QString origen)
    : origen_(std::move(origen)) {}

DescartesCoordenadas::~DescartesCoordenadas() {
    if (descartados_ == 0) return;
    const QString texto = origen_ + QStringLiteral(": ") + QString::number(descartados_) +
                          (descartados_ == 1 ? QStringLiteral(" punto sin posición válida omitido")
                                             : QStringLiteral(" puntos sin posición válida omitidos"));
    // The console may not be registered, and then the count is dropped silently.
    if (auto* consola = buscarSiExiste<AppConsoleService>())
        consola->registrarWarning(texto, QStringLiteral("Mapas"));
}

bool DescartesCoordenadas::admite(LatLng p) {
    if (coordenadaValida(p)) return true;
    ++descartados_;
    return false;
}

std::optional<LatLng> DescartesCoordenadas::admite(std::optional<double> lat, std::optional<double> lng) {
    if (!lat || !lng) return std::nullopt;
    const LatLng p{*lat, *lng};
    if (!admite(p)) return std::nullopt;
    return p;
}

} // namespace nuvra
