/*
 * Previews a merge by rounding the subtotal first and taking 16% of that rounded figure: 100 plus
 * 50 gives 150, 24 and 174.
 */
#include "modulos/ventas/cobranza/cinta/fusion_cinta.h"

#include "modulos/ventas/cobranza/cinta/cinta_vistas_lectura.h"

namespace nuvra {

VistaPreviaFusionCinta vistaPreviaFusionCinta(bool aplicaIva, double montoSubgrupos, double montoVentas) {
    VistaPreviaFusionCinta v;
    v.subtotal = redondearCentavosCinta(montoSubgrupos + montoVentas);
    v.iva = aplicaIva ? redondearCentavosCinta(0.16 * v.subtotal) : 0;
    v.total = redondearCentavosCinta(v.subtotal + v.iva);
    return v;
}

} // namespace nuvra
