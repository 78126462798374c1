/*
 * Draws each client of the list as a card and turns clicks on it into callbacks supplied by the
 * owner of the delegate. ClienteListTile holds the stateless rules: which buttons a client gets,
 * their labels, icons and colours, and the text of the data line. The delegate's paint,
 * editorEvent and helpEvent each recompute the button list with accionesDeFila and place it with
 * rectBoton, so a button's index means the same thing in all three. Clicking the card outside its
 * buttons runs the expediente action.
 */
#include "modulos/clientes/listar_clientes/cliente_list_tile.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "marco/texto.h"
#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QToolTip>

namespace nuvra {

namespace {

constexpr int kRellenoTile = 12;
constexpr int kAvatarTile = 40;
// The button square is the click target and the icon is centred in it, leaving (32 - 20) / 2 = 6
// pixels on each side.
constexpr int kBotonTile = 32;
constexpr int kIconoTile = 20;

const QColor kRojoTile{0xDC, 0x26, 0x26};
const QColor kRojoClaroTile{0xFE, 0xE2, 0xE2};
const QColor kTurquesaTile{0x0E, 0x8F, 0xA8};
const QColor kVerdeWhatsappTile{0x25, 0xD3, 0x66};
const QColor kNeutroClaroTile{0x3D, 0x5A, 0x6C};
const QColor kNeutroOscuroTile{0x8A, 0x9B, 0xAA};
// Las iniciales van sobre cian claro en los dos temas, con letra oscura para que se lean.
const QColor kCianAvatarTile{0xCF, 0xF4, 0xFA};
const QColor kTextoAvatarTile{0x0B, 0x4F, 0x5C};

// Pixel sizes keep the text in step with the fixed line heights and offsets that paint uses.
QFont fuenteTile(const QFont& base, int px, QFont::Weight peso = QFont::Normal) {
    QFont f = base;
    f.setPixelSize(px);
    f.setWeight(peso);
    return f;
}

QColor colorMetaTile(bool oscuro) {
    return oscuro ? QColor(0x94, 0xA3, 0xB8) : QColor(0x5B, 0x6B, 0x7F);
}

// Leaves the gap between cards at the bottom of the row: a 108-pixel row holds a 102-pixel card.
// Both painting and hit testing start from this rectangle.
QRect rectTarjetaTile(const QRect& fila) {
    return fila.adjusted(0, 0, 0, -DelegadoClienteListTile::kSeparacion);
}

} // namespace

// Returns a reference to the stored callback, possibly an empty one, so callers must test it
// before calling. The reference is valid as long as this struct. The actualizar button maps to
// editar, through the return after the switch.
const std::function<void(const Cliente&)>& AccionesClienteListTile::de(AccionClienteLista accion) const {
    switch (accion) {
    case AccionClienteLista::cobranza:
        return cobranza;
    case AccionClienteLista::estadoCuenta:
        return estadoCuenta;
    case AccionClienteLista::historialCinta:
        return historialCinta;
    case AccionClienteLista::historialHojas:
        return historialHojas;
    case AccionClienteLista::llamar:
        return llamar;
    case AccionClienteLista::whatsapp:
        return whatsapp;
    case AccionClienteLista::expediente:
        return expediente;
    case AccionClienteLista::actualizar:
        break;
    }
    return editar;
}

// Words after the second are ignored, so "juan pérez lópez" also gives JP. Text that is empty or
// all blanks leaves no pieces and takes the "?" branch, which keeps first() from being called on
// an empty list.
QString ClienteListTile::iniciales(const QString& texto) {
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    const QStringList piezas = texto.trimmed().split(blancos, Qt::SkipEmptyParts);
    if (piezas.isEmpty()) return QStringLiteral("?");
    if (piezas.size() == 1) return piezas.first().left(2).toUpper();
    return (piezas.at(0).left(1) + piezas.at(1).left(1)).toUpper();
}

// Empty parts are left out before joining, so separators never double up. A client with id 125, no
// differing fiscal name, a blank phone and one note gives "#125 · 1 nota"; without an id the line
// starts with "#—". A note count of zero or less adds nothing.
QString ClienteListTile::metaLinea(const Cliente& cliente) {
    QStringList partes;
    partes << QStringLiteral("#") +
                  (cliente.idCliente ? QString::number(*cliente.idCliente) : QStringLiteral(u"—"));
    if (const auto fiscal = cliente.nombreFiscalSiDifiere(); fiscal && !fiscal->isEmpty()) partes << *fiscal;
    if (const QString tel = cliente.telefonoCliente.trimmed(); !tel.isEmpty()) partes << tel;
    if (cliente.notasActivasCliente == 1)
        partes << QStringLiteral("1 nota");
    else if (cliente.notasActivasCliente > 1)
        partes << QStringLiteral("%1 notas").arg(cliente.notasActivasCliente);
    return partes.join(QStringLiteral(u" · "));
}

// The order of the list in the loop is the order on screen, left to right. A new enum value must
// be added here too, or its button will never appear. With every callback set, a client with no
// debt and no phone loses cobranza, llamar and whatsapp and keeps five buttons.
QList<AccionClienteLista> ClienteListTile::accionesDeFila(const ListarClienteItem& item,
                                                          const AccionesClienteListTile& acciones) {
    QList<AccionClienteLista> r;
    const bool telefono = item.tieneTelefono();
    for (AccionClienteLista a :
         {AccionClienteLista::cobranza, AccionClienteLista::estadoCuenta, AccionClienteLista::historialCinta,
          AccionClienteLista::historialHojas, AccionClienteLista::llamar, AccionClienteLista::whatsapp,
          AccionClienteLista::expediente, AccionClienteLista::actualizar}) {
        if (!acciones.de(a)) continue;
        // Zero and negative balances both drop the button; paint uses the same greater-than-zero
        // test for the debt badge.
        if (a == AccionClienteLista::cobranza && !(item.cliente.deudaCliente > 0)) continue;
        if ((a == AccionClienteLista::llamar || a == AccionClienteLista::whatsapp) && !telefono) continue;
        r << a;
    }
    return r;
}

// This text is what helpEvent shows as the tooltip of a button, since the buttons themselves are
// painted as icons without words.
QString ClienteListTile::etiqueta(AccionClienteLista accion) {
    switch (accion) {
    case AccionClienteLista::cobranza:
        return QStringLiteral("Abonos / cobranza");
    case AccionClienteLista::estadoCuenta:
        return QStringLiteral("Estado de cuenta PDF");
    case AccionClienteLista::historialCinta:
        return QStringLiteral("Historial de pagos (Cinta)");
    case AccionClienteLista::historialHojas:
        return QStringLiteral("Historial hojas de trabajo PDF");
    case AccionClienteLista::llamar:
        return QStringLiteral("Llamar");
    case AccionClienteLista::whatsapp:
        return QStringLiteral("WhatsApp");
    case AccionClienteLista::expediente:
        return QStringLiteral("Expediente");
    case AccionClienteLista::actualizar:
        break;
    }
    return QStringLiteral("Actualizar");
}

QString ClienteListTile::icono(AccionClienteLista accion) {
    switch (accion) {
    case AccionClienteLista::cobranza:
        return QStringLiteral("payments");
    case AccionClienteLista::estadoCuenta:
        return QStringLiteral("picture_as_pdf");
    case AccionClienteLista::historialCinta:
        return QStringLiteral("history_edu");
    case AccionClienteLista::historialHojas:
        return QStringLiteral("assignment");
    case AccionClienteLista::llamar:
        return QStringLiteral("phone");
    case AccionClienteLista::whatsapp:
        return QStringLiteral("chat_bubble_outline");
    case AccionClienteLista::expediente:
        return QStringLiteral("folder_open");
    case AccionClienteLista::actualizar:
        break;
    }
    return QStringLiteral("edit");
}

// The theme affects just the neutral pair, historialHojas and expediente; the other colours are
// the same in light and dark.
QColor ClienteListTile::color(AccionClienteLista accion, bool oscuro) {
    switch (accion) {
    case AccionClienteLista::cobranza:
    case AccionClienteLista::estadoCuenta:
        return kRojoTile;
    case AccionClienteLista::historialCinta:
    case AccionClienteLista::llamar:
    case AccionClienteLista::actualizar:
        return kTurquesaTile;
    case AccionClienteLista::whatsapp:
        return kVerdeWhatsappTile;
    case AccionClienteLista::historialHojas:
    case AccionClienteLista::expediente:
        break;
    }
    return oscuro ? kNeutroOscuroTile : kNeutroClaroTile;
}

// Lists and assistive tools get the same identifying name that the card paints, before paint
// shortens it to fit.
QVariant ModeloClientesLista::dato(const ListarClienteItem& item, int rol) const {
    if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole) return item.nombreParaIdentificar();
    if (rol == Qt::ToolTipRole) return ClienteListTile::metaLinea(item.cliente);
    return {};
}

