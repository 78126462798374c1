#pragma once

#include "marco/json/json_fwd.h"

#include <QByteArrayList>
#include <QList>
#include <QString>
#include <optional>

namespace nuvra {

// Un punto del archivo del día del dispositivo, ya plegado con sus actualizaciones.
struct GpsPuntoDia {
    QString id;
    qint64 tMs = 0;
    double lat = 0;
    double lng = 0;
    std::optional<double> acc;
    std::optional<double> velKmh;
    bool tiempoReal = false;
    QString estado = QStringLiteral("capturado");
    QString origen = QStringLiteral("fg");
    // Hora de recepción en la base del servidor; nunca vacía.
    std::optional<QString> enBd;

    // Renglón de alta: "i", "t", "lat", "lng", "acc" y "v" si se conocen, "tr", "e", "o" y "bd"
    // si la hay.
    Json toJsonLineaAlta() const;
    // Renglón de cambio: "i", "e" y "bd" si la hay.
    Json toJsonLineaUpdate() const;

    GpsPuntoDia copyWith(std::optional<std::optional<QString>> enBd = std::nullopt,
                         std::optional<QString> estado = std::nullopt) const;

    // Los diez primeros caracteres de `enBd`, cuando los tiene.
    std::optional<QString> diaBd() const;

    // El punto de un renglón de alta, o nada cuando le falta id, hora o posición.
    static std::optional<GpsPuntoDia> fromJsonLinea(const Json& linea);
    // Los renglones de un archivo de día plegados por id, ordenados por hora. Un renglón a
    // medio escribir o que no es un objeto se salta.
    static QList<GpsPuntoDia> plegarLineas(const QByteArrayList& lineas);
    // Lo mismo sobre el archivo entero, sin partirlo antes en renglones.
    static QList<GpsPuntoDia> plegarTexto(const QByteArray& contenido);

    bool operator==(const GpsPuntoDia&) const = default;
};

} // namespace nuvra
