#pragma once

#include <QVariant>
#include <QWidget>

namespace nuvra {

// Lo que un widget declara de su propio acomodo. La revisión de las pantallas (las capturas
// y su prueba) da por bueno lo declarado y señala todo lo demás: un texto que no cabe o dos
// controles hermanos encimados son defectos salvo que el widget diga que así es a propósito.

// Corta su texto con elipsis a propósito; el texto completo va en su tooltip.
inline void marcarTextoElidible(QWidget* w) {
    w->setProperty("nuvraTextoElidible", true);
}
inline bool textoElidible(const QWidget* w) {
    return w->property("nuvraTextoElidible").toBool();
}

// Se dibuja sobre sus hermanos a propósito (una barra fina sobre un borde, una insignia).
inline void marcarEncimaDeHermanos(QWidget* w) {
    w->setProperty("nuvraEncimaDeHermanos", true);
}
inline bool encimaDeHermanos(const QWidget* w) {
    return w->property("nuvraEncimaDeHermanos").toBool();
}

} // namespace nuvra
