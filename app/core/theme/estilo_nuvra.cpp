/*
 * Draws arrows, check boxes and radio buttons in the current theme's colours and leaves the
 * remaining painting to Fusion. drawPrimitive routes each indicator to a helper that reads
 * AppTheme::actual() while painting, so no colour is cached here and a repaint is enough to pick
 * up a new theme. pixelMetric reserves the same indicator size that the helpers draw. Text takes a
 * separate path: drawItemText and drawControl pass it through textoVisible before the base style
 * paints it.
 */
#include "core/theme/estilo_nuvra.h"

#include "core/theme/app_theme.h"
#include "marco/texto.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

namespace nuvra {

namespace {

// Shared by pixelMetric, which reserves the space, and cuadroIndicador, which caps the drawing, so
// layout and painting stay in step.
constexpr int kLadoIndicador = 18;

// Scales the existing alpha instead of replacing it, so a colour that is already translucent gets
// fainter still: 0.5 becomes 0.19.
QColor apagado(QColor c) {
    c.setAlphaF(c.alphaF() * 0.38);
    return c;
}

QColor colorFlecha(const QStyleOption* o) {
    const QColor c = AppTheme::actual().colores.onSurfaceVariant;
    return (o->state & QStyle::State_Enabled) ? c : apagado(c);
}

// Largest centred square that fits, up to 18 px. A 30x24 rectangle yields an 18 px square starting
// 6 px from its left and 3 px from its top; a 12x20 one shrinks it to 12. Centring in QRectF keeps
// half pixels that integer rectangles would round away.
QRectF cuadroIndicador(const QRect& r) {
    const qreal lado = qMin(qMin(r.width(), r.height()), kLadoIndicador);
    QRectF q(0, 0, lado, lado);
    q.moveCenter(QRectF(r).center());
    return q;
}

void dibujarCasilla(QPainter* p, const QStyleOption* o) {
    const auto& c = AppTheme::actual().colores;
    const bool activa = o->state & QStyle::State_Enabled;
    const bool marcada = o->state & QStyle::State_On;
    const bool intermedia = o->state & QStyle::State_NoChange;
    const QRectF q = cuadroIndicador(o->rect).adjusted(1, 1, -1, -1);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (marcada || intermedia) {
        const QColor fondo = activa ? c.primary : apagado(c.onSurface);
        p->setPen(Qt::NoPen);
        p->setBrush(fondo);
        p->drawRoundedRect(q, 2, 2);
        // When disabled, the fill is a faded onSurface, so the mark switches to surface instead of
        // onPrimary.
        p->setPen(QPen(activa ? c.onPrimary : c.surface, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p->setBrush(Qt::NoBrush);
        // Tested before the tick, so the dash wins if both state flags are set.
        if (intermedia) {
            p->drawLine(QPointF(q.left() + 4, q.center().y()), QPointF(q.right() - 4, q.center().y()));
        } else {
            // The tick's points are fractions of the box, so it scales with a smaller indicator,
            // whereas the dash keeps fixed 4 px margins.
            QPainterPath v;
            v.moveTo(q.left() + q.width() * 0.22, q.top() + q.height() * 0.52);
            v.lineTo(q.left() + q.width() * 0.42, q.top() + q.height() * 0.72);
            v.lineTo(q.left() + q.width() * 0.78, q.top() + q.height() * 0.30);
            p->drawPath(v);
        }
    } else {
        p->setPen(QPen(activa ? c.onSurfaceVariant : apagado(c.onSurface), 2));
        p->setBrush(Qt::NoBrush);
        // A 2 px pen straddles its path, half outside. With an 18 px indicator, q is 16 px and
        // this path 14 px, so the outline's outer edge matches the filled box and toggling does
        // not change its size.
        p->drawRoundedRect(q.adjusted(1, 1, -1, -1), 2, 2);
    }
    p->restore();
}

void dibujarOpcion(QPainter* p, const QStyleOption* o) {
    const auto& c = AppTheme::actual().colores;
    const bool activa = o->state & QStyle::State_Enabled;
    const bool marcada = o->state & QStyle::State_On;
    // The 2 px inset leaves room for the ring's pen: from 18 px the path is 14 px across and the
    // painted ring 16 px.
    const QRectF q = cuadroIndicador(o->rect).adjusted(2, 2, -2, -2);
    const QColor color = !activa ? apagado(c.onSurface) : (marcada ? c.primary : c.onSurfaceVariant);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(color, 2));
    p->setBrush(Qt::NoBrush);
    p->drawEllipse(q);
    if (marcada) {
        p->setPen(Qt::NoPen);
        p->setBrush(color);
        // This overload takes radii, so a quarter of the width gives a dot half as wide as the
        // ring's path: 7 px for 14.
        p->drawEllipse(q.center(), q.width() / 4.0, q.height() / 4.0);
    }
    p->restore();
}

} // namespace

void dibujarFlecha(QPainter* p, const QRectF& caja, Qt::ArrowType hacia, const QColor& color) {
    const qreal lado = qMin<qreal>(qMin(caja.width(), caja.height()), 10.0);
    const qreal medio = lado / 2.0;
    // Half the height of a vertical arrow. A box of 18x12 gives lado 10, medio 5 and alto 2.5, so
    // the down arrow spans 10 px by 5 px; left and right arrows swap those two extents.
    const qreal alto = lado / 4.0;
    const QPointF c = caja.center();
    QPainterPath trazo;
    switch (hacia) {
    case Qt::UpArrow:
        trazo.moveTo(c.x() - medio, c.y() + alto);
        trazo.lineTo(c.x(), c.y() - alto);
        trazo.lineTo(c.x() + medio, c.y() + alto);
        break;
    case Qt::LeftArrow:
        trazo.moveTo(c.x() + alto, c.y() - medio);
        trazo.lineTo(c.x() - alto, c.y());
        trazo.lineTo(c.x() + alto, c.y() + medio);
        break;
    case Qt::RightArrow:
        trazo.moveTo(c.x() - alto, c.y() - medio);
        trazo.lineTo(c.x() + alto, c.y());
        trazo.lineTo(c.x() - alto, c.y() + medio);
        break;
    // Serves Qt::DownArrow and also any value without its own case, such as Qt::NoArrow.
    default:
        trazo.moveTo(c.x() - medio, c.y() - alto);
        trazo.lineTo(c.x(), c.y() + alto);
        trazo.lineTo(c.x() + medio, c.y() - alto);
        break;
    }
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->setBrush(Qt::NoBrush);
    p->drawPath(trazo);
    p->restore();
}

EstiloNuvra::EstiloNuvra()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void EstiloNuvra::drawPrimitive(PrimitiveElement elemento, const QStyleOption* opcion, QPainter* pintor,
                                const QWidget* widget) const {
    // The handled cases return early; falling through to the base call would paint Fusion's
    // indicator on top.
    switch (elemento) {
    case PE_IndicatorArrowDown:
        dibujarFlecha(pintor, opcion->rect, Qt::DownArrow, colorFlecha(opcion));
        return;
    case PE_IndicatorArrowUp:
        dibujarFlecha(pintor, opcion->rect, Qt::UpArrow, colorFlecha(opcion));
        return;
    case PE_IndicatorArrowLeft:
        dibujarFlecha(pintor, opcion->rect, Qt::LeftArrow, colorFlecha(opcion));
        return;
    case PE_IndicatorArrowRight:
        dibujarFlecha(pintor, opcion->rect, Qt::RightArrow, colorFlecha(opcion));
        return;
    case PE_IndicatorCheckBox:
        dibujarCasilla(pintor, opcion);
        return;
    case PE_IndicatorRadioButton:
        dibujarOpcion(pintor, opcion);
        return;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(elemento, opcion, pintor, widget);
}

void EstiloNuvra::polish(QWidget* widget) {
    // Los menús llevan esquinas redondeadas: lo que queda fuera del radio debe ser
    // transparente, no un cuadro del color de la ventana.
    if (qobject_cast<QMenu*>(widget)) widget->setAttribute(Qt::WA_TranslucentBackground);
    QProxyStyle::polish(widget);
}

void EstiloNuvra::drawItemText(QPainter* pintor, const QRect& caja, int alineacion, const QPalette& paleta,
                               bool activo, const QString& texto, QPalette::ColorRole rol) const {
    QProxyStyle::drawItemText(pintor, caja, alineacion, paleta, activo, textoVisible(texto), rol);
}

void EstiloNuvra::drawControl(ControlElement elemento, const QStyleOption* opcion, QPainter* pintor,
                              const QWidget* widget) const {
    // Qt's common style lays out item view text itself rather than through drawItemText, so the
    // text has to be replaced in the option beforehand.
    if (elemento == CE_ItemViewItem) {
        if (const auto* vista = qstyleoption_cast<const QStyleOptionViewItem*>(opcion);
            vista && necesitaTextoVisible(vista->text)) {
            // The option arrives const, so the change goes into a copy, made only when the text
            // needs it.
            QStyleOptionViewItem visible(*vista);
            visible.text = textoVisible(vista->text);
            QProxyStyle::drawControl(elemento, &visible, pintor, widget);
            return;
        }
    }
    QProxyStyle::drawControl(elemento, opcion, pintor, widget);
}

int EstiloNuvra::pixelMetric(PixelMetric metrica, const QStyleOption* opcion, const QWidget* widget) const {
    switch (metrica) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        return kLadoIndicador;
    default:
        return QProxyStyle::pixelMetric(metrica, opcion, widget);
    }
}

} // namespace nuvra
