#pragma once

namespace nuvra {

// La edición usa el mismo formulario y el mismo controlador que el alta; el cliente a
// editar llega como argumento de la ruta.
class ActualizarClienteBinding {
public:
    void dependencies();
};

} // namespace nuvra
