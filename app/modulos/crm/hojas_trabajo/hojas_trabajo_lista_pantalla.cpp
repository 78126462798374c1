/*
 * Draws a filterable list of work sheets and keeps it in step with a controller. The controller's
 * observable values schedule a redraw, which refreshes the filter pills and, only when the sheets
 * or the layout changed, refills the model with sheets and group headings. The delegate measures
 * and paints each row from the model's custom roles, remembering wrapped text per row so that
 * scrolling stays cheap. The view turns raw mouse events into taps, long presses, slides and
 * presses on the options button, and hands the row number to callbacks set by the screen. The
 * screen looks the sheet up and launches the matching controller action, whose results come back
 * through the same observed values.
 */
#include "modulos/crm/hojas_trabajo/hojas_trabajo_lista_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_bar_accion_principal.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/estilos_kit.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/modelo_lista.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "modulos/crm/widgets/badge_tipo_hoja_trabajo.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenListaHojas = QStringLiteral("HojasTrabajoLista");
// Fixed height of a group heading row, which sizeHint returns without measuring any text.
constexpr int kAltoTituloGrupo = 36;
// Space left empty above and below each card inside its row. The height calculation, the painting
// and the options button's hit area all subtract it, so two neighbouring cards end up 12 pixels
// apart.
constexpr int kMargenTarjetaHoja = 6;
constexpr int kRellenoTarjetaHoja = 12;
// From this screen width up, cards show the branch with its full address instead of just its name.
// Crossing it changes the text and so the height of cards, which is why the model has to be
// refilled.
constexpr int kAnchoConDireccion = 720;

// Roles through which the delegate reads a row without knowing the sheet type. rolEsHoja tells
// cards from group headings, and a heading answers only that role and its title.
enum RolFilaHoja { rolEsHoja = Qt::UserRole + 1, rolTitulo, rolMeta, rolTipo, rolId, rolVisto };

// A sheet without a number still gets a badge, with the text "#-".
QString textoIdHoja(const CrmServicio& s) {
    return s.idServicio ? QStringLiteral("#") + QString::number(*s.idServicio) : QStringLiteral("#-");
}

QString tituloTarjeta(const CrmServicio& s) {
    const QString t = s.titulo.trimmed();
    return t.isEmpty() ? QStringLiteral(u"(Sin título)") : t;
}

// Texto partido en renglones a lo ancho, hasta `max` con puntos suspensivos en el último.
QStringList renglones(const QString& texto, const QFont& f, int ancho, int max) {
    // Lo más común es que quepa en un renglón: medirlo cuesta mucho menos que partirlo.
    if (QFontMetrics(f).horizontalAdvance(texto) <= ancho) return {texto.trimmed()};
    // Reached only when the text is wider than one line. With max = 3, the first two lines are
    // taken as the layout breaks them, and the third receives everything left, elided to the
    // width.
    QStringList r;
    QTextLayout l(texto, f);
    l.beginLayout();
    int usados = 0;
    while (true) {
        // createLine returns an invalid line once the whole text has been placed, which ends the
        // loop for texts that need fewer lines than the maximum.
        QTextLine linea = l.createLine();
        if (!linea.isValid()) break;
        // The width has to be set before textLength is read, because it is this call that decides
        // where the line breaks.
        linea.setLineWidth(ancho);
        // On the last allowed line the layout's own break is ignored. The text from this line's
        // start to the very end goes to elidedText, so the dots appear only if the remainder
        // doesn't fit.
        if (usados == max - 1) {
            r << QFontMetrics(f).elidedText(texto.mid(linea.textStart()), Qt::ElideRight, ancho);
            break;
        }
        r << texto.mid(linea.textStart(), linea.textLength()).trimmed();
        ++usados;
    }
    l.endLayout();
    return r;
}

// Measuring and painting both take the title font from here. If one used another size or weight,
// the lines would be broken for a width different from the one they are painted with. The same
// holds for fuenteMeta.
QFont fuenteTitulo(const QFont& base) {
    QFont f = base;
    f.setPixelSize(15);
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont fuenteMeta(const QFont& base) {
    QFont f = base;
    f.setPixelSize(13);
    return f;
}

QSize medidaIdHoja(const QString& texto, const QFont& base) {
    QFont f = base;
    f.setPixelSize(11);
    f.setWeight(QFont::ExtraBold);
    // Leaves 8 pixels on each side of the number. The height of 22 is repeated by hand in medida
    // and in paint, so changing it here means changing it there too.
    return {QFontMetrics(f).horizontalAdvance(texto) + 16, 22};
}

// Both states add up to the same box: 2 + 4 pixels of border and padding vertically when active, 1
// + 5 when inactive, and 2 + 12 against 1 + 13 horizontally. Switching a filter on therefore
// doesn't change the pill's height.
QString estiloPildora(bool activa) {
    const auto& c = AppTheme::actual().colores;
    // La flecha de los menús va al final, dentro de la píldora.
    const QString flecha = estilos_kit::flechaMenuAlFinal();
    if (activa) {
        return QStringLiteral("QPushButton, QToolButton { background: %1; color: %2; border: 2px solid %1; "
                              "border-radius: 17px; padding: 4px 12px; font-weight: 700; min-height: 24px; }")
                   .arg(c.primary.name(), c.onPrimary.name()) +
               flecha;
    }
    return QStringLiteral("QPushButton, QToolButton { background: %1; color: %2; border: 1px solid %3; "
                          "border-radius: 17px; padding: 5px 13px; font-weight: 600; min-height: 24px; }")
               .arg(c.surface.name(), c.onSurfaceVariant.name(), c.outlineVariant.name()) +
           flecha;
}

// Sets style, icon and text together, so a pill can go from one state to the other in a single
// call. The tooltip repeats the text, and the "activa" property exposes the state on the widget.
void ponerPildora(QAbstractButton* b, bool activa, const QString& icono, const QString& texto) {
    const auto& c = AppTheme::actual().colores;
    b->setStyleSheet(estiloPildora(activa));
    b->setIcon(iconoMaterial(icono, activa ? c.onPrimary : c.onSurfaceVariant, 16));
    const QFontMetrics m(b->font());
    b->setText(texto);
    b->setToolTip(texto);
    b->setProperty("activa", activa);
    (void)m;
}

} // namespace

