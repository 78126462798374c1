#pragma once

namespace nuvra {

// "/ahorros": la lista y su historial, los dos perezosos, recreables y con la ruta.
class AhorrosBinding {
public:
    void dependencies();
};

} // namespace nuvra
