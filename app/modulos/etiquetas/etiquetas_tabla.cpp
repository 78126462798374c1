/*
 * Shows the article catalogue with the number of labels to print for each article, as a table when
 * there is room and as a list of painted rows on a narrow width. Both views share one filter over
 * a model that reads the catalogue, the selection and the copy counts from the controller on
 * request. Edits travel the other way: the cell editor, the minus and plus zones and the phone
 * dialog pass the new count to the controller. Callbacks on its values then refilter, repaint and
 * let refrescar_ choose the page, so the views need those callbacks to stay current.
 */
#include "modulos/etiquetas/etiquetas_tabla.h"

#include "core/formato/formato_cantidad.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/zebra_tabla.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "modulos/etiquetas/etiquetas_controller.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// La franja de encabezado: el contenedor más alto del tema al 55 %.
QColor colorFranjaEncabezado() {
    // The result is translucent, so it has to lie over an opaque surface: the desktop header fills
    // surface first, and the phone strip mixes the two colours by hand. A theme without a valid
    // highest container falls back to surface.
    const auto& c = AppTheme::actual().colores;
    QColor f = c.surfaceContainerHighest.isValid() ? c.surfaceContainerHighest : c.surface;
    f.setAlphaF(0.55);
    return f;
}

// The pixel size and weight set here replace those of the theme's text role, so a theme change
// reaches the headings through its other font attributes. The compact size serves the phone strip.
QFont fuenteEncabezado(bool compacto) {
    QFont f = AppTheme::actual().fuente(RolTexto::etiquetaMediana);
    f.setPixelSize(compacto ? 11 : 12);
    f.setWeight(QFont::ExtraBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
    return f;
}

QFont fuenteCelda(bool compacto, QFont::Weight peso = QFont::Normal) {
    QFont f = AppTheme::actual().fuente(RolTexto::cuerpoMediano);
    f.setPixelSize(compacto ? 12 : 13);
    f.setWeight(peso);
    return f;
}

// The theme's own divider colour wins when it is valid; otherwise outlineVariant stands in. The
// header and both delegates draw their lines with it, which keeps header and cell dividers
// matching.
QColor colorDivisor() {
    const auto& t = AppTheme::actual();
    return t.divisor.color.isValid() ? t.divisor.color : t.colores.outlineVariant;
}

// El texto de una celda de stock, con su fondo de alerta si lo tiene, centrado en `caja`.
void pintarStock(QPainter* p, const QRect& caja, const QModelIndex& celda, bool compacto) {
    // The model decides the alert: a valid BackgroundRole means a chip is drawn, and without one
    // the text stands alone. Font, pen, brush and antialiasing are left changed in the painter, so
    // a caller must save and restore it and set its own pen and font before drawing more.
    const QVariant fondo = celda.data(Qt::BackgroundRole);
    const QVariant frente = celda.data(Qt::ForegroundRole);
    const QFont f = fuenteCelda(compacto, QFont::DemiBold);
    const QString texto = celda.data(Qt::DisplayRole).toString();
    if (fondo.isValid()) {
        const QFontMetrics m(f);
        // The chip leaves 6 px on each side of the text but stays 4 px narrower than the box. In
        // the phone's 48 px box a 30 px text gives a 42 px chip, while a 40 px text would need 52
        // and is held at 44. The text below is elided to the same limit, so it does not run past
        // the chip.
        const int ancho = std::min(caja.width() - 4, m.horizontalAdvance(texto) + 12);
        const QRect chip(caja.center().x() - ancho / 2, caja.center().y() - 11, ancho, 22);
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(fondo.value<QColor>());
        p->drawRoundedRect(chip, 6, 6);
    }
    p->setFont(f);
    p->setPen(frente.isValid() ? frente.value<QColor>() : AppTheme::actual().colores.onSurface);
    p->drawText(caja, Qt::AlignCenter, QFontMetrics(f).elidedText(texto, Qt::ElideRight, caja.width() - 4));
}

// El encabezado de las columnas del escritorio sobre la franja teñida.
class EncabezadoEtiquetas : public QHeaderView {
public:
    EncabezadoEtiquetas()
        : QHeaderView(Qt::Horizontal) {
        setObjectName(QStringLiteral("encabezadoEtiquetas"));
        setFixedHeight(36);
        setHighlightSections(false);
        setSectionsClickable(false);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(viewport());
        // Opaque surface goes down first because the strip colour is translucent and would
        // otherwise blend with whatever was there before.
        p.fillRect(viewport()->rect(), AppTheme::actual().colores.surface);
        p.fillRect(viewport()->rect(), colorFranjaEncabezado());
        // The base class opens its own painter on the same viewport, and Qt allows one active
        // painter per device, so this one has to end first. The base then calls paintSection,
        // which adds text and dividers without filling over the strip.
        p.end();
        QHeaderView::paintEvent(e);
    }
    void paintSection(QPainter* p, const QRect& caja, int seccion) const override {
        const QString texto = model() ? model()->headerData(seccion, Qt::Horizontal).toString() : QString();
        // Without a model, or when the model gives no alignment, this is 0 and the drawing below
        // falls back to left and vertically centred.
        const int alineacion =
            model() ? model()->headerData(seccion, Qt::Horizontal, Qt::TextAlignmentRole).toInt() : 0;
        const QFont f = fuenteEncabezado(false);
        p->save();
        p->setFont(f);
        p->setPen(AppTheme::actual().colores.onSurfaceVariant);
        const QRect r = caja.adjusted(10, 0, -10, 0);
        p->drawText(r, alineacion ? alineacion : int(Qt::AlignLeft | Qt::AlignVCenter),
                    QFontMetrics(f).elidedText(texto, Qt::ElideRight, r.width()));
        p->setPen(colorDivisor());
        // The last section gets no line on its right, the same rule the cell delegate follows, so
        // the dividers run unbroken from the header down.
        if (seccion + 1 < count()) p->drawLine(caja.topRight(), caja.bottomRight());
        p->restore();
    }
};

// Las celdas del escritorio: el fondo de la fila (seleccionada o alterna), el texto de una
// línea cortado con "…", el stock con sus colores, el botón de imprimir y los divisores. El
// editor de copias acepta solo dígitos, tres a lo más, a la derecha y en negrita; Enter
// guarda y pasa a la fila siguiente.
class DelegadoEscritorio : public QStyledItemDelegate {
public:
    // The table is passed as the QObject parent because a view does not take ownership of its
    // delegate. That also keeps the tabla_ reference valid for as long as the delegate is in use.
    explicit DelegadoEscritorio(EtiquetasTabla& tabla)
        : QStyledItemDelegate(&tabla)
        , tabla_(tabla) {}

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& i) const override {
        const auto& c = AppTheme::actual().colores;
        const QRect caja = opcion.rect;
        p->save();
        // The row colour comes from the table, not from the option's selected state, so what is
        // highlighted is the controller's selected article. The row number passed is that of the
        // filtered list.
        p->fillRect(caja, tabla_.colorFila(i.row()));
        const int col = i.column();
        if (col == EtiquetasModelo::stock) {
            pintarStock(p, caja.adjusted(4, 0, -4, 0), i, false);
        } else if (col == EtiquetasModelo::imprimir) {
            // This is just a drawing, not a button: the click is caught by the view's clicked
            // signal in EtiquetasTabla, which checks for this column.
            iconoMaterial(QStringLiteral("print"), c.primary, 20)
                .paint(p, QRect(caja.center().x() - 10, caja.center().y() - 10, 20, 20));
        } else {
            // Only the weight is taken from the model's font; family and size come from
            // fuenteCelda. A column with no FontRole is drawn in normal weight.
            const QVariant fuente = i.data(Qt::FontRole);
            const QFont f = fuenteCelda(false, fuente.isValid() ? QFont::Weight(fuente.value<QFont>().weight())
                                                                : QFont::Normal);
            const QVariant frente = i.data(Qt::ForegroundRole);
            p->setFont(f);
            p->setPen(frente.isValid() ? frente.value<QColor>() : c.onSurface);
            const QRect r = caja.adjusted(10, 0, -10, 0);
            p->drawText(r, i.data(Qt::TextAlignmentRole).toInt(),
                        QFontMetrics(f).elidedText(i.data().toString(), Qt::ElideRight, r.width()));
        }
        p->setPen(colorDivisor());
        p->drawLine(caja.bottomLeft(), caja.bottomRight());
        if (col + 1 < EtiquetasModelo::columnas) p->drawLine(caja.topRight(), caja.bottomRight());
        p->restore();
    }

    QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* e = new QLineEdit(padre);
        e->setObjectName(QStringLiteral("editorCopias"));
        // The validator admits digits alone, and an empty text is acceptable too, which matters
        // because clearing the cell is how a count goes back to 0.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), e));
        e->setMaxLength(3);
        e->setPlaceholderText(QStringLiteral("0"));
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont f = fuenteCelda(false, QFont::Bold);
        e->setFont(f);
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& indice) const override {
        // Solo al abrir: una lectura que suma copias mientras se teclea no pisa lo escrito.
        auto* e = static_cast<QLineEdit*>(editor);
        // The view calls this again for an open editor whenever dataChanged covers its cell, and
        // repintar covers every cell. The property marks the first call, so later ones leave the
        // text and the cursor alone.
        if (e->property("iniciado").toBool()) return;
        e->setProperty("iniciado", true);
        e->setText(indice.data(Qt::EditRole).toString());
        e->selectAll();
    }
    void setModelData(QWidget* editor, QAbstractItemModel* modelo, const QModelIndex& indice) const override {
        // The raw text is handed over; turning it into a number and refusing bad input is the job
        // of EtiquetasModelo::setData, reached through the filter.
        modelo->setData(indice, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        auto* e = qobject_cast<QLineEdit*>(objeto);
        if (e && evento->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                const int fila = tabla_.vista()->currentIndex().row();
                // Guarda y muestra lo guardado ("" para 0) sin cerrar: en la última fila el
                // foco se queda donde está.
                Q_EMIT const_cast<DelegadoEscritorio*>(this)->commitData(e);
                // The value is read back from the model after the commit, so the editor shows what
                // the controller kept and not what was typed. Typing 007 reads back as 7 if the
                // controller holds 7. The setter is skipped when both agree.
                const QString guardado = tabla_.vista()->currentIndex().data(Qt::EditRole).toString();
                if (e->text() != guardado) e->setText(guardado);
                e->selectAll();
                tabla_.enfocarSiguiente(fila);
                // Returning true keeps Enter from the base class, which would commit again and
                // close the editor. Other keys, such as Tab and Escape, still get the standard
                // handling below.
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(objeto, evento);
    }

private:
    EtiquetasTabla& tabla_;
};

// Una fila del teléfono, 64 de alto: el nombre arriba; abajo el código y el código de
// barras, el stock y el control de copias (menos, la cuenta, más).
class DelegadoMovil : public QStyledItemDelegate {
public:
    // The touch areas of a phone row: the three parts of the copies control, and fila for
    // everything outside it.
    enum class Zona { fila, menos, cuenta, mas };

    explicit DelegadoMovil(EtiquetasTabla& tabla)
        : QStyledItemDelegate(&tabla)
        , tabla_(tabla) {}

    // Places the copies control 8 px from the right edge and 28 px below the top of the row. In a
    // row 360 wide starting at 0, right() is 359, so the control covers x from 244 to 351.
    // Painting and hit testing both start from this rectangle, so moving it moves the two
    // together.
    static QRect control(const QRect& caja) {
        return QRect(caja.right() - 8 - 108 + 1, caja.top() + 28, 108, 32);
    }
    static Zona zonaEn(const QRect& caja, QPoint punto) {
        const QRect r = control(caja);
        if (!r.contains(punto)) return Zona::fila;
        // The 108 px split into 32 for minus, 44 for the count and 32 for plus. With the control
        // at 244 to 351, minus is 244 to 275, the count 276 to 319 and plus 320 to 351.
        // QRect::right() is the last pixel inside, hence 31 and not 32 in the next test. The paint
        // method repeats these widths for the icons and the count.
        if (punto.x() < r.left() + 32) return Zona::menos;
        if (punto.x() >= r.right() - 31) return Zona::mas;
        return Zona::cuenta;
    }

    // Sin ancho propio: la lista estira cada fila al de su área. Un ancho tomado del
    // rectángulo se quedaba con el de la primera disposición (más ancha que el teléfono) y
    // dejaba el stock y las copias fuera de la vista.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(1, EtiquetasTabla::altoFilaMovil);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& i) const override {
        const auto& c = AppTheme::actual().colores;
        const QRect caja = opcion.rect;
        p->save();
        p->fillRect(caja, tabla_.colorFila(i.row()));
        // A list view shows column 0 only, so the name, the stock and the barcode are fetched from
        // sibling columns of the same row.
        const QVariant frente = i.siblingAtColumn(EtiquetasModelo::articulo).data(Qt::ForegroundRole);
        const QColor tinta = frente.isValid() ? frente.value<QColor>() : c.onSurface;
        QFont nombre = fuenteCelda(true, QFont::DemiBold);
        p->setFont(nombre);
        p->setPen(tinta);
        const QRect rNombre(caja.left() + 12, caja.top() + 6, caja.width() - 24, 20);
        p->drawText(rNombre, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(nombre).elidedText(i.siblingAtColumn(EtiquetasModelo::articulo).data().toString(),
                                                    Qt::ElideRight, rNombre.width()));
        const QRect rControl = control(caja);
        // The stock box and the codes are laid out leftwards from the control. In a row 360 wide
        // the stock starts at 244 - 8 - 48 = 188 and the codes have 188 - 8 - 12 = 168 px, split
        // into halves of 84, the first giving up 4 as a gap. The widths 48 and 108 and the 8 px
        // gaps must match the heading strip built in EtiquetasTabla.
        const QRect rStock(rControl.left() - 8 - 48, rControl.top(), 48, 32);
        const int xCodigos = caja.left() + 12;
        // On a very narrow row the stock box could start before the codes do; the lower bound
        // keeps the remaining width from going negative.
        const int anchoCodigos = std::max(0, rStock.left() - 8 - xCodigos);
        const QFont chica = fuenteCelda(true);
        p->setFont(chica);
        p->setPen(c.onSurfaceVariant);
        const QFontMetrics mC(chica);
        const int mitad = anchoCodigos / 2;
        p->drawText(QRect(xCodigos, rControl.top(), mitad - 4, 32), Qt::AlignLeft | Qt::AlignVCenter,
                    mC.elidedText(i.siblingAtColumn(EtiquetasModelo::codigo).data().toString(), Qt::ElideRight,
                                  mitad - 4));
        p->drawText(QRect(xCodigos + mitad, rControl.top(), anchoCodigos - mitad, 32), Qt::AlignLeft | Qt::AlignVCenter,
                    mC.elidedText(i.siblingAtColumn(EtiquetasModelo::barras).data().toString(), Qt::ElideRight,
                                  anchoCodigos - mitad));
        pintarStock(p, rStock, i.siblingAtColumn(EtiquetasModelo::stock), true);
        const int n = i.data(EtiquetasModelo::rolCopias).toInt();
        QColor apagado = c.onSurface;
        apagado.setAlphaF(0.38);
        // The icons go grey at 0 and at 500, the same limits at which editorEvent stops adding or
        // subtracting. Change both places together, or an icon will look active while its touch
        // does nothing.
        iconoMaterial(QStringLiteral("remove"), n > 0 ? c.primary : apagado, 20)
            .paint(p, QRect(rControl.left() + 6, rControl.top() + 6, 20, 20));
        iconoMaterial(QStringLiteral("add"), n < 500 ? c.primary : apagado, 20)
            .paint(p, QRect(rControl.right() - 25, rControl.top() + 6, 20, 20));
        QFont cuenta = fuenteCelda(false, QFont::ExtraBold);
        p->setFont(cuenta);
        p->setPen(n > 0 ? c.onSurface : apagado);
        const QRect rCuenta(rControl.left() + 32, rControl.top(), 44, 32);
        const QString texto = QString::number(n);
        p->drawText(rCuenta, Qt::AlignCenter, texto);
        // El subrayado punteado dice que la cuenta se toca para escribirla.
        const QFontMetrics mK(cuenta);
        const int w = mK.horizontalAdvance(texto);
        QPen punteado(n > 0 ? c.onSurface : apagado, 1, Qt::DotLine);
        p->setPen(punteado);
        // The line sits under the digits, measured from the middle of the count's box. With the
        // row at 0 the box runs from 28 to 59 and its centre is 43; an ascent of 12 puts the line
        // at 43 + 6 + 3 = 52.
        const int y = rCuenta.center().y() + mK.ascent() / 2 + 3;
        p->drawLine(rCuenta.center().x() - w / 2, y, rCuenta.center().x() + w / 2, y);
        p->setPen(colorDivisor());
        p->drawLine(caja.bottomLeft(), caja.bottomRight());
        p->restore();
    }

    // Called from EtiquetasTabla::eventFilter with an option in which just the rectangle is filled
    // in, so nothing else in opcion may be relied on here. The action happens on press, which is
    // why the release is accepted and does nothing.
    bool editorEvent(QEvent* evento, QAbstractItemModel*, const QStyleOptionViewItem& opcion,
                     const QModelIndex& i) override {
        // Cada pulsación cuenta, también la segunda de un doble toque, que puede llegar como
        // doble clic en lugar de pulsación o además de ella (con la misma marca de tiempo).
        const auto tipo = evento->type();
        if (tipo == QEvent::MouseButtonRelease) return true;
        if (tipo != QEvent::MouseButtonPress && tipo != QEvent::MouseButtonDblClick) return false;
        auto* raton = static_cast<QMouseEvent*>(evento);
        if (raton->button() != Qt::LeftButton) return false;
        // A double click carrying the timestamp of the press just handled is the same touch and is
        // dropped. A press at 1000 followed by a double click at 1000 counts once; with the double
        // click at 1150 it counts twice.
        if (tipo == QEvent::MouseButtonDblClick && raton->timestamp() == ultimaPulsacion_) return true;
        ultimaPulsacion_ = raton->timestamp();
        EtiquetasController* ctrl = tabla_.controlador();
        if (!ctrl) return true;
        const qint64 id = i.data(EtiquetasModelo::rolId).toLongLong();
        const int n = i.data(EtiquetasModelo::rolCopias).toInt();
        // The touch point and the rectangle are both in viewport coordinates, with the scroll
        // already taken off the rectangle, so they can be compared directly.
        switch (zonaEn(opcion.rect, raton->position().toPoint())) {
        case Zona::menos:
            if (n > 0) ctrl->sumar(id, -1);
            break;
        case Zona::mas:
            if (n < 500) ctrl->sumar(id, +1);
            break;
        case Zona::cuenta:
            lanzar(tabla_.editarEnMovil(id), QStringLiteral("Etiquetas"));
            break;
        case Zona::fila:
            ctrl->seleccionar(id);
            break;
        }
        return true;
    }

private:
    EtiquetasTabla& tabla_;
    quint64 ultimaPulsacion_ = 0;
};

} // namespace

