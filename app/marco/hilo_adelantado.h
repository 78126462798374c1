#pragma once

#include <thread>
#include <utility>

namespace nuvra {

// Un hilo que adelanta trabajo del arranque (leer un archivo, preparar una biblioteca)
// mientras la ventana se arma. Quien necesita el resultado espera a que termine; si el
// programa sale sin haberlo esperado, se le espera al destruirse.
class HiloAdelantado {
public:
    HiloAdelantado() = default;
    HiloAdelantado(const HiloAdelantado&) = delete;
    HiloAdelantado& operator=(const HiloAdelantado&) = delete;
    ~HiloAdelantado() { esperar(); }

    // No hace nada si ya hay uno en marcha.
    template <class F>
    void iniciar(F trabajo) {
        if (!hilo_.joinable()) hilo_ = std::thread(std::move(trabajo));
    }
    bool enMarcha() const { return hilo_.joinable(); }
    void esperar() {
        if (hilo_.joinable()) hilo_.join();
    }

private:
    std::thread hilo_;
};

} // namespace nuvra
