#pragma once

#include "geovia/src/maps/geodesia.h"

#include <QString>
#include <optional>

namespace nuvra {

// Una posición que se puede poner en un mapa: dos números finitos, la latitud entre ±90 y la
// longitud entre ±180. Un punto lejísimos (longitud 1e9) o NaN de un servidor o un archivo no
// llega a la pantalla.
bool coordenadaValida(LatLng p);
std::optional<LatLng> coordenadaSiValida(std::optional<double> lat, std::optional<double> lng);

// Cuenta las posiciones que un lector deja fuera y, al terminar su lectura, lo dice una vez en
// la consola: «Ruta del día: 3 puntos sin posición válida omitidos».
class DescartesCoordenadas {
public:
    explicit DescartesCoordenadas(QString origen);
    ~DescartesCoordenadas();
    DescartesCoordenadas(const DescartesCoordenadas&) = delete;
    DescartesCoordenadas& operator=(const DescartesCoordenadas&) = delete;

    // Verdadero si la posición sirve; si no, la cuenta.
    bool admite(LatLng p);
    // Lo mismo con los dos números leídos (sin alguno, no se cuenta: no era una posición).
    std::optional<LatLng> admite(std::optional<double> lat, std::optional<double> lng);
    qsizetype descartados() const { return descartados_; }

private:
    QString origen_;
    qsizetype descartados_ = 0;
};

} // namespace nuvra