// --- Modelo ---

EtiquetasModelo::EtiquetasModelo(EtiquetasController& ctrl, QObject* parent)
    : QAbstractTableModel(parent)
    , ctrl_(&ctrl) {}

int EtiquetasModelo::rowCount(const QModelIndex& padre) const {
    // A valid parent gets 0 rows because the table is flat and its cells have no children. With no
    // controller the model is empty, which is what the reset on the controller's destruction
    // relies on.
    return padre.isValid() || !ctrl_ ? 0 : int(ctrl_->catalogo.value().size());
}

int EtiquetasModelo::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : columnas;
}

QVariant EtiquetasModelo::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (orientacion != Qt::Horizontal) return {};
    if (rol == Qt::TextAlignmentRole)
        return int((seccion == stock || seccion == etiquetas ? Qt::AlignRight : Qt::AlignLeft) |
                   Qt::AlignVCenter);
    if (rol != Qt::DisplayRole) return {};
    switch (seccion) {
    case codigo:
        return QStringLiteral("CÓDIGO");
    case barras:
        return QStringLiteral("CÓD. BARRAS");
    case articulo:
        return QStringLiteral("ARTÍCULO");
    case stock:
        return QStringLiteral("STOCK");
    case etiquetas:
        return QStringLiteral("ETIQUETAS");
    default:
        // The print column has no heading, so it falls through to an empty text.
        return QString();
    }
}

