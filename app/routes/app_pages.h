#pragma once

#include "marco/navegacion/pagina_ruta.h"

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace nuvra {

// La tabla única de rutas del programa: cada nombre con sus guardias y códigos de permiso.
// Cada pantalla se adjunta a su ruta desde su propio archivo, con una línea:
//
//     NUVRA_RUTA(authUsuarios, "/auth-usuarios", [] { return new AuthPantalla; },
//                [] { AuthBinding().dependencies(); })
//
// Mientras una ruta no tiene pantalla, abrirla solo deja un aviso en la consola.
class AppPages {
public:
    AppPages() = delete;

    // Lo que una pantalla aporta a su ruta: el constructor y, si lo tiene, el enlace.
    struct Adjunto {
        std::function<QWidget*()> pantalla;
        std::function<void()> enlace;
    };

    // Las 89 entradas, en su orden. Se arma la primera vez y no cambia de tamaño.
    static const std::vector<PaginaRuta>& paginas();

    // Pone la pantalla (y el enlace) de una ruta de la tabla; devuelve 1, o 0 si la ruta no
    // está en la tabla. Sirve para inicializar una constante estática.
    static int adjuntar(const QString& ruta, std::function<QWidget*()> pantalla,
                        std::function<void()> enlace = {});
    // Cambia el adjunto de una ruta y devuelve el que tenía (las pruebas ponen pantallas
    // de muestra y luego devuelven la original).
    static Adjunto reemplazarAdjunto(const QString& ruta, Adjunto adjunto);
};

} // namespace nuvra

#define NUVRA_RUTA(id, ...)                                                                                  \
    static const int nuvra_ruta_adjunta_##id = ::nuvra::AppPages::adjuntar(__VA_ARGS__);
