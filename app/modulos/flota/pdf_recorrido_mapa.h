#pragma once

#include "geovia/src/maps/geodesia.h"
#include "geovia/src/maps/mapa_tipos.h"
#include "marco/json/json_fwd.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// La imagen del recorrido de un día para el reporte de la unidad: un PNG de 1800 × 1500 con
// la ruta sobre los tiles de calle, flechas de sentido y marcas de inicio y fin. Repite los
// pasos de las capas del trayecto (el mismo colapso de los ratos quieto), pero en pixeles.
namespace nuvra {

// Fracción de 0 a 1 y el mensaje. Puede lanzar (la cancelación del diálogo de progreso).
using ProgresoRecorridoPdf = std::function<void(double, const QString&)>;

struct MuestraFlechaPdf {
    // Radianes en la imagen (x a la derecha, y hacia abajo) desde el eje +x.
    double angulo = 0;
    double x = 0;
    double y = 0;
};

struct LimitesRecorridoPdf {
    double maxLat = 0;
    double maxLng = 0;
    double minLat = 0;
    double minLng = 0;
};

// Una ventana en coordenadas Web-Mercator normalizadas (y crece hacia el sur).
struct VentanaMercatorPdf {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
};

namespace recorrido_pdf {
inline constexpr int anchoImagen = 1800;
inline constexpr int altoImagen = 1500;
inline constexpr int margen = 8;
inline constexpr int anchoDibujo = 1784;
inline constexpr int altoDibujo = 1484;
// El lado corto del área de dibujo entre 14.
inline constexpr double espaciadoFlechasPx = 106;
inline constexpr int maxTilesSobreZoom8 = 80;
inline constexpr qsizetype maxPuntosTramo = 1400;
inline constexpr int maxFlechasTramo = 120;
} // namespace recorrido_pdf

// Los puntos de la `polyline` de un recorrido: "lat" (o "latitud") y "lng" (o "longitud"),
// leídos por su texto; solo los que dan dos números finitos.
QList<LatLng> puntosDesdePolylineJson(const Json& valor);

// Los bytes del PNG, o nada cuando no hay ruta que dibujar o el PNG no sale. Solo los tiles
// se esperan en el hilo de la ventana; el pintado y el PNG van en segundo plano. Los fallos
// del pintor (y lo que lance `progreso`) llegan a quien llama.
QCoro::Task<std::optional<QByteArray>> renderRecorridoMapaPng(QList<LatLng> puntos,
                                                              ProgresoRecorridoPdf progreso);

// La caja de los puntos con sus tamaños mínimos (unos 350 m por lado).
LimitesRecorridoPdf bboxTrayectoPdf(const QList<LatLng>& puntos);

// Las piezas del dibujo, a la vista para las mediciones y las pruebas.
namespace recorrido_pdf {
// Tramos sin saltos de más de 800 m (haversine); los de un punto se pierden.
QList<QList<LatLng>> partirPorSaltos(const QList<LatLng>& puntos);
// A lo más 1400 puntos, el último siempre.
QList<LatLng> reducirTramo(const QList<LatLng>& tramo);
// Los tramos que se dibujan: colapso, cortes y reducción; vacío si no queda ninguno.
QList<QList<LatLng>> tramosDibujables(const QList<LatLng>& puntos);
// La caja de los tramos con sus márgenes, llevada a la proporción 1784 : 1484.
VentanaMercatorPdf ventanaDeTramos(const QList<QList<LatLng>>& tramos);
int zoomParaMercator(const VentanaMercatorPdf& v);
// Los tiles de la ventana, por columna; si pasan de 80 baja de nivel hasta el 8. `zoom` queda
// en el nivel final.
QList<TileXYZ> tilesVentana(int& zoom, const VentanaMercatorPdf& v);
QPointF proyectar(const VentanaMercatorPdf& v, const LatLng& p);
QList<MuestraFlechaPdf> muestrasFlechasEnPixels(const QList<LatLng>& tramo,
                                                const std::function<QPointF(const LatLng&)>& proyeccion,
                                                double espaciado = espaciadoFlechasPx);
// El dibujo completo con los bytes de tiles ya en la mano (clave "z/x/y"); nada si el PNG
// no sale. No toca nada fuera de sus argumentos.
std::optional<QByteArray> pintarPng(const QList<QList<LatLng>>& tramos, const VentanaMercatorPdf& v,
                                    const QList<TileXYZ>& tiles,
                                    const QHash<QString, std::optional<QByteArray>>& bytes);
} // namespace recorrido_pdf

} // namespace nuvra