QVariant EtiquetasModelo::data(const QModelIndex& i, int rol) const {
    if (!ctrl_) return {};
    const auto& lista = ctrl_->catalogo.value();
    // The list is read live from the controller, so an index obtained before the catalogue shrank
    // can point past its end. Such an index yields an empty value.
    if (!i.isValid() || i.row() >= lista.size()) return {};
    const ArticuloListaItem& a = lista[i.row()];
    const auto estado = a.estadoStock();
    const bool rojo = estado == ArticulosEstadoStock::agotado || estado == ArticulosEstadoStock::negativo;
    const bool ambar = estado == ArticulosEstadoStock::bajo;
    switch (rol) {
    // These two roles ignore the column, so either view can ask for the id or the count from
    // whatever cell it holds. The phone list depends on this, since it works with column 0.
    case rolId:
        return a.idArticulo;
    case rolCopias:
        return ctrl_->copiasDe(a.idArticulo);
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (i.column()) {
        case codigo:
            return a.sku;
        case barras:
            return a.codigoBarras;
        case articulo:
            return a.nombre;
        case stock:
            return a.esServicio ? QStringLiteral("—") : formatoCantidadStock(a.stock);
        case etiquetas: {
            const int n = ctrl_->copiasDe(a.idArticulo);
            // A count of 0 becomes an empty text, for display and for editing alike: the cell
            // stays blank and the editor shows its placeholder. The phone asks for rolCopias
            // instead and gets the number, 0 included.
            return n > 0 ? QString::number(n) : QString();
        }
        default:
            return {};
        }
    case Qt::ToolTipRole:
        if (i.column() == imprimir) return QStringLiteral("Imprimir esta");
        return {};
    case Qt::TextAlignmentRole:
        if (i.column() == stock) return int(Qt::AlignCenter);
        if (i.column() == etiquetas) return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        if (i.column() == articulo || i.column() == stock || i.column() == etiquetas) {
            QFont f;
            f.setWeight(i.column() == etiquetas ? QFont::Bold : QFont::DemiBold);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        // The alert colours are tested before the selection, so a low or exhausted stock keeps its
        // dark text on its light chip even in the selected row. The other cells of that row switch
        // to onPrimaryContainer, the partner of the background chosen in colorFila.
        if (i.column() == stock && rojo) return QColor(0x9C, 0x00, 0x06);
        if (i.column() == stock && ambar) return QColor(0x5A, 0x46, 0x00);
        if (ctrl_->seleccionado.value() == a.idArticulo) return AppTheme::actual().colores.onPrimaryContainer;
        return {};
    case Qt::BackgroundRole:
        if (i.column() == stock && rojo) return QColor(0xFF, 0xC7, 0xCE);
        if (i.column() == stock && ambar) return QColor(0xFF, 0xEB, 0x9C);
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags EtiquetasModelo::flags(const QModelIndex& i) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(i);
    // Being the one editable column is what limits the view's edit triggers: moving the current
    // cell anywhere else opens no editor.
    if (i.column() == etiquetas) f |= Qt::ItemIsEditable;
    return f;
}

void EtiquetasModelo::repintar() {
    // Announces the whole table as changed without resetting it, so rows, scroll position and an
    // open editor survive. An empty table is skipped because it has no valid corner indexes to
    // announce.
    if (rowCount() > 0) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnas - 1));
}