DelegadoClienteListTile::DelegadoClienteListTile(AccionesClienteListTile acciones, QObject* parent)
    : QStyledItemDelegate(parent)
    , acciones_(std::move(acciones)) {}

// Buttons are packed against the right edge, so the position depends on how many there are as well
// as on n. In a row spanning x 0 to 399 with three buttons, n = 0 starts at 296 and n = 2 covers
// 360 to 391. Pass the full row, not the card: the gap is subtracted here.
QRect DelegadoClienteListTile::rectBoton(const QRect& fila, int n, int cuantos) {
    const QRect t = rectTarjetaTile(fila);
    const int derecha = t.right() - kRellenoTile + 4;
    const int x = derecha - (cuantos - n) * kBotonTile + 1;
    return QRect(x, t.bottom() - 6 - kBotonTile, kBotonTile, kBotonTile);
}

// The count must be the one used for painting; a different one shifts every rectangle and the
// index would point to another button.
int DelegadoClienteListTile::botonEn(const QRect& fila, int cuantos, const QPoint& punto) {
    for (int i = 0; i < cuantos; ++i)
        if (rectBoton(fila, i, cuantos).contains(punto)) return i;
    return -1;
}

QSize DelegadoClienteListTile::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex&) const {
    return {opcion.rect.width(), kAltoFila};
}

