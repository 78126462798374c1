#pragma once

#include "modulos/ventas/models/cfdi_representacion_models.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Lee el XML timbrado de una factura. Cada elemento se reconoce por la parte local de su
// nombre, sin distinguir mayúsculas ni exigir un prefijo declarado; los atributos, por su
// nombre sin distinguir mayúsculas. Lo que falte toma su valor por omisión. Un XML que no
// se lee entero no da nada: imprimir lo leído antes del error, o un importe ilegible como
// $0, sería imprimir otra factura.
class CfdiXmlParser {
public:
    CfdiXmlParser() = delete;

    // Lo más hondo que anida un CFDI de verdad es una decena de niveles.
    static constexpr int profundidadMaxima = 64;
    // Y el elemento con más atributos, el Comprobante, unos treinta.
    static constexpr int atributosMaximos = 256;

    // Lanza ErrorFormato con "XML CFDI vacío" o "No se encontró cfdi:Comprobante", y
    // ErrorXmlIlegible (marco/texto_xml.h) cuando el XML está dañado, trae una DTD o un
    // número que no se lee como número finito, con el nombre del campo.
    static CfdiRepresentacion parsear(const QString& xml);
    // Lo mismo fuera del hilo de la ventana: un XML de miles de conceptos tarda.
    static QCoro::Task<CfdiRepresentacion> parsearEnSegundoPlano(QString xml);
};

} // namespace nuvra
