/*
 * Builds the goods-receipt screen: a form bound to text objects in IngresoMercanciaController,
 * with a custom-painted list of captured lines in the middle. Widgets hold almost no business
 * state; reactive blocks read controller values and refresh their part of the page, while clicks,
 * taps and edits go back as controller calls. In the list, one measuring function supplies the
 * rectangles used for painting, row height, editor placement and hit-testing, so these stay in
 * agreement. The list view itself handles drag-to-reorder and swipe-to-delete, and the delegate
 * handles taps inside a card. The current row carries live input fields and the other rows get
 * painted imitations.
 */
#include "modulos/proveedores/ingresos_mercancia/ingreso_mercancia_pantalla.h"

#include "core/formato/formato_moneda.h"
#include "core/settings/app_settings_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/enlace_texto_editable.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/modelo_lista.h"
#include "core/ui/vigia_tema.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/almacen/compartido/piezas_almacen.h"
#include "modulos/articulos/crear_articulo_desde_busqueda.h"
#include "modulos/proveedores/ingresos_mercancia/ingreso_mercancia_controller.h"
#include "modulos/proveedores/ingresos_mercancia/piezas_ingreso.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// Passed as the origin to each lanzar call in this screen.
const QString kOrigenPantallaIngreso = QStringLiteral("IngresoMercanciaPantalla");
const QColor kAvisoSat(0xEF, 0x6C, 0x00);
const QColor kRojoDeslizar(0xD3, 0x2F, 0x2F);


// Both medirLinea and paint take the notice from here, so the box is measured with exactly the
// words that are drawn. The suffix " · Agregar" depends on the same permission that editorEvent
// checks before it opens the capture, so the text does not offer an action the tap would refuse.
QString textoAvisoSat(const IngresoMercanciaController& c, qint64 idArticulo) {
    QString t;
    const auto doc = c.satDocumentoDe(idArticulo);
    if (doc && doc->claveProdServ && !doc->claveProdServ->trimmed().isEmpty())
        t = QStringLiteral(u"Sin datos SAT · el XML trae ") + doc->claveProdServ->trimmed();
    else
        t = QStringLiteral("Sin datos SAT");
    if (IngresoMercanciaController::puedeEditarSatArticulos()) t += QStringLiteral(u" · Agregar");
    return t;
}

// Returns the card and hands its inner layout back through v, which must not be null because it is
// written unconditionally. Callers may override the margins and spacing afterwards, as
// sugerencias_ does.
QFrame* tarjetaBloque(const QString& nombre, QVBoxLayout** v) {
    auto* f = piezas_almacen::tarjeta(nombre);
    *v = new QVBoxLayout(f);
    (*v)->setContentsMargins(12, 12, 12, 12);
    (*v)->setSpacing(8);
    return f;
}

QLabel* iconoEtiqueta(const QString& icono, const QColor& color, int px = 20) {
    auto* l = new QLabel;
    l->setPixmap(iconoMaterial(icono, color, px).pixmap(px, px));
    l->setFixedSize(px, px);
    return l;
}

// Adds the label and the field to destino and returns the field so the caller can configure it
// further. The label's object name is derived from the field's: "campoFecha" gives
// "campoFechaEtiqueta".
QLineEdit* campoConEtiqueta(QVBoxLayout* destino, const QString& etiquetaTexto, const QString& pista,
                            const QString& nombre, TextoEditable& texto) {
    destino->addWidget(piezas_almacen::etiqueta(etiquetaTexto, nombre + QStringLiteral("Etiqueta"), "etiquetaMediana"));
    auto* campo = new QLineEdit;
    campo->setObjectName(nombre);
    campo->setPlaceholderText(pista);
    enlazarLinea(campo, texto);
    destino->addWidget(campo);
    return campo;
}

} // namespace

// --- Modelo y delegado de las líneas ---

class ModeloLineasIngreso : public ModeloLista<LineaCapturaIngreso> {
public:
    using ModeloLista::ModeloLista;

protected:
    // These roles serve Qt and accessibility only. The delegate bypasses them and reads the full
    // line from the model, so a new field on the card needs no new role here.
    QVariant dato(const LineaCapturaIngreso& l, int rol) const override {
        if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole) return l.nombreArticulo;
        if (rol == Qt::UserRole) return l.clave;
        return {};
    }
};

