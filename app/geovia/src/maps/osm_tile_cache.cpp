/*
 * Keeps map tiles in a bounded memory list and in one file per tile, and fetches missing ones from
 * the network. Tiles arrive by three routes: prefetch around the camera after a gesture, download
 * of a region around a point, and batches for a caller that wants the bytes. The routes share
 * process-wide state (memory list, open folder, prefetch turn, region flag) that has no locks, so
 * they must run on one thread; measuring, pruning and emptying the folder go through
 * enSegundoPlano. ensureDir has to finish before a file path is built.
 */
#include "geovia/src/maps/osm_tile_cache.h"

#include "geovia/src/capture/fuente_ubicacion_gps.h"
#include "geovia/src/config/geovia_config.h"
#include "geovia/src/maps/mapas_instalacion.h"
#include "marco/entero_acotado.h"
#include "marco/http/cliente_http.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/limite_tiempo.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/plataforma/escritura_entera.h"
#include "marco/reloj.h"
#include "marco/segundo_plano.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmapCache>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <list>
#include <numbers>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>
#include <stdexcept>

namespace nuvra {

using namespace std::chrono_literals;

// Zoom, column, row: tile x=3, y=6, z=4 gives "4/3/6". The tile URLs put the row before the
// column, so the two orders must not be mixed. obtenerBytesTilesLote uses this text as the key of
// its result.
QString TileXYZ::clave() const {
    return QString::number(z) + u'/' + QString::number(x) + u'/' + QString::number(y);
}

namespace {

// At this latitude latToMercatorY reaches the edge of the square map, about 0 in the north and 1
// in the south. Nearer the poles the projection grows without bound.
constexpr double latMaxMercator = 85.05112878;

// Least recently used list: orden holds the entries and indice points into it. Each URL appears
// once in both, so an entry must be added to or removed from the two together.
struct Memoria {
    std::list<std::pair<QString, QByteArray>> orden; // el más viejo al frente
    QHash<QString, std::list<std::pair<QString, QByteArray>>::iterator> indice;
};

Memoria& memoria() {
    static Memoria m;
    return m;
}

// Empty until ensureDir resolves the folder; resetting it makes the next ensureDir resolve it
// again.
std::optional<QString>& carpetaAbierta() {
    static std::optional<QString> c;
    return c;
}

// generacion numbers the camera requests, and only the holder of the latest number may go on.
// enCurso lets one run download at a time, and aviso wakes those waiting for it to end.
struct EstadoPrefetch {
    int generacion = 0;
    bool enCurso = false;
    AvisoTerminado aviso;
};

EstadoPrefetch& prefetch() {
    // Never destroyed, so a coroutine still waiting on aviso while the program closes does not
    // outlive the object that signals it.
    static EstadoPrefetch* e = new EstadoPrefetch;
    return *e;
}

bool& asegurando() {
    static bool a = false;
    return a;
}

OsmTileCache::Espera& esperaActual() {
    static OsmTileCache::Espera e;
    return e;
}

// The query can answer yes, no or unknown (nullopt); asegurarRegionAlAbrir gives up only on a
// definite no.
std::function<std::optional<bool>()>& consultaRed() {
    static std::function<std::optional<bool>()> c;
    return c;
}

// Un tile guardado es un archivo propio con datos: un enlace (o lo de otro usuario) puesto en la
// carpeta no cuenta como guardado, no se lee y no se escribe a través de él.
bool archivoConDatos(const QString& ruta) {
    // A result from the check means the path was rejected. Further down, an empty file also counts
    // as not stored, so the tile is downloaded again.
    if (revisarArchivoPropio(ruta)) return false;
    const QFileInfo fi(ruta);
    return fi.exists() && fi.isFile() && fi.size() > 0;
}

bool escribirArchivo(const QString& ruta, const QByteArray& bytes) {
    // The helper returns something only on failure, hence the negation: true means the file was
    // written.
    return !reemplazarArchivoEntero(ruta, bytes);
}

std::optional<QByteArray> leerArchivo(const QString& ruta) {
    std::optional<QByteArray> b = leerArchivoPropio(ruta);
    if (!b || b->isEmpty()) return std::nullopt;
    return b;
}

} // namespace

// --- Direcciones, archivos y memoria ---

QString OsmTileCache::plantillaUrl() {
    QString origen = MapasInstalacion::origenTiles();
    if (origen.isEmpty()) origen = QStringLiteral("https://");
    return origen + QStringLiteral("/ArcGIS/rest/services/World_Street_Map/MapServer/tile/{z}/{y}/{x}");
}

// Placeholders are replaced by name, so a template may place them in whatever order its server
// expects.
QString OsmTileCache::llenarPlantilla(QString plantilla, const TileXYZ& tile) {
    plantilla.replace(QStringLiteral("{z}"), QString::number(tile.z));
    plantilla.replace(QStringLiteral("{y}"), QString::number(tile.y));
    plantilla.replace(QStringLiteral("{x}"), QString::number(tile.x));
    return plantilla;
}

QString OsmTileCache::urlTile(qint64 z, qint64 x, qint64 y) {
    // The arguments come as z, x, y but the aggregate is filled as x, y, z; swapping them would
    // compile without complaint.
    return llenarPlantilla(plantillaUrl(), {x, y, z});
}

CabecerasTile OsmTileCache::headersHttpTile() {
    return {{QStringLiteral("User-Agent"), QStringLiteral("Nuvra/1.0 (") + MapasInstalacion::idAplicacion() +
                                               QStringLiteral("; ") + MapasInstalacion::webFabricante() +
                                               QStringLiteral("; map-tiles)")}};
}

QCoro::Task<QString> OsmTileCache::ensureDir() {
    auto& c = carpetaAbierta();
    // Done once per resolved folder. The pixmap cache limit is in kilobytes, so 120 * 1024 means
    // 120 MB, and the maximum keeps a larger limit that is already set.
    if (!c) {
        c = carpetaSoporteGeovia(nombreCarpeta);
        // Los tiles ya decodificados se quedan en la caché de imágenes del programa.
        QPixmapCache::setCacheLimit(std::max(QPixmapCache::cacheLimit(), 120 * 1024));
    }
    // Una copia: co_return mueve lo que recibe y la carpeta guardada quedaría vacía.
    QString carpeta = *c;
    co_return carpeta;
}

QString OsmTileCache::nombreArchivoTile(const QString& url) {
    QString r;
    r.reserve(url.size());
    for (QChar c : url) {
        const bool valido = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                            c == u'.' || c == u'_' || c == u'-';
        const QChar s = valido ? c : QChar(u'_');
        // Runs of underscores collapse to one, including those that were already in the URL.
        if (s == u'_' && r.endsWith(u'_')) continue;
        r += s;
    }
    return r;
}

QString OsmTileCache::archivoTile(const QString& carpeta, const QString& url) {
    return carpeta + u'/' + nombreArchivoTile(url);
}

std::optional<QByteArray> OsmTileCache::leerMemoria(const QString& url) {
    auto& m = memoria();
    auto it = m.indice.find(url);
    if (it == m.indice.end()) return std::nullopt;
    // Moves the entry to the recent end. splice keeps list iterators valid, so indice needs no
    // update.
    m.orden.splice(m.orden.end(), m.orden, it.value());
    return it.value()->second;
}

void OsmTileCache::guardarMemoria(const QString& url, QByteArray bytes) {
    auto& m = memoria();
    // A repeated URL is removed first, so the new bytes replace the old ones and the entry becomes
    // the most recent.
    if (auto it = m.indice.find(url); it != m.indice.end()) {
        m.orden.erase(it.value());
        m.indice.erase(it);
    }
    m.orden.emplace_back(url, std::move(bytes));
    m.indice.insert(url, std::prev(m.orden.end()));
    while (m.orden.size() > static_cast<size_t>(maxMemoria)) {
        // The index entry goes first because its key is read from the list node that is destroyed
        // next.
        m.indice.remove(m.orden.front().first);
        m.orden.pop_front();
    }
}

int OsmTileCache::entradasMemoria() {
    return static_cast<int>(memoria().orden.size());
}

qint64 OsmTileCache::tamanoCarpetaBytes(const QString& carpeta) {
    // Qt takes an empty path as the working directory, which would measure unrelated files.
    if (carpeta.isEmpty()) return 0;
    qint64 total = 0;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

QCoro::Task<qint64> OsmTileCache::tamanoAproxBytes() {
    const QString carpeta = co_await ensureDir();
    // The path is captured by copy because the measuring runs outside this coroutine.
    auto trabajo = [carpeta] { return tamanoCarpetaBytes(carpeta); };
    auto tarea = enSegundoPlano(std::move(trabajo));
    co_return co_await std::move(tarea);
}

// --- Web-Mercator ---

qint64 OsmTileCache::lngToTile(qint64 z, double lng) {
    // The map is 2^z tiles wide. Longitude -99 gives 81 / 360 = 0.225, and at zoom 14 that is
    // 0.225 * 16384 = 3686.4, so column 3686.
    return enteroAcotado<qint64>(std::floor(lngToMercatorX(lng) * std::ldexp(1.0, static_cast<int>(z))));
}

// Rows count from the north, so a higher latitude gives a lower row. The equator projects to 0.5,
// which at zoom 1 is row 1.
qint64 OsmTileCache::latToTile(qint64 z, double lat) {
    return enteroAcotado<qint64>(std::floor(latToMercatorY(lat) * std::ldexp(1.0, static_cast<int>(z))));
}

double OsmTileCache::lngToMercatorX(double lng) {
    return (lng + 180.0) / 360.0;
}

double OsmTileCache::latToMercatorY(double lat) {
    // The clamp keeps the tangent and the logarithm finite at the poles.
    const double phi = std::clamp(lat, -latMaxMercator, latMaxMercator) * std::numbers::pi / 180.0;
    return (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / std::numbers::pi) / 2.0;
}

// --- Enlaces ---

void OsmTileCache::ponerEspera(Espera espera) {
    esperaActual() = std::move(espera);
}

QCoro::Task<> OsmTileCache::esperar(std::chrono::milliseconds ms) {
    // A wait set with ponerEspera replaces the timer for every pause in this class, including the
    // one before a prefetch.
    if (const auto& e = esperaActual()) {
        auto t = e(ms);
        co_await std::move(t);
        co_return;
    }
    QTimer t;
    t.setSingleShot(true);
    t.start(ms);
    co_await t;
}

void OsmTileCache::ponerConsultaRed(std::function<std::optional<bool>()> consulta) {
    consultaRed() = std::move(consulta);
}

void OsmTileCache::reiniciarEstado() {
    // The wait and the network query set from outside are kept; this clears only the folder, the
    // memory, the prefetch turn and the region flag.
    carpetaAbierta().reset();
    memoria().orden.clear();
    memoria().indice.clear();
    prefetch().generacion = 0;
    prefetch().enCurso = false;
    asegurando() = false;
}

// The client is held by reference and must outlive the task. Any status comes back in the result;
// network errors, an expired limit and images of the wrong size come out as exceptions.
QCoro::Task<RespuestaTile> OsmTileCache::pedirTile(ClienteHttp& cliente, QString url, CabecerasTile cabeceras,
                                                   std::chrono::milliseconds limite) {
    PeticionHttp p;
    p.ruta = url;
    for (const auto& [nombre, valor] : cabeceras) p.cabeceras.poner(nombre, valor);
    p.tipoRespuesta = TipoRespuestaHttp::bytes;
    p.validarEstado = [](int) { return true; };
    p.seguirRedirecciones = true;
    // Los servidores de mosaicos mandan a su red de distribución; la petición no lleva sesión.
    p.redireccionesAOtroServidor = true;
    auto envio = cliente.enviar(std::move(p));
    RespuestaHttp r;
    // A limit of zero or less waits for the answer without a time cap.
    if (limite > 0ms) {
        auto conTope = conLimite(std::move(envio), limite);
        r = co_await std::move(conTope);
    } else {
        r = co_await std::move(envio);
    }
    RespuestaTile tile{r.estado, r.bytes()};
    // Throwing here keeps an image of another size out of memory and disk, because the callers
    // store only what this method returns.
    if (tile.estado == 200 && !tile.cuerpo.isEmpty() && !esTileDelTamano(tile.cuerpo))
        throw std::runtime_error("El tile no es de " + std::to_string(ladoTile) + "x" + std::to_string(ladoTile));
    co_return tile;
}

bool OsmTileCache::esTileDelTamano(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The size is asked of the reader without decoding the whole image. Bytes that are not a
    // readable image give an invalid size and so fail the comparison too.
    return QImageReader(&buffer).size() == QSize(ladoTile, ladoTile);
}

// --- Prefetch ---

void OsmTileCache::onMapEvent(const EventoMapa& evento) {
    // Only events that leave the camera at rest, plus the wheel, start a prefetch; the rest would
    // request tiles for positions that are merely passed through.
    switch (evento.tipo) {
    case TipoEventoMapa::finZoomDobleToque:
    case TipoEventoMapa::finFling:
    case TipoEventoMapa::finMovimiento:
    case TipoEventoMapa::zoomRueda:
        prefetchDesdeCamara(evento.camara);
        break;
    default:
        break;
    }
}

int OsmTileCache::generacionPrefetch() {
    return prefetch().generacion;
}

namespace {

// Waits for the camera to settle, then for its turn, and only then downloads. With moves at 0, 100
// and 200 ms, the first two find a newer generation after their pause and leave; the third goes
// on.
QCoro::Task<> prefetchTrasEspera(int generacion, CamaraMapa camara) {
    auto pausa = OsmTileCache::esperar(280ms);
    co_await std::move(pausa);
    auto& e = prefetch();
    if (e.generacion != generacion) co_return;
    const int z = static_cast<int>(std::clamp(std::round(camara.zoom), 1.0, 18.0));
    // Several coroutines may wake from the same signal, so the flag is tested again after each
    // wait.
    while (e.enCurso) {
        co_await qCoro(&e.aviso, &AvisoTerminado::terminado);
    }
    // The camera may have moved again while this one was queued.
    if (e.generacion != generacion) co_return;
    e.enCurso = true;
    try {
        auto corrida = OsmTileCache::prefetchBounds(generacion, z, camara.visibles);
        co_await std::move(corrida);
    } catch (...) {
    }
    // Reached even when the run throws, since the exception is swallowed above; otherwise the
    // waiters would stay blocked.
    e.enCurso = false;
    Q_EMIT e.aviso.terminado();
}

} // namespace

void OsmTileCache::prefetchDesdeCamara(const CamaraMapa& camara) {
    // Raising the number is also what cancels a run in progress: prefetchBounds compares it before
    // each tile.
    const int generacion = ++prefetch().generacion;
    lanzar(prefetchTrasEspera(generacion, camara), QStringLiteral("OsmTileCache"));
}

// The current level goes first because the download budget may run out before its neighbours. Zoom
// 14.4 gives 14, 13, 15; zoom 18 gives 18, 17.
QList<int> OsmTileCache::nivelesPrefetch(double zoom) {
    const int z = static_cast<int>(std::clamp(std::round(zoom), 1.0, 18.0));
    QList<int> r{z};
    if (z > 1) r << z - 1;
    if (z < 18) r << z + 1;
    return r;
}

QList<TileXYZ> OsmTileCache::tilesPrefetch(int z, const LimitesMapa& l) {
    // Valid indices at this level run from 0 to 2^z - 1. One extra tile is added on each side of
    // the visible area and the clamp trims it at the map's edge.
    const qint64 n = qint64(1) << z;
    const auto limitar = [n](qint64 v) { return std::clamp<qint64>(v, 0, n - 1); };
    const qint64 x0 = limitar(lngToTile(z, l.oeste) - 1), x1 = limitar(lngToTile(z, l.este) + 1);
    const qint64 y0 = limitar(latToTile(z, l.norte) - 1), y1 = limitar(latToTile(z, l.sur) + 1);
    QList<TileXYZ> r;
    for (qint64 x = x0; x <= x1; ++x)
        for (qint64 y = y0; y <= y1; ++y) r.append({x, y, z});
    return r;
}

QCoro::Task<> OsmTileCache::prefetchBounds(int generacion, int zoom, LimitesMapa limites) {
    const QString carpeta = co_await ensureDir();
    ClienteHttp cliente;
    int descargados = 0;
    bool fin = false;
    for (int z : nivelesPrefetch(zoom)) {
        for (const TileXYZ& t : tilesPrefetch(z, limites)) {
            // Checked before each tile, so a newer camera position or a spent budget stops the
            // run. The flag is needed because break leaves only the inner loop.
            if (prefetch().generacion != generacion || descargados >= maxTilesPrefetch) {
                fin = true;
                break;
            }
            const QString url = urlTile(t.z, t.x, t.y);
            // Tiles already in memory or on disk are skipped without using up the budget or
            // pausing.
            if (leerMemoria(url)) continue;
            const QString archivo = archivoTile(carpeta, url);
            if (archivoConDatos(archivo)) continue;
            // The folder is measured again before each download, so files added by other routes
            // count against the cap.
            const qint64 tamano = co_await tamanoAproxBytes();
            if (tamano >= topeDescargaBytes) {
                fin = true;
                break;
            }
            RespuestaTile r;
            try {
                auto peticion1 = pedirTile(cliente, url, headersHttpTile());
                r = co_await std::move(peticion1);
            } catch (...) {
                // One failed tile does not stop the rest; it stays unstored and may be requested
                // again later.
                continue;
            }
            if (r.estado != 200 || r.cuerpo.isEmpty()) continue;
            guardarMemoria(url, r.cuerpo);
            escribirArchivo(archivo, r.cuerpo);
            // Spaces out the requests to the tile server.
            co_await esperar(120ms);
            ++descargados;
        }
        if (fin) break;
    }
    // Pruning is launched without waiting for it, so the next prefetch in the queue can start.
    if (descargados > 0) lanzar(podarSiHaceFalta(carpeta), QStringLiteral("OsmTileCache"));
}

// --- Poda ---

void OsmTileCache::podarCarpeta(const QString& carpeta) {
    if (carpeta.isEmpty()) return;
    QFileInfoList archivos =
        QDir(carpeta).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::System);
    qint64 total = 0;
    for (const QFileInfo& f : archivos) total += f.size();
    // Two limits are used: pruning starts above umbralPodaBytes and continues down to
    // metaPodaBytes, so that a folder near the limit is not pruned after every download.
    if (total <= umbralPodaBytes) return;
    // Oldest modification time first, so renewing a file's time protects it from pruning.
    std::stable_sort(archivos.begin(), archivos.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() < b.lastModified();
    });
    for (const QFileInfo& f : archivos) {
        if (total <= metaPodaBytes) break;
        const qint64 tam = f.size();
        // A file that cannot be removed is not subtracted, and the loop goes on to the next
        // oldest.
        if (QFile::remove(f.absoluteFilePath())) total -= tam;
    }
}

