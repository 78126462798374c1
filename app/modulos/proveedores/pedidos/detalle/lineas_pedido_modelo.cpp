/*
 * Flattens an order into header and line rows, then draws them and turns taps into zones. rectZona
 * holds the geometry for both sides: paint draws into its rectangles and zonaEn tests taps against
 * them, so a control moved there moves in both. Whether the order is editable and whether costs
 * show are asked through the Contexto functions on each call, not stored. A tap goes from
 * editorEvent through zonaEn to alTocar, and the delegate changes no data itself.
 */
#include "modulos/proveedores/pedidos/detalle/lineas_pedido_modelo.h"

#include "core/formato/formato_cantidad.h"
#include "core/formato/formato_moneda.h"
#include "core/network/url_helpers.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/miniaturas_remotas.h"
#include "marco/resultado.h"
#include "modulos/ventas/services/venta_pedido_proveedor_service.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyleOptionButton>

namespace nuvra {

namespace {

// Side margin and button side in pixels; rectZona and paint must share them or icons and tap areas
// drift apart.
constexpr int kMargenPedido = 12;
constexpr int kBotonPedido = 36;

// Draws with the view's own style, so the box looks like that view's other check boxes; without a
// widget it falls back to the application style.
void pintarCasillaPedido(QPainter* p, const QRect& r, Qt::CheckState estado, const QWidget* widget) {
    QStyleOptionButton op;
    op.rect = r;
    op.state = QStyle::State_Enabled;
    op.state |= estado == Qt::Checked
                    ? QStyle::State_On
                    : (estado == Qt::PartiallyChecked ? QStyle::State_NoChange : QStyle::State_Off);
    QStyle* s = widget ? widget->style() : QApplication::style();
    s->drawPrimitive(QStyle::PE_IndicatorCheckBox, &op, p, widget);
}

// With 5 lines, 0 ticked gives Unchecked, 2 PartiallyChecked and 5 Checked. The zero test comes
// first so that an empty group reads as Unchecked; otherwise 0 == 0 would make it Checked.
Qt::CheckState estadoGrupo(const PedidoProveedorGrupo& g) {
    const int m = g.lineasMarcadas();
    if (m == 0) return Qt::Unchecked;
    return m == g.lineas.size() ? Qt::Checked : Qt::PartiallyChecked;
}

} // namespace

// Each group gives a header row followed by its lines, so two groups with 3 and 1 lines give 6
// rows. A line row also carries its group, which lets whoever handles the row know where it
// belongs.
QList<FilaPedidoDetalle> ModeloLineasPedido::filasDe(const PedidoProveedorDetalle& pedido) {
    QList<FilaPedidoDetalle> filas;
    for (const PedidoProveedorGrupo& g : pedido.grupos()) {
        filas.append({true, g, {}});
        for (const PedidoProveedorLinea& l : g.lineas)
            filas.append({false, g, l});
    }
    return filas;
}

// Supplies just the text and accessible text; the delegate reads the whole row record for the
// rest.
QVariant ModeloLineasPedido::dato(const FilaPedidoDetalle& f, int rol) const {
    if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole)
        return f.esGrupo ? f.grupo.nombre : f.linea.nombreArticulo;
    return {};
}

// With 3 of 5 lines ticked the text begins "3/5 palomeados", then come the pieces and, if allowed,
// the estimated cost.
QString DelegadoLineasPedido::resumenGrupo(const PedidoProveedorGrupo& g, bool verCosto) {
    QString t = QString::number(g.lineasMarcadas()) + u'/' + QString::number(g.lineas.size()) +
                QStringLiteral(u" palomeados · ") +
                VentaPedidoProveedorService::formatearCantidad(g.piezas()) + QStringLiteral(" pzas");
    if (verCosto) t += QStringLiteral(u" · ") + formatoMoneda(g.costoEstimado());
    return t;
}

