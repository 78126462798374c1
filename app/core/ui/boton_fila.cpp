/*
 * Measures a button by its layout when it has one and by the QPushButton rules otherwise.
 */
#include "core/ui/boton_fila.h"

#include <QLayout>

namespace nuvra {

BotonFila::BotonFila(QWidget* padre) : QPushButton(padre) {
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
}

QSize BotonFila::sizeHint() const {
    if (!layout()) return QPushButton::sizeHint();
    // An explicit minimum size still counts when the layout asks for less.
    return layout()->sizeHint().expandedTo(minimumSize());
}

QSize BotonFila::minimumSizeHint() const {
    if (!layout()) return QPushButton::minimumSizeHint();
    return layout()->minimumSize();
}

} // namespace nuvra
