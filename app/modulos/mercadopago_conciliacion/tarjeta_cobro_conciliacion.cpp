/*
 * Draws each charge as a card and turns clicks on it into actions, without creating a widget per
 * button. The charge is first reduced to plain data, its texts and its list of allowed buttons,
 * and the delegate then paints from that. The buttons exist just as rectangles: painting and
 * clicking both calculate them with the same functions, so what is seen and what responds match.
 * The delegate keeps no state about the charges; it asks through acciones_ which one is being
 * processed and reports the chosen action through the same structure.
 */
#include "modulos/mercadopago_conciliacion/tarjeta_cobro_conciliacion.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "modulos/mercadopago_conciliacion/mercadopago_conciliacion_controller.h"
#include "modulos/ventas/cobranza/cinta/cinta_cargo_auto_fecha.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>

namespace nuvra {

namespace {

// Painting and the button rectangles share these measures, so changing one moves the drawing and
// the clickable area together.
constexpr int kMargenTarjetaMp = 14;
constexpr int kAltoBotonMp = 30;

// Without a weight the font keeps the one the theme gives that role.
QFont fuenteCobroMp(RolTexto rol, std::optional<QFont::Weight> peso = std::nullopt) {
    QFont f = AppTheme::actual().fuente(rol);
    if (peso) f.setWeight(*peso);
    return f;
}

// Converted to local time before splitting it, so that date and hour belong to the same local day.
// Without a moment it gives an empty text.
QString horaCobroMp(const std::optional<QDateTime>& momento) {
    if (!momento) return {};
    const QDateTime local = momento->toLocalTime();
    return fechaApi(local.date()) + u' ' + local.toString(QStringLiteral("HH:mm"));
}

} // namespace

// The order of this list is the order on the card from left to right, and its positions are the
// indices that rectsBotones, pintarTarjeta and editorEvent share. Refresh is offered in any state,
// so the list is never empty.
QList<BotonCobroConciliacionMp> botonesCobroConciliacionMp(const CobroTerminal& c) {
    QList<BotonCobroConciliacionMp> r{{AccionCobroConciliacionMp::refrescar, QStringLiteral("Refrescar")}};
    if (c.aprobado() && !c.aplicado)
        r << BotonCobroConciliacionMp{AccionCobroConciliacionMp::aplicar,
                                      c.origen == u"ABONO" ? QStringLiteral("Registrar abono")
                                                           : QStringLiteral("Ligar a venta")};
    if (c.pendiente())
        r << BotonCobroConciliacionMp{AccionCobroConciliacionMp::cancelar, QStringLiteral("Cancelar")};
    // The margin just under one cent absorbs rounding in the subtraction. With 500.00 charged and
    // 499.50 refunded, 0.50 remains and the button appears; a leftover of 0.005 counts as fully
    // refunded.
    if (c.cobrado() && c.monto - c.montoReembolsado > 0.009)
        r << BotonCobroConciliacionMp{AccionCobroConciliacionMp::reembolsar, QStringLiteral("Reembolsar")};
    return r;
}

// Gathers all the text and the status color of the card, so the drawing makes no decisions about
// the charge. With folio "A12" the title ends in "Abono a A12" or "Venta A12", depending on the
// origin.
TextosCobroConciliacionMp textosCobroConciliacionMp(const CobroTerminal& c) {
    const auto& colores = AppTheme::actual().colores;
    TextosCobroConciliacionMp t;
    const bool abono = c.origen == u"ABONO";
    QString liga;
    if (!c.folioVenta)
        liga = abono ? QStringLiteral("Abono (sin ligar)") : QStringLiteral("Venta (sin ligar)");
    else
        liga = (abono ? QStringLiteral("Abono a ") : QStringLiteral("Venta ")) + *c.folioVenta;
    t.titulo = formatoMoneda(c.monto) + QStringLiteral(u" · ") + liga;
    t.estado = estadoConciliacionMp(c);
    // This case goes before cobrado(): an approved charge not yet applied must stand out in
    // orange, and the green of the next branch would hide that it needs attention.
    if (c.aprobado() && !c.aplicado)
        t.colorEstado = QColor(0xEF, 0x6C, 0x00);
    else if (c.cobrado())
        t.colorEstado = QColor(0x38, 0x8E, 0x3C);
    else if (c.pendiente())
        t.colorEstado = colores.primary;
    else
        t.colorEstado = colores.error;

    // The folio is always there; each of the other pieces is added if it has a value, so the
    // separators never surround a gap. A card without a brand reads like "Tarjeta ****1234".
    QStringList detalle{QStringLiteral("Folio MP ") + c.folio()};
    if (c.tieneLast4())
        detalle << c.marcaTarjeta.value_or(QStringLiteral("Tarjeta")) + QStringLiteral(" ****") + *c.last4;
    if (c.comision) detalle << QStringLiteral(u"Comisión ") + formatoMoneda(*c.comision);
    if (c.neto) detalle << QStringLiteral("Neto ") + formatoMoneda(*c.neto);
    if (c.montoReembolsado > 0) detalle << QStringLiteral("Reembolsado ") + formatoMoneda(c.montoReembolsado);
    t.detalle = detalle.join(QStringLiteral(u" · "));

    // The approval time is preferred and the creation time stands in for charges that were not
    // approved. The terminal falls back to its identifier when it has no alias.
    QStringList origen{horaCobroMp(c.fechaAprobacion ? c.fechaAprobacion : c.fechaCreacion),
                       c.aliasTerminal.value_or(c.terminalId)};
    if (!c.nombreUsuario.value_or(QString()).isEmpty()) origen << *c.nombreUsuario;
    // value_or treats a missing text and an empty one alike, so the dereference happens with a
    // value present. The status detail is left out once the charge is collected.
    if (!c.detalleEstadoMp.value_or(QString()).isEmpty() && !c.cobrado()) origen << *c.detalleEstadoMp;
    t.origen = origen.join(QStringLiteral(u" · "));
    return t;
}

// The title serves as display text and for accessibility, and the user role gives the charge's id.
// The card is not painted from these roles: the delegate takes the whole record.
QVariant ModeloCobrosConciliacionMp::dato(const CobroTerminal& c, int rol) const {
    if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole) return textosCobroConciliacionMp(c).titulo;
    if (rol == Qt::UserRole) return c.idPagoTerminal;
    return {};
}

