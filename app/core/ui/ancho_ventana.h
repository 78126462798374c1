#pragma once

#include <functional>

class QWidget;

namespace nuvra {

// El ancho de la ventana en la que vive un widget (el suyo propio si aún no tiene).
int anchoVentana(const QWidget* widget);

// Llama a `f` con el ancho de la ventana de `widget` cada vez que cambia, y la primera vez
// que el widget se muestra. Sigue al widget si cambia de ventana. Es la pieza con la que
// las pantallas eligen su acomodo por ancho (AppBreakpoints).
void alCambiarAnchoVentana(QWidget* widget, std::function<void(int)> f);

} // namespace nuvra
