/*
 * Builds a clickable row with an icon, a title, a description and a chevron, and paints its
 * background and focus ring itself. BotonFila takes the size from the layout created here, and the
 * highlight flag selects the colours in both the constructor and paintEvent.
 */
#include "core/ui/boton_modulo_menu.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/estilos_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace nuvra {

namespace {

QLabel* etiquetaBotonModulo(const QString& texto, int px, QFont::Weight peso, const QColor& color) {
    auto* l = new QLabel(texto);
    // Wrapping makes the label's height depend on its width, which BotonFila's size policy allows
    // for.
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setWeight(peso);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

} // namespace

BotonModuloMenu::BotonModuloMenu(const Datos& e, std::function<void()> alTocar, QWidget* parent)
    : BotonFila(parent)
    , resaltado_(e.resaltado) {
    setObjectName(e.nombre);
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
    setAccessibleName(e.titulo);
    const auto& c = AppTheme::actual().colores;
    const QColor colorIcono = e.resaltado ? c.onSecondaryContainer : c.primary;
    const QColor colorTitulo = e.resaltado ? c.onSecondaryContainer : c.onSurface;
    const QColor colorDescripcion =
        e.resaltado ? estilos_kit::conAlfa(c.onSecondaryContainer, 0.9) : c.onSurfaceVariant;
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(16, 12, 12, 12);
    fila->setSpacing(16);
    auto* icono = new QLabel;
    icono->setPixmap(iconoMaterial(e.icono, colorIcono, 28).pixmap(28));
    fila->addWidget(icono, 0, Qt::AlignVCenter);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(
        etiquetaBotonModulo(e.titulo, 15, e.resaltado ? QFont::DemiBold : QFont::Medium, colorTitulo));
    textos->addWidget(etiquetaBotonModulo(e.descripcion, 13, QFont::Normal, colorDescripcion));
    // The stretch gives spare width to the texts, while icon and chevron keep their own.
    fila->addLayout(textos, 1);
    auto* chevron = new QLabel;
    chevron->setPixmap(
        iconoMaterial(QStringLiteral("chevron_right"), e.resaltado ? c.onSecondaryContainer : c.onSurfaceVariant, 22)
            .pixmap(22));
    fila->addWidget(chevron, 0, Qt::AlignVCenter);
    // Lets clicks on the labels reach the button. It has to run after the labels are in the
    // layout, which makes them children of this widget.
    for (auto* l : findChildren<QLabel*>())
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &QPushButton::clicked, this, [f = std::move(alTocar)] {
        // Calling an empty std::function would throw, so a row without an action does nothing.
        if (f) f();
    });
}

void BotonModuloMenu::paintEvent(QPaintEvent*) {
    const auto& tema = AppTheme::actual();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1 px border on whole pixels: a width of 300 runs from 0.5
    // to 299.5.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(resaltado_ ? Qt::NoPen : QPen(tema.colores.outlineVariant, 1));
    QColor fondo = resaltado_ ? tema.colores.secondaryContainer : tema.colores.surfaceContainerLow;
    // In darker() a factor below 100 lightens, so hovering brightens the row in the dark theme and
    // darkens it slightly in the light one.
    if (underMouse()) fondo = fondo.darker(tema.oscuro ? 85 : 104);
    p.setBrush(fondo);
    p.drawRoundedRect(r, 12, 12);
    if (hasFocus()) {
        p.setPen(QPen(tema.colores.primary, 2));
        p.setBrush(Qt::NoBrush);
        // One pixel further in with a radius one smaller, so the ring's corners stay concentric
        // with the background.
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 11, 11);
    }
}

} // namespace nuvra
