/*
 * Shows the label hierarchy as a hand-painted tree and turns clicks and drags on it into calls to
 * the controller. One geometry function places the pieces of a row, and painting, row heights and
 * hit testing share it, so what is drawn and what responds stay aligned. Changes in the
 * controller's lists schedule a rebuild of the model, while changes in expansion or dragging just
 * lay the existing rows out again. Dragging does not use Qt's drag and drop: a long press on the
 * handle lifts a floating card, the model follows the row under the pointer, and release or Escape
 * ends it. Rebuilding can replace the nodes, so code that calls out copies what it needs from a
 * node first.
 */
#include "modulos/articulos/etiquetas_articulos/etiquetas_articulos_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_bar_accion_principal.h"
#include "core/ui/app_boton_mostrar_ocultos.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/vigia_tema.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/articulos/etiquetas_articulos/arbol_jerarquia_modelo.h"
#include "modulos/articulos/etiquetas_articulos/etiquetas_articulos_controller.h"
#include "modulos/articulos/etiquetas_articulos/menus_arbol_jerarquia.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace nuvra {

namespace {

const QString kOrigenPantallaEtiquetas = QStringLiteral("EtiquetasArticulosPantalla");
using NivelPant = NivelJerarquiaEtiquetas;
using EstiloPant = JerarquiaEtiquetasEstilo;

// Milliseconds the handle must be held before the press becomes a drag. A shorter press is treated
// as a click on the row.
constexpr int kMsPulsacionLarga = 180;
// altoFila adds this height and acomodar takes it away again, so both must use the same constant
// or the row's content would be squeezed.
constexpr int kAltoAvisoZona = 38;
constexpr int kBotonCompacto = 28;
constexpr int kBotonExpandir = 44;
constexpr int kAltoBadge = 16;
// Height of the notice row with an empty title, which paints nothing and just leaves room.
constexpr int kEspacioFinal = 80;

QColor alfa(QColor c, double a) {
    c.setAlphaF(float(a));
    return c;
}

// Adjusts a colour so it can be read on the theme's surface colour. Text uses the default minimum
// of 4.5, while the icons in card rows pass 3.0.
QColor legible(const QColor& c, double minimo = 4.5) {
    return colorLegibleSobre(c, AppTheme::actual().colores.surface, minimo);
}

// Separates rows drawn as cards from the plain "add" and notice rows, which have no handle,
// buttons, menu or stripe. Layout, painting and hit testing all branch on it.
bool esTarjeta(const NodoJerarquia& n) {
    return n.tipo != TipoNodoJerarquia::agregar && n.tipo != TipoNodoJerarquia::aviso;
}

// Adds up what the ancestors take on the left: each one's margin, its 3 px stripe and a 6 px gap.
// With two ancestors whose left margins are 8 and 10 the result is 17 + 19 = 36. The node's own
// margin is not included; acomodar adds it.
int profundidadSangria(const NodoJerarquia& n) {
    int x = 0;
    for (const NodoJerarquia* a = n.padre; a; a = a->padre)
        x += EstiloPant::margenesTarjeta(a->nivel).left() + 3 + 6;
    return x;
}

QString tooltipAsa(ArrastreJerarquia a) {
    switch (a) {
    case ArrastreJerarquia::etiqueta:
        return QStringLiteral("Mantén pulsado ≡ y arrastra a otro grupo");
    case ArrastreJerarquia::grupo:
        return QStringLiteral("Mantén pulsado ≡ y arrastra: a categoria/depto, o a otro grupo → subgrupo");
    case ArrastreJerarquia::categoria:
        return QStringLiteral("Mantén pulsado ≡ y arrastra a otro departamento");
    case ArrastreJerarquia::subGrupo:
        return QStringLiteral("Mantén pulsado ≡ y suelta en el grupo padre → convertir en grupo");
    case ArrastreJerarquia::ninguno:
        break;
    }
    return {};
}

QFont fuenteBadge() {
    QFont f;
    f.setPixelSize(10);
    f.setWeight(QFont::ExtraBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.25);
    return f;
}

// Dónde va cada pieza de un renglón.
struct AcomodoFila {
    // These rectangles are in the same coordinates as the row passed in. One that stays null means
    // the row lacks that piece, and a null QRect contains no point, so hit testing needs no
    // separate check for it.
    QRect tarjeta;
    QRect aviso;
    QRect asa;
    QRect icono;
    QRect titulo;
    QRect linea; // insignia y leyenda
    // Kept in the order of the node's botones, so one index serves both lists.
    QList<QRect> botones;
    QRect menu;
    QRect expandir;
    int lineasTitulo = 1;
};

// Two lines as soon as the title is wider than the space, and never more than two: pintarTitulo
// shortens whatever does not fit in the second.
int lineasDeTitulo(const NodoJerarquia& n, int ancho) {
    const QFontMetrics fm(n.estiloTitulo.fuente);
    return fm.horizontalAdvance(n.titulo) > ancho ? 2 : 1;
}

// Width reserved before the title for the handle and the icon: 26 + 4 + 16 = 46 with the normal
// handle, 42 with the smaller subgroup handle and 16 with the icon alone.
int anchoInicio(const NodoJerarquia& n) {
    switch (n.asa) {
    case ArrastreJerarquia::etiqueta:
    case ArrastreJerarquia::grupo:
    case ArrastreJerarquia::categoria:
        return 26 + 4 + 16;
    case ArrastreJerarquia::subGrupo:
        return 22 + 4 + 16;
    case ArrastreJerarquia::ninguno:
        break;
    }
    return 16;
}

// The single source of row geometry. It takes fixed-size pieces from the right edge inwards, then
// the handle and icon from the left, and gives the title what remains. conAviso must match the
// value used for the row's height, otherwise the content is centred in the wrong space.
AcomodoFila acomodar(const NodoJerarquia& n, const QRect& fila, bool conAviso) {
    AcomodoFila a;
    const int sangria = fila.left() + profundidadSangria(n);
    // Plain rows get just an icon and a title. The other rectangles stay null, so a click anywhere
    // in such a row counts as a click on the row itself.
    if (!esTarjeta(n)) {
        a.tarjeta = QRect(sangria, fila.top(), fila.right() - sangria, fila.height());
        a.icono = QRect(sangria + 14, fila.center().y() - 8, 16, 16);
        a.titulo = QRect(a.icono.right() + 8, fila.top(), fila.right() - a.icono.right() - 16, fila.height());
        return a;
    }
    const QMargins m = EstiloPant::margenesTarjeta(n.nivel);
    a.tarjeta = QRect(QPoint(sangria + m.left(), fila.top() + m.top()),
                      QPoint(fila.right() - m.right(), fila.bottom() - m.bottom()));
    // The first 3 px of the card belong to the coloured stripe, so nothing else is placed there.
    QRect dentro = a.tarjeta.adjusted(3, 0, 0, 0);
    if (conAviso) {
        a.aviso = QRect(dentro.left(), dentro.top(), dentro.width(), kAltoAvisoZona);
        // The content area starts below the notice strip, so the vertical centre computed later is
        // that of the remaining space and the notice never covers the title.
        dentro.setTop(a.aviso.bottom() + 1);
    }
    const bool densa = n.tipo == TipoNodoJerarquia::etiqueta;
    const int pad = densa ? 4 : 8;
    dentro = dentro.adjusted(pad, pad, -pad, -pad);
    // An exclusive edge: QRect::right() is left + width - 1, hence the + 1. From here on a piece
    // of width w starts at derecha - w, without further corrections.
    int derecha = dentro.right() + 1;
    const int cy = dentro.center().y();
    if (n.expandible()) {
        a.expandir = QRect(derecha - kBotonExpandir, cy - kBotonExpandir / 2, kBotonExpandir, kBotonExpandir);
        derecha = a.expandir.left();
    }
    if (n.menu != NodoJerarquia::Menu::ninguno) {
        a.menu = QRect(derecha - 32, cy - 16, 32, 32);
        derecha = a.menu.left();
    }
    // Runs backwards and prepends, so the last button ends up rightmost and the indices still
    // match n.botones. With three buttons and derecha at 300 they start at 216, 244 and 272.
    for (int i = int(n.botones.size()) - 1; i >= 0; --i) {
        a.botones.prepend(
            QRect(derecha - kBotonCompacto, cy - kBotonCompacto / 2, kBotonCompacto, kBotonCompacto));
        derecha -= kBotonCompacto;
    }
    const int ancho = anchoInicio(n);
    if (n.asa != ArrastreJerarquia::ninguno) {
        const int caja = n.asa == ArrastreJerarquia::subGrupo ? 22 : 26;
        a.asa = QRect(dentro.left(), cy - caja / 2, caja, caja);
        // right() is one pixel short of the edge, so adding 5 leaves a 4 px gap. For a 26 px
        // handle the icon starts 30 px in, which agrees with the 26 + 4 counted in anchoInicio.
        a.icono = QRect(a.asa.right() + 5, cy - 8, 16, 16);
    } else {
        a.icono = QRect(dentro.left(), cy - 8, 16, 16);
    }
    const int xTitulo = dentro.left() + ancho + 8;
    // With the content starting at 20, a normal handle puts the title at 20 + 46 + 8 = 74; if the
    // right-hand pieces start at 300, the title gets 300 - 4 - 74 = 222. The floor of 20 keeps the
    // width positive in a very narrow view.
    const int anchoTitulo = std::max(20, derecha - 4 - xTitulo);
    a.lineasTitulo = lineasDeTitulo(n, anchoTitulo);
    const QFontMetrics fm(n.estiloTitulo.fuente);
    const int altoTitulo = a.lineasTitulo * fm.lineSpacing();
    const int alto = altoTitulo + 3 + kAltoBadge;
    // Title, 3 px gap and badge line are centred as one block, so a two-line title grows up and
    // down equally.
    const int y = cy - alto / 2;
    a.titulo = QRect(xTitulo, y, anchoTitulo, altoTitulo);
    a.linea = QRect(xTitulo, y + altoTitulo + 3, anchoTitulo, kAltoBadge);
    return a;
}

// Must reserve the space acomodar will later hand out. Height depends on the view's width, because
// that decides whether the title needs a second line, and on whether the row is showing a drop
// notice.
int altoFila(const NodoJerarquia& n, int anchoVista, bool conAviso) {
    switch (n.tipo) {
    case TipoNodoJerarquia::agregar:
        return 34;
    case TipoNodoJerarquia::aviso:
        return n.titulo.isEmpty() ? kEspacioFinal : 30;
    default:
        break;
    }
    const bool densa = n.tipo == TipoNodoJerarquia::etiqueta;
    // A trial layout, used just to learn the number of title lines. The height of 100 and the
    // missing notice do not matter, since neither changes the horizontal space.
    const AcomodoFila a = acomodar(n, QRect(0, 0, anchoVista, 100), false);
    const QFontMetrics fm(n.estiloTitulo.fuente);
    const QMargins m = EstiloPant::margenesTarjeta(n.nivel);
    const int pad = densa ? 4 : 8;
    int alto = pad + a.lineasTitulo * fm.lineSpacing() + 3 + kAltoBadge + pad;
    // The minimum leaves room for the 44 px expand button in normal cards: 44 + 8 = 52. With a
    // line height of 17, a label row needs 4 + 17 + 3 + 16 + 4 = 44, above its minimum of 40.
    alto = std::max(alto, densa ? 40 : kBotonExpandir + 8);
    return alto + m.top() + m.bottom() + (conAviso ? kAltoAvisoZona : 0);
}

// Draws the title in the number of lines the layout decided. QPainter's elision works on a single
// line, so for two lines the text is split by hand and the second part alone is elided.
void pintarTitulo(QPainter* p, const QRect& r, const QFont& fuente, const QColor& color, const QString& texto,
                  int lineas) {
    p->setFont(fuente);
    p->setPen(color);
    const QFontMetrics fm(fuente);
    if (lineas <= 1) {
        p->drawText(r, Qt::AlignLeft | Qt::AlignTop, fm.elidedText(texto, Qt::ElideRight, r.width()));
        return;
    }
    // Used just to find where the first line breaks at this width. One line is created, its length
    // gives the cut, and the text after it goes to the second line.
    QTextLayout capa(texto, fuente);
    capa.beginLayout();
    QTextLine l1 = capa.createLine();
    if (!l1.isValid()) {
        capa.endLayout();
        return;
    }
    // The width has to be set before textLength is read, because it determines how many characters
    // the line takes.
    l1.setLineWidth(r.width());
    capa.endLayout();
    const QString primera = texto.left(l1.textLength()).trimmed();
    const QString resto = texto.mid(l1.textLength()).trimmed();
    p->drawText(QRect(r.left(), r.top(), r.width(), fm.lineSpacing()), Qt::AlignLeft, primera);
    p->drawText(QRect(r.left(), r.top() + fm.lineSpacing(), r.width(), fm.lineSpacing()), Qt::AlignLeft,
                fm.elidedText(resto, Qt::ElideRight, r.width()));
}

// Paints entire rows itself without calling the base class, so Qt's own selection, indentation and
// branch drawing do not show. The view is its parent and therefore deletes it.
class DelegadoArbolJerarquia : public QStyledItemDelegate {
public:
    DelegadoArbolJerarquia(VistaArbolJerarquia* vista, ModeloArbolJerarquia* modelo)
        : QStyledItemDelegate(vista)
        , vista_(vista)
        , modelo_(modelo) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& i) const override {
        const NodoJerarquia* n = modelo_->nodo(i);
        if (!n) return {};
        // The full viewport width is used because the indentation is part of the painted row. The
        // result goes stale when the width or the notice changes, which is why the view asks for a
        // new layout in both cases.
        return {vista_->viewport()->width(),
                altoFila(*n, vista_->viewport()->width(), modelo_->aviso(n).has_value())};
    }

