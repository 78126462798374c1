/*
 * Implements two widgets that can be nested: one paints the cart button with its badge and pulse,
 * the other wraps a child and tells taps from drags. The pulse starts when the cart's
 * contadorAgregados changes; each animation tick repaints, and paintEvent turns the current
 * progress into a scale and a highlight through two pure functions. The wrapper makes its child
 * transparent to the mouse and feeds mouse events into public gesture methods, called in the order
 * inicioArrastre, pasoArrastre, toque, finArrastre. The arrastrado_ flag links them: once set, it
 * silences the tap that ends the same gesture.
 */
#include "modulos/articulos/carrito_local_botones.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/estilos_kit.h"
#include "marco/reactivo.h"
#include "modulos/articulos/services/carrito_local_service.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

namespace nuvra {

namespace {

struct Tramo {
    double desde;
    double hasta;
    double peso;
};

// Tramos lineales uno tras otro, cada uno con su parte del tiempo según su peso.
double enTramos(double t, std::initializer_list<Tramo> tramos) {
    double total = 0;
    for (const auto& tr : tramos)
        total += tr.peso;
    double inicio = 0;
    for (const auto& tr : tramos) {
        const double fin = inicio + tr.peso / total;
        if (t <= fin) {
            const double local = (t - inicio) / (fin - inicio);
            return tr.desde + (tr.hasta - tr.desde) * local;
        }
        inicio = fin;
    }
    // Reached when t lies past the last end, which rounding in the running sum can leave just
    // under 1.
    return (tramos.end() - 1)->hasta;
}

// Las curvas de suavizado estándar de salida y de entrada-salida (Bézier cúbica).
QEasingCurve bezier(double x1, double y1, double x2, double y2) {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return c;
}

QColor mezcla(const QColor& a, const QColor& b, double t) {
    return estilos_kit::mezclar(a, b, std::clamp(t, 0.0, 1.0));
}

} // namespace

CarritoFabAnimado::CarritoFabAnimado(CarritoLocalService& carrito, int piezas, Colores colores,
                                     double diametro, QWidget* parent)
    : QWidget(parent)
    , colores_(std::move(colores))
    , diametro_(diametro) {
    setObjectName(QStringLiteral("carritoFab"));
    animacion_ = new QVariantAnimation(this);
    animacion_->setDuration(480);
    animacion_->setStartValue(0.0);
    animacion_->setEndValue(1.0);
    connect(animacion_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // La suscripción muere con el botón (vive en sus vigías).
    alCambiar(this, carrito.contadorAgregados, [this](int) {
        // A hidden button does not pulse, so no animation is left running to appear halfway when
        // it is shown.
        if (!isVisible()) return;
        // Starting an animation that is already running does nothing, so it is stopped first; a
        // second add in mid-pulse then restarts from 0.
        animacion_->stop();
        animacion_->start();
    });
    ponerPiezas(piezas);
}

void CarritoFabAnimado::ponerPiezas(int piezas) {
    piezas_ = std::max(0, piezas);
    actualizarNombreAccesible_();
    update();
}

void CarritoFabAnimado::actualizarNombreAccesible_() {
    setAccessibleName(QStringLiteral("Carrito: ") + QString::number(piezas_) + QStringLiteral(" piezas"));
}

QString CarritoFabAnimado::textoInsignia() const {
    return etiquetaBadgeCarrito(piezas_);
}

bool CarritoFabAnimado::animando() const {
    return animacion_->state() == QAbstractAnimation::Running;
}

// Eases the progress first and then maps it to the scale: up to 1.2, down to 0.94 and back to 1.0.
// At t = 1 it yields 1.0, which is the size paintEvent uses at rest.
double CarritoFabAnimado::escalaEn(double t) {
    const double e = bezier(0, 0, 0.58, 1).valueForProgress(std::clamp(t, 0.0, 1.0));
    return enTramos(e, {{1.0, 1.2, 30}, {1.2, 0.94, 25}, {0.94, 1.0, 45}});
}

// Rises to full highlight over the first 35% of the eased progress and fades over the other 65%;
// an eased value of 0.675 gives 0.5.
double CarritoFabAnimado::resalteEn(double t) {
    const double e = bezier(0.42, 0, 0.58, 1).valueForProgress(std::clamp(t, 0.0, 1.0));
    return enTramos(e, {{0, 1, 35}, {1, 0, 65}});
}

QSize CarritoFabAnimado::sizeHint() const {
    // Lugar para el latido (1.2) y la sombra.
    const int lado = int(std::ceil(diametro_ * 1.2 + 24));
    return {lado, lado};
}

void CarritoFabAnimado::paintEvent(QPaintEvent*) {
    const double t = animando() ? animacion_->currentValue().toDouble() : 1.0;
    const double escala = escalaEn(t);
    const double resalte = animando() ? resalteEn(t) : 0.0;
    const double elevacion = 6 + 10 * resalte;

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centro = QRectF(rect()).center();
    const double radio = diametro_ / 2 * escala;

    // Sombra: círculos cada vez más tenues, corridos hacia abajo según la elevación.
    p.setPen(Qt::NoPen);
    // Painted from the widest circle inwards, so the opacities pile up towards the button. At rest
    // the elevation is 6: the outer circle exceeds the radius by 3 px at alpha 0.05, the inner one
    // by 0.75 px at alpha 0.20.
    for (int i = 4; i >= 1; --i) {
        QColor sombra = AppTheme::actual().colores.shadow;
        sombra.setAlphaF(0.05 * (5 - i));
        p.setBrush(sombra);
        p.drawEllipse(centro + QPointF(0, elevacion / 3), radio + i * elevacion / 8,
                      radio + i * elevacion / 8);
    }
    p.setBrush(mezcla(colores_.fondo, colores_.fondoResalte, resalte));
    p.drawEllipse(centro, radio, radio);

    const int lado = int(std::round(radio));
    const QColor colorIcono = mezcla(colores_.icono, colores_.iconoResalte, resalte);
    iconoMaterial(QStringLiteral("shopping_cart"), colorIcono, lado)
        .paint(&p, QRect(int(centro.x() - lado / 2.0), int(centro.y() - lado / 2.0), lado, lado));

    if (piezas_ > 0) {
        const QString texto = textoInsignia();
        QFont f = AppTheme::actual().fuente(RolTexto::etiquetaPequena);
        f.setBold(true);
        p.setFont(f);
        const QFontMetricsF fm(f);
        const double alto = std::max(18.0, fm.height() + 2);
        // The width never drops below the height, so a short label gets a round badge and a longer
        // one stretches into a pill.
        const double ancho = std::max(alto, fm.horizontalAdvance(texto) + 10);
        // The position follows the scaled radius, so the badge moves with the pulse while its own
        // size stays the same.
        const QRectF insignia(centro.x() + radio * 0.35, centro.y() - radio - 2, ancho, alto);
        const auto& c = AppTheme::actual().colores;
        p.setBrush(c.error);
        p.drawRoundedRect(insignia, alto / 2, alto / 2);
        p.setPen(c.onError);
        p.drawText(insignia, Qt::AlignCenter, texto);
    }
}

CarritoFabArrastrable::CarritoFabArrastrable(std::function<void()> alTocar,
                                             std::function<void(double, double)> alArrastrar, QWidget* hijo,
                                             QWidget* parent)
    : QWidget(parent)
    , alTocar_(std::move(alTocar))
    , alArrastrar_(std::move(alArrastrar)) {
    setObjectName(QStringLiteral("carritoFabArrastrable"));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::OpenHandCursor);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    if (hijo) {
        // Todo toque es de la envoltura: el hijo solo se dibuja.
        hijo->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(hijo);
        setAccessibleName(hijo->accessibleName());
    }
}

void CarritoFabArrastrable::inicioArrastre() {
    arrastrado_ = false;
    acumulado_ = QPointF();
}

void CarritoFabArrastrable::pasoArrastre(double dx, double dy) {
    // A NaN or infinite step would spoil the accumulated offset for the rest of the gesture, so it
    // is dropped before either the sum or the callback sees it.
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    acumulado_ += QPointF(dx, dy);
    // Measures net displacement, not path length: 5 px right and 5 px back is still 0, while (6,
    // 6) gives about 8.49 and counts as a drag. Once set, the flag stays set even if the pointer
    // returns to its start.
    if (std::hypot(acumulado_.x(), acumulado_.y()) >= umbralArrastre) arrastrado_ = true;
    // Every finite step is reported, including those below the threshold, so the button follows
    // the pointer from the first pixel.
    if (alArrastrar_) alArrastrar_(dx, dy);
}

void CarritoFabArrastrable::finArrastre() {
    // Tras el evento en curso: el toque que llega con el mismo gesto todavía ve el arrastre.
    QTimer::singleShot(0, this, [this] {
        arrastrado_ = false;
        acumulado_ = QPointF();
    });
}

void CarritoFabArrastrable::toque() {
    if (arrastrado_) return;
    if (alTocar_) alTocar_();
}

void CarritoFabArrastrable::mousePressEvent(QMouseEvent* evento) {
    if (evento->button() != Qt::LeftButton) return QWidget::mousePressEvent(evento);
    presionado_ = true;
    // Global coordinates are needed because the callback may move this widget; local positions
    // would shift along with it and distort the next step.
    ultimo_ = evento->globalPosition();
    inicioArrastre();
    evento->accept();
}

void CarritoFabArrastrable::mouseMoveEvent(QMouseEvent* evento) {
    if (!presionado_) return QWidget::mouseMoveEvent(evento);
    const QPointF ahora = evento->globalPosition();
    const QPointF paso = ahora - ultimo_;
    ultimo_ = ahora;
    pasoArrastre(paso.x(), paso.y());
    evento->accept();
}

void CarritoFabArrastrable::mouseReleaseEvent(QMouseEvent* evento) {
    if (!presionado_ || evento->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(evento);
    presionado_ = false;
    // The tap is tried before finArrastre so that toque still sees whether this gesture was a
    // drag.
    if (rect().contains(evento->position().toPoint())) toque();
    finArrastre();
    evento->accept();
}

void CarritoFabArrastrable::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Space || evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        toque();
        return;
    }
    QWidget::keyPressEvent(evento);
}

} // namespace nuvra
