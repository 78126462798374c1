#pragma once

#include "geovia/src/maps/geodesia.h"

#include <QString>

namespace nuvra {

// Una caja de latitudes y longitudes.
struct LimitesMapa {
    double norte = 0;
    double sur = 0;
    double este = 0;
    double oeste = 0;
    bool operator==(const LimitesMapa&) const = default;
};

// Lo que ve el mapa en un momento: centro, zoom fraccionario y la caja visible.
struct CamaraMapa {
    LatLng centro;
    double zoom = 0;
    LimitesMapa visibles;
};

// Los avisos del mapa. Solo los cuatro finales de gesto piden tiles alrededor.
enum class TipoEventoMapa {
    inicioMovimiento,
    movimiento,
    finMovimiento,
    finFling,
    finZoomDobleToque,
    zoomRueda,
    toque,
};

struct EventoMapa {
    TipoEventoMapa tipo = TipoEventoMapa::movimiento;
    CamaraMapa camara;
};

// Una casilla de tiles de Web-Mercator: columna, fila y nivel.
struct TileXYZ {
    qint64 x = 0;
    qint64 y = 0;
    qint64 z = 0;
    bool operator==(const TileXYZ&) const = default;
    // "z/x/y".
    QString clave() const;
};

} // namespace nuvra
