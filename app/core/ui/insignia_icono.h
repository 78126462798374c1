#pragma once

#include <QColor>
#include <QString>

class QLabel;

namespace nuvra {

// Una insignia redonda de `lado` px con el icono en el centro sobre un tinte (15 %) de su
// color puesto sobre `fondo` (lo que hay detrás de la insignia). El icono toma el color tal
// cual si se distingue del tinte; si no (un acento oscuro en el tema oscuro), se aclara o
// se oscurece lo justo para llegar al contraste de un gráfico.
QLabel* insigniaIconoTinte(const QString& icono, const QColor& color, const QColor& fondo, int lado = 40,
                           int px = 22);

} // namespace nuvra
