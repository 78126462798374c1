/*
 * Shows the rows of the sale as cards and turns touches, keys, swipes and drags into the callbacks
 * of acciones_. The button boxes come from botones, and painting, tooltips and zonaEn go through
 * it, so what is drawn and what responds share one geometry. The list gets the zone of a point
 * from zonaEn and that of a key from zonaDeTecla, and its tocado signal reaches alTocar_, which
 * picks the callback. No row is changed here: new data comes in through ponerLineas. Thumbnails
 * come from FotosRenglonesArticulo, whose cambio signal repaints the list.
 */
#include "modulos/ventas/crear_venta/venta_carrito_tarjetas.h"

#include "core/formato/formato_cantidad.h"
#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "modulos/articulos/listar_articulos/widgets/lista_articulos_contenido.h"
#include "modulos/ventas/crear_venta/lista_gestos_carrito.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// Inner margin of the card. The button boxes and the thumbnail are both measured from it, so
// changing it moves the two together.
constexpr int kRellenoTarjetaCarrito = 10;
constexpr int kLadoBotonTarjetaCarrito = 32;

// Labels from two enums meet in this switch over int, so zonaAsa must have a value different from
// the card zones listed here. zonaCantidad has no icon and falls into the empty name; paint writes
// the number in its box and skips the icon.
QString iconoBotonTarjetaCarrito(int zona, const VentaLinea& l) {
    switch (zona) {
    case VentaCarritoTarjetas::zonaTexto: return QStringLiteral("edit_note");
    case VentaCarritoTarjetas::zonaCosto: return QStringLiteral("price_change");
    case VentaCarritoTarjetas::zonaImagen:
        // An address made of spaces counts as no image, the same rule pintarMiniatura_ applies
        // when it trims.
        return l.imagenUrl && !l.imagenUrl->trimmed().isEmpty() ? QStringLiteral("image")
                                                                 : QStringLiteral("crop_original");
    case VentaCarritoTarjetas::zonaPersonal: return QStringLiteral("account_balance_wallet");
    case VentaCarritoTarjetas::zonaMenos: return QStringLiteral("remove");
    case VentaCarritoTarjetas::zonaMas: return QStringLiteral("add");
    case ListaGestosCarrito::zonaAsa: return QStringLiteral("drag_indicator");
    default: return {};
    }
}

} // namespace

QString VentaCarritoTarjetas::textoCantidad(const VentaLinea& l) {
    // Con sus decimales: un cable de 2.25 m no se ve como 2.
    return fmtCantidad(l.cantidad);
}

QString VentaCarritoTarjetas::textoDetalle(const VentaLinea& l) {
    QStringList partes{QStringLiteral("Cant ") + textoCantidad(l),
                       QStringLiteral("P.U. ") + formatoMoneda(l.precioUnitario)};
    // A SKU of blanks adds no piece, which keeps the separator from appearing with nothing after
    // it.
    const QString sku = l.sku.trimmed();
    if (!sku.isEmpty()) partes << QStringLiteral("SKU ") + sku;
    if (l.esDineroPersonal) partes << QStringLiteral("Personal");
    return partes.join(QStringLiteral(u" · "));
}

