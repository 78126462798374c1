/*
 * Flattens the client groups into a single list of rows, headers and charges, and draws and
 * handles them with one delegate. The model supplies the text of each row, while the delegate
 * reads the whole record to paint it and to decide what a click means. Painting and hit-testing
 * share the same rectangle functions, so the areas drawn and the areas that respond move together.
 * A press starts a timer and remembers the row; either the timer fires first and reports a hold on
 * a header, or the release reports a tap, a button or the icon.
 */
#include "modulos/ventas/cobranza/cargos_auto/cargos_auto_lista.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace nuvra {

namespace {

constexpr int kMargenPanelCargos = 12;
constexpr int kIconoPanelCargos = 20;
constexpr int kMsMantenerPanelCargos = 500;

QFont fuentePanelCargos(const QFont& base, int px, QFont::Weight peso = QFont::Normal) {
    QFont f = base;
    f.setPixelSize(px);
    f.setWeight(peso);
    return f;
}

} // namespace

// An empty text means the row has no button: paint() then draws a chevron and editorEvent() treats
// the whole row as one tap area. Headers, and charges neither paused nor active with a payment
// coming up, fall in that case.
QString ElementoPanelCargosAuto::textoBoton() const {
    if (tipo != Tipo::cargo) return {};
    if (cargo.esActivo() && cargo.esPagoProximo) return QStringLiteral("Cobrar ya");
    if (cargo.esPausado()) return QStringLiteral("Continuar");
    return {};
}

// Meaningful only when textoBoton() is not empty, since every row that is not paused gets cobrarYa
// here, headers included.
AccionCargoAuto ElementoPanelCargosAuto::accionBoton() const {
    return cargo.esPausado() ? AccionCargoAuto::reanudar : AccionCargoAuto::cobrarYa;
}

// Two clients with 2 and 1 charges give five rows: header, charge, charge, header, charge. Charge
// rows also carry their group, so a callback can reach the client's data from either kind of row.
QList<ElementoPanelCargosAuto> elementosPanelCargosAuto(const QList<GrupoClienteCargosAuto>& grupos) {
    QList<ElementoPanelCargosAuto> r;
    for (const auto& g : grupos) {
        r.append(ElementoPanelCargosAuto{ElementoPanelCargosAuto::Tipo::cabecera, g, {}});
        for (const auto& c : g.cargos)
            r.append(ElementoPanelCargosAuto{ElementoPanelCargosAuto::Tipo::cargo, g, c});
    }
    return r;
}

// Empty when nothing adds up, for example when all the client's charges are paused; the header
// then leaves that space to the name.
QString mensualCabeceraCargosAuto(const GrupoClienteCargosAuto& grupo) {
    const double mensual = grupo.mensualEstimado();
    return mensual > 0 ? formatoMoneda(mensual) + QStringLiteral("/mes") : QString();
}

QVariant ModeloPanelCargosAuto::dato(const ElementoPanelCargosAuto& e, int rol) const {
    // Assistive technology gets the same text as the display role; other roles get an invalid
    // value.
    if (rol != Qt::DisplayRole && rol != Qt::AccessibleTextRole) return {};
    if (e.tipo == ElementoPanelCargosAuto::Tipo::cabecera)
        return nombreVisibleClienteCargosAuto(e.grupo.nombreCliente);
    return tituloFilaCargoAuto(e.cargo);
}

DelegadoPanelCargosAuto::DelegadoPanelCargosAuto(Acciones acciones, QObject* parent)
    : QStyledItemDelegate(parent)
    , acciones_(std::move(acciones)) {
    mantener_.setSingleShot(true);
    mantener_.setInterval(kMsMantenerPanelCargos);
    // The row is read again when the time is up, because it may have gone or changed since the
    // press; the persistent index follows it or becomes invalid. Only headers react to a hold, so
    // a charge pressed for longer still counts as a tap on release.
    connect(&mantener_, &QTimer::timeout, this, [this] {
        const std::optional<ElementoPanelCargosAuto> registro =
            registroDeFila<ElementoPanelCargosAuto>(QModelIndex(pulsado_));
        if (!registro) return;
        const ElementoPanelCargosAuto& e = *registro;
        if (e.tipo != ElementoPanelCargosAuto::Tipo::cabecera) return;
        // Marked before the callback runs, so the release that follows is swallowed instead of
        // also counting as a tap.
        mantenido_ = true;
        if (acciones_.alMantener) acciones_.alMantener(e);
    });
}

// In a row 400 px wide starting at 0, right() is 399, so the 28 px square starts at 399 - 12 - 28
// = 359. Painting, clicks and the tooltip all use it.
QRect DelegadoPanelCargosAuto::rectAbrirCinta(const QRect& fila) {
    return QRect(fila.right() - kMargenPanelCargos - 28, fila.center().y() - 14, 28, 28);
}