namespace {

// Dónde va cada cosa en la tarjeta de una línea.
struct GeometriaLinea {
    // The rectangles share the coordinates of the row given to medirLinea. aviso and marca stay
    // null when the line has no SAT notice or labels are switched off; painting and hit-testing
    // both check isNull() before using them.
    QRect tarjeta, miniatura, nombre, sku, aviso, costo, total, nota, menos, cantidad, mas, asa, marca;
};

// Measuring and painting must use this same font, bold included. A different weight in either
// place would wrap the name at other points than the reserved height assumes.
QFont fuenteNombreLinea() {
    QFont f = AppTheme::actual().fuente(RolTexto::tituloPequeno);
    f.setBold(true);
    return f;
}

QFont fuenteTextoLinea() {
    return AppTheme::actual().fuente(RolTexto::cuerpoPequeno);
}

// Gap left under each card, inside its own row. medirLinea removes it from the card, and sizeHint
// adds it back to the row height.
constexpr int kAireLinea = 8;
constexpr int kCampoLinea = 40;
// Width reserved at the right for the quantity controls. They take 28 + 40 + 28 = 96 of the 104
// pixels.
constexpr int kColumnaDerecha = 104;

// Single source of the card layout. The row's left, top and width matter, but its height does not,
// because the card's bottom is recomputed at the end from the content. That is why sizeHint can
// pass an arbitrary height of 1000. Any element added to the card should be placed here first and
// then used by paint and editorEvent.
GeometriaLinea medirLinea(const QRect& fila, const LineaCapturaIngreso& l, const IngresoMercanciaController& c) {
    GeometriaLinea g;
    g.tarjeta = fila.adjusted(0, 0, 0, -kAireLinea);
    const QRect dentro = g.tarjeta.adjusted(12, 12, -12, -12);
    g.miniatura = QRect(dentro.left(), dentro.top(), 44, 44);
    // Worked example for a row 360 wide at x 0: the inside runs from 12 to 347, the thumbnail ends
    // at 55, the text column starts at 67 and is 235 - 67 = 168 wide, and the right column starts
    // at 244. The lower bound of 60 keeps the wrapping width positive when the row is very narrow.
    const int izquierda = g.miniatura.right() + 12;
    const int derecha = dentro.right() - kColumnaDerecha - 8;
    const int ancho = std::max(60, derecha - izquierda);
    const QFontMetrics fn(fuenteNombreLinea());
    const QFontMetrics ft(fuenteTextoLinea());
    // The name takes one or two text lines. Longer names are cut to that height here and shortened
    // in paint; the max below still reserves one line when the name is empty.
    const int altoNombre = std::min(fn.lineSpacing() * 2,
                                    fn.boundingRect(0, 0, ancho, 1000, Qt::TextWordWrap, l.nombreArticulo).height());
    int y = dentro.top();
    g.nombre = QRect(izquierda, y, ancho, std::max(altoNombre, fn.lineSpacing()));
    // QRect::bottom() is the last row of pixels inside the rectangle, not the one after it, so
    // adding 3 leaves 2 blank pixels.
    y = g.nombre.bottom() + 3;
    g.sku = QRect(izquierda, y, ancho, ft.lineSpacing());
    y = g.sku.bottom() + 4;
    // The notice takes up space only for articles without SAT data. Everything below it is
    // positioned from y, so the card grows when the notice appears and shrinks when it goes.
    if (c.articuloSinDatosSat(l.idArticulo)) {
        // El aviso baja de renglón antes que cortarse.
        const QString texto = textoAvisoSat(c, l.idArticulo);
        // paint insets the notice text by 28 on the left and 8 on the right, 36 in total; 38
        // leaves two pixels of slack so text that fits does not wrap through rounding. A text 100
        // wide gets a box of 138. In a column of 168 a longer text wraps at 132, and the height is
        // measured at that same width.
        const int w = std::min(ancho, ft.horizontalAdvance(texto) + 38);
        const int alto = ft.boundingRect(0, 0, w - 36, 1000, Qt::TextWordWrap, texto).height();
        g.aviso = QRect(izquierda, y, w, std::max(24, alto + 8));
        y = g.aviso.bottom() + 6;
    }
    g.costo = QRect(izquierda, y, ancho, kCampoLinea);
    y = g.costo.bottom() + 4;
    g.total = QRect(izquierda, y, ancho, ft.lineSpacing() + 2);
    y = g.total.bottom() + 4;
    g.nota = QRect(izquierda, y, ancho, kCampoLinea);
    const int xDer = dentro.right() - kColumnaDerecha + 1;
    // The three quantity pieces sit edge to edge: minus at xDer, the number 28 further, plus at
    // 68. The drag handle and the label mark stack below them, independently of the text column.
    g.menos = QRect(xDer, dentro.top(), 28, 28);
    g.cantidad = QRect(xDer + 28, dentro.top(), 40, 28);
    g.mas = QRect(xDer + 68, dentro.top(), 28, 28);
    g.asa = QRect(xDer + 36, g.mas.bottom() + 8, 28, 28);
    if (c.etiquetasAlGuardar()) g.marca = QRect(xDer + 8, g.asa.bottom() + 8, 88, 24);
    // The card ends 12 pixels below whichever column reaches lower. With the inside starting at y
    // 12, the handle ends at 74 and the label mark at 105, so the right column counts as 105 with
    // labels on and 74 without.
    g.tarjeta.setBottom(std::max(g.nota.bottom(), g.marca.isNull() ? g.asa.bottom() : g.marca.bottom()) + 12);
    return g;
}

// El costo y la nota de la línea actual, con su total en medio.
class EditorLineaIngreso : public QWidget {
public:
    // Keeps the line's clave instead of its row number, because rows shift when lines are
    // reordered or deleted while this editor exists.
    EditorLineaIngreso(IngresoMercanciaController& c, const LineaCapturaIngreso& l, QWidget* parent)
        : QWidget(parent)
        , c_(&c)
        , clave_(l.clave) {
        setObjectName(QStringLiteral("editorLineaIngreso"));
        setAutoFillBackground(false);
        costo_ = new QLineEdit(this);
        costo_->setObjectName(QStringLiteral("costoLinea"));
        costo_->setPlaceholderText(QStringLiteral("Costo unitario"));
        costo_->setToolTip(QStringLiteral("Costo unitario"));
        costo_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // The field is bound to the text object the controller holds for this line. The delegate
        // reads its text through the same accessor when the row has no editor, so what was typed
        // stays visible after the editor closes.
        enlazarLinea(costo_, c.costoCtrlLinea(l));
        total_ = piezas_almacen::etiqueta({}, QStringLiteral("totalLinea"), "cuerpoPequeno", false);
        total_->setParent(this);
        nota_ = new QLineEdit(this);
        nota_->setObjectName(QStringLiteral("notaLinea"));
        nota_->setPlaceholderText(QStringLiteral(u"Nota línea"));
        nota_->setToolTip(QStringLiteral(u"Nota línea"));
        nota_->setMaxLength(IngresoMercanciaController::maximoNotaLinea);
        enlazarLinea(nota_, c.notaCtrlLinea(l));
        // textEdited fires for typing but not for setText, so text written by the program does not
        // come back as a user edit. The notification lets the rest of the screen, such as the
        // summary, follow the cost before it is confirmed.
        connect(costo_, &QLineEdit::textEdited, this, [this] {
            if (c_) c_->notificarCostoLineaEnEdicion();
            pintarTotal();
        });
        // Finds the line's present row by clave at the moment of confirming. The loop walks a
        // local copy of the list, so the controller can change lineas during the call without
        // disturbing the iteration.
        const auto confirmar = [this] {
            if (!c_) return;
            const auto ls = c_->lineas.value();
            for (int i = 0; i < ls.size(); ++i)
                if (ls[i].clave == clave_) c_->aplicarEdicionLineaDesdeCampos(i);
        };
        // Enter emits returnPressed and also editingFinished, and leaving the field emits
        // editingFinished alone. One Enter can therefore run the confirmation twice, so applying
        // the same values again has to remain harmless.
        connect(costo_, &QLineEdit::returnPressed, this, confirmar);
        connect(nota_, &QLineEdit::returnPressed, this, confirmar);
        connect(costo_, &QLineEdit::editingFinished, this, confirmar);
        connect(nota_, &QLineEdit::editingFinished, this, confirmar);
        pintarTotal();
    }

    // The rectangles in g are in viewport coordinates while the children need positions relative
    // to this editor, whose origin is the corner of the cost field. With the cost at y 80 and 40
    // high, the total starts at 123 and becomes y 43 here.
    void acomodar(const GeometriaLinea& g) {
        const QPoint o = g.costo.topLeft();
        costo_->setGeometry(QRect(QPoint(0, 0), g.costo.size()));
        total_->setGeometry(QRect(g.total.topLeft() - o, g.total.size()));
        nota_->setGeometry(QRect(g.nota.topLeft() - o, g.nota.size()));
    }

    // Looks the line up afresh because its quantity may have changed since the editor was created.
    // The cost comes from the text being typed, so the total moves before the edit is confirmed.
    // If the line no longer exists, the label keeps its last text.
    void pintarTotal() {
        if (!c_) return;
        for (const auto& l : c_->lineas.value()) {
            if (l.clave != clave_) continue;
            total_->setText(QStringLiteral("Total: ") + formatoMoneda(l.cantidad * c_->costoVivoLinea(l)));
        }
    }

private:
    // Becomes null if the controller is destroyed first, which is why the methods and handlers
    // test it before use.
    QPointer<IngresoMercanciaController> c_;
    qint64 clave_;
    QLineEdit* costo_ = nullptr;
    QLabel* total_ = nullptr;
    QLineEdit* nota_ = nullptr;
};

// Draws the cards, supplies the editor for the current row and turns taps into controller calls.
// It keeps no copy of line data; every call fetches the line from the model and measures it again.
class DelegadoLineaIngreso : public QStyledItemDelegate {
public:
    DelegadoLineaIngreso(IngresoMercanciaController& c, ListaLineasIngreso* vista)
        : QStyledItemDelegate(vista)
        , c_(&c)
        , vista_(vista) {}

    // Swipe state written by ListaLineasIngreso::viewportEvent: the row being pushed aside and its
    // horizontal offset, negative to the left. -1 and 0 mean that no swipe is in progress.
    int desplazada = -1;
    int desplazamiento = 0;

    // Returns a pointer into the model's own storage, or null for an invalid or out-of-range
    // index. Use it within the current call and do not keep it, since replacing the model's rows
    // can leave it dangling.
    const LineaCapturaIngreso* linea(const QModelIndex& i) const {
        auto* m = vista_ ? vista_->modelo() : nullptr;
        if (!m || !i.isValid() || i.row() >= m->rowCount()) return nullptr;
        return &m->en(i.row());
    }

