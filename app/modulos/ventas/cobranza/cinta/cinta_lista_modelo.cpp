/*
 * Turns the tape's sections, sale lines and movements into a flat list of drawable rows, and
 * paints them. The builder functions decide which rows exist and in what order; the model then
 * gives them all a common amount width and serves them whole through one role. The delegate takes
 * each row back from that role, asks it for its height and paints it according to its type.
 * Measuring and painting share the same style helpers, so a change of size or weight in a row has
 * to go through them or the amounts stop fitting their column.
 */
#include "modulos/ventas/cobranza/cinta/cinta_lista_modelo.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "modulos/ventas/cobranza/cinta/monto_cinta_alineado.h"
#include "modulos/ventas/cobranza/cinta/parsear_renglon_cinta.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace nuvra {

namespace {

// Left margin before the amount. Movements use it for the checkbox, and read-only and summary rows
// leave it blank so that the amounts of all three start at the same x.
constexpr int kCeldaInicialCinta = 20;
// Space kept at the right edge of a movement that is neither invoiced nor reserved, with or
// without the drag handle in it.
constexpr int kCeldaFinalCinta = 22;
constexpr int kAltoRenglonCinta = 18;
constexpr int kAltoDestacadoCinta = 22;
constexpr int kAltoResumenCinta = 16;
constexpr int kAltoTotalCinta = 26;
constexpr int kLetraCinta = 12;
constexpr int kLetraNotaCinta = 11;
const QColor kVerdeFacturadoCinta(0x2E, 0x7D, 0x32);
const QColor kAzulDescuentoCinta(0x15, 0x65, 0xC0);

EstiloTexto estiloCinta(qreal tamano, int peso, const QColor& color) {
    EstiloTexto e;
    e.tamano = tamano;
    e.peso = peso;
    e.color = color;
    return e;
}

ElementoListaCinta elementoTipoCinta(ElementoListaCinta::Tipo tipo, const QString& texto) {
    ElementoListaCinta e;
    e.tipo = tipo;
    e.texto = texto;
    return e;
}

// The text is copied out of the line as well, because the model serves that field for display and
// accessibility without looking at the row type.
ElementoListaCinta elementoLecturaCinta(const RenglonVentaCinta& r) {
    ElementoListaCinta e;
    e.tipo = ElementoListaCinta::Tipo::lectura;
    e.lectura = r;
    e.texto = r.texto;
    return e;
}

// Matches by prefix, ignoring case and outer spaces: "Subtotal", "SUBTOTAL" and "Subtotal
// Abarrotes" all qualify. It decides weight and color in the summary rows.
bool esSubtotalCinta(const QString& etiqueta) {
    return etiqueta.trimmed().toLower().startsWith(QStringLiteral("subtotal"));
}

// Draws a single line, cut with an ellipsis at the width of the rectangle. The italics are set
// before measuring so that the cut is computed with the same font that is drawn.
void textoCinta(QPainter& p, const QRectF& r, const QString& texto, const EstiloTexto& estilo,
                Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignVCenter, bool cursiva = false) {
    QFont f = estilo.fuente();
    f.setItalic(cursiva);
    p.setFont(f);
    p.setPen(estilo.color);
    const QFontMetrics fm(f);
    p.drawText(r, int(alineacion), fm.elidedText(texto, Qt::ElideRight, int(r.width())));
}

// Estimates how many lines a note takes when wrapped, from the height of its box divided by the
// line spacing and rounded up: 28 over 14 gives 2. The result stays between 1 and 3, so a longer
// note gets the height of three lines. The minimums of 40 for the width and 1 for the spacing
// avoid a useless box and a division by zero.
int lineasNotaCinta(const QString& texto, int ancho) {
    QFont f = estiloCinta(kLetraNotaCinta, 400, {}).fuente();
    f.setItalic(true);
    const QFontMetrics fm(f);
    const QRect caja = fm.boundingRect(QRect(0, 0, qMax(40, ancho), 1000), Qt::TextWordWrap, texto);
    return qBound(1, int(std::ceil(caja.height() / double(qMax(1, fm.lineSpacing())))), 3);
}

// A row that has not been given a common width yet falls back to the standard one.
int anchoMontoCinta(const ElementoListaCinta& e) {
    return e.anchoMonto > 0 ? e.anchoMonto : MontoCintaAlineado::ancho;
}

// El estilo del monto de cada clase de renglón: lo usan el dibujo y la medida de la columna.
EstiloTexto estiloMontoLecturaCinta(const RenglonVentaCinta& r, const QColor& color) {
    return estiloCinta(r.destacado ? 14 : kLetraCinta, r.destacado ? 800 : 600, color);
}

qreal tamanoResumenCinta(const ElementoListaCinta& e) {
    return e.total ? 14 : kLetraCinta;
}

// The three conditions are joined before the choice: total, discount or subtotal gives 900, and
// the rest 700. The painter also compares against 900 to decide the weight of the label.
int pesoMontoResumenCinta(const ElementoListaCinta& e) {
    return e.total || e.descuento || esSubtotalCinta(e.texto) ? 900 : 700;
}

// Places things from both ends: checkbox and amount advance from the left, document, lock and
// repeat mark from the right, and the concept takes what remains in the middle. That is why the
// text is drawn last, when both limits are known.
void pintarMovimientoCinta(QPainter& p, const QRect& rect, const ElementoListaCinta& e) {
    const auto& c = AppTheme::actual().colores;
    const CintaCxcMovimiento& m = e.movimiento;
    if (e.editando) {
        QColor tinte = c.primaryContainer;
        tinte.setAlpha(110);
        p.fillRect(rect, tinte);
    }
    int x = rect.left();
    // La celda inicial: la casilla del modo de facturar.
    if (e.modoFacturar) {
        // Amounts up to 0.009 count as zero, so a charge of 0.01 can be invoiced while payments,
        // zeros and rounding remnants cannot. Already invoiced or reserved movements are excluded
        // too.
        const bool facturable = m.monto > 0.009 && !m.estaFacturado() && !m.estaReservado();
        QColor color = c.onSurface;
        color.setAlpha(97);
        if (facturable) color = c.primary;
        const QRectF caja(x + 4, rect.top() + 3, 12, 12);
        // The pen, brush and antialiasing set for the checkbox must not reach the amount and the
        // texts drawn afterwards.
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(color, 1.4));
        // Three looks: a filled box with a tick if selected, an empty box if it can be chosen, and
        // a dash if it cannot.
        if (e.seleccionado) {
            p.setBrush(color);
            p.drawRoundedRect(caja, 2, 2);
            p.setPen(QPen(c.onPrimary, 1.6));
            p.drawPolyline(QList<QPointF>{caja.topLeft() + QPointF(2.5, 6), caja.topLeft() + QPointF(5, 8.5),
                                          caja.topLeft() + QPointF(9.5, 3.5)});
        } else if (facturable) {
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(caja, 2, 2);
        } else {
            p.drawLine(QPointF(caja.left() + 2, caja.center().y()),
                       QPointF(caja.right() - 2, caja.center().y()));
        }
        p.restore();
    }
    // Advances even outside the invoicing mode, so switching modes does not shift the amounts.
    x += kCeldaInicialCinta;
    const QRectF celdaMonto(x, rect.top(), anchoMontoCinta(e), rect.height());
    // The underline goes on the last movement, which sits right above the subtotal row.
    pintarMontoCinta(p, celdaMonto, partesMontoCinta(m.monto), estiloCinta(kLetraCinta, 700, c.onSurface),
                     {.subrayar = e.ultimo});
    x += anchoMontoCinta(e) + 6;

