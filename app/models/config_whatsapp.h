#pragma once

#include "marco/json/json_fwd.h"

#include <QString>
#include <QStringList>

namespace nuvra {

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

    bool operator==(const ConfigWhatsapp&) const = default;
};

} // namespace nuvra
