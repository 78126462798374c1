/*
 * Draws the rows of a list from what the model answers for each role, and turns mouse events on
 * that list into callbacks by row and button. The buttons are not widgets: they are icons painted
 * at places that rectsBotones computes, and painting, tooltips and clicks all call it with the row
 * rectangle and the button count so that they agree. The click filter sits on the view's viewport,
 * remembers the pressed row and acts on release.
 */
#include "modulos/ventas/cobranza/cobranza_fila_delegado.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/modelo_lista.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

namespace nuvra {

namespace {

constexpr int kLadoBotonFilaCobranza = 32;

// A model that gives nothing for this role yields an empty list, hence a row without buttons.
QList<BotonFilaCobranza> botonesDeFilaCobranza(const QModelIndex& i) {
    return i.data(RolBotonesFilaCobranza).value<QList<BotonFilaCobranza>>();
}

} // namespace

// Buttons are packed against the right edge, the first one leftmost. For a row from x = 0 to
// right() = 399 with two buttons, x starts at 399 - 4 - 64 = 331, so they cover 332 to 363 and 364
// to 395. Any change here moves the drawing and the clickable area together.
QList<QRect> DelegadoFilaCobranza::rectsBotones(const QRect& fila, qsizetype cuantos) {
    QList<QRect> r;
    int x = fila.right() - 4 - int(cuantos) * kLadoBotonFilaCobranza;
    const int y = fila.center().y() - kLadoBotonFilaCobranza / 2;
    for (qsizetype i = 0; i < cuantos; ++i, x += kLadoBotonFilaCobranza)
        r << QRect(x + 1, y, kLadoBotonFilaCobranza, kLadoBotonFilaCobranza);
    return r;
}

void DelegadoFilaCobranza::paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const {
    const auto& tema = AppTheme::actual();
    const auto& col = tema.colores;
    const QRect r = opcion.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (indice.data(RolResaltadaFilaCobranza).toBool()) {
        QColor fondo = col.primary;
        fondo.setAlphaF(0.12);
        p->fillRect(r, fondo);
    }
    const QList<BotonFilaCobranza> bs = botonesDeFilaCobranza(indice);
    const QList<QRect> rs = rectsBotones(r, bs.size());
    // derecha is the limit that shrinks from right to left: first the buttons, then the amount,
    // and the texts get what is left. With the first button at 332 it is 326; an 80 px amount then
    // lowers it to 236.
    int derecha = rs.isEmpty() ? r.right() - 10 : rs.first().left() - 6;
    const QString monto = indice.data(RolMontoFilaCobranza).toString();
    if (!monto.isEmpty()) {
        QFont fm = tema.fuente(RolTexto::tituloPequeno);
        fm.setBold(true);
        p->setFont(fm);
        const QColor color = indice.data(RolColorMontoFilaCobranza).value<QColor>();
        p->setPen(color.isValid() ? color : col.onSurface);
        const int ancho = QFontMetrics(fm).horizontalAdvance(monto);
        p->drawText(QRect(derecha - ancho, r.top(), ancho, r.height()), Qt::AlignRight | Qt::AlignVCenter, monto);
        derecha -= ancho + 10;
    }
    const QRect texto(r.left() + 12, r.top() + 4, derecha - r.left() - 12, r.height() - 8);
    const QString titulo = indice.data(Qt::DisplayRole).toString();
    const QString subtitulo = indice.data(RolSubtituloFilaCobranza).toString();
    if (subtitulo.isEmpty()) {
        // Solo el título: hasta dos renglones.
        const QFont f = tema.fuente(RolTexto::cuerpoMediano);
        p->setFont(f);
        p->setPen(col.onSurface);
        const QFontMetrics fmt(f);
        // The text is cut to the width of two lines before it wraps. One average character is held
        // back as slack for the space that word wrap leaves unused at the end of the first line.
        const QString cortado = fmt.elidedText(titulo, Qt::ElideRight, texto.width() * 2 - fmt.averageCharWidth());
        p->drawText(texto, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, cortado);
    } else {
        QFont ft = tema.fuente(RolTexto::tituloPequeno);
        ft.setWeight(QFont::Medium);
        p->setFont(ft);
        p->setPen(col.onSurface);
        const QRect arriba(texto.left(), texto.top(), texto.width(), texto.height() / 2);
        p->drawText(arriba, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(ft).elidedText(titulo, Qt::ElideRight, arriba.width()));
        const QFont fs = tema.fuente(RolTexto::cuerpoPequeno);
        p->setFont(fs);
        p->setPen(col.onSurfaceVariant);
        const QRect abajo(texto.left(), arriba.bottom(), texto.width(), texto.height() - arriba.height());
        p->drawText(abajo, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(fs).elidedText(subtitulo, Qt::ElideRight, abajo.width()));
    }
    for (qsizetype i = 0; i < bs.size(); ++i) {
        // A disabled button is only dimmed; it keeps its place, so the indexes of rs still match
        // those of bs.
        p->setOpacity(bs[i].habilitado ? 1.0 : 0.38);
        iconoMaterial(bs[i].icono, col.onSurfaceVariant, 20).paint(p, rs[i].adjusted(6, 6, -6, -6));
    }
    // Opacity goes back to full before the separator, which would otherwise come out faint after a
    // disabled last button.
    p->setOpacity(1);
    p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), col.outlineVariant);
    p->restore();
}

