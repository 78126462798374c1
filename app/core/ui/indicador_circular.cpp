/*
 * Paints a faint ring with an arc over it, which either spins or shows a fraction. A looping
 * animation supplies the phase and requests the repaints, and it runs only while the widget is
 * visible and has no positive value. Setting a value, showing and hiding all go through
 * ajustarAnimacion, which decides whether it runs.
 */
#include "core/ui/indicador_circular.h"

#include "core/theme/app_theme.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

namespace nuvra {

IndicadorCircular::IndicadorCircular(int diametro, qreal grosor, QWidget* parent)
    : QWidget(parent)
    , diametro_(diametro)
    , grosor_(grosor) {
    setFixedSize(diametro, diametro);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("Cargando"));
    giro_ = new QVariantAnimation(this);
    giro_->setStartValue(0.0);
    giro_->setEndValue(1.0);
    giro_->setDuration(1400);
    giro_->setLoopCount(-1);
    connect(giro_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void IndicadorCircular::setValor(std::optional<double> fraccion) {
    // Out of range fractions are clamped, so 1.4 becomes 1; a result of 0 still counts as
    // indeterminate.
    if (fraccion) fraccion = qBound(0.0, *fraccion, 1.0);
    valor_ = fraccion;
    ajustarAnimacion();
    // With a definite value the animation is stopped, so nothing else would trigger the repaint.
    update();
}

void IndicadorCircular::setColor(const std::optional<QColor>& color) {
    color_ = color;
    update();
}

void IndicadorCircular::showEvent(QShowEvent*) {
    ajustarAnimacion();
}

void IndicadorCircular::hideEvent(QHideEvent*) {
    ajustarAnimacion();
}

void IndicadorCircular::ajustarAnimacion() {
    const bool girar = isVisible() && indeterminado();
    // Checking the state makes repeated calls harmless: a spin in progress is not restarted.
    if (girar && giro_->state() != QAbstractAnimation::Running) giro_->start();
    if (!girar && giro_->state() == QAbstractAnimation::Running) giro_->stop();
}

void IndicadorCircular::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = color_.value_or(AppTheme::actual().colores.primary);
    // The pen is centred on the path, so half its width plus half a pixel is kept inside the
    // widget; a thickness of 4 gives 2.5.
    const qreal m = grosor_ / 2 + 0.5;
    const QRectF caja = QRectF(rect()).adjusted(m, m, -m, -m);
    QPen pista(color);
    QColor tenue = color;
    tenue.setAlphaF(0.18);
    pista.setColor(tenue);
    pista.setWidthF(grosor_);
    p.setPen(pista);
    p.drawEllipse(caja);

    QPen arco(color);
    arco.setWidthF(grosor_);
    arco.setCapStyle(Qt::RoundCap);
    p.setPen(arco);
    if (indeterminado()) {
        // Un arco que gira y respira: crece y se encoge en cada vuelta.
        const double t = giro_->currentValue().toDouble();
        // The sweep goes from 40 degrees at t = 0 to 270 at t = 0.5 and back to 40 at t = 1.
        const double barrido = 40 + 230 * (0.5 - 0.5 * std::cos(t * 2 * M_PI));
        // Two whole turns per loop, so the end of one cycle joins the start of the next without a
        // jump.
        const double inicio = -t * 720.0;
        p.drawArc(caja, int(inicio * 16), int(-barrido * 16));
    } else {
        // drawArc counts sixteenths of a degree, anticlockwise from three o'clock. The arc starts
        // at the top and the negative span runs clockwise: 0.25 gives -1440, a quarter turn.
        p.drawArc(caja, 90 * 16, int(-*valor_ * 360 * 16));
    }
}

QWidget* paginaCargandoCentrada(const QString& nombre) {
    auto* pagina = new QWidget;
    auto* columna = new QVBoxLayout(pagina);
    auto* circulo = new IndicadorCircular(36, 3, pagina);
    circulo->setObjectName(nombre);
    columna->addStretch();
    columna->addWidget(circulo, 0, Qt::AlignHCenter);
    columna->addStretch();
    return pagina;
}

} // namespace nuvra
