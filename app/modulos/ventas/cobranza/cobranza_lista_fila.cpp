/*
 * Paints each debtor row by hand and decides what a click or a hover on it means, without placing
 * widgets in the list. The geometry of the three buttons comes from rectBoton alone: painting uses
 * it directly, and clicks and tooltips reach it through botonEn, so the drawn area and the active
 * area coincide. The delegate reads the whole record of the row, while the model's roles offer the
 * label and the balance as text. Actions are supplied from outside as functions.
 */
#include "modulos/ventas/cobranza/cobranza_lista_fila.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/icono_whatsapp.h"
#include "modulos/ventas/cobranza/cobranza_lista_deudor.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace nuvra {

namespace {

constexpr int kMargenFilaDeudor = 12;
constexpr int kBotonFilaDeudor = 30;
// A fixed width keeps the balances aligned in one column whatever the amount.
constexpr int kAnchoSaldoFilaDeudor = 104;

QFont fuenteFilaDeudor(const QFont& base, int px, QFont::Weight peso = QFont::Normal) {
    QFont f = base;
    f.setPixelSize(px);
    f.setWeight(peso);
    return f;
}

QString tooltipBotonDeudor(DelegadoDeudorCobranza::Boton b) {
    switch (b) {
    case DelegadoDeudorCobranza::Boton::whatsapp:
        return QStringLiteral("WhatsApp cobro");
    case DelegadoDeudorCobranza::Boton::cinta:
        return QStringLiteral("Cinta de cuentas");
    case DelegadoDeudorCobranza::Boton::estadoCuenta:
        return QStringLiteral("Estado de cuenta PDF");
    case DelegadoDeudorCobranza::Boton::ninguno:
        break;
    }
    // Empty text is how helpEvent learns that no button lies under the pointer.
    return {};
}

} // namespace

QString subtituloFilaDeudor(const ClienteCxcResumen& fila) {
    QStringList partes;
    // Five days late with three notes reads "5 d atraso · 3 notas activas". With zero days or
    // fewer the first part is left out, while the notes part is present in every case.
    if (fila.diasAtraso > 0) partes << QStringLiteral("%1 d atraso").arg(fila.diasAtraso);
    if (fila.notasActivasCliente == 1)
        partes << QStringLiteral("1 nota activa");
    else if (fila.notasActivasCliente > 1)
        partes << QStringLiteral("%1 notas activas").arg(fila.notasActivasCliente);
    else
        partes << QStringLiteral("Sin notas activas");
    return partes.join(QStringLiteral(u" · "));
}

QString textoConteoDeudores(qsizetype cuantos) {
    if (cuantos == 0) return QStringLiteral("Sin resultados");
    if (cuantos == 1) return QStringLiteral("1 cliente");
    return QStringLiteral("%1 clientes").arg(cuantos);
}

QString textoVacioDeudores(const QString& busqueda) {
    // Tells an empty portfolio from a search without matches; a search made only of blanks counts
    // as no search, as in the controller's filter.
    return busqueda.trimmed().isEmpty() ? QStringLiteral("Nadie debe por ahora")
                                        : QStringLiteral(u"Sin coincidencias en la búsqueda");
}

QVariant ModeloDeudoresCobranza::dato(const ClienteCxcResumen& fila, int rol) const {
    // Painting does not go through these roles; changing a text here leaves the drawn row as it
    // was.
    if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole) return etiquetaFilaDeudor(fila);
    if (rol == Qt::UserRole) return formatoMoneda(saldoFilaDeudor(fila));
    return {};
}

