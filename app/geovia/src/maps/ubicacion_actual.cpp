/*
 * Obtains the device position in a fixed order: service, permission, last known position, then a
 * fresh fix. A stage that cannot continue throws ErrorUbicacionActual with the text for the user.
 */
#include "geovia/src/maps/ubicacion_actual.h"

#include "geovia/src/capture/fuente_ubicacion_gps.h"
#include "marco/resultado.h"

#include <QString>

namespace nuvra {

using namespace std::chrono_literals;

QString ErrorUbicacionActual::textoMostrado() const {
    // The messages contain accented letters, so the bytes are decoded as UTF-8.
    return QString::fromUtf8(what());
}

// La última posición conocida, si la fuente sabe darla.
QCoro::Task<std::optional<LatLng>> ultimaConocidaSiSoportada() {
    auto u = co_await intentar(FuenteUbicacionGps::actual().ultimaConocida());
    // A failed read and a source without a stored position both end as nothing, so the caller
    // needs no error handling.
    if (!u || !*u) co_return std::nullopt;
    co_return LatLng{(*u)->lat, (*u)->lng};
}

QCoro::Task<LatLng> obtenerLatLngActual() {
    FuenteUbicacionGps& fuente = FuenteUbicacionGps::actual();
    if (!co_await fuente.servicioActivo())
        throw ErrorUbicacionActual(
            "Este equipo no da su ubicación. Busca la dirección o mueve el mapa hasta el lugar.");
    PermisoUbicacionGps permiso = co_await fuente.permiso();
    if (permiso == PermisoUbicacionGps::denegado) permiso = co_await fuente.pedirPermiso();
    // Checked again after the request, because the user may have refused it.
    if (permiso == PermisoUbicacionGps::denegado || permiso == PermisoUbicacionGps::denegadoParaSiempre)
        throw ErrorUbicacionActual("Sin permiso de ubicación");
    const std::optional<LatLng> ultima = co_await ultimaConocidaSiSoportada();
    // Sin una posición fresca a tiempo vale la última conocida.
    auto fix = co_await intentar(fuente.posicionActual(12s));
    // The fresh fix wins whenever it arrived; ultima, read before the wait, only fills in for a
    // failure.
    const std::optional<LatLng> posicion = fix ? std::optional<LatLng>(LatLng{fix->lat, fix->lng}) : ultima;
    if (!posicion)
        throw ErrorUbicacionActual(
            "El GPS no devolvió coordenadas. Sal un momento al aire libre o espera e intenta de nuevo.");
    co_return *posicion;
}

} // namespace nuvra
