#pragma once

#include "models/almacen_models.h"
#include "modulos/almacen/models/reporte_tabular.h"

namespace nuvra {

// El comprobante de una devolución a proveedor, con las firmas de quien entregó y de quien
// recibió. Si lleva costos lo decide solo `totalCosto`.
ReporteTabular reporteDevolucionProveedor(const DevolucionProveedor& devolucion);

} // namespace nuvra
