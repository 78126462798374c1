/*
 * Draws the sale's cart as a table and turns touches on it into callbacks. A header strip and a
 * row delegate do the painting, and a gesture list reports touches, long presses, swipes and
 * reordering. All of them take their columns from celdas, so titles, drawn text and touch zones
 * agree. aplicarAncho_ shares the phone mode and the usable width with the header and the
 * delegate, and must run whenever the lines or the width change. The gesture handlers never alter
 * the lines themselves; new ones enter through ponerLineas.
 */
#include "modulos/ventas/crear_venta/venta_carrito_tabla.h"

#include "core/formato/formato_cantidad.h"
#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/zebra_tabla.h"
#include "modulos/ventas/crear_venta/lista_gestos_carrito.h"

#include <QPainter>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace nuvra {

namespace {

// Compact mode takes one pixel off the theme's size but stops at 10: 14 becomes 13 and 10 stays
// 10. A weight of -1 keeps the theme's own.
QFont fuenteTablaCarrito(RolTexto rol, bool compacta, int peso = -1) {
    QFont f = AppTheme::actual().fuente(rol);
    if (compacta) f.setPixelSize(std::max(10, f.pixelSize() - 1));
    if (peso > 0) f.setWeight(QFont::Weight(peso));
    return f;
}

// Las líneas que ocupa el texto en ese ancho, a lo sumo `maximo`; la última se corta con
// puntos suspensivos.
QStringList lineasCortadasCarrito(const QString& texto, const QFont& fuente, int ancho, int maximo) {
    QStringList salida;
    QTextLayout layout(texto, fuente);
    layout.beginLayout();
    int inicio = 0;
    while (true) {
        QTextLine linea = layout.createLine();
        if (!linea.isValid()) break;
        // A width of zero or less is raised to 1 so the layout always has something to work with.
        linea.setLineWidth(std::max(1, ancho));
        // The last line allowed takes all the remaining text and not just its own piece, so the
        // ellipsis shows when something was left out. With a maximum of 2, the first line breaks
        // normally and the second is cut; a remainder that fits is returned whole.
        if (salida.size() == maximo - 1) {
            salida << QFontMetrics(fuente).elidedText(texto.mid(inicio), Qt::ElideRight, std::max(1, ancho));
            break;
        }
        salida << texto.mid(linea.textStart(), linea.textLength()).trimmed();
        inicio = linea.textStart() + linea.textLength();
    }
    layout.endLayout();
    // There is always at least one line, so a row with an empty name still has the height of one.
    if (salida.isEmpty()) salida << QString();
    return salida;
}

// Un valor que se toca para editarlo: a la derecha, en una línea, seminegrita, con una
// raya punteada debajo.
void pintarValorEditableCarrito(QPainter& p, const QRect& caja, const QString& texto, const QFont& fuente,
                                const QColor& color) {
    const QFontMetrics fm(fuente);
    const QString visible = fm.elidedText(texto, Qt::ElideRight, caja.width());
    p.setFont(fuente);
    p.setPen(color);
    p.drawText(caja, Qt::AlignRight | Qt::AlignVCenter, visible);
    // Measured on the text already cut, so the dotted line is as wide as what is seen.
    const int ancho = fm.horizontalAdvance(visible);
    // Half the ascent plus 3 pixels below the centre: with an ascent of 14, the line falls 10
    // pixels under it.
    const int y = caja.center().y() + fm.ascent() / 2 + 3;
    QPen punteada(color, 1, Qt::DotLine);
    p.setPen(punteada);
    p.drawLine(caja.right() - ancho, y, caja.right(), y);
}

void pintarAsaCarrito(QPainter& p, const QRect& caja, const QColor& color) {
    const QIcon icono = iconoMaterial(QStringLiteral("drag_indicator"), color, 20);
    icono.paint(&p, caja, Qt::AlignCenter);
}

// Uses the font and pen the painter already has, so the caller must set them first.
void pintarEncabezadoCelda(QPainter& p, const QRect& caja, const QString& texto, Qt::Alignment alineacion) {
    p.drawText(caja, alineacion | Qt::AlignVCenter, texto);
}

} // namespace

