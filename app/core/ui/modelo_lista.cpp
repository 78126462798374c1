#include "core/ui/modelo_lista.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace nuvra {

int filaElegidaConEnter(const QAbstractItemView* vista, const QObject* objeto, const QEvent* evento) {
    if (!vista || objeto != vista || evento->type() != QEvent::KeyPress) return -1;
    const int tecla = static_cast<const QKeyEvent*>(evento)->key();
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter) return -1;
    const QModelIndex actual = vista->currentIndex();
    return actual.isValid() ? actual.row() : -1;
}

} // namespace nuvra