QList<VentaCarritoTarjetas::Boton> VentaCarritoTarjetas::botones(const QRect& fila, const VentaLinea& l) {
    // The row rectangle includes the gap below the card, so it is taken off before placing
    // anything. A row 112 high leaves a card of 104.
    const QRect t = fila.adjusted(0, 0, 0, -separacion);
    const int k = kLadoBotonTarjetaCarrito;
    // With a row at top 0: in one line the card is 56 high and the buttons start at (56 - 32) / 2
    // = 12. Otherwise the card ends at pixel 103 and they start at 103 - 10 - 32 + 1 = 62, which
    // leaves 10 free pixels below them. The + 1 is there because QRect::bottom() is the last pixel
    // inside, not the edge.
    const bool unRenglon = fila.width() >= anchoEnUnRenglon;
    // En un renglón los botones van a media tarjeta, todos al final; si no, en la fila de abajo.
    const int y = unRenglon ? t.top() + (t.height() - k) / 2 : t.bottom() - kRellenoTarjetaCarrito - k + 1;
    QList<Boton> b;
    // Al final de la fila: menos, la cantidad, más y el asa.
    int d = t.right() - kRellenoTarjetaCarrito + 1;
    // Places boxes from right to left: d is the left edge of the last one minus a gap of 4, so the
    // order of the calls is the order on screen read backwards. In a row 400 wide d starts at 390,
    // the handle takes x = 358, more 322, the quantity 262 and less 226.
    const auto derecha = [&](int zona, int ancho, const QString& tip) {
        d -= ancho;
        b << Boton{zona, QRect(d, y, ancho, k), tip};
        d -= 4;
    };
    derecha(ListaGestosCarrito::zonaAsa, k, QString());
    derecha(zonaMas, k, QStringLiteral(u"Más"));
    derecha(zonaCantidad, 56, QStringLiteral("Tocar para escribir la cantidad"));
    derecha(zonaMenos, k, QStringLiteral("Menos"));
    const QList<std::pair<int, QString>> edicion{
        {zonaTexto, QStringLiteral(u"Editar nombre o descripción en este documento")},
        {zonaCosto, QStringLiteral("Editar costo unitario en este documento")},
        {zonaImagen, QStringLiteral(u"Elegir imagen para cotización / documento")},
        {zonaPersonal, l.esDineroPersonal ? QStringLiteral("Quitar dinero personal")
                                          : QStringLiteral("Marcar dinero personal")}};
    // The editing buttons continue leftwards from where the quantity group ended, with 8 more
    // pixels between groups. The list is walked backwards so that on screen it still reads text,
    // cost, image, personal. In a row 600 wide they land at x = 274, 310, 346 and 382.
    if (unRenglon) {
        d -= 8;
        for (auto it = edicion.crbegin(); it != edicion.crend(); ++it)
            derecha(it->first, k, it->second);
    } else {
        // With two lines, the editing group grows from the left edge instead, at x = 10, 46, 82
        // and 118, while the other group stays against the right edge.
        int x = t.left() + kRellenoTarjetaCarrito;
        for (const auto& [zona, tip] : edicion) {
            b << Boton{zona, QRect(x, y, k, k), tip};
            x += k + 4;
        }
    }
    return b;
}

// Dibuja la tarjeta de un renglón.
class DelegadoCarritoTarjetas : public QStyledItemDelegate {
public:
    DelegadoCarritoTarjetas(ListaGestosCarrito& lista, FotosRenglonesArticulo& fotos,
                            std::function<std::optional<ArticuloListaItem>(qint64)> articulo)
        : QStyledItemDelegate(&lista)
        , lista_(lista)
        , fotos_(fotos)
        , articulo_(std::move(articulo)) {}

    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const override {
        // The height is chosen by the viewport width, but botones and paint choose the layout by
        // the width of the row they are given. Both widths must fall on the same side of
        // anchoEnUnRenglon: 479 gives a row of 112 and 480 one of 64.
        return {o.rect.width(), VentaCarritoTarjetas::altoFila(lista_.viewport()->width())};
    }

