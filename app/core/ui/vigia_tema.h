#pragma once

#include <functional>

class QObject;

namespace nuvra {

// Llama a `f` tras cada cambio de tema (claro ↔ oscuro), mientras viva `dueno`. Lo usan
// las piezas que guardan algo pintado con los colores del tema, como los iconos.
//
// El aviso llega en la vuelta siguiente del ciclo de eventos, cuando AppTheme::actual() y
// la hoja de estilo ya son las del tema nuevo; varios cambios seguidos dan un solo aviso.
void alCambiarTema(QObject* dueno, std::function<void()> f);

} // namespace nuvra
