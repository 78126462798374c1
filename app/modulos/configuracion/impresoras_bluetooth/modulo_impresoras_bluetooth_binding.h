#pragma once

namespace nuvra {

// Enlace de "/modulo-impresoras-bluetooth": el controlador, perezoso y recreable, que se
// va con la ruta.
class ModuloImpresorasBluetoothBinding {
public:
    void dependencies();
};

} // namespace nuvra