QCoro::Task<> OsmTileCache::podarSiHaceFalta(QString carpeta) {
    // Pruning is optional upkeep: an error here must not spoil the download that requested it.
    try {
        auto trabajo = [carpeta] {
            podarCarpeta(carpeta);
            return true;
        };
        auto tarea = enSegundoPlano(std::move(trabajo));
        co_await std::move(tarea);
    } catch (...) {
    }
}

// --- Región ---

Json OsmRegionMeta::toJson() const {
    Json j = Json::object();
    j["lat"] = lat;
    j["lng"] = lng;
    j["radioKm"] = radioKm;
    j["minZ"] = minZ;
    j["maxZ"] = maxZ;
    j["fecha"] = fecha.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
    return j;
}

// A missing or null number keeps the field's default, but a value of another type, such as "25" in
// quotes, invalidates the whole record.
std::optional<OsmRegionMeta> OsmRegionMeta::fromJson(const Json& j) {
    if (!j.is_object()) return std::nullopt;
    OsmRegionMeta m;
    bool valido = true;
    const auto numero = [&](const char* clave, auto& destino) {
        const Json* v = json::campo(j, clave);
        if (!v || v->is_null()) return;
        if (!v->is_number()) {
            valido = false;
            return;
        }
        using T = std::remove_reference_t<decltype(destino)>;
        destino = static_cast<T>(v->get<double>());
    };
    numero("lat", m.lat);
    numero("lng", m.lng);
    numero("radioKm", m.radioKm);
    numero("minZ", m.minZ);
    numero("maxZ", m.maxZ);
    if (!valido) return std::nullopt;
    const Json* f = json::campo(j, "fecha");
    QDateTime fecha;
    if (f && !f->is_null()) fecha = QDateTime::fromString(json::textoDe(*f).trimmed(), Qt::ISODateWithMs);
    // A missing or unreadable date is taken as the current time.
    m.fecha = fecha.isValid() ? fecha : ahora();
    return m;
}

