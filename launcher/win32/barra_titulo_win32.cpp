#include "win32.h"

// <windows.h> va antes que los demás encabezados del sistema.
// clang-format off
#include <windows.h>
#include <dwmapi.h>
// clang-format on

namespace nuvra::win32 {

namespace {

// Los encabezados de mingw-w64 10 no traen el nombre de este atributo.
constexpr DWORD kDwmwaModoOscuroInmersivo = 20;

constexpr wchar_t kClaveTema[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kValorTema[] = L"AppsUseLightTheme";

} // namespace

// Sigue al sistema, no al tema que el usuario eligió dentro del programa.
void aplicarTemaBarraTitulo(void* ventana) {
    if (ventana == nullptr) return;
    DWORD claro = 0;
    DWORD tamano = sizeof(claro);
    if (RegGetValueW(HKEY_CURRENT_USER, kClaveTema, kValorTema, RRF_RT_REG_DWORD, nullptr, &claro, &tamano) !=
        ERROR_SUCCESS)
        return;
    const BOOL oscuro = claro == 0 ? TRUE : FALSE;
    DwmSetWindowAttribute(static_cast<HWND>(ventana), kDwmwaModoOscuroInmersivo, &oscuro, sizeof(oscuro));
}

void atenderMensajeNativo(const void* mensaje) {
    const auto* msg = static_cast<const MSG*>(mensaje);
    if (msg != nullptr && msg->message == WM_DWMCOLORIZATIONCOLORCHANGED) aplicarTemaBarraTitulo(msg->hwnd);
}

} // namespace nuvra::win32
