#include "models/resultado_busqueda_imagen.h"

#include <algorithm>
#include <cmath>

namespace nuvra {

int CoincidenciaImagenArticulo::porcentaje() const {
    if (!std::isfinite(similitud)) return 0;
    // std::round aleja del cero los empates.
    const double p = std::round(similitud * 100);
    return static_cast<int>(std::clamp(p, 0.0, 100.0));
}

} // namespace nuvra
