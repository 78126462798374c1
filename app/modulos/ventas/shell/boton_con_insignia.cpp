/*
 * Lays a small count label over an icon button inside one wrapper widget. The grid centres the
 * button, while the label stays out of the grid and is placed by hand. A new text and a resize
 * both end in the same placement step, so the label keeps to the button's corner.
 */
#include "modulos/ventas/shell/boton_con_insignia.h"

#include "core/theme/app_theme.h"
#include "core/ui/boton_icono.h"
#include "core/ui/marcas_acomodo.h"

#include <QGridLayout>
#include <QLabel>

namespace nuvra {

BotonConInsignia::BotonConInsignia(BotonIcono* boton, QWidget* parent)
    : QWidget(parent)
    , boton_(boton) {
    auto* capa = new QGridLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addWidget(boton_, 0, 0, Qt::AlignCenter);
    insignia_ = new QLabel(this);
    insignia_->setObjectName(QStringLiteral("insignia"));
    marcarEncimaDeHermanos(insignia_);
    insignia_->setAlignment(Qt::AlignCenter);
    // Clicks that land on the badge go through to the button beneath it.
    insignia_->setAttribute(Qt::WA_TransparentForMouseEvents);
    const auto& c = AppTheme::actual().colores;
    insignia_->setStyleSheet(QStringLiteral("background-color: %1; color: %2; border-radius: 8px; "
                                            "font-size: 10pt; font-weight: 700; padding: 0px 4px;")
                                 .arg(c.error.name(), c.onError.name()));
    insignia_->hide();
}

void BotonConInsignia::ponerInsignia(const QString& texto) {
    insignia_->setText(texto);
    insignia_->setVisible(!texto.isEmpty());
    colocar_();
}

QString BotonConInsignia::insignia() const {
    return insignia_->text();
}

// Asks for the explicit hidden flag, so the answer holds even while the window itself is not on
// screen.
bool BotonConInsignia::insigniaVisible() const {
    return !insignia_->isHidden();
}

void BotonConInsignia::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    colocar_();
}

void BotonConInsignia::colocar_() {
    insignia_->adjustSize();
    const int alto = 16;
    // Never narrower than it is tall: one digit gives a 16 by 16 circle with the radius of 8, a
    // longer text a pill.
    const int ancho = std::max(alto, insignia_->sizeHint().width());
    insignia_->resize(ancho, alto);
    const QRect b = boton_->geometry();
    // Centres the badge on the button's right edge, then clamps it so that it does not leave the
    // wrapper on the right or at the top.
    insignia_->move(std::min(width() - ancho, b.right() - ancho / 2), std::max(0, b.top() - 2));
    insignia_->raise();
}

} // namespace nuvra