std::optional<OsmRegionMeta> OsmTileCache::leerMetaRegion() {
    // Unreadable preferences, broken JSON and a missing record all mean the same to the caller:
    // there is no known region.
    try {
        const auto texto = AlmacenPreferencias::actual().texto(claveMetaRegion);
        if (!texto || texto->trimmed().isEmpty()) return std::nullopt;
        const auto j = json::parsear(*texto);
        if (!j || !j->is_object()) return std::nullopt;
        return OsmRegionMeta::fromJson(*j);
    } catch (...) {
        return std::nullopt;
    }
}

void OsmTileCache::guardarMetaRegion(const OsmRegionMeta& meta) {
    AlmacenPreferencias::actual().ponerTexto(claveMetaRegion, json::aTexto(meta.toJson()));
}

bool OsmTileCache::asegurandoRegion() {
    return asegurando();
}

// The stored region is enough if it is wide, detailed, recent and near; failing any one of these
// leads to a new download.
QCoro::Task<bool> OsmTileCache::regionAlAbrirSuficiente(LatLng posicion) {
    const auto meta = leerMetaRegion();
    if (!meta) co_return false;
    // The half kilometre absorbs rounding: a stored radius of 24.5 passes and 24.4 does not.
    if (meta->radioKm + 0.5 < 25) co_return false;
    if (meta->maxZ < 14) co_return false;
    // 18 hours in milliseconds; the LL suffix makes the product 64 bits wide.
    if (meta->fecha.msecsTo(ahora()) > 18LL * 3600 * 1000) co_return false;
    const auto km = distanciaVincentyKm({meta->lat, meta->lng}, posicion);
    if (!km) co_return false;
    // Rounds to whole kilometres before comparing: 10.4 km becomes 10 and passes, 10.5 becomes 11
    // and does not.
    co_return std::floor(*km + 0.5) <= 10;
}

