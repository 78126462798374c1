#pragma once

#include "geovia/src/maps/mapa_tipos.h"
#include "geovia/src/maps/osm_tile_cache.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace nuvra {

class ClienteHttp;

// El servidor de tiles contestó otra cosa que 200: "Tile HTTP " y el estado.
class ErrorTileHttp : public std::runtime_error {
public:
    ErrorTileHttp(int estado, QString url);
    int estado() const { return estado_; }
    const QString& url() const { return url_; }

private:
    int estado_;
    QString url_;
};

// La imagen de un tile: su dirección es su identidad, y sus bytes salen de la memoria, del
// archivo o del servidor, en ese orden.
class OsmCachedImage {
public:
    OsmCachedImage(QString url, std::shared_ptr<ClienteHttp> cliente, CabecerasTile cabeceras);

    const QString& url() const { return url_; }
    bool operator==(const OsmCachedImage& otra) const { return url_ == otra.url_; }

    // Los bytes tal como los mandó el servidor; lanza ErrorTileHttp o el error de red.
    QCoro::Task<QByteArray> bytesParaUrl();
    // Los bytes decodificados fuera del hilo de la ventana. Cualquier error sale como
    // std::runtime_error con "OSM tile " y la dirección delante.
    QCoro::Task<QImage> cargar();

    // Pone la hora de modificación en ahora; sin errores.
    static void tocar(const QString& archivo);

private:
    QString url_;
    std::shared_ptr<ClienteHttp> cliente_;
    CabecerasTile cabeceras_;
};

// Quien da las imágenes a la capa de tiles: un cliente HTTP para toda su vida y cabeceras
// propias que van después de las de la caché (pueden reemplazar el User-Agent).
class OsmCachedTileProvider {
public:
    OsmCachedTileProvider();

    QHash<QString, QString> headers;

    OsmCachedImage getImage(const TileXYZ& tile, const QString& plantillaUrl) const;

private:
    std::shared_ptr<ClienteHttp> cliente_;
};

// La capa de tiles de todos los mapas.
struct CapaTilesMapa {
    QString plantillaUrl;
    std::shared_ptr<OsmCachedTileProvider> proveedor;
    int minZoom = 4;
    int maxZoom = 16;
    int maxNativeZoom = 16;

    QString urlDe(const TileXYZ& tile) const;
};

CapaTilesMapa osmTileLayer();

} // namespace nuvra