    // Height depends on width because the name and the notice wrap, so the width is taken from the
    // viewport that will show the row. The measured row starts at y 0, so a card whose bottom is
    // 211 is 212 high, and the 8 pixel gap makes the row 220.
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const auto* l = linea(i);
        if (!l || !c_) return {};
        const int ancho = vista_ ? vista_->viewport()->width() : o.rect.width();
        const GeometriaLinea g = medirLinea(QRect(0, 0, ancho, 1000), *l, *c_);
        return {ancho, g.tarjeta.bottom() + 1 + kAireLinea};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const auto* l = linea(i);
        if (!l || !c_) return;
        const auto& t = AppTheme::actual();
        const auto& col = t.colores;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        QRect fila = o.rect;
        // The red strip with the bin icon is painted at the row's resting place, and the card is
        // then drawn shifted to the left, which uncovers the strip from the right edge.
        if (i.row() == desplazada && desplazamiento < 0) {
            const QRect tira = fila.adjusted(0, 0, 0, -kAireLinea);
            QPainterPath fondo;
            fondo.addRoundedRect(QRectF(tira), 12, 12);
            p->fillPath(fondo, kRojoDeslizar);
            iconoMaterial(QStringLiteral("delete"), Qt::white, 24)
                .paint(p, QRect(tira.right() - 40, tira.center().y() - 12, 24, 24));
            // The shift has to happen before medirLinea, so that every painted rectangle moves by
            // the same amount.
            fila.translate(desplazamiento, 0);
        }
        const GeometriaLinea g = medirLinea(fila, *l, *c_);
        pintarTarjetaDeLista(p, g.tarjeta, o.state.testFlag(QStyle::State_HasFocus));
        const qreal dpr = vista_ ? vista_->devicePixelRatioF() : 1.0;
        // The thumbnail callback may run after the list has been destroyed, so it holds a guarded
        // pointer to the viewport instead of a raw one.
        QPointer<QWidget> vp = vista_ ? vista_->viewport() : nullptr;
        p->drawPixmap(g.miniatura.topLeft(),
                      miniaturaIngreso(l->imagenUrl.value_or(QString()), 44, dpr, vista_, [vp] {
                          if (vp) vp->update();
                      }));
        p->setPen(col.onSurface);
        p->setFont(fuenteNombreLinea());
        const QFontMetrics fn(p->font());
        QString nombre = l->nombreArticulo;
        // Elision works on a single line, so the budget is two line widths less two average
        // characters, which makes up for space lost where the first line breaks. With a width of
        // 168 and an average character of 7, that is 336 - 14 = 322 pixels.
        if (fn.boundingRect(0, 0, g.nombre.width(), 1000, Qt::TextWordWrap, nombre).height() > fn.lineSpacing() * 2)
            nombre = fn.elidedText(nombre, Qt::ElideRight, g.nombre.width() * 2 - fn.averageCharWidth() * 2);
        p->drawText(g.nombre, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, nombre);
        p->setFont(fuenteTextoLinea());
        p->setPen(col.onSurfaceVariant);
        p->drawText(g.sku, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(p->font()).elidedText(QStringLiteral("SKU ") + l->sku, Qt::ElideRight, g.sku.width()));
        if (!g.aviso.isNull()) {
            QPainterPath chip;
            chip.addRoundedRect(QRectF(g.aviso), 12, 12);
            p->setFont(fuenteTextoLinea());
            QColor fondo = kAvisoSat;
            fondo.setAlphaF(0.14f);
            p->fillPath(chip, fondo);
            p->setPen(QPen(kAvisoSat, 1));
            p->drawPath(chip);
            const bool guardandoSat = c_->articulosGuardandoSat.value().contains(l->idArticulo);
            // The icon occupies x 8 to 24 inside the notice, which is why the text below starts at
            // 28.
            const QRect marca(g.aviso.left() + 8, g.aviso.center().y() - 8, 16, 16);
            if (guardandoSat) {
                p->setPen(QPen(kAvisoSat, 2));
                // QPainter counts angles in sixteenths of a degree. The arc starts at twelve
                // o'clock and runs 270 degrees clockwise, because the span is negative. It is a
                // still drawing that marks a save in progress, not an animation.
                p->drawArc(QRectF(marca).adjusted(2, 2, -2, -2), 90 * 16, -270 * 16);
            } else {
                iconoMaterial(QStringLiteral("receipt_long"), kAvisoSat, 16).paint(p, marca);
            }
            p->setPen(kAvisoSat);
            p->drawText(g.aviso.adjusted(28, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                        textoAvisoSat(*c_, l->idArticulo));
        }
        // indexWidget is set only for the row with an open editor. Its fields and total are real
        // widgets there, so painting them too would draw the text twice.
        const bool conEditor = vista_ && vista_->indexWidget(i);
        if (!conEditor) {
            // Los campos de las demás líneas, pintados como campos.
            for (const auto& [caja, texto] : {std::pair{g.costo, c_->costoCtrlLinea(*l).texto()},
                                               std::pair{g.nota, c_->notaCtrlLinea(*l).texto()}}) {
                QPainterPath campo;
                // Half a pixel of inset puts the one-pixel outline on pixel centres, so
                // antialiasing does not smear it over two.
                campo.addRoundedRect(QRectF(caja).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
                p->fillPath(campo, col.surface);
                p->setPen(QPen(col.outline, 1));
                p->drawPath(campo);
                // An empty field shows its placeholder in the muted colour, as the real QLineEdit
                // would. The rectangle tells which placeholder applies, since the loop carries no
                // other sign of which field it is drawing.
                const bool vacio = texto.isEmpty();
                p->setPen(vacio ? col.onSurfaceVariant : col.onSurface);
                const QString mostrado = vacio ? (caja == g.costo ? QStringLiteral("Costo unitario")
                                                                  : QStringLiteral(u"Nota línea"))
                                               : texto;
                p->drawText(caja.adjusted(12, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter,
                            QFontMetrics(p->font()).elidedText(mostrado, Qt::ElideRight, caja.width() - 24));
            }
            p->setPen(col.onSurface);
            p->drawText(g.total, Qt::AlignLeft | Qt::AlignVCenter,
                        QStringLiteral("Total: ") + formatoMoneda(l->cantidad * c_->costoVivoLinea(*l)));
        }
        iconoMaterial(QStringLiteral("remove_circle_outline"), col.primary, 24)
            .paint(p, g.menos.adjusted(2, 2, -2, -2));
        iconoMaterial(QStringLiteral("add_circle_outline"), col.primary, 24).paint(p, g.mas.adjusted(2, 2, -2, -2));
        QFont fc = t.fuente(RolTexto::tituloMediano);
        fc.setWeight(QFont::DemiBold);
        p->setFont(fc);
        p->setPen(col.onSurface);
        p->drawText(g.cantidad, Qt::AlignCenter, QString::number(l->cantidad));
        iconoMaterial(QStringLiteral("drag_indicator"), col.onSurfaceVariant, 24).paint(p, g.asa.adjusted(2, 2, -2, -2));
        if (!g.marca.isNull()) {
            // The controller stores the exceptions, the lines without a label. A line absent from
            // that set is shown as checked, so a newly added line starts out marked unless its
            // clave is put there.
            const bool marcada = !c_->lineasSinEtiqueta.value().contains(l->clave);
            iconoMaterial(QStringLiteral("label"), col.onSurfaceVariant, 18)
                .paint(p, QRect(g.marca.left(), g.marca.center().y() - 9, 18, 18));
            iconoMaterial(marcada ? QStringLiteral("check_box") : QStringLiteral("check_box_outline_blank"),
                          col.primary, 22)
                .paint(p, QRect(g.marca.left() + 30, g.marca.center().y() - 11, 22, 22));
        }
        p->restore();
    }

    // The base class would create an editor from the value's type; this returns the two-field
    // widget bound to the controller. Returning null leaves the row without an editor.
    QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem&, const QModelIndex& i) const override {
        const auto* l = linea(i);
        if (!l || !c_) return nullptr;
        return new EditorLineaIngreso(*c_, *l, padre);
    }

    // The editor covers the block from the top of the cost field to the bottom of the note, in the
    // text column only, so the buttons at the right stay reachable. The cast is valid because
    // createEditor makes no other kind of widget.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const auto* l = linea(i);
        if (!l || !c_) return;
        const GeometriaLinea g = medirLinea(o.rect, *l, *c_);
        editor->setGeometry(QRect(g.costo.topLeft(), QPoint(g.costo.right(), g.nota.bottom())));
        static_cast<EditorLineaIngreso*>(editor)->acomodar(g);
    }

