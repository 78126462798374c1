#pragma once

#include <QString>

namespace nuvra {

struct VentaDocumentoResumen;
struct VentaFacturaResultado;

// Lo que la respuesta de facturación (timbrar, consultar, cancelar) cambia en el resto del
// programa: el renglón del historial, la etiqueta de su estado y el texto de un error.

// Un renglón nuevo con el estado, el UUID, la serie y el folio del CFDI que dice la
// respuesta; todo lo demás queda como estaba.
VentaDocumentoResumen aplicarResultadoFacturaEnHistorial(const VentaDocumentoResumen& fila,
                                                         const VentaFacturaResultado& resultado);

// "CFDI timbrada", "CFDI pendiente"…; un estado desconocido se muestra tal cual.
QString etiquetaEstadoFactura(const QString& estado);

// La frase en español de un código de error de facturación del servidor (recortado,
// distingue mayúsculas); uno desconocido da la frase general.
QString mensajeLegibleCodigoFactura(const QString& codigo);

} // namespace nuvra
