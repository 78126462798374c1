/*
 * Arranges items in rows, starting a new row when the next item would overflow the width. One
 * routine, acomodar, both measures and places: heightForWidth runs it as a dry run on a rectangle
 * of the asked width, and setGeometry runs it again with the real rectangle to move the items.
 * Because both share the same arithmetic, the height promised to the parent matches the rows
 * drawn. Items that report themselves empty, such as hidden widgets, take no space or separation.
 */
#include "core/ui/fila_ajustable.h"

#include <QWidget>

namespace nuvra {

FilaAjustable::FilaAjustable(QWidget* padre, int separacion, Qt::Alignment alineacion)
    : QLayout(padre)
    , separacion_(separacion)
    , alineacion_(alineacion) {
    setContentsMargins(0, 0, 0, 0);
}

FilaAjustable::~FilaAjustable() {
    // The layout owns its items, and takeAt returns null once the list is empty, which ends the
    // loop.
    while (auto* item = takeAt(0))
        delete item;
}

void FilaAjustable::addItem(QLayoutItem* item) {
    items_.append(item);
}

QLayoutItem* FilaAjustable::takeAt(int i) {
    return i >= 0 && i < items_.size() ? items_.takeAt(i) : nullptr;
}

int FilaAjustable::heightForWidth(int ancho) const {
    // The zero height is harmless: only the width and the top left corner of the rectangle enter
    // the calculation.
    return acomodar(QRect(0, 0, ancho, 0), false);
}

QSize FilaAjustable::minimumSize() const {
    // Cada elemento va a su alto natural (acomodar no lo achica): un renglón nunca mide menos
    // que el más alto, o lo de abajo quedaría cortado cuando el padre aprieta.
    QSize s;
    for (auto* item : items_) {
        if (item->isEmpty()) continue;
        // The width is that of the widest single item, since in the worst case each one gets its
        // own row.
        s = s.expandedTo(QSize(item->minimumSize().width(), item->sizeHint().height()));
    }
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// The preferred size is everything on a single row, with separation only between visible items.
QSize FilaAjustable::sizeHint() const {
    int ancho = 0;
    int alto = 0;
    for (auto* item : items_) {
        if (item->isEmpty()) continue;
        if (ancho > 0) ancho += separacion_;
        ancho += item->sizeHint().width();
        alto = qMax(alto, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {ancho + m.left() + m.right(), alto + m.top() + m.bottom()};
}

void FilaAjustable::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    acomodar(rect, true);
}

namespace {
// Un elemento más ancho que el renglón y que sabe partir su texto (hasHeightForWidth) crece a
// lo alto; los que caben conservan su alto natural.
int altoFilaAjustable(QLayoutItem* item, int ancho) {
    const QSize natural = item->sizeHint();
    if (ancho >= natural.width() || !item->hasHeightForWidth()) return natural.height();
    return qMax(item->heightForWidth(ancho), item->minimumSize().height());
}
} // namespace

int FilaAjustable::acomodar(const QRect& rect, bool aplicar) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    // Renglones de elementos que caben en el ancho, en orden.
    QList<QList<QLayoutItem*>> renglones(1);
    int anchoRenglon = 0;
    for (auto* item : items_) {
        if (item->isEmpty()) continue;
        // An item wider than the area is cut to the area's width, so it fits on a row by itself.
        const int w = qMin(item->sizeHint().width(), area.width());
        const int necesario = renglones.last().isEmpty() ? w : anchoRenglon + separacion_ + w;
        // With width 200, separation 8 and items of 90, 80 and 60, the second reaches 178 and
        // stays, while the third would reach 246 and opens a new row. The check for an empty row
        // keeps the first item from leaving a blank row behind.
        if (!renglones.last().isEmpty() && necesario > area.width()) {
            renglones.append(QList<QLayoutItem*>());
            anchoRenglon = w;
        } else {
            anchoRenglon = necesario;
        }
        renglones.last().append(item);
    }
    int y = area.y();
    for (const auto& renglon : renglones) {
        if (renglon.isEmpty()) continue;
        int total = 0;
        int alto = 0;
        for (auto* item : renglon) {
            const int w = qMin(item->sizeHint().width(), area.width());
            total += w;
            alto = qMax(alto, altoFilaAjustable(item, w));
        }
        total += separacion_ * (int(renglon.size()) - 1);
        // QRect::right() is x + width - 1, hence the + 1. In an area of 200 starting at 0, a row
        // totalling 60 starts at 140.
        int x = alineacion_ & Qt::AlignRight ? area.right() + 1 - total : area.x();
        if (aplicar) {
            for (auto* item : renglon) {
                const int w = qMin(item->sizeHint().width(), area.width());
                const int h = altoFilaAjustable(item, w);
                // Without AlignTop, shorter items are centred vertically in their row.
                const int dy = alineacion_ & Qt::AlignTop ? 0 : (alto - h) / 2;
                item->setGeometry(QRect(x, y + dy, w, h));
                x += w + separacion_;
            }
        }
        y += alto + separacion_;
    }
    // Each row added a separation after itself, so the last one is taken off; with no rows there
    // is none to remove.
    const int usado = y - area.y() - (y > area.y() ? separacion_ : 0);
    const QMargins m = contentsMargins();
    return usado + m.top() + m.bottom();
}

} // namespace nuvra