    // Only the total needs refreshing, since the two fields are linked to the controller's text
    // objects.
    void setEditorData(QWidget* editor, const QModelIndex&) const override {
        static_cast<EditorLineaIngreso*>(editor)->pintarTotal();
    }
    // Left empty on purpose: edits reach the controller through the editor's own signals, and the
    // model is refilled from there. The default implementation would try to write into the model.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

    // Los botones de la tarjeta: cantidad, asa (la lista la maneja), aviso SAT y marca.
    bool editorEvent(QEvent* e, QAbstractItemModel*, const QStyleOptionViewItem& o, const QModelIndex& i) override {
        // Acts on release, not on press, because a press may still turn into a swipe. When a drag
        // or swipe ends, viewportEvent consumes the release, so that gesture does not also push a
        // button.
        if (e->type() != QEvent::MouseButtonRelease || !c_) return false;
        const auto* l = linea(i);
        if (!l) return false;
        const QPoint pos = static_cast<QMouseEvent*>(e)->position().toPoint();
        const GeometriaLinea g = medirLinea(o.rect, *l, *c_);
        const int fila = i.row();
        if (g.menos.contains(pos)) {
            c_->decrementarCantidadLinea(fila);
            return true;
        }
        if (g.mas.contains(pos)) {
            c_->incrementarCantidadLinea(fila);
            return true;
        }
        // A tap on the notice is consumed even when the user lacks the permission or that article
        // is already being saved. In those cases it simply starts nothing.
        if (!g.aviso.isNull() && g.aviso.contains(pos)) {
            if (IngresoMercanciaController::puedeEditarSatArticulos() &&
                !c_->articulosGuardandoSat.value().contains(l->idArticulo))
                lanzar(c_->capturarSatArticulo(l->idArticulo), kOrigenPantallaIngreso);
            return true;
        }
        if (!g.marca.isNull() && g.marca.contains(pos)) {
            // The second argument is the wanted state after the tap. A line currently in the
            // no-label set yields true and gets its label back; one that is not yields false.
            c_->cambiarEtiquetaLinea(l->clave, c_->lineasSinEtiqueta.value().contains(l->clave));
            return true;
        }
        return false;
    }

    // Lets the list hit-test the drag handle with the delegate's own measurements. Without a line
    // it returns null rectangles, which contain no point.
    GeometriaLinea geometria(const QModelIndex& i, const QRect& r) const {
        const auto* l = linea(i);
        return l && c_ ? medirLinea(r, *l, *c_) : GeometriaLinea{};
    }

private:
    QPointer<IngresoMercanciaController> c_;
    QPointer<ListaLineasIngreso> vista_;
};

} // namespace

ListaLineasIngreso::ListaLineasIngreso(IngresoMercanciaController& c, QWidget* parent)
    : QListView(parent)
    , c_(&c) {
    setObjectName(QStringLiteral("listaLineasIngreso"));
    // The model must exist before the reactive blocks below, since recargar_ uses it without a
    // null check.
    modelo_ = new ModeloLineasIngreso(this);
    setModel(modelo_);
    // viewportEvent casts itemDelegate() to DelegadoLineaIngreso without checking, so this list
    // must not be given another kind of delegate.
    setItemDelegate(new DelegadoLineaIngreso(c, this));
    setFrameShape(QFrame::NoFrame);
    // The list does not scroll by itself. It asks for the full height of its rows through
    // sizeHint, and the page's scroll area moves it along with the rest of the form. The Fixed
    // vertical policy below makes the layout respect that height.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Double clicks and keys do not open editors; currentChanged opens and closes them as
    // persistent editors.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // With tracking on, move events arrive even when no button is held, so the swipe code in
    // viewportEvent has to check the button itself.
    setMouseTracking(true);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Las líneas se redibujan con el catálogo (avisos SAT), las marcas y el costo tecleado.
    parteReactiva(this, [this] {
        if (!c_) return;
        (void)c_->lineas.value();
        recargar_();
    });
    // Kept apart from the block above because these values change how rows look, not which rows
    // exist. It measures and repaints without refilling the model, so the open editor and its
    // cursor survive each keystroke in the cost field.
    parteReactiva(this, [this] {
        if (!c_) return;
        (void)c_->articulos.value();
        (void)c_->articulosGuardandoSat.value();
        (void)c_->lineasSinEtiqueta.value();
        (void)c_->revisionCostos.value();
        (void)c_->satDocumento.value();
        if (auto* s = buscarSiExiste<AppSettingsService>()) (void)s->etiquetasAlGuardarIngreso.value();
        // Three separate effects are needed: measure the rows again, tell the parent layout that
        // the preferred height may have changed, and repaint cards whose size stayed the same.
        scheduleDelayedItemsLayout();
        updateGeometry();
        viewport()->update();
    });
}

// Refilling the model loses the current row, so its number is saved first and restored if it still
// exists. Restoring goes through currentChanged, which opens the editor again. The position is
// kept, not the line: after a reorder, the line now at that position becomes current. With four
// rows and the last one current, deleting one leaves no row 3 to restore.
void ListaLineasIngreso::recargar_() {
    if (!c_) return;
    const int actual = currentIndex().row();
    modelo_->reemplazar(c_->lineas.value());
    if (actual >= 0 && actual < modelo_->rowCount()) setCurrentIndex(modelo_->index(actual));
    updateGeometry();
}

// Adds up the row heights so the list fits its content exactly; an empty list asks for 0. It
// measures every row on each call, so the cost grows with the number of lines.
QSize ListaLineasIngreso::sizeHint() const {
    int alto = 0;
    QStyleOptionViewItem o;
    initViewItemOption(&o);
    for (int i = 0; i < modelo_->rowCount(); ++i)
        alto += itemDelegate()->sizeHint(o, modelo_->index(i)).height();
    return {QListView::sizeHint().width(), std::max(alto, 0)};
}

// Keeps a single row with live fields: the previous row goes back to being painted as the new one
// gets its editor. An invalid index, as when the list is emptied, opens nothing.
void ListaLineasIngreso::currentChanged(const QModelIndex& actual, const QModelIndex& anterior) {
    QListView::currentChanged(actual, anterior);
    if (anterior.isValid() && isPersistentEditorOpen(anterior)) closePersistentEditor(anterior);
    if (actual.isValid()) openPersistentEditor(actual);
}

int ListaLineasIngreso::filaEn_(const QPoint& p) const {
    const QModelIndex i = indexAt(p);
    return i.isValid() ? i.row() : -1;
}

// hasta is an insertion position from 0 to the row count, counted while the dragged line is still
// in its old place. Dragging row 0 of four below the last passes (0, 4), with no adjustment here.
void ListaLineasIngreso::soltarArrastre(int desde, int hasta) {
    if (c_) c_->reordenarLinea(desde, hasta);
}

// Shared by the swipe and the Delete key, so both remove a line the same way.
void ListaLineasIngreso::deslizarFuera(int fila) {
    if (c_) c_->eliminarLinea(fila);
}

