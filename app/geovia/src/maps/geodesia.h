#pragma once

#include <optional>

namespace nuvra {

// Una posición en grados.
struct LatLng {
    double lat = 0;
    double lng = 0;
    bool operator==(const LatLng&) const = default;
};

// Distancia geodésica por las fórmulas de Vincenty sobre el elipsoide WGS-84, en kilómetros.
// Puntos antípodas en los que la iteración no converge dan nada.
std::optional<double> distanciaVincentyKm(LatLng a, LatLng b);

// Distancia por haversine sobre una esfera del radio dado, en metros.
double distanciaHaversineM(LatLng a, LatLng b, double radioM);

} // namespace nuvra
