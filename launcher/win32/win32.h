#pragma once

// Lo que el lanzador necesita de Windows, tras una interfaz de C++ sin tipos de Windows ni de
// Qt: las unidades de esta carpeta incluyen <windows.h> y la biblioteca estándar, nada más.

#include <string>
#include <vector>

namespace nuvra::win32 {

// La instancia única de la sesión de Windows (el mutex "Local\Nuvra-App-Instancia").
enum class Instancia {
    // Este proceso tiene el mutex (o no se pudo crear y sigue como si fuera el primero).
    Primera,
    // Otro proceso lo tiene: ya se le pidió traer su ventana al frente, si se encontró.
    EnOtroProceso,
};
Instancia tomarInstanciaUnica();
// Cierra el mutex; se llama al terminar.
void soltarInstanciaUnica();

// La ventana oculta de relevo: una ventana de nivel superior de la clase fija del lanzador,
// con el mismo título que la ventana principal, que es la que encuentra un segundo arranque.
// Al recibir su aviso corre `alActivar(contexto)` en el hilo de la ventana.
using AlActivar = void (*)(void* contexto);
bool crearVentanaDeRelevo(const std::wstring& titulo, AlActivar alActivar, void* contexto);
void destruirVentanaDeRelevo();

// La consola del proceso padre, o una propia bajo un depurador.
void conectarConsola();

// COM como apartamento de un solo hilo en el hilo principal.
bool iniciarCom();
void terminarCom();

// Los argumentos de la línea de órdenes después de la ruta del programa, en UTF-8; uno que no
// se puede convertir, o vacío, queda como "".
std::vector<std::string> argumentosUtf8();

// La barra de título clara u oscura, como diga el sistema. `ventana` es el HWND.
void aplicarTemaBarraTitulo(void* ventana);
// Un mensaje nativo de la ventana principal (un MSG*): si el sistema cambió sus colores, la
// barra de título se vuelve a pintar con el tema del sistema.
void atenderMensajeNativo(const void* mensaje);

} // namespace nuvra::win32
