/*
 * Paints a supplier row with a title, some detail lines and icon buttons at the right, and handles
 * the mouse on those buttons. The buttons are not widgets: rectBoton computes their place, and
 * painting, clicks and tooltips all rely on it, so what is drawn and what responds coincide. The
 * title comes from DisplayRole and the details from UserRole, split at line breaks. A click is
 * reported through the callback with row, button index and rectangle.
 */
#include "modulos/proveedores/delegado_fila_proveedor.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace nuvra {

namespace {
constexpr int kMargenFilaProveedor = 16;
constexpr int kBotonFilaProveedor = 40;
constexpr int kAltoTituloProveedor = 22;
constexpr int kAltoLineaProveedor = 18;
} // namespace

DelegadoFilaProveedor::DelegadoFilaProveedor(QList<Boton> botones, int lineasDetalle, AlTocar alTocar,
                                             QObject* parent)
    : QStyledItemDelegate(parent)
    , botones_(std::move(botones))
    , lineasDetalle_(lineasDetalle)
    , alTocar_(std::move(alTocar)) {}

// Two detail lines give 20 + 22 + 2 * 18 = 78 pixels. With none the text needs just 42, and the
// minimum of 56 keeps room for the buttons.
QSize DelegadoFilaProveedor::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex&) const {
    return {opcion.rect.width(), std::max(kBotonFilaProveedor + 16,
                                          20 + kAltoTituloProveedor + lineasDetalle_ * kAltoLineaProveedor)};
}

// Places buttons from the right edge, the last one outermost. With two buttons in a row spanning x
// 0 to 399, button 1 covers 352 to 391 and button 0 covers 310 to 349, two pixels apart. The + 1
// is there because QRect::right() is the last pixel inside.
QRect DelegadoFilaProveedor::rectBoton(const QRect& fila, int boton) const {
    const int desdeDerecha = int(botones_.size()) - 1 - boton;
    const int derecha = fila.right() - kMargenFilaProveedor + 8 - desdeDerecha * (kBotonFilaProveedor + 2);
    return QRect(derecha - kBotonFilaProveedor + 1, fila.center().y() - kBotonFilaProveedor / 2,
                 kBotonFilaProveedor, kBotonFilaProveedor);
}

// Returns -1 for the text, the margins and the gaps between buttons, so callers must test it
// before indexing botones_.
int DelegadoFilaProveedor::botonEn(const QRect& fila, const QPoint& punto) const {
    for (int i = 0; i < botones_.size(); ++i)
        if (rectBoton(fila, i).contains(punto)) return i;
    return -1;
}

void DelegadoFilaProveedor::paint(QPainter* p, const QStyleOptionViewItem& opcion,
                                  const QModelIndex& indice) const {
    const auto& c = AppTheme::actual().colores;
    const QRect r = opcion.rect;
    // ocupado may be unset, hence the test before the call. It is asked while painting, so a
    // change shows when the row is next painted.
    const bool apagado = ocupado && ocupado();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (opcion.state & QStyle::State_MouseOver) p->fillRect(r, c.surfaceContainerLow);
    int izquierdaBotones = r.right() - kMargenFilaProveedor;
    for (int i = 0; i < botones_.size(); ++i) {
        const QRect b = rectBoton(r, i);
        izquierdaBotones = std::min(izquierdaBotones, b.left());
        // Centres the 22 pixel icon in its 40 pixel button with a margin of 9 on each side.
        const int m = (kBotonFilaProveedor - 22) / 2;
        iconoMaterial(botones_.at(i).icono, botones_.at(i).color.value_or(c.onSurfaceVariant), 22)
            .paint(p, b.adjusted(m, m, -m, -m), Qt::AlignCenter, apagado ? QIcon::Disabled : QIcon::Normal);
    }
    const int x = r.left() + kMargenFilaProveedor;
    // Text ends 8 pixels before the leftmost button: in a 400 pixel row with two buttons, 310 - 8
    // - 16 = 286. A very narrow row gives 0 instead of a negative width.
    const int ancho = std::max(0, izquierdaBotones - 8 - x);
    const int altoTexto = kAltoTituloProveedor + lineasDetalle_ * kAltoLineaProveedor;
    int y = r.top() + (r.height() - altoTexto) / 2;
    QFont ft = AppTheme::actual().fuente(RolTexto::tituloMediano);
    p->setFont(ft);
    p->setPen(c.onSurface);
    p->drawText(QRect(x, y, ancho, kAltoTituloProveedor), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(ft).elidedText(indice.data(Qt::DisplayRole).toString(), Qt::ElideRight, ancho));
    y += kAltoTituloProveedor;
    const QFont fs = AppTheme::actual().fuente(RolTexto::cuerpoMediano);
    p->setFont(fs);
    p->setPen(c.onSurfaceVariant);
    const QStringList lineas = indice.data(Qt::UserRole).toString().split(u'\n');
    // The row height counts lineasDetalle_ lines, so further ones are not drawn and absent ones
    // leave blank space.
    for (int i = 0; i < lineasDetalle_ && i < lineas.size(); ++i) {
        p->drawText(QRect(x, y, ancho, kAltoLineaProveedor), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(fs).elidedText(lineas.at(i), Qt::ElideRight, ancho));
        y += kAltoLineaProveedor;
    }
    // The separator lies on the last pixel line inside the row, so it does not spill onto the next
    // one.
    p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c.outlineVariant);
    p->restore();
}

bool DelegadoFilaProveedor::editorEvent(QEvent* evento, QAbstractItemModel* modelo,
                                        const QStyleOptionViewItem& opcion, const QModelIndex& indice) {
    // Presses and double clicks are consumed without acting and kept from the base class; the
    // action waits for the release.
    if (evento->type() != QEvent::MouseButtonRelease)
        return evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::MouseButtonDblClick
                   ? true
                   : QStyledItemDelegate::editorEvent(evento, modelo, opcion, indice);
    const auto* raton = static_cast<QMouseEvent*>(evento);
    if (raton->button() != Qt::LeftButton || !indice.isValid()) return false;
    // While busy the click is still consumed, but the callback is not called.
    if (ocupado && ocupado()) return true;
    const int boton = botonEn(opcion.rect, raton->position().toPoint());
    // The rectangle is in the same coordinates as opcion.rect. A release outside the buttons does
    // nothing here.
    if (boton >= 0 && alTocar_) alTocar_(indice.row(), boton, rectBoton(opcion.rect, boton));
    return true;
}

bool DelegadoFilaProveedor::helpEvent(QHelpEvent* evento, QAbstractItemView* vista,
                                      const QStyleOptionViewItem& opcion, const QModelIndex& indice) {
    if (evento->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(evento, vista, opcion, indice);
    const int boton = botonEn(opcion.rect, evento->pos());
    if (boton >= 0) {
        QToolTip::showText(evento->globalPos(), botones_.at(boton).tooltip, vista);
        return true;
    }
    // Removes the tooltip of a button once the pointer rests elsewhere in the row; returning true
    // skips the base class.
    QToolTip::hideText();
    return true;
}

} // namespace nuvra
