/*
 * Loads map tiles through three levels: memory, a file in the cache folder, then HTTP. The
 * provider fills in the URL template and hands out an OsmCachedImage, whose cargar() obtains the
 * bytes through bytesParaUrl() and decodes them. File reads and decoding run through
 * enSegundoPlano. A hit on disk is copied into memory, and a download is offered to both levels,
 * so later requests can stop earlier.
 */
#include "geovia/src/maps/osm_cached_tile_provider.h"

#include "marco/http/cliente_http.h"
#include "marco/lanzar.h"
#include "marco/plataforma/escritura_entera.h"
#include "marco/segundo_plano.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace nuvra {

ErrorTileHttp::ErrorTileHttp(int estado, QString url)
    : std::runtime_error("Tile HTTP " + std::to_string(estado))
    , estado_(estado)
    , url_(std::move(url)) {}

OsmCachedImage::OsmCachedImage(QString url, std::shared_ptr<ClienteHttp> cliente, CabecerasTile cabeceras)
    : url_(std::move(url))
    , cliente_(std::move(cliente))
    , cabeceras_(std::move(cabeceras)) {}

void OsmCachedImage::tocar(const QString& archivo) {
    // Por un enlace puesto en la carpeta se cambiaría la hora de un archivo ajeno.
    tocarArchivoPropio(archivo);
}

namespace {

// No value means the file could not be read or was empty; both lead to a download.
struct LecturaArchivo {
    std::optional<QByteArray> bytes;
};

// The path is taken by value because this task is launched without being awaited and can outlive
// the caller's variables.
QCoro::Task<> tocarEnSegundoPlano(QString archivo) {
    auto trabajo = [archivo] {
        OsmCachedImage::tocar(archivo);
        return true;
    };
    auto tarea = enSegundoPlano(std::move(trabajo));
    co_await std::move(tarea);
}

} // namespace

// Uses members after suspending, so the object must stay alive until the task ends. An HTTP
// failure leaves here as ErrorTileHttp.
QCoro::Task<QByteArray> OsmCachedImage::bytesParaUrl() {
    if (auto m = OsmTileCache::leerMemoria(url_); m && !m->isEmpty()) co_return *m;
    const QString carpeta = co_await OsmTileCache::ensureDir();
    const QString archivo = OsmTileCache::archivoTile(carpeta, url_);
    auto lectura = [archivo] {
        LecturaArchivo r;
        // Solo un archivo propio de la caché: un enlace puesto ahí haría leer (y mostrar) lo que
        // es de otro.
        if (auto b = leerArchivoPropio(archivo); b && !b->isEmpty()) r.bytes = std::move(*b);
        return r;
    };
    auto tarea = enSegundoPlano(std::move(lectura));
    const LecturaArchivo leido = co_await std::move(tarea);
    if (leido.bytes) {
        OsmTileCache::guardarMemoria(url_, *leido.bytes);
        // Un tile que se vuelve a ver cuenta como reciente para la poda.
        lanzar(tocarEnSegundoPlano(archivo), QStringLiteral("OsmTileCache"));
        co_return *leido.bytes;
    }

    CabecerasTile cabeceras;
    // Names match regardless of case and the last value wins: "User-Agent: A" followed by
    // "user-agent: B" leaves one entry, "User-Agent: B".
    const auto poner = [&cabeceras](const QString& nombre, const QString& valor) {
        for (auto& c : cabeceras)
            if (c.first.compare(nombre, Qt::CaseInsensitive) == 0) {
                c.second = valor;
                return;
            }
        cabeceras.append({nombre, valor});
    };
    for (const auto& [n, v] : OsmTileCache::headersHttpTile()) poner(n, v);
    for (const auto& [n, v] : cabeceras_) poner(n, v);
    // Done after merging, so an empty value in cabeceras_ removes a default header.
    cabeceras.removeIf([](const QPair<QString, QString>& c) { return c.second.isEmpty(); });

    auto peticion = OsmTileCache::pedirTile(*cliente_, url_, cabeceras);
    const RespuestaTile r = co_await std::move(peticion);
    // Thrown before anything is stored, so an error page never enters the cache as a tile.
    if (r.estado != 200) throw ErrorTileHttp(r.estado, url_);
    OsmTileCache::guardarMemoria(url_, r.cuerpo);
    if (!reemplazarArchivoEntero(archivo, r.cuerpo))
        lanzar(OsmTileCache::podarSiHaceFalta(carpeta), QStringLiteral("OsmTileCache"));
    co_return r.cuerpo;
}

QCoro::Task<QImage> OsmCachedImage::cargar() {
    QByteArray bytes;
    // Any failure is rethrown as a runtime_error naming the tile, so callers of cargar() get the
    // status only as text.
    std::string error;
    try {
        bytes = co_await bytesParaUrl();
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "error desconocido";
    }
    if (!error.empty()) throw std::runtime_error("OSM tile " + url_.toStdString() + ": " + error);
    // Lo guardado antes de que se midieran los tiles también se mide: solo se decodifica uno del lado del servicio.
    auto decodificar = [bytes] { return OsmTileCache::esTileDelTamano(bytes) ? QImage::fromData(bytes) : QImage(); };
    auto tarea = enSegundoPlano(std::move(decodificar));
    QImage imagen = co_await std::move(tarea);
    // A null image covers both a wrong size and data that cannot be decoded.
    if (imagen.isNull()) throw std::runtime_error("OSM tile " + url_.toStdString() + ": imagen ilegible o de otro tamaño");
    co_return imagen;
}

// The images share ownership of this client, so one still loading can outlive the provider.
OsmCachedTileProvider::OsmCachedTileProvider()
    : cliente_(std::make_shared<ClienteHttp>()) {}

// The provider's own headers go after the defaults; repeated names are only merged in
// bytesParaUrl(), where the later one wins.
OsmCachedImage OsmCachedTileProvider::getImage(const TileXYZ& tile, const QString& plantillaUrl) const {
    const QString url = OsmTileCache::llenarPlantilla(plantillaUrl, tile);
    CabecerasTile cabeceras = OsmTileCache::headersHttpTile();
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) cabeceras.append({it.key(), it.value()});
    return OsmCachedImage(url, cliente_, cabeceras);
}

QString CapaTilesMapa::urlDe(const TileXYZ& tile) const {
    return OsmTileCache::llenarPlantilla(plantillaUrl, tile);
}

// Each call creates a new provider with its own HTTP client; copies of the returned layer share
// it.
CapaTilesMapa osmTileLayer() {
    CapaTilesMapa c;
    c.plantillaUrl = OsmTileCache::plantillaUrl();
    c.proveedor = std::make_shared<OsmCachedTileProvider>();
    return c;
}

} // namespace nuvra