    // De derecha a izquierda: la celda final, luego la marca del cargo automático.
    int derecha = rect.right();
    // Invoiced takes priority over reserved when choosing the mark: green with "F-" before the
    // number, or the theme's tertiary color with "#".
    const bool bloqueado = m.estaFacturado() || m.estaReservado();
    if (bloqueado) {
        const bool facturado = m.estaFacturado();
        const QString doc =
            (facturado ? QStringLiteral("F-") : QStringLiteral("#")) + m.folioFactura.trimmed();
        const QColor color = facturado ? kVerdeFacturadoCinta : c.tertiary;
        const EstiloTexto estilo = estiloCinta(kLetraNotaCinta, 600, color);
        const int anchoDoc = QFontMetrics(estilo.fuente()).horizontalAdvance(doc) + 2;
        textoCinta(p, QRectF(derecha - anchoDoc, rect.top(), anchoDoc, rect.height()), doc, estilo);
        // With the right edge at 300 and a document 30 wide, the limit drops to 268, the lock
        // takes 256 to 268 and the limit ends at 254; a repeat mark would bring it to 238.
        derecha -= anchoDoc + 2;
        iconoMaterial(QStringLiteral("lock"), color, 12)
            .paint(&p, QRect(derecha - 12, rect.top() + 3, 12, 12));
        derecha -= 14;
    } else if (e.modoFacturar) {
        // There is no drag handle while invoicing, but its space is kept so the concept is cut at
        // the same point in both modes.
        derecha -= kCeldaFinalCinta;
    } else {
        iconoMaterial(QStringLiteral("drag_indicator"), c.outline, 14)
            .paint(&p, QRect(derecha - 18, rect.top() + 2, 14, 14));
        derecha -= kCeldaFinalCinta;
    }
    // A missing id and a zero are treated alike: no mark.
    if (m.idCargoAuto.value_or(0) > 0) {
        iconoMaterial(QStringLiteral("repeat"), c.primary, 12)
            .paint(&p, QRect(derecha - 14, rect.top() + 3, 12, 12));
        derecha -= 16;
    }
    // In a very narrow row the right limit can fall before the start of the text; the width then
    // stays at zero instead of going negative.
    textoCinta(p, QRectF(x, rect.top(), qMax(0, derecha - x), rect.height()), e.texto,
               estiloCinta(kLetraCinta, 400, c.onSurfaceVariant));
}