// The closing date wins over the scheduled one; with neither, the result is an empty string, and
// metaTarjetaHoja then leaves the date out. The date is converted to local time first, so the day
// shown can differ from the stored one near midnight.
QString textoFechaCardHoja(const CrmServicio& s) {
    const auto f = s.fechaCierre ? s.fechaCierre : s.fechaProgramada;
    if (!f) return {};
    return f->toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
}

// Builds the secondary text of a card, such as "Client · Branch · ABIERTA · 05/03/2025 · Asignado:
// Name". Optional parts are added only when they have something other than spaces.
QString metaTarjetaHoja(const CrmServicio& s, bool conDireccion) {
    QStringList partes{s.nombreClienteMostrar()};
    if (!s.nombreSucursal.trimmed().isEmpty())
        partes << (conDireccion ? s.sucursalConDireccionCompleta() : s.nombreSucursal);
    partes << s.estado;
    if (const QString f = textoFechaCardHoja(s); !f.isEmpty()) partes << f;
    if (!s.nombreUsuarioAsignado.trimmed().isEmpty())
        partes << QStringLiteral("Asignado: ") + s.nombreUsuarioAsignado;
    // The sale's folio is preferred, preceded by its document type. The internal sale number is
    // only a fallback for a sale without folio, so the two never appear together.
    if (!s.folioVenta.trimmed().isEmpty()) {
        partes << s.tipoDocumentoVenta + u' ' + s.folioVenta.trimmed();
    } else if (s.idVenta) {
        partes << QStringLiteral("Doc #") + QString::number(*s.idVenta);
    }
    // Client name and state are added without checking them, so empty ones are removed here;
    // otherwise the joined text would show two separators in a row.
    partes.removeAll(QString());
    return partes.join(QStringLiteral(u" · "));
}

// ---------------------------------------------------------------- modelo y delegado

void ModeloFilasHojas::reemplazar(QList<CrmServicio> hojas, QList<FilaHojasTrabajo> filas, bool conDireccion,
                                  bool equipo) {
    // Sheets and rows refer to each other, so both are swapped inside one reset and no view can
    // read new rows against old sheets. The reset also makes the delegate forget its measurements,
    // through the connection made in construir_.
    beginResetModel();
    hojas_ = std::move(hojas);
    filas_ = std::move(filas);
    conDireccion_ = conDireccion;
    // data() doesn't use this value; it is kept so that redibujar_ can tell whether the rows were
    // built for a different team permission.
    equipo_ = equipo;
    endResetModel();
}

int ModeloFilasHojas::rowCount(const QModelIndex& padre) const {
    // The list is flat: a valid parent has no children, and only the root reports rows.
    return padre.isValid() ? 0 : int(filas_.size());
}

QVariant ModeloFilasHojas::data(const QModelIndex& i, int rol) const {
    if (!i.isValid() || i.row() >= filas_.size()) return {};
    // A row without a sheet is a group heading. It has its own title and answers false to
    // rolEsHoja; the other roles stay empty.
    const CrmServicio* s = hoja(i.row());
    if (!s) {
        if (rol == Qt::DisplayRole || rol == rolTitulo) return filas_.at(i.row()).titulo;
        if (rol == rolEsHoja) return false;
        return {};
    }
    switch (rol) {
    case Qt::DisplayRole:
    case rolTitulo:
        return tituloTarjeta(*s);
    case rolEsHoja:
        return true;
    case rolMeta:
        return metaTarjetaHoja(*s, conDireccion_);
    case rolTipo:
        return s->tipo;
    case rolId:
        return textoIdHoja(*s);
    case rolVisto:
        return s->vistoBuenoAdmin;
    default:
        return {};
    }
}

// Single source for the options button's place, used for painting and for deciding whether a tap
// hit it. For a row at 0,0 that is 400 wide, the square starts at x = 359 (right edge 399 minus
// 40) and y = 12 (6 of margin plus 6), and is 32 pixels a side.
QRect DelegadoFilasHojas::rectOpciones(const QRect& fila) {
    const QRect t = fila.adjusted(0, kMargenTarjetaHoja, 0, -kMargenTarjetaHoja);
    return QRect(t.right() - 40, t.top() + 6, 32, 32);
}

void DelegadoFilasHojas::olvidarMedidas() {
    medidas_.clear();
}

QStringList DelegadoFilasHojas::partir(const QString& texto, const QFont& f, int cual, int ancho) const {
    // Dar forma al texto (lo que cuesta) solo cuando quizá no quepa en un renglón: la suma de
    // los anchos de sus letras, con holgura por el interletraje, basta para la mayoría.
    QHash<char16_t, qreal>& letras = anchoLetra_[cual];
    const QFontMetricsF medidas(f);
    qreal suma = 0;
    for (const QChar c : texto) {
        // Half of a surrogate pair has no width of its own, so a text with such characters goes
        // straight to the real layout.
        if (c.isSurrogate()) return renglones(texto, f, ancho, 3);
        auto it = letras.constFind(c.unicode());
        if (it == letras.cend()) it = letras.insert(c.unicode(), medidas.horizontalAdvance(c));
        suma += *it;
    }
    // The estimate adds 5 % and 4 pixels. With 320 pixels available, a sum of 300 gives 319 and
    // counts as one line, while 302 gives 321.1 and goes on to be laid out properly.
    if (suma * 1.05 + 4 <= ancho) return {texto.trimmed()};
    return renglones(texto, f, ancho, 3);
}

