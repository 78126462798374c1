#pragma once

#include "modulos/ventas/cobranza/cinta/cinta_vistas_lectura.h"

#include <QString>
#include <optional>

// El texto de la cinta para mandarlo por WhatsApp o copiarlo: en negritas e itálicas de
// WhatsApp, con los montos sin miles y sin que un "*" o un "_" del cliente abra una marca.
namespace nuvra {

// «+ 1500», «- 250.50», «+ 0»: el signo (el cero, aun negativo, lleva «+»), un espacio y el
// monto sin "$" ni miles, con los decimales solo cuando no son ambos cero.
QString fmtMontoLineaCinta(double monto);

// Cada "*" como «∗» y cada "_" como «＿»: WhatsApp ya no los toma por marcas.
QString escWaCinta(const QString& texto);

// La línea de un renglón de solo lectura: la nota en itálicas (nada si está vacía), el
// destacado en negritas, los demás con su monto.
std::optional<QString> lineaWhatsAppCinta(const RenglonVentaCinta& renglon);

} // namespace nuvra
