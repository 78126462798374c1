#pragma once

#include "geovia/src/maps/geodesia.h"
#include "marco/json/json.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace nuvra {

// Lo que leen la pestaña de recorridos, su mapa del día y el reporte guardado en el
// controlador: los registros son los mapas tal como los manda el servidor.

// "AAAA-MM-DD" (o con más texto al final, que no se mira) con sus números sueltos: tres partes
// enteras separadas por "-" que formen una fecha. Nada en otro caso.
std::optional<QDate> parseYmdRecorridos(const QString& texto);

// "Martes 05/03/2024"; un texto que no es fecha queda igual.
QString tituloDiaRecorridos(const QString& dia);

// "12|2024-03-01|2024-03-07".
QString claveReporteRecorridos(qint64 idUnidad, const QString& desde, const QString& hasta);

// El aviso de la primera regla que falla al pedir un reporte, o nada si el pedido vale. Las
// fechas se comparan como textos: en "AAAA-MM-DD" el orden del texto es el de los días.
std::optional<QString> validarRangoRecorridos(std::optional<qint64> idUnidad, const QString& desde,
                                              const QString& hasta);

// Un número de un registro tal como llegó; "0" cuando falta.
QString cifraRecorrido(const Json& registro, std::string_view clave);

// "12.5 km · 3 L · 8.2 L/100 · 140 pts".
QString lineaCifrasDiaRecorrido(const Json& dia);

// El chofer del día, o "—".
QString choferDiaRecorrido(const Json& dia);

// Los puntos de "polyline": las entradas que son mapas y cuyas lat y lng se leen como números
// (o textos con números); las demás se saltan.
QList<LatLng> puntosTrayectoDia(const Json& registro);

// La línea de cifras del diálogo del mapa: chofer, km y litros del recorrido del día, o del
// día de la lista cuando el recorrido no los trae.
QString lineaCifrasMapaDia(const Json& registro, const Json& dia);

// El encabezado del diálogo del mapa: "Trayecto " con el día y, si viene, el nombre de la unidad.
QString tituloMapaDia(const QString& dia, const Json& registro);

// La etiqueta del último reporte: nombre de la unidad · desde → hasta · hora de llegada.
QString etiquetaReporteRecorridos(const QString& clave, const QList<Json>& unidades, const Json& reporte,
                                  const std::optional<QDateTime>& llegada);

// Las partes de una clave de reporte cuando son tres; nada en otro caso.
std::optional<QStringList> partesClaveReporte(const QString& clave);

} // namespace nuvra