QCoro::Task<> OsmTileCache::asegurarRegionAlAbrir() {
    if (asegurando()) co_return;
    asegurando() = true;
    // The destructor lowers the flag on every way out of the coroutine, whether an early co_return
    // or an exception, so a later call can try again.
    struct AlSalir {
        ~AlSalir() { asegurando() = false; }
    } alSalir;
    try {
        std::optional<bool> hayRed;
        try {
            if (consultaRed()) hayRed = consultaRed()();
        } catch (...) {
            hayRed.reset();
        }
        // A failed or missing query leaves the answer unknown, and the download is attempted
        // anyway.
        if (hayRed && !*hayRed) co_return;

        FuenteUbicacionGps& fuente = FuenteUbicacionGps::actual();
        std::optional<LatLng> posicion;
        try {
            const auto ultima = co_await fuente.ultimaConocida();
            if (ultima) posicion = LatLng{ultima->lat, ultima->lng};
        } catch (...) {
            posicion.reset();
        }
        // Only without a last known position is the GPS switched to a live fix, which may prompt
        // the user for permission.
        if (!posicion) {
            if (!co_await fuente.servicioActivo()) co_return;
            PermisoUbicacionGps permiso = co_await fuente.permiso();
            // Permission is requested only when it is plainly denied; a permanent denial ends the
            // attempt without asking.
            if (permiso == PermisoUbicacionGps::denegado) permiso = co_await fuente.pedirPermiso();
            if (permiso == PermisoUbicacionGps::denegado || permiso == PermisoUbicacionGps::denegadoParaSiempre)
                co_return;
            const FixGps fix = co_await fuente.posicionActual(8s);
            posicion = LatLng{fix.lat, fix.lng};
        }
        auto suficiente = regionAlAbrirSuficiente(*posicion);
        if (co_await std::move(suficiente)) co_return;
        // Levels 11 to 14 within 25 km, which satisfies the radius and zoom that
        // regionAlAbrirSuficiente demands next time.
        auto descarga = descargarRegion(*posicion, 14, 11, 25.0, {}, 180ms);
        co_await std::move(descarga);
    } catch (...) {
        // Callada por diseño: la región se vuelve a intentar en el próximo arranque.
    }
}