void DelegadoClienteListTile::paint(QPainter* p, const QStyleOptionViewItem& opcion,
                                    const QModelIndex& indice) const {
    // Leaves before p->save(), so the early return cannot unbalance the painter's state.
    const std::optional<ListarClienteItem> registro = registroDeFila<ListarClienteItem>(indice);
    if (!registro) return;
    const ListarClienteItem& item = *registro;
    const TemaApp& tema = AppTheme::actual();
    const auto& c = tema.colores;
    const QRect t = rectTarjetaTile(opcion.rect);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    pintarTarjetaDeLista(p, t, (opcion.state & QStyle::State_HasFocus) != 0);

    // El avatar: el escudo de la lista del SAT o las iniciales.
    const bool bloqueado = item.cliente.estaBloqueadoListaSat();
    // The shield is drawn 9 pixels in from each side, which leaves 22 of the 40 pixels and matches
    // the icon size requested.
    const QRect avatar(t.left() + kRellenoTile, t.top() + kRellenoTile, kAvatarTile, kAvatarTile);
    p->setPen(Qt::NoPen);
    p->setBrush(bloqueado ? c.errorContainer : kCianAvatarTile);
    p->drawEllipse(avatar);
    if (bloqueado) {
        iconoMaterial(QStringLiteral("gpp_maybe"), c.onErrorContainer, 22)
            .paint(p, avatar.adjusted(9, 9, -9, -9));
    } else {
        p->setPen(kTextoAvatarTile);
        p->setFont(fuenteTile(opcion.font, 12, QFont::Bold));
        p->drawText(avatar, Qt::AlignCenter, ClienteListTile::iniciales(textoVisible(item.nombreParaIdentificar())));
    }

    // The avatar's right() is its last pixel, so adding 13 leaves a 12-pixel gap before the text.
    const int x = avatar.right() + 13;
    const int ancho = std::max(0, t.right() - kRellenoTile - x);
    // Primera línea: el nombre y, con deuda, la insignia pegada a él.
    QString insignia;
    // Stays zero without debt, and the name then gets the full width. The 14 added below is the
    // badge's padding, 7 pixels on each side of the amount.
    int anchoInsignia = 0;
    const QFont fuenteInsignia = fuenteTile(opcion.font, 11, QFont::Bold);
    if (item.cliente.deudaCliente > 0) {
        insignia = formatoMoneda(item.cliente.deudaCliente, {.decimales = 0});
        anchoInsignia = QFontMetrics(fuenteInsignia).horizontalAdvance(insignia) + 14;
    }
    const QFont fuenteNombre = fuenteTile(opcion.font, 14, QFont::DemiBold);
    const QFontMetrics mn(fuenteNombre);
    // The badge and its 8-pixel gap are reserved before the name is shortened. With 323 pixels
    // available and a 54-pixel badge, the name may use 261.
    const int anchoNombre = std::max(0, ancho - (anchoInsignia ? anchoInsignia + 8 : 0));
    const QString nombre = mn.elidedText(textoVisible(item.nombreParaIdentificar()), Qt::ElideRight, anchoNombre);
    p->setFont(fuenteNombre);
    p->setPen(c.onSurface);
    const QRect lineaNombre(x, t.top() + kRellenoTile, anchoNombre, 22);
    p->drawText(lineaNombre, Qt::AlignLeft | Qt::AlignVCenter, nombre);
    if (!insignia.isEmpty()) {
        // Placed after the width of the shortened name, not of the reserved space, so a short name
        // keeps its badge beside it. A name filling its 261 pixels puts the badge's end exactly at
        // the right padding.
        const QRect chip(x + mn.horizontalAdvance(nombre) + 8, lineaNombre.top() + 2, anchoInsignia, 18);
        p->setPen(Qt::NoPen);
        p->setBrush(kRojoClaroTile);
        p->drawRoundedRect(chip, 9, 9);
        p->setFont(fuenteInsignia);
        p->setPen(kRojoTile);
        p->drawText(chip, Qt::AlignCenter, insignia);
    }

    // Segunda línea: los datos, con el aviso de la lista del SAT delante cuando aplica.
    const QString meta =
        (bloqueado ? QStringLiteral(u"EFOS/EDOS · ") : QString()) + ClienteListTile::metaLinea(item.cliente);
    const QFont fuenteMeta = fuenteTile(opcion.font, 12);
    p->setFont(fuenteMeta);
    p->setPen(bloqueado ? c.error : colorMetaTile(tema.oscuro));
    p->drawText(QRect(x, t.top() + kRellenoTile + 24, ancho, 18), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(fuenteMeta).elidedText(textoVisible(meta), Qt::ElideRight, ancho));

    // Tercera línea: los botones, al final.
    const QList<AccionClienteLista> botones = ClienteListTile::accionesDeFila(item, acciones_);
    // rectBoton receives the whole row here, as it does from botonEn, so the icons land on their
    // click areas.
    for (int i = 0; i < botones.size(); ++i) {
        const QRect b = rectBoton(opcion.rect, i, int(botones.size()));
        const int margen = (kBotonTile - kIconoTile) / 2;
        iconoMaterial(ClienteListTile::icono(botones.at(i)),
                      ClienteListTile::color(botones.at(i), tema.oscuro), kIconoTile)
            .paint(p, b.adjusted(margen, margen, -margen, -margen));
    }
    p->restore();
}

