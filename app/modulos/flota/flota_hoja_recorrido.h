#pragma once

#include "geovia/src/maps/geodesia.h"
#include "marco/json/json.h"

#include <QList>
#include <QString>

class QVBoxLayout;
class QWidget;

namespace nuvra {

// Las cifras del recorrido del día tal como se leen de "recorrido": números o textos con
// números; lo que falta o no se lee cuenta 0.
struct CifrasRecorridoHoja {
    double km = 0;
    double litros = 0;
    double consumoLPor100 = 0;
    QString puntosGps = QStringLiteral("0");
    QList<LatLng> puntos;
};

CifrasRecorridoHoja leerRecorridoHoja(const Json& recorrido);

// "Km recorridos: 9.500 km": tres decimales bajo 10, uno desde 10.
QString lineaKmRecorridoHoja(double km);
// "Consumo estimado: 9.50 L · 8.2 L/100": dos decimales bajo 10, uno desde 10; sin consumo por
// 100 km no lleva la última parte.
QString lineaConsumoRecorridoHoja(double litros, double consumoLPor100);

// El bloque del recorrido en la vista de la hoja: las cifras y, para quien puede ver trayectos,
// el mapa del día (con dos puntos o más) o el aviso de que aún no hay trayecto. Nada si la
// respuesta no trae "recorrido".
void agregarBloqueRecorridoHoja(QWidget* padre, QVBoxLayout* col, const Json& respuesta, const QString& unidad,
                                bool puedeVerTrayecto);

} // namespace nuvra