// Returns the wrapped lines and the height of a row, computing them only if the row hasn't been
// measured at this width. The reference points into the cache, so it must not be kept beyond a
// model reset, a font change or a change in the number of rows.
const DelegadoFilasHojas::Medida& DelegadoFilasHojas::medida(const QModelIndex& i, int ancho,
                                                             const QFont& base) const {
    // Everything remembered depends on the base font: the lines, the heights and the letter
    // widths. When it changes, all of it is dropped before measuring anything.
    if (!(base == fuenteMedida_)) {
        medidas_.clear();
        for (auto& a : anchoLetra_)
            a.clear();
        fuenteMedida_ = base;
    }
    const int filas = i.model()->rowCount();
    if (medidas_.size() != filas) medidas_.resize(filas);
    Medida& r = medidas_[i.row()];
    if (r.ancho == ancho) return r;
    // Takes off the padding on both sides and 44 pixels for the options button. A card 400 wide
    // leaves 400 - 24 - 44 = 332 for text, and paint repeats the same subtraction.
    const int texto = ancho - 2 * kRellenoTarjetaHoja - 44;
    const QFont ft = fuenteTitulo(base);
    const QFont fm = fuenteMeta(base);
    r.ancho = ancho;
    r.titulo = partir(i.data(rolTitulo).toString(), ft, 0, texto);
    const QString meta = i.data(rolMeta).toString();
    r.meta = meta.isEmpty() ? QStringList() : partir(meta, fm, 1, texto);
    // Must follow the vertical steps of paint exactly, or text would be cut off or leave a gap.
    // With font heights of 20 and 16, one title line and two secondary lines give 24 + 28 + 25 +
    // (4 + 40) + 12 = 133. The multiplications come before the divisions because this is integer
    // arithmetic.
    r.alto = kRellenoTarjetaHoja * 2 + 22 + 6 + int(r.titulo.size()) * (QFontMetrics(ft).height() * 5 / 4) +
             (r.meta.isEmpty() ? 0 : 4 + int(r.meta.size()) * (QFontMetrics(fm).height() * 13 / 10)) +
             2 * kMargenTarjetaHoja;
    return r;
}

QSize DelegadoFilasHojas::sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const {
    // La tarjeta ocupa lo ancho de la zona visible de la lista (sin sus márgenes).
    const auto* vista = qobject_cast<const QAbstractItemView*>(op.widget);
    // The viewport's width already excludes the margins. Without a view it falls back to the
    // option's rectangle, and to 400 if that has no width yet.
    const int ancho = vista ? vista->viewport()->width() : (op.rect.width() > 0 ? op.rect.width() : 400);
    if (!i.data(rolEsHoja).toBool()) return {ancho, kAltoTituloGrupo};
    return {ancho, medida(i, ancho, op.font).alto};
}

void DelegadoFilasHojas::paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const {
    const auto& c = AppTheme::actual().colores;
    // Paired with a restore on both ways out, the heading's early return and the end of the card,
    // so that pen, font and antialiasing don't leak into the next row.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (!i.data(rolEsHoja).toBool()) {
        // Group heading: an 18 pixel icon centred vertically, with the text starting 24 pixels
        // from the left and elided on a single line, since this row's height is fixed.
        const QRect r = op.rect.adjusted(4, 0, -4, 0);
        iconoMaterial(QStringLiteral("store"), c.primary, 18)
            .paint(p, QRect(r.left(), r.center().y() - 9, 18, 18));
        QFont f = op.font;
        f.setPixelSize(14);
        f.setWeight(QFont::Medium);
        p->setFont(f);
        p->setPen(c.primary);
        const QRect texto = r.adjusted(24, 0, 0, 0);
        p->drawText(texto, Qt::AlignVCenter | Qt::AlignLeft,
                    QFontMetrics(f).elidedText(i.data(rolTitulo).toString(), Qt::ElideRight, texto.width()));
        p->restore();
        return;
    }
    QRect tarjeta = op.rect.adjusted(0, kMargenTarjetaHoja, 0, -kMargenTarjetaHoja);
    // Only the row being dragged gets a coloured background. It is painted at the card's resting
    // place and before the card, so that sliding the card uncovers it.
    if (i.row() == filaArrastre && desplazamiento != 0) {
        // Lo que queda detrás de la tarjeta al deslizarla.
        const bool fin = desplazamiento > 0;
        QPainterPath fondo;
        fondo.addRoundedRect(QRectF(tarjeta), 16, 16);
        p->fillPath(fondo, fin ? QColor(0x00, 0x89, 0x7B) : QColor(0xE5, 0x39, 0x35));
        QFont f = op.font;
        f.setPixelSize(14);
        f.setWeight(QFont::DemiBold);
        p->setFont(f);
        p->setPen(Qt::white);
        // Sliding right uncovers the left side, so the materials label goes there; sliding left
        // uncovers the right side, where the delete label goes. mouseReleaseEvent ties the same
        // directions to its callbacks.
        if (fin) {
            iconoMaterial(QStringLiteral("inventory_2"), Qt::white, 20)
                .paint(p, QRect(tarjeta.left() + 16, tarjeta.center().y() - 10, 20, 20));
            p->drawText(tarjeta.adjusted(44, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                        QStringLiteral("Materiales"));
        } else {
            iconoMaterial(QStringLiteral("delete"), Qt::white, 20)
                .paint(p, QRect(tarjeta.right() - 36, tarjeta.center().y() - 10, 20, 20));
            p->drawText(tarjeta.adjusted(0, 0, -44, 0), Qt::AlignVCenter | Qt::AlignRight,
                        QStringLiteral("Eliminar"));
        }
        // From here on everything is placed relative to the moved rectangle, so the card's content
        // travels with it.
        tarjeta.translate(desplazamiento, 0);
    }
    pintarTarjetaDeLista(p, tarjeta, op.state & QStyle::State_HasFocus);
    int x = tarjeta.left() + kRellenoTarjetaHoja;
    int y = tarjeta.top() + kRellenoTarjetaHoja;
    // La insignia del número.
    {
        const QString id = i.data(rolId).toString();
        const QRect r(QPoint(x, y), medidaIdHoja(id, op.font));
        QColor fondo = c.primary;
        fondo.setAlphaF(0.12);
        QColor borde = c.primary;
        borde.setAlphaF(0.35);
        QPainterPath pastilla;
        // The half pixel inset centres the 1 pixel border on whole pixels and keeps it sharp. A
        // radius of 11 is half the badge's height, which gives fully round ends.
        pastilla.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 11, 11);
        p->fillPath(pastilla, fondo);
        p->setPen(QPen(borde, 1));
        p->drawPath(pastilla);
        QFont f = op.font;
        f.setPixelSize(11);
        f.setWeight(QFont::ExtraBold);
        p->setFont(f);
        p->setPen(c.primary);
        p->drawText(r, Qt::AlignCenter, id);
        // right() is the last pixel inside the rectangle, so adding 7 leaves a gap of 6 before the
        // type badge.
        x = r.right() + 7;
    }
    const QRect badge = pintarBadgeTipoHojaTrabajo(*p, QPoint(x, y), i.data(rolTipo).toString(), op.font);
    if (i.data(rolVisto).toBool())
        iconoMaterial(QStringLiteral("verified"), QColor(0x38, 0x8E, 0x3C), 18)
            .paint(p, QRect(badge.right() + 6, y + 2, 18, 18));
    // Skips the badge row and its gap, the same 22 + 6 that medida counts in the height.
    y += 22 + 6;
    const int ancho = tarjeta.width() - 2 * kRellenoTarjetaHoja - 44;
    // The margins only trim the card vertically and sliding only moves it, so its width is still
    // the row's. When that equals the width used by sizeHint, this finds the lines already broken.
    const Medida& medidas = medida(i, tarjeta.width(), op.font);
    const QFont ft = fuenteTitulo(op.font);
    p->setFont(ft);
    p->setPen(c.onSurface);
    const int altoT = QFontMetrics(ft).height() * 5 / 4;
    for (const QString& l : medidas.titulo) {
        p->drawText(QRect(tarjeta.left() + kRellenoTarjetaHoja, y, ancho, altoT),
                    Qt::AlignLeft | Qt::AlignVCenter, l);
        y += altoT;
    }
    if (!medidas.meta.isEmpty()) {
        y += 4;
        const QFont fm = fuenteMeta(op.font);
        p->setFont(fm);
        p->setPen(c.onSurfaceVariant);
        const int altoM = QFontMetrics(fm).height() * 13 / 10;
        for (const QString& l : medidas.meta) {
            p->drawText(QRect(tarjeta.left() + kRellenoTarjetaHoja, y, ancho, altoM),
                        Qt::AlignLeft | Qt::AlignVCenter, l);
            y += altoM;
        }
    }
    // The button's place is computed for the resting row and then shifted by the card's current
    // displacement, so the icon slides along with the card.
    const QRect opciones = rectOpciones(op.rect).translated(tarjeta.left() - op.rect.left(), 0);
    iconoMaterial(QStringLiteral("more_vert"), c.onSurfaceVariant, 20)
        .paint(p, opciones.adjusted(6, 6, -6, -6));
    p->restore();
}