// Sees mouse events before QListView does. Returning true consumes the event; leaving the switch
// passes it on, so ordinary taps still select rows and reach the delegate's editorEvent.
bool ListaLineasIngreso::viewportEvent(QEvent* e) {
    auto* delegado = static_cast<DelegadoLineaIngreso*>(itemDelegate());
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() != Qt::LeftButton) break;
        const QPoint pos = m->position().toPoint();
        const int fila = filaEn_(pos);
        if (fila < 0) break;
        const GeometriaLinea g = delegado->geometria(modelo_->index(fila), visualRect(modelo_->index(fila)));
        inicioToque_ = pos;
        // A press on the handle starts a reorder and is consumed, so it does not change the
        // current row. A press elsewhere is only noted as a possible swipe and continues to
        // QListView.
        if (g.asa.contains(pos)) {
            arrastreDesde_ = fila;
            destinoArrastre_ = fila;
            return true;
        }
        deslizando_ = fila;
        desplazamiento_ = 0;
        break;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        const QPoint pos = m->position().toPoint();
        if (arrastreDesde_ >= 0) {
            int fila = filaEn_(pos);
            // Above the viewport means insert first; any other place without a row means append.
            // Over a row, the half decides: for a row at y 200 and 100 high the centre is 249, so
            // a pointer at 230 inserts before it and one at 260 inserts after it.
            if (fila < 0) fila = pos.y() < 0 ? 0 : modelo_->rowCount();
            else if (pos.y() > visualRect(modelo_->index(fila)).center().y()) ++fila;
            destinoArrastre_ = fila;
            viewport()->update();
            return true;
        }
        if (deslizando_ >= 0 && (m->buttons() & Qt::LeftButton)) {
            const int dx = pos.x() - inicioToque_.x();
            // A swipe must go left by more than 12 pixels and be more horizontal than vertical, so
            // a shaky tap or a vertical move is not mistaken for one. From the press point, (-20,
            // 15) counts and (-20, 25) does not. Moves to the right are ignored.
            if (dx < -12 && std::abs(dx) > std::abs(pos.y() - inicioToque_.y())) {
                desplazamiento_ = dx;
                delegado->desplazada = deslizando_;
                delegado->desplazamiento = dx;
                viewport()->update();
                return true;
            }
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        if (arrastreDesde_ >= 0) {
            // The drag state is copied and cleared before calling the controller, because
            // reordering refills the model and repaints; a drop marker left set would still be
            // drawn.
            const int desde = arrastreDesde_, hasta = destinoArrastre_;
            arrastreDesde_ = destinoArrastre_ = -1;
            viewport()->update();
            if (hasta >= 0) soltarArrastre(desde, hasta);
            return true;
        }
        if (deslizando_ >= 0 && desplazamiento_ < 0) {
            const int fila = deslizando_;
            // The line is removed only if the swipe went past a third of the width. At 360 pixels
            // the limit is 120, so 121 deletes and 120 lets the card return to its place.
            const bool fuera = -desplazamiento_ > viewport()->width() / 3;
            deslizando_ = -1;
            desplazamiento_ = 0;
            delegado->desplazada = -1;
            delegado->desplazamiento = 0;
            viewport()->update();
            if (fuera) deslizarFuera(fila);
            return true;
        }
        // No swipe took place, so this was a plain tap, and the release goes on to QListView and
        // the delegate.
        deslizando_ = -1;
        break;
    }
    default:
        break;
    }
    return QListView::viewportEvent(e);
}

