// Los destructores de las variables de hilo (`thread_local`) en Windows.
//
// Con mingw-w64 esas variables son emuladas: libgcc guarda las de cada hilo en memoria que suelta
// el destructor de una clave de winpthreads cuando el hilo termina, y libstdc++ corre los
// destructores de los objetos desde otra clave suya. winpthreads recorre las claves en el orden en
// que se crearon, y la de libgcc se crea con la primera lectura de una variable de hilo, mucho
// antes de que se registre el primer destructor. Así, al terminar cada hilo de trabajo los
// destructores (los del programa y los de Qt, que guarda así la pila de QRegularExpression)
// escribían en memoria ya suelta y el montículo quedaba corrupto.
//
// Registrar un destructor vacío antes que nada crea primero la clave de libstdc++: los
// destructores corren mientras la memoria sigue siendo del hilo. Se hace en la llamada de
// arranque de TLS del ejecutable, que el cargador hace cuando ya están listas las DLL y antes de
// los constructores y de main (Qt no lee variables de hilo al cargarse).
#ifdef _WIN32

#include <windows.h>

extern "C" int __cxa_thread_atexit(void (*destructor)(void*), void* objeto, void* dso);

namespace {

int marca;

void nada(void*) {}

void NTAPI alCargarElPrograma(PVOID, DWORD motivo, PVOID) {
    if (motivo == DLL_PROCESS_ATTACH) __cxa_thread_atexit(nada, &marca, nullptr);
}

} // namespace

// El cargador llama lo que hay entre .CRT$XLA y .CRT$XLZ (las marcas de mingw-w64).
extern "C" __attribute__((section(".CRT$XLB"), used)) const PIMAGE_TLS_CALLBACK nuvraDestructoresDeHilo =
    alCargarElPrograma;

#endif