DelegadoCobroConciliacionMp::DelegadoCobroConciliacionMp(Acciones acciones, QObject* parent)
    : QStyledItemDelegate(parent)
    , acciones_(std::move(acciones)) {}

// The separation between cards is part of the row, at its bottom edge. Painting and clicking both
// go through here so that the gap is excluded in both.
QRect DelegadoCobroConciliacionMp::rectTarjeta(const QRect& renglon) {
    return renglon.adjusted(0, 0, 0, -kSeparacion);
}

QList<QRect> DelegadoCobroConciliacionMp::rectsBotones(const QRect& tarjeta, const CobroTerminal& cobro) {
    // This must be the same font used to paint the buttons, or the widths would not fit their
    // texts.
    const QFontMetrics fm(fuenteCobroMp(RolTexto::etiquetaGrande, QFont::Medium));
    QList<QRect> r;
    // With the card at left 0 and texts 60 and 80 wide, the first button starts at 14 - 8 = 6 and
    // is 84 wide, and the second starts at 6 + 84 + 4 = 94 and is 104 wide. The 24 extra leave 12
    // on each side of the text.
    int x = tarjeta.left() + kMargenTarjetaMp - 8;
    const int y = tarjeta.bottom() - 8 - kAltoBotonMp;
    for (const BotonCobroConciliacionMp& b : botonesCobroConciliacionMp(cobro)) {
        const int ancho = fm.horizontalAdvance(b.texto) + 24;
        r << QRect(x, y, ancho, kAltoBotonMp);
        x += ancho + 4;
    }
    return r;
}

