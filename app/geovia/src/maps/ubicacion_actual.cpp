#include "geovia/src/maps/ubicacion_actual.h"

#include "geovia/src/capture/fuente_ubicacion_gps.h"

#include <QString>

namespace nuvra {

using namespace std::chrono_literals;

QString ErrorUbicacionActual::textoMostrado() const {
    return QString::fromUtf8(what());
}

QCoro::Task<std::optional<LatLng>> ultimaConocidaSiSoportada() {
    try {
        const auto u = co_await FuenteUbicacionGps::actual().ultimaConocida();
        if (u) co_return LatLng{u->lat, u->lng};
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<LatLng> obtenerLatLngActual() {
    FuenteUbicacionGps& fuente = FuenteUbicacionGps::actual();
    if (!co_await fuente.servicioActivo())
        throw ErrorUbicacionActual(
            "Este equipo no da su ubicación. Busca la dirección o mueve el mapa hasta el lugar.");
    PermisoUbicacionGps permiso = co_await fuente.permiso();
    if (permiso == PermisoUbicacionGps::denegado) permiso = co_await fuente.pedirPermiso();
    if (permiso == PermisoUbicacionGps::denegado || permiso == PermisoUbicacionGps::denegadoParaSiempre)
        throw ErrorUbicacionActual("Sin permiso de ubicación");
    const std::optional<LatLng> ultima = co_await ultimaConocidaSiSoportada();
    std::optional<LatLng> posicion;
    try {
        const FixGps fix = co_await fuente.posicionActual(12s);
        posicion = LatLng{fix.lat, fix.lng};
    } catch (...) {
        posicion = ultima;
    }
    if (!posicion)
        throw ErrorUbicacionActual(
            "El GPS no devolvió coordenadas. Sal un momento al aire libre o espera e intenta de nuevo.");
    co_return *posicion;
}

} // namespace nuvra
