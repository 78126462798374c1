#pragma once

// Un asignador para arreglos grandes y pasajeros (los de armar algo una vez): desde 128 KiB
// pide sus páginas directo al sistema y se las devuelve al soltarlas. El montón de cada hilo
// guarda lo que se suelta en su parte de arriba y no lo devuelve hasta que pasa de un umbral que
// crece solo hasta decenas de MiB: lo de un arreglo pasajero se quedaba ocupando memoria
// residente mientras vivía el programa. Lo chico va al montón como siempre.

#include <cstddef>
#include <new>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace nuvra {

template <class T> struct AsignadorPaginas {
    using value_type = T;
    static constexpr std::size_t kDesde = std::size_t(128) << 10;

    AsignadorPaginas() = default;
    template <class U> AsignadorPaginas(const AsignadorPaginas<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kDesde) return static_cast<T*>(::operator new(bytes, std::align_val_t(alignof(T))));
#if defined(_WIN32)
        void* p = VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (!p) throw std::bad_alloc();
#else
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
#endif
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kDesde) return ::operator delete(p, std::align_val_t(alignof(T)));
#if defined(_WIN32)
        VirtualFree(p, 0, MEM_RELEASE);
#else
        munmap(p, bytes);
#endif
    }
    template <class U> bool operator==(const AsignadorPaginas<U>&) const noexcept { return true; }
};

} // namespace nuvra
