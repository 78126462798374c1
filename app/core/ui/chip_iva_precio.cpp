/*
 * A toggle that does not change its own state: a tap only reports the wanted value, and the look
 * changes when the owner answers with setIncluyeIva. Icon, tooltip and colours all derive from
 * that one flag and the current theme. A separate function writes the help text with the price
 * before tax.
 */
#include "core/ui/chip_iva_precio.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/estilos_kit.h"
#include "core/ui/vigia_tema.h"

namespace nuvra {

// It only formats a price already calculated. What counts is that a price is present, not its
// amount, so 0 also produces a text.
std::optional<QString> ayudaPrecioSinIva(bool incluyeIva, std::optional<double> precioSinIva) {
    if (!incluyeIva || !precioSinIva) return std::nullopt;
    return QStringLiteral("Se guarda ") + formatoMoneda(*precioSinIva) + QStringLiteral(" sin IVA");
}

ChipIvaPrecio::ChipIvaPrecio(bool incluyeIva, std::function<void(bool)> alCambiar, QWidget* parent)
    : QToolButton(parent)
    , incluyeIva_(incluyeIva)
    , alCambiar_(std::move(alCambiar)) {
    setObjectName(QStringLiteral("chipIvaPrecio"));
    setText(QStringLiteral("c/IVA"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIconSize(QSize(14, 14));
    setCursor(Qt::PointingHandCursor);
    setContentsMargins(0, 0, 6, 0);
    connect(this, &QToolButton::clicked, this, [this] {
        // Sends the opposite of the current state without storing it; if the owner does nothing,
        // the chip stays as it was.
        if (alCambiar_) alCambiar_(!incluyeIva_);
    });
    alCambiarTema(this, [this] { repintar(); });
    repintar();
}

// It does not call alCambiar_, so the owner can call it from inside that callback without starting
// a loop.
void ChipIvaPrecio::setIncluyeIva(bool incluyeIva) {
    incluyeIva_ = incluyeIva;
    repintar();
}

void ChipIvaPrecio::repintar() {
    const auto& t = AppTheme::actual();
    const QColor frente = incluyeIva_ ? t.colores.onPrimary : t.colores.onSurfaceVariant;
    setIcon(iconoMaterial(
        incluyeIva_ ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"), frente, 14));
    setToolTip(incluyeIva_ ? QStringLiteral("Incluye IVA: se guarda sin IVA")
                           : QStringLiteral("Toca si el precio ya trae IVA"));
    // The 1-pixel border is kept in both states, in the fill colour when active, so toggling does
    // not change the chip's size.
    setStyleSheet(QStringLiteral("QToolButton { border-radius: 12px; padding: 2px 8px; font-size: 12px; "
                                 "font-weight: 600; color: %1; background: %2; border: 1px solid %3; }")
                      .arg(estilos_kit::css(frente),
                           incluyeIva_ ? estilos_kit::css(t.colores.primary) : QStringLiteral("transparent"),
                           incluyeIva_ ? estilos_kit::css(t.colores.primary)
                                       : estilos_kit::css(t.colores.outlineVariant)));
}

} // namespace nuvra
