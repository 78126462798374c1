/*
 * Mixes theme colours and writes them into Qt style sheet text for buttons; hover and pressed
 * shades come from blending the background towards its text colour.
 */
#include "core/ui/estilos_kit.h"

#include "core/theme/app_theme.h"

namespace nuvra::estilos_kit {

// The result is opaque and the alpha of both inputs is ignored. Black over white at 0.08 leaves
// each channel at 0.92, about 235.
QColor mezclar(const QColor& base, const QColor& encima, qreal opacidad) {
    const qreal b = 1.0 - opacidad;
    return QColor::fromRgbF(base.redF() * b + encima.redF() * opacidad,
                            base.greenF() * b + encima.greenF() * opacidad,
                            base.blueF() * b + encima.blueF() * opacidad, 1.0);
}

QColor conAlfa(QColor c, qreal alfa) {
    c.setAlphaF(alfa);
    return c;
}

QString css(const QColor& c) {
    // The hexadecimal form drops the alpha, so it serves only for opaque colours.
    if (c.alpha() == 255) return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alphaF(), 0, 'f', 3);
}

QString botonTonal(const TemaApp& tema, int radio, int rellenoH) {
    const auto& c = tema.colores;
    const QColor fondo = c.secondaryContainer;
    const QColor texto = c.onSecondaryContainer;
    // Each arg() call fills the lowest markers still left, so the order of the calls must follow
    // the numbering: two colours, radius, padding, then the four state colours.
    return QStringLiteral(
               "QPushButton, QToolButton { background-color: %1; color: %2; border: 1px solid %1; "
               "border-radius: %3px;"
               " padding: 0px %4px; min-height: 34px; max-height: 34px; min-width: 0px; font-size: 13px; "
               "font-weight: 600; }"
               "QPushButton:hover, QToolButton:hover { background-color: %5; border-color: %5; }"
               "QPushButton:pressed, QToolButton:pressed { background-color: %6; border-color: %6; }"
               "QPushButton:disabled, QToolButton:disabled { background-color: %7; border-color: %7; color: "
               "%8; }")
        .arg(css(fondo), css(texto))
        .arg(radio)
        .arg(rellenoH)
        .arg(css(mezclar(fondo, texto, 0.08)), css(mezclar(fondo, texto, 0.14)),
             css(conAlfa(c.onSurface, 0.12)), css(conAlfa(c.onSurface, 0.38)));
}

QString flechaMenuAlFinal() {
    // Appended to `botonTonal`, this has to come after it: both rules use the same selector, and
    // the later padding wins. The 24 pixels hold the arrow, which sits 8 from the edge.
    return QStringLiteral("QToolButton { padding-right: 24px; } "
                          "QToolButton::menu-indicator { subcontrol-origin: padding; "
                          "subcontrol-position: center right; right: 8px; }");
}

QString botonLlenoColor(const QColor& fondo, int radio) {
    // A light grey of 200 has lightness 0.78 and gets dark text; pure blue has 0.5 and gets white.
    // Light buttons therefore darken on hover and dark ones lighten.
    const QColor texto = fondo.lightnessF() > 0.62 ? QColor(0x08, 0x25, 0x45) : QColor(Qt::white);
    return QStringLiteral(
               "QPushButton { background-color: %1; border-color: %1; color: %2; border-radius: %3px; }"
               "QPushButton:hover { background-color: %4; border-color: %4; }"
               "QPushButton:pressed { background-color: %5; border-color: %5; }")
        .arg(css(fondo), css(texto))
        .arg(radio)
        .arg(css(mezclar(fondo, texto, 0.08)), css(mezclar(fondo, texto, 0.14)));
}

} // namespace nuvra::estilos_kit
