#pragma once

#include "marco/json/json_fwd.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace nuvra {

struct CambiosConfigWhatsapp;

// Los ajustes de la pasarela de WhatsApp del negocio y los números que reciben sus avisos.
// La llave de la pasarela viaja al servidor y no se anota.
struct ConfigWhatsapp {
    QString endPoint;
    QString apiKey;
    QString username;
    QString plantilla3Parametros = QStringLiteral("aviso_3_parametros");
    QString plantillaCorteDia = QStringLiteral("corte_dia_otrosingresos");
    QString plantillaBienvenida;
    QString plantillaConfirmacion;
    QStringList numerosTelefonicos;

    // Los nombres de plantilla del despliegue; no tienen valor de fábrica.
    static void ponerPlantillasPredeterminadas(const QString& bienvenida, const QString& confirmacion);

    static ConfigWhatsapp desdeMapa(const Json& config, const QStringList& numeros);

    // Dirección, llave y usuario presentes (sin recortar).
    bool esValida() const { return !endPoint.isEmpty() && !apiKey.isEmpty() && !username.isEmpty(); }
    ConfigWhatsapp copiarCon(const CambiosConfigWhatsapp& cambios) const;

    bool operator==(const ConfigWhatsapp&) const = default;
};

// Los campos que reemplaza copiarCon; los ausentes se conservan.
struct CambiosConfigWhatsapp {
    std::optional<QString> endPoint;
    std::optional<QString> apiKey;
    std::optional<QString> username;
    std::optional<QString> plantilla3Parametros;
    std::optional<QString> plantillaCorteDia;
    std::optional<QString> plantillaBienvenida;
    std::optional<QString> plantillaConfirmacion;
    std::optional<QStringList> numerosTelefonicos;
};

} // namespace nuvra