void ListaLineasIngreso::keyPressEvent(QKeyEvent* e) {
    // hasFocus() is false while one of the editor's fields has the keyboard, so Delete pressed
    // there does not remove the whole line.
    if (e->key() == Qt::Key_Delete && currentIndex().isValid() && hasFocus()) {
        deslizarFuera(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(e);
}

// Draws the drop marker over the finished rows while a drag is active. The marker sits at the top
// of the row that would follow the dropped line, or at the bottom of the last row when appending.
void ListaLineasIngreso::paintEvent(QPaintEvent* e) {
    QListView::paintEvent(e);
    if (arrastreDesde_ < 0 || destinoArrastre_ < 0) return;
    QPainter p(viewport());
    const int n = modelo_->rowCount();
    int y = 0;
    if (destinoArrastre_ < n)
        y = visualRect(modelo_->index(destinoArrastre_)).top();
    else if (n > 0)
        y = visualRect(modelo_->index(n - 1)).bottom();
    p.fillRect(QRect(0, y - 1, viewport()->width(), 3), AppTheme::actual().colores.primary);
}

// A new width wraps names and notices differently, which changes row heights and with them the
// list's own preferred height.
void ListaLineasIngreso::resizeEvent(QResizeEvent* e) {
    QListView::resizeEvent(e);
    scheduleDelayedItemsLayout();
    updateGeometry();
}

// --- Pantalla ---

IngresoMercanciaPantalla::IngresoMercanciaPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(&buscar<IngresoMercanciaController>()) {
    setObjectName(QStringLiteral("ingresoMercanciaPantalla"));
    // The lambdas below capture this guarded pointer and test it when they run, because they may
    // be called after the controller is gone. During construction it is used directly, since
    // buscar has just returned a reference.
    QPointer<IngresoMercanciaController> c = c_;
    const auto& col = AppTheme::actual().colores;

    auto* volver = piezas_almacen::botonVolver(this, [c] {
        if (c) c->regresar();
    });
    auto* historial = new BotonIcono(QStringLiteral("history"), QStringLiteral("Historial"), QStringLiteral("btnHistorial"));
    connect(historial, &QToolButton::clicked, this, [c] {
        if (c) c->irAHistorial();
    });
    AppTituloAppbar::Opciones barra;
    barra.botonInicial = volver;
    barra.acciones = {historial};
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(new AppTituloAppbar(QStringLiteral(u"Ingresar mercancía"), barra, this));

    auto* cuerpo = new QStackedWidget;
    cuerpo->setObjectName(QStringLiteral("cuerpoIngreso"));
    auto* cargando = paginaCargandoCentrada(QStringLiteral("cargandoIngreso"));
    cuerpo->addWidget(cargando);
    auto* desplazable = new QScrollArea;
    desplazable->setObjectName(QStringLiteral("desplazableIngreso"));
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* columna = new QWidget;
    auto* v = new QVBoxLayout(columna);
    v->setContentsMargins(16, 16, 16, 24);
    v->setSpacing(12);
    desplazable->setWidget(columna);
    cuerpo->addWidget(desplazable);
    // The loading page shows only while there is no catalogue at all. A reload with articles
    // already present keeps the form visible, so the user does not lose sight of what they were
    // typing. The cast gives both branches of the conditional a common pointer type.
    parteReactiva(cuerpo, [c, cuerpo, cargando, desplazable] {
        if (!c) return;
        cuerpo->setCurrentWidget(c->cargando.value() && c->articulos.value().isEmpty() ? cargando
                                                                                      : static_cast<QWidget*>(desplazable));
    });

    // 1. Precarga y 2. proveedor.
    v->addWidget(seccionPrecarga_());
    // The permission is read once, while the page is built; a later change does not add or remove
    // the section. The subtitle at the end depends on the same check.
    if (IngresoMercanciaController::puedeListarProveedores()) v->addWidget(seccionProveedor_());

    // 3. Fecha y referencia.
    auto* filaFecha = new QHBoxLayout;
    filaFecha->setSpacing(12);
    auto* colFecha = new QVBoxLayout;
    auto* fecha = campoConEtiqueta(colFecha, QStringLiteral("Fecha"), QStringLiteral("dd/MM/aaaa"),
                                   QStringLiteral("campoFecha"), c->campoFecha);
    // The date is not typed. The field is read-only and a click on it, caught by eventFilter, sets
    // today's date.
    fecha->setReadOnly(true);
    fecha->setToolTip(QStringLiteral("Toca para usar la fecha de hoy"));
    fecha->setCursor(Qt::PointingHandCursor);
    fecha->installEventFilter(this);
    auto* colRef = new QVBoxLayout;
    campoConEtiqueta(colRef, QStringLiteral("Referencia"), QStringLiteral("Ref. (opcional)"),
                     QStringLiteral("campoReferencia"), c->campoReferencia);
    filaFecha->addLayout(colFecha, 5);
    filaFecha->addLayout(colRef, 6);
    v->addLayout(filaFecha);

    // 4–6. Búsqueda y sugerencias.
    v->addWidget(piezas_almacen::etiqueta(QStringLiteral(u"Agregar línea"), QStringLiteral("tituloAgregarLinea"), "tituloMediano"));
    QVBoxLayout* vb = nullptr;
    auto* tarjetaBuscar = tarjetaBloque(QStringLiteral("tarjetaBuscador"), &vb);
    auto* buscador = campoConEtiqueta(vb, QStringLiteral(u"Buscar artículo"),
                                      QStringLiteral(u"Buscar artículo por nombre, SKU, SKU proveedor o descripción"),
                                      QStringLiteral("campoBuscador"), c->campoBuscador);
    buscador->addAction(iconoMaterial(QStringLiteral("search"), col.onSurfaceVariant, 18), QLineEdit::LeadingPosition);
    v->addWidget(tarjetaBuscar);
    auto* sugerencias = new QWidget;
    sugerencias->setObjectName(QStringLiteral("sugerenciasIngreso"));
    auto* vs = new QVBoxLayout(sugerencias);
    vs->setContentsMargins(0, 0, 0, 0);
    vs->setSpacing(0);
    v->addWidget(sugerencias);
    // Rebuilds the whole suggestion box whenever a value read inside sugerencias_ changes.
    parteReactiva(sugerencias, [this, vs] { sugerencias_(vs); });

    // 7. Artículo elegido.
    auto* elegido = new QWidget;
    auto* ve = new QVBoxLayout(elegido);
    ve->setContentsMargins(0, 0, 0, 0);
    v->addWidget(elegido);
    // The card is thrown away and built again on each change, and the box stays empty while no
    // article is chosen.
    parteReactiva(elegido, [c, ve] {
        piezas_almacen::vaciar(ve);
        if (!c) return;
        const auto a = c->articuloParaLinea.value();
        if (!a) return;
        const auto& col = AppTheme::actual().colores;
        QVBoxLayout* dentro = nullptr;
        auto* t = tarjetaBloque(QStringLiteral("tarjetaArticuloElegido"), &dentro);
        auto* fila = new QHBoxLayout;
        fila->addWidget(iconoEtiqueta(QStringLiteral("check_circle"), col.primary), 0, Qt::AlignTop);
        auto* textos = new QVBoxLayout;
        auto* nombre = piezas_almacen::etiqueta(a->sku + QStringLiteral(u" — ") + a->nombre, QStringLiteral("nombreArticuloElegido"),
                                "tituloPequeno");
        // Limits a long name to two lines, plus 4 pixels of margin for the font's descent.
        nombre->setMaximumHeight(nombre->fontMetrics().lineSpacing() * 2 + 4);
        textos->addWidget(nombre);
        textos->addWidget(piezas_almacen::etiqueta(QStringLiteral(u"Listo para agregar: ajusta cantidad y costo y pulsa «Agregar línea»"),
                                   QStringLiteral("subtituloArticuloElegido"), "cuerpoPequeno"));
        fila->addLayout(textos, 1);
        auto* quitar = new BotonIcono(QStringLiteral("close"), QStringLiteral(u"Quitar selección"),
                                      QStringLiteral("btnQuitarSeleccion"));
        // The card is the connection's context, so the connection disappears with it at the next
        // rebuild.
        QObject::connect(quitar, &QToolButton::clicked, t, [c] {
            if (c) c->limpiarArticuloParaLinea();
        });
        fila->addWidget(quitar, 0, Qt::AlignTop);
        dentro->addLayout(fila);
        ve->addWidget(t);
    });

    // 8–10. Cantidad, costo, nota y el botón.
    auto* filaNumeros = new QHBoxLayout;
    filaNumeros->setSpacing(12);
    auto* colCant = new QVBoxLayout;
    // The input hints here and on the cost field suggest an on-screen keyboard. They are not
    // validators, so other text can still reach the bound objects.
    campoConEtiqueta(colCant, QStringLiteral("Cantidad"), QStringLiteral("Cantidad"), QStringLiteral("campoCantidad"),
                     c->campoCantidad)
        ->setInputMethodHints(Qt::ImhDigitsOnly);
    auto* colCosto = new QVBoxLayout;
    campoConEtiqueta(colCosto, QStringLiteral("Costo unitario"), QStringLiteral("Costo unitario"),
                     QStringLiteral("campoCosto"), c->campoCosto)
        ->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    filaNumeros->addLayout(colCant, 1);
    filaNumeros->addLayout(colCosto, 1);
    v->addLayout(filaNumeros);
    auto* colNota = new QVBoxLayout;
    campoConEtiqueta(colNota, QStringLiteral(u"Nota línea"), QStringLiteral(u"Nota línea (opcional)"),
                     QStringLiteral("campoNotaLinea"), c->campoNotaLinea);
    v->addLayout(colNota);
    auto* agregar = piezas_almacen::boton(QStringLiteral(u"Agregar línea"), QStringLiteral("btnAgregarLinea"), QStringLiteral("lleno"),
                          QStringLiteral("add"));
    connect(agregar, &QPushButton::clicked, this, [c] {
        if (c) c->agregarLinea();
    });
    v->addWidget(agregar, 0, Qt::AlignRight);
    auto* divisor = new QFrame;
    divisor->setFrameShape(QFrame::HLine);
    divisor->setObjectName(QStringLiteral("divisorIngreso"));
    v->addWidget(divisor);

    // 12. Etiquetas al guardar.
    if (IngresoMercanciaController::puedeImprimirEtiquetas()) {
        auto* fila = new QHBoxLayout;
        fila->addWidget(iconoEtiqueta(QStringLiteral("qr_code_2"), col.onSurfaceVariant), 0, Qt::AlignTop);
        auto* textos = new QVBoxLayout;
        auto* interruptor = new QCheckBox(QStringLiteral("Imprimir etiquetas al guardar"));
        interruptor->setObjectName(QStringLiteral("interruptorEtiquetas"));
        textos->addWidget(interruptor);
        textos->addWidget(piezas_almacen::etiqueta(QStringLiteral(u"Una etiqueta por pieza en las líneas marcadas"),
                                   QStringLiteral("subtituloEtiquetas"), "cuerpoPequeno"));
        fila->addLayout(textos, 1);
        v->addLayout(fila);
        parteReactiva(interruptor, [c, interruptor] {
            if (!c) return;
            // The settings service may not be registered, so it is looked up optionally; the state
            // itself comes from the controller.
            if (auto* s = buscarSiExiste<AppSettingsService>()) (void)s->etiquetasAlGuardarIngreso.value();
            // Without the blocker, setChecked would emit toggled, and the handler below would
            // launch another save of a value that was just read.
            const QSignalBlocker b(interruptor);
            interruptor->setChecked(c->etiquetasAlGuardar());
        });
        connect(interruptor, &QCheckBox::toggled, this, [c](bool valor) {
            if (c) lanzar(c->cambiarEtiquetasAlGuardar(valor), kOrigenPantallaIngreso);
        });
    }

    // 13. Líneas.
    auto* sinLineas = piezas_almacen::etiqueta(QStringLiteral(u"Aún no hay líneas agregadas"), QStringLiteral("sinLineasIngreso"),
                               "cuerpoMediano");
    v->addWidget(sinLineas);
    // Must be created before the reactive block below, which shows either the list or the empty
    // message and uses lista_ without a null check.
    lista_ = new ListaLineasIngreso(*c);
    v->addWidget(lista_);
    parteReactiva(sinLineas, [c, sinLineas, this] {
        if (!c) return;
        const bool vacia = c->lineas.value().isEmpty();
        sinLineas->setVisible(vacia);
        lista_->setVisible(!vacia);
    });

    // 14. Resumen.
    auto* resumen = piezas_almacen::etiqueta({}, QStringLiteral("resumenIngreso"), "tituloPequeno");
    resumen->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 8px; padding: 10px 12px; }")
                               .arg(col.primaryContainer.name()));
    v->addWidget(resumen);
    // Reads revisionCostos as well as lineas so the total follows a cost while it is being typed,
    // before the edit is applied to the line.
    parteReactiva(resumen, [c, resumen] {
        if (!c) return;
        (void)c->revisionCostos.value();
        (void)c->lineas.value();
        resumen->setText(QStringLiteral("Resumen: ") + QString::number(c->totalPiezas()) +
                         QStringLiteral(" piezas | Total costo: ") + formatoMoneda(c->totalCostoResumenVivo()));
    });

    // 15. Observaciones.
    auto* colObs = new QVBoxLayout;
    campoConEtiqueta(colObs, QStringLiteral("Observaciones"), QStringLiteral("Observaciones (opcional)"),
                     QStringLiteral("campoObservaciones"), c->campoObservaciones);
    v->addLayout(colObs);

    // 16. Guardar.
    auto* guardar = piezas_almacen::boton(QStringLiteral("Guardar ingreso"), QStringLiteral("btnGuardarIngreso"), QStringLiteral("lleno"),
                          QStringLiteral("save"));
    // Mientras guarda, un giro chico dentro del botón en lugar del icono.
    auto* giroGuardar = new IndicadorCircular(16, 2, guardar);
    giroGuardar->setObjectName(QStringLiteral("giroGuardarIngreso"));
    giroGuardar->hide();
    v->addWidget(guardar);
    // Disabling the button while guardando is set prevents a second click from launching another
    // save.
    parteReactiva(guardar, [c, guardar, giroGuardar] {
        if (!c) return;
        const bool g = c->guardando.value();
        guardar->setText(g ? QStringLiteral("Guardando...") : QStringLiteral("Guardar ingreso"));
        guardar->setEnabled(!g);
        giroGuardar->setVisible(g);
        if (g) {
            // The spinner is a free child of the button, placed by hand to the left of the centred
            // text, so the text must be set before it is measured. In a button 300 by 40 with text
            // 100 wide it lands at (76, 12) and ends 8 pixels before the text.
            const int texto = guardar->fontMetrics().horizontalAdvance(guardar->text());
            giroGuardar->move((guardar->width() - texto) / 2 - 24, (guardar->height() - 16) / 2);
        }
    });
    connect(guardar, &QPushButton::clicked, this, [c] {
        if (c) lanzar(c->guardarIngreso(), kOrigenPantallaIngreso);
    });
    v->addStretch(1);

    const QString subtitulo =
        IngresoMercanciaController::puedeListarProveedores()
            ? QStringLiteral(u"Registra entradas por proveedor. Al guardar, el stock de cada artículo se incrementa automáticamente.")
            : QStringLiteral(u"Registra entradas de inventario. Al guardar, el stock de cada artículo se incrementa automáticamente.");
    raiz->addWidget(new AppResponsivePageBody(QStringLiteral(u"Nuevo ingreso de mercancía"), subtitulo, cuerpo, 920, true),
                    1);
}