// La franja de títulos de columna.
class EncabezadoCarritoTabla : public QWidget {
public:
    explicit EncabezadoCarritoTabla(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("encabezadoCarritoTabla"));
        setFixedHeight(30);
    }
    // Set by aplicarAncho_ together with the delegate's flag. If they differed, the titles would
    // not match the rows.
    bool movil = false;
    // Lo que ocupa a la derecha la barra de la lista desplazable: las columnas van sobre las
    // de los renglones.
    int reservaDerecha = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const auto& c = AppTheme::actual().colores;
        // A theme without the highest container colour falls back to the plain surface.
        QColor fondo = c.surfaceContainerHighest.isValid() ? c.surfaceContainerHighest : c.surface;
        fondo.setAlphaF(0.55);
        p.fillRect(rect(), fondo);
        QFont f = fuenteTablaCarrito(RolTexto::etiquetaPequena, false, 800);
        f.setCapitalization(QFont::AllUppercase);
        p.setFont(f);
        p.setPen(c.onSurfaceVariant);
        // Subtracts the same reserve as the rows do: with 700 pixels and a 14-pixel bar, both
        // compute their columns over 686.
        const auto celdas = VentaCarritoTabla::celdas(rect().adjusted(0, 0, -reservaDerecha, 0), movil);
        // On a phone the values go under the name, so there are no side-by-side columns to title
        // and one heading is enough.
        if (movil) {
            pintarEncabezadoCelda(p, rect().adjusted(VentaCarritoTabla::relleno, 0, 0, 0), QStringLiteral("DESCRIPCION"),
                                  Qt::AlignLeft);
            return;
        }
        pintarEncabezadoCelda(p, celdas.nombre, QStringLiteral("DESCRIPCION"), Qt::AlignLeft);
        pintarEncabezadoCelda(p, celdas.cantidad, QStringLiteral("CANT"), Qt::AlignRight);
        pintarEncabezadoCelda(p, celdas.precio, QStringLiteral("P.U"), Qt::AlignRight);
        pintarEncabezadoCelda(p, celdas.subtotal, QStringLiteral("SUBTOTAL"), Qt::AlignRight);
    }
};

// Dibuja un renglón de la tabla: fondo alterno, celdas y, mientras se desliza, la franja
// roja de quitar.
class DelegadoCarritoTabla : public QStyledItemDelegate {
public:
    // The list is both parent and reference, so the delegate does not outlive the list it consults
    // while painting.
    explicit DelegadoCarritoTabla(ListaGestosCarrito& lista)
        : QStyledItemDelegate(&lista)
        , lista_(lista) {}

    bool movil = false;
    // A starting value that aplicarAncho_ replaces. Row heights are computed from it, not from the
    // rectangle in the style option.
    int anchoFila = 600;

