#pragma once

// Un asignador para arreglos grandes y pasajeros (los de armar algo una vez): desde 128 KiB
// pide sus páginas directo al sistema y se las devuelve al soltarlas. El montón de cada hilo
// guarda lo que se suelta en su parte de arriba y no lo devuelve hasta que pasa de un umbral que
// crece solo hasta decenas de MiB: lo de un arreglo pasajero se quedaba ocupando memoria
// residente mientras vivía el programa. Lo chico va al montón como siempre.

#include <cstddef>
#include <new>

namespace nuvra {

namespace asignador_paginas {
// Páginas nuevas (en cero) del sistema para `bytes`; nullptr si no las hay.
void* pedir(std::size_t bytes) noexcept;
// Devuelve las de pedir(bytes).
void soltar(void* p, std::size_t bytes) noexcept;
} // namespace asignador_paginas

template <class T> struct AsignadorPaginas {
    using value_type = T;
    static constexpr std::size_t kDesde = std::size_t(128) << 10;

    AsignadorPaginas() = default;
    template <class U> AsignadorPaginas(const AsignadorPaginas<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kDesde) return static_cast<T*>(::operator new(bytes, std::align_val_t(alignof(T))));
        void* p = asignador_paginas::pedir(bytes);
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kDesde) return ::operator delete(p, std::align_val_t(alignof(T)));
        asignador_paginas::soltar(p, bytes);
    }
    template <class U> bool operator==(const AsignadorPaginas<U>&) const noexcept { return true; }
};

} // namespace nuvra