// The code shown is the supplier's SKU, then the own SKU, then "Sin SKU". Trimming before each
// test makes a code of blanks count as missing.
QString DelegadoLineasPedido::detalleLinea(const PedidoProveedorLinea& l, bool verCosto) {
    QString codigo = l.skuProveedor.trimmed();
    if (codigo.isEmpty()) codigo = l.sku.trimmed();
    if (codigo.isEmpty()) codigo = QStringLiteral("Sin SKU");
    QString stock = QStringLiteral("Stock ") + formatoCantidadStock(double(l.stock));
    // A minimum below 1 is left out: stock 4 with minimum 10 shows both numbers around a slash,
    // with minimum 0 just the stock.
    if (l.stockMinimo >= 1) stock += u'/' + formatoCantidadStock(double(l.stockMinimo));
    QString t = codigo + QStringLiteral(u" · ") + stock;
    if (verCosto) t += QStringLiteral(u" · ") + formatoMoneda(l.costoUnitario);
    return t;
}

DelegadoLineasPedido::DelegadoLineasPedido(Contexto contexto, QObject* parent)
    : QStyledItemDelegate(parent)
    , c_(std::move(contexto))
    , miniaturas_(std::make_unique<MiniaturasRemotas>(
          QStringLiteral("pedido"), [](std::exception_ptr e, const QString&, const QString& direccion) {
              // A failure that is not a std::exception gives a null pointer here, and the log line
              // then ends without a reason.
              const auto* ex = falloDe<std::exception>(e);
              const QString texto = ex ? QString::fromUtf8(ex->what()) : QString();
              qDebug().noquote() << QStringLiteral("pedido: imagen falló ") + direccion +
                                        QStringLiteral(": ") + texto;
          })) {}

// Defaulted in this file because unique_ptr needs the full MiniaturasRemotas type to delete it,
// and the header only forward-declares it.
DelegadoLineasPedido::~DelegadoLineasPedido() = default;

QSize DelegadoLineasPedido::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const {
    const std::optional<FilaPedidoDetalle> f = registroDeFila<FilaPedidoDetalle>(indice);
    const bool grupo = f && f->esGrupo;
    // A group below the first row asks for 12 extra pixels, 76 instead of 64. They become the gap
    // above its card, since drawing and zones are measured from the row's bottom.
    return {opcion.rect.width(), grupo ? kAltoGrupo + (indice.row() > 0 ? 12 : 0) : kAltoLinea};
}

// Returns the rectangle of a zone inside row r, or an invalid one when that kind of row lacks the
// zone or the order is not editable. Callers must test isValid before using a zone that may be
// absent.
QRect DelegadoLineasPedido::rectZona(const QRect& r, const FilaPedidoDetalle& f, ZonaPedido zona) const {
    // Vertical centre of the card, not of the row: in a 76-pixel group row starting at 0, bottom()
    // is 75 and the centre is 75 - 32 = 43, clear of the gap.
    const int cy = r.bottom() - (f.esGrupo ? kAltoGrupo : kAltoLinea) / 2;
    // Slots count from the right edge. If r.right() is 399, slot 0 covers x 352 to 387 and slot 1
    // covers 316 to 351.
    auto boton = [&](int desdeDerecha) {
        const int derecha = r.right() - kMargenPedido - desdeDerecha * kBotonPedido;
        return QRect(derecha - kBotonPedido + 1, cy - kBotonPedido / 2, kBotonPedido, kBotonPedido);
    };
    switch (zona) {
    case ZonaPedido::casilla:
        return QRect(r.left() + kMargenPedido, cy - 12, 24, 24);
    case ZonaPedido::compartir:
        return f.esGrupo ? boton(0) : QRect();
    case ZonaPedido::txt:
        return f.esGrupo ? boton(1) : QRect();
    case ZonaPedido::menuLinea:
        return !f.esGrupo && c_.editable && c_.editable() ? boton(0) : QRect();
    case ZonaPedido::mas:
        return !f.esGrupo && c_.editable && c_.editable() ? boton(1) : QRect();
    case ZonaPedido::cantidad:
        if (f.esGrupo) return {};
        // While editable, the quantity sits just left of the plus button: with the plus at 316 it
        // covers 268 to 315, and the minus takes 232 to 267. In read-only mode there are no
        // buttons, so a 64-pixel box goes against the right margin.
        if (c_.editable && c_.editable()) {
            const QRect mas = boton(1);
            return QRect(mas.left() - 48, cy - 16, 48, 32);
        }
        return QRect(r.right() - kMargenPedido - 64, cy - 16, 64, 32);
    case ZonaPedido::menos:
        if (f.esGrupo || !c_.editable || !c_.editable()) return {};
        return QRect(rectZona(r, f, ZonaPedido::cantidad).left() - kBotonPedido, cy - kBotonPedido / 2,
                     kBotonPedido, kBotonPedido);
    case ZonaPedido::fila:
        return r;
    case ZonaPedido::ninguna:
        break;
    }
    return {};
}