// Creates a widget and a pixmap, so it needs a running QApplication.
DelegadoDeudorCobranza::DelegadoDeudorCobranza(Acciones acciones, QObject* parent)
    : QStyledItemDelegate(parent)
    , acciones_(std::move(acciones)) {
    // El glifo del kit se pinta una vez, sin mostrar su widget, y cada fila copia la imagen.
    IconoWhatsapp icono(18, QColor(0x25, 0xD3, 0x66));
    // Twice the pixels with a ratio of 2: an icon of 18 px becomes a 36 px image that still
    // occupies 18, and stays sharp on dense screens. The ratio is set before the painter opens, so
    // rendering works in logical units.
    glifoWhatsapp_ = QPixmap(icono.size() * 2);
    glifoWhatsapp_.setDevicePixelRatio(2);
    // A new pixmap has undefined content; without this fill, stray pixels could surround the
    // glyph.
    glifoWhatsapp_.fill(Qt::transparent);
    QPainter pintor(&glifoWhatsapp_);
    // DrawChildren alone leaves out the window background, which would otherwise cover the
    // transparency.
    icono.render(&pintor, QPoint(), QRegion(), QWidget::DrawChildren);
}

QRect DelegadoDeudorCobranza::rectBoton(const QRect& fila, Boton boton) {
    // De derecha a izquierda: estado de cuenta, cinta, WhatsApp.
    int orden = 0;
    switch (boton) {
    case Boton::estadoCuenta:
        orden = 0;
        break;
    case Boton::cinta:
        orden = 1;
        break;
    case Boton::whatsapp:
        orden = 2;
        break;
    case Boton::ninguno:
        return {};
    }
    // In a row spanning x from 0 to 399, the statement button ends at 387, the tape button at 355
    // and the WhatsApp button at 323: each step is 30 px of button plus 2 of gap.
    const int derecha = fila.right() - kMargenFilaDeudor - orden * (kBotonFilaDeudor + 2);
    // QRect::right() is the last pixel inside, hence the + 1: a button ending at 387 starts at 358
    // and is exactly 30 px wide.
    return QRect(derecha - kBotonFilaDeudor + 1, fila.center().y() - kBotonFilaDeudor / 2, kBotonFilaDeudor,
                 kBotonFilaDeudor);
}

DelegadoDeudorCobranza::Boton DelegadoDeudorCobranza::botonEn(const QRect& fila, const QPoint& punto) {
    for (Boton b : {Boton::whatsapp, Boton::cinta, Boton::estadoCuenta})
        if (rectBoton(fila, b).contains(punto)) return b;
    // The 2 px gaps between buttons also end here, so a click on one counts as a click on the row.
    return Boton::ninguno;
}

QSize DelegadoDeudorCobranza::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex&) const {
    // The height does not depend on the content, so the vertical offsets in paint have to fit
    // within kAltoFila.
    return {opcion.rect.width(), kAltoFila};
}

void DelegadoDeudorCobranza::paint(QPainter* p, const QStyleOptionViewItem& opcion,
                                   const QModelIndex& indice) const {
    const std::optional<ClienteCxcResumen> registro = registroDeFila<ClienteCxcResumen>(indice);
    if (!registro) return;
    const ClienteCxcResumen& fila = *registro;
    const auto& c = AppTheme::actual().colores;
    const QRect r = opcion.rect;
    // Paired with restore at the end, so that the font, pen and antialiasing set here do not carry
    // over to the next row.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (opcion.state & QStyle::State_MouseOver) p->fillRect(r, c.surfaceContainerLow);

    const QRect whatsapp = rectBoton(r, Boton::whatsapp);
    // 6 px on each side centre the 18 px glyph in the 30 px button.
    p->drawPixmap(whatsapp.topLeft() + QPoint(6, 6), glifoWhatsapp_);
    iconoMaterial(QStringLiteral("receipt_long"), c.primary, 18)
        .paint(p, rectBoton(r, Boton::cinta).adjusted(6, 6, -6, -6));
    iconoMaterial(QStringLiteral("picture_as_pdf"), c.primary, 18)
        .paint(p, rectBoton(r, Boton::estadoCuenta).adjusted(6, 6, -6, -6));

    // El saldo y su leyenda, a la izquierda de los botones.
    const QRect saldo(whatsapp.left() - 8 - kAnchoSaldoFilaDeudor, r.top(), kAnchoSaldoFilaDeudor,
                      r.height());
    const QFont fm = fuenteFilaDeudor(opcion.font, 14, QFont::Bold);
    p->setFont(fm);
    p->setPen(c.error);
    p->drawText(
        QRect(saldo.left(), r.top() + 10, saldo.width(), 22), Qt::AlignRight | Qt::AlignVCenter,
        QFontMetrics(fm).elidedText(formatoMoneda(saldoFilaDeudor(fila)), Qt::ElideLeft, saldo.width()));
    p->setFont(fuenteFilaDeudor(opcion.font, 11));
    p->setPen(c.onSurfaceVariant);
    p->drawText(QRect(saldo.left(), r.top() + 32, saldo.width(), 16), Qt::AlignRight | Qt::AlignVCenter,
                QStringLiteral("Saldo"));

    const int x = r.left() + kMargenFilaDeudor + 4;
    // In that same 400 px row the balance starts at 182 and the text at 16, which leaves 158 px.
    // In a very narrow list the subtraction goes negative, and the lower limit turns it into 0.
    const int ancho = std::max(0, saldo.left() - 8 - x);
    const QFont ft = fuenteFilaDeudor(opcion.font, 14, QFont::DemiBold);
    p->setFont(ft);
    p->setPen(c.onSurface);
    p->drawText(QRect(x, r.top() + 9, ancho, 22), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(ft).elidedText(etiquetaFilaDeudor(fila), Qt::ElideRight, ancho));
    const QFont fs = fuenteFilaDeudor(opcion.font, 12);
    p->setFont(fs);
    p->setPen(c.onSurfaceVariant);
    p->drawText(QRect(x, r.top() + 31, ancho, 20), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(fs).elidedText(subtituloFilaDeudor(fila), Qt::ElideRight, ancho));
    // Drawn last and inside the row's bottom pixel line, so the hover background does not cover
    // it.
    p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c.outlineVariant);
    p->restore();
}

