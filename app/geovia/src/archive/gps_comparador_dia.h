#pragma once

#include "geovia/src/archive/gps_punto_dia.h"
#include "marco/json/json_fwd.h"

#include <QList>
#include <QString>
#include <optional>

namespace nuvra {

// Un punto del recorrido del día que guarda el servidor.
struct GpsPuntoNube {
    double lat = 0;
    double lng = 0;
    // La hora de la base del servidor, tal como llega (recortada).
    QString reportadoEn;
    // Esa hora leída como si fuera UTC.
    std::optional<qint64> bdMs;

    static GpsPuntoNube fromMap(const Json& mapa);
    // "YYYY-MM-DD HH:MM:SS": solo se leen las cifras, no los separadores.
    static std::optional<qint64> parseBdMs(const QString& texto);
};

enum class GpsDiscrepanciaSeveridad { grave, pendiente, esperado, soloNube, desfase };

QString nombreSeveridad(GpsDiscrepanciaSeveridad s);

struct GpsEmparejado {
    GpsPuntoDia dispositivo;
    GpsPuntoNube nube;
    double deltaSeg = 0;
    double distanciaM = 0;
};

struct GpsDiscrepancia {
    GpsDiscrepanciaSeveridad severidad = GpsDiscrepanciaSeveridad::grave;
    QString motivo;
    std::optional<GpsPuntoDia> dispositivo;
    std::optional<GpsPuntoNube> nube;
    std::optional<double> deltaSeg;
    std::optional<double> distanciaM;

    QString lineaResumen() const;
};

struct GpsComparacionDia {
    QString fecha;
    QList<GpsEmparejado> emparejados;
    QList<GpsDiscrepancia> discrepancias;
    int totalDispositivo = 0;
    int enviados = 0;
    int totalNube = 0;
    bool hayAnclajesBd = false;

    int desfases() const;
    int faltanEnDispositivo() const;
    int faltanEnNubeGrave() const;
    double porcentajeEntrega() const;
    QString resumenLinea() const;
    QString exportarTexto() const;
};

// El cotejo del archivo del día del dispositivo con el recorrido del servidor: los dos relojes
// se llevan al del servidor y cada punto del dispositivo toma el mejor libre a su turno.
struct GpsComparadorDia {
    int ventanaSeg = 90;
    int ventanaTiempoRealSeg = 30;
    double distanciaMaxM = 25.0;
    double desfaseMaxSeg = 20.0;
    double desfaseMaxM = 15.0;

    GpsComparacionDia comparar(const QList<GpsPuntoDia>& dispositivo, const QString& fecha,
                               const QList<GpsPuntoNube>& nube) const;

    static qint64 estimarOffsetMs(const QList<GpsPuntoDia>& dispositivo);
};

} // namespace nuvra
