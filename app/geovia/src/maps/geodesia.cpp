/*
 * Computes the distance between two positions in degrees in two ways: Vincenty's iteration on the
 * ellipsoid, which may give no result, and the cheaper haversine formula on a sphere, which needs
 * no iteration. Neither keeps state; note that the first returns kilometres and the second metres.
 */
#include "geovia/src/maps/geodesia.h"

#include <cmath>
#include <numbers>

namespace nuvra {

namespace {
constexpr double gradARad = std::numbers::pi / 180.0;
}

std::optional<double> distanciaVincentyKm(LatLng p1, LatLng p2) {
    constexpr double a = 6378137.0;
    constexpr double f = 1 / 298.257223563;
    constexpr double b = (1 - f) * a;
    const double L = (p2.lng - p1.lng) * gradARad;
    // Reduced latitudes: they move each point onto an auxiliary sphere, where the iteration looks
    // for the longitude difference lambda, starting from the real one.
    const double U1 = std::atan((1 - f) * std::tan(p1.lat * gradARad));
    const double U2 = std::atan((1 - f) * std::tan(p2.lat * gradARad));
    const double sinU1 = std::sin(U1), cosU1 = std::cos(U1);
    const double sinU2 = std::sin(U2), cosU2 = std::cos(U2);
    double lambda = L;
    double sinSigma = 0, cosSigma = 0, sigma = 0, cosSqAlpha = 0, cos2SigmaM = 0;
    for (int i = 0; i < 200; ++i) {
        const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
        sinSigma = std::sqrt(std::pow(cosU2 * sinLambda, 2) +
                             std::pow(cosU1 * sinU2 - sinU1 * cosU2 * cosLambda, 2));
        // The points coincide; going on would divide by zero in sinAlpha.
        if (sinSigma == 0) return 0.0;
        cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
        sigma = std::atan2(sinSigma, cosSigma);
        const double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
        cosSqAlpha = 1 - sinAlpha * sinAlpha;
        // Along the equator cosSqAlpha is 0 and the quotient has no value, so the term is taken as
        // 0.
        cos2SigmaM = cosSqAlpha != 0 ? cosSigma - 2 * sinU1 * sinU2 / cosSqAlpha : 0;
        const double C = f / 16 * cosSqAlpha * (4 + f * (4 - 3 * cosSqAlpha));
        const double anterior = lambda;
        lambda = L + (1 - C) * f * sinAlpha *
                         (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
        // Once lambda settles, the arc is corrected for the ellipsoid and turned into kilometres.
        // One degree along the equator gives about 111.319.
        if (std::abs(lambda - anterior) < 1e-12) {
            const double uSq = cosSqAlpha * (a * a - b * b) / (b * b);
            const double A = 1 + uSq / 16384 * (4096 + uSq * (-768 + uSq * (320 - 175 * uSq)));
            const double B = uSq / 1024 * (256 + uSq * (-128 + uSq * (74 - 47 * uSq)));
            const double deltaSigma =
                B * sinSigma *
                (cos2SigmaM + B / 4 *
                                  (cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM) -
                                   B / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma) *
                                       (-3 + 4 * cos2SigmaM * cos2SigmaM)));
            return b * A * (sigma - deltaSigma) / 1000.0;
        }
    }
    // NaN coordinates end here too, because the convergence test never holds for them.
    return std::nullopt;
}

double distanciaHaversineM(LatLng p1, LatLng p2, double radioM) {
    const double dLat = (p2.lat - p1.lat) * gradARad;
    const double dLng = (p2.lng - p1.lng) * gradARad;
    const double h = std::pow(std::sin(dLat / 2), 2) +
                     std::cos(p1.lat * gradARad) * std::cos(p2.lat * gradARad) * std::pow(std::sin(dLng / 2), 2);
    // Rounding can push the root slightly above 1 for opposite points, and asin would then return
    // NaN. With a radius of 6371000, one degree of latitude gives about 111195 m.
    return 2 * radioM * std::asin(std::min(1.0, std::sqrt(h)));
}

} // namespace nuvra