VistaFilasHojas::VistaFilasHojas(QWidget* parent)
    : QListView(parent) {
    setObjectName(QStringLiteral("listaHojas"));
    delegado_ = new DelegadoFilasHojas(this);
    setItemDelegate(delegado_);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setMouseTracking(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    setViewportMargins(12, 4, 12, 4);
    // El alto de una tarjeta depende de cuántos renglones ocupa su texto a ese ancho: al
    // cambiar el ancho se vuelven a medir, y se miden por tandas para que la primera pantalla
    // se pinte sin esperar a las miles de abajo.
    setResizeMode(QListView::Adjust);
    setLayoutMode(QListView::Batched);
    setBatchSize(48);
    // A long press is a timer started on press. It fires once after 500 ms unless a move or the
    // release stops it first.
    mantener_.setSingleShot(true);
    mantener_.setInterval(500);
    connect(&mantener_, &QTimer::timeout, this, [this] {
        if (deslizando_ || fila_ < 0) return;
        // Marks the press as used up, so the release that follows doesn't also open the sheet or
        // its menu.
        mantenido_ = true;
        if (alMantener) alMantener(fila_);
    });
}

// Starts a gesture from scratch: remembers where and on which row it began and clears what the
// previous one left. Outside the rows indexAt gives an invalid index, whose row is -1, and later
// steps take that as no row.
void VistaFilasHojas::mousePressEvent(QMouseEvent* e) {
    inicio_ = e->position().toPoint();
    fila_ = indexAt(inicio_).row();
    deslizando_ = false;
    mantenido_ = false;
    if (e->button() == Qt::LeftButton && fila_ >= 0) mantener_.start();
    QListView::mousePressEvent(e);
}

void VistaFilasHojas::mouseMoveEvent(QMouseEvent* e) {
    const QPoint d = e->position().toPoint() - inicio_;
    auto* m = qobject_cast<ModeloFilasHojas*>(model());
    // A slide starts after more than 12 pixels sideways, as long as that exceeds the vertical
    // movement: (15, 5) starts one, (15, 20) doesn't. Once started it continues whatever the
    // direction, so the card follows the pointer back too. Headings don't slide.
    if (fila_ >= 0 && m && m->esHoja(fila_) &&
        (deslizando_ || (std::abs(d.x()) > 12 && std::abs(d.x()) > std::abs(d.y())))) {
        deslizando_ = true;
        mantener_.stop();
        delegado_->filaArrastre = fila_;
        delegado_->desplazamiento = d.x();
        viewport()->update();
        // The base class doesn't see moves that belong to a slide, so the list doesn't react to
        // them as well.
        return;
    }
    // Any clear movement cancels the long press, even if it isn't a slide: (8, 6) adds up to 14
    // and is enough.
    if (d.manhattanLength() > 12) mantener_.stop();
    QListView::mouseMoveEvent(e);
}

void VistaFilasHojas::mouseReleaseEvent(QMouseEvent* e) {
    mantener_.stop();
    // The gesture's data is copied before it is cleared below, because the decision of what to do
    // comes after the card has been put back.
    const int fila = fila_;
    const bool deslizo = deslizando_;
    const int dx = delegado_->desplazamiento;
    // La tarjeta siempre vuelve a su lugar; la hoja solo sale de la lista si se oculta.
    delegado_->filaArrastre = -1;
    delegado_->desplazamiento = 0;
    deslizando_ = false;
    viewport()->update();
    QListView::mouseReleaseEvent(e);
    auto* m = qobject_cast<ModeloFilasHojas*>(model());
    if (fila < 0 || !m || !m->esHoja(fila) || e->button() != Qt::LeftButton) return;
    // A slide acts only if it reached the threshold, the exact distance included. A shorter one
    // does nothing, and it returns here so that it isn't taken for a tap.
    if (deslizo) {
        if (dx >= kUmbralDeslizar && alDeslizarFin) alDeslizarFin(fila);
        if (dx <= -kUmbralDeslizar && alDeslizarInicio) alDeslizarInicio(fila);
        return;
    }
    if (mantenido_) return;
    // visualRect and the event's position are both in viewport coordinates, so they can be
    // compared directly. The button is checked before the general tap, since it lies inside the
    // card.
    const QRect r = visualRect(model()->index(fila, 0));
    if (DelegadoFilasHojas::rectOpciones(r).contains(e->position().toPoint())) {
        if (alOpciones) alOpciones(fila, viewport()->mapToGlobal(e->position().toPoint()));
        return;
    }
    if (alTocar) alTocar(fila);
}

// ---------------------------------------------------------------- pantalla

HojasTrabajoListaPantalla::HojasTrabajoListaPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<HojasTrabajoController>()) {
    setObjectName(QStringLiteral("hojasTrabajoListaPantalla"));
    construir_();
    // Each loop groups values of the same type, because a braced list must deduce a single one;
    // the rest are subscribed one by one. All of them just request a redraw, so several changes in
    // a row cost only one.
    for (auto* p : {&c_.filtroIdCliente, &c_.filtroIdSucursal, &c_.filtroIdUsuario})
        alCambiar(this, *p, [this](const auto&) { programar_(); });
    for (auto* p : {&c_.filtroNombreCliente, &c_.filtroNombreSucursal, &c_.filtroEstado, &c_.busqueda})
        alCambiar(this, *p, [this](const auto&) { programar_(); });
    for (auto* p : {&c_.cargando, &c_.generandoHistorial})
        alCambiar(this, *p, [this](bool) { programar_(); });
    alCambiar(this, c_.hojas, [this](const auto&) { programar_(); });
    alCambiar(this, c_.filtroTipo, [this](const auto&) { programar_(); });
    alCambiar(this, c_.fechaDesde, [this](const auto&) { programar_(); });
    alCambiar(this, c_.fechaHasta, [this](const auto&) { programar_(); });
    alCambiar(this, c_.empleados, [this](const auto&) { programar_(); });
    alCambiar(this, c_.sucursalesCliente, [this](const auto&) { programar_(); });
    alCambiar(this, c_.idUsuarioSesion, [this](qint64) { programar_(); });
    alCambiar(this, c_.busquedaCtrl, [this](const QString& t) {
        // Writing only when the text differs keeps the cursor in place while the user types.
        // setText doesn't emit textEdited, so this change isn't sent back as if it had been typed.
        if (buscar_->text() != t) buscar_->setText(t);
    });
    // The first drawing is done directly, so the pills and the list are filled as soon as the
    // constructor finishes.
    redibujar_();
}

