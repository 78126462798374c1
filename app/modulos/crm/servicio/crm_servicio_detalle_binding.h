#pragma once

namespace nuvra {

// "/crm-servicio-detalle": el controlador de la hoja, perezoso y recreable, que se va con la ruta.
class CrmServicioDetalleBinding {
public:
    void dependencies();
};

} // namespace nuvra
