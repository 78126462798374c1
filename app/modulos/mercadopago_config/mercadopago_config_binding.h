#pragma once

namespace nuvra {

// Enlace de "/configuracion-mercadopago": el controlador, perezoso y recreable, que se va
// con la ruta.
class MercadoPagoConfigBinding {
public:
    void dependencies();
};

} // namespace nuvra