    // Paints from back to front: ancestor cards, tint of the active zone, the row's own card, its
    // borders, the notice and finally the content. Moving a step changes what covers what; the
    // tint, for example, would wash over the row's card if it came later.
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        const NodoJerarquia* n = modelo_->nodo(i);
        if (!n) return;
        const auto& tema = AppTheme::actual();
        const auto& col = tema.colores;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = op.rect;
        // Las tarjetas de los ancestros siguen por los renglones de sus hijos.
        QList<const NodoJerarquia*> ancestros;
        // Prepending puts the root first, so the strips are painted from the outermost to the
        // innermost and the inner ones lie on top.
        for (const NodoJerarquia* a = n->padre; a; a = a->padre)
            ancestros.prepend(a);
        int x = r.left();
        for (const NodoJerarquia* a : ancestros) {
            const QMargins m = EstiloPant::margenesTarjeta(a->nivel);
            const QRect franja(x + m.left(), r.top(), r.right() - m.right() - x - m.left(), r.height());
            p->fillRect(franja, EstiloPant::decoracion(a->nivel).relleno);
            p->fillRect(QRect(franja.left(), r.top(), 3, r.height()),
                        EstiloPant::colorIcono(a->nivel, a->oculto));
            // The same sum as in profundidadSangria. If one changes without the other, the strips
            // no longer line up with the cards of the child rows.
            x += m.left() + 3 + 6;
        }
        const std::optional<AvisoZonaJerarquia> aviso = modelo_->aviso(n);
        const AcomodoFila a = acomodar(*n, r, aviso.has_value());
        // La zona encendida: su borde en el renglón del nodo y su tinte en todo lo de adentro.
        if (modelo_->dentroDeZonaEncendida(n)) {
            const NodoJerarquia* z = modelo_->nodoEncima();
            // The tint takes the colour of the zone's notice when it has one, and the theme's
            // primary colour in any other case.
            const QColor cz =
                z && z->zonas.size() ? modelo_->aviso(z).value_or(AvisoZonaJerarquia{}).color : col.primary;
            // Starts at the left edge of the zone's own card, even in deeper rows, so the tint
            // forms one even block instead of following each row's indentation.
            const int desde =
                z ? r.left() + profundidadSangria(*z) + EstiloPant::margenesTarjeta(z->nivel).left()
                  : r.left();
            p->fillRect(QRect(desde, r.top(), r.right() - desde, r.height()),
                        alfa(cz, 0.22 * vista_->progresoEncima()));
        }
        bool opaco = false;
        // Checks the ancestors too, so dragging a group also dims the labels and subgroups below
        // it.
        for (const NodoJerarquia* m = n; m; m = m->padre)
            if (modelo_->esArrastrado(m)) opaco = true;
        if (!esTarjeta(*n)) {
            pintarSencilla(p, *n, a, col);
            p->restore();
            return;
        }
        const auto dec = EstiloPant::decoracion(n->nivel);
        QPainterPath tarjeta;
        // The half-pixel inset centres a 1 px pen on whole pixels; without it antialiasing would
        // spread the border over two.
        tarjeta.addRoundedRect(QRectF(a.tarjeta).adjusted(0.5, 0.5, -0.5, -0.5), dec.radio, dec.radio);
        p->fillPath(tarjeta, dec.relleno);
        if (dec.borde.alpha() > 0) {
            p->setPen(QPen(dec.borde, 1));
            p->drawPath(tarjeta);
        }
        p->save();
        // The clip makes the square stripe follow the card's rounded corners. The save and restore
        // around it matter, because the clip would otherwise cut everything painted afterwards.
        p->setClipPath(tarjeta);
        p->fillRect(QRect(a.tarjeta.left(), a.tarjeta.top(), 3, a.tarjeta.height()),
                    EstiloPant::colorIcono(n->nivel, n->oculto));
        p->restore();
        if (n->preview) {
            p->setPen(QPen(n->color, 2));
            p->setBrush(alfa(n->color, 0.08));
            p->drawRoundedRect(QRectF(a.tarjeta).adjusted(1, 1, -1, -1), 8, 8);
        }
        // The frame belongs to the one row under the pointer, while the tint above covers the rows
        // inside it. Its opacity follows the fade that starts when the pointer enters a new zone.
        if (modelo_->nodoEncima() == n && aviso) {
            p->setPen(QPen(alfa(aviso->color, vista_->progresoEncima()), 2.5));
            p->setBrush(Qt::NoBrush);
            p->drawRoundedRect(QRectF(a.tarjeta).adjusted(1.25, 1.25, -1.25, -1.25), 10, 10);
        }
        if (aviso) pintarAviso(p, a.aviso, *aviso);
        // Set after the card and the notice, so a dragged row keeps a solid background and just
        // its content fades. The final restore brings the opacity back for the next row.
        if (opaco) p->setOpacity(0.35);
        pintarContenido(p, *n, a, col);
        p->restore();
    }