bool DelegadoDeudorCobranza::editorEvent(QEvent* evento, QAbstractItemModel* modelo,
                                         const QStyleOptionViewItem& opcion, const QModelIndex& indice) {
    // The action belongs to the release. Press and double click are reported as handled without
    // doing anything, and other events go to the base class.
    if (evento->type() != QEvent::MouseButtonRelease)
        return evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::MouseButtonDblClick
                   ? true
                   : QStyledItemDelegate::editorEvent(evento, modelo, opcion, indice);
    const auto* raton = static_cast<QMouseEvent*>(evento);
    if (raton->button() != Qt::LeftButton) return false;
    // Una copia: la acción puede recargar el modelo.
    const std::optional<ClienteCxcResumen> registro = registroDeFila<ClienteCxcResumen>(indice);
    if (!registro) return false;
    const ClienteCxcResumen& fila = *registro;
    // Starts as the action for the row itself, and a hit on a button replaces it. It points into
    // acciones_, so the delegate must stay alive while the action runs.
    const std::function<void(const ClienteCxcResumen&)>* accion = &acciones_.alTocar;
    switch (botonEn(opcion.rect, raton->position().toPoint())) {
    case Boton::whatsapp:
        accion = &acciones_.alWhatsapp;
        break;
    case Boton::cinta:
        accion = &acciones_.alCinta;
        break;
    case Boton::estadoCuenta:
        accion = &acciones_.alEstadoCuenta;
        break;
    case Boton::ninguno:
        break;
    }
    // An action left unset is skipped, yet the click still counts as handled.
    if (*accion) (*accion)(fila);
    return true;
}

bool DelegadoDeudorCobranza::helpEvent(QHelpEvent* evento, QAbstractItemView* vista,
                                       const QStyleOptionViewItem& opcion, const QModelIndex& indice) {
    if (evento->type() == QEvent::ToolTip) {
        // Uses the same hit test as the clicks, so the tooltip names the button that a click at
        // that point would trigger.
        const QString texto = tooltipBotonDeudor(botonEn(opcion.rect, evento->pos()));
        if (!texto.isEmpty()) {
            QToolTip::showText(evento->globalPos(), texto, vista);
            return true;
        }
    }
    // Reached outside the buttons and for help events other than tooltips.
    return QStyledItemDelegate::helpEvent(evento, vista, opcion, indice);
}

} // namespace nuvra
