/*
 * Draws the pill that shows a work sheet's type, with one look per normalized type. The same
 * measuring and painting functions serve painters that have no widget and the small widget at the
 * end, which only passes its font and stored type. Measuring and painting must share the font and
 * the pixel constants, or the text would no longer fit its pill.
 */
#include "modulos/crm/widgets/badge_tipo_hoja_trabajo.h"

#include "core/theme/icono_material.h"
#include "models/crm_models.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace nuvra {

namespace {

// Sizes are in pixels; a 14 px icon in a 22 px pill leaves 4 px above and below.
constexpr int kAltoBadgeHoja = 22;
constexpr int kIconoBadgeHoja = 14;
constexpr int kRellenoBadgeHoja = 8;
constexpr int kEspacioBadgeHoja = 4;

QFont fuenteBadgeHoja(const QFont& base) {
    QFont f = base;
    f.setPixelSize(11);
    f.setWeight(QFont::Bold);
    return f;
}

} // namespace

EstiloBadgeTipoHoja estiloBadgeTipoHojaTrabajo(const QString& tipo) {
    // The comparisons below are exact, so they depend on this normalization.
    const QString t = normalizarTipoHojaTrabajo(tipo);
    if (t == u"SOFTWARE") return {QStringLiteral("Software"), QColor(0x5C, 0x6B, 0xC0), QStringLiteral("memory")};
    if (t == u"CAMARAS")
        return {QStringLiteral("Camaras CCTV"), QColor(0x00, 0x83, 0x8F), QStringLiteral("videocam")};
    if (t == u"COMPUTO") return {QStringLiteral("Computo"), QColor(0x15, 0x65, 0xC0), QStringLiteral("computer")};
    if (t == u"SERVICIOS")
        return {QStringLiteral("Servicios"), QColor(0x2E, 0x7D, 0x32), QStringLiteral("handyman")};
    return {QStringLiteral("Cotizacion"), QColor(0x6A, 0x1B, 0x9A), QStringLiteral("request_quote")};
}

QSize medidaBadgeTipoHojaTrabajo(const QString& tipo, const QFont& base) {
    const QFontMetrics m(fuenteBadgeHoja(base));
    const int texto = m.horizontalAdvance(estiloBadgeTipoHojaTrabajo(tipo).etiqueta);
    // A 50 px text gives 8 * 2 + 14 + 4 + 50 = 84 px of width.
    return {kRellenoBadgeHoja * 2 + kIconoBadgeHoja + kEspacioBadgeHoja + texto, kAltoBadgeHoja};
}

QRect pintarBadgeTipoHojaTrabajo(QPainter& p, QPoint origen, const QString& tipo, const QFont& base) {
    const EstiloBadgeTipoHoja e = estiloBadgeTipoHojaTrabajo(tipo);
    const QRect r(origen, medidaBadgeTipoHojaTrabajo(tipo, base));
    // The painter belongs to the caller, so its pen, font and hints are put back at the end.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QColor fondo = e.color;
    fondo.setAlphaF(0.14);
    QColor borde = e.color;
    borde.setAlphaF(0.32);
    QPainterPath pildora;
    // Moving in half a pixel keeps the 1 px border inside `r`; the 21 px height that remains gives
    // round ends of radius 10.5.
    const QRectF caja = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    pildora.addRoundedRect(caja, caja.height() / 2, caja.height() / 2);
    p.fillPath(pildora, fondo);
    p.setPen(QPen(borde, 1));
    p.drawPath(pildora);
    const QRect icono(r.left() + kRellenoBadgeHoja, r.top() + (r.height() - kIconoBadgeHoja) / 2, kIconoBadgeHoja,
                      kIconoBadgeHoja);
    iconoMaterial(e.icono, e.color, kIconoBadgeHoja).paint(&p, icono);
    p.setFont(fuenteBadgeHoja(base));
    p.setPen(e.color);
    // QRect::right() is the last pixel inside, hence the + 1. In an 84 px pill at x = 0 the icon
    // ends at 21, and the text starts at 26 with 58 px: its own 50 plus the right padding.
    const QRect texto(icono.right() + 1 + kEspacioBadgeHoja, r.top(), r.right() - icono.right() - kEspacioBadgeHoja,
                      r.height());
    p.drawText(texto, Qt::AlignVCenter | Qt::AlignLeft, e.etiqueta);
    p.restore();
    return r;
}

BadgeTipoHojaTrabajo::BadgeTipoHojaTrabajo(const QString& tipo, QWidget* parent)
    : QWidget(parent)
    , tipo_(tipo) {
    setObjectName(QStringLiteral("badgeTipoHoja"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The text is painted rather than held in a label, so screen readers need it here.
    setAccessibleName(estiloBadgeTipoHojaTrabajo(tipo).etiqueta);
}

QSize BadgeTipoHojaTrabajo::sizeHint() const {
    return medidaBadgeTipoHojaTrabajo(tipo_, font());
}

void BadgeTipoHojaTrabajo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    pintarBadgeTipoHojaTrabajo(p, QPoint(0, 0), tipo_, font());
}

} // namespace nuvra
