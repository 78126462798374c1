#pragma once

#include "marco/json/json_fwd.h"
#include "modulos/ventas/models/cfdi_representacion_models.h"

#include <QString>

namespace nuvra {

// La factura previa (sin timbre) que se arma con la previa del timbrado que contesta el
// servidor: cada importe y cada suma se redondean al centavo. Una cantidad, precio o tasa
// que viene pero no es número lanza ErrorFormato; lo que falte queda vacío o en cero.
CfdiRepresentacion cfdiPreviaDesdeStamp(const Json& emisor, const QString& folio, const QString& serie,
                                        const Json& stampBody);

// round(x × 100) / 100, con los empates lejos del cero.
double redondearMontoCfdi(double x);
// La hora local de ahora (del reloj del programa) como "2024-05-01T14:05:09".
QString fechaCfdiLocalAhora();
// El primer grupo de exactamente cinco cifras que va suelto como palabra; vacío si no hay.
QString extraerCodigoPostalTexto(const QString& texto);

} // namespace nuvra
