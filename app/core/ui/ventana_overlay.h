#pragma once

#include <QString>
#include <functional>

class QObject;
class QWidget;

namespace nuvra {

// Dónde dibujar lo que flota sobre las pantallas (avisos, insignias, diálogos).

// Un widget de contexto sigue «montado» mientras exista, esté visible y su ventana también.
bool contextoMontado(const QWidget* contexto);

// La ventana de primer nivel que recibe el aviso o el diálogo: la del contexto cuando está
// montado; si no, la ventana activa; si no, la ventana principal visible. nullptr cuando no
// hay ninguna a la vista (arranque, cierre).
QWidget* ventanaParaOverlay(const QWidget* contexto = nullptr);

// Corre `f` ya, o justo al terminar el fotograma que se está construyendo: así nada se
// inserta sobre una ventana a mitad de su pintado o acomodo.
void fueraDelFotograma(QObject* dueno, std::function<void()> f);

} // namespace nuvra
