#include "core/ui/modelo_lista.h"

#include "core/theme/app_theme.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPainter>

namespace nuvra {

int filaElegidaConEnter(const QAbstractItemView* vista, const QObject* objeto, const QEvent* evento) {
    if (!vista || objeto != vista || evento->type() != QEvent::KeyPress) return -1;
    const int tecla = static_cast<const QKeyEvent*>(evento)->key();
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter) return -1;
    const QModelIndex actual = vista->currentIndex();
    return actual.isValid() ? actual.row() : -1;
}

bool esVisorDe(const QObject* objeto, const QAbstractScrollArea* vista) {
    if (!objeto || !vista || objeto->parent() != vista) return false;
    const auto* area = qobject_cast<const QAbstractScrollArea*>(objeto->parent());
    return area && area->viewport() == objeto;
}

void pintarTarjetaDeLista(QPainter* p, const QRect& tarjeta, bool enfocada) {
    const auto& t = AppTheme::actual();
    const qreal borde = qMax<qreal>(t.tarjeta.borde.ancho, enfocada ? 2 : 0);
    p->setPen(borde > 0 ? QPen(enfocada ? t.colores.primary : t.tarjeta.borde.color, borde)
                        : QPen(Qt::NoPen));
    p->setBrush(t.tarjeta.fondo);
    const QRectF caja = QRectF(tarjeta).adjusted(borde / 2, borde / 2, -borde / 2, -borde / 2);
    p->drawRoundedRect(caja, t.tarjeta.radio, t.tarjeta.radio);
}

} // namespace nuvra