private:
    void pintarSencilla(QPainter* p, const NodoJerarquia& n, const AcomodoFila& a,
                        const EsquemaColores& col) const {
        if (n.tipo == TipoNodoJerarquia::aviso) {
            // An empty notice is the blank space at the end of the list: it has height but no
            // drawing.
            if (n.titulo.isEmpty()) return;
            QFont f;
            f.setPixelSize(11);
            p->setFont(f);
            p->setPen(col.onSurfaceVariant);
            const QRect t(a.tarjeta.left() + 14, a.tarjeta.top(), a.tarjeta.width() - 20, a.tarjeta.height());
            p->drawText(t, Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetrics(f).elidedText(n.titulo, Qt::ElideRight, t.width()));
            return;
        }
        const QColor c = legible(n.color);
        iconoMaterial(n.icono, c, 16).paint(p, a.icono);
        QFont f;
        f.setPixelSize(12);
        f.setWeight(QFont::DemiBold);
        p->setFont(f);
        p->setPen(c);
        p->drawText(a.titulo, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(f).elidedText(n.titulo, Qt::ElideRight, a.titulo.width()));
    }

    void pintarAviso(QPainter* p, const QRect& r, const AvisoZonaJerarquia& av) const {
        // Solo las esquinas de arriba van curvas: la forma sigue más abajo y se recorta.
        QPainterPath forma;
        forma.addRoundedRect(QRectF(r).adjusted(0, 0, 0, 8), 8, 8);
        p->save();
        p->setClipRect(r);
        // A possible target rests at 0.18 opacity. With the pointer over it the value climbs with
        // the fade: 0.265 halfway and 0.35 at the end.
        p->fillPath(forma, alfa(av.color, av.encima ? 0.18 + 0.17 * vista_->progresoEncima() : 0.18));
        p->restore();
        const QColor c = legible(av.color);
        const QRect ic(r.left() + 12, r.center().y() - 10, 20, 20);
        iconoMaterial(av.iconoConvertir ? QStringLiteral("upgrade") : QStringLiteral("move_to_inbox"), c, 20)
            .paint(p, ic);
        QFont f;
        f.setPixelSize(12);
        f.setBold(true);
        p->setFont(f);
        p->setPen(c);
        const QRect t(ic.right() + 8, r.top(), r.right() - ic.right() - 20, r.height());
        p->drawText(t, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(f).elidedText(av.texto, Qt::ElideRight, t.width()));
    }

    void pintarContenido(QPainter* p, const NodoJerarquia& n, const AcomodoFila& a,
                         const EsquemaColores& col) const {
        const QColor colorNodo = legible(n.color, 3.0);
        // Rows that can be dragged show the handle and the icon of their level; the others show
        // the icon set on the node.
        if (n.asa != ArrastreJerarquia::ninguno) {
            p->setPen(Qt::NoPen);
            p->setBrush(alfa(EstiloPant::colorNivel(n.nivel), 0.18));
            p->drawRoundedRect(a.asa, 4, 4);
            const int px = n.asa == ArrastreJerarquia::subGrupo ? 16 : 18;
            iconoMaterial(QStringLiteral("drag_handle"), colorNodo, px)
                .paint(p, QRect(a.asa.center().x() - px / 2, a.asa.center().y() - px / 2, px, px));
            iconoMaterial(EstiloPant::iconoNivel(n.nivel), colorNodo, 16).paint(p, a.icono);
        } else {
            iconoMaterial(n.icono, colorNodo, 16).paint(p, a.icono);
        }
        pintarTitulo(p, a.titulo, n.estiloTitulo.fuente, legible(n.estiloTitulo.color), n.titulo,
                     a.lineasTitulo);
        // La insignia del nivel y, si hay, la leyenda.
        const QFont fb = fuenteBadge();
        const QFontMetrics fmb(fb);
        const QString palabra = n.textoBadge.isEmpty() ? EstiloPant::palabraNivel(n.nivel) : n.textoBadge;
        const QColor cb = n.oculto ? EstiloPant::grisOculto() : EstiloPant::colorNivel(n.nivel);
        // The width follows the word plus 12 px, which leaves 6 on each side because the text is
        // centred.
        const QRect badge(a.linea.left(), a.linea.top(), fmb.horizontalAdvance(palabra) + 12, kAltoBadge);
        p->setPen(QPen(alfa(cb, 0.38), 1));
        p->setBrush(alfa(cb, 0.11));
        p->drawRoundedRect(QRectF(badge).adjusted(0.5, 0.5, -0.5, -0.5), kAltoBadge / 2.0, kAltoBadge / 2.0);
        p->setFont(fb);
        p->setPen(legible(cb));
        p->drawText(badge, Qt::AlignCenter, palabra);
        if (!n.leyenda.trimmed().isEmpty()) {
            const auto sub = EstiloPant::subtituloNivel();
            p->setFont(sub.fuente);
            p->setPen(col.onSurfaceVariant);
            // The caption takes what is left of the line after the badge and a 7 px gap. With 8 px
            // or less nothing is drawn, as there would be no room for a readable piece.
            const QRect l(badge.right() + 7, a.linea.top(), a.linea.right() - badge.right() - 7, kAltoBadge);
            if (l.width() > 8)
                p->drawText(l, Qt::AlignLeft | Qt::AlignVCenter,
                            QFontMetrics(sub.fuente).elidedText(n.leyenda, Qt::ElideRight, l.width()));
        }
        for (int b = 0; b < n.botones.size() && b < a.botones.size(); ++b) {
            const QRect br = a.botones[b];
            iconoMaterial(n.botones[b].icono, legible(n.botones[b].color, 3.0), 18)
                .paint(p, QRect(br.center().x() - 9, br.center().y() - 9, 18, 18));
        }
        if (!a.menu.isNull())
            iconoMaterial(QStringLiteral("more_vert"), col.onSurfaceVariant, 18)
                .paint(p, QRect(a.menu.center().x() - 9, a.menu.center().y() - 9, 18, 18));
        if (!a.expandir.isNull()) {
            // Asks the view and not the controller, so the arrow matches the rows that are really
            // open on screen even while a change is waiting to be applied.
            const bool abierto = vista_->isExpanded(modelo_->indiceDe(&n));
            iconoMaterial(abierto ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                          col.onSurfaceVariant, 28)
                .paint(p, QRect(a.expandir.center().x() - 14, a.expandir.center().y() - 14, 28, 28));
        }
    }

    VistaArbolJerarquia* vista_;
    ModeloArbolJerarquia* modelo_;
};

