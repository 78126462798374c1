#pragma once

#include "geovia/src/capture/fuente_ubicacion_gps.h"

#include <QString>
#include <functional>
#include <limits>
#include <optional>

namespace nuvra {

// Las reglas de la captura como funciones puras: el servicio de captura las llama con su estado.

// Distancia por haversine sobre una esfera de 6 378 137 m.
double distanciaFiltroGps(double lat1, double lng1, double lat2, double lng2);

// El intervalo del servidor ya normalizado: 1..59 es tiempo real (5 s), 60..900 se queda, lo
// demás no vale.
std::optional<int> normalizarIntervaloGps(int segundos);
bool esTiempoRealGps(int intervaloSeg);
// Espacio mínimo entre envíos directos, en milisegundos.
qint64 gapMinimoEnvioGpsMs(int intervaloSeg);
// Periodo del ciclo cuando el flujo no está: 5 s en tiempo real, si no el intervalo en 60..900.
int periodoRespaldoGpsSeg(int intervaloSeg);

struct AjustesFlujoGps {
    PrecisionFlujoGps precision = PrecisionFlujoGps::alta;
    int filtroDistanciaM = 25;
};
AjustesFlujoGps ajustesFlujoGps(bool denso);

// Histéresis del calor: entra a 42 °C o estado 2, sale por debajo de 39 °C ya sin estado 2.
bool calienteTrasLecturaGps(bool caliente, std::optional<double> bateriaC, std::optional<int> estadoTermico);
QString textoCalorGps(bool caliente, std::optional<double> bateriaC, std::optional<int> estadoTermico);

// El filtro de muestras entre envíos directos.
struct EstadoFiltroGps {
    std::optional<FixGps> ancla;
    std::optional<qint64> ultimaAceptadaMs;
    int rechazosPrecision = 0;
    double mejorPrecision = std::numeric_limits<double>::infinity();
};

// Cómo deja el filtro un renglón en la bitácora (sin esperar): detalle, evento y datos.
using BitacoraFiltroGps =
    std::function<void(const QString& detalle, const QString& evento, const FixGps& muestra,
                       std::optional<double> acc, std::optional<double> velKmh)>;

bool aceptaMuestraGps(EstadoFiltroGps& estado, const FixGps& muestra, qint64 ahoraMs,
                      const BitacoraFiltroGps& log);
double velocidadDesdeGps(const EstadoFiltroGps& estado, const FixGps& muestra,
                         std::optional<double> ultimaKmh);
void marcarPosicionAceptadaGps(EstadoFiltroGps& estado, const FixGps& muestra, qint64 ahoraMs);

} // namespace nuvra