QSize DelegadoFilaCobranza::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // El ancho lo pone la vista: cada fila ocupa el de la lista, sin barra de lado.
    return QSize(1, 54);
}

bool DelegadoFilaCobranza::helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcion,
                                     const QModelIndex& indice) {
    // Disabled buttons show their tooltip too; outside the buttons the base class answers.
    if (evento && evento->type() == QEvent::ToolTip) {
        const QList<BotonFilaCobranza> bs = botonesDeFilaCobranza(indice);
        const QList<QRect> rs = rectsBotones(opcion.rect, bs.size());
        for (qsizetype i = 0; i < bs.size(); ++i) {
            if (!rs[i].contains(evento->pos())) continue;
            QToolTip::showText(evento->globalPos(), bs[i].tooltip, vista);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(evento, vista, opcion, indice);
}

ClicsFilaCobranza::ClicsFilaCobranza(QAbstractItemView* vista, AlPulsar alPulsar, AlTocar alTocar)
    : QObject(vista)
    , vista_(vista)
    , alPulsar_(std::move(alPulsar))
    , alTocar_(std::move(alTocar)) {
    // The view is also the parent of this object, so the filter lives as long as the view and
    // callers need not keep a pointer to it.
    vista_->viewport()->installEventFilter(this);
}

bool ClicsFilaCobranza::eventFilter(QObject* objeto, QEvent* evento) {
    if (!esVisorDe(objeto, vista_)) return false;
    const auto tipo = evento->type();
    // Only these three events are handled and consumed, so the view does not run its own press,
    // selection or click logic; hover and wheel events still reach it.
    if (tipo != QEvent::MouseButtonPress && tipo != QEvent::MouseButtonRelease && tipo != QEvent::MouseButtonDblClick)
        return false;
    const auto* raton = static_cast<QMouseEvent*>(evento);
    const QPoint punto = raton->position().toPoint();
    const QModelIndex indice = vista_->indexAt(punto);
    // A press outside any row stores -1, which no valid row equals, so the release that follows is
    // ignored.
    if (tipo == QEvent::MouseButtonPress) filaPresion_ = indice.isValid() ? indice.row() : -1;
    if (tipo != QEvent::MouseButtonRelease || raton->button() != Qt::LeftButton) return true;
    const int fila = filaPresion_;
    // The row is forgotten once used. In a double click the second press arrives as
    // MouseButtonDblClick and stores nothing, so the second release finds -1 and the action runs
    // only once.
    filaPresion_ = -1;
    // Pressing on row 3 and releasing on row 4 does nothing. Within one row, the release point
    // decides which button was meant.
    if (!indice.isValid() || indice.row() != fila) return true;
    const QList<BotonFilaCobranza> bs = botonesDeFilaCobranza(indice);
    const QList<QRect> rs = DelegadoFilaCobranza::rectsBotones(vista_->visualRect(indice), bs.size());
    for (qsizetype i = 0; i < bs.size(); ++i) {
        if (!rs[i].contains(punto)) continue;
        // A disabled button still ends the search here, so its click does not fall through to
        // alTocar_.
        if (bs[i].habilitado && alPulsar_) alPulsar_(fila, int(i));
        return true;
    }
    if (alTocar_) alTocar_(fila);
    return true;
}

} // namespace nuvra
