#pragma once

#include <QColor>
#include <QString>
#include <exception>

class QFrame;
class QLabel;
class QLayout;
class QPushButton;
class QWidget;

namespace nuvra {

// Piezas comunes de las pantallas del almacén.
namespace piezas_almacen {

// Un QLabel con el rol de texto de la hoja de estilo ("tituloMediano", "cuerpoPequeno"…).
QLabel* etiqueta(const QString& texto, const QString& nombre, const char* rol = "cuerpoMediano",
                 bool ajustar = true);
// Botón del kit: `tipo` "lleno", "contorno" o "texto"; sin icono si `icono` va vacío.
QPushButton* boton(const QString& texto, const QString& nombre, const QString& tipo,
                   const QString& icono = {});
QFrame* tarjeta(const QString& nombre);
// La tarjeta del artículo elegido de las pantallas de una sola pieza: título y segundo
// renglón, con una lupa al final; entera es un botón.
QPushButton* tarjetaArticulo(const QString& nombre);
void ponerTextosTarjetaArticulo(QPushButton* tarjeta, const QString& titulo, const QString& detalle);
void vaciar(QLayout* layout);

} // namespace piezas_almacen

// El texto de una falla para seguir a "No se pudo …: ": la frase para el usuario de una
// petición fallida, o el texto de la excepción.
QString textoFallaAlmacen(std::exception_ptr falla);
// El aviso de error de una falla del almacén: una petición fallida con su frase; cualquier
// otra con `prefijo` y su texto.
void avisarFallaAlmacen(std::exception_ptr falla, const QString& prefijo);

} // namespace nuvra
