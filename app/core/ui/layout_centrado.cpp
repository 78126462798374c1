/*
 * Lays out a single item, centred horizontally and limited to a maximum width, and offers a scroll
 * area built on it. The width limit is applied equally when measuring and when placing, so the
 * height asked for corresponds to the width the item receives. Two flags alter the height: one
 * lets the item take only what it needs, the other reports that need to a scroll area.
 */
#include "core/ui/layout_centrado.h"

#include <QWidget>

namespace nuvra {

LayoutCentrado::LayoutCentrado(QWidget* padre)
    : QLayout(padre) {
    setContentsMargins(0, 0, 0, 0);
}

LayoutCentrado::~LayoutCentrado() {
    delete item_;
}

void LayoutCentrado::setAnchoMaximo(int ancho) {
    // Negative values count as 0, meaning no limit, and an unchanged value does not trigger a new
    // layout pass.
    if (qMax(0, ancho) == anchoMaximo_) return;
    anchoMaximo_ = qMax(0, ancho);
    invalidate();
}

void LayoutCentrado::setSoloAltoNecesario(bool v) {
    soloNecesario_ = v;
    invalidate();
}

void LayoutCentrado::setAltoParaDesplazar(bool v) {
    paraDesplazar_ = v;
    invalidate();
}

void LayoutCentrado::addItem(QLayoutItem* item) {
    // There is room for one item only: adding another deletes the layout item held before.
    delete item_;
    item_ = item;
}

QLayoutItem* LayoutCentrado::takeAt(int i) {
    if (i != 0 || !item_) return nullptr;
    // Ownership passes to the caller; clearing the pointer keeps the destructor from deleting the
    // item too.
    return std::exchange(item_, nullptr);
}

QSize LayoutCentrado::sizeHint() const {
    const QMargins m = contentsMargins();
    QSize s = item_ ? item_->sizeHint() : QSize();
    if (anchoMaximo_ > 0) s.setWidth(qMin(s.width(), anchoMaximo_));
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize LayoutCentrado::minimumSize() const {
    const QMargins m = contentsMargins();
    // The maximum width is not applied here, so an item's larger minimum still reaches the parent.
    QSize s = item_ ? item_->minimumSize() : QSize();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

bool LayoutCentrado::hasHeightForWidth() const {
    // When scrolling, this is true even for items whose height does not depend on width, so that
    // heightForWidth is consulted and altoNecesario decides.
    return item_ && (paraDesplazar_ || item_->hasHeightForWidth());
}

int LayoutCentrado::anchoPara(int disponible) const {
    return anchoMaximo_ > 0 ? qMin(disponible, anchoMaximo_) : disponible;
}

// Requires an item; both callers check for it first.
int LayoutCentrado::altoNecesario(int ancho) const {
    if (item_->hasHeightForWidth()) return item_->heightForWidth(ancho);
    if (item_->expandingDirections() & Qt::Vertical) return item_->minimumSize().height();
    return item_->sizeHint().height();
}

int LayoutCentrado::heightForWidth(int ancho) const {
    const QMargins m = contentsMargins();
    if (!item_) return m.top() + m.bottom();
    const int interior = anchoPara(ancho - m.left() - m.right());
    const int alto = paraDesplazar_ ? altoNecesario(interior) : item_->heightForWidth(interior);
    return alto + m.top() + m.bottom();
}

void LayoutCentrado::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    if (!item_) return;
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int ancho = anchoPara(area.width());
    int alto = area.height();
    // Lo que crece en vertical (listas, áreas desplazables) llena el alto de todos modos.
    if (soloNecesario_ && !(item_->expandingDirections() & Qt::Vertical)) {
        // Capped to the area, so the item never extends past the bottom.
        alto = qMin(altoNecesario(ancho), area.height());
    }
    // With an area of 1000 and a maximum of 600, the item starts 200 px in.
    item_->setGeometry(QRect(area.x() + (area.width() - ancho) / 2, area.y(), ancho, alto));
}

AreaCentradaDesplazable::AreaCentradaDesplazable(QWidget* padre)
    : QScrollArea(padre) {
    setObjectName(QStringLiteral("areaCentradaDesplazable"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* interior = new QWidget;
    interior->setObjectName(QStringLiteral("interiorCentrado"));
    columna_ = new LayoutCentrado(interior);
    // Makes the column report the height its item needs, which is what the area compares with the
    // viewport to decide on scrolling.
    columna_->setAltoParaDesplazar(true);
    setWidget(interior);
}

void sustituirEnAcomodo(QLayout* acomodo, QWidget* anterior, QWidget* nuevo) {
    // replaceWidget returns null when the old widget is not found, and deleting null does nothing.
    delete acomodo->replaceWidget(anterior, nuevo);
}

} // namespace nuvra