bool EtiquetasModelo::setData(const QModelIndex& i, const QVariant& valor, int rol) {
    if (!ctrl_ || rol != Qt::EditRole || i.column() != etiquetas) return false;
    const qint64 id = data(i, rolId).toLongLong();
    // Vacío es 0 copias; un texto que no es número no cambia nada.
    const QString texto = valor.toString();
    // The parser returns no value both for blank text and for text it cannot read, so the next
    // test tells them apart: "" goes on and stores 0, while "abc" returns false and leaves the
    // count as it was.
    const auto n = parsearEnteroCapturado(texto);
    if (!n && !texto.trimmed().isEmpty()) return false;
    ctrl_->fijarCopias(id, n.value_or(0));
    Q_EMIT dataChanged(i, i);
    return true;
}

// --- Filtro ---

EtiquetasFiltro::EtiquetasFiltro(EtiquetasController& ctrl, QObject* parent)
    : QSortFilterProxyModel(parent)
    , ctrl_(&ctrl) {}

bool EtiquetasFiltro::filterAcceptsRow(int fila, const QModelIndex&) const {
    // The row number here belongs to the unfiltered catalogue. As in the model, it is checked
    // against the live list before use.
    if (!ctrl_) return false;
    const auto& lista = ctrl_->catalogo.value();
    return fila < lista.size() && ctrl_->esVisible(lista[fila]);
}