// A note takes the full width after the margin and wraps, without an amount; the other lines have
// an amount and a text cut to one line. The amount width arrives as a parameter because the line
// itself does not know the common column.
void pintarLecturaCinta(QPainter& p, const QRect& rect, const RenglonVentaCinta& r, int anchoMonto) {
    const auto& c = AppTheme::actual().colores;
    const int x = rect.left() + kCeldaInicialCinta;
    if (r.esNota) {
        QFont f = estiloCinta(kLetraNotaCinta, r.destacado ? 700 : 400, {}).fuente();
        f.setItalic(true);
        p.setFont(f);
        p.setPen(c.onSurfaceVariant);
        p.drawText(QRect(x, rect.top() + 1, rect.right() - x, rect.height() - 2),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, r.texto);
        return;
    }
    const QRectF celda(x, rect.top(), anchoMonto, rect.height());
    pintarMontoCinta(p, celda, partesMontoCinta(r.monto), estiloMontoLecturaCinta(r, c.onSurface),
                     {.subrayar = r.subrayar, .lineaSuperior = r.lineaSuperior});
    const int xt = x + anchoMonto + 6;
    textoCinta(p, QRectF(xt, rect.top(), rect.right() - xt, rect.height()), r.texto,
               r.destacado ? estiloCinta(13, 800, c.onSurface)
                           : estiloCinta(kLetraCinta, 400, c.onSurfaceVariant));
}

void pintarResumenCinta(QPainter& p, const QRect& rect, const ElementoListaCinta& e) {
    const auto& c = AppTheme::actual().colores;
    QColor color = c.onSurface;
    const int pesoMonto = pesoMontoResumenCinta(e);
    // The label follows the amount only when it is at the heaviest weight; an ordinary row has an
    // amount of 700 next to a label of 400.
    const int pesoTexto = pesoMonto == 900 ? 900 : 400;
    QColor colorTexto = c.onSurfaceVariant;
    const qreal tamano = tamanoResumenCinta(e);
    // The order sets the priority: total, then discount, then subtotal. The first two color both
    // amount and label, while a subtotal only darkens its label.
    if (e.total)
        color = colorTexto = c.error;
    else if (e.descuento)
        color = colorTexto = kAzulDescuentoCinta;
    else if (esSubtotalCinta(e.texto))
        colorTexto = c.onSurface;
    // El total deja un poco de aire arriba y abajo.
    const QRect fila = e.total ? rect.adjusted(0, 3, 0, -3) : rect;
    const int x = fila.left() + kCeldaInicialCinta;
    pintarMontoCinta(p, QRectF(x, fila.top(), anchoMontoCinta(e), fila.height()), partesMontoCinta(e.monto),
                     estiloCinta(tamano, pesoMonto, color),
                     {.subrayar = e.subrayar, .lineaSuperior = e.total});
    const int xt = x + anchoMontoCinta(e) + 6;
    textoCinta(p, QRectF(xt, fila.top(), fila.right() - xt, fila.height()), e.texto,
               estiloCinta(tamano, pesoTexto, colorTexto));
}

} // namespace

