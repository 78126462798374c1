#pragma once

#include <QString>

namespace nuvra {

// Los servicios de mapas de la instalación: el de tiles y el de búsqueda de lugares no vienen
// de fábrica, se leen del ajuste (variable de entorno o "nuvra.ini", sección [mapas]). Solo
// https; http únicamente hacia la propia máquina.
class MapasInstalacion {
public:
    MapasInstalacion() = delete;

    // "esquema://host[:puerto]" del servicio de tiles (NUVRA_MAPAS_TILES o mapas/tiles);
    // vacío si falta o no se acepta.
    static QString origenTiles();
    // Lo mismo para el de búsqueda (NUVRA_MAPAS_GEOCODER o mapas/geocoder).
    static QString origenGeocodificador();
    // El identificador de la aplicación que va en el User-Agent (NUVRA_MAPAS_APP_ID o
    // mapas/app_id).
    static QString idAplicacion();
    // La dirección web del fabricante (NUVRA_MAPAS_WEB o mapas/web).
    static QString webFabricante();
    // La línea de atribución del servicio de tiles (NUVRA_MAPAS_ATRIBUCION o mapas/atribucion).
    static QString atribucion();
};

} // namespace nuvra
