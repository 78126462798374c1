#pragma once

#include <QFont>
#include <QString>

class QColor;
class QPainter;

namespace nuvra {

// Los renglones que ocupa `texto` en `ancho` px con `fuente`: 1 o, si no cabe, `maximo`.
int renglonesTarjetaFlota(const QString& texto, const QFont& fuente, int ancho, int maximo);

// Pinta `texto` desde (x, y) en `ancho` px, partido en palabras hasta `renglones` renglones,
// el último con «…» si aún sobra. Devuelve el alto usado.
int pintarRenglonesTarjetaFlota(QPainter* p, int x, int y, int ancho, const QString& texto,
                                const QFont& fuente, const QColor& color, int renglones);

// La fuente de los textos de una tarjeta: tamaño en px y si va en seminegrita.
QFont fuenteTarjetaFlota(const QFont& base, int px, bool seminegrita);

} // namespace nuvra
