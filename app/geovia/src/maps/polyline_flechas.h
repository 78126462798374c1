#pragma once

#include "geovia/src/maps/mapa_vista.h"

#include <QColor>
#include <QList>

namespace nuvra {

// El verde azulado oscuro de toda ruta dibujada.
inline const QColor colorTrayecto{0x00, 0x69, 0x5C};

// Dónde va una flecha de dirección y hacia dónde apunta (grados desde el norte, en sentido
// horario, en [0, 360)).
struct MuestraFlecha {
    LatLng punto;
    double rumbo = 0;
};

// Las capas de una ruta, para apilarlas sobre los tiles: primero las líneas, luego las marcas.
// Vacía cuando no hay nada que dibujar.
struct CapasTrayecto {
    QList<PolilineaMapa> polilineas;
    QList<MarcadorMapa> marcadores;
    bool vacia() const { return polilineas.isEmpty() && marcadores.isEmpty(); }
};

// La ruta limpia de un día: los ratos quieto quedan en un punto, la línea se corta en los
// saltos, lleva flechas sobre el tramo más largo y las marcas de inicio y (si se pide) fin.
CapasTrayecto capasTrayectoConFlechas(const QList<LatLng>& puntos, bool mostrarFin = true);

// Cada racimo de puntos a menos de 40 m de su primer punto queda en su punto más céntrico.
// Un día entero en un solo lugar sigue dando dos puntos.
QList<LatLng> colapsarPuntosEstacionados(const QList<LatLng>& puntos);

// Los tramos sin saltos (distancia por Vincenty, en metros enteros, mayor que el umbral). Un
// punto suelto entre dos saltos se pierde; una lista de un punto da un tramo de un punto.
QList<QList<LatLng>> partirPolilineaPorSaltos(const QList<LatLng>& puntos, double maxSaltoMetros = 800);

// Flechas cada 130 m a lo largo de la línea, hasta 90; sin pasos de menos de 25 m.
QList<MuestraFlecha> muestrasFlechasTrayecto(const QList<LatLng>& polilinea);
QList<MarcadorMapa> markersFlechasTrayecto(const QList<LatLng>& polilinea);
QList<MarcadorMapa> markersInicioFinTrayecto(const QList<LatLng>& puntos, bool mostrarFin);

// Rumbo inicial de a hacia b.
double rumboGrados(LatLng a, LatLng b);

// Lo que comparte la imagen de la ruta, que repite estos pasos en pixeles.
// Haversine sobre una Tierra de 6 371 000 m de radio.
double haversineM(LatLng a, LatLng b);
// La mayor distancia del primer punto a cualquier otro; 0 sin puntos.
double extensionMaximaM(const QList<LatLng>& puntos);
// El punto de [desde, hasta) más cercano a su posición media; en empate, el primero.
LatLng puntoMasCentrico(const QList<LatLng>& puntos, qsizetype desde, qsizetype hasta);
// Vincenty sobre WGS-84 en metros enteros; NaN cuando no se puede calcular.
double distanciaVincentyM(LatLng a, LatLng b);

} // namespace nuvra
