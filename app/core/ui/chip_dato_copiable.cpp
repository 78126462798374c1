/*
 * Two rounded chips that paint their own background and leave icon and text to child widgets. What
 * depends on the theme is split in two: repintar renews the icons, fonts and text colours stored
 * in the children, while paintEvent reads the current theme each time it draws. Both constructors
 * run repintar once the children exist and register it for theme changes. Only the first chip
 * reacts to the mouse, copying its value and shading itself under the pointer.
 */
#include "core/ui/chip_dato_copiable.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/estilos_kit.h"
#include "core/ui/texto_copiable.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/vigia_tema.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace nuvra {

ChipDatoCopiable::ChipDatoCopiable(const Datos& datos, QWidget* parent)
    : QFrame(parent)
    , datos_(datos) {
    setObjectName(datos.nombre.isEmpty() ? QStringLiteral("chipDatoCopiable") : datos.nombre);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Copiar ") + datos.etiqueta);
    setAccessibleName(datos.etiqueta + QStringLiteral(": ") + datos.valorMostrado);
    setAttribute(Qt::WA_Hover);

    icono_ = new QLabel(this);
    icono_->setFixedSize(20, 20);
    etiqueta_ = new QLabel(datos.etiqueta.toUpper(), this);
    etiqueta_->setObjectName(QStringLiteral("etiquetaChip"));
    valor_ = new TextoLineas(datos.valorMostrado, this);
    valor_->setObjectName(QStringLiteral("valorChip"));
    valor_->setLineasMaximas(datos.resaltado ? 2 : 1);
    copiar_ = new QLabel(this);
    copiar_->setFixedSize(16, 16);

    auto* textos = new QVBoxLayout;
    textos->setContentsMargins(0, 0, 0, 0);
    textos->setSpacing(1);
    textos->addWidget(etiqueta_);
    textos->addWidget(valor_);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(12, 8, 12, 8);
    fila->setSpacing(10);
    fila->addWidget(icono_, 0, Qt::AlignVCenter);
    fila->addLayout(textos, 1);
    fila->addWidget(copiar_, 0, Qt::AlignVCenter);
    repintar();
    alCambiarTema(this, [this] { repintar(); });
}

// Resolved on each call and not stored, so a chip without its own colour follows the primary of
// the current theme, and one with its own keeps it.
QColor ChipDatoCopiable::color() const {
    return datos_.color.value_or(AppTheme::actual().colores.primary);
}

// The icons are pixmaps already tinted, so a theme change needs new ones; repainting alone would
// leave the old colour. They are requested at the screen's pixel ratio to stay sharp on dense
// screens.
void ChipDatoCopiable::repintar() {
    const auto& t = AppTheme::actual();
    const QColor c = color();
    icono_->setPixmap(iconoMaterial(datos_.icono, c, 20).pixmap(QSize(20, 20), devicePixelRatio()));
    copiar_->setPixmap(iconoMaterial(QStringLiteral("content_copy"), t.colores.onSurfaceVariant, 16)
                           .pixmap(QSize(16, 16), devicePixelRatio()));
    etiqueta_->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-size: 10px; font-weight: 600; letter-spacing: 0.6px; }")
            .arg(t.colores.onSurfaceVariant.name()));
    QFont f = t.fuente(datos_.resaltado ? RolTexto::tituloMediano : RolTexto::etiquetaGrande);
    valor_->setEstilo(f, t.colores.onSurface);
    update();
}

void ChipDatoCopiable::paintEvent(QPaintEvent*) {
    const auto& t = AppTheme::actual();
    const QColor c = color();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fondo = datos_.resaltado ? estilos_kit::conAlfa(c, t.oscuro ? 0.16 : 0.10) : t.chips.fondo;
    // Under the pointer, a highlighted chip first has its tint mixed into the surface colour, with
    // the tint's own opacity as the weight (about 0.16 in dark, 0.10 in light), and then takes
    // 0.06 of the text colour. A normal chip takes only that last step over its usual background.
    if (encima_)
        fondo = estilos_kit::mezclar(
            datos_.resaltado ? estilos_kit::mezclar(t.colores.surface, c, fondo.alphaF()) : fondo,
            t.colores.onSurface, 0.06);
    const QColor borde = datos_.resaltado ? estilos_kit::conAlfa(c, 0.55) : t.chips.borde.color;
    p.setPen(QPen(borde, 1));
    p.setBrush(fondo);
    // A 1-pixel line is drawn centred on its path, so the half-pixel inset keeps it whole: in a
    // chip 200 wide the path runs from 0.5 to 199.5 and the line covers 0 to 200. Without it the
    // outer half would be clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

void ChipDatoCopiable::mouseReleaseEvent(QMouseEvent* evento) {
    // The release also reaches the chip when the pointer has left it with the button held, so the
    // position is checked: dragging out before letting go cancels the copy. What is copied is
    // valorCopiar, which may differ from the text on show.
    if (evento->button() == Qt::LeftButton && rect().contains(evento->position().toPoint()))
        copiarValorAlPortapapeles(datos_.etiqueta, datos_.valorCopiar);
    QFrame::mouseReleaseEvent(evento);
}

void ChipDatoCopiable::enterEvent(QEnterEvent*) {
    encima_ = true;
    update();
}

void ChipDatoCopiable::leaveEvent(QEvent*) {
    encima_ = false;
    update();
}

MetaChip::MetaChip(const QString& icono, const QString& texto, bool resaltado, QWidget* parent)
    : QFrame(parent)
    , icono_(icono)
    , resaltado_(resaltado) {
    setObjectName(QStringLiteral("metaChip"));
    iconoW_ = new QLabel(this);
    iconoW_->setFixedSize(14, 14);
    texto_ = new TextoLineas(texto, this);
    texto_->setObjectName(QStringLiteral("textoMetaChip"));
    texto_->setLineasMaximas(1);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(8, 3, 10, 3);
    fila->setSpacing(4);
    fila->addWidget(iconoW_, 0, Qt::AlignVCenter);
    fila->addWidget(texto_, 1, Qt::AlignVCenter);
    // Maximum lets the chip shrink below its preferred width but not grow past it, so it hugs its
    // text in a wide row; the height stays fixed.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    repintar();
    alCambiarTema(this, [this] { repintar(); });
}

void MetaChip::repintar() {
    const auto& c = AppTheme::actual().colores;
    const QColor frente = resaltado_ ? c.onPrimaryContainer : c.onSurfaceVariant;
    iconoW_->setPixmap(iconoMaterial(icono_, frente, 14).pixmap(QSize(14, 14), devicePixelRatio()));
    texto_->setEstilo(AppTheme::actual().fuente(RolTexto::etiquetaMediana), frente);
    update();
}

void MetaChip::paintEvent(QPaintEvent*) {
    const auto& t = AppTheme::actual();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(resaltado_ ? t.colores.primaryContainer : t.chips.fondo);
    const QRectF r = QRectF(rect());
    // Half the height as radius gives fully round ends: 10 for a chip 20 high. With no outline,
    // the rectangle needs no inset.
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

} // namespace nuvra