QList<TileXYZ> OsmTileCache::tilesRegion(LatLng centro, int zoomA, int zoomB, double radioKm) {
    // The two zooms may come in either order and are kept within 1 to 18: 14 and 11 give 11 to 14.
    const int zMin = std::max(1, std::min(zoomA, zoomB));
    const int zMax = std::min(18, std::max(zoomA, zoomB));
    const double dLat = radioKm / 111.0;
    // A degree of longitude shrinks with the cosine of the latitude. For 25 km, dLat is about
    // 0.225 degrees, and at latitude 60 dLng is about 0.45. The floor of 0.2 stops the width from
    // growing without bound near the poles.
    const double c = std::max(0.2, std::abs(std::cos(centro.lat * std::numbers::pi / 180.0)));
    const double dLng = radioKm / (111.0 * c);
    QList<TileXYZ> r;
    for (int z = zMin; z <= zMax; ++z) {
        const qint64 n = qint64(1) << z;
        const auto limitar = [n](qint64 v) { return std::clamp<qint64>(v, 0, n - 1); };
        qint64 x0 = limitar(lngToTile(z, centro.lng - dLng)), x1 = limitar(lngToTile(z, centro.lng + dLng));
        qint64 y0 = limitar(latToTile(z, centro.lat + dLat)), y1 = limitar(latToTile(z, centro.lat - dLat));
        if (x0 > x1) std::swap(x0, x1);
        if (y0 > y1) std::swap(y0, y1);
        for (qint64 x = x0; x <= x1; ++x)
            for (qint64 y = y0; y <= y1; ++y) r.append({x, y, z});
    }
    return r;
}