// Creates the widgets and connects them to the controller, leaving the pills without text or
// state: redibujarFiltros_ sets those, so it needs this to have run first.
void HojasTrabajoListaPantalla::construir_() {
    const auto& colores = AppTheme::actual().colores;
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    historial_ = new QToolButton;
    historial_->setObjectName(QStringLiteral("historialPdfCliente"));
    historial_->setToolTip(QStringLiteral("Historial PDF del cliente"));
    historial_->setAutoRaise(true);
    connect(historial_, &QToolButton::clicked, this,
            [this] { lanzar(c_.verPdfHistorialCliente(), kOrigenListaHojas); });
    auto* limpiar = new BotonIcono(QStringLiteral("filter_alt_off"), QStringLiteral("Limpiar filtros"),
                                   QStringLiteral("limpiarFiltros"));
    connect(limpiar, &QToolButton::clicked, this, [this] { c_.limpiarFiltros(); });
    auto* actualizar = new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Actualizar"),
                                      QStringLiteral("actualizarHojas"));
    connect(actualizar, &QToolButton::clicked, this, [this] { lanzar(c_.cargar(), kOrigenListaHojas); });
    auto* nueva = new AppBarAccionPrincipal(
        QStringLiteral("add"), QStringLiteral("Nueva hoja"),
        [this] { lanzar(c_.nuevaHoja(), kOrigenListaHojas); }, QStringLiteral("nuevaHoja"));
    AppTituloAppbar::Opciones op;
    op.acciones = {historial_, limpiar, actualizar, nueva};
    auto* barra = new AppTituloAppbar(c_.tituloHojas(), op, this);
    titulo_ = barra->etiquetaTitulo();
    raiz->addWidget(barra);

    // Panel de filtros.
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("panelFiltrosHojas"));
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(12, 8, 12, 8);
    col->setSpacing(8);
    {
        auto* fila = new QHBoxLayout;
        buscar_ = new QLineEdit;
        buscar_->setObjectName(QStringLiteral("buscarHojas"));
        buscar_->setPlaceholderText(QStringLiteral(u"Buscar en hojas…"));
        buscar_->addAction(iconoMaterial(QStringLiteral("search"), colores.onSurfaceVariant, 18),
                           QLineEdit::LeadingPosition);
        connect(buscar_, &QLineEdit::textEdited, this, [this](const QString& t) { c_.onCambioBusqueda(t); });
        fila->addWidget(buscar_, 1);
        limpiarBuscar_ = new BotonIcono(QStringLiteral("close"), QStringLiteral(u"Limpiar búsqueda"),
                                        QStringLiteral("limpiarBusqueda"));
        connect(limpiarBuscar_, &QToolButton::clicked, this, [this] { c_.limpiarBusqueda(); });
        fila->addWidget(limpiarBuscar_);
        col->addLayout(fila);
    }
    {
        auto* fila = new QHBoxLayout;
        cliente_ = new QPushButton;
        cliente_->setObjectName(QStringLiteral("pildoraCliente"));
        cliente_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(cliente_, &QPushButton::clicked, this,
                [this] { lanzar(c_.elegirClienteFiltro(this), kOrigenListaHojas); });
        fila->addWidget(cliente_, 1);
        quitarCliente_ = new BotonIcono(QStringLiteral("close"), QStringLiteral("Quitar filtro cliente"),
                                        QStringLiteral("quitarFiltroCliente"));
        connect(quitarCliente_, &QToolButton::clicked, this, [this] { c_.quitarFiltroCliente(); });
        fila->addWidget(quitarCliente_);
        col->addLayout(fila);
    }
    filaSucursal_ = new QWidget;
    {
        auto* fila = new QHBoxLayout(filaSucursal_);
        fila->setContentsMargins(0, 0, 0, 0);
        sucursal_ = new QToolButton;
        sucursal_->setObjectName(QStringLiteral("pildoraSucursal"));
        sucursal_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        sucursal_->setPopupMode(QToolButton::InstantPopup);
        sucursal_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Starts empty; its entries depend on the chosen client and are rebuilt in each redraw of
        // the filters.
        sucursal_->setMenu(new QMenu(sucursal_));
        fila->addWidget(sucursal_, 1);
        quitarSucursal_ = new BotonIcono(QStringLiteral("close"), QStringLiteral("Quitar filtro sucursal"),
                                         QStringLiteral("quitarFiltroSucursal"));
        connect(quitarSucursal_, &QToolButton::clicked, this, [this] { c_.quitarFiltroSucursal(); });
        fila->addWidget(quitarSucursal_);
    }
    col->addWidget(filaSucursal_);
    filaUsuario_ = new QWidget;
    {
        auto* fila = new QHBoxLayout(filaUsuario_);
        fila->setContentsMargins(0, 0, 0, 0);
        auto* l = new QLabel(QStringLiteral("Asignado a"));
        fila->addWidget(l);
        usuario_ = new QComboBox;
        usuario_->setObjectName(QStringLiteral("asignadoA"));
        // activated is emitted only when the user picks an entry. redibujarFiltros_ can therefore
        // refill the combo and move its selection without triggering the filter again.
        connect(usuario_, &QComboBox::activated, this, [this](int i) {
            const QVariant v = usuario_->itemData(i);
            // The entry for everyone carries no data, which is what removes the filter.
            if (!v.isValid()) {
                c_.filtrarUsuario(std::nullopt);
                return;
            }
            qint64 id = v.toLongLong();
            // -1 stands for the user's own sheets when the entry was created before the session's
            // id was known. It is resolved at the moment of choosing: if the session is now 42,
            // the filter gets 42.
            if (id == -1 && c_.idUsuarioSesion.value() >= 1) id = c_.idUsuarioSesion.value();
            c_.filtrarUsuario(id);
        });
        fila->addWidget(usuario_, 1);
    }
    col->addWidget(filaUsuario_);
    {
        auto* caja = new QWidget;
        auto* fila = new FilaAjustable(caja, 6, Qt::AlignLeft);
        fila->setContentsMargins(0, 0, 0, 0);
        tipo_ = new QToolButton;
        tipo_->setObjectName(QStringLiteral("pildoraTipo"));
        tipo_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        tipo_->setPopupMode(QToolButton::InstantPopup);
        auto* menuTipo = new QMenu(tipo_);
        menuTipo->addAction(QStringLiteral("Todos los tipos"), this,
                            [this] { c_.filtrarTipo(std::nullopt); });
        for (const char* t : {"SOFTWARE", "CAMARAS", "COMPUTO", "COTIZACION", "SERVICIOS"}) {
            // The code is copied into the action's lambda, because the loop variable is gone by
            // the time the user opens the menu.
            const QString codigo = QString::fromLatin1(t);
            menuTipo->addAction(estiloBadgeTipoHojaTrabajo(codigo).etiqueta, this,
                                [this, codigo] { c_.filtrarTipo(codigo); });
        }
        tipo_->setMenu(menuTipo);
        estado_ = new QToolButton;
        estado_->setObjectName(QStringLiteral("pildoraEstado"));
        estado_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        estado_->setPopupMode(QToolButton::InstantPopup);
        auto* menuEstado = new QMenu(estado_);
        for (const char* e : {"ACTIVAS", "CERRADA", "ABIERTA", "EN_PROCESO", "CANCELADA", "TODAS"}) {
            const QString codigo = QString::fromLatin1(e);
            menuEstado->addAction(etiquetaEstadoFiltroHoja(codigo), this,
                                  [this, codigo] { c_.filtrarEstado(codigo); });
        }
        estado_->setMenu(menuEstado);
        desde_ = new QPushButton;
        desde_->setObjectName(QStringLiteral("pildoraDesde"));
        connect(desde_, &QPushButton::clicked, this,
                [this] { lanzar(c_.elegirFechaDesde(this), kOrigenListaHojas); });
        hasta_ = new QPushButton;
        hasta_->setObjectName(QStringLiteral("pildoraHasta"));
        connect(hasta_, &QPushButton::clicked, this,
                [this] { lanzar(c_.elegirFechaHasta(this), kOrigenListaHojas); });
        hoy_ = new QPushButton;
        hoy_->setObjectName(QStringLiteral("pildoraHoy"));
        connect(hoy_, &QPushButton::clicked, this, [this] { c_.filtrarHoy(); });
        // The type is written out because the widgets are of different classes and the list
        // couldn't deduce a common one.
        for (QWidget* w : std::initializer_list<QWidget*>{tipo_, estado_, desde_, hasta_, hoy_})
            fila->addWidget(w);
        col->addWidget(caja);
    }
    raiz->addWidget(panel);
    auto* divisor = new QFrame;
    divisor->setProperty("divisor", true);
    raiz->addWidget(divisor);

    // The order in which pages are added matters, since redibujar_ selects them by number: 0 for
    // loading, 1 for no sheets, 2 for the list.
    pila_ = new QStackedWidget;
    auto* cargando = new QWidget;
    auto* cl = new QVBoxLayout(cargando);
    cl->addStretch(1);
    cl->addWidget(new IndicadorCircular(40, 4), 0, Qt::AlignHCenter);
    cl->addStretch(1);
    pila_->addWidget(cargando);
    auto* vacia = new QLabel(QStringLiteral("Sin hojas de trabajo"));
    vacia->setObjectName(QStringLiteral("sinHojas"));
    vacia->setAlignment(Qt::AlignCenter);
    pila_->addWidget(vacia);
    vista_ = new VistaFilasHojas;
    modelo_ = new ModeloFilasHojas(vista_);
    vista_->setModel(modelo_);
    // Measurements are stored by row number, and after a reset the same number may be another
    // sheet. Without this, a new list with as many rows as the old one would be painted with the
    // old texts.
    connect(modelo_, &QAbstractItemModel::modelReset, vista_->delegado(),
            &DelegadoFilasHojas::olvidarMedidas);
    const auto hoja = [this](int fila) { return *modelo_->hoja(fila); };
    vista_->alTocar = [this, hoja](int f) { lanzar(c_.abrirDetalle(hoja(f)), kOrigenListaHojas); };
    vista_->alMantener = [this, hoja](int f) {
        if (c_.puedeVerEquipoHojas()) lanzar(c_.menuAsignarHoja(hoja(f)), kOrigenListaHojas);
    };
    vista_->alDeslizarFin = [this, hoja](int f) { lanzar(c_.mostrarMateriales(hoja(f)), kOrigenListaHojas); };
    vista_->alDeslizarInicio = [this, hoja](int f) { lanzar(c_.eliminarHoja(hoja(f)), kOrigenListaHojas); };
    vista_->alOpciones = [this, hoja](int f, QPoint global) {
        // The actions carry their own copy of the sheet instead of the row. popup returns at once,
        // and the list may be refilled while the menu is open, when that row could already hold
        // something else.
        const CrmServicio s = hoja(f);
        auto* menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("menuHoja"));
        // A new menu is created each time, and this attribute deletes it on closing; otherwise
        // they would pile up as children of the screen.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(QStringLiteral("Abrir"), this,
                        [this, s] { onMenuHoja_(s, QStringLiteral("abrir")); });
        menu->addAction(QStringLiteral("Ver PDF"), this,
                        [this, s] { onMenuHoja_(s, QStringLiteral("pdf")); });
        menu->addAction(QStringLiteral("Materiales"), this,
                        [this, s] { onMenuHoja_(s, QStringLiteral("materiales")); });
        if (c_.puedeVerEquipoHojas())
            menu->addAction(QStringLiteral("Asignar"), this,
                            [this, s] { onMenuHoja_(s, QStringLiteral("asignar")); });
        menu->addAction(QStringLiteral("Eliminar"), this,
                        [this, s] { onMenuHoja_(s, QStringLiteral("eliminar")); });
        menu->popup(global);
    };
    pila_->addWidget(vista_);
    raiz->addWidget(pila_, 1);
}

