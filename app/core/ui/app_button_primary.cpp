/*
 * Provides a push button with a busy state, plus a variant that fits its label to the width. Both
 * go through one constructor, which records the style name as a property and ends in setOcupado.
 * The label is kept in etiqueta_ because the visible text is emptied while busy and restored
 * afterwards.
 */
#include "core/ui/app_button_primary.h"

#include "core/theme/app_theme.h"
#include "core/ui/indicador_circular.h"

#include <QResizeEvent>

namespace nuvra {

AppButtonPrimary::AppButtonPrimary(const QString& etiqueta, std::function<void()> accion,
                                   const QString& nombre, bool ocupado, QWidget* parent)
    : AppButtonPrimary(etiqueta, std::move(accion), nombre, ocupado, "lleno", parent) {}

AppButtonPrimary::AppButtonPrimary(const QString& etiqueta, std::function<void()> accion,
                                   const QString& nombre, bool ocupado, const char* tipo, QWidget* parent)
    : QPushButton(etiqueta, parent)
    , etiqueta_(etiqueta) {
    setObjectName(nombre);
    setProperty("tipo", QString::fromLatin1(tipo));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(etiqueta);
    indicador_ = new IndicadorCircular(20, 2.5, this);
    indicador_->setObjectName(QStringLiteral("indicadorOcupado"));
    indicador_->hide();
    connect(this, &QPushButton::clicked, this, [this, accion = std::move(accion)] {
        if (!ocupado_ && accion) accion();
    });
    setOcupado(ocupado);
}

void AppButtonPrimary::setOcupado(bool ocupado) {
    ocupado_ = ocupado;
    setEnabled(!ocupado);
    setText(ocupado ? QString() : etiqueta_);
    indicador_->setVisible(ocupado);
    indicador_->move((width() - indicador_->width()) / 2, (height() - indicador_->height()) / 2);
}

void AppButtonPrimary::setEtiqueta(const QString& etiqueta) {
    etiqueta_ = etiqueta;
    setAccessibleName(etiqueta);
    if (!ocupado_) setText(etiqueta);
}

void AppButtonPrimary::resizeEvent(QResizeEvent* evento) {
    QPushButton::resizeEvent(evento);
    // The indicator sits in no layout, so each resize has to centre it again: a button 200 wide
    // with an indicator 20 wide puts it at x = 90.
    indicador_->move((width() - indicador_->width()) / 2, (height() - indicador_->height()) / 2);
}

AppButtonSecondary::AppButtonSecondary(const QString& etiqueta, std::function<void()> accion,
                                       const QString& nombre, bool ocupado, QWidget* parent)
    : AppButtonPrimary(etiqueta, std::move(accion), nombre, ocupado, "contorno", parent) {}

void AppButtonSecondary::resizeEvent(QResizeEvent* evento) {
    AppButtonPrimary::resizeEvent(evento);
    // La etiqueta se encoge para caber en un renglón, nunca se corta.
    const int disponible = width() - 32;
    if (disponible <= 0 || text().isEmpty()) return;
    const int base = qRound(AppTheme::actual().botonContorno.etiqueta.tamano);
    QFont f = font();
    int tam = base;
    f.setPixelSize(tam);
    // Shrinks one pixel at a time and goes no lower than 9. A button 120 wide leaves 88; if the
    // text measures 95 at 14 px and 88 at 13 px, the loop stops at 13, because 88 does not exceed
    // 88.
    while (tam > 9 && QFontMetrics(f).horizontalAdvance(text()) > disponible) {
        f.setPixelSize(--tam);
    }
    // The empty sheet removes an earlier reduction once the label fits at the theme's size again.
    setStyleSheet(tam == base ? QString() : QStringLiteral("QPushButton { font-size: %1px; }").arg(tam));
}

} // namespace nuvra
