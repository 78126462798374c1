#pragma once

namespace nuvra {

// "/formulario-garantia-compostura": el controlador del formulario, perezoso y recreable, que
// se va con la ruta.
class FormularioGarantiaComposturaBinding {
public:
    void dependencies();
};

} // namespace nuvra