// Runs the action for the code given by the options menu. The codes exclude each other, and an
// unknown one does nothing.
void HojasTrabajoListaPantalla::onMenuHoja_(const CrmServicio& s, const QString& valor) {
    if (valor == u"abrir") lanzar(c_.abrirDetalle(s), kOrigenListaHojas);
    if (valor == u"pdf") lanzar(c_.verPdf(s), kOrigenListaHojas);
    if (valor == u"materiales") lanzar(c_.mostrarMateriales(s), kOrigenListaHojas);
    if (valor == u"asignar") lanzar(c_.menuAsignarHoja(s), kOrigenListaHojas);
    if (valor == u"eliminar") lanzar(c_.eliminarHoja(s), kOrigenListaHojas);
}

void HojasTrabajoListaPantalla::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Asks for a redraw only if the width calls for a card layout other than the one the model
    // holds. For a list filled at 700 pixels, growing to 719 does nothing and growing to 720 does.
    if (modelo_ && modelo_->conDireccion() != (width() >= kAnchoConDireccion)) programar_();
}

// Gathers changes into a single redraw on the next turn of the event loop. Clearing several
// filters at once notifies several times, but only the first notification sets the timer.
void HojasTrabajoListaPantalla::programar_() {
    if (pendiente_) return;
    pendiente_ = true;
    QTimer::singleShot(0, this, [this] {
        // Lowered before drawing, so a change that arrives during the redraw can still schedule
        // another one.
        pendiente_ = false;
        redibujar_();
    });
}

