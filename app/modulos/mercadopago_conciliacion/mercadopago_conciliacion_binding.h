#pragma once

namespace nuvra {

// Enlace de "/conciliacion-mercadopago": el controlador, perezoso y recreable, que se va con
// la ruta.
class MercadoPagoConciliacionBinding {
public:
    void dependencies();
};

} // namespace nuvra