    // The font and the limit of two lines must be the same as in paint, or the name would not fit
    // the height reserved here.
    int altoNombre(const VentaLinea& l, int anchoNombre) const {
        const QFont f = fuenteTablaCarrito(RolTexto::cuerpoMediano, movil);
        const int lineas = int(lineasCortadasCarrito(l.nombreArticulo, f, anchoNombre, 2).size());
        return lineas * QFontMetrics(f).lineSpacing();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& i) const override {
        const std::optional<VentaLinea> registro = registroDeFila<VentaLinea>(i);
        // A row with no record gets a fixed height, and paint leaves it blank.
        if (!registro) return {anchoFila, 40};
        const VentaLinea& l = *registro;
        // The height of 100 is arbitrary: just the name's width is used, and that does not depend
        // on it.
        const auto c = VentaCarritoTabla::celdas(QRect(0, 0, anchoFila, 100), movil);
        const int valor = QFontMetrics(fuenteTablaCarrito(RolTexto::cuerpoMediano, movil, 600)).height() + 6;
        const int nombre = altoNombre(l, c.nombre.width());
        const int r = VentaCarritoTabla::relleno;
        // Mirrors the phone split in celdas. With a name of 36 and a value of 26, the inside
        // measures 66; celdas takes 26 from the bottom and a gap of 4, which leaves exactly 36 for
        // the name.
        if (movil) return {anchoFila, r + nombre + 4 + valor + r};
        // Side by side, the tallest cell rules, with a minimum of 24 that leaves room for the
        // 20-pixel handle icon.
        return {anchoFila, r + std::max({nombre, valor, 24}) + r};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const std::optional<VentaLinea> registro = registroDeFila<VentaLinea>(i);
        if (!registro) return;
        const VentaLinea& l = *registro;
        const auto& c = AppTheme::actual().colores;
        p->save();
        QRect fila = o.rect;
        // The red goes on the row's original place and the row is then painted shifted on top. The
        // bin sits at the right edge, so it appears as the row moves left.
        if (lista_.filaDeslizada() == i.row() && lista_.desplazamiento() != 0) {
            p->fillRect(fila, c.error);
            const QRect icono(fila.right() - 40, fila.top(), 32, fila.height());
            iconoMaterial(QStringLiteral("delete"), Qt::white, 22).paint(p, icono, Qt::AlignCenter);
            // Every cell is derived from this rectangle, so moving it moves the whole content.
            fila.translate(lista_.desplazamiento(), 0);
        }
        p->fillRect(fila, colorZebraTabla(c, i.row()));
        const auto celdas = VentaCarritoTabla::celdas(fila, movil);
        const QFont fNombre = fuenteTablaCarrito(RolTexto::cuerpoMediano, movil);
        const QFont fValor = fuenteTablaCarrito(RolTexto::cuerpoMediano, movil, 600);
        p->setFont(fNombre);
        p->setPen(c.onSurface);
        const QStringList lineas = lineasCortadasCarrito(l.nombreArticulo, fNombre, celdas.nombre.width(), 2);
        const int paso = QFontMetrics(fNombre).lineSpacing();
        const int altoTexto = int(lineas.size()) * paso;
        // On a phone the name starts at the top because its cell was sized for it. Otherwise it is
        // centred: one line of 20 in a cell of 40 starts 10 pixels down.
        int y = movil ? celdas.nombre.top() : celdas.nombre.top() + (celdas.nombre.height() - altoTexto) / 2;
        for (const QString& linea : lineas) {
            p->drawText(QRect(celdas.nombre.left(), y, celdas.nombre.width(), paso), Qt::AlignLeft | Qt::AlignVCenter,
                        linea);
            y += paso;
        }
        pintarValorEditableCarrito(*p, celdas.cantidad, fmtCantidad(l.cantidad), fValor, c.onSurface);
        pintarValorEditableCarrito(*p, celdas.precio, formatoMoneda(l.precioUnitario), fValor, c.onSurface);
        p->setFont(fValor);
        p->setPen(c.onSurface);
        // The subtotal is computed while painting, 12.50 by 3 giving 37.50, and has no dotted line
        // because touching it edits nothing.
        p->drawText(celdas.subtotal, Qt::AlignRight | Qt::AlignVCenter,
                    QFontMetrics(fValor).elidedText(formatoMoneda(l.precioUnitario * l.cantidad), Qt::ElideRight,
                                                    celdas.subtotal.width()));
        pintarAsaCarrito(*p, celdas.asa, c.onSurfaceVariant);
        // El renglón enfocado con el teclado lleva el borde del color primario.
        if ((o.state & QStyle::State_HasFocus) && lista_.hasFocus()) {
            p->setPen(QPen(c.primary, 2));
            p->setBrush(Qt::NoBrush);
            // The pen is 2 pixels wide and centred on its path, so one pixel of inset keeps the
            // border inside the row.
            p->drawRect(QRectF(fila).adjusted(1, 1, -1, -1));
        }
        p->restore();
    }

private:
    ListaGestosCarrito& lista_;
};

