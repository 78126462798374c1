#pragma once

#include "core/pdf/tema_pdf.h"

#include <QMarginsF>
#include <QSizeF>

// La geometría de los PDF de rollo (ticket, comprobantes, factura en rollo, pruebas de
// impresión) y el tema de los tickets. El rollo de 80 mm es la medida de referencia: en
// el de 58 los anchos fijos se multiplican por la escala; los tamaños de letra no.
namespace nuvra {

// 80 da el rollo de 80 mm; cualquier otro valor, el de 58 (que imprime 57 mm).
QMarginsF margenRolloTicket(int anchoMm);
// Ancho de la página y alto sin límite (infinito).
QSizeF formatoRolloTicket(int anchoMm);
// El ancho imprimible del rollo entre el del rollo de 80 mm: 1 en el de 80.
double escalaRolloTicket(int anchoMm);

// El alto de una página de rollo cuando el ticket se parte en hojas: 297 mm.
inline constexpr double altoHojaRolloTicket = 841.8897637795277;

// El tema de los tickets según el ajuste de negritas (todo en negrita si no hay ajustes).
QCoro::Task<TemaPdf> temaTicketSegunAjuste();

} // namespace nuvra