// Recognises the date field by its object name, so that name must match the one given in the
// constructor. Consuming the release stops the line edit from handling it too.
bool IngresoMercanciaPantalla::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease && o->objectName() == u"campoFecha" && c_) {
        c_->usarFechaActual();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// Returns a card without a parent; the layout it is added to takes it over. One reactive block at
// the end drives the spinner, the status text, the buttons and the link row.
QWidget* IngresoMercanciaPantalla::seccionPrecarga_() {
    QPointer<IngresoMercanciaController> c = c_;
    QVBoxLayout* v = nullptr;
    auto* t = tarjetaBloque(QStringLiteral("tarjetaPrecarga"), &v);
    const auto& col = AppTheme::actual().colores;
    auto* cabeza = new QHBoxLayout;
    cabeza->addWidget(iconoEtiqueta(QStringLiteral("document_scanner"), col.primary));
    cabeza->addWidget(piezas_almacen::etiqueta(QStringLiteral("Precargar desde foto o archivo"), QStringLiteral("tituloPrecarga"),
                               "tituloPequeno"),
                      1);
    auto* giro = new IndicadorCircular(16, 2);
    giro->setObjectName(QStringLiteral("giroPrecarga"));
    cabeza->addWidget(giro);
    v->addLayout(cabeza);
    auto* estado = piezas_almacen::etiqueta({}, QStringLiteral("estadoPrecarga"), "cuerpoPequeno");
    v->addWidget(estado);
    auto* zonaBotones = new QWidget;
    auto* botones = new FilaAjustable(zonaBotones, 8, Qt::AlignLeft);
    botones->setContentsMargins(0, 0, 0, 0);
    QList<QPushButton*> lista;
    const std::tuple<QString, QString, QString, OrigenArchivoPrecarga> origenes[] = {
        {QStringLiteral(u"Cámara"), QStringLiteral("btnPrecargaCamara"), QStringLiteral("photo_camera"),
         OrigenArchivoPrecarga::camara},
        {QStringLiteral(u"Galería"), QStringLiteral("btnPrecargaGaleria"), QStringLiteral("photo_library"),
         OrigenArchivoPrecarga::galeria},
        {QStringLiteral("Archivo (PDF/XML/imagen)"), QStringLiteral("btnPrecargaArchivo"), QStringLiteral("attach_file"),
         OrigenArchivoPrecarga::archivo}};
    for (const auto& [texto, nombre, icono, origen] : origenes) {
        auto* b = piezas_almacen::boton(texto, nombre, QStringLiteral("contorno"), icono);
        // origen is copied into the capture, since a plain capture of a structured binding is not
        // allowed in C++17 and the table is gone by the time of the click. The reading flag is
        // checked again here, so a click that arrives before the buttons are disabled starts no
        // second read.
        connect(b, &QPushButton::clicked, this, [c, origen = origen] {
            if (c && !c->leyendoPrecarga.value()) lanzar(c->precargarDesde(origen), kOrigenPantallaIngreso);
        });
        botones->addWidget(b);
        lista << b;
    }
    v->addWidget(zonaBotones);
    auto* vinculo = new QWidget;
    auto* hv = new QHBoxLayout(vinculo);
    hv->setContentsMargins(0, 0, 0, 0);
    hv->addWidget(iconoEtiqueta(QStringLiteral("link"), col.primary, 18));
    auto* textoVinculo = piezas_almacen::etiqueta({}, QStringLiteral("textoVinculoPrecarga"), "cuerpoPequeno");
    hv->addWidget(textoVinculo, 1);
    auto* quitar = piezas_almacen::boton(QStringLiteral(u"Quitar vínculo"), QStringLiteral("btnQuitarVinculo"), QStringLiteral("texto"));
    connect(quitar, &QPushButton::clicked, this, [c] {
        if (c) c->quitarVinculoPrecarga();
    });
    hv->addWidget(quitar);
    v->addWidget(vinculo);
    parteReactiva(t, [c, giro, estado, lista, vinculo, textoVinculo] {
        if (!c) return;
        const bool leyendo = c->leyendoPrecarga.value();
        giro->setVisible(leyendo);
        estado->setText(leyendo ? c->estadoLecturaPrecarga.value()
                                : QStringLiteral(u"Ticket, factura PDF, XML o captura (hasta 6 fotos o páginas). "
                                                 u"Revisas y corriges antes de aplicar."));
        for (auto* b : lista)
            b->setEnabled(!leyendo);
        // The link row is visible only while a preload is applied. Optional parts are skipped when
        // absent or empty: a folio of A-10, a UUID and two documents give "Ligado a la precarga ·
        // folio A-10 · con UUID · 2 documento(s)". The UUID itself is not shown.
        const auto p = c->precargaAplicada.value();
        vinculo->setVisible(p.has_value());
        if (p) {
            QStringList partes{QStringLiteral("Ligado a la precarga")};
            if (p->folioProveedor && !p->folioProveedor->isEmpty()) partes << QStringLiteral("folio ") + *p->folioProveedor;
            if (p->uuidCfdi && !p->uuidCfdi->isEmpty()) partes << QStringLiteral("con UUID");
            if (!p->idsRecursoDocumento.isEmpty())
                partes << QString::number(p->idsRecursoDocumento.size()) + QStringLiteral(" documento(s)");
            textoVinculo->setText(partes.join(QStringLiteral(u" · ")));
        }
    });
    return t;
}

QWidget* IngresoMercanciaPantalla::seccionProveedor_() {
    QPointer<IngresoMercanciaController> c = c_;
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    v->addWidget(piezas_almacen::etiqueta(QStringLiteral("Proveedor"), QStringLiteral("etiquetaProveedor"), "etiquetaMediana"));
    auto* caja = new QWidget;
    auto* vc = new QVBoxLayout(caja);
    vc->setContentsMargins(0, 0, 0, 0);
    v->addWidget(caja);
    auto* credito = new QCheckBox(QStringLiteral(u"Compra a crédito"));
    credito->setObjectName(QStringLiteral("interruptorCredito"));
    v->addWidget(credito);
    v->addWidget(piezas_almacen::etiqueta(QStringLiteral(u"Al guardar, el total se suma a la deuda con el proveedor."),
                          QStringLiteral("subtituloCredito"), "cuerpoPequeno"));
    // El desplegable se arma de nuevo cuando cambia el proveedor elegido o cuántos hay.
    auto identidad = std::make_shared<QString>();
    // identidad is shared so the key of the last build survives between runs of the lambda, whose
    // own captures are read-only.
    parteReactiva(caja, [c, vc, identidad] {
        if (!c) return;
        const QList<Proveedor> ps = c->proveedores.value();
        const auto sel = c->proveedorSeleccionado.value();
        // Supplier 7 out of 12 gives "proveedor-ingreso-7-12", and no selection gives
        // "proveedor-ingreso--12". The stored key starts empty and so cannot match, which
        // guarantees that the first run builds the combo box.
        const QString id = QStringLiteral("proveedor-ingreso-") +
                           (sel && sel->idProveedor ? QString::number(*sel->idProveedor) : QString()) +
                           QLatin1Char('-') + QString::number(ps.size());
        if (id == *identidad) return;
        *identidad = id;
        piezas_almacen::vaciar(vc);
        auto* combo = new QComboBox;
        combo->setObjectName(QStringLiteral("comboProveedor"));
        combo->setPlaceholderText(QStringLiteral("Selecciona proveedor"));
        int elegido = -1;
        for (const auto& p : ps) {
            // Suppliers without an id are left out, so combo positions can differ from list
            // positions. That is why the selected index is the count before insertion: with a list
            // of no id, 4 and 9, supplier 9 ends up at index 1.
            if (!p.idProveedor) continue;
            if (sel && sel->idProveedor == p.idProveedor) elegido = combo->count();
            combo->addItem(p.nombreProveedor, QVariant::fromValue(*p.idProveedor));
        }
        // -1 leaves nothing selected, so the placeholder is shown.
        combo->setCurrentIndex(elegido);
        // activated fires on a choice by the user and not on setCurrentIndex, so building the box
        // does not report a change of supplier. The id stored in the item is used to find the full
        // supplier in the current list.
        QObject::connect(combo, &QComboBox::activated, combo, [c, combo](int i) {
            if (!c) return;
            const qint64 idElegido = combo->itemData(i).toLongLong();
            for (const auto& p : c->proveedores.value())
                if (p.idProveedor == idElegido) c->cambiarProveedor(p);
        });
        vc->addWidget(combo);
    });
    parteReactiva(credito, [c, credito] {
        if (!c) return;
        const auto sel = c->proveedorSeleccionado.value();
        const QSignalBlocker b(credito);
        // Credit can be switched on only with a chosen supplier that has an id, since the debt has
        // to be charged to someone.
        credito->setEnabled(sel && sel->idProveedor);
        credito->setChecked(c->aCredito.value());
    });
    connect(credito, &QCheckBox::toggled, this, [c, credito](bool valor) {
        if (!c) return;
        c->cambiarCredito(valor);
        // The controller has the last word: after asking for the change, the box is set to the
        // value it actually holds. The blocker keeps that correction from calling this handler
        // again.
        const QSignalBlocker b(credito);
        credito->setChecked(c->aCredito.value());
    });
    return w;
}

// Empties the box and fills it with suggestions, with an offer to create the article, or with
// nothing when the search is blank. The reactive values are read before the blank check, so the
// block stays subscribed and reacts to the first letter typed.
void IngresoMercanciaPantalla::sugerencias_(QVBoxLayout* caja) {
    piezas_almacen::vaciar(caja);
    QPointer<IngresoMercanciaController> c = c_;
    if (!c) return;
    (void)c->versionBuscador.value();
    (void)c->articulos.value();
    const QString texto = c->campoBuscador.texto().trimmed();
    if (texto.isEmpty()) return;
    const QList<ArticuloListaItem> encontrados = c->articulosFiltrados(IngresoMercanciaController::maximoSugerencias);
    // No match: the banner offers to create an article from the text that was searched.
    if (encontrados.isEmpty()) {
        caja->addWidget(new CrearArticuloDesdeBusquedaBanner(
            texto, [c] {
                if (c) lanzar(c->crearArticuloDesdeBusqueda(), kOrigenPantallaIngreso);
            },
            {}, true));
        return;
    }
    QVBoxLayout* v = nullptr;
    auto* t = tarjetaBloque(QStringLiteral("tarjetaSugerencias"), &v);
    v->setSpacing(2);
    v->setContentsMargins(4, 4, 4, 4);
    const bool verCompra = IngresoMercanciaController::verPrecioCompra();
    const auto& col = AppTheme::actual().colores;
    int n = 0;
    for (const auto& a : encontrados) {
        // The limit was already requested from the controller; this check bounds the number of
        // rows built, whatever the size of the list returned.
        if (n++ >= IngresoMercanciaController::maximoSugerencias) break;
        auto* fila = new RenglonTocableIngreso(QStringLiteral("sugerenciaArticulo"));
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(8, 6, 8, 6);
        h->setSpacing(12);
        auto* foto = new QLabel;
        // The thumbnail may arrive after a new search has destroyed this row, so the callback
        // checks a guarded pointer to the label.
        QPointer<QLabel> fp = foto;
        const QString url = a.primeraImagenDisponible().value_or(QString());
        // Asks for the same thumbnail again, this time with an empty callback, so an image that is
        // still unavailable does not start a chain of repeated requests.
        const auto pintar = [fp, url]() {
            if (!fp) return;
            fp->setPixmap(miniaturaIngreso(url, 42, fp->devicePixelRatioF(), fp, {}));
        };
        foto->setPixmap(miniaturaIngreso(url, 42, foto->devicePixelRatioF(), foto, pintar));
        foto->setFixedSize(42, 42);
        h->addWidget(foto);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(0);
        auto* nombre = piezas_almacen::etiqueta(a.nombre, QStringLiteral("nombreSugerencia"), "tituloPequeno", false);
        nombre->setMinimumWidth(40);
        textos->addWidget(nombre);
        QString sub = QStringLiteral("SKU ") + a.sku;
        // The purchase price is added only for users allowed to see it.
        if (verCompra) sub += QStringLiteral("  |  Compra ") + formatoMoneda(a.precioCompra);
        textos->addWidget(piezas_almacen::etiqueta(sub, QStringLiteral("subtituloSugerencia"), "cuerpoPequeno"));
        h->addLayout(textos, 1);
        h->addWidget(iconoEtiqueta(QStringLiteral("add_circle"), col.primary, 22));
        fila->listo();
        // The click comes after encontrados has gone out of scope, so the handler keeps its own
        // copy of the article.
        const ArticuloListaItem copia = a;
        connect(fila, &QPushButton::clicked, fila, [c, copia] {
            if (c) c->elegirArticuloDesdeBusqueda(copia);
        });
        v->addWidget(fila);
    }
    caja->addWidget(t);
}

} // namespace nuvra