// Pure geometry shared by the header, the row size, the painting and the touch zones. A change
// here moves all four together, but the height formula in sizeHint must be kept in step by hand.
VentaCarritoTabla::Celdas VentaCarritoTabla::celdas(const QRect& fila, bool movil) {
    Celdas c;
    const int r = relleno;
    const QRect dentro = fila.adjusted(r, r, -r, -r);
    if (!movil) {
        // Wide columns are placed from right to left with fixed widths. The +1 is there because
        // QRect::right() is the last pixel inside the rectangle, not the one after it.
        c.asa = QRect(dentro.right() - anchoAsa + 1, dentro.top(), anchoAsa, dentro.height());
        c.subtotal = QRect(c.asa.left() - anchoSubtotal, dentro.top(), anchoSubtotal - r, dentro.height());
        c.precio = QRect(c.asa.left() - anchoSubtotal - anchoPrecio, dentro.top(), anchoPrecio - r, dentro.height());
        c.cantidad = QRect(c.precio.left() - r - anchoCantidad, dentro.top(), anchoCantidad - r, dentro.height());
        // The name takes what the fixed columns leave, with a minimum of 40.
        c.nombre = QRect(dentro.left(), dentro.top(), std::max(40, c.cantidad.left() - r - dentro.left()),
                         dentro.height());
        return c;
    }
    // Teléfono: el nombre a todo el ancho y debajo 2 : 4 : 4 partes y el asa.
    const int altoValor =
        QFontMetrics(fuenteTablaCarrito(RolTexto::cuerpoMediano, true, 600)).height() + 6;
    const QRect abajo(dentro.left(), dentro.bottom() - altoValor + 1, dentro.width(), altoValor);
    c.nombre = QRect(dentro.left(), dentro.top(), dentro.width(), std::max(1, abajo.top() - 4 - dentro.top()));
    // With 305 pixels left beside the handle, a part is 30. Quantity starts at 0 with width 56,
    // price at 60 with 116, and subtotal at 180 with 121, since it absorbs the 5 pixels lost in
    // the division. The handle starts at 305.
    const int resto = std::max(0, abajo.width() - anchoAsaMovil);
    const int parte = resto / 10;
    c.cantidad = QRect(abajo.left(), abajo.top(), 2 * parte - 4, altoValor);
    c.precio = QRect(abajo.left() + 2 * parte, abajo.top(), 4 * parte - 4, altoValor);
    c.subtotal = QRect(abajo.left() + 6 * parte, abajo.top(), resto - 6 * parte - 4, altoValor);
    c.asa = QRect(abajo.left() + resto, abajo.top(), anchoAsaMovil, altoValor);
    return c;
}