void HojasTrabajoListaPantalla::redibujarFiltros_() {
    const auto& colores = AppTheme::actual().colores;
    titulo_->setText(c_.tituloHojas());
    historial_->setVisible(c_.tieneClienteFiltro());
    // While the PDF history is being generated the button stays visible but disabled, with an
    // hourglass, so it can't be launched twice.
    historial_->setEnabled(!c_.generandoHistorial.value());
    historial_->setIcon(iconoMaterial(c_.generandoHistorial.value() ? QStringLiteral("hourglass_top")
                                                                    : QStringLiteral("history"),
                                      colores.onSurfaceVariant, 20));
    limpiarBuscar_->setVisible(!c_.busqueda.value().isEmpty());
    const bool conCliente = c_.tieneClienteFiltro();
    QString cliente = QStringLiteral("Cliente");
    // An active filter shows the client's name, or its number when the name is empty, so the pill
    // never ends up blank.
    if (conCliente) {
        cliente = c_.filtroNombreCliente.value();
        if (cliente.isEmpty())
            cliente = QStringLiteral("Cliente #") + QString::number(*c_.filtroIdCliente.value());
    }
    ponerPildora(cliente_, conCliente, QStringLiteral("person"), cliente);
    quitarCliente_->setVisible(conCliente);
    // Branches depend on a client, so the whole row is hidden while there is none.
    filaSucursal_->setVisible(conCliente);
    const bool conSucursal = c_.filtroIdSucursal.value().has_value();
    QString sucursal = QStringLiteral("Sucursal");
    if (conSucursal) {
        sucursal = c_.filtroNombreSucursal.value();
        if (sucursal.isEmpty())
            sucursal = QStringLiteral("Sucursal #") + QString::number(*c_.filtroIdSucursal.value());
    }
    ponerPildora(sucursal_, conSucursal, QStringLiteral("store"), sucursal);
    quitarSucursal_->setVisible(conSucursal);
    {
        auto* menu = sucursal_->menu();
        // clear also deletes the previous actions owned by the menu, so repeated redraws don't add
        // duplicate entries.
        menu->clear();
        menu->addAction(QStringLiteral("Todas las sucursales"), this, [this] { c_.quitarFiltroSucursal(); });
        const auto sucs = c_.sucursalesCliente.value();
        if (sucs.isEmpty()) {
            menu->addAction(QStringLiteral("Sin sucursales"))->setEnabled(false);
        }
        for (const auto& s : sucs) {
            // A branch without an id becomes 0. It is still listed, but choosing it changes
            // nothing, because only ids from 1 up are filtered.
            const qint64 id = s.idSucursal.value_or(0);
            const QString nombre = s.nombreSucursal.trimmed().isEmpty()
                                       ? QStringLiteral("Sucursal #") + QString::number(id)
                                       : s.nombreSucursal.trimmed();
            menu->addAction(nombre, this, [this, id] {
                if (id >= 1) c_.filtrarSucursal(id);
            });
        }
    }
    filaUsuario_->setVisible(c_.puedeVerEquipoHojas());
    if (c_.puedeVerEquipoHojas()) {
        usuario_->clear();
        const qint64 propio = c_.idUsuarioSesion.value();
        // First entry, index 0. It carries the session's id if there is one, or -1 for the
        // activated handler to resolve later.
        usuario_->addItem(QStringLiteral("Mis hojas"), propio >= 1 ? propio : qint64(-1));
        usuario_->addItem(QStringLiteral("Todos"), QVariant());
        bool enLista = false;
        for (const auto& u : c_.empleados.value()) {
            // The session's user is already represented by the first entry, so they aren't
            // repeated among the employees.
            if (u.idUsuario == propio) continue;
            usuario_->addItem(u.nombreParaMostrar(), u.idUsuario);
        }
        const auto id = c_.filtroIdUsuario.value();
        if (id) {
            // Looks for the entry with the filtered id; with session 42 and filter 42 it selects
            // index 0. Entries without data are skipped, because they would convert to 0 and could
            // be mistaken for an id.
            for (int i = 0; i < usuario_->count(); ++i)
                if (usuario_->itemData(i).isValid() && usuario_->itemData(i).toLongLong() == *id) {
                    usuario_->setCurrentIndex(i);
                    enLista = true;
                }
        }
        // Index 1 is the entry for everyone, selected when there is no filter or its id isn't
        // among the entries. It relies on the order in which the first two were added.
        if (!enLista) usuario_->setCurrentIndex(1);
    }
    const auto tipo = c_.filtroTipo.value();
    if (tipo) {
        const auto e = estiloBadgeTipoHojaTrabajo(*tipo);
        ponerPildora(tipo_, true, e.icono, e.etiqueta);
    } else {
        ponerPildora(tipo_, false, QStringLiteral("category"), QStringLiteral("Tipo"));
    }
    // "ACTIVAS" is the resting state, so its pill isn't highlighted; any other value is, "TODAS"
    // included.
    ponerPildora(estado_, c_.filtroEstado.value() != u"ACTIVAS", QStringLiteral("flag"),
                 etiquetaEstadoFiltroHoja(c_.filtroEstado.value()));
    // Read once, so both date pills are written against the same day even if midnight passes in
    // between.
    const QDate hoy = ahora().toLocalTime().date();
    ponerPildora(desde_, c_.fechaDesde.value().has_value(), QStringLiteral("event"),
                 textoFechaFiltroHoja(c_.fechaDesde.value(), QStringLiteral("Desde"), hoy));
    ponerPildora(hasta_, c_.fechaHasta.value().has_value(), QStringLiteral("event"),
                 textoFechaFiltroHoja(c_.fechaHasta.value(), QStringLiteral("Hasta"), hoy));
    ponerPildora(hoy_, c_.esFiltroHoy(), QStringLiteral("today"), QStringLiteral("Hoy"));
}

