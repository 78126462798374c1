#pragma once

namespace nuvra {

// Registra, al abrir el detalle, las piezas del catálogo que comparte con la lista y su
// controlador, que vuelve a crearse tras quitarlo.
class DetalleArticuloBinding {
public:
    void dependencies();
};

} // namespace nuvra
