#pragma once

namespace nuvra {

// El enlace de "/listar-articulos": la lista con el ingreso rápido.
class ListarArticulosBinding {
public:
    void dependencies();
};

} // namespace nuvra
