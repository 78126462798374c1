#include "win32.h"

// <windows.h> va antes que los demás encabezados del sistema.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

namespace nuvra::win32 {

namespace {

// UTF-16 a UTF-8; un texto vacío o con sustitutos sueltos queda vacío.
std::string aUtf8(const wchar_t* texto) {
    if (texto == nullptr || *texto == L'\0') return {};
    const int largo =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, texto, -1, nullptr, 0, nullptr, nullptr);
    if (largo <= 1) return {};
    std::string utf8(static_cast<size_t>(largo), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, texto, -1, utf8.data(), largo, nullptr, nullptr) ==
        0)
        return {};
    utf8.resize(static_cast<size_t>(largo - 1)); // sin el cero final
    return utf8;
}

} // namespace

std::vector<std::string> argumentosUtf8() {
    int cuantos = 0;
    LPWSTR* partes = CommandLineToArgvW(GetCommandLineW(), &cuantos);
    std::vector<std::string> argumentos;
    if (partes == nullptr) return argumentos;
    for (int i = 1; i < cuantos; ++i)
        argumentos.push_back(aUtf8(partes[i]));
    LocalFree(partes);
    return argumentos;
}

} // namespace nuvra::win32
