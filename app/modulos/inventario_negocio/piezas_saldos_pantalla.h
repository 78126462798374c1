#pragma once

#include <QFrame>
#include <QString>
#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace nuvra {

// La tarjeta del error de carga, en los colores de contenedor de error del tema.
QFrame* tarjetaErrorSaldos(const QString& texto);

// La lista desplazable que siempre se puede jalar para recargar; `columna` recibe las filas.
QScrollArea* listaDesplazableSaldos(const QString& nombre, std::function<void()> recargar,
                                    QVBoxLayout** columna);

// Vacía la columna (menos su resorte final) para volver a llenarla.
void vaciarColumnaSaldos(QVBoxLayout* columna);

} // namespace nuvra