// Un chip de la leyenda de niveles: el icono y la palabra del nivel en su color.
class ChipLeyendaJerarquia : public QWidget {
public:
    ChipLeyendaJerarquia(NivelPant nivel, QWidget* padre)
        : QWidget(padre)
        , nivel_(nivel) {
        setObjectName(QStringLiteral("chipLeyendaJerarquia"));
        QFont f;
        f.setPixelSize(12);
        f.setWeight(QFont::DemiBold);
        setFont(f);
        // The size depends on the font's metrics, so the font must be set before this line.
        setFixedSize(sizeHint());
        setToolTip(EstiloPant::palabraNivel(nivel));
    }
    QSize sizeHint() const override {
        // Adds up 10 px of padding, the 16 px icon, a 6 px gap, the word and 10 px more. That is
        // why paintEvent starts the text at 32.
        return {fontMetrics().horizontalAdvance(EstiloPant::palabraNivel(nivel_)) + 16 + 6 + 20, 26};
    }

protected:
    // Colours are looked up at each paint, so after a theme change a repaint is enough and no
    // stored colour can go stale.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = EstiloPant::colorNivel(nivel_);
        p.setPen(QPen(alfa(c, 0.40), 1));
        p.setBrush(alfa(c, 0.12));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 13, 13);
        const QColor t = legible(c);
        iconoMaterial(EstiloPant::iconoNivel(nivel_), t, 16).paint(&p, QRect(10, 5, 16, 16));
        p.setPen(t);
        p.drawText(QRect(32, 0, width() - 38, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   EstiloPant::palabraNivel(nivel_));
    }

private:
    NivelPant nivel_;
};

// Builds the strip that explains the level colours, from department to label. It is returned
// without a parent, so the caller takes ownership by adding it to a layout.
QWidget* leyendaColoresJerarquia() {
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("leyendaJerarquia"));
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row keeps its natural width and scrolls sideways in a narrow window, instead of being
    // squeezed to the width of the area.
    area->setWidgetResizable(false);
    auto* fila = new QWidget;
    auto* h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 2, 0, 2);
    h->setSpacing(4);
    const NivelPant niveles[] = {NivelPant::departamento, NivelPant::categoria, NivelPant::subCategoria,
                                 NivelPant::grupo,        NivelPant::subGrupo,  NivelPant::etiqueta};
    bool primero = true;
    for (NivelPant n : niveles) {
        if (!primero) {
            auto* flecha = new QLabel;
            flecha->setFixedSize(14, 26);
            // The arrow is a ready-made pixmap with its colour baked in, so it has to be made
            // again when the theme changes. The chips need no such step because they paint
            // themselves.
            const auto pintar = [flecha] {
                flecha->setPixmap(
                    iconoMaterial(QStringLiteral("chevron_right"), AppTheme::actual().colores.onSurfaceVariant, 14)
                        .pixmap(14, 14));
            };
            pintar();
            alCambiarTema(flecha, pintar);
            h->addWidget(flecha, 0, Qt::AlignVCenter);
        }
        primero = false;
        h->addWidget(new ChipLeyendaJerarquia(n, fila));
    }
    // With a non-resizable area the widget keeps the size it has when inserted, so the row must be
    // adjusted to its content first.
    fila->adjustSize();
    area->setWidget(fila);
    // Without the extra 12 px, a visible horizontal bar would take its height from the chips.
    area->setFixedHeight(fila->sizeHint().height() + 12);
    return area;
}

} // namespace

// ---- La vista del árbol ----

VistaArbolJerarquia::VistaArbolJerarquia(EtiquetasArticulosController& c, QWidget* padre)
    : QTreeView(padre)
    , c_(&c) {
    setObjectName(QStringLiteral("arbolJerarquiaEtiquetas"));
    modelo_ = new ModeloArbolJerarquia(c, this);
    setModel(modelo_);
    setItemDelegate(new DelegadoArbolJerarquia(this, modelo_));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    // The delegate paints the indentation. Any indentation from Qt would move the row's rectangle
    // and be counted twice.
    setIndentation(0);
    // Rows differ in height because of two-line titles, notices and node types. With uniform
    // heights Qt would measure one row and use it for the rest.
    setUniformRowHeights(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::StrongFocus);
    setExpandsOnDoubleClick(false);
    // Stops Qt from opening branches on user input. Expansion goes through alternar and the
    // controller, and seguirExpansion then copies that state here; setExpanded still works from
    // code.
    setItemsExpandable(false);
    setAnimated(false);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Qt's mechanism stays off because the mouse handlers below do the dragging; with both active
    // they would compete for the same gesture.
    setDragDropMode(QAbstractItemView::NoDragDrop);
    // El marco de la zona encendida aparece en 150 ms.
    fundido_ = new QVariantAnimation(this);
    fundido_->setStartValue(0.0);
    fundido_->setEndValue(1.0);
    fundido_->setDuration(150);
    fundido_->setEasingCurve(QEasingCurve::OutCubic);
    connect(fundido_, &QVariantAnimation::valueChanged, viewport(), [this] { viewport()->update(); });
    pulsacion_ = new QTimer(this);
    pulsacion_->setSingleShot(true);
    pulsacion_->setInterval(kMsPulsacionLarga);
    // Fires when the handle has been held long enough without the press being cancelled. Release,
    // a movement of more than 10 px and hiding the view all stop the timer.
    connect(pulsacion_, &QTimer::timeout, this, [this] { levantar_(); });
}