    bool helpEvent(QHelpEvent* e, QAbstractItemView* vista, const QStyleOptionViewItem& o,
                   const QModelIndex& i) override {
        // Events other than a tooltip request, and rows without a record, return false and are
        // left unhandled.
        const std::optional<VentaLinea> l =
            e->type() == QEvent::ToolTip ? registroDeFila<VentaLinea>(i) : std::nullopt;
        if (!l) return false;
        for (const auto& b : VentaCarritoTarjetas::botones(o.rect, *l)) {
            if (b.caja.contains(e->pos()) && !b.tooltip.isEmpty()) {
                QToolTip::showText(e->globalPos(), b.tooltip, vista);
                return true;
            }
        }
        // Reached over the card itself or over the handle, whose tooltip is empty. Hiding the text
        // removes the one left by a neighbouring button.
        QToolTip::hideText();
        return true;
    }

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const std::optional<VentaLinea> registro = registroDeFila<VentaLinea>(i);
        if (!registro) return;
        const VentaLinea& l = *registro;
        const auto& tema = AppTheme::actual();
        const auto& c = tema.colores;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        QRect fila = o.rect;
        QRect tarjeta = fila.adjusted(0, 0, 0, -VentaCarritoTarjetas::separacion);
        // The red band with the bin is painted where the card rests, before moving anything. Then
        // both rectangles shift by the same amount, so the buttons, which are computed from fila,
        // travel with the card and uncover the band.
        if (lista_.filaDeslizada() == i.row() && lista_.desplazamiento() != 0) {
            QPainterPath banda;
            banda.addRoundedRect(tarjeta, 12, 12);
            p->fillPath(banda, c.error);
            iconoMaterial(QStringLiteral("delete"), Qt::white, 24)
                .paint(p, QRect(tarjeta.right() - 48, tarjeta.top(), 40, tarjeta.height()), Qt::AlignCenter);
            fila.translate(lista_.desplazamiento(), 0);
            tarjeta.translate(lista_.desplazamiento(), 0);
        }
        QPainterPath forma;
        // Half a pixel inwards centres the 1 wide border on the pixels, so antialiasing does not
        // blur it over two.
        forma.addRoundedRect(QRectF(tarjeta).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p->fillPath(forma, tema.tarjeta.fondo.isValid() ? tema.tarjeta.fondo : c.surface);
        // El renglón enfocado con el teclado lleva el borde del color primario.
        const bool enfocada = (o.state & QStyle::State_HasFocus) && lista_.hasFocus();
        p->setPen(enfocada ? QPen(c.primary, 2) : QPen(c.outlineVariant, 1));
        p->drawPath(forma);

        const QList<VentaCarritoTarjetas::Boton> botones = VentaCarritoTarjetas::botones(fila, l);
        const bool unRenglon = fila.width() >= VentaCarritoTarjetas::anchoEnUnRenglon;
        // In one line the thumbnail is centred: (56 - 44) / 2 = 6 from the top of the card. With
        // two lines it hangs from the top margin.
        const int r = unRenglon ? (tarjeta.height() - VentaCarritoTarjetas::lado) / 2 : kRellenoTarjetaCarrito;
        const QRect miniatura(tarjeta.left() + kRellenoTarjetaCarrito, tarjeta.top() + r, VentaCarritoTarjetas::lado,
                              VentaCarritoTarjetas::lado);
        pintarMiniatura_(*p, miniatura, l);

        const int xTexto = miniatura.right() + 10;
        int finTexto = tarjeta.right() - kRellenoTarjetaCarrito;
        // In one line the buttons share the height of the texts, so the texts end 8 pixels before
        // the leftmost button. In a row 600 wide that is 274 - 8 = 266, and from x = 63 there are
        // 203 left for them. The max with 0 above the drawing keeps a narrow card from giving a
        // negative width.
        if (unRenglon)
            for (const auto& b : botones)
                finTexto = std::min(finTexto, b.caja.left() - 8);
        const int anchoTexto = std::max(0, finTexto - xTexto);
        QFont negrita = tema.fuente(RolTexto::cuerpoMediano);
        negrita.setWeight(QFont::Bold);
        p->setFont(negrita);
        p->setPen(c.onSurface);
        const QString titulo = l.nombreArticulo + QStringLiteral(u" · ") + formatoMoneda(l.importe());
        p->drawText(QRect(xTexto, miniatura.top(), anchoTexto, 22), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(negrita).elidedText(titulo, Qt::ElideRight, anchoTexto));
        const QFont chica = tema.fuente(RolTexto::cuerpoPequeno);
        p->setFont(chica);
        p->setPen(c.onSurfaceVariant);
        p->drawText(QRect(xTexto, miniatura.top() + 22, anchoTexto, 20), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(chica).elidedText(VentaCarritoTarjetas::textoDetalle(l), Qt::ElideRight, anchoTexto));

        for (const auto& b : botones) {
            if (b.zona == VentaCarritoTarjetas::zonaCantidad) {
                QFont f = tema.fuente(RolTexto::cuerpoMediano);
                f.setWeight(QFont::DemiBold);
                p->setFont(f);
                p->setPen(c.onSurface);
                const QString cantidad = VentaCarritoTarjetas::textoCantidad(l);
                p->drawText(b.caja, Qt::AlignCenter, cantidad);
                const int ancho = QFontMetrics(f).horizontalAdvance(cantidad);
                // The dotted line goes just under the digits and is as wide as they are, marking
                // the number as something to touch.
                const int y = b.caja.center().y() + QFontMetrics(f).ascent() / 2 + 3;
                p->setPen(QPen(c.onSurface, 1, Qt::DotLine));
                p->drawLine(b.caja.center().x() - ancho / 2, y, b.caja.center().x() + ancho / 2, y);
                continue;
            }
            QColor color = c.onSurfaceVariant;
            if (b.zona == VentaCarritoTarjetas::zonaPersonal && l.esDineroPersonal) color = c.primary;
            iconoMaterial(iconoBotonTarjetaCarrito(b.zona, l), color, 20).paint(p, b.caja, Qt::AlignCenter);
        }
        p->restore();
    }

private:
    void pintarMiniatura_(QPainter& p, const QRect& caja, const VentaLinea& l) const {
        p.fillRect(caja, Qt::white);
        std::optional<ArticuloListaItem> fuente;
        const QString propia = l.imagenUrl.value_or(QString()).trimmed();
        // The image chosen for this document wins over the one in the catalogue. It is wrapped in
        // an otherwise default article because the photo store is asked by article, not by
        // address.
        if (!propia.isEmpty()) {
            ArticuloListaItem soloFoto;
            soloFoto.imagenUrl = propia;
            fuente = soloFoto;
        } else if (l.idArticulo && articulo_) {
            fuente = articulo_(*l.idArticulo);
            // An article without an available photo is treated as having no source, so the box
            // icon appears instead of an endless wait.
            if (fuente && !fuente->primeraImagenDisponible()) fuente.reset();
        }
        const QColor gris = AppTheme::actual().colores.onSurfaceVariant;
        if (!fuente) {
            iconoMaterial(QStringLiteral("inventory_2"), gris, 24).paint(&p, caja, Qt::AlignCenter);
            return;
        }
        // A null pixmap can mean still loading or failed, and fallida tells them apart. When the
        // photo arrives, cambio repaints the viewport and this runs again.
        const QPixmap foto = fotos_.foto(*fuente);
        if (!foto.isNull()) {
            // The photo is scaled until it covers the square and the excess is cut equally on both
            // sides: one of 200 × 100 becomes 88 × 44 and is taken from x = 22.
            const QPixmap cubierta = foto.scaled(caja.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            p.drawPixmap(caja, cubierta, QRect((cubierta.width() - caja.width()) / 2,
                                               (cubierta.height() - caja.height()) / 2, caja.width(), caja.height()));
            return;
        }
        if (fotos_.fallida(*fuente)) {
            iconoMaterial(QStringLiteral("broken_image"), gris, 24).paint(&p, caja, Qt::AlignCenter);
            return;
        }
        // Mientras llega: un arco pequeño de 16.
        const QRect arco(caja.center().x() - 8, caja.center().y() - 8, 16, 16);
        p.setPen(QPen(AppTheme::actual().colores.primary, 2));
        // Qt counts arcs in sixteenths of a degree, counterclockwise from three o'clock: this one
        // starts at the top and leaves the upper right quarter open.
        p.drawArc(arco, 90 * 16, 270 * 16);
    }

    ListaGestosCarrito& lista_;
    FotosRenglonesArticulo& fotos_;
    std::function<std::optional<ArticuloListaItem>(qint64)> articulo_;
};

VentaCarritoTarjetas::VentaCarritoTarjetas(QList<VentaLinea> lineas, AccionesCarritoTarjetas acciones,
                                           QWidget* parent)
    : QWidget(parent)
    , acciones_(std::move(acciones)) {
    setObjectName(QStringLiteral("ventaCarritoTarjetas"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    lista_ = new ListaGestosCarrito(this);
    lista_->setObjectName(QStringLiteral("listaCarritoTarjetas"));
    modelo_ = new ModeloLineasCarrito(lista_);
    fotos_ = new FotosRenglonesArticulo(this);
    // The delegate keeps references to the list and the photo store, so both have to exist before
    // this line. The catalogue lookup is copied into it.
    delegado_ = new DelegadoCarritoTarjetas(*lista_, *fotos_, acciones_.articulo);
    lista_->setModel(modelo_);
    lista_->setItemDelegate(delegado_);
    lista_->viewport()->setAttribute(Qt::WA_Hover);
    lista_->zonaDeTecla = [](int tecla) {
        switch (tecla) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return int(zonaCantidad);
        case Qt::Key_Plus: return int(zonaMas);
        case Qt::Key_Minus: return int(zonaMenos);
        default: return int(ListaGestosCarrito::zonaNinguna);
        }
    };
    // The point is relative to the row, so the boxes are computed for a row at (0, 0) with its
    // size. The index is checked against the model before reading the line. Outside the buttons
    // the touch belongs to the whole card. The int conversions give the returns one type, which
    // the lambda needs.
    lista_->zonaEn = [this](int fila, QPoint punto, QSize tamano) {
        if (fila >= modelo_->lineas().size()) return int(ListaGestosCarrito::zonaNinguna);
        for (const auto& b : botones(QRect(QPoint(0, 0), tamano), modelo_->lineas().at(fila)))
            if (b.caja.contains(punto)) return b.zona;
        return int(zonaTarjeta);
    };
    col->addWidget(lista_);
    connect(fotos_, &FotosRenglonesArticulo::cambio, lista_->viewport(), [this] { lista_->viewport()->update(); });
    connect(lista_, &ListaGestosCarrito::tocado, this, &VentaCarritoTarjetas::alTocar_);
    connect(lista_, &ListaGestosCarrito::deslizado, this, [this](int fila) {
        if (acciones_.onEliminar) acciones_.onEliminar(fila);
    });
    connect(lista_, &ListaGestosCarrito::reordenado, this, [this](int origen, int destino) {
        if (acciones_.onReordenar) acciones_.onReordenar(origen, destino);
    });
    // Goes last, once the model and the list are connected to each other.
    ponerLineas(std::move(lineas));
}

void VentaCarritoTarjetas::ponerLineas(QList<VentaLinea> lineas) {
    ponerLineasConservandoFoco(*lista_, *modelo_, std::move(lineas));
}

void VentaCarritoTarjetas::alTocar_(int fila, int zona) {
    // Callbacks that were not supplied are skipped, and zones without a case, such as the handle,
    // do nothing.
    const auto correr = [fila](const std::function<void(int)>& f) {
        if (f) f(fila);
    };
    switch (zona) {
    case zonaTarjeta: correr(acciones_.onDetalle); break;
    case zonaTexto: correr(acciones_.onEditarTexto); break;
    case zonaCosto: correr(acciones_.onEditarCosto); break;
    case zonaImagen: correr(acciones_.onImagen); break;
    case zonaPersonal: correr(acciones_.onTogglePersonal); break;
    case zonaMenos: correr(acciones_.onMenos); break;
    case zonaCantidad: correr(acciones_.onEditarCantidad); break;
    case zonaMas: correr(acciones_.onMas); break;
    default: break;
    }
}

} // namespace nuvra
