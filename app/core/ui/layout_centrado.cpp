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
    if (qMax(0, ancho) == anchoMaximo_) return;
    anchoMaximo_ = qMax(0, ancho);
    invalidate();
}

void LayoutCentrado::setSoloAltoNecesario(bool v) {
    soloNecesario_ = v;
    invalidate();
}

void LayoutCentrado::addItem(QLayoutItem* item) {
    delete item_;
    item_ = item;
}

QLayoutItem* LayoutCentrado::takeAt(int i) {
    if (i != 0 || !item_) return nullptr;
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
    QSize s = item_ ? item_->minimumSize() : QSize();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

bool LayoutCentrado::hasHeightForWidth() const {
    return item_ && item_->hasHeightForWidth();
}

int LayoutCentrado::anchoPara(int disponible) const {
    return anchoMaximo_ > 0 ? qMin(disponible, anchoMaximo_) : disponible;
}

int LayoutCentrado::heightForWidth(int ancho) const {
    const QMargins m = contentsMargins();
    if (!item_) return m.top() + m.bottom();
    return item_->heightForWidth(anchoPara(ancho - m.left() - m.right())) + m.top() + m.bottom();
}

void LayoutCentrado::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    if (!item_) return;
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int ancho = anchoPara(area.width());
    int alto = area.height();
    // Lo que crece en vertical (listas, áreas desplazables) llena el alto de todos modos.
    if (soloNecesario_ && !(item_->expandingDirections() & Qt::Vertical)) {
        alto = item_->hasHeightForWidth() ? item_->heightForWidth(ancho) : item_->sizeHint().height();
        alto = qMin(alto, area.height());
    }
    item_->setGeometry(QRect(area.x() + (area.width() - ancho) / 2, area.y(), ancho, alto));
}

} // namespace nuvra