VistaArbolJerarquia::~VistaArbolJerarquia() {
    // A drag cut short by closing the view has to be cancelled in the model, or the dragged state
    // would outlive the view that could finish it.
    if (arrastrando_ && modelo_) modelo_->cancelarArrastre();
    // The card is a child of the window and not of this view, so Qt would not delete it here. If
    // the window has already destroyed it the pointer is null, and deleting null does nothing.
    delete tarjeta_.data();
}

// Rebuilds the model while keeping the user's place. The order matters: read the scroll position,
// rebuild, reopen the branches, force the pending layout and then restore. Without the forced
// layout the bar could still have the wrong range and cut the value.
void VistaArbolJerarquia::reconstruir() {
    const int desplazamiento = verticalScrollBar()->value();
    modelo_->reconstruir();
    seguirExpansion();
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(desplazamiento);
}

// Strength of the active zone, from 0 to 1. Any time the animation is not running it counts as 1,
// so a finished fade leaves the zone fully lit.
double VistaArbolJerarquia::progresoEncima() const {
    return fundido_->state() == QAbstractAnimation::Running ? fundido_->currentValue().toDouble() : 1.0;
}

// Joins several requests into one rebuild on the next turn of the event loop: if three lists
// change in a row, the tree is rebuilt once.
void VistaArbolJerarquia::programarReconstruccion() {
    if (reconstruccionPendiente_) return;
    reconstruccionPendiente_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before rebuilding, so that a change arriving during the rebuild can schedule
        // another one instead of being lost.
        reconstruccionPendiente_ = false;
        reconstruir();
    });
}

void VistaArbolJerarquia::seguirExpansion() {
    if (!c_) return;
    // Con el acomodo diferido, abrir solo anota el renglón y todo se acomoda una vez.
    scheduleDelayedItemsLayout();
    seguirExpansion_(QModelIndex());
    viewport()->update();
}

// Copies the controller's expansion state to the view. It goes down into open branches only; the
// inside of a closed one is matched when it opens, since that change runs this method again.
void VistaArbolJerarquia::seguirExpansion_(const QModelIndex& padre) {
    const int filas = modelo_->rowCount(padre);
    for (int f = 0; f < filas; ++f) {
        const QModelIndex i = modelo_->index(f, 0, padre);
        const NodoJerarquia* n = modelo_->nodo(i);
        if (!n || !n->expandible()) continue;
        // State is looked up by key and not by index, which lets the same node stay open after the
        // model has been rebuilt.
        const bool abierto = c_->estaExpandido(n->clave);
        if (isExpanded(i) != abierto) setExpanded(i, abierto);
        if (abierto) seguirExpansion_(i);
    }
}

// Starting, moving or ending a drag makes notices appear or vanish, which changes row heights but
// not the nodes. A new layout and a repaint are enough, so the model is not rebuilt.
void VistaArbolJerarquia::arrastreCambiado() {
    modelo_->arrastreCambiado();
    scheduleDelayedItemsLayout();
    viewport()->update();
}

// Returns where a piece of a row is now, using the same layout as the painting. Pieces the row
// lacks, or a button index out of range, give a null rectangle.
QRect VistaArbolJerarquia::rectRegion(const QModelIndex& i, Region region, int boton) const {
    const NodoJerarquia* n = modelo_->nodo(i);
    if (!n) return {};
    const AcomodoFila a = acomodar(*n, visualRect(i), modelo_->aviso(n).has_value());
    switch (region) {
    case Region::asa:
        return a.asa;
    case Region::boton:
        return boton >= 0 && boton < a.botones.size() ? a.botones[boton] : QRect();
    case Region::menu:
        return a.menu;
    case Region::expandir:
        return a.expandir;
    case Region::fila:
        return esTarjeta(*n) ? a.tarjeta : visualRect(i);
    case Region::ninguna:
        break;
    }
    return {};
}

// Translates a point into the piece of the row under it. Whatever is not the handle, a button, the
// menu or the arrow counts as the row, margins and notice included.
VistaArbolJerarquia::Golpe VistaArbolJerarquia::golpe(const QModelIndex& i, const QPoint& punto) const {
    const NodoJerarquia* n = modelo_->nodo(i);
    if (!n) return {};
    const AcomodoFila a = acomodar(*n, visualRect(i), modelo_->aviso(n).has_value());
    if (a.asa.contains(punto)) return {Region::asa, -1};
    for (int b = 0; b < a.botones.size(); ++b)
        if (a.botones[b].contains(punto)) return {Region::boton, b};
    if (a.menu.contains(punto)) return {Region::menu, -1};
    if (a.expandir.contains(punto)) return {Region::expandir, -1};
    return {Region::fila, -1};
}

// Opens or closes a branch by changing the controller; the view follows when nodosExpandidos
// changes. The key and the callback are copied first, because the calls that follow may lead to a
// rebuild and n must not be read after them.
void VistaArbolJerarquia::alternar(const QModelIndex& i) {
    NodoJerarquia* n = modelo_->nodo(i);
    if (!n || !n->expandible() || !c_) return;
    const QString clave = n->clave;
    const bool abrir = !c_->estaExpandido(clave);
    const std::function<void()> alAbrir = n->alAbrir;
    if (ControladorExpansion* e = c_->obtenerControladorExpansion(clave)) e->poner(abrir);
    c_->cambiarExpansionNodo(clave, abrir);
    // Runs when opening and not when closing, and after the new state has been recorded.
    if (abrir && alAbrir) alAbrir();
}

void VistaArbolJerarquia::tocar(const QModelIndex& i, Golpe g) {
    NodoJerarquia* n = modelo_->nodo(i);
    if (!n || !c_ || modelo_->ignoraPuntero(n)) return;
    switch (g.region) {
    case Region::boton:
        if (g.boton >= 0 && g.boton < n->botones.size() && n->botones[g.boton].accion) {
            // Copied before it is called: the action may rebuild the tree and destroy the node,
            // and with it the function that is running.
            const auto accion = n->botones[g.boton].accion;
            accion();
        }
        return;
    case Region::menu:
        abrirMenu_(i);
        return;
    case Region::expandir:
        alternar(i);
        return;
    case Region::asa:
    case Region::fila:
        // A row's own action takes precedence; expanding is what a click does when the node has
        // none.
        if (n->alTocar) {
            const auto accion = n->alTocar;
            accion();
        } else if (n->expandible()) {
            alternar(i);
        }
        return;
    case Region::ninguna:
        return;
    }
}