QCoro::Task<OsmRegionDownloadResult> OsmTileCache::descargarRegion(LatLng centro, int zoomA, int zoomB,
                                                                   double radioKm,
                                                                   std::function<void(int, int)> onProgreso,
                                                                   std::chrono::milliseconds pausaEntreTiles) {
    const QString carpeta = co_await ensureDir();
    if (carpeta.isEmpty()) throw std::runtime_error("No se pudo abrir la carpeta de mapas.");
    ClienteHttp cliente;
    // Same bounds as tilesRegion, so the record saved at the end names the levels that were
    // requested.
    const int zMin = std::max(1, std::min(zoomA, zoomB));
    const int zMax = std::min(18, std::max(zoomA, zoomB));
    const QList<TileXYZ> tiles = tilesRegion(centro, zoomA, zoomB, radioKm);
    const int total = static_cast<int>(tiles.size());
    OsmRegionDownloadResult r;
    for (int i = 0; i < total; ++i) {
        // Progress is reported before each tile with the number already handled; the final call
        // after the loop always reports total of total.
        if (onProgreso) onProgreso(i, total);
        const qint64 tamano = co_await tamanoAproxBytes();
        if (tamano >= topeDescargaBytes) {
            r.detenidoPorLimite = true;
            break;
        }
        const TileXYZ& t = tiles.at(i);
        const QString url = urlTile(t.z, t.x, t.y);
        const QString archivo = archivoTile(carpeta, url);
        // Tiles already on disk count as cached and skip both the request and the pause.
        if (archivoConDatos(archivo)) {
            ++r.enCache;
            continue;
        }
        bool bien = false;
        try {
            auto peticion2 = pedirTile(cliente, url, headersHttpTile());
            const RespuestaTile resp = co_await std::move(peticion2);
            if (resp.estado == 200 && !resp.cuerpo.isEmpty()) {
                guardarMemoria(url, resp.cuerpo);
                // A tile counts as new only if its file was written; one that reached memory alone
                // is counted as an error.
                bien = escribirArchivo(archivo, resp.cuerpo);
            }
        } catch (...) {
            bien = false;
        }
        if (bien)
            ++r.nuevos;
        else
            ++r.errores;
        if (pausaEntreTiles > 0ms) co_await esperar(pausaEntreTiles);
    }
    if (onProgreso) onProgreso(total, total);
    OsmRegionMeta meta;
    meta.lat = centro.lat;
    meta.lng = centro.lng;
    meta.radioKm = radioKm;
    meta.minZ = zMin;
    meta.maxZ = zMax;
    meta.fecha = ahora();
    guardarMetaRegion(meta);
    auto poda = podarSiHaceFalta(carpeta);
    co_await std::move(poda);
    co_return r;
}