// Each zone is grown by 4 pixels per side to make it easier to hit. Neighbours touch, so the grown
// areas overlap, and the zone listed first wins.
ZonaPedido DelegadoLineasPedido::zonaEn(const QRect& r, const FilaPedidoDetalle& f,
                                        const QPoint& punto) const {
    for (ZonaPedido z : {ZonaPedido::casilla, ZonaPedido::txt, ZonaPedido::compartir, ZonaPedido::menos,
                         ZonaPedido::cantidad, ZonaPedido::mas, ZonaPedido::menuLinea}) {
        const QRect zr = rectZona(r, f, z);
        // The validity test has to come before growing: the null rectangle of an absent zone would
        // otherwise become an 8 by 8 square around the origin.
        if (zr.isValid() && zr.adjusted(-4, -4, 4, 4).contains(punto)) return z;
    }
    // En una línea, el resto del renglón también palomea; en un grupo no hace nada.
    return f.esGrupo ? ZonaPedido::ninguna : ZonaPedido::fila;
}

// Paints in layers: card, check box, then the texts and icons of a group or a line. The right
// limit of the text is worked out before either branch because both elide against it.
void DelegadoLineasPedido::paint(QPainter* p, const QStyleOptionViewItem& opcion,
                                 const QModelIndex& indice) const {
    const std::optional<FilaPedidoDetalle> registro = registroDeFila<FilaPedidoDetalle>(indice);
    if (!registro) return;
    const FilaPedidoDetalle& f = *registro;
    const auto& tema = AppTheme::actual();
    const auto& c = tema.colores;
    const bool verCosto = c_.verCosto && c_.verCosto();
    const QRect r = opcion.rect;
    // The + 1 is there because QRect::bottom() is top + height - 1: a 76-pixel row starting at 0
    // gives a card from 12 to 75, exactly 64 high.
    const QRect caja(r.left(), r.bottom() - (f.esGrupo ? kAltoGrupo : kAltoLinea) + 1, r.width(),
                     f.esGrupo ? kAltoGrupo : kAltoLinea);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (f.esGrupo) {
        QColor tinte = c.primary;
        // The translucent primary colour goes over the opaque fill, so the card does not depend on
        // what lies behind the row.
        tinte.setAlphaF(0.10);
        p->setPen(Qt::NoPen);
        p->setBrush(c.surfaceContainerLow);
        p->drawRoundedRect(caja, 12, 12);
        p->setBrush(tinte);
        p->drawRoundedRect(caja, 12, 12);
    } else {
        p->fillRect(caja, c.surfaceContainerLow);
        p->fillRect(QRect(caja.left() + kMargenPedido, caja.bottom(), caja.width() - 2 * kMargenPedido, 1),
                    c.outlineVariant);
    }
    const QWidget* vista = opcion.widget;
    const QRect casilla = rectZona(r, f, ZonaPedido::casilla);
    pintarCasillaPedido(p, casilla,
                        f.esGrupo ? estadoGrupo(f.grupo) : (f.linea.marcado ? Qt::Checked : Qt::Unchecked),
                        vista);
    int x = casilla.right() + 10;
    int derechaTexto = r.right() - kMargenPedido;
    // The text stops at the leftmost visible control: the TXT button in a group, the minus in an
    // editable line, the quantity in a read-only one. The plus and the menu are not asked because
    // they lie right of the quantity.
    for (ZonaPedido z : {ZonaPedido::txt, ZonaPedido::compartir, ZonaPedido::menos, ZonaPedido::cantidad}) {
        const QRect zr = rectZona(r, f, z);
        if (zr.isValid()) derechaTexto = std::min(derechaTexto, zr.left());
    }
    const QFont fn = tema.fuente(RolTexto::tituloPequeno);
    const QFont fs = tema.fuente(RolTexto::cuerpoPequeno);
    if (f.esGrupo) {
        // Half of what is left over, (36 - 22) / 2 = 7, centres a 22-pixel icon in its button.
        const int m22 = (kBotonPedido - 22) / 2;
        iconoMaterial(QStringLiteral("description"), c.primary, 22)
            .paint(p, rectZona(r, f, ZonaPedido::txt).adjusted(m22, m22, -m22, -m22));
        iconoMaterial(QStringLiteral("share"), c.primary, 22)
            .paint(p, rectZona(r, f, ZonaPedido::compartir).adjusted(m22, m22, -m22, -m22));
        // In a very narrow view the difference goes negative, and a text width must not.
        const int ancho = std::max(0, derechaTexto - 8 - x);
        QFont negrita = fn;
        negrita.setBold(true);
        p->setFont(negrita);
        p->setPen(c.onSurface);
        p->drawText(QRect(x, caja.top() + 10, ancho, 22), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(negrita).elidedText(f.grupo.nombre, Qt::ElideRight, ancho));
        p->setFont(fs);
        p->setPen(c.onSurfaceVariant);
        p->drawText(QRect(x, caja.top() + 34, ancho, 18), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(fs).elidedText(resumenGrupo(f.grupo, verCosto), Qt::ElideRight, ancho));
        // This early exit needs its own restore to match the save above.
        p->restore();
        return;
    }
    // Miniatura.
    const QRect mini(x, caja.center().y() - 20, 40, 40);
    p->setPen(Qt::NoPen);
    p->setBrush(c.surfaceContainerHighest);
    p->drawRoundedRect(mini, 6, 6);
    const QString url = f.linea.imagenUrl.value_or(QString()).trimmed();
    QImage imagen;
    // Stays at fallida when there is no URL, since nothing is requested then.
    MiniaturasRemotas::Estado estado = MiniaturasRemotas::Estado::fallida;
    if (!url.isEmpty()) {
        // Rows are painted on the view's viewport, so that is the widget to refresh when the image
        // arrives. QPointer covers a view destroyed while the download is under way.
        auto* vistaLista = qobject_cast<QAbstractItemView*>(const_cast<QWidget*>(vista));
        QPointer<QWidget> vp = vistaLista ? vistaLista->viewport() : const_cast<QWidget*>(vista);
        estado = miniaturas_->pedir(
            urlImagenArticuloPantalla(url), QSize(80, 80), f.linea.nombreArticulo,
            const_cast<QWidget*>(vista),
            [vp] {
                if (vp) vp->update();
            },
            &imagen);
    }
    if (estado == MiniaturasRemotas::Estado::lista && !imagen.isNull()) {
        QPainterPath recorte;
        recorte.addRoundedRect(mini, 6, 6);
        p->setClipPath(recorte);
        // Scales until the square is covered, then draws the centre: a 160 by 80 image becomes 80
        // by 40, and 20 pixels are cut from each side.
        const QImage lleno =
            imagen.scaled(mini.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        p->drawImage(mini, lleno,
                     QRect((lleno.width() - mini.width()) / 2, (lleno.height() - mini.height()) / 2,
                           mini.width(), mini.height()));
        // The clip must go before the texts are drawn, or they would be cut to the thumbnail's
        // shape.
        p->setClipping(false);
    } else if (url.isEmpty() || estado == MiniaturasRemotas::Estado::fallida) {
        // One icon says there is no image, the other that it failed. While an image is still
        // loading neither branch runs and the plain square stays.
        iconoMaterial(url.isEmpty() ? QStringLiteral("inventory_2") : QStringLiteral("broken_image"),
                      c.onSurfaceVariant, 20)
            .paint(p, mini.adjusted(10, 10, -10, -10));
    }
    x = mini.right() + 10;
    const int ancho = std::max(0, derechaTexto - 8 - x);
    QFont nombre = fn;
    nombre.setStrikeOut(f.linea.marcado);
    p->setFont(nombre);
    p->setPen(f.linea.marcado ? c.onSurfaceVariant : c.onSurface);
    // The name is elided against two row widths less four average characters, because word wrap
    // rarely fills the first row. With 200 pixels and 7 per character the limit is 400 - 28 = 372.
    const QFontMetrics fmn(nombre);
    const QRect rn(x, caja.top() + 6, ancho, fmn.lineSpacing() * 2);
    // Dos renglones a lo más: lo que no cabe en ambos se corta con elipsis.
    p->drawText(
        rn, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
        fmn.elidedText(f.linea.nombreArticulo, Qt::ElideRight, ancho * 2 - fmn.averageCharWidth() * 4));
    p->setFont(fs);
    p->setPen(c.onSurfaceVariant);
    p->drawText(QRect(x, caja.bottom() - 22, ancho, 18), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(fs).elidedText(detalleLinea(f.linea, verCosto), Qt::ElideRight, ancho));
    QFont fc = tema.fuente(RolTexto::tituloPequeno);
    fc.setBold(true);
    p->setFont(fc);
    p->setPen(c.onSurface);
    const QString cantidad = VentaPedidoProveedorService::formatearCantidad(f.linea.cantidad);
    // Must be the same condition rectZona uses; otherwise the icons would be painted into invalid
    // rectangles.
    if (c_.editable && c_.editable()) {
        const int m22 = (kBotonPedido - 22) / 2;
        iconoMaterial(QStringLiteral("remove_circle_outline"), c.primary, 22)
            .paint(p, rectZona(r, f, ZonaPedido::menos).adjusted(m22, m22, -m22, -m22));
        iconoMaterial(QStringLiteral("add_circle_outline"), c.primary, 22)
            .paint(p, rectZona(r, f, ZonaPedido::mas).adjusted(m22, m22, -m22, -m22));
        iconoMaterial(QStringLiteral("more_vert"), c.onSurfaceVariant, 22)
            .paint(p, rectZona(r, f, ZonaPedido::menuLinea).adjusted(m22, m22, -m22, -m22));
        p->drawText(rectZona(r, f, ZonaPedido::cantidad), Qt::AlignCenter, cantidad);
    } else {
        p->drawText(rectZona(r, f, ZonaPedido::cantidad), Qt::AlignRight | Qt::AlignVCenter,
                    QStringLiteral("x ") + cantidad);
    }
    p->restore();
}

// A tap acts on release. Press and double click are consumed without effect, and other events go
// to the base delegate.
bool DelegadoLineasPedido::editorEvent(QEvent* evento, QAbstractItemModel* modelo,
                                       const QStyleOptionViewItem& opcion, const QModelIndex& indice) {
    if (evento->type() != QEvent::MouseButtonRelease)
        return evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::MouseButtonDblClick
                   ? true
                   : QStyledItemDelegate::editorEvent(evento, modelo, opcion, indice);
    const auto* raton = static_cast<QMouseEvent*>(evento);
    if (raton->button() != Qt::LeftButton) return false;
    const std::optional<FilaPedidoDetalle> registro = registroDeFila<FilaPedidoDetalle>(indice);
    if (!registro) return false;
    const FilaPedidoDetalle& f = *registro;
    const ZonaPedido z = zonaEn(opcion.rect, f, raton->position().toPoint());
    // The zone's rectangle goes along in the same coordinates as opcion.rect. The release counts
    // as handled even when no zone was hit.
    if (z != ZonaPedido::ninguna && c_.alTocar) c_.alTocar(f, z, rectZona(opcion.rect, f, z));
    return true;
}

} // namespace nuvra