// The width follows the text, with 10 px to spare on each side, so both callers must pass the
// row's own textoBoton().
QRect DelegadoPanelCargosAuto::rectBoton(const QRect& fila, const QString& texto) {
    QFont f;
    f.setPixelSize(13);
    f.setWeight(QFont::DemiBold);
    const int ancho = QFontMetrics(f).horizontalAdvance(texto) + 20;
    return QRect(fila.right() - kMargenPanelCargos - ancho, fila.center().y() - 15, ancho, 30);
}

QSize DelegadoPanelCargosAuto::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const {
    const std::optional<ElementoPanelCargosAuto> e = registroDeFila<ElementoPanelCargosAuto>(indice);
    // A row without a record gets the height of a charge.
    const bool cabecera = e && e->tipo == ElementoPanelCargosAuto::Tipo::cabecera;
    return {opcion.rect.width(), cabecera ? kAltoCabecera : kAltoCargo};
}

void DelegadoPanelCargosAuto::paint(QPainter* p, const QStyleOptionViewItem& opcion,
                                    const QModelIndex& indice) const {
    const std::optional<ElementoPanelCargosAuto> registro = registroDeFila<ElementoPanelCargosAuto>(indice);
    // Returning before save() keeps the painter's saved states balanced.
    if (!registro) return;
    const ElementoPanelCargosAuto& e = *registro;
    const auto& c = AppTheme::actual().colores;
    const QRect r = opcion.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (e.tipo == ElementoPanelCargosAuto::Tipo::cabecera) {
        p->fillRect(r, c.surfaceContainerLow);
        p->fillRect(QRect(r.left(), r.top(), r.width(), 1), c.outlineVariant);
        const QRect abrir = rectAbrirCinta(r);
        iconoMaterial(QStringLiteral("receipt_long"), c.primary, 20).paint(p, abrir.adjusted(4, 4, -4, -4));
        // The header is laid out from right to left, and the name takes what remains. With the
        // icon at 359, derecha is 351; an amount 90 px wide starts at 261 and moves derecha to
        // 249, leaving the name 249 - 12 = 237 px before it is elided.
        int derecha = abrir.left() - 8;
        const QString mensual = mensualCabeceraCargosAuto(e.grupo);
        if (!mensual.isEmpty()) {
            const QFont f = fuentePanelCargos(opcion.font, 13, QFont::DemiBold);
            p->setFont(f);
            p->setPen(c.primary);
            const int ancho = QFontMetrics(f).horizontalAdvance(mensual);
            p->drawText(QRect(derecha - ancho, r.top(), ancho, r.height()), Qt::AlignVCenter, mensual);
            derecha -= ancho + 12;
        }
        const QFont f = fuentePanelCargos(opcion.font, 14, QFont::Bold);
        p->setFont(f);
        p->setPen(c.onSurface);
        const QRect nombre(r.left() + kMargenPanelCargos, r.top(), derecha - r.left() - kMargenPanelCargos,
                           r.height());
        p->drawText(nombre, Qt::AlignVCenter | Qt::AlignLeft,
                    QFontMetrics(f).elidedText(nombreVisibleClienteCargosAuto(e.grupo.nombreCliente),
                                               Qt::ElideRight, nombre.width()));
        // This early exit needs its own restore() to match the save() above.
        p->restore();
        return;
    }

    const CintaCargoAuto& cargo = e.cargo;
    QColor tono = c.onSurface;
    QString icono = QStringLiteral("repeat");
    // Paused is tested first and has its own look; the "block" icon is for the remaining charges
    // that are not in force. In both cases the icon shares the title's colour, while a charge in
    // force has its icon in the primary colour.
    if (cargo.esPausado()) {
        tono = c.tertiary;
        icono = QStringLiteral("pause_circle");
    } else if (!cargo.esVigente()) {
        tono = c.onSurfaceVariant;
        icono = QStringLiteral("block");
    }
    const int x = r.left() + kMargenPanelCargos + 8;
    iconoMaterial(icono, cargo.esPausado() || !cargo.esVigente() ? tono : c.primary, kIconoPanelCargos)
        .paint(p, QRect(x, r.center().y() - kIconoPanelCargos / 2, kIconoPanelCargos, kIconoPanelCargos));
    int derecha = r.right() - kMargenPanelCargos;
    const QString boton = e.textoBoton();
    // The button and the chevron take the same place at the right edge; whichever is drawn sets
    // where the texts must end.
    if (!boton.isEmpty()) {
        const QRect b = rectBoton(r, boton);
        p->setFont(fuentePanelCargos(opcion.font, 13, QFont::DemiBold));
        p->setPen(c.primary);
        p->drawText(b, Qt::AlignCenter, boton);
        derecha = b.left() - 8;
    } else {
        const QRect ch(derecha - 20, r.center().y() - 10, 20, 20);
        iconoMaterial(QStringLiteral("chevron_right"), c.onSurfaceVariant, 20).paint(p, ch);
        derecha = ch.left() - 8;
    }
    const int texto = x + kIconoPanelCargos + 12;
    // In a very narrow row the right limit can fall before the start of the text; the floor of 0
    // avoids a negative width.
    const int ancho = std::max(0, derecha - texto);
    const QFont ft = fuentePanelCargos(opcion.font, 14, QFont::Bold);
    p->setFont(ft);
    p->setPen(tono);
    p->drawText(QRect(texto, r.top() + 8, ancho, 22), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(ft).elidedText(tituloFilaCargoAuto(cargo), Qt::ElideRight, ancho));
    const QFont fs = fuentePanelCargos(opcion.font, 12);
    p->setFont(fs);
    p->setPen(c.onSurfaceVariant);
    p->drawText(QRect(texto, r.top() + 30, ancho, 20), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(fs).elidedText(subtituloFilaCargoAuto(cargo), Qt::ElideRight, ancho));
    // The dividing line starts under the text, not under the icon, and uses the last pixel row of
    // the item.
    p->fillRect(QRect(texto, r.bottom(), r.right() - texto, 1), c.outlineVariant);
    p->restore();
}