QCoro::Task<> OsmTileCache::vaciar() {
    const QString carpeta = co_await ensureDir();
    // Solo la carpeta de tiles: una ruta vacía sería la carpeta de trabajo.
    if (!carpeta.isEmpty() && QFileInfo(carpeta).fileName() == nombreCarpeta) {
        auto trabajo = [carpeta] { return QDir(carpeta).removeRecursively(); };
        auto tarea = enSegundoPlano(std::move(trabajo));
        const bool borrada = co_await std::move(tarea);
        // Thrown before anything else is cleared, so a failed deletion leaves the memory list and
        // the region record as they were.
        if (!borrada) throw std::runtime_error("No se pudo vaciar la caché de mapas.");
    }
    carpetaAbierta().reset();
    memoria().orden.clear();
    memoria().indice.clear();
    // The folder was forgotten above, so this resolves it again for later writes instead of
    // reusing the deleted one.
    co_await ensureDir();
    AlmacenPreferencias::actual().ponerEntero(claveBytes, 0);
    AlmacenPreferencias::actual().quitar(claveMetaRegion);
}

// --- Lote ---

QString OsmTileCache::urlTileParaDescarga(qint64 z, qint64 x, qint64 y) {
    // Prefers the configured base address. Without a registered configuration, or with a base that
    // is absent, empty or throws, the direct tile URL is used. The row goes before the column here
    // as well.
    if (GeoviaConfig::isRegistered()) {
        QString base;
        try {
            base = GeoviaConfig::I().baseUrlFn ? GeoviaConfig::I().baseUrlFn().trimmed() : QString();
        } catch (...) {
            base.clear();
        }
        while (base.endsWith(u'/')) base.chop(1);
        if (!base.isEmpty())
            return base + QStringLiteral("/mapas/tile/") + QString::number(z) + u'/' + QString::number(y) + u'/' +
                   QString::number(x);
    }
    return urlTile(z, x, y);
}

