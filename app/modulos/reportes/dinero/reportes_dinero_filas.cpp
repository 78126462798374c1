/*
 * Supplies the row text, icons and colours for the reorder, alert and chat lists, and paints them.
 * Each model turns one JSON object or chat message into values by role, and its delegate reads
 * those same roles back through the index, so a role changed on one side must change on the other.
 * The chat delegate measures its text with one shared helper both when it reports a row's height
 * and when it paints, which keeps the bubble inside its row. Nothing is cached between calls.
 */
#include "modulos/reportes/dinero/reportes_dinero_filas.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QWidget>

namespace nuvra {

namespace {

// An absent key and a JSON null both give an empty string, so callers can concatenate without
// checks. A row with no sku still gets the title " · nombre".
QString textoFilaDinero(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    return v && !v->is_null() ? json::textoDe(*v) : QString();
}

constexpr int kMargenBurbuja = 12;
constexpr int kRellenoBurbuja = 10;

QFont fuenteBurbuja(const QStyleOptionViewItem& op) {
    return op.font;
}

// Takes the smaller of the view width less both margins and 82% of the window, with a floor of 80.
// In a 1000-pixel window, a 600-pixel view gives min(576, 820) = 576, while a 900-pixel view gives
// min(876, 820) = 820. Without a widget the width is taken as 400.
int anchoMaximoBurbuja(const QStyleOptionViewItem& op) {
    const QWidget* ventana = op.widget ? op.widget->window() : nullptr;
    const int vista = op.widget ? op.widget->width() : 400;
    const int porVentana = int((ventana ? ventana->width() : vista) * 0.82);
    return std::max(80, std::min(vista - 2 * kMargenBurbuja, porVentana));
}

// Alto y ancho del texto envuelto con interlineado de 1.35.
QSize medirTextoBurbuja(const QString& texto, const QFont& fuente, int anchoTexto, QTextLayout* salida = nullptr) {
    // Callers that only need the size use this local layout. When one is passed in, it receives
    // the same text and font and keeps the lines, ready to be drawn.
    QTextLayout propio(texto, fuente);
    QTextLayout& l = salida ? *salida : propio;
    if (salida) {
        l.setText(texto);
        l.setFont(fuente);
    }
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    l.setTextOption(opcion);
    const QFontMetricsF fm(fuente);
    // The extra leading is split evenly above and below the glyphs: a font 20 pixels high advances
    // about 27 per line and starts about 3.5 down.
    const qreal alto = fm.height() * 1.35;
    qreal y = 0;
    qreal ancho = 0;
    l.beginLayout();
    for (QTextLine linea = l.createLine(); linea.isValid(); linea = l.createLine()) {
        linea.setLineWidth(anchoTexto);
        linea.setPosition(QPointF(0, y + (alto - fm.height()) / 2));
        // Keeping the widest line actually used, not the width allowed, lets a short message have
        // a narrow bubble.
        ancho = std::max(ancho, linea.naturalTextWidth());
        y += alto;
    }
    l.endLayout();
    // Rounded up so that a fraction of a pixel doesn't cut off the last glyph or line.
    return {int(std::ceil(ancho)), int(std::ceil(y))};
}

} // namespace

QString ModeloLineasReorden::titulo(const Json& l) {
    return textoFilaDinero(l, "sku") + QStringLiteral(" · ") + textoFilaDinero(l, "nombre");
}

QString ModeloLineasReorden::detalle(const Json& l) {
    return QStringLiteral("Stock ") + textoFilaDinero(l, "stock") + QStringLiteral(" · mín ") +
           textoFilaDinero(l, "stockMinimo") + QStringLiteral(" · pedir ") + textoFilaDinero(l, "sugeridoPedir") +
           QStringLiteral(" · ") + textoFilaDinero(l, "prioridad");
}

// Only the exact text "urgente" switches the icon and the colour; another priority, or none, gets
// the neutral look. Roles not handled return an invalid QVariant, which leaves the view its
// defaults.
QVariant ModeloLineasReorden::dato(const Json& l, int rol) const {
    const bool urgente = textoFilaDinero(l, "prioridad") == u"urgente";
    switch (rol) {
    case Qt::DisplayRole: return titulo(l);
    case rolDetalleDinero: return detalle(l);
    case rolDerechaDinero: {
        // A missing, null or non-numeric capital is formatted as zero, so this column is not left
        // blank. A number sent as a string also counts as non-numeric.
        const Json* v = json::campo(l, "capitalEstimado");
        return formatoMoneda(v && v->is_number() ? v->get<double>() : 0.0);
    }
    case rolIconoDinero: return urgente ? QStringLiteral("priority_high") : QStringLiteral("inventory_2");
    case rolColorDinero:
        return urgente ? QColor(0xEF6C00) : AppTheme::actual().colores.onSurfaceVariant;
    default: return {};
    }
}

// It gives no value for rolDerechaDinero, so DelegadoFilaDinero reads an empty string there and
// lets the message use the full width.
QVariant ModeloAlertasDinero::dato(const Json& a, int rol) const {
    const bool alta = textoFilaDinero(a, "severidad") == u"alta";
    switch (rol) {
    case Qt::DisplayRole: return textoFilaDinero(a, "mensaje");
    case rolDetalleDinero: return textoFilaDinero(a, "codigo");
    case rolIconoDinero: return alta ? QStringLiteral("warning") : QStringLiteral("info");
    case rolColorDinero: return alta ? QColor(0xD32F2F) : QColor(0xEF6C00);
    default: return {};
    }
}

void DelegadoFilaDinero::paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const {
    const auto& col = AppTheme::actual().colores;
    // The view reuses one painter for all its rows, so the font and pen set here must be undone at
    // the end.
    p->save();
    const QRect r = op.rect.adjusted(8, 0, -8, 0);
    const QColor color = i.data(rolColorDinero).value<QColor>();
    p->drawPixmap(r.left(), r.center().y() - 11, iconoMaterial(i.data(rolIconoDinero).toString(), color, 22).pixmap(22, 22));
    const QString derecha = i.data(rolDerechaDinero).toString();
    QFont fuerte = op.font;
    fuerte.setWeight(QFont::DemiBold);
    // The right-hand value is measured first because the title and detail get what is left. In a
    // 400-pixel row, r is 384 wide; a value of 60 reserves 72, leaving 384 - 34 - 72 = 278 for the
    // text.
    const int anchoDerecha = derecha.isEmpty() ? 0 : QFontMetrics(fuerte).horizontalAdvance(derecha) + 12;
    // With the 56-pixel height from sizeHint this block is 44 high, so title and detail get 22
    // each.
    const QRect textos(r.left() + 34, r.top() + 6, r.width() - 34 - anchoDerecha, r.height() - 12);
    const QFontMetrics fmF(fuerte);
    p->setFont(fuerte);
    p->setPen(col.onSurface);
    p->drawText(QRect(textos.left(), textos.top(), textos.width(), textos.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                fmF.elidedText(i.data(Qt::DisplayRole).toString(), Qt::ElideRight, textos.width()));
    QFont chica = op.font;
    chica.setPixelSize(12);
    p->setFont(chica);
    p->setPen(col.onSurfaceVariant);
    p->drawText(QRect(textos.left(), textos.top() + textos.height() / 2, textos.width(), textos.height() / 2),
                Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(chica).elidedText(i.data(rolDetalleDinero).toString(), Qt::ElideRight, textos.width()));
    if (!derecha.isEmpty()) {
        p->setFont(fuerte);
        p->setPen(col.onSurface);
        p->drawText(QRect(r.right() - anchoDerecha, r.top(), anchoDerecha, r.height()), Qt::AlignRight | Qt::AlignVCenter,
                    derecha);
    }
    // The divider uses op.rect rather than the inset r, so it spans the whole row.
    p->setPen(col.outlineVariant);
    p->drawLine(op.rect.bottomLeft(), op.rect.bottomRight());
    p->restore();
}

QVariant ModeloChatNl::dato(const MensajeChatNl& m, int rol) const {
    if (rol == Qt::DisplayRole) return m.texto;
    if (rol == Qt::UserRole) return m.rol;
    return {};
}

// The width is reported as 0 because only the height matters to this vertical list. The last 8
// pixels are the gap between bubbles: paint starts 4 below the top, which leaves 4 underneath.
// Text 27 high gives 27 + 20 + 8 = 55.
QSize DelegadoBurbujaChat::sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const {
    const int anchoTexto = anchoMaximoBurbuja(op) - 2 * kRellenoBurbuja;
    const QSize t = medirTextoBurbuja(i.data(Qt::DisplayRole).toString(), fuenteBurbuja(op), anchoTexto);
    return {0, t.height() + 2 * kRellenoBurbuja + 8};
}

void DelegadoBurbujaChat::paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const {
    const auto& col = AppTheme::actual().colores;
    const QString rol = i.data(Qt::UserRole).toString();
    const bool usuario = rol == u"usuario";
    const bool sistema = rol == u"sistema";
    const bool pensando = rol == u"pensando";
    const QColor fondo = usuario ? col.primaryContainer : sistema ? col.errorContainer : col.surfaceContainerHighest;
    const QColor frente = usuario ? col.onPrimaryContainer : sistema ? col.onErrorContainer : col.onSurface;
    const int anchoTexto = anchoMaximoBurbuja(op) - 2 * kRellenoBurbuja;
    QTextLayout layout;
    const QString texto = i.data(Qt::DisplayRole).toString();
    // Must use the same font and width as sizeHint; otherwise the text could wrap into more lines
    // than the row has room for.
    const QSize t = medirTextoBurbuja(texto, fuenteBurbuja(op), anchoTexto, &layout);
    // Room for the 14-pixel arc plus 8 of space before the text.
    const int extra = pensando ? 22 : 0;
    const int ancho = t.width() + extra + 2 * kRellenoBurbuja;
    const int alto = t.height() + 2 * kRellenoBurbuja;
    const int x = usuario ? op.rect.right() - kMargenBurbuja - ancho : op.rect.left() + kMargenBurbuja;
    const QRectF b(x, op.rect.top() + 4, ancho, alto);
    // Radio 14 salvo la esquina de abajo del lado de quien habla, con 4.
    const qreal grande = 14;
    const qreal chico = 4;
    const qreal abajoIzq = usuario ? grande : chico;
    const qreal abajoDer = usuario ? chico : grande;
    // Traced clockwise from the top left. Each curve uses the corner of the rectangle as its
    // control point, so the radius is simply the distance at which the straight edge stops.
    QPainterPath camino;
    camino.moveTo(b.left() + grande, b.top());
    camino.lineTo(b.right() - grande, b.top());
    camino.quadTo(b.topRight(), QPointF(b.right(), b.top() + grande));
    camino.lineTo(b.right(), b.bottom() - abajoDer);
    camino.quadTo(b.bottomRight(), QPointF(b.right() - abajoDer, b.bottom()));
    camino.lineTo(b.left() + abajoIzq, b.bottom());
    camino.quadTo(b.bottomLeft(), QPointF(b.left(), b.bottom() - abajoIzq));
    camino.lineTo(b.left(), b.top() + grande);
    camino.quadTo(b.topLeft(), QPointF(b.left() + grande, b.top()));
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->fillPath(camino, fondo);
    if (pensando) {
        p->setPen(QPen(col.primary, 2));
        // Qt measures arcs in sixteenths of a degree, counterclockwise: this one starts at twelve
        // o'clock and covers three quarters of the circle.
        p->drawArc(QRectF(b.left() + kRellenoBurbuja, b.center().y() - 7, 14, 14), 90 * 16, 270 * 16);
    }
    p->setPen(frente);
    layout.draw(p, QPointF(b.left() + kRellenoBurbuja + extra, b.top() + kRellenoBurbuja));
    p->restore();
}

} // namespace nuvra
