#include "modulos/ahorros/cinta/barra_meta_ahorro.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace nuvra {

namespace {
constexpr int kGrosorBarraMeta = 6;
constexpr int kSeparacionBarraMeta = 4;
} // namespace

QColor verdeAhorro() {
    return AppTheme::actual().oscuro ? QColor(0x81, 0xC7, 0x84) : QColor(0x2E, 0x7D, 0x32);
}

LecturaMetaAhorro lecturaMetaAhorro(const CuentaAhorro& cuenta) {
    LecturaMetaAhorro l;
    l.avance = std::clamp(cuenta.avanceMeta.value_or(0) / 100.0, 0.0, 1.0);
    l.cumplida = cuenta.metaAlcanzada();
    const double meta = cuenta.metaMonto.value_or(0);
    l.texto = l.cumplida ? QStringLiteral("Meta cumplida: ") + formatoMoneda(meta)
                         : QStringLiteral("Meta ") + formatoMoneda(meta) + QStringLiteral(u" · faltan ") +
                               formatoMoneda(cuenta.faltaParaMeta());
    if (cuenta.metaFecha) l.texto += QStringLiteral(u" · para ") + *cuenta.metaFecha;
    return l;
}

BarraMetaAhorro::BarraMetaAhorro(const CuentaAhorro& cuenta, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("barraMetaAhorro"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ponerCuenta(cuenta);
}

void BarraMetaAhorro::ponerCuenta(const CuentaAhorro& cuenta) {
    lectura_ = lecturaMetaAhorro(cuenta);
    setToolTip(lectura_.texto);
    updateGeometry();
    update();
}

int BarraMetaAhorro::alto(const QFont& fuente) {
    return kGrosorBarraMeta + kSeparacionBarraMeta + QFontMetrics(fuente).height();
}

QSize BarraMetaAhorro::sizeHint() const {
    return {240, alto(font())};
}

QSize BarraMetaAhorro::minimumSizeHint() const {
    return {60, alto(font())};
}

void BarraMetaAhorro::pintar(QPainter& p, const QRect& rect, const LecturaMetaAhorro& lectura,
                             const QFont& fuente) {
    const auto& c = AppTheme::actual().colores;
    const QColor color = lectura.cumplida ? verdeAhorro() : c.primary;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pista(rect.left(), rect.top(), rect.width(), kGrosorBarraMeta);
    QPainterPath fondo;
    fondo.addRoundedRect(pista, kGrosorBarraMeta / 2.0, kGrosorBarraMeta / 2.0);
    p.fillPath(fondo, c.surfaceContainerHighest);
    if (lectura.avance > 0) {
        QPainterPath lleno;
        lleno.addRoundedRect(QRectF(pista.left(), pista.top(),
                                    std::max<qreal>(kGrosorBarraMeta, pista.width() * lectura.avance),
                                    kGrosorBarraMeta),
                             kGrosorBarraMeta / 2.0, kGrosorBarraMeta / 2.0);
        p.fillPath(lleno, color);
    }
    p.setFont(fuente);
    p.setPen(color);
    const QFontMetrics fm(fuente);
    const QRect texto(rect.left(), rect.top() + kGrosorBarraMeta + kSeparacionBarraMeta, rect.width(),
                      fm.height());
    p.drawText(texto, Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(lectura.texto, Qt::ElideRight, texto.width()));
    p.restore();
}

void BarraMetaAhorro::paintEvent(QPaintEvent*) {
    QPainter p(this);
    pintar(p, rect(), lectura_, font());
}

} // namespace nuvra