void VistaArbolJerarquia::abrirMenu_(const QModelIndex& i) {
    const NodoJerarquia* n = modelo_->nodo(i);
    if (!n || !c_) return;
    // El menú puede seguir abierto cuando el árbol ya se rehízo: guarda su propia copia.
    auto copia = std::make_shared<NodoJerarquia>();
    copia->menu = n->menu;
    copia->oculto = n->oculto;
    copia->grupoOculto = n->grupoOculto;
    copia->nombreDepartamentoGrupo = n->nombreDepartamentoGrupo;
    copia->departamento = n->departamento;
    copia->categoria = n->categoria;
    copia->subCategoria = n->subCategoria;
    copia->grupo = n->grupo;
    copia->subGrupo = n->subGrupo;
    copia->etiqueta = n->etiqueta;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuNodoJerarquia"));
    // popup returns at once and nobody keeps the menu, so it deletes itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (n->menu == NodoJerarquia::Menu::categoria) menu->setToolTip(QStringLiteral("Opciones de categoria"));
    if (n->menu == NodoJerarquia::Menu::departamento)
        menu->setToolTip(QStringLiteral("Opciones de departamento"));
    // The entries are built from the live node, which is still valid at this point. The choice
    // comes later, and for that the shared copy is used.
    for (const ItemMenuJerarquia& it : itemsMenuNodoJerarquia(*c_, *n)) {
        if (it.separador()) {
            menu->addSeparator();
            continue;
        }
        QAction* accion = menu->addAction(it.texto);
        accion->setData(it.valor);
    }
    QPointer<EtiquetasArticulosController> pc = c_;
    // Lambda and menu may outlast the node and even the controller. The copy is held by shared
    // ownership and the controller through a QPointer, so a late choice is dropped if the
    // controller has gone.
    connect(menu, &QMenu::triggered, this, [pc, copia](QAction* accion) {
        if (pc) elegirEnMenuNodoJerarquia(*pc, *copia, accion->data().toString());
    });
    const QRect r = rectRegion(i, Region::menu);
    menu->popup(viewport()->mapToGlobal(r.isNull() ? visualRect(i).center() : r.bottomLeft()));
}

// Records where the press began and, on the handle, starts the wait for a drag. The base class is
// not called, so Qt does no selection or expansion of its own; the action itself waits for the
// release.
void VistaArbolJerarquia::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    const QModelIndex i = indexAt(e->position().toPoint());
    presionado_ = i;
    golpePresionado_ = {};
    if (!i.isValid() || modelo_->ignoraPuntero(modelo_->nodo(i))) {
        presionado_ = QModelIndex();
        return;
    }
    golpePresionado_ = golpe(i, e->position().toPoint());
    puntoPresion_ = e->position().toPoint();
    if (golpePresionado_.region == Region::asa) {
        // Distance from the card's corner to the pointer, so the floating card is held by the same
        // spot. A press at (30, 110) on a card whose corner is at (20, 100) gives (10, 10).
        agarre_ = puntoPresion_ - rectRegion(i, Region::fila).topLeft();
        pulsacion_->start();
    }
}

void VistaArbolJerarquia::mouseMoveEvent(QMouseEvent* e) {
    const QPoint punto = e->position().toPoint();
    if (arrastrando_) {
        moverTarjeta(e->globalPosition().toPoint());
        const NodoJerarquia* antes = modelo_->nodoEncima();
        modelo_->pasarEncima(indexAt(punto));
        // Compares the target before and after the move so that the fade restarts only on a real
        // change. Otherwise every movement inside the same zone would set it back to zero.
        if (antes != modelo_->nodoEncima()) {
            scheduleDelayedItemsLayout();
            fundido_->stop();
            if (modelo_->nodoEncima()) fundido_->start();
        }
        viewport()->update();
        return;
    }
    // Moving more than 10 px, counted as horizontal plus vertical distance, before the time is up
    // cancels the wait: 6 across and 5 down add up to 11. The press is forgotten too, so the
    // release does not count as a click.
    if (pulsacion_->isActive() && (punto - puntoPresion_).manhattanLength() > 10) {
        pulsacion_->stop();
        presionado_ = QModelIndex();
    }
}

void VistaArbolJerarquia::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint punto = e->position().toPoint();
    if (arrastrando_) {
        terminarArrastre_(punto, true);
        return;
    }
    pulsacion_->stop();
    const QModelIndex i = presionado_;
    presionado_ = QModelIndex();
    // A click needs press and release on the same row; sliding to another row before letting go
    // does nothing.
    if (!i.isValid() || indexAt(punto) != i) return;
    Golpe g = golpe(i, punto);
    // Un toque corto en el asa es un toque del renglón.
    if (golpePresionado_.region == Region::asa && g.region == Region::asa) g.region = Region::fila;
    // Press and release must also fall on the same kind of piece: pressing the menu and letting go
    // on the arrow does nothing. A press that began on the handle is exempt.
    if (g.region != golpePresionado_.region && golpePresionado_.region != Region::asa) return;
    tocar(i, g);
}

void VistaArbolJerarquia::mouseDoubleClickEvent(QMouseEvent* e) {
    // Qt reports the second press of a quick pair as a double click. Handling it as a normal press
    // lets two fast clicks count as two.
    mousePressEvent(e);
}

void VistaArbolJerarquia::keyPressEvent(QKeyEvent* e) {
    // Escape abandons the drag without dropping. The point is not used in that case, so an empty
    // one is passed.
    if (arrastrando_ && e->key() == Qt::Key_Escape) {
        terminarArrastre_({}, false);
        return;
    }
    QTreeView::keyPressEvent(e);
}

void VistaArbolJerarquia::hideEvent(QHideEvent* e) {
    // A hidden view may never get the release, so the drag is cancelled here. Stopping the timer
    // as well prevents a card from being lifted after the view has gone.
    if (arrastrando_) terminarArrastre_({}, false);
    pulsacion_->stop();
    QTreeView::hideEvent(e);
}

void VistaArbolJerarquia::resizeEvent(QResizeEvent* e) {
    QTreeView::resizeEvent(e);
    // A different width can give titles one line more or less, so the heights must be
    // recalculated. A change of height alone does not need that.
    if (viewport()->width() != anchoPrevio_) {
        anchoPrevio_ = viewport()->width();
        scheduleDelayedItemsLayout();
    }
}

// Chooses the tooltip by the piece under the pointer, since all pieces of a row share one index
// and Qt could offer just one text for them. Returning true keeps the base class from showing its
// own.
bool VistaArbolJerarquia::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* ayuda = static_cast<QHelpEvent*>(e);
        const QModelIndex i = indexAt(ayuda->pos());
        const NodoJerarquia* n = modelo_->nodo(i);
        QString texto;
        if (n) {
            const Golpe g = golpe(i, ayuda->pos());
            if (g.region == Region::asa) texto = tooltipAsa(n->asa);
            // The index is valid here, because golpe reports a button only when it hit one of the
            // rectangles that acomodar creates from this same list.
            if (g.region == Region::boton) texto = n->botones[g.boton].tooltip;
            if (g.region == Region::expandir)
                texto = isExpanded(i) ? QStringLiteral("Contraer") : QStringLiteral("Expandir");
            if (g.region == Region::menu && n->menu == NodoJerarquia::Menu::categoria)
                texto = QStringLiteral("Opciones de categoria");
            if (g.region == Region::menu && n->menu == NodoJerarquia::Menu::departamento)
                texto = QStringLiteral("Opciones de departamento");
        }
        if (texto.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(ayuda->globalPos(), texto, viewport());
        return true;
    }
    return QTreeView::viewportEvent(e);
}