// The height depends on the width just for notes, which may wrap: 18, 32 or 46 for one, two or
// three lines. The margin is subtracted first because the note is painted after it; measuring with
// the full width could give one line too few.
int ElementoListaCinta::alto(int ancho) const {
    switch (tipo) {
    case Tipo::titulo:
        return 24;
    case Tipo::lectura:
        if (lectura.esNota) return 4 + 14 * lineasNotaCinta(lectura.texto, ancho - kCeldaInicialCinta);
        return lectura.destacado ? kAltoDestacadoCinta : kAltoRenglonCinta;
    case Tipo::resumen:
        return total ? kAltoTotalCinta : kAltoResumenCinta;
    case Tipo::separador:
    case Tipo::nota:
    case Tipo::movimiento:
        return kAltoRenglonCinta;
    case Tipo::aviso:
        return 72;
    }
    return kAltoRenglonCinta;
}

ElementoListaCinta elementoResumenCinta(double monto, const QString& etiqueta, bool total, bool descuento,
                                        bool subrayar) {
    ElementoListaCinta e = elementoTipoCinta(ElementoListaCinta::Tipo::resumen, etiqueta);
    e.monto = monto;
    e.total = total;
    e.descuento = descuento;
    e.subrayar = subrayar;
    return e;
}

// For each section it adds the title, its lines and the closing amounts, with a separator before
// every section but the first. With no sections there is a single notice and nothing else.
QList<ElementoListaCinta> elementosResumenCinta(const QList<SeccionResumenCinta>& secciones) {
    using T = ElementoListaCinta::Tipo;
    QList<ElementoListaCinta> l;
    if (secciones.isEmpty()) {
        l << elementoTipoCinta(T::aviso, QStringLiteral("Sin deudas registradas"));
        return l;
    }
    for (qsizetype i = 0; i < secciones.size(); ++i) {
        const SeccionResumenCinta& s = secciones[i];
        if (i > 0) l << elementoTipoCinta(T::separador, QStringLiteral("-------"));
        l << elementoTipoCinta(T::titulo, s.titulo);
        // A section without lines gets a note, so its title is not left directly above the totals.
        if (s.renglones.isEmpty()) {
            RenglonVentaCinta vacio;
            vacio.esNota = true;
            vacio.texto = QStringLiteral("(sin renglones)");
            l << elementoLecturaCinta(vacio);
        }
        for (const auto& r : s.renglones)
            l << elementoLecturaCinta(r);
        // Sale sections end here, without closing amounts, the same rule the shared text follows.
        // As it skips the rest of the loop, anything meant for all sections has to go before it.
        if (s.titulo.trimmed().toLower().startsWith(QStringLiteral("venta"))) continue;
        if (s.aplicaIva) {
            // Without a subtotal of its own, it is the amount minus the tax: 232 with 32 of IVA
            // shows 200. The total row shows the section's amount as it is.
            l << elementoResumenCinta(s.subtotal.value_or(s.monto - s.ivaMonto), QStringLiteral("Subtotal"));
            l << elementoResumenCinta(s.ivaMonto, QStringLiteral("IVA 16%"));
            l << elementoResumenCinta(s.monto, QStringLiteral("Total ") + s.titulo, true);
        } else {
            l << elementoResumenCinta(s.monto, QStringLiteral("Subtotal ") + s.titulo);
        }
    }
    return l;
}

QList<ElementoListaCinta> elementosVentaCinta(const QList<RenglonVentaCinta>& renglones) {
    QList<ElementoListaCinta> l;
    l << elementoTipoCinta(ElementoListaCinta::Tipo::nota,
                           QStringLiteral("Venta del sistema (solo lectura). Para cobrarla, usa Abonar en Cobranza."));
    for (const auto& r : renglones)
        l << elementoLecturaCinta(r);
    return l;
}

