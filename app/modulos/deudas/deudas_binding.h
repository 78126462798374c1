#pragma once

namespace nuvra {

// "/deudas": la lista y su historial, los dos perezosos, recreables y con la ruta.
class DeudasBinding {
public:
    void dependencies();
};

} // namespace nuvra
