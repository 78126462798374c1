#pragma once

#include "geovia/src/maps/geodesia.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class MapaController;

// Un resultado de búsqueda: la posición y el texto que se muestra.
struct OsmLugar {
    LatLng posicion;
    QString displayName;
    bool operator==(const OsmLugar&) const = default;
};

// La búsqueda de lugares por nombre o por coordenadas escritas, con el servicio de la
// instalación. Sin estado.
class OsmGeocoder {
public:
    OsmGeocoder() = delete;

    // Lanza "Búsqueda OSM HTTP " y el estado con una respuesta que no es 200, o el error de red.
    static QCoro::Task<QList<OsmLugar>> buscar(QString texto);
    // El nombre del lugar en esa posición; nunca falla.
    static QCoro::Task<std::optional<QString>> reverse(LatLng posicion);
    static std::optional<LatLng> parsearCoordenadas(const QString& texto);

    // "19.43260, -99.13320".
    static QString textoCoordenadas(LatLng p);
    // El cuerpo como texto según el charset de su tipo de contenido; sin charset, UTF-8.
    static QString decodificarCuerpo(const QByteArray& cuerpo, const QString& tipoContenido);
};

// La cámara sobre una lista de posiciones: nada sin puntos, zoom 15 en el único, y si no la
// caja de todos con 56 px de margen y zoom entre 0 y 16.
void ajustarCamaraAPuntos(MapaController& camara, const QList<LatLng>& puntos);

} // namespace nuvra
