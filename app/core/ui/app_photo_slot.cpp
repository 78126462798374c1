#include "core/ui/app_photo_slot.h"

#include <QMouseEvent>
#include <QPainter>

namespace nuvra {

AppPhotoSlot::AppPhotoSlot(DatosHuecoFoto datos, QWidget* parent)
    : QWidget(parent), datos_(std::move(datos)) {
    setObjectName(QStringLiteral("huecoFoto%1").arg(datos_.numero));
    setFixedSize(100, 100);
    setCursor(Qt::PointingHandCursor);
}

AppPhotoSlot::~AppPhotoSlot() = default;

void AppPhotoSlot::ponerDatos(DatosHuecoFoto datos) {
    datos_ = std::move(datos);
    update();
}

void AppPhotoSlot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().base());
    p.drawRoundedRect(rect(), 10, 10);
    p.setPen(palette().color(QPalette::PlaceholderText));
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral(u"Añadir foto %1").arg(datos_.numero));
}

void AppPhotoSlot::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && datos_.alTocar)
        datos_.alTocar();
}

} // namespace nuvra
