#pragma once

#include "geovia/src/maps/geodesia.h"

#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace nuvra {

// Sin posición: el servicio está apagado (en el escritorio, siempre), no hay permiso o el GPS
// no dio coordenadas. Su texto se muestra tal cual al usuario.
class ErrorUbicacionActual : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString textoMostrado() const;
};

// La posición del equipo: comprueba servicio y permiso (pide el permiso una vez), y si no
// llega una posición fresca en 12 s usa la última conocida.
QCoro::Task<LatLng> obtenerLatLngActual();

// La última posición conocida, o nada si no la hay o no se puede leer.
QCoro::Task<std::optional<LatLng>> ultimaConocidaSiSoportada();

} // namespace nuvra
