#pragma once

#include "core/gps/herramientas_mapa_gps.h"

namespace nuvra {

// Las herramientas de la configuración sobre la caché de tiles y la posición de la biblioteca
// de GPS; la red y el día del servidor, como las del escritorio.
class HerramientasMapaGpsGeovia : public HerramientasMapaGpsEscritorio {
public:
    QCoro::Task<qint64> tamanoCacheBytes() override;
    QCoro::Task<std::optional<ZonaMapaGuardada>> zonaGuardada() override;
    QCoro::Task<ResultadoDescargaZona> descargarZona(double latitud, double longitud, int zoomMinimo, int zoomMaximo,
                                                     double radioKm, std::function<void(int, int)> alProgreso) override;
    QCoro::Task<> vaciarCache() override;
    QCoro::Task<PosicionGps> posicionActual() override;
};

} // namespace nuvra
