#include "core/gps/herramientas_mapa_gps_geovia.h"

#include "geovia/src/maps/osm_tile_cache.h"
#include "geovia/src/maps/ubicacion_actual.h"

namespace nuvra {

QCoro::Task<qint64> HerramientasMapaGpsGeovia::tamanoCacheBytes() {
    co_return co_await OsmTileCache::tamanoAproxBytes();
}

QCoro::Task<std::optional<ZonaMapaGuardada>> HerramientasMapaGpsGeovia::zonaGuardada() {
    const auto meta = OsmTileCache::leerMetaRegion();
    if (!meta) co_return std::nullopt;
    co_return ZonaMapaGuardada{meta->lat, meta->lng, meta->radioKm, meta->minZ, meta->maxZ, meta->fecha};
}

QCoro::Task<ResultadoDescargaZona> HerramientasMapaGpsGeovia::descargarZona(double latitud, double longitud,
                                                                           int zoomMinimo, int zoomMaximo,
                                                                           double radioKm,
                                                                           std::function<void(int, int)> alProgreso) {
    auto descarga =
        OsmTileCache::descargarRegion({latitud, longitud}, zoomMinimo, zoomMaximo, radioKm, std::move(alProgreso));
    const OsmRegionDownloadResult r = co_await std::move(descarga);
    co_return ResultadoDescargaZona{r.nuevos, r.enCache, r.errores, r.detenidoPorLimite};
}

QCoro::Task<> HerramientasMapaGpsGeovia::vaciarCache() {
    co_await OsmTileCache::vaciar();
}

QCoro::Task<PosicionGps> HerramientasMapaGpsGeovia::posicionActual() {
    const LatLng p = co_await obtenerLatLngActual();
    co_return PosicionGps{p.lat, p.lng};
}

} // namespace nuvra