// --- Tabla ---

EtiquetasTabla::EtiquetasTabla(EtiquetasController& ctrl, QWidget* parent)
    : QWidget(parent)
    , ctrl_(&ctrl)
    , modelo_(new EtiquetasModelo(ctrl, this))
    , filtro_(new EtiquetasFiltro(ctrl, this)) {
    setObjectName(QStringLiteral("tablaEtiquetas"));
    // Table and list both use this one filter, so a row number means the same article in either,
    // and colorFila and editarCopias can take it without knowing which view is showing.
    filtro_->setSourceModel(modelo_);

    vista_ = new QTableView;
    vista_->setObjectName(QStringLiteral("vistaEtiquetas"));
    vista_->setHorizontalHeader(new EncabezadoEtiquetas);
    vista_->setModel(filtro_);
    vista_->setItemDelegate(new DelegadoEscritorio(*this));
    vista_->setSelectionBehavior(QAbstractItemView::SelectRows);
    vista_->setSelectionMode(QAbstractItemView::SingleSelection);
    // CurrentChanged is what opens the editor as soon as the copies cell becomes current;
    // enfocarSiguiente depends on it to carry typing from row to row.
    vista_->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    vista_->setFrameShape(QFrame::NoFrame);
    vista_->verticalHeader()->hide();
    vista_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    vista_->verticalHeader()->setDefaultSectionSize(altoFilaEscritorio);
    // The grid is off because the delegate draws the dividers itself.
    vista_->setShowGrid(false);
    vista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Column modes and widths are set after setModel because the sections exist only once the
    // header has a model with columns. The article column stretches over what the fixed ones
    // leave.
    auto* h = vista_->horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Fixed);
    h->setSectionResizeMode(EtiquetasModelo::articulo, QHeaderView::Stretch);
    h->resizeSection(EtiquetasModelo::codigo, 130);
    h->resizeSection(EtiquetasModelo::barras, 140);
    h->resizeSection(EtiquetasModelo::stock, 70);
    h->resizeSection(EtiquetasModelo::etiquetas, 90);
    h->resizeSection(EtiquetasModelo::imprimir, 40);
    escritorio_ = vista_;

    // El teléfono: la franja con los tres títulos y la lista de filas pintadas.
    telefono_ = new QWidget;
    telefono_->setObjectName(QStringLiteral("etiquetasMovil"));
    auto* franja = new QWidget;
    franja->setObjectName(QStringLiteral("encabezadoEtiquetasMovil"));
    franja->setFixedHeight(32);
    franja->setAutoFillBackground(true);
    QPalette pf = franja->palette();
    QColor fondoFranja = AppTheme::actual().colores.surface;
    const QColor tinte = colorFranjaEncabezado();
    // A palette colour for the strip has to be opaque, so the tint is mixed over surface here:
    // each channel is surface times (1 - alpha) plus tint times alpha. With alpha 0.55, a surface
    // channel of 1.0 and a tint of 0.8 give 0.45 + 0.44 = 0.89.
    fondoFranja = QColor::fromRgbF(
        fondoFranja.redF() * (1 - tinte.alphaF()) + tinte.redF() * tinte.alphaF(),
        fondoFranja.greenF() * (1 - tinte.alphaF()) + tinte.greenF() * tinte.alphaF(),
        fondoFranja.blueF() * (1 - tinte.alphaF()) + tinte.blueF() * tinte.alphaF());
    pf.setColor(QPalette::Window, fondoFranja);
    franja->setPalette(pf);
    auto* fila = new QHBoxLayout(franja);
    // These margins, the spacing and the widths 48 and 108 repeat the geometry of DelegadoMovil,
    // so that each title stands over its part of the row.
    fila->setContentsMargins(12, 0, 8, 0);
    fila->setSpacing(8);
    auto titulo = [](const QString& t, int ancho, Qt::Alignment a) {
        auto* l = new QLabel(t);
        l->setFont(fuenteEncabezado(true));
        l->setAlignment(a | Qt::AlignVCenter);
        if (ancho > 0) l->setFixedWidth(ancho);
        return l;
    };
    fila->addWidget(titulo(QStringLiteral("ARTÍCULO"), 0, Qt::AlignLeft), 1);
    fila->addWidget(titulo(QStringLiteral("STOCK"), 48, Qt::AlignCenter));
    fila->addWidget(titulo(QStringLiteral("ETIQUETAS"), 108, Qt::AlignCenter));
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("listaEtiquetasMovil"));
    lista_->setModel(filtro_);
    lista_->setItemDelegate(new DelegadoMovil(*this));
    lista_->setUniformItemSizes(true);
    lista_->setFrameShape(QFrame::NoFrame);
    lista_->setSelectionMode(QAbstractItemView::NoSelection);
    // Pixel scrolling makes the scroll bar's value a distance in pixels, and eventFilter adds it
    // to the touch position on that assumption.
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Los toques van directo al delegado: la vista no lleva selección ni editores propios
    // en el teléfono, y su manejo de pulsaciones se tragaría la siguiente tras un cambio.
    lista_->viewport()->installEventFilter(this);
    auto* cm = new QVBoxLayout(telefono_);
    cm->setContentsMargins(0, 0, 0, 0);
    cm->setSpacing(0);
    cm->addWidget(franja);
    cm->addWidget(lista_, 1);

    vacio_ = new QLabel;
    vacio_->setObjectName(QStringLiteral("sinFilasEtiquetas"));
    vacio_->setAlignment(Qt::AlignCenter);
    vacio_->setProperty("estiloTexto", QStringLiteral("cuerpoMediano"));
    pila_ = new QStackedWidget;
    pila_->addWidget(escritorio_);
    pila_->addWidget(telefono_);
    pila_->addWidget(vacio_);
    auto* c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    c->addWidget(pila_);

    // The selection model is created by setModel, so this connection must come after it, and
    // giving the view another model would leave it attached to the old one. An invalid index is
    // ignored: clearing the current cell does not clear the controller's selection.
    connect(vista_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& actual) {
                if (ctrl_ && actual.isValid())
                    ctrl_->seleccionar(actual.data(EtiquetasModelo::rolId).toLongLong());
            });
    connect(vista_, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (ctrl_ && i.column() == EtiquetasModelo::imprimir)
            lanzar(ctrl_->imprimirFila(i.data(EtiquetasModelo::rolId).toLongLong()),
                   QStringLiteral("Etiquetas"));
    });
    // El catálogo nuevo rehace el modelo; el filtro y las copias solo vuelven a filtrar y a
    // pintar, sin tocar las filas que quedan (ni el editor abierto).
    alCambiar(this, ctrl.catalogo, [this](const auto&) {
        // The reset comes first because refrescar_ counts the filtered rows and would otherwise
        // decide on the old ones.
        modelo_->reiniciar();
        refrescar_();
    });
    auto refiltrar = [this](const auto&) {
        filtro_->refiltrar();
        refrescar_();
    };
    alCambiar(this, ctrl.filtro, refiltrar);
    alCambiar(this, ctrl.soloMarcadas, refiltrar);
    alCambiar(this, ctrl.copias, [this](const auto&) {
        // A change of copies reruns the filter only while just the marked articles are shown, as a
        // row may then have to appear or leave. The repaint is needed in either case for the
        // counts to change on screen.
        if (ctrl_ && ctrl_->soloMarcadas.value()) filtro_->refiltrar();
        modelo_->repintar();
        refrescar_();
    });
    alCambiar(this, ctrl.seleccionado, [this](const auto&) { modelo_->repintar(); });
    // The reset makes both views drop indexes that were built on the controller's catalogue and
    // ask for the rows again.
    connect(&ctrl, &QObject::destroyed, this, [this] { modelo_->reiniciar(); });
    refrescar_();
}