// Refreshes the filters each time, but the list only when needed. isSharedWith compares whether
// both lists are the same block of data, not their contents, which costs the same with ten sheets
// as with thousands.
void HojasTrabajoListaPantalla::redibujar_() {
    redibujarFiltros_();
    const QList<CrmServicio> hojas = c_.hojas.value();
    const bool conDireccion = width() >= kAnchoConDireccion;
    const bool equipo = c_.puedeVerEquipoHojas();
    // Un filtro que cambia sin que cambien las hojas no rehace la lista (ni pierde el lugar
    // donde se quedó el usuario).
    const bool rehacer = !hojasMostradas_.isSharedWith(hojas) || modelo_->conDireccion() != conDireccion ||
                         modelo_->equipo() != equipo;
    // Stored after the comparison, since from here on both lists share data, and before the empty
    // case returns. Keeping this copy also forces any later edit of the controller's list to
    // detach, so the edit is noticed.
    hojasMostradas_ = hojas;
    if (hojas.isEmpty()) {
        // The spinner appears only when there is nothing to show; reloading with sheets on screen
        // leaves them in view.
        pila_->setCurrentIndex(c_.cargando.value() ? 0 : 1);
        // An already empty model isn't reset again.
        if (modelo_->rowCount() > 0) modelo_->reemplazar({}, {}, false, false);
        return;
    }
    pila_->setCurrentIndex(2);
    // Grouping the sheets into rows is also left for this case, so a redraw caused by a filter
    // alone doesn't pay for it.
    if (rehacer) modelo_->reemplazar(hojas, c_.filasAgrupadasCon(conDireccion), conDireccion, equipo);
}

} // namespace nuvra