bool DelegadoClienteListTile::editorEvent(QEvent* evento, QAbstractItemModel* modelo,
                                          const QStyleOptionViewItem& opcion, const QModelIndex& indice) {
    // Presses and double clicks are consumed so that the action runs once, on release.
    if (evento->type() != QEvent::MouseButtonRelease)
        return evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::MouseButtonDblClick
                   ? true
                   : QStyledItemDelegate::editorEvent(evento, modelo, opcion, indice);
    const auto* raton = static_cast<QMouseEvent*>(evento);
    if (raton->button() != Qt::LeftButton) return false;
    // Una copia: la acción puede recargar el modelo.
    const std::optional<ListarClienteItem> registro = registroDeFila<ListarClienteItem>(indice);
    if (!registro) return false;
    // The strip between cards belongs to the row but not to the card; a click there is consumed
    // and does nothing.
    if (!rectTarjetaTile(opcion.rect).contains(raton->position().toPoint())) return true;
    const ListarClienteItem& item = *registro;
    const QList<AccionClienteLista> botones = ClienteListTile::accionesDeFila(item, acciones_);
    const int n = botonEn(opcion.rect, int(botones.size()), raton->position().toPoint());
    // A hit on a button uses its own callback, and -1 falls back to expediente, which makes the
    // rest of the card clickable. Listed buttons have a callback by construction, so the test
    // below matters for that fallback, which may be unset.
    const auto& accion = n >= 0 ? acciones_.de(botones.at(n)) : acciones_.expediente;
    if (accion) accion(item.cliente);
    return true;
}

bool DelegadoClienteListTile::helpEvent(QHelpEvent* evento, QAbstractItemView* vista,
                                        const QStyleOptionViewItem& opcion, const QModelIndex& indice) {
    if (evento->type() == QEvent::ToolTip) {
        if (const std::optional<ListarClienteItem> item = registroDeFila<ListarClienteItem>(indice)) {
            // Rebuilt from the current record so the index matches the buttons painted for this
            // client. A point outside them ends in hideText, which clears the tooltip of a button
            // just left.
            const QList<AccionClienteLista> botones = ClienteListTile::accionesDeFila(*item, acciones_);
            const int n = botonEn(opcion.rect, int(botones.size()), evento->pos());
            if (n >= 0) {
                QToolTip::showText(evento->globalPos(), ClienteListTile::etiqueta(botones.at(n)), vista);
                return true;
            }
        }
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(evento, vista, opcion, indice);
}

} // namespace nuvra