bool EtiquetasTabla::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == lista_->viewport()) {
        const auto tipo = evento->type();
        if (tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseButtonDblClick ||
            tipo == QEvent::MouseButtonRelease) {
            // Las filas miden lo mismo: la fila y su rectángulo salen de la altura, sin esperar
            // a que la lista rehaga su disposición tras un cambio.
            auto* raton = static_cast<QMouseEvent*>(evento);
            // Adding the scroll offset gives the position within the whole list. A touch at y 100
            // with the list scrolled by 200 is at 300; with rows of 64 that is row 4, whose
            // rectangle starts at 256 - 200 = 56 in the viewport.
            const int y = int(raton->position().y()) + lista_->verticalScrollBar()->value();
            const QModelIndex i = filtro_->index(y / altoFilaMovil, 0);
            // A y slightly above the list still divides to row 0, since integer division drops the
            // fraction, so the sign needs its own test. Below the last row the index is invalid.
            if (y >= 0 && i.isValid()) {
                QStyleOptionViewItem opcion;
                opcion.rect = QRect(0, i.row() * altoFilaMovil - lista_->verticalScrollBar()->value(),
                                    lista_->viewport()->width(), altoFilaMovil);
                lista_->itemDelegate()->editorEvent(evento, filtro_, opcion, i);
            }
            // The event is consumed whether or not a row was hit and whatever the delegate
            // answered, so the list never handles a press itself.
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

EtiquetasController* EtiquetasTabla::controlador() const {
    return ctrl_.data();
}

QColor EtiquetasTabla::colorFila(int fila) const {
    const auto& c = AppTheme::actual().colores;
    const QModelIndex i = filtro_->index(fila, 0);
    // Selection wins over the alternating colour. The alternation is asked for by visible row
    // number, not by place in the catalogue, so it follows the rows as filtered.
    if (ctrl_ && i.isValid() && ctrl_->seleccionado.value() == i.data(EtiquetasModelo::rolId).toLongLong())
        return c.primaryContainer.isValid() ? c.primaryContainer : c.primary;
    const QColor z = colorZebraTabla(c, fila);
    return z.isValid() ? z : c.surface;
}

void EtiquetasTabla::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    const bool movil = esAnchoMovil(width());
    // Work is done only when the width crosses the phone limit; other resizes leave the page and
    // any open editor alone.
    if (movil != movil_) {
        // Un editor abierto guarda lo suyo y se cierra antes de que su fila deje de verse.
        if (movil) vista_->setCurrentIndex(QModelIndex());
        movil_ = movil;
        refrescar_();
    }
}

void EtiquetasTabla::refrescar_() {
    if (!ctrl_) return;
    // What counts is the filtered rows, so the message replaces either view when the catalogue is
    // empty and also when the filter lets nothing through. The text tells the marked-only case
    // from a search without matches.
    const bool hay = filtro_->rowCount() > 0;
    vacio_->setText(ctrl_->soloMarcadas.value() ? QStringLiteral(u"Ningún artículo con etiquetas marcadas.")
                                                : QStringLiteral(u"Sin artículos que coincidan."));
    pila_->setCurrentWidget(!hay ? vacio_ : movil_ ? telefono_ : escritorio_);
}

void EtiquetasTabla::editarCopias(int fila) {
    // The row is one of the filtered list. A row out of range gives an invalid index and nothing
    // happens.
    const QModelIndex i = filtro_->index(fila, EtiquetasModelo::etiquetas);
    if (!i.isValid()) return;
    vista_->setCurrentIndex(i);
    vista_->scrollTo(i);
    // Cambiar la actual ya abre el editor; si la actual no cambió, se abre aquí.
    if (!vista_->isPersistentEditorOpen(i) && !editorAbierto_(i)) vista_->edit(i);
}

bool EtiquetasTabla::editorAbierto_(const QModelIndex& i) const {
    // El editor abierto de la celda es el hijo de la vista con el foco o sobre su rectángulo.
    for (auto* e : vista_->viewport()->findChildren<QLineEdit*>(QStringLiteral("editorCopias"), Qt::FindDirectChildrenOnly))
        if (e->isVisible() && e->geometry().intersects(vista_->visualRect(i))) return true;
    return false;
}

void EtiquetasTabla::enfocarSiguiente(int fila) {
    // On the last row there is no wrapping: the current cell stays and its editor remains open.
    if (fila + 1 >= filtro_->rowCount()) return;
    // El editor de esta fila se cierra al cambiar la actual (ya guardó lo suyo).
    editarCopias(fila + 1);
}

QCoro::Task<> EtiquetasTabla::editarEnMovil(qint64 id) {
    if (!ctrl_) co_return;
    ctrl_->seleccionar(id);
    // This pointer leads into the controller's data and is used only before the wait below; while
    // the dialog is open the catalogue may be replaced, so nothing after co_await may touch it.
    const ArticuloListaItem* a = ctrl_->articulo(id);
    QWidget* ventana = window();
    if (!a || !ventana) co_return;
    QPointer<DialogoTarjeta> d = new DialogoTarjeta(ventana, 340);
    d->setObjectName(QStringLiteral("dialogoCopiasEtiquetas"));
    auto* titulo = new QLabel(a->nombre);
    titulo->setObjectName(QStringLiteral("titulo"));
    titulo->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
    titulo->setWordWrap(true);
    // Plain text keeps a name containing something like <b> from being read as markup.
    titulo->setTextFormat(Qt::PlainText);
    titulo->setMaximumHeight(QFontMetrics(AppTheme::actual().fuente(RolTexto::tituloMediano)).lineSpacing() * 2 + 2);
    auto* etiqueta = new QLabel(QStringLiteral("Etiquetas"));
    etiqueta->setProperty("estiloTexto", QStringLiteral("etiquetaGrande"));
    auto* campo = new QLineEdit(QString::number(ctrl_->copiasDe(id)));
    campo->setObjectName(QStringLiteral("campoCopiasEtiquetas"));
    campo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), campo));
    auto* ayuda = new QLabel(QStringLiteral("De 0 a 500"));
    ayuda->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setProperty("tipo", QStringLiteral("texto"));
    cancelar->setAutoDefault(false);
    auto* aceptar = new QPushButton(QStringLiteral("Aceptar"));
    aceptar->setObjectName(QStringLiteral("aceptar"));
    aceptar->setProperty("tipo", QStringLiteral("lleno"));
    aceptar->setAutoDefault(false);
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(cancelar);
    pie->addWidget(aceptar);
    d->columna()->addWidget(titulo);
    d->columna()->addWidget(etiqueta);
    d->columna()->addWidget(campo);
    d->columna()->addWidget(ayuda);
    d->columna()->addLayout(pie);
    // Shared by the button and the Enter key. Blank text closes with 0; text the parser refuses
    // shows a message and leaves the dialog open for another try.
    auto aceptarTexto = [d, campo] {
        if (!d) return;
        const auto n = parsearEnteroCapturado(campo->text());
        if (!n && !campo->text().trimmed().isEmpty()) {
            AppSnackbar::validacion(QStringLiteral(u"Escribe un número válido"));
            return;
        }
        d->cerrarCon(n.value_or(0));
    };
    connect(cancelar, &QPushButton::clicked, d, [d] {
        // An empty result stands for cancelling, which keeps it distinct from accepting a 0.
        if (d) d->cerrarCon({});
    });
    connect(aceptar, &QPushButton::clicked, d, aceptarTexto);
    connect(campo, &QLineEdit::returnPressed, d, aceptarTexto);
    campo->selectAll();
    // The focus request waits for the event loop, so it runs after the dialog has been handed over
    // for opening. With campo as context, the timer does nothing if the field is destroyed first.
    QTimer::singleShot(0, campo, [campo] { campo->setFocus(Qt::OtherFocusReason); });
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    // The controller may have gone while the dialog was open, so it is checked again. Without a
    // result the count stays as it was.
    if (!ctrl_ || !r.has_value()) co_return;
    // The cast needs the dialog to have been closed with exactly an int; another number type would
    // make any_cast throw.
    ctrl_->fijarCopias(id, std::any_cast<int>(r));
}

} // namespace nuvra
