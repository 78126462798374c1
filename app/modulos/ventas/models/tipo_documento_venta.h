#pragma once

#include <QString>
#include <optional>

namespace nuvra {

// El tipo de un documento de ventas. Hacia el servidor y en lo guardado en el equipo viaja
// como texto ("VENTA", "COTIZACION", "CINTA"); dentro del programa, como este valor.
enum class TipoDocumentoVenta { venta, cotizacion, cinta };

// Si la venta se paga al momento o queda como deuda del cliente ("CONTADO", "CREDITO").
enum class FormaPagoVenta { contado, credito };

// El texto con que viaja el tipo.
QString textoTipoDocumentoVenta(TipoDocumentoVenta tipo);
// El tipo de un texto leído, sin importar mayúsculas ni blancos alrededor; nada si no es
// ninguno de los conocidos.
std::optional<TipoDocumentoVenta> tipoDocumentoVentaDeTexto(const QString& texto);

// El texto con que viaja la forma de pago.
QString textoFormaPagoVenta(FormaPagoVenta forma);
// La forma de pago de un texto leído, sin importar mayúsculas ni blancos alrededor; nada si no
// es ninguna de las dos.
std::optional<FormaPagoVenta> formaPagoVentaDeTexto(const QString& texto);

} // namespace nuvra