// Copies each movement into its row together with the state needed to paint it, so the delegate
// does not have to consult the controller. When editing, selection or mode changes, the list has
// to be built again for the change to be seen.
QList<ElementoListaCinta> elementosSubgrupoCinta(const QList<CintaCxcMovimiento>& movimientos,
                                                 const EstadoSubgrupoCinta& estado) {
    QList<ElementoListaCinta> l;
    if (movimientos.isEmpty()) {
        l << elementoTipoCinta(ElementoListaCinta::Tipo::aviso,
                               QStringLiteral(u"Escribe abajo un renglón\nej. 200 recarga may 23 junio"));
        return l;
    }
    // One row more than the movements, for the subtotal at the end.
    l.reserve(movimientos.size() + 1);
    for (qsizetype i = 0; i < movimientos.size(); ++i) {
        const CintaCxcMovimiento& m = movimientos[i];
        ElementoListaCinta e;
        e.tipo = ElementoListaCinta::Tipo::movimiento;
        e.movimiento = m;
        e.texto = conceptoVisibleCinta(m.concepto, m.textoCaptura);
        e.posicion = int(i);
        // The optional is checked before it is read: with nothing being edited, no row is marked.
        e.editando = estado.editando && *estado.editando == m.idMovimiento;
        e.ultimo = i == movimientos.size() - 1;
        e.modoFacturar = estado.modoFacturar;
        e.seleccionado = estado.seleccion.contains(m.idMovimiento);
        l << e;
    }
    RenglonVentaCinta subtotal;
    // The subtotal comes already computed in the state and is not added up here, so the caller
    // must keep it in step with the movements it passes.
    subtotal.monto = estado.subtotal;
    subtotal.texto = QStringLiteral("SUBTOTAL");
    l << elementoLecturaCinta(subtotal);
    return l;
}

// Splits the sections by sign into debts and discounts and writes debts, subtotal, discounts and
// total, in that order. With 500, 300 and -100 the subtotal is 800 and the -100 goes below it. The
// total is the one received, not one computed here. The lists hold pointers into "secciones",
// valid because that list is not modified while they are in use.
QList<ElementoListaCinta> renglonesPieCuentaResumen(const QList<SeccionResumenCinta>& secciones,
                                                    double total) {
    QList<const SeccionResumenCinta*> deudas;
    QList<const SeccionResumenCinta*> descuentos;
    double sumaDeudas = 0;
    double sumaDescuentos = 0;
    for (const auto& s : secciones) {
        // Sections between -0.009 and 0.009 are taken as zero and appear on neither side.
        if (s.monto > 0.009) {
            deudas << &s;
            sumaDeudas += s.monto;
        } else if (s.monto < -0.009) {
            descuentos << &s;
            sumaDescuentos += std::fabs(s.monto);
        }
    }
    const bool hayDescuentos = sumaDescuentos > 0.009;
    QList<ElementoListaCinta> l;
    for (qsizetype i = 0; i < deudas.size(); ++i)
        l << elementoResumenCinta(deudas[i]->monto, deudas[i]->titulo, false, false,
                                  hayDescuentos && i == deudas.size() - 1);
    if (hayDescuentos) {
        l << elementoResumenCinta(sumaDeudas, QStringLiteral("Subtotal"));
        for (const auto* s : descuentos)
            l << elementoResumenCinta(s->monto, s->titulo, false, true);
    }
    l << elementoResumenCinta(total, QStringLiteral("Total"), true);
    return l;
}

// Looks for the widest amount in a first pass and gives that width to all the rows in a second
// one, so the texts line up. Each amount is measured with the size and weight it will be painted
// with; if they differed, a long amount could overflow its column.
void igualarAnchoMontosCinta(QList<ElementoListaCinta>& elementos) {
    using T = ElementoListaCinta::Tipo;
    // The standard width is the minimum: short amounts do not narrow the column.
    int ancho = MontoCintaAlineado::ancho;
    for (const auto& e : elementos) {
        // Notes have no amount and stay out of the measurement, as do titles, separators and
        // notices, although they all receive the width in the end.
        if (e.tipo == T::movimiento)
            ancho = qMax(ancho, anchoCeldaMontoCinta(partesMontoCinta(e.movimiento.monto),
                                                     estiloCinta(kLetraCinta, 700, {})));
        else if (e.tipo == T::lectura && !e.lectura.esNota)
            ancho = qMax(ancho, anchoCeldaMontoCinta(partesMontoCinta(e.lectura.monto),
                                                     estiloMontoLecturaCinta(e.lectura, {})));
        else if (e.tipo == T::resumen)
            ancho =
                qMax(ancho,
                     anchoCeldaMontoCinta(partesMontoCinta(e.monto),
                                          estiloCinta(tamanoResumenCinta(e), pesoMontoResumenCinta(e), {})));
    }
    for (auto& e : elementos)
        e.anchoMonto = ancho;
}

