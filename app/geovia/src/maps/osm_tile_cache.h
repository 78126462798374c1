#pragma once

#include "geovia/src/maps/mapa_tipos.h"
#include "marco/json/json_fwd.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ClienteHttp;

// La última región bajada para trabajar sin red.
struct OsmRegionMeta {
    double lat = 0;
    double lng = 0;
    double radioKm = 8;
    int minZ = 12;
    int maxZ = 15;
    QDateTime fecha;

    Json toJson() const;
    // Nada cuando algún valor es de otro tipo que el esperado.
    static std::optional<OsmRegionMeta> fromJson(const Json& j);
};

struct OsmRegionDownloadResult {
    int nuevos = 0;
    int enCache = 0;
    int errores = 0;
    bool detenidoPorLimite = false;
};

using CabecerasTile = QList<QPair<QString, QString>>;

struct RespuestaTile {
    int estado = 0;
    QByteArray cuerpo;
};

// La caché de tiles de calle de todos los mapas: carpeta en disco, memoria de los últimos
// usados, descarga alrededor de lo que se mira, región sin red y poda. Solo estado de clase.
class OsmTileCache {
public:
    OsmTileCache() = delete;

    static constexpr qint64 topeDescargaBytes = 199229440;
    static constexpr qint64 umbralPodaBytes = 209715200;
    static constexpr qint64 metaPodaBytes = 167772160;
    static constexpr int maxMemoria = 320;
    static constexpr int maxTilesPrefetch = 24;
    // Lo más que espera cada petición del lote de tiles para informes.
    static inline std::chrono::milliseconds limitePeticionLote{12000};
    static inline const QString claveMetaRegion = QStringLiteral("osm_region_meta");
    static inline const QString claveBytes = QStringLiteral("osm_tile_cache_bytes");
    static inline const QString nombreCarpeta = QStringLiteral("nuvra_map_tiles_v3");

    // --- Direcciones, archivos y memoria ---
    // El origen del servicio de tiles y la ruta "/ArcGIS/…/tile/{z}/{y}/{x}"; sin servicio
    // configurado la dirección no tiene host y su petición falla.
    static QString urlTile(qint64 z, qint64 x, qint64 y);
    static QString plantillaUrl();
    // La plantilla con "{z}", "{x}" y "{y}" reemplazados.
    static QString llenarPlantilla(QString plantilla, const TileXYZ& tile);
    static CabecerasTile headersHttpTile();
    // La carpeta de la caché, creada una sola vez; vacía si no se puede tener.
    static QCoro::Task<QString> ensureDir();
    static QString archivoTile(const QString& carpeta, const QString& url);
    static QString nombreArchivoTile(const QString& url);
    static std::optional<QByteArray> leerMemoria(const QString& url);
    static void guardarMemoria(const QString& url, QByteArray bytes);
    static int entradasMemoria();
    // La suma de los archivos bajo la carpeta (sin seguir enlaces); 0 si no se puede leer.
    static QCoro::Task<qint64> tamanoAproxBytes();
    static qint64 tamanoCarpetaBytes(const QString& carpeta);

    // --- Web-Mercator ---
    static qint64 latToTile(qint64 z, double lat);
    static qint64 lngToTile(qint64 z, double lng);
    static double latToMercatorY(double lat);
    static double lngToMercatorX(double lng);

    // --- Descarga alrededor de la cámara ---
    static void onMapEvent(const EventoMapa& evento);
    static void prefetchDesdeCamara(const CamaraMapa& camara);
    // Niveles de una cámara: el redondeado (1..18), luego el de abajo y el de arriba.
    static QList<int> nivelesPrefetch(double zoom);
    // Las casillas de un nivel con una de margen, cortadas al mundo, por columna.
    static QList<TileXYZ> tilesPrefetch(int z, const LimitesMapa& limites);
    static QCoro::Task<> prefetchBounds(int generacion, int zoom, LimitesMapa limites);
    static int generacionPrefetch();

    // --- Poda ---
    static QCoro::Task<> podarSiHaceFalta(QString carpeta);
    static void podarCarpeta(const QString& carpeta);

    // --- Región sin red ---
    // Nunca falla ni avisa; una sola a la vez.
    static QCoro::Task<> asegurarRegionAlAbrir();
    static bool asegurandoRegion();
    static QCoro::Task<bool> regionAlAbrirSuficiente(LatLng posicion);
    static QList<TileXYZ> tilesRegion(LatLng centro, int zoomA, int zoomB, double radioKm);
    static QCoro::Task<OsmRegionDownloadResult>
    descargarRegion(LatLng centro, int zoomA, int zoomB, double radioKm,
                    std::function<void(int, int)> onProgreso = {},
                    std::chrono::milliseconds pausaEntreTiles = std::chrono::milliseconds(550));
    static std::optional<OsmRegionMeta> leerMetaRegion();
    static void guardarMetaRegion(const OsmRegionMeta& meta);
    static QCoro::Task<> vaciar();

    // --- Bytes para informes ---
    static QCoro::Task<QHash<QString, std::optional<QByteArray>>>
    obtenerBytesTilesLote(QList<TileXYZ> tiles, std::function<void(int, int)> progreso);
    static QCoro::Task<std::optional<QByteArray>> obtenerBytesTileConCliente(ClienteHttp& cliente, qint64 z,
                                                                              qint64 x, qint64 y);
    // El relevo del servidor propio (sin token) cuando hay dirección; si no, el de tiles.
    static QString urlTileParaDescarga(qint64 z, qint64 x, qint64 y);

    // --- Enlaces con el entorno (pruebas y plataforma) ---
    using Espera = std::function<QCoro::Task<>(std::chrono::milliseconds)>;
    // Las pausas del prefetch y de las descargas; por omisión un temporizador.
    static void ponerEspera(Espera espera);
    static QCoro::Task<> esperar(std::chrono::milliseconds ms);
    // ¿Hay alguna conexión? nada cuando la consulta falla. Por omisión la del sistema.
    static void ponerConsultaRed(std::function<std::optional<bool>()> consulta);
    // Olvida la carpeta abierta, la memoria y el estado del prefetch (pruebas).
    static void reiniciarEstado();

    // El lado, en píxeles, de los tiles del servicio.
    static constexpr int ladoTile = 256;
    // ¿Los bytes son una imagen de ladoTile x ladoTile? Solo lee su cabecera.
    static bool esTileDelTamano(const QByteArray& bytes);

    // GET sin interceptores ni token, de bytes, que acepta cualquier estado. Sin límite
    // cuando es cero. Un 200 cuya imagen no es de ladoTile x ladoTile lanza: una de 4000x4000
    // ocupaba 64 MB decodificada y no se guarda ni en memoria ni en disco.
    static QCoro::Task<RespuestaTile> pedirTile(ClienteHttp& cliente, QString url, CabecerasTile cabeceras,
                                                std::chrono::milliseconds limite = {});
};

} // namespace nuvra
