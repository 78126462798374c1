/*
 * Draws placeholder rows for a list that is still loading and makes them pulse. The animation
 * holds the only state that changes: each new value requests a repaint, and paintEvent reads the
 * opacity back from it. The show and hide events start and stop it, so a hidden placeholder asks
 * for no repaints.
 */
#include "core/ui/articulo_lista_skeleton.h"

#include "core/theme/app_theme.h"

#include <QPainter>
#include <QVariantAnimation>

namespace nuvra {

ArticuloListaSkeleton::ArticuloListaSkeleton(int renglones, int altoRenglon, QWidget* parent)
    : QWidget(parent)
    , renglones_(renglones)
    , alto_(altoRenglon) {
    setObjectName(QStringLiteral("articuloListaSkeleton"));
    setAccessibleName(QStringLiteral("Cargando"));
    // Pide el alto de sus renglones, pero en una ventana baja se conforma con uno: los
    // demás quedan fuera de la vista en lugar de agrandar la ventana.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    setMinimumHeight(altoRenglon);
    setMaximumHeight(renglones * altoRenglon);
    // Ida y vuelta de 900 ms cada una.
    pulso_ = new QVariantAnimation(this);
    pulso_->setDuration(1800);
    pulso_->setLoopCount(-1);
    pulso_->setStartValue(0.35);
    pulso_->setKeyValueAt(0.5, 0.70);
    // Equal start and end values let the endless loop restart without a jump in opacity.
    pulso_->setEndValue(0.35);
    pulso_->setEasingCurve(QEasingCurve::Linear);
    connect(pulso_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

double ArticuloListaSkeleton::opacidad() const {
    // A stopped animation gives the pulse's lowest value.
    return pulso_->state() == QAbstractAnimation::Running ? pulso_->currentValue().toDouble() : 0.35;
}

QSize ArticuloListaSkeleton::sizeHint() const {
    return {320, renglones_ * alto_};
}

void ArticuloListaSkeleton::showEvent(QShowEvent*) {
    pulso_->start();
}

void ArticuloListaSkeleton::hideEvent(QHideEvent*) {
    pulso_->stop();
}

void ArticuloListaSkeleton::paintEvent(QPaintEvent*) {
    const auto& c = AppTheme::actual().colores;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacidad());
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::actual().oscuro ? c.surfaceContainerHighest : c.surfaceContainerHigh);
    // With 88 px rows the margin is 12 and the photo square is 88 - 24 = 64; with 60 px rows they
    // are 8 and 44.
    const int margen = alto_ >= 80 ? 12 : 8;
    const int foto = alto_ - 2 * margen;
    for (int i = 0; i < renglones_; ++i) {
        const int y = i * alto_;
        p.drawRoundedRect(QRectF(12, y + margen, foto, foto), 10, 10);
        const qreal x = 12 + foto + 14;
        // Clamped at zero so that a very narrow widget never gives the bars a negative width.
        const qreal ancho = qMax<qreal>(0, width() - x - 16);
        const qreal barra = alto_ >= 80 ? 12 : 10;
        // In an 88 px row the bars run from 28 to 40 and from 48 to 60, an 8 px gap around the
        // centre at 44.
        p.drawRoundedRect(QRectF(x, y + alto_ / 2.0 - barra - 4, ancho * 0.72, barra), barra / 2, barra / 2);
        p.drawRoundedRect(QRectF(x, y + alto_ / 2.0 + 4, ancho * 0.42, barra), barra / 2, barra / 2);
    }
}

} // namespace nuvra
