#pragma once

#include <QSize>
#include <QStringList>

class QWidget;

namespace nuvra::capturas {

// Lo que se ve mal en una ventana ya mostrada y acomodada, una línea legible por defecto:
// - dos controles hermanos visibles que se enciman;
// - un control que se sale de su contenedor (queda cortado);
// - una etiqueta, un botón o un campo cuyo texto no cabe: cortado, partido en más alto
//   del que tiene o con la elipsis que Qt pone sola (texto guía de un campo, lista
//   desplegable);
// - un área desplazable cuyo contenido no cabe a lo ancho (barra horizontal, orillas cortadas);
// - un botón que flota sobre un área desplazable y tapa su barra.
// Lo que un widget declara hecho a propósito (marcas_acomodo.h) no cuenta, ni las capas que
// la ventana principal pone sobre su contenido (diálogos, avisos), ni lo que pinta una
// vista de lista dentro de sus celdas.
QStringList defectosDeAcomodo(const QWidget* raiz);

// Por qué una ventana no cabe en un alto: la cadena de widgets, de la raíz hacia adentro,
// que piden un mínimo mayor que `alto`, cada uno con lo que pide.
QString quienPideMasAlto(const QWidget* raiz, int alto);

} // namespace nuvra::capturas
