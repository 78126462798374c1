/*
 * Maps fresh read-write pages from the operating system and gives them back, through VirtualAlloc
 * or mmap depending on the platform.
 */
#include "marco/asignador_paginas.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace nuvra::asignador_paginas {

void* pedir(std::size_t bytes) noexcept {
#if defined(_WIN32)
    return VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
#else
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure as MAP_FAILED, which is not null, while callers test for nullptr.
    return p == MAP_FAILED ? nullptr : p;
#endif
}

void soltar(void* p, std::size_t bytes) noexcept {
#if defined(_WIN32)
    (void)bytes;
    // MEM_RELEASE requires a size of 0.
    VirtualFree(p, 0, MEM_RELEASE);
#else
    munmap(p, bytes);
#endif
}

} // namespace nuvra::asignador_paginas
