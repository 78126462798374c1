#pragma once

#include <QColor>
#include <QString>

namespace nuvra {

struct TemaApp;

// Aspectos del kit que la hoja de estilo general no trae; se ponen como hoja propia del
// widget y se rehacen al cambiar el tema.
namespace estilos_kit {

// Botón tonal (contenedor secundario): el de la acción principal de una barra.
QString botonTonal(const TemaApp& tema, int radio, int rellenoH);
// Botón lleno con un color propio de fondo (confirmaciones destructivas).
QString botonLlenoColor(const QColor& fondo, int radio);
// Botón de herramienta con texto y menú: la flecha del menú va al final, en su propio lugar,
// en vez de pintarse sobre el texto.
QString flechaMenuAlFinal();
// Mezcla de dos colores, ya opaca.
QColor mezclar(const QColor& base, const QColor& encima, qreal opacidad);
QColor conAlfa(QColor c, qreal alfa);
QString css(const QColor& c);

} // namespace estilos_kit

} // namespace nuvra
