#pragma once

#include "marco/json/json_fwd.h"

#include <QHash>
#include <QString>
#include <optional>

namespace nuvra {

// La medida de un rollo de etiquetas de bandera: el ancho, la bandera que lleva el texto y
// la cola que envuelve el cable (0 en una etiqueta lisa). Las etiquetas del rollo no
// cuentan para comparar.
struct RolloNiimbot {
    QString nombre;
    double anchoMm = 12.5;
    double banderaMm = 74;
    double colaMm = 0;
    std::optional<int> etiquetas;

    static RolloNiimbot fromJson(const Json& objeto);
    Json toJson() const;

    // "12.5 x 74 + 35 mm", o "12 x 40 mm" sin cola.
    QString medidaTexto() const;

    bool operator==(const RolloNiimbot& otro) const;
};

size_t qHash(const RolloNiimbot& rollo, size_t semilla = 0);

// Los rollos conocidos por el código de su etiqueta RFID.
const QHash<QString, RolloNiimbot>& catalogoRollosNiimbot();
// El rollo de fábrica: el del catálogo, también cuando no se detecta ni se elige otro.
const RolloNiimbot& rolloNiimbotPorOmision();

// El rollo de un código: el que el usuario asoció gana al del catálogo.
std::optional<RolloNiimbot> buscarRolloNiimbot(const QString& codigo, const QHash<QString, RolloNiimbot>& asociados);

} // namespace nuvra