// Starts the drag once the handle has been held: it tells the controller what is being dragged,
// builds the floating card and asks for a layout that shows the possible targets.
void VistaArbolJerarquia::levantar_() {
    const QModelIndex i = presionado_;
    NodoJerarquia* n = modelo_->nodo(i);
    if (!n || !c_) return;
    QString nombre = n->titulo;
    QString pista;
    const auto& col = AppTheme::actual().colores;
    QColor fondo;
    QColor icono;
    QColor texto;
    QColor textoPista;
    int minimo = 240;
    int maximo = 300;
    switch (n->asa) {
    case ArrastreJerarquia::etiqueta:
        // Relies on a rule of the model: a node with this kind of handle carries the matching
        // record. The other cases depend on it in the same way, and a handle without its record
        // would dereference an empty value.
        c_->iniciarArrastreEtiqueta(*n->etiqueta);
        pista = QStringLiteral("Suelta sobre otro grupo");
        fondo = col.secondaryContainer;
        icono = col.secondary;
        texto = textoPista = col.onSecondaryContainer;
        minimo = 220;
        maximo = 280;
        break;
    case ArrastreJerarquia::grupo:
        c_->iniciarArrastreGrupo(*n->grupo);
        pista = QStringLiteral("Suelta en categoria/depto, o en otro grupo → subgrupo");
        fondo = col.primaryContainer;
        icono = col.primary;
        texto = textoPista = col.onPrimaryContainer;
        break;
    case ArrastreJerarquia::subGrupo:
        c_->iniciarArrastreSubGrupo(*n->subGrupo);
        pista = QStringLiteral("Suelta en el grupo padre → convertir en grupo");
        fondo = mezclaOpaca(col.surface, EstiloPant::colorNivel(NivelPant::subGrupo), 0.18);
        icono = legible(EstiloPant::colorNivel(NivelPant::subGrupo), 3.0);
        texto = col.onSurface;
        textoPista = col.onSurfaceVariant;
        break;
    case ArrastreJerarquia::categoria:
        c_->iniciarArrastreCategoria(*n->categoria);
        pista = QStringLiteral("Suelta sobre otro departamento (lleva grupos y etiquetas)");
        fondo = col.tertiaryContainer;
        icono = col.tertiary;
        texto = textoPista = colorLegibleSobre(col.onSurface, col.tertiaryContainer);
        break;
    case ArrastreJerarquia::ninguno:
        // Leaves before arrastrando_ is set, so a node that cannot be dragged creates no card and
        // no half-started drag.
        return;
    }
    arrastrando_ = true;
    // The press is used up: from now on the release ends the drag and can no longer be taken for a
    // click.
    presionado_ = QModelIndex();
    QWidget* ventana = window();
    // A child of the window and not of the tree, so it can move beyond the tree's edges without
    // being cut off. The price is that this class has to delete it.
    auto* t = new QFrame(ventana);
    t->setObjectName(QStringLiteral("tarjetaArrastreJerarquia"));
    // The card sits under the pointer, so it must let mouse events through to what lies below.
    t->setAttribute(Qt::WA_TransparentForMouseEvents);
    t->setAutoFillBackground(false);
    t->setStyleSheet(
        QStringLiteral("QFrame#tarjetaArrastreJerarquia { background: %1; border-radius: 10px; }")
            .arg(fondo.name()));
    auto* fila = new QHBoxLayout(t);
    fila->setContentsMargins(12, 8, 12, 8);
    fila->setSpacing(10);
    auto* ic = new QLabel(t);
    ic->setPixmap(iconoMaterial(QStringLiteral("drag_indicator"), icono, 28).pixmap(28, 28));
    fila->addWidget(ic, 0, Qt::AlignVCenter);
    auto* col2 = new QVBoxLayout;
    col2->setSpacing(2);
    auto* etNombre = new QLabel(nombre, t);
    etNombre->setObjectName(QStringLiteral("nombreArrastreJerarquia"));
    etNombre->setWordWrap(true);
    QFont fn = etNombre->font();
    fn.setBold(true);
    etNombre->setFont(fn);
    etNombre->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(texto.name()));
    auto* etPista = new QLabel(pista, t);
    etPista->setObjectName(QStringLiteral("pistaArrastreJerarquia"));
    QFont fp = etPista->font();
    fp.setPixelSize(11);
    etPista->setFont(fp);
    etPista->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(textoPista.name()));
    // What remains for text after 24 px of margins, the 28 px icon and the 10 px gap. With a
    // maximum of 300 that is 238; for labels, with 280, it is 218.
    const int anchoTexto = maximo - 24 - 28 - 10;
    etPista->setText(QFontMetrics(fp).elidedText(pista, Qt::ElideRight, anchoTexto));
    // Limits a long name to two lines so that the card stays small.
    etNombre->setMaximumHeight(QFontMetrics(fn).lineSpacing() * 2 + 2);
    col2->addWidget(etNombre);
    col2->addWidget(etPista);
    fila->addLayout(col2, 1);
    t->setMinimumWidth(minimo);
    t->setMaximumWidth(maximo);
    t->adjustSize();
    t->resize(std::clamp(t->sizeHint().width(), minimo, maximo), t->sizeHint().height());
    tarjeta_ = t;
    // This runs from a timer, with no mouse event to take a position from, so the cursor is asked
    // directly. Placing the card before show avoids a flash in the corner.
    moverTarjeta(QCursor::pos());
    t->show();
    t->raise();
    arrastreCambiado();
}

// Converts the global position to the window's coordinates, which the card uses as its child, and
// subtracts the grip so the pointer keeps the same spot.
void VistaArbolJerarquia::moverTarjeta(const QPoint& global) {
    if (!tarjeta_) return;
    QWidget* ventana = tarjeta_->parentWidget();
    tarjeta_->move(ventana->mapFromGlobal(global) - agarre_);
    tarjeta_->raise();
}

void VistaArbolJerarquia::terminarArrastre_(const QPoint& puntoVista, bool soltar) {
    // Cleared first, because dropping may run code that hides this view, and hideEvent would then
    // end the same drag a second time.
    arrastrando_ = false;
    delete tarjeta_.data();
    if (soltar)
        modelo_->soltarEn(indexAt(puntoVista));
    else
        modelo_->cancelarArrastre();
    // With the drag over the notices disappear, so the rows need their normal heights again.
    arrastreCambiado();
}

// ---- La pantalla ----

