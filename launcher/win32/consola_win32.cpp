#include "win32.h"

#include <cstdio>
#include <io.h>
#include <iostream>
#include <windows.h>

namespace nuvra::win32 {

namespace {

// Un flujo estándar hacia la consola nueva; si no se puede reabrir, su descriptor se copia al
// de la salida estándar.
void reabrir(FILE* flujo, int descriptor) {
    FILE* reabierto = nullptr;
    if (freopen_s(&reabierto, "CONOUT$", "w", flujo) != 0) _dup2(_fileno(stdout), descriptor);
}

} // namespace

void conectarConsola() {
    if (AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!IsDebuggerPresent()) return;
    if (!AllocConsole()) return;
    reabrir(stdout, 1);
    reabrir(stderr, 2);
    std::ios::sync_with_stdio();
}

bool iniciarCom() {
    return SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

void terminarCom() {
    CoUninitialize();
}

} // namespace nuvra::win32
