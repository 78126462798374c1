/*
 * Builds the labels, buttons and icons shared by the terminal's dialogs and screen, and empties
 * layouts so they can be filled again. The widgets are created without a parent, so the caller
 * must put them in a layout or give them one; their look depends on dynamic properties and the
 * current theme.
 */
#include "modulos/mercadopago_config/piezas_terminal_mp.h"

#include "core/theme/icono_material.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>

namespace nuvra::piezas_mp {

QLabel* etiqueta(const QString& texto, const QString& nombre, RolTexto rol, std::optional<QColor> color,
                 bool seleccionable) {
    auto* l = new QLabel(texto);
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    l->setWordWrap(true);
    // Plain text keeps Qt from interpreting markup in names or messages that come from data.
    l->setTextFormat(Qt::PlainText);
    l->setProperty("estiloTexto", nombreRolTexto(rol));
    if (color) l->setStyleSheet(QStringLiteral("color: %1;").arg(color->name(QColor::HexArgb)));
    if (seleccionable) l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QPushButton* boton(const QString& texto, const QString& nombre, const QString& tipo,
                   const QString& iconoNombre) {
    auto* b = new QPushButton(texto);
    b->setObjectName(nombre);
    b->setProperty("tipo", tipo);
    // In a QDialog, Enter would otherwise press an auto-default button.
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    if (!iconoNombre.isEmpty()) {
        const auto& c = AppTheme::actual().colores;
        b->setIcon(iconoMaterial(iconoNombre, tipo == u"lleno" ? c.onPrimary : c.primary, 18));
    }
    return b;
}

QLabel* icono(const QString& nombre, const QColor& color, int px) {
    auto* l = new QLabel;
    l->setObjectName(QStringLiteral("icono_") + nombre);
    l->setFixedSize(px, px);
    l->setPixmap(iconoMaterial(nombre, color, px).pixmap(px, px));
    return l;
}

QString montoPlano(double monto) {
    return QStringLiteral("$") + QString::number(monto, 'f', 2);
}

// Recurses into nested layouts. Spacers match neither branch and are simply deleted.
void vaciar(QLayout* capa) {
    if (!capa) return;
    while (QLayoutItem* item = capa->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Puede ser el botón cuyo clic trajo aquí: se borra después.
            w->hide();
            w->deleteLater();
        } else if (QLayout* hija = item->layout()) {
            // La capa es el propio elemento; los widgets que tenía ya van de salida.
            vaciar(hija);
            delete hija;
            // The layout was its own item and is already deleted; falling through would delete it
            // twice.
            continue;
        }
        delete item;
    }
}

} // namespace nuvra::piezas_mp
