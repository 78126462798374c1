/*
 * Keeps one running copy per session through a named mutex and lets a later start wake the first.
 * The later start finds the mutex taken, searches the top-level windows for one that
 * esVentanaDeNuvra accepts, and posts it a registered message. In the first process the hidden
 * relay window receives that message and calls the stored callback with its context. The relay
 * window belongs to the thread that creates it, which must pump its messages and also destroy it.
 */
#include "ventana_nuvra.h"
#include "win32.h"

#include <string_view>
#include <windows.h>

namespace nuvra::win32 {

namespace {

constexpr wchar_t kNombreMutex[] = L"Local\\Nuvra-App-Instancia";
// El aviso que un segundo arranque deja a la ventana de relevo del primero.
constexpr wchar_t kMensajeActivar[] = L"Nuvra-Activar-Instancia";
constexpr int kIdIcono = 101;

HANDLE mutex_ = nullptr;
HWND relevo_ = nullptr;
AlActivar alActivar_ = nullptr;
void* contexto_ = nullptr;

// Windows gives the same number for the same text throughout the session, so both processes agree
// on it.
UINT mensajeActivar() {
    static const UINT m = RegisterWindowMessageW(kMensajeActivar);
    return m;
}

BOOL CALLBACK buscarVentana(HWND ventana, LPARAM encontrada) {
    wchar_t clase[kLargoClase] = {};
    const int largoClase = GetClassNameW(ventana, clase, kLargoClase);
    if (largoClase <= 0) return TRUE;
    wchar_t titulo[kLargoTitulo] = {};
    const int largoTitulo = GetWindowTextW(ventana, titulo, kLargoTitulo);
    if (!esVentanaDeNuvra(std::wstring_view(clase, static_cast<size_t>(largoClase)),
                          std::wstring_view(titulo, static_cast<size_t>(largoTitulo > 0 ? largoTitulo : 0))))
        return TRUE;
    *reinterpret_cast<HWND*>(encontrada) = ventana;
    return FALSE;
}

// El primero trae su ventana al frente: el segundo le cede el permiso de hacerlo, porque
// Windows solo deja pasar al frente al proceso que el usuario acaba de usar.
void pedirActivacion(HWND ventana) {
    DWORD proceso = 0;
    GetWindowThreadProcessId(ventana, &proceso);
    if (proceso != 0) AllowSetForegroundWindow(proceso);
    PostMessageW(ventana, mensajeActivar(), 0, 0);
}

LRESULT CALLBACK procedimientoRelevo(HWND ventana, UINT mensaje, WPARAM w, LPARAM l) {
    // A failed registration yields 0, which is also WM_NULL; the second test keeps that from
    // counting as an activation.
    if (mensaje == mensajeActivar() && mensaje != 0) {
        if (alActivar_) alActivar_(contexto_);
        return 0;
    }
    return DefWindowProcW(ventana, mensaje, w, l);
}

bool registrarClase(HINSTANCE modulo) {
    WNDCLASSEXW clase = {};
    clase.cbSize = sizeof(clase);
    clase.style = CS_HREDRAW | CS_VREDRAW;
    clase.lpfnWndProc = procedimientoRelevo;
    clase.hInstance = modulo;
    clase.hIcon = LoadIconW(modulo, MAKEINTRESOURCEW(kIdIcono));
    clase.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    clase.lpszClassName = kClaseVentana.data();
    // The class outlives its window, so a second crearVentanaDeRelevo finds it registered and must
    // still go on.
    return RegisterClassExW(&clase) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

} // namespace

Instancia tomarInstanciaUnica() {
    HANDLE mutex = CreateMutexW(nullptr, TRUE, kNombreMutex);
    // Without a mutex the program opens anyway, and soltarInstanciaUnica then has nothing to
    // close.
    if (mutex == nullptr) return Instancia::Primera;
    // An existing name also gives a valid handle; only the last error tells the cases apart, so no
    // other call may come in between.
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
        mutex_ = mutex;
        return Instancia::Primera;
    }
    HWND encontrada = nullptr;
    EnumWindows(buscarVentana, reinterpret_cast<LPARAM>(&encontrada));
    if (encontrada != nullptr) pedirActivacion(encontrada);
    CloseHandle(mutex);
    return Instancia::EnOtroProceso;
}

void soltarInstanciaUnica() {
    if (mutex_ == nullptr) return;
    CloseHandle(mutex_);
    mutex_ = nullptr;
}

bool crearVentanaDeRelevo(const std::wstring& titulo, AlActivar alActivar, void* contexto) {
    // Replaces the window of an earlier call. It has to run before the assignments below, because
    // it clears the callback and context.
    destruirVentanaDeRelevo();
    HINSTANCE modulo = GetModuleHandleW(nullptr);
    if (!registrarClase(modulo)) return false;
    alActivar_ = alActivar;
    contexto_ = contexto;
    // De nivel superior (una ventana solo de mensajes no aparece al enumerar), nunca visible.
    relevo_ = CreateWindowExW(0, kClaseVentana.data(), titulo.c_str(), WS_OVERLAPPED, 0, 0, 0, 0, nullptr,
                              nullptr, modulo, nullptr);
    return relevo_ != nullptr;
}

void destruirVentanaDeRelevo() {
    if (relevo_ != nullptr) DestroyWindow(relevo_);
    relevo_ = nullptr;
    alActivar_ = nullptr;
    contexto_ = nullptr;
}

} // namespace nuvra::win32
