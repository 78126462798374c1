/*
 * Provides a tinted information strip and a section title. The strip leaves the text to a
 * TextoLineas child and paints only the background and border, both from the same colour at
 * different opacities.
 */
#include "core/ui/app_info_card.h"

#include "core/ui/estilos_kit.h"
#include "core/ui/texto_lineas.h"

#include <QPainter>
#include <QVBoxLayout>

namespace nuvra {

AppInfoCard::AppInfoCard(const QString& texto, const QColor& color, QWidget* parent)
    : QFrame(parent)
    , color_(color) {
    setObjectName(QStringLiteral("appInfoCard"));
    texto_ = new TextoLineas(texto, this);
    texto_->setObjectName(QStringLiteral("textoInfo"));
    // Starting from the widget's own font keeps its family; only size and weight change.
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(QFont::DemiBold);
    texto_->setEstilo(f, color);
    texto_->setAlineacion(Qt::AlignHCenter);
    texto_->setAltoLinea(1.35);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(16, 12, 16, 12);
    l->addWidget(texto_);
}

QString AppInfoCard::texto() const {
    return texto_->texto();
}

void AppInfoCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(estilos_kit::conAlfa(color_, 0.35), 1));
    p.setBrush(estilos_kit::conAlfa(color_, 0.10));
    // The half-pixel inset keeps the 1 px border sharp and whole.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

AppTextTitulo::AppTextTitulo(const QString& texto, QWidget* parent)
    : QLabel(texto, parent) {
    setObjectName(QStringLiteral("appTextTitulo"));
    // Without this QLabel would guess the format, and a title containing tags could be rendered as
    // rich text.
    setTextFormat(Qt::PlainText);
    setStyleSheet(QStringLiteral("QLabel { font-size: 16px; font-weight: 700; }"));
}

} // namespace nuvra
