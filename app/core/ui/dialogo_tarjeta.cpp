/*
 * Builds a card centred on a dialog layer, dims what lies behind it and closes without a value on
 * a press outside the card.
 */
#include "core/ui/dialogo_tarjeta.h"

#include <QMouseEvent>
#include <QPainter>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace nuvra {

void centrarTarjetaEnCapa(QVBoxLayout* columnaCapa, QWidget* tarjeta) {
    auto* fila = new QHBoxLayout;
    fila->setContentsMargins(0, 0, 0, 0);
    fila->addStretch(1);
    fila->addWidget(tarjeta);
    fila->addStretch(1);
    columnaCapa->addLayout(fila);
}

DialogoTarjeta::DialogoTarjeta(QWidget* ventana, int ancho)
    : DialogoKit(ventana, true) {
    tarjeta_ = new QFrame(this);
    tarjeta_->setObjectName(QStringLiteral("tarjetaDialogo"));
    tarjeta_->setProperty("dialogo", true);
    // En una ventana angosta la tarjeta no pasa del ancho de la ventana menos su orilla.
    if (ancho > 0 && ventana && ventana->width() > 32) ancho = std::min(ancho, ventana->width() - 32);
    // With 380 requested in a window 360 wide this is 328; with 0 no width is fixed and the layout
    // sizes the card.
    if (ancho > 0) tarjeta_->setFixedWidth(ancho);
    columna_ = new QVBoxLayout(tarjeta_);
    columna_->setContentsMargins(24, 20, 24, 16);
    columna_->setSpacing(16);
    auto* centro = new QVBoxLayout(this);
    centro->setContentsMargins(24, 24, 24, 24);
    centro->addStretch(1);
    centrarTarjetaEnCapa(centro, tarjeta_);
    centro->addStretch(1);
}

void DialogoTarjeta::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * 0.54)));
}

void DialogoTarjeta::mousePressEvent(QMouseEvent* evento) {
    // The card is a direct child of this layer, so its geometry and the event position share
    // coordinates. Presses that the card's widgets ignore also arrive here, and this test keeps
    // them from closing the dialog.
    if (!tarjeta_->geometry().contains(evento->position().toPoint())) {
        cerrarCon({});
        return;
    }
    DialogoKit::mousePressEvent(evento);
}

} // namespace nuvra