// Replaces the whole list. The widths are settled before the reset begins, so the views never read
// rows with the column half adjusted.
void ModeloListaCinta::poner(QList<ElementoListaCinta> elementos) {
    igualarAnchoMontosCinta(elementos);
    beginResetModel();
    elementos_ = std::move(elementos);
    endResetModel();
}

int ModeloListaCinta::rowCount(const QModelIndex& padre) const {
    // It is a flat list: a valid parent is a row, and rows have no children.
    return padre.isValid() ? 0 : int(elementos_.size());
}

QVariant ModeloListaCinta::data(const QModelIndex& indice, int rol) const {
    if (!indice.isValid() || indice.row() >= elementos_.size()) return {};
    if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole) return elementos_[indice.row()].texto;
    // The whole row travels as a copy inside the QVariant, and the delegate gets it back from
    // there.
    if (rol == kRolRegistro) return QVariant::fromValue(elementos_[indice.row()]);
    return {};
}

// Paints a row from its data alone, without needing the model or an index. The painter is saved
// and restored around it, so fonts, pens and hints do not carry over to the next row.
void DelegadoListaCinta::pintar(QPainter& p, const QRect& rect, const ElementoListaCinta& e) {
    using T = ElementoListaCinta::Tipo;
    const auto& c = AppTheme::actual().colores;
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    switch (e.tipo) {
    case T::titulo:
        textoCinta(p, QRectF(rect.adjusted(4, 4, -4, 0)), e.texto, estiloCinta(13, 700, c.onSurface));
        break;
    case T::lectura:
        pintarLecturaCinta(p, rect, e.lectura, anchoMontoCinta(e));
        break;
    case T::resumen:
        pintarResumenCinta(p, rect, e);
        break;
    case T::separador:
        textoCinta(p, QRectF(rect), e.texto, estiloCinta(kLetraCinta, 400, c.outline), Qt::AlignCenter);
        break;
    case T::nota:
        textoCinta(p, QRectF(rect.adjusted(4, 0, -4, 0)), e.texto,
                   estiloCinta(kLetraNotaCinta, 400, c.onSurfaceVariant));
        break;
    case T::movimiento:
        pintarMovimientoCinta(p, rect, e);
        break;
    case T::aviso: {
        // Notices are drawn without the single-line helper because their text may contain a line
        // break, which has to be respected and not cut with an ellipsis.
        const EstiloTexto estilo = estiloCinta(kLetraCinta, 400, c.onSurfaceVariant);
        p.setFont(estilo.fuente());
        p.setPen(estilo.color);
        p.drawText(rect, Qt::AlignCenter, e.texto);
        break;
    }
    }
    p.restore();
}

void DelegadoListaCinta::paint(QPainter* p, const QStyleOptionViewItem& opcion,
                               const QModelIndex& indice) const {
    const std::optional<ElementoListaCinta> e = registroDeFila<ElementoListaCinta>(indice);
    // An index without a row record paints nothing; the size below answers with the ordinary row
    // height in that case.
    if (!e) return;
    pintar(*p, opcion.rect, *e);
}

QSize DelegadoListaCinta::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const {
    const std::optional<ElementoListaCinta> e = registroDeFila<ElementoListaCinta>(indice);
    if (!e) return {0, kAltoRenglonCinta};
    // Before the view has a width the rectangle may be empty, so 400 is assumed. The same figure
    // is used to wrap the notes, and their height is right only for that width.
    const int ancho = opcion.rect.width() > 0 ? opcion.rect.width() : 400;
    return {ancho, e->alto(ancho)};
}

} // namespace nuvra