void DelegadoCobroConciliacionMp::pintarTarjeta(QPainter* p, const QRect& tarjeta, const CobroTerminal& cobro,
                                                bool procesando, bool enfocada) {
    const auto& colores = AppTheme::actual().colores;
    // The painter is shared with the other rows, so the font, pen, brush and antialiasing changed
    // here are undone by the restore at the end.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    pintarTarjetaDeLista(p, tarjeta, enfocada);
    const TextosCobroConciliacionMp t = textosCobroConciliacionMp(cobro);
    const QRect interior = tarjeta.adjusted(kMargenTarjetaMp, 12, -kMargenTarjetaMp, -8);

    const QFont negrita = fuenteCobroMp(RolTexto::tituloMediano, QFont::Bold);
    p->setFont(negrita);
    const QFontMetrics fmEstado(negrita);
    // The status is measured first because it is drawn whole and the title gets what is left: with
    // 300 of width and a status of 90, the title has 300 - (90 + 12) = 198 and is cut with an
    // ellipsis beyond that.
    const int anchoEstado = fmEstado.horizontalAdvance(t.estado);
    const QRect linea1(interior.left(), interior.top(), interior.width(), fmEstado.height());
    p->setPen(t.colorEstado);
    p->drawText(linea1, Qt::AlignRight | Qt::AlignVCenter, t.estado);
    p->setPen(colores.onSurface);
    const QRect titulo = linea1.adjusted(0, 0, -(anchoEstado + 12), 0);
    p->drawText(titulo, Qt::AlignLeft | Qt::AlignVCenter,
                fmEstado.elidedText(t.titulo, Qt::ElideRight, titulo.width()));

    const QFont cuerpo = fuenteCobroMp(RolTexto::cuerpoMediano);
    const QFontMetrics fm(cuerpo);
    p->setFont(cuerpo);
    // The text lines go down from the top according to each font's height, while the buttons are
    // placed from the bottom edge. kAltoTarjeta has to leave room for both.
    const QRect linea2(interior.left(), linea1.bottom() + 6, interior.width(), fm.height());
    p->drawText(linea2, Qt::AlignLeft | Qt::AlignVCenter,
                fm.elidedText(t.detalle, Qt::ElideRight, linea2.width()));
    const QFont pequena = fuenteCobroMp(RolTexto::cuerpoPequeno);
    const QFontMetrics fmPequena(pequena);
    p->setFont(pequena);
    p->setPen(colores.onSurfaceVariant);
    const QRect linea3(interior.left(), linea2.bottom() + 4, interior.width(), fmPequena.height());
    p->drawText(linea3, Qt::AlignLeft | Qt::AlignVCenter,
                fmPequena.elidedText(t.origen, Qt::ElideRight, linea3.width()));

    if (procesando) {
        // La barra delgada de "trabajando" en lugar de los botones.
        const QRect barra(interior.left(), tarjeta.bottom() - 8 - kAltoBotonMp / 2 - 2, interior.width(), 4);
        p->setPen(Qt::NoPen);
        QColor fondo = colores.primary;
        fondo.setAlphaF(0.25);
        p->setBrush(fondo);
        p->drawRoundedRect(barra, 2, 2);
        p->setBrush(colores.primary);
        // The filled part is a fixed third of the bar, not a measure of progress: 100 of 300.
        p->drawRoundedRect(QRect(barra.left(), barra.top(), barra.width() / 3, barra.height()), 2, 2);
    } else {
        p->setFont(fuenteCobroMp(RolTexto::etiquetaGrande, QFont::Medium));
        p->setPen(colores.primary);
        // Both lists come from the same charge and the same function, so they have equal length
        // and order and one index serves for both.
        const QList<BotonCobroConciliacionMp> botones = botonesCobroConciliacionMp(cobro);
        const QList<QRect> rects = rectsBotones(tarjeta, cobro);
        for (qsizetype i = 0; i < botones.size(); ++i)
            p->drawText(rects[i], Qt::AlignCenter, botones[i].texto);
    }
    p->restore();
}

void DelegadoCobroConciliacionMp::paint(QPainter* p, const QStyleOptionViewItem& opcion,
                                        const QModelIndex& indice) const {
    const std::optional<CobroTerminal> registro = registroDeFila<CobroTerminal>(indice);
    if (!registro) return;
    const CobroTerminal& c = *registro;
    // The callback is optional; without it no card is busy. An empty optional never equals an id,
    // so the comparison below needs no separate check.
    const std::optional<qint64> enProceso = acciones_.procesando ? acciones_.procesando() : std::nullopt;
    const bool enfocada = (opcion.state & QStyle::State_HasFocus) && (opcion.state & QStyle::State_Selected);
    pintarTarjeta(p, rectTarjeta(opcion.rect), c, enProceso == c.idPagoTerminal, enfocada);
}

// Every row has the same height whatever the charge contains, which is why long texts are cut
// instead of wrapped.
QSize DelegadoCobroConciliacionMp::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex&) const {
    return QSize(opcion.rect.width(), kAltoTarjeta + kSeparacion);
}

bool DelegadoCobroConciliacionMp::editorEvent(QEvent* evento, QAbstractItemModel* modelo,
                                              const QStyleOptionViewItem& opcion, const QModelIndex& indice) {
    // The action fires on releasing the button; the press and the remaining events keep the base
    // class behavior.
    if (evento->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(evento, modelo, opcion, indice);
    const auto* raton = static_cast<QMouseEvent*>(evento);
    if (raton->button() != Qt::LeftButton) return false;
    // Una copia: la acción puede recargar el modelo.
    const std::optional<CobroTerminal> registro = registroDeFila<CobroTerminal>(indice);
    if (!registro) return false;
    const CobroTerminal& c = *registro;
    const std::optional<qint64> enProceso = acciones_.procesando ? acciones_.procesando() : std::nullopt;
    // A busy card shows the bar instead of buttons, so the click is consumed without looking for
    // one. Clicks on other cards still go through to alPulsar.
    if (enProceso == c.idPagoTerminal) return true;
    const QPoint punto = raton->position().toPoint();
    const QList<BotonCobroConciliacionMp> botones = botonesCobroConciliacionMp(c);
    const QList<QRect> rects = rectsBotones(rectTarjeta(opcion.rect), c);
    // The 4 pixels between buttons and the rest of the card belong to no rectangle: a click there
    // ends in false, as not handled. On a button it ends in true even if no callback was given.
    for (qsizetype i = 0; i < botones.size(); ++i) {
        if (!rects[i].contains(punto)) continue;
        if (acciones_.alPulsar) acciones_.alPulsar(botones[i].accion, c);
        return true;
    }
    return false;
}

} // namespace nuvra