// Looks in memory, then on disk, then at the preferred address a, and last at the direct address
// s. The file is named after s in all cases, so it is shared with the prefetch and region routes.
// When nothing works the result is nullopt, not an exception.
QCoro::Task<std::optional<QByteArray>> OsmTileCache::obtenerBytesTileConCliente(ClienteHttp& cliente, qint64 z,
                                                                                 qint64 x, qint64 y) {
    const QString a = urlTileParaDescarga(z, x, y);
    const QString s = urlTile(z, x, y);
    if (auto m = leerMemoria(a); m && !m->isEmpty()) co_return m;
    if (a != s) {
        if (auto m = leerMemoria(s); m && !m->isEmpty()) co_return m;
    }
    bool fallo = false;
    try {
        const QString carpeta = co_await ensureDir();
        const QString archivo = archivoTile(carpeta, s);
        if (archivoConDatos(archivo)) {
            if (auto b = leerArchivo(archivo)) {
                guardarMemoria(s, *b);
                co_return b;
            }
        }
        auto peticion3 = pedirTile(cliente, a, headersHttpTile(), limitePeticionLote);
        const RespuestaTile ra = co_await std::move(peticion3);
        if (ra.estado == 200 && !ra.cuerpo.isEmpty()) {
            // Stored under both addresses so that a later lookup by either one finds it.
            guardarMemoria(a, ra.cuerpo);
            guardarMemoria(s, ra.cuerpo);
            escribirArchivo(archivo, ra.cuerpo);
            co_return ra.cuerpo;
        }
        if (a != s) {
            auto peticion4 = pedirTile(cliente, s, headersHttpTile(), limitePeticionLote);
            const RespuestaTile rs = co_await std::move(peticion4);
            if (rs.estado == 200 && !rs.cuerpo.isEmpty()) {
                guardarMemoria(s, rs.cuerpo);
                escribirArchivo(archivo, rs.cuerpo);
                co_return rs.cuerpo;
            }
        }
        co_return std::nullopt;
    } catch (...) {
        // C++ does not allow co_await inside a catch block, so the failure is only noted here and
        // the second attempt is made outside.
        fallo = true;
    }
    if (fallo && a != s) {
        try {
            auto peticion5 = pedirTile(cliente, s, headersHttpTile(), limitePeticionLote);
            const RespuestaTile rs = co_await std::move(peticion5);
            if (rs.estado == 200 && !rs.cuerpo.isEmpty()) {
                // The file path went out of scope with the first try block, so this tile is kept
                // in memory only.
                guardarMemoria(s, rs.cuerpo);
                co_return rs.cuerpo;
            }
        } catch (...) {
        }
    }
    co_return std::nullopt;
}

QCoro::Task<QHash<QString, std::optional<QByteArray>>>
OsmTileCache::obtenerBytesTilesLote(QList<TileXYZ> tiles, std::function<void(int, int)> progreso) {
    const QList<TileXYZ> lista = tiles;
    QHash<QString, std::optional<QByteArray>> r;
    const int n = static_cast<int>(lista.size());
    if (n == 0) {
        if (progreso) progreso(0, 0);
        co_return r;
    }
    if (progreso) progreso(0, n);
    ClienteHttp cliente;
    // Groups of eight limit the simultaneous requests. With 20 tiles the ranges are 0-8, 8-16 and
    // 16-20, and progress reports 0, 8, 16 and 20.
    for (int inicio = 0; inicio < n; inicio += 8) {
        const int fin = std::min(n, inicio + 8);
        std::vector<QCoro::Task<std::optional<QByteArray>>> grupo;
        grupo.reserve(fin - inicio);
        for (int i = inicio; i < fin; ++i) {
            const TileXYZ& t = lista.at(i);
            // A QCoro task starts running when it is called, so the whole group is in flight
            // before the first result is awaited. The shared client is passed by reference and
            // outlives them because each group is awaited inside the loop.
            grupo.push_back(obtenerBytesTileConCliente(cliente, t.z, t.x, t.y));
        }
        std::vector<std::optional<QByteArray>> resultados;
        for (auto& t : grupo) resultados.push_back(co_await std::move(t));
        // Results were awaited in launch order, so position i - inicio belongs to tile i. A failed
        // tile is still inserted, with an empty value, and a repeated tile ends up as a single
        // key.
        for (int i = inicio; i < fin; ++i) r.insert(lista.at(i).clave(), resultados.at(i - inicio));
        if (progreso) progreso(fin, n);
    }
    co_return r;
}

} // namespace nuvra