// The press only records the row and starts the wait; the action is decided on release. Returning
// true marks the event as handled, and other kinds of events go to the base class.
bool DelegadoPanelCargosAuto::editorEvent(QEvent* evento, QAbstractItemModel* modelo,
                                          const QStyleOptionViewItem& opcion, const QModelIndex& indice) {
    const auto tipo = evento->type();
    if (tipo != QEvent::MouseButtonPress && tipo != QEvent::MouseButtonRelease &&
        tipo != QEvent::MouseButtonDblClick)
        return QStyledItemDelegate::editorEvent(evento, modelo, opcion, indice);
    const auto* raton = static_cast<QMouseEvent*>(evento);
    if (raton->button() != Qt::LeftButton) return false;
    // Una copia: la acción puede recargar el modelo.
    const std::optional<ElementoPanelCargosAuto> registro = registroDeFila<ElementoPanelCargosAuto>(indice);
    if (!registro) return false;
    // A double click arrives in place of the second press. It records the row and clears the hold
    // mark but does not start the timer, so its release counts as another tap and cannot become a
    // hold.
    if (tipo != QEvent::MouseButtonRelease) {
        pulsado_ = indice;
        mantenido_ = false;
        if (tipo == QEvent::MouseButtonPress) mantener_.start();
        return true;
    }
    // Stopped before deciding anything, so that a hold cannot fire once the button is up.
    mantener_.stop();
    // A release after a hold, or on a row other than the pressed one, is consumed without any
    // action.
    if (mantenido_ || pulsado_ != QPersistentModelIndex(indice)) {
        mantenido_ = false;
        return true;
    }
    const ElementoPanelCargosAuto& e = *registro;
    const QPoint punto = raton->position().toPoint();
    if (e.tipo == ElementoPanelCargosAuto::Tipo::cabecera) {
        // The icon is tested first because it lies inside the header, whose remaining area counts
        // as a plain tap.
        if (rectAbrirCinta(opcion.rect).contains(punto)) {
            if (acciones_.alAbrirCinta) acciones_.alAbrirCinta(e);
        } else if (acciones_.alTocar) {
            acciones_.alTocar(e);
        }
        return true;
    }
    const QString boton = e.textoBoton();
    // The rectangle is computed from the same text that paint() uses, so the clickable area
    // follows the label's width.
    if (!boton.isEmpty() && rectBoton(opcion.rect, boton).contains(punto)) {
        if (acciones_.alBoton) acciones_.alBoton(e);
    } else if (acciones_.alTocar) {
        acciones_.alTocar(e);
    }
    return true;
}

// Only the icon in a header has its own tooltip; the record is not even read for other help
// events, which go to the base class.
bool DelegadoPanelCargosAuto::helpEvent(QHelpEvent* evento, QAbstractItemView* vista,
                                        const QStyleOptionViewItem& opcion, const QModelIndex& indice) {
    const std::optional<ElementoPanelCargosAuto> e =
        evento->type() == QEvent::ToolTip ? registroDeFila<ElementoPanelCargosAuto>(indice) : std::nullopt;
    if (e && e->tipo == ElementoPanelCargosAuto::Tipo::cabecera &&
        rectAbrirCinta(opcion.rect).contains(evento->pos())) {
        QToolTip::showText(evento->globalPos(), QStringLiteral("Abrir Cinta"), vista);
        return true;
    }
    return QStyledItemDelegate::helpEvent(evento, vista, opcion, indice);
}

} // namespace nuvra