VentaCarritoTabla::VentaCarritoTabla(QList<VentaLinea> lineas, AccionesCarritoTabla acciones, QWidget* parent)
    : QWidget(parent)
    , acciones_(std::move(acciones)) {
    setObjectName(QStringLiteral("ventaCarritoTabla"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    encabezado_ = new EncabezadoCarritoTabla(this);
    col->addWidget(encabezado_);
    lista_ = new ListaGestosCarrito(this);
    lista_->setObjectName(QStringLiteral("listaCarritoTabla"));
    modelo_ = new ModeloLineasCarrito(lista_);
    // setItemDelegate does not take ownership; the delegate is freed by its parent, the list.
    delegado_ = new DelegadoCarritoTabla(*lista_);
    lista_->setModel(modelo_);
    lista_->setItemDelegate(delegado_);
    lista_->zonaDeTecla = [](int tecla) {
        // Enter acts on the quantity of the row; other keys have no zone here.
        return tecla == Qt::Key_Return || tecla == Qt::Key_Enter ? int(zonaCantidad)
                                                                 : int(ListaGestosCarrito::zonaNinguna);
    };
    lista_->zonaEn = [this](int, QPoint punto, QSize tamano) {
        // The cells are computed from a row placed at the origin, so the point must be relative to
        // the row and not to the list.
        const auto c = celdas(QRect(QPoint(0, 0), tamano), movil_);
        // The handle is tested first, and its area grows by 4 pixels to each side and by the row's
        // padding above and below, which makes it easier to grab. The subtotal matches no test and
        // ends as no zone.
        if (c.asa.adjusted(-4, -relleno, 4, relleno).contains(punto)) return int(ListaGestosCarrito::zonaAsa);
        if (c.cantidad.contains(punto)) return int(zonaCantidad);
        if (c.precio.contains(punto)) return int(zonaPrecio);
        if (c.nombre.contains(punto)) return int(zonaNombre);
        return int(ListaGestosCarrito::zonaNinguna);
    };
    col->addWidget(lista_);
    connect(lista_, &ListaGestosCarrito::tocado, this, &VentaCarritoTabla::alTocar_);
    connect(lista_, &ListaGestosCarrito::pulsacionLarga, this, [this](int fila, int zona) {
        // A long press counts on the name alone, and the callback is optional like the rest.
        if (zona == zonaNombre && acciones_.onToggleDineroPersonal) acciones_.onToggleDineroPersonal(fila);
    });
    connect(lista_, &ListaGestosCarrito::deslizado, this, [this](int fila) {
        // The swipe is just reported: the row stays in the model until ponerLineas brings a list
        // without it.
        if (acciones_.onEliminar) acciones_.onEliminar(fila);
    });
    connect(lista_, &ListaGestosCarrito::reordenado, this, [this](int origen, int destino) {
        if (acciones_.onReordenar) acciones_.onReordenar(origen, destino);
    });
    // Must come last, since it uses the header, the list, the model and the delegate.
    ponerLineas(std::move(lineas));
}

QWidget* VentaCarritoTabla::encabezado() const {
    return encabezado_;
}

void VentaCarritoTabla::ponerLineas(QList<VentaLinea> lineas) {
    ponerLineasConservandoFoco(*lista_, *modelo_, std::move(lineas));
    // New lines can change the row heights and whether the list scrolls, so the measures are
    // applied again even at the same width.
    aplicarAncho_(width());
}

void VentaCarritoTabla::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    aplicarAncho_(evento->size().width());
}

void VentaCarritoTabla::aplicarAncho_(int ancho) {
    // The mode follows the width of this widget, not that of the window.
    movil_ = esMovil(ancho);
    encabezado_->movil = movil_;
    // Desplazable, los renglones dejan sitio a la barra: no quedan cortados bajo ella.
    const int reserva = lista_->desplazable() ? lista_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    encabezado_->reservaDerecha = reserva;
    encabezado_->update();
    delegado_->movil = movil_;
    // The width excludes the scroll bar's reserve and never drops below 1.
    delegado_->anchoFila = std::max(1, ancho - reserva);
    // Row sizes depend on the mode and width just set, so the layout is redone after them; the
    // list then adjusts its height and is repainted.
    lista_->doItemsLayout();
    lista_->ajustarAlto();
    lista_->viewport()->update();
}

void VentaCarritoTabla::alTocar_(int fila, int zona) {
    // The handle and the zone for nothing fall to the default, so a plain touch there has no
    // effect.
    switch (zona) {
    case zonaNombre:
        if (acciones_.onEditarTexto) acciones_.onEditarTexto(fila);
        break;
    case zonaCantidad:
        if (acciones_.onEditarCantidad) acciones_.onEditarCantidad(fila);
        break;
    case zonaPrecio:
        if (acciones_.onEditarCosto) acciones_.onEditarCosto(fila);
        break;
    default: break;
    }
}

} // namespace nuvra
