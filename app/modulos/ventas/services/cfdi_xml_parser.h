#pragma once

#include "modulos/ventas/models/cfdi_representacion_models.h"

#include <QString>

namespace nuvra {

// Lee el XML timbrado de una factura. Cada elemento se reconoce por la parte local de su
// nombre, sin distinguir mayúsculas ni exigir un prefijo declarado; los atributos, por su
// nombre sin distinguir mayúsculas. Lo que falte toma su valor por omisión, y un XML cortado
// o mal formado da lo que se alcanzó a leer antes del error, así que se puede imprimir.
class CfdiXmlParser {
public:
    CfdiXmlParser() = delete;

    // Lanza ErrorFormato con "XML CFDI vacío" o "No se encontró cfdi:Comprobante".
    static CfdiRepresentacion parsear(const QString& xml);
};

} // namespace nuvra
