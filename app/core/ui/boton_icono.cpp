/*
 * Keeps a tool button's icon in step with its name, its colours and the app theme. The setters
 * store their value and call repintar(), the one place where the colour is resolved and the icon
 * is set.
 */
#include "core/ui/boton_icono.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/vigia_tema.h"

namespace nuvra {

BotonIcono::BotonIcono(const QString& icono, const QString& tooltip, const QString& nombre, QWidget* parent,
                       int px)
    : QToolButton(parent)
    , icono_(icono)
    , px_(px) {
    setObjectName(nombre);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setIconSize(QSize(px, px));
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(true);
    repintar();
    alCambiarTema(this, [this] { repintar(); });
}

void BotonIcono::setNombreIcono(const QString& icono) {
    if (icono == icono_) return;
    icono_ = icono;
    repintar();
}

void BotonIcono::setColorIcono(const std::optional<QColor>& color) {
    color_ = color;
    repintar();
}

void BotonIcono::setColorBase(const std::optional<QColor>& color) {
    base_ = color;
    repintar();
}

void BotonIcono::repintar() {
    // The own colour wins over the base colour, and that over the theme's. Passing nullopt to a
    // setter uncovers the next one in line.
    const QColor c = color_.value_or(base_.value_or(AppTheme::actual().colores.onSurfaceVariant));
    setIcon(iconoMaterial(icono_, c, px_));
}

} // namespace nuvra
