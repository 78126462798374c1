/*
 * Builds a round label with a translucent tint of the colour as background and the icon as its
 * pixmap. The label is returned without a parent, so the caller must place it or delete it.
 */
#include "core/ui/insignia_icono.h"

#include "core/theme/contraste.h"
#include "core/theme/icono_material.h"

#include <QLabel>

namespace nuvra {

QLabel* insigniaIconoTinte(const QString& icono, const QColor& color, const QColor& fondo, int lado, int px) {
    constexpr double kTinte = 0.15;
    auto* insignia = new QLabel;
    insignia->setFixedSize(lado, lado);
    insignia->setAlignment(Qt::AlignCenter);
    insignia->setStyleSheet(QStringLiteral("background: rgba(%1,%2,%3,%4); border-radius: %5px;")
                                .arg(color.red())
                                .arg(color.green())
                                .arg(color.blue())
                                .arg(kTinte)
                                .arg(lado / 2));
    // The style sheet paints with transparency, but contrast needs an opaque colour, so the same
    // 15 % mix is computed over the backdrop.
    const QColor tinte = mezclaOpaca(fondo, color, kTinte);
    insignia->setPixmap(iconoMaterial(icono, colorLegibleSobre(color, tinte, kContrasteGrafico), px).pixmap(px, px));
    return insignia;
}

} // namespace nuvra