EtiquetasArticulosPantalla::EtiquetasArticulosPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<EtiquetasArticulosController>()) {
    setObjectName(QStringLiteral("etiquetasArticulosPantalla"));
    // Many of the lambdas below run later, when the controller or the screen may no longer exist.
    // They hold these guarded pointers and do nothing once the pointer is null.
    QPointer<EtiquetasArticulosController> pc(&c_);
    QPointer<EtiquetasArticulosPantalla> yo(this);
    // Gives the controller a widget to show its dialogs on, unless one has been set already. After
    // this screen is destroyed the function returns null instead of a dangling pointer.
    if (!c_.contextoDialogos) c_.contextoDialogos = [yo]() -> QWidget* { return yo.data(); };
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    // Shared by the button in the bar and the one next to the heading, so both open the same menu.
    const auto crear = [pc, yo] {
        if (pc && yo) lanzar(abrirMenuCrearJerarquia(yo.data(), pc.data()), kOrigenPantallaEtiquetas);
    };
    const auto quitar = [pc, yo] {
        if (pc && yo) lanzar(abrirMenuQuitarJerarquia(yo.data(), pc.data()), kOrigenPantallaEtiquetas);
    };

    AppTituloAppbar::Opciones ob;
    auto* ocultos = new AppBotonMostrarOcultos(c_.incluirOcultos, [pc](bool valor) {
        if (pc) pc->cambiarFiltroOcultos(valor);
    });
    ocultos->setObjectName(QStringLiteral("mostrarOcultosEtiquetas"));
    auto* expandir = new BotonIcono(QStringLiteral("unfold_more"), QStringLiteral("Expandir todo"),
                                    QStringLiteral("expandirTodoEtiquetas"));
    connect(expandir, &QToolButton::clicked, this, [pc] {
        if (pc) pc->alternarExpansionArbol();
    });
    observar(expandir, c_.nodosExpandidos, [expandir](const QSet<QString>& claves) {
        const bool hay = !claves.isEmpty();
        expandir->setNombreIcono(hay ? QStringLiteral("unfold_less") : QStringLiteral("unfold_more"));
        expandir->setToolTip(hay ? QStringLiteral("Contraer todo") : QStringLiteral("Expandir todo"));
    });
    auto* actualizar = new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Actualizar"),
                                      QStringLiteral("actualizarEtiquetas"));
    connect(actualizar, &QToolButton::clicked, this, [pc] {
        if (pc) lanzar(pc->recargarTrasMovimiento(true, true), kOrigenPantallaEtiquetas);
    });
    auto* crearBarra = new AppBarAccionPrincipal(QStringLiteral("add"), QStringLiteral("Crear"), crear,
                                                 QStringLiteral("crearJerarquiaBarra"), 520);
    ob.acciones = {ocultos, expandir, actualizar, crearBarra};
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Etiquetas de artículos"), ob, this));

    auto* contenido = new QWidget;
    contenido->setObjectName(QStringLiteral("contenidoEtiquetas"));
    auto* col = new QVBoxLayout(contenido);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);

    auto* encabezado = new QHBoxLayout;
    encabezado->setContentsMargins(8, 4, 4, 0);
    auto* titulo = new QLabel(QStringLiteral("Jerarquía"));
    titulo->setObjectName(QStringLiteral("tituloJerarquia"));
    titulo->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
    encabezado->addWidget(titulo, 1);
    auto* bQuitar = new QPushButton(QStringLiteral("Quitar"));
    bQuitar->setObjectName(QStringLiteral("quitarJerarquia"));
    bQuitar->setProperty("tipo", QStringLiteral("texto"));
    auto* bCrear = new QPushButton(QStringLiteral("Crear"));
    bCrear->setObjectName(QStringLiteral("crearJerarquia"));
    bCrear->setProperty("tipo", QStringLiteral("texto"));
    // Icons and style sheet take their colours from the theme when they are made, so this runs
    // once now and again after a theme change.
    const auto pintarBotones = [bQuitar, bCrear] {
        const auto& colores = AppTheme::actual().colores;
        bQuitar->setIcon(iconoMaterial(QStringLiteral("remove"), colores.error, 18));
        bQuitar->setStyleSheet(
            QStringLiteral("QPushButton#quitarJerarquia { color: %1; }").arg(colores.error.name()));
        bCrear->setIcon(iconoMaterial(QStringLiteral("add"), colores.primary, 18));
    };
    pintarBotones();
    alCambiarTema(bQuitar, pintarBotones);
    connect(bQuitar, &QPushButton::clicked, this, quitar);
    connect(bCrear, &QPushButton::clicked, this, crear);
    encabezado->addWidget(bQuitar);
    encabezado->addWidget(bCrear);
    col->addLayout(encabezado);
    col->addWidget(leyendaColoresJerarquia());

    // Three pages of which one is visible: the spinner, the empty message and the tree. The
    // reactive part below chooses between them.
    auto* pila = new QStackedLayout;
    auto* girando = new QWidget;
    auto* colGira = new QVBoxLayout(girando);
    colGira->addWidget(new IndicadorCircular(40, 4), 0, Qt::AlignCenter);
    girando->setObjectName(QStringLiteral("cargandoEtiquetas"));
    auto* vacio = new QWidget;
    vacio->setObjectName(QStringLiteral("vacioEtiquetas"));
    auto* colVacio = new QVBoxLayout(vacio);
    colVacio->addStretch(1);
    auto* textoVacio = new QLabel(QStringLiteral("No hay departamentos, categorias ni grupos"));
    textoVacio->setObjectName(QStringLiteral("textoVacioEtiquetas"));
    textoVacio->setAlignment(Qt::AlignCenter);
    textoVacio->setWordWrap(true);
    colVacio->addWidget(textoVacio);
    auto* bDepto = new QPushButton(QStringLiteral("Crear departamento"));
    bDepto->setObjectName(QStringLiteral("crearDepartamentoVacio"));
    bDepto->setProperty("tipo", QStringLiteral("lleno"));
    const auto pintarDepto = [bDepto] {
        bDepto->setIcon(iconoMaterial(QStringLiteral("apartment"), AppTheme::actual().botonLleno.texto, 18));
    };
    pintarDepto();
    alCambiarTema(bDepto, pintarDepto);
    connect(bDepto, &QPushButton::clicked, this, [pc] {
        if (pc) lanzar(pc->abrirDialogoCrearDepartamento(), kOrigenPantallaEtiquetas);
    });
    colVacio->addWidget(bDepto, 0, Qt::AlignHCenter);
    colVacio->addStretch(2);
    arbol_ = new VistaArbolJerarquia(c_, this);
    pila->addWidget(girando);
    pila->addWidget(vacio);
    pila->addWidget(arbol_);
    col->addLayout(pila, 1);

    // El árbol se rehace con las listas; lo abierto y lo arrastrado solo lo acomodan.
    parteReactiva(arbol_, [pc, this, pila, girando, vacio] {
        if (!pc) return;
        // The lists are read before any early return, so this part depends on all of them
        // whichever page it shows. The values discarded with (void) are read just for that;
        // without them a change in, say, the subgroups would not refresh the tree.
        const auto& grupos = pc->grupos.value();
        const auto& categorias = pc->categorias.value();
        (void)pc->subCategorias.value();
        (void)pc->subGrupos.value();
        (void)pc->departamentos.value();
        (void)pc->versionArbol.value();
        (void)pc->idDepartamentoPreview.value();
        const bool cargando = pc->cargando.value();
        // The spinner is for a first load with nothing to show. During a reload the current tree
        // stays visible, which also keeps its scroll position.
        if (cargando && grupos.isEmpty() && categorias.isEmpty()) {
            pila->setCurrentWidget(girando);
            return;
        }
        // Groups and categories being empty is not enough: a department without categories or a
        // visible global group still deserves the tree, so the empty page needs all four to be
        // missing.
        const bool sinNada = grupos.isEmpty() && categorias.isEmpty() &&
                             pc->nombresDepartamentoEnJerarquia().isEmpty() &&
                             pc->gruposGlobalesVisibles().isEmpty();
        if (sinNada) {
            pila->setCurrentWidget(vacio);
            return;
        }
        pila->setCurrentWidget(arbol_);
        // Fuera de esta parte: lo que lee al rehacerse (lo abierto, lo arrastrado) no debe
        // volver a rehacer el árbol.
        arbol_->programarReconstruccion();
    });
    alCambiar(arbol_, c_.nodosExpandidos, [this](const QSet<QString>&) {
        // Waits for the next turn of the event loop, when the change in progress is finished.
        // Using the tree as the timer's context discards the call if the tree is destroyed first.
        QTimer::singleShot(0, arbol_, [this] { arbol_->seguirExpansion(); });
    });
    // Kept apart from the part that rebuilds: picking up or dropping something changes these four
    // values, and here that leads to a new layout without touching the nodes.
    parteReactiva(arbol_, [pc, this] {
        if (!pc) return;
        (void)pc->etiquetaArrastrada.value();
        (void)pc->grupoArrastrado.value();
        (void)pc->subGrupoArrastrado.value();
        (void)pc->categoriaArrastrada.value();
        arbol_->arrastreCambiado();
    });

    // The body takes the height left under the bar through the stretch of 1, so the tree page
    // grows with the window while the heading and the legend keep their own height.
    raiz->addWidget(new AppResponsivePageBody(QStringLiteral("Grupos y etiquetas"),
                                              QStringLiteral("Departamento → Categoria → Grupo → Etiqueta."),
                                              contenido, 920, true),
                    1);
}

EtiquetasArticulosPantalla::~EtiquetasArticulosPantalla() = default;

} // namespace nuvra
