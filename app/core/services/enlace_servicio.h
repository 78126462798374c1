#pragma once

#include "marco/registro.h"

#include <functional>

namespace nuvra {

// Quién atiende una interfaz del núcleo desde fuera de él. El núcleo declara la interfaz y
// pregunta aquí por el servicio que la implementa sin conocerlo; el servicio se da a conocer
// al crearse con ponerDelRegistro<S>(). La búsqueda se hace en el registro cada vez: sin el
// servicio registrado, actual() da nullptr, igual que buscarSiExiste.
template <class Interfaz> class EnlaceServicio {
public:
    using Buscador = std::function<Interfaz*()>;

    static void poner(Buscador buscador) { ranura() = std::move(buscador); }

    // El servicio registrado bajo el tipo S, visto como la interfaz.
    template <class S> static void ponerDelRegistro() {
        poner([]() -> Interfaz* { return buscarSiExiste<S>(); });
    }

    static Interfaz* actual() {
        const auto& b = ranura();
        return b ? b() : nullptr;
    }

private:
    static Buscador& ranura() {
        static Buscador b;
        return b;
    }
};

} // namespace nuvra
