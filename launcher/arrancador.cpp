// El programa en Linux: un arrancador que solo trae la biblioteca de C. Antes de cargar nada
// más, abre fontconfig, empieza a leer en otro hilo su configuración (decenas de archivos y sus
// cachés, lo más largo antes del primer fotograma) y, mientras tanto, abre el programa de verdad,
// la biblioteca que está a su lado con Qt y las demás detrás: el cargador y fontconfig trabajan a
// la vez. Solo funciones de C: la biblioteca de C++ no se carga aquí.
//
// fontconfig se abre aparte, no se nombra al enlazar: lo que nombra el ejecutable queda delante
// de todo en la búsqueda de cada símbolo de las bibliotecas que se cargan después, y Qt, que se
// enlaza resolviendo al cargar todos sus símbolos, haría pasar cada una de sus miles de búsquedas por
// fontconfig, freetype, expat, libpng, brotli y zlib antes de llegar a la suya.
#include <dlfcn.h>
#include <limits.h>
#include <pthread.h>
#include <sched.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

namespace {

pthread_mutex_t candado = PTHREAD_MUTEX_INITIALIZER;
pthread_t hilo;
bool enMarcha = false;

// FcInit, de la copia de fontconfig que abrió el arrancador (la misma que usará Qt).
using LeerFc = int (*)();
LeerFc fcInit = nullptr;

void* leerConfiguracion(void*) {
    fcInit();
    return nullptr;
}

// El sistema puede poner un hilo nuevo en el núcleo de quien lo crea y dejarlo ahí, turnándose
// con él aunque otro núcleo esté libre: la lectura no correría a la vez que el cargador. El hilo
// va a los demás núcleos que el proceso puede usar (con uno solo, se queda donde está).
void apartarDelNucleoActual(pthread_t otro) {
    cpu_set_t nucleos;
    CPU_ZERO(&nucleos);
    const int actual = sched_getcpu();
    if (actual < 0 || sched_getaffinity(0, sizeof nucleos, &nucleos) != 0) return;
    if (CPU_COUNT(&nucleos) < 2 || !CPU_ISSET(actual, &nucleos)) return;
    CPU_CLR(actual, &nucleos);
    pthread_setaffinity_np(otro, sizeof nucleos, &nucleos);
}

// La biblioteca del programa, en la carpeta de este ejecutable; falso si no se sabe cuál es esa
// carpeta o si la ruta no cabe.
bool rutaBiblioteca(char (&ruta)[PATH_MAX]) {
    const ssize_t n = readlink("/proc/self/exe", ruta, sizeof ruta - 1);
    if (n <= 0) return false;
    ruta[n] = '\0';
    char* barra = strrchr(ruta, '/');
    if (!barra) return false;
    const size_t carpeta = static_cast<size_t>(barra - ruta) + 1;
    const char nombre[] = NUVRA_BIBLIOTECA_PROGRAMA;
    if (carpeta + sizeof nombre > sizeof ruta) return false;
    memcpy(ruta + carpeta, nombre, sizeof nombre);
    return true;
}

} // namespace

// La busca la preparación de las fuentes del programa, que la llama en lugar de leer la
// configuración otra vez: vuelve cuando fontconfig ya quedó listo. Se puede llamar varias veces.
extern "C" __attribute__((visibility("default"))) void nuvra_esperar_fontconfig() {
    pthread_mutex_lock(&candado);
    if (enMarcha) {
        pthread_join(hilo, nullptr);
        enMarcha = false;
    }
    pthread_mutex_unlock(&candado);
}

int main(int argc, char** argv) {
    if (void* fc = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_LOCAL))
        fcInit = reinterpret_cast<LeerFc>(dlsym(fc, "FcInit"));
    enMarcha = fcInit && pthread_create(&hilo, nullptr, leerConfiguracion, nullptr) == 0;
    if (enMarcha) apartarDelNucleoActual(hilo);
    char ruta[PATH_MAX];
    void* programa = rutaBiblioteca(ruta) ? dlopen(ruta, RTLD_LAZY | RTLD_LOCAL) : nullptr;
    using Entrada = int (*)(int, char**);
    const auto entrada = programa ? reinterpret_cast<Entrada>(dlsym(programa, "nuvra_programa")) : nullptr;
    if (!entrada) {
        const char* causa = dlerror();
        fprintf(stderr, "Nuvra no pudo abrir su biblioteca %s junto al programa: %s\n",
                NUVRA_BIBLIOTECA_PROGRAMA, causa ? causa : "no se halló la carpeta del programa");
        nuvra_esperar_fontconfig();
        return 1;
    }
    return entrada(argc, argv);
}
