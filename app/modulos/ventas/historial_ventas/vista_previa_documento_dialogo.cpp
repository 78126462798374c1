/*
 * Builds the preview of one sales document, from the history row that is already at hand plus a
 * ticket that is loaded in the background. mostrar picks a dialog card or a full-screen page by
 * window width, and both host the same VistaPreviaCuerpo. The body redraws itself whole from four
 * pieces of state (row, ticket, loading flag, error), so cargar changes the state first and calls
 * redibujar_ after. The free functions above it each return a block without a parent, or nullptr
 * when there is nothing to show, and the layout that receives the block adopts it. Article lines
 * go through a list model and a delegate, and the model downloads each photo when the delegate
 * first asks for it.
 */
#include "modulos/ventas/historial_ventas/vista_previa_documento_dialogo.h"

#include "core/formato/formato_cantidad.h"
#include "core/formato/formato_hora.h"
#include "core/formato/formato_moneda.h"
#include "core/network/url_helpers.h"
#include "core/pdf/iva_documento_etiqueta.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/imagen_segundo_plano.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/ventana_overlay.h"
#include "marco/http/cliente_http.h"
#include "marco/lanzar.h"
#include "marco/resultado.h"
#include "modulos/ventas/models/tipo_documento_venta.h"
#include "modulos/ventas/models/venta_factura_models.h"
#include "modulos/ventas/services/notas_pie_cotizacion.h"
#include "modulos/ventas/services/venta_facturacion_sat_helper.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>
#include <memory>

namespace nuvra {

namespace {

// El cargador suele ser una lambda corrutina: sus capturas viven en el objeto de la lambda, y
// su tarea puede seguir corriendo después de que la vista se cierre. Esta copia dura lo que
// dura la tarea.
QCoro::Task<VentaTicket> cargarConCopia(std::shared_ptr<const CargadorTicketPrevia> cargador) {
    // The shared pointer is a by-value parameter, so it lives in this coroutine's frame and keeps
    // the lambda alive across the wait below.
    auto tarea = (*cargador)();
    co_return co_await std::move(tarea);
}

// Goes through the parsed type instead of comparing text, so the chips, the totals and the dialog
// title agree on what counts as a quotation.
bool esCotizacionPrevia(const QString& tipo) { return tipoDocumentoVentaDeTexto(tipo) == TipoDocumentoVenta::cotizacion; }

// Builds the label used for nearly all text here. Pass ajustar = false for text that must stay on
// one line, such as amounts and chips. Sizes are rounded to whole pixels, so 11.5 becomes 12.
QLabel* textoPrevia(const QString& texto, qreal px, int peso, const QColor& color, bool ajustar = true) {
    auto* l = new QLabel(texto);
    QFont f = AppTheme::actual().textos.cuerpoMediano.fuente();
    f.setPixelSize(qRound(px));
    f.setWeight(QFont::Weight(peso));
    l->setFont(f);
    // The colour goes through the palette, not a style sheet, so the label carries no CSS of its
    // own and keeps the font set above.
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    l->setWordWrap(ajustar);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QLabel* iconoPrevia(const QString& nombre, const QColor& color, int px) {
    auto* l = new QLabel;
    l->setPixmap(iconoMaterial(nombre, color, px).pixmap(px, px));
    // The fixed size stops a layout from stretching the label, which would leave the icon adrift
    // next to its text.
    l->setFixedSize(px, px);
    return l;
}

// Un panel con fondo, borde opcional y esquinas redondeadas.
QFrame* panelPrevia(const QString& nombre, const QColor& fondo, std::optional<QColor> borde, int radio) {
    auto* f = new QFrame;
    f->setObjectName(nombre);
    // The selector carries the object name because QLabel derives from QFrame: a bare QFrame rule
    // would also put the border and background on every label inside the panel. The colour is
    // written with its alpha, which the translucent state chips rely on.
    f->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: %2; border-radius: %3px; %4 }")
                         .arg(nombre, fondo.name(QColor::HexArgb))
                         .arg(radio)
                         .arg(borde ? QStringLiteral("border: 1px solid %1;").arg(borde->name(QColor::HexArgb))
                                    : QStringLiteral("border: none;")));
    return f;
}

// Un panel con su columna de contenido.
QVBoxLayout* columnaEnPanelPrevia(QFrame* panel, int horizontal, int vertical, int espacio) {
    // Passing the panel to the constructor installs the layout on it, so widgets added to the
    // column become children of the panel.
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(horizontal, vertical, horizontal, vertical);
    col->setSpacing(espacio);
    return col;
}

// La cabecera de un bloque: icono de 16 y título en negritas de 12.
void cabeceraPrevia(QVBoxLayout* col, const QString& icono, const QString& titulo) {
    const auto& c = AppTheme::actual().colores;
    auto* cab = new QHBoxLayout;
    cab->setSpacing(6);
    cab->addWidget(iconoPrevia(icono, c.primary, 16));
    // The stretch of 1 gives the title the rest of the width, so a long one wraps beside the icon.
    cab->addWidget(textoPrevia(titulo, 12, QFont::Bold, c.onSurface), 1);
    col->addLayout(cab);
}

// Un chip: icono opcional y texto de una línea.
QWidget* chipPrevia(const QString& texto, const QColor& fondo, const QColor& frente, int radio, const QString& icono = {},
                    const QString& nombre = QStringLiteral("chipPrevia")) {
    auto* f = panelPrevia(nombre, fondo, std::nullopt, radio);
    auto* fila = new QHBoxLayout(f);
    fila->setContentsMargins(8, 4, 10, 4);
    fila->setSpacing(4);
    if (!icono.isEmpty()) fila->addWidget(iconoPrevia(icono, frente, 14));
    // No wrapping here: the size hint is then the full width of the text, which FilaChipsPrevia
    // needs to decide where a row breaks.
    auto* l = textoPrevia(texto, 12, QFont::DemiBold, frente, false);
    l->setObjectName(QStringLiteral("textoChip"));
    fila->addWidget(l);
    return f;
}

// Los chips que pasan a otro renglón cuando no caben.
class FilaChipsPrevia : public QWidget {
public:
    explicit FilaChipsPrevia(const QString& nombre) { setObjectName(nombre); }
    // Takes ownership of the chip. Callers add chips before the row is shown, since a child given
    // to a visible parent stays hidden until show() is called on it.
    void agregar(QWidget* w) {
        w->setParent(this);
        chips_ << w;
    }
    // Tells the parent layout to ask heightForWidth, so the row grows taller when the chips wrap.
    // There is no inner layout; the positions are set in resizeEvent.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override { return acomodar_(ancho, false); }
    // The width of 400 is just a nominal preference; the real height comes from heightForWidth
    // once the layout knows the width.
    QSize sizeHint() const override { return {400, heightForWidth(400)}; }

protected:
    void resizeEvent(QResizeEvent*) override { acomodar_(width(), true); }

private:
    // Measures and places with the same walk, so the reported height matches what is drawn. With a
    // width of 300 and chips 120, 100 and 90 wide, all 24 high, x goes 0, 126, 232; the third
    // would end at 322, so it drops to y = 30 and the result is 54.
    int acomodar_(int ancho, bool mover) const {
        int x = 0, y = 0, altoFila = 0;
        for (QWidget* w : chips_) {
            const QSize s = w->sizeHint();
            // The x > 0 test keeps a chip wider than the whole row from wrapping again and leaving
            // an empty row above it; it stays where it is and is cut to the available width below.
            if (x > 0 && x + s.width() > ancho) {
                x = 0;
                y += altoFila + 6;
                altoFila = 0;
            }
            if (mover) w->setGeometry(x, y, qMin(s.width(), ancho), s.height());
            x += s.width() + 6;
            altoFila = qMax(altoFila, s.height());
        }
        // Without chips this is 0, so an empty row takes no height.
        return y + altoFila;
    }
    QList<QWidget*> chips_;
};

// Uses the history row alone, so it can be drawn before the ticket arrives.
QWidget* encabezadoIdentidadPrevia(const VentaDocumentoResumen& fila) {
    const auto& c = AppTheme::actual().colores;
    auto* panel = panelPrevia(QStringLiteral("encabezadoIdentidad"), c.primaryContainer.lighter(104), std::nullopt, 16);
    auto* col = columnaEnPanelPrevia(panel, 14, 12, 8);
    auto* fila1 = new QHBoxLayout;
    fila1->setSpacing(8);
    fila1->addWidget(iconoPrevia(QStringLiteral("person"), c.onPrimaryContainer, 22));
    const QString nombre = fila.nombreCliente.trimmed();
    // Blank or space-only names fall back to a fixed text, so the heading is not left empty.
    auto* titulo = textoPrevia(nombre.isEmpty() ? QStringLiteral("Sin cliente") : nombre, 18, QFont::Bold, c.onSurface);
    titulo->setObjectName(QStringLiteral("nombreClientePrevia"));
    fila1->addWidget(titulo, 1);
    col->addLayout(fila1);
    auto* chips = new FilaChipsPrevia(QStringLiteral("metaChips"));
    chips->agregar(chipPrevia(fila.etiquetaReferenciaHistorial(), c.surface, c.onSurface, 8, QStringLiteral("sell")));
    if (fila.fechaDocumento)
        chips->agregar(chipPrevia(fmtFechaVistaPrevia(fila.fechaDocumento), c.surface, c.onSurface, 8,
                                  QStringLiteral("calendar_today")));
    // An empty name means there is nobody to show, and the chip with its prefix is left out.
    const QString quien = fila.nombreBadgeQuienRealizo();
    if (!quien.isEmpty())
        chips->agregar(chipPrevia(fila.prefijoBadgeQuienRealizo() + QStringLiteral(" ") + quien, c.surface, c.onSurface,
                                  8, QStringLiteral("badge")));
    // Marks a document that is still local with the error colours, and gives the chip its own
    // object name so it can be told apart from the rest.
    if (fila.esLocal)
        chips->agregar(chipPrevia(QStringLiteral("Pendiente de subir"), c.errorContainer, c.onErrorContainer, 8,
                                  QStringLiteral("cloud_off"), QStringLiteral("chipPendienteSubir")));
    col->addWidget(chips);
    return panel;
}

QWidget* chipsEstadoPrevia(const VentaDocumentoResumen& fila) {
    const auto& c = AppTheme::actual().colores;
    QColor normal = c.surfaceContainerHighest;
    // Translucent, so the neutral chips take on some of the background behind them.
    normal.setAlphaF(0.65);
    auto* chips = new FilaChipsPrevia(QStringLiteral("chipsEstado"));
    const bool cotizacion = esCotizacionPrevia(fila.tipoDocumento);
    chips->agregar(chipPrevia(fila.tipoDocumento, c.primaryContainer, c.onPrimaryContainer, 11));
    chips->agregar(chipPrevia(fila.estadoDocumento, normal, c.onSurface, 11));
    // A quotation has no collection state, so this chip is for the other types.
    if (!cotizacion) chips->agregar(chipPrevia(QStringLiteral("Cobro: ") + fila.estadoCobro, normal, c.onSurface, 11));
    // The payment chip is present for every type: a quotation shows its type here, while the
    // others show the payment form, followed by the SAT label when the row has a SAT code.
    QString pago = QStringLiteral(u"Cotización");
    if (!cotizacion) {
        pago = fila.formaPago;
        if (!fila.formaPagoSat.trimmed().isEmpty())
            pago += QStringLiteral(" · ") + etiquetaFormaPagoSat(fila.formaPagoSat, fila.tipoCobro);
    }
    chips->agregar(chipPrevia(pago, normal, c.onSurface, 11));
    const QString factura = etiquetaEstadoFactura(fila.estadoFactura);
    // An empty label means there is no invoice state worth showing.
    if (!factura.isEmpty()) chips->agregar(chipPrevia(factura, normal, c.onSurface, 11));
    if (!fila.folioPago.trimmed().isEmpty())
        chips->agregar(chipPrevia(QStringLiteral("Folio pago: ") + fila.folioPago.trimmed(), normal, c.onSurface, 11));
    return chips;
}

// Titled panel for free text, shared by the description and by notes that have no quotation
// footer.
QWidget* bloqueTextoPrevia(const QString& nombre, const QString& titulo, const QString& texto, const QString& icono) {
    const auto& c = AppTheme::actual().colores;
    auto* panel = panelPrevia(nombre, c.surface, c.outlineVariant, 12);
    auto* col = columnaEnPanelPrevia(panel, 12, 10, 6);
    cabeceraPrevia(col, icono, titulo);
    auto* cuerpo = textoPrevia(texto, 14, QFont::Normal, c.onSurface);
    cuerpo->setObjectName(QStringLiteral("textoBloque"));
    col->addWidget(cuerpo);
    return panel;
}

// Nada cuando no hay qué mostrar.
QWidget* seccionNotasPrevia(const QString& notas) {
    // Returns nullptr on each path that ends with nothing to show, so the caller can skip the
    // spacing as well as the panel.
    if (notas.trimmed().isEmpty()) return nullptr;
    if (!notasTienenPieCotizacion(notas)) {
        const QString t = textoNotasHumanoParaTicket(notas);
        // Checked again after the conversion: notes that were not blank may still leave no text
        // meant for a reader.
        if (t.trimmed().isEmpty()) return nullptr;
        return bloqueTextoPrevia(QStringLiteral("notasDocumento"), QStringLiteral("Notas del documento"), t,
                                 QStringLiteral("sticky_note_2"));
    }
    const PieCotizacionDesdeNotas pie = resolverPieDesdeNotas(notas);
    QList<QPair<QString, QString>> campos;
    // Drops blank values and trims the rest, so campos holds just what will be drawn, and the
    // order of these calls is the order on screen.
    const auto agregar = [&campos](const QString& nombre, const QString& texto) {
        if (!texto.trimmed().isEmpty()) campos.push_back({nombre, texto.trimmed()});
    };
    agregar(QStringLiteral("Nota libre"), pie.notaLibre);
    agregar(QStringLiteral(u"Línea factura"), pie.factura);
    agregar(QStringLiteral("Advertencia"), pie.advertencia);
    QStringList condiciones;
    for (const QString& l : pie.lineasAzules)
        if (!l.trimmed().isEmpty()) condiciones << l.trimmed();
    // If no line survived, the join gives an empty string and agregar discards the whole field.
    agregar(QStringLiteral("Condiciones"), condiciones.join(u'\n'));
    // The bank data must exist, be marked for inclusion and have some content. Without the last
    // test the type line below would show a field with no account in it.
    if (pie.datosBancarios && pie.datosBancarios->incluir && pie.datosBancarios->tieneContenido()) {
        const DatosBancariosDesdeNotas& b = *pie.datosBancarios;
        QStringList lineas;
        const auto linea = [&lineas](const QString& etiqueta, const QString& valor) {
            if (!valor.isEmpty()) lineas << etiqueta + valor;
        };
        linea(QStringLiteral("Banco: "), b.banco);
        linea(QStringLiteral("Titular: "), b.titular);
        linea(QStringLiteral("CLABE: "), b.clabe);
        linea(QStringLiteral("Cuenta: "), b.cuenta);
        linea(QStringLiteral("RFC: "), b.rfc);
        // Added without a condition, unlike the lines above: exactly "fiscal" reads as Fiscal, and
        // any other value, empty included, reads as Normal.
        lineas << (b.tipo == u"fiscal" ? QStringLiteral("Tipo: Fiscal") : QStringLiteral("Tipo: Normal"));
        agregar(QStringLiteral("Datos bancarios"), lineas.join(u'\n'));
    }
    if (campos.isEmpty()) return nullptr;
    const auto& c = AppTheme::actual().colores;
    auto* panel = panelPrevia(QStringLiteral("pieCotizacion"), c.surface, c.outlineVariant, 12);
    auto* col = columnaEnPanelPrevia(panel, 12, 10, 10);
    cabeceraPrevia(col, QStringLiteral("receipt_long"), QStringLiteral(u"Pie de cotización"));
    for (const auto& [nombre, texto] : campos) {
        auto* campo = new QVBoxLayout;
        campo->setSpacing(2);
        auto* etiqueta = textoPrevia(nombre, 11.5, QFont::Bold, c.primary);
        // font() returns a const reference, so the letter spacing is set on a copy that is then
        // assigned back.
        QFont f = etiqueta->font();
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
        etiqueta->setFont(f);
        campo->addWidget(etiqueta);
        campo->addWidget(textoPrevia(texto, 13, QFont::Normal, c.onSurface));
        col->addLayout(campo);
    }
    return panel;
}

// Height of one card, equal to the 52 px photo plus 10 above and 10 below. sizeHint, paint and the
// fixed height in lineasPrevia all use these two constants, so change them here and not in one of
// those places.
constexpr int kAltoLineaPrevia = 72;
constexpr int kSeparacionLineaPrevia = 8;

// Una línea del documento: tarjeta de esquinas de 12 con borde fino, alternando fondo; a la
// izquierda la foto de 52 × 52 (o su icono), a la derecha nombre, SKU, cantidad × precio e
// importe.
class DelegadoLineaPrevia : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override {
        // The last row has no gap after it. Three lines measure 80 + 80 + 72 = 232, the same as 3
        // × 72 + 2 × 8 in lineasPrevia; if the two differed, the list would be cut off or leave a
        // blank strip, as it has no scroll bars.
        const bool ultima = indice.row() == indice.model()->rowCount() - 1;
        return {opcion.rect.width(), kAltoLineaPrevia + (ultima ? 0 : kSeparacionLineaPrevia)};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override {
        const auto& c = AppTheme::actual().colores;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // Uses the card height, not the row height, so the gap stays unpainted. The half-pixel
        // inset puts the 1 px border on pixel centres and keeps it sharp.
        const QRectF tarjeta = QRectF(opcion.rect.left(), opcion.rect.top(), opcion.rect.width(), kAltoLineaPrevia)
                                   .adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath forma;
        forma.addRoundedRect(tarjeta, 12, 12);
        p->fillPath(forma, indice.row() % 2 == 0 ? c.surfaceContainerLow : c.surface);
        p->setPen(QPen(c.outlineVariant, 1));
        p->drawPath(forma);

        const QRect foto(opcion.rect.left() + 10, opcion.rect.top() + 10, 52, 52);
        QPainterPath formaFoto;
        formaFoto.addRoundedRect(QRectF(foto), 8, 8);
        p->fillPath(formaFoto, c.surfaceContainerHighest);
        // Asking for this role is also what starts the download the first time. Until the photo
        // arrives the value is empty and converts to a null image, which leads to the icon branch.
        const QImage imagen = indice.data(ModeloLineasPrevia::rolImagen).value<QImage>();
        if (!imagen.isNull()) {
            // The inner save and restore confine the rounded clip to the photo; otherwise the text
            // drawn later would be clipped away.
            p->save();
            p->setClipPath(formaFoto);
            p->drawImage(QRectF(foto), imagen);
            p->restore();
        } else {
            // The order of the tests matters: no address at all, then a failed download, and what
            // remains is a photo still on its way.
            const QString icono = indice.data(ModeloLineasPrevia::rolSinFoto).toBool() ? QStringLiteral("inventory_2")
                                  : indice.data(ModeloLineasPrevia::rolFotoFallida).toBool()
                                      ? QStringLiteral("broken_image")
                                      : QStringLiteral("image");
            // Insetting the 52 px square by 14 on each side leaves 24, the size of the icon.
            iconoMaterial(icono, c.onSurfaceVariant, 24).paint(p, foto.adjusted(14, 14, -14, -14));
        }

        // QRect::right() is the last pixel inside the rectangle, so adding 13 leaves a clear gap
        // of 12 between photo and text.
        const int x = foto.right() + 13;
        const int ancho = opcion.rect.right() - 12 - x;
        QFont fNombre = AppTheme::actual().textos.cuerpoMediano.fuente();
        fNombre.setPixelSize(14);
        fNombre.setWeight(QFont::DemiBold);
        QFont fChica = fNombre;
        fChica.setPixelSize(12);
        fChica.setWeight(QFont::Normal);
        QFont fCuenta = fChica;
        fCuenta.setPixelSize(13);
        QFont fImporte = fNombre;
        fImporte.setWeight(QFont::Bold);
        const QFontMetrics mn(fNombre), mc(fChica), mk(fCuenta), mi(fImporte);
        int y = opcion.rect.top() + 9;
        p->setFont(fNombre);
        p->setPen(c.onSurface);
        p->drawText(QRect(x, y, ancho, mn.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    mn.elidedText(indice.data(Qt::DisplayRole).toString(), Qt::ElideRight, ancho));
        y += mn.height();
        const QString sku = indice.data(ModeloLineasPrevia::rolSku).toString();
        // The model returns an empty string for a blank SKU, and then this line is skipped without
        // moving the bottom one.
        if (!sku.isEmpty()) {
            p->setFont(fChica);
            p->setPen(c.onSurfaceVariant);
            p->drawText(QRect(x, y, ancho, mc.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        mc.elidedText(sku, Qt::ElideRight, ancho));
        }
        // Measured up from the bottom of the card, so the amount sits at the same height whether
        // or not there is a SKU.
        const int yCuenta = opcion.rect.top() + kAltoLineaPrevia - 9 - mi.height();
        const QString importe = indice.data(ModeloLineasPrevia::rolImporte).toString();
        const int anchoImporte = mi.horizontalAdvance(importe);
        p->setFont(fCuenta);
        p->setPen(c.onSurfaceVariant);
        // The amount is measured first and keeps its full width; quantity and price get the rest
        // minus 8 px. With 300 px available and an amount 70 wide, they are elided at 222.
        p->drawText(QRect(x, yCuenta, ancho - anchoImporte - 8, mi.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    mk.elidedText(indice.data(ModeloLineasPrevia::rolCantidadPrecio).toString(), Qt::ElideRight,
                                  ancho - anchoImporte - 8));
        p->setFont(fImporte);
        p->setPen(c.onSurface);
        p->drawText(QRect(x, yCuenta, ancho, mi.height()), Qt::AlignRight | Qt::AlignVCenter, importe);
        p->restore();
    }
};

// La lista de líneas a su alto completo: el desplazamiento es el de todo el cuerpo.
QWidget* lineasPrevia(const QList<VentaLinea>& lineas) {
    // Needs at least one line, because the height computed below assumes n ≥ 1; redibujar_ handles
    // the empty list with a text of its own.
    auto* vista = new QListView;
    vista->setObjectName(QStringLiteral("lineasDocumento"));
    // setModel and setItemDelegate do not take ownership, so both objects get the view as parent
    // and go away with it on the next redraw.
    auto* modelo = new ModeloLineasPrevia(lineas, vista);
    vista->setModel(modelo);
    vista->setItemDelegate(new DelegadoLineaPrevia(vista));
    vista->setFrameShape(QFrame::NoFrame);
    vista->setSelectionMode(QAbstractItemView::NoSelection);
    vista->setFocusPolicy(Qt::NoFocus);
    vista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vista->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vista->viewport()->setAutoFillBackground(false);
    vista->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    const int n = int(lineas.size());
    vista->setFixedHeight(n * kAltoLineaPrevia + (n - 1) * kSeparacionLineaPrevia);
    return vista;
}

// Adds one label and amount pair. The object name on the row tells the totals apart, since the
// inner labels share their names across all rows.
void filaTotalPrevia(QVBoxLayout* col, const QString& nombre, const QString& etiqueta, double monto, bool enfatizado,
                     bool tenue) {
    const auto& c = AppTheme::actual().colores;
    const QColor color = tenue ? c.onSurfaceVariant : c.onSurface;
    const qreal px = enfatizado ? 16 : 14;
    const int peso = enfatizado ? QFont::ExtraBold : QFont::Medium;
    auto* fila = new QWidget;
    fila->setObjectName(nombre);
    auto* h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 0, 0, 0);
    auto* l = textoPrevia(etiqueta, px, peso, color);
    l->setObjectName(QStringLiteral("etiquetaTotal"));
    h->addWidget(l, 1);
    auto* m = textoPrevia(formatoMoneda(monto), px, peso, color, false);
    m->setObjectName(QStringLiteral("montoTotal"));
    h->addWidget(m);
    col->addWidget(fila);
}

QWidget* totalesCardPrevia(const VentaTicket& t) {
    const auto& c = AppTheme::actual().colores;
    auto* panel = panelPrevia(QStringLiteral("totalesCard"), c.secondaryContainer.lighter(106), std::nullopt, 12);
    auto* col = columnaEnPanelPrevia(panel, 14, 12, 6);
    filaTotalPrevia(col, QStringLiteral("filaSubtotal"), QStringLiteral("Subtotal"), t.subtotal, false, false);
    // Tolerance for floating-point leftovers: a discount of 0.004 is hidden and one of 0.01 is
    // shown. It is passed as a negative amount, so it reads as a subtraction.
    if (t.descuentoMonto > 0.009)
        filaTotalPrevia(col, QStringLiteral("filaDescuento"), QStringLiteral("Descuento"), -t.descuentoMonto, false, true);
    // Same tolerance as for the discount. The label is worked out from the amount, the percentage
    // and the subtotal together.
    if (t.ivaMonto > 0.009)
        filaTotalPrevia(col, QStringLiteral("filaIva"), etiquetaIvaDocumento(t.ivaMonto, t.ivaPorcentaje, t.subtotal),
                        t.ivaMonto, false, false);
    auto* divisor = new QFrame;
    divisor->setFrameShape(QFrame::HLine);
    divisor->setStyleSheet(QStringLiteral("color: %1;").arg(c.outlineVariant.name()));
    col->addWidget(divisor);
    // Decided by the type in the ticket, while the chips at the top go by the type in the row.
    const bool cotizacion = esCotizacionPrevia(t.tipoDocumento);
    filaTotalPrevia(col, QStringLiteral("filaTotal"),
                    cotizacion ? QStringLiteral("Monto cotizado") : QStringLiteral("TOTAL"), t.total, true, false);
    if (!cotizacion) {
        // The balance is kept on screen even when it is settled; below one cent it is just greyed
        // out.
        filaTotalPrevia(col, QStringLiteral("filaSaldo"), QStringLiteral("Saldo pendiente"), t.saldoPendiente, false,
                        t.saldoPendiente < 0.01);
        auto* forma = textoPrevia(QStringLiteral("Forma de pago: ") + t.formaPago + QStringLiteral(u" · Cobro: ") +
                                      t.estadoCobro,
                                  13, QFont::Normal, c.onSurfaceVariant);
        forma->setObjectName(QStringLiteral("lineaFormaPago"));
        col->addWidget(forma);
        // Two things can be missing: the terminal payment itself, and a line to print for it.
        if (t.pagoTerminal)
            if (const auto linea = t.pagoTerminal->linea()) {
                auto* terminal = textoPrevia(*linea, 13, QFont::Normal, c.onSurfaceVariant);
                terminal->setObjectName(QStringLiteral("lineaTerminal"));
                col->addWidget(terminal);
            }
    }
    return panel;
}

// Combines both sources: the row says whether there is a stamped invoice and supplies its folio,
// and the ticket supplies the amounts that show whether it was partial. Returns nullptr if either
// condition fails.
QWidget* avisoFacturaParcialPrevia(const VentaDocumentoResumen& fila, const VentaTicket& t) {
    if (!fila.tieneFacturaTimbrada()) return nullptr;
    const auto parcial = resolverIvaFacturaParcial(t.ivaMonto, t.ivaPorcentaje, t.subtotal, t.total);
    if (!parcial) return nullptr;
    const auto& c = AppTheme::actual().colores;
    auto* panel = panelPrevia(QStringLiteral("avisoFacturaParcial"), c.primaryContainer, std::nullopt, 12);
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(12, 10, 12, 10);
    h->setSpacing(8);
    h->addWidget(iconoPrevia(QStringLiteral("info"), c.onPrimaryContainer, 18), 0, Qt::AlignTop);
    auto* texto = textoPrevia(textoAvisoFacturaParcial(*parcial, fila.folioCfdiCompleto()), 13, QFont::Normal,
                              c.onPrimaryContainer);
    texto->setObjectName(QStringLiteral("textoAvisoParcial"));
    h->addWidget(texto, 1);
    return panel;
}

// Lists the active payments and counts just those in the title. It builds the card even when there
// are none, so the caller checks first.
QWidget* abonosCardPrevia(const QList<VentaAbono>& abonos) {
    QList<VentaAbono> activos;
    for (const auto& a : abonos)
        if (a.estaActivo()) activos << a;
    const auto& c = AppTheme::actual().colores;
    auto* panel = panelPrevia(QStringLiteral("abonosCard"), c.surface, c.outlineVariant, 12);
    auto* col = columnaEnPanelPrevia(panel, 12, 10, 8);
    auto* titulo = textoPrevia(QStringLiteral("Abonos (%1)").arg(activos.size()), 14, QFont::Bold, c.onSurface);
    titulo->setObjectName(QStringLiteral("tituloAbonos"));
    col->addWidget(titulo);
    for (const auto& a : activos) {
        auto* fila = new QHBoxLayout;
        auto* izq = new QVBoxLayout;
        izq->setSpacing(0);
        izq->addWidget(textoPrevia(a.metodoPago.trimmed().isEmpty() ? QStringLiteral("Abono") : a.metodoPago, 14,
                                   QFont::DemiBold, c.onSurface));
        QStringList detalle;
        const QString fecha = fmtFechaVistaPrevia(a.fechaAbono);
        if (!fecha.isEmpty()) detalle << fecha;
        if (!a.nota.trimmed().isEmpty()) detalle << a.nota.trimmed();
        if (!detalle.isEmpty())
            izq->addWidget(textoPrevia(detalle.join(QStringLiteral(" · ")), 12, QFont::Normal, c.onSurfaceVariant));
        fila->addLayout(izq, 1);
        // Shows what the payment took off the debt, discount included: 500 paid with a 50 discount
        // appears as 550.
        fila->addWidget(textoPrevia(formatoMoneda(a.montoAbono + a.montoDescuento), 14, QFont::Bold, c.onSurface, false));
        col->addLayout(fila);
    }
    return panel;
}

QWidget* estadoErrorPrevia(QObject* dueno, std::function<void()> reintentar) {
    const auto& c = AppTheme::actual().colores;
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("estadoError"));
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 24, 0, 24);
    col->setSpacing(10);
    auto* texto = textoPrevia(QStringLiteral("No se pudo cargar el detalle"), 14, QFont::Medium, c.error);
    texto->setAlignment(Qt::AlignCenter);
    col->addWidget(texto);
    auto* boton = new QPushButton(QStringLiteral("Reintentar"));
    boton->setObjectName(QStringLiteral("reintentarDetalle"));
    boton->setProperty("tipo", QStringLiteral("lleno"));
    // dueno is the context of the connection, so the callback is dropped if the body is destroyed
    // before the button.
    QObject::connect(boton, &QPushButton::clicked, dueno, std::move(reintentar));
    col->addWidget(boton, 0, Qt::AlignHCenter);
    return w;
}

} // namespace

// The model keeps its own list, so it does not depend on the ticket staying alive or unchanged.
ModeloLineasPrevia::ModeloLineasPrevia(QList<VentaLinea> lineas, QObject* parent)
    : QAbstractListModel(parent)
    , lineas_(std::move(lineas)) {}

// A flat list: a valid parent is one of the rows, and rows have no children.
int ModeloLineasPrevia::rowCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : int(lineas_.size()); }

QVariant ModeloLineasPrevia::data(const QModelIndex& indice, int rol) const {
    if (!indice.isValid() || indice.row() >= lineas_.size()) return {};
    const VentaLinea& l = lineas_[indice.row()];
    // The trimmed address is the key of pedidas_, fotos_ and fallidas_. cargarFoto_ compares
    // against the same trimmed form, so both places must change together.
    const QString url = l.imagenUrl.value_or(QString()).trimmed();
    switch (rol) {
    case Qt::DisplayRole: return l.nombreArticulo;
    case rolSku: return l.sku.trimmed().isEmpty() ? QString() : QStringLiteral("SKU: ") + l.sku.trimmed();
    case rolCantidadPrecio: return fmtCantidad(l.cantidad) + QStringLiteral(u" × ") + formatoMoneda(l.precioUnitario);
    case rolImporte: return formatoMoneda(l.importe());
    case rolSinFoto: return url.isEmpty();
    case rolFotoFallida: return fallidas_.contains(url);
    case rolImagen:
        if (url.isEmpty()) return {};
        if (const auto it = fotos_.constFind(url); it != fotos_.constEnd()) return *it;
        // La foto se pide la primera vez que se dibuja el renglón.
        if (!pedidas_.contains(url)) {
            // Marked before the launch, so repeated painting and other rows with the same address
            // do not start a second download. A failed address stays marked and this model does
            // not ask again; a redraw of the body builds a new model, which does.
            pedidas_.insert(url);
            // data() is const, but the load later writes to the photo sets and emits dataChanged,
            // hence the cast.
            lanzar(const_cast<ModeloLineasPrevia*>(this)->cargarFoto_(url), QStringLiteral("VistaPrevia"));
        }
        return {};
    default: return {};
    }
}

// The address is taken by value because the coroutine outlives the call in data(), where the
// original is a local variable.
QCoro::Task<> ModeloLineasPrevia::cargarFoto_(QString url) {
    // Taken before the first wait: a redraw or a closed preview deletes the view and this model
    // with it while the download is still running.
    QPointer<ModeloLineasPrevia> yo(this);
    // Twice the 52 px at which the photo is drawn, which keeps it sharp on high-density screens.
    const QSize destino(104, 104);
    // Sin foto: el icono de imagen rota.
    auto descarga = descargarImagenRemota(urlImagenArticuloPantalla(url), destino);
    auto descargada = co_await intentar(descarga);
    // A failed download turns into a null image, so an error and an image that cannot be used end
    // up on the same path below.
    const QImage imagen = std::move(descargada).valorO(QImage());
    // a mano: el modelo no es un dueño (ni widget ni controlador): su corrutina no se liga.
    if (!yo) co_return;
    if (imagen.isNull())
        fallidas_.insert(url);
    else
        fotos_.insert(url, imagen);
    // Walks all the rows because several lines may share one address, and each of them has to be
    // repainted.
    for (int i = 0; i < lineas_.size(); ++i)
        if (lineas_[i].imagenUrl.value_or(QString()).trimmed() == url) Q_EMIT dataChanged(index(i), index(i));
}

// Gives an empty string for a missing or invalid date, which the payments card uses to leave the
// date out. The conversion to local time can change the day: 01:30 UTC is 19:30 of the previous
// day at UTC-6.
QString fmtFechaVistaPrevia(const std::optional<QDateTime>& fecha) {
    if (!fecha || !fecha->isValid()) return {};
    const QDateTime local = fecha->toLocalTime();
    return local.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" ") + horaAmPmDe(local);
}

// ---------------------------------------------------------------------------------------

VistaPreviaCuerpo::VistaPreviaCuerpo(VentaDocumentoResumen fila, CargadorTicketPrevia cargador, QWidget* parent)
    : QWidget(parent)
    , fila_(std::move(fila))
    , cargador_(std::move(cargador)) {
    setObjectName(QStringLiteral("vistaPreviaCuerpo"));
    auto* externo = new QVBoxLayout(this);
    externo->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* contenido = new QWidget;
    columna_ = new QVBoxLayout(contenido);
    columna_->setContentsMargins(16, 12, 16, 24);
    // No automatic spacing: redibujar_ adds each gap by hand, so an optional block that is left
    // out takes its gap with it.
    columna_->setSpacing(0);
    scroll->setWidget(contenido);
    externo->addWidget(scroll);
    // Puts the row's data on screen straight away; cargar then redraws with the loading indicator.
    redibujar_();
    lanzar(cargar(), QStringLiteral("VistaPrevia"));
}

// Used for the first load and for each retry. Clearing the error and raising the flag before the
// redraw replaces the retry button with the indicator, so a second tap cannot start a parallel
// load.
QCoro::Task<> VistaPreviaCuerpo::cargar() {
    cargando_ = true;
    error_ = nullptr;
    redibujar_();
    // Cerrada la vista mientras tanto, intentar() no vuelve: la respuesta se descarta.
    auto tarea = cargarConCopia(std::make_shared<const CargadorTicketPrevia>(cargador_));
    auto llegado = co_await intentar(tarea);
    // Replaced on success alone; a failed load leaves ticket_ as it was.
    if (llegado) ticket_ = std::move(llegado).valor();
    error_ = llegado.fallo();
    // Lowered before the redraw, because redibujar_ looks at this flag first and would otherwise
    // keep showing the indicator over the result or the error.
    cargando_ = false;
    redibujar_();
}

// Rebuilds the column from scratch using the current state, so no block needs its own update code;
// whatever is added must be derivable from the members.
void VistaPreviaCuerpo::redibujar_() {
    // Handles widgets and spacers, the two kinds of item this column receives. A layout added
    // directly to it would need its own cleanup, as its widgets would not be reached here.
    while (QLayoutItem* item = columna_->takeAt(0)) {
        // Se esconde ya: borrado después (puede ser el botón que se está tocando), no debe
        // asomarse bajo lo nuevo.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        // takeAt hands the item over to the caller. Deleting it does not delete the widget it
        // wraps, which goes through deleteLater.
        delete item;
    }
    const auto& c = AppTheme::actual().colores;
    columna_->addWidget(encabezadoIdentidadPrevia(fila_));
    columna_->addSpacing(12);
    columna_->addWidget(chipsEstadoPrevia(fila_));
    const QString descripcion = fila_.descripcion.trimmed();
    if (!descripcion.isEmpty()) {
        columna_->addSpacing(12);
        columna_->addWidget(bloqueTextoPrevia(QStringLiteral("bloqueDescripcion"), QStringLiteral(u"Descripción / nota"),
                                              descripcion, QStringLiteral("notes")));
    }
    // The notes come with the ticket, so this block appears once the load has finished, above the
    // articles.
    if (ticket_)
        if (QWidget* notas = seccionNotasPrevia(ticket_->notas)) {
            columna_->addSpacing(10);
            columna_->addWidget(notas);
        }
    columna_->addSpacing(16);
    auto* titulo = textoPrevia(QStringLiteral(u"Artículos"), 14, QFont::Bold, c.onSurface);
    titulo->setObjectName(QStringLiteral("tituloArticulos"));
    columna_->addWidget(titulo);
    columna_->addSpacing(8);
    // Loading is tested before the error, and the error before the lines, so exactly one of
    // indicator, lines, empty text or retry is shown.
    if (cargando_) {
        auto* caja = new QWidget;
        caja->setObjectName(QStringLiteral("cargandoLineas"));
        auto* l = new QVBoxLayout(caja);
        l->setContentsMargins(0, 48, 0, 48);
        l->addWidget(new IndicadorCircular(32, 3), 0, Qt::AlignHCenter);
        columna_->addWidget(caja);
    } else if (!error_) {
        if (!ticket_ || ticket_->items.isEmpty()) {
            auto* vacio = textoPrevia(QStringLiteral(u"Sin líneas en el documento"), 14, QFont::Normal, c.onSurfaceVariant);
            vacio->setObjectName(QStringLiteral("sinLineas"));
            vacio->setAlignment(Qt::AlignCenter);
            vacio->setContentsMargins(0, 32, 0, 32);
            columna_->addWidget(vacio);
        } else {
            columna_->addWidget(lineasPrevia(ticket_->items));
        }
    } else {
        // The button being clicked belongs to the block that cargar removes in its first redraw,
        // which is why the old widgets are deleted later and not on the spot.
        columna_->addWidget(estadoErrorPrevia(this, [this] { lanzar(cargar(), QStringLiteral("VistaPrevia")); }));
    }
    // Depends on having a ticket and not on the state above, so a document without lines still
    // shows its totals.
    if (ticket_) {
        columna_->addSpacing(16);
        columna_->addWidget(totalesCardPrevia(*ticket_));
        if (QWidget* aviso = avisoFacturaParcialPrevia(fila_, *ticket_)) {
            columna_->addSpacing(10);
            columna_->addWidget(aviso);
        }
        // Cancelled or otherwise inactive payments do not count; if there are no others, the card
        // and its gap are left out.
        const bool hayActivos =
            std::any_of(ticket_->abonos.cbegin(), ticket_->abonos.cend(), [](const VentaAbono& a) { return a.estaActivo(); });
        if (hayActivos) {
            columna_->addSpacing(16);
            columna_->addWidget(abonosCardPrevia(ticket_->abonos));
        }
    }
    // Takes up the spare height so that a short document stays at the top instead of spreading its
    // blocks out.
    columna_->addStretch(1);
}

// ---------------------------------------------------------------------------------------

VistaPreviaDocumentoDialogo::VistaPreviaDocumentoDialogo(QWidget* ventana, const QString& titulo,
                                                         VentaDocumentoResumen fila, CargadorTicketPrevia cargador)
    : DialogoTarjeta(ventana, 640) {
    setObjectName(QStringLiteral("vistaPreviaDocumento"));
    // Without a window the height passed is 0, which altoDialogo raises to its minimum.
    tarjeta()->setFixedHeight(altoDialogo(ventana ? ventana->height() : 0));
    // The card's own margins are removed so that the scrolling body reaches its edges; the bar and
    // the body bring their own.
    columna()->setContentsMargins(0, 0, 0, 0);
    columna()->setSpacing(0);
    auto* barra = new QWidget;
    auto* h = new QHBoxLayout(barra);
    h->setContentsMargins(8, 8, 16, 8);
    h->setSpacing(8);
    auto* cerrar = new QToolButton;
    cerrar->setObjectName(QStringLiteral("cerrarVistaPrevia"));
    cerrar->setToolTip(QStringLiteral("Cerrar"));
    cerrar->setAutoRaise(true);
    cerrar->setIcon(iconoMaterial(QStringLiteral("close"), AppTheme::actual().colores.onSurface, 22));
    connect(cerrar, &QToolButton::clicked, this, [this] { cerrarCon({}); });
    h->addWidget(cerrar);
    auto* t = textoPrevia(titulo, 18, QFont::DemiBold, AppTheme::actual().colores.onSurface, false);
    t->setObjectName(QStringLiteral("tituloVistaPrevia"));
    h->addWidget(t, 1);
    columna()->addWidget(barra);
    // The stretch gives the body all the height below the bar, and the body scrolls within it.
    columna()->addWidget(new VistaPreviaCuerpo(std::move(fila), std::move(cargador)), 1);
}

// Any type other than a quotation is titled as a sale.
QString VistaPreviaDocumentoDialogo::tituloPara(const VentaDocumentoResumen& fila) {
    return (esCotizacionPrevia(fila.tipoDocumento) ? QStringLiteral(u"Cotización ") : QStringLiteral("Venta ")) +
           fila.etiquetaReferenciaHistorial();
}

// Nine tenths of the window, kept between 480 and 820: a height of 600 gives 540, 500 would give
// 450 and is raised to 480, and 1000 would give 900 and is lowered to 820.
int VistaPreviaDocumentoDialogo::altoDialogo(int altoVentana) { return qBound(480, qRound(altoVentana * 0.9), 820); }

// Finishes when the preview is closed. The row and the loader are taken by value because the
// caller's objects may be gone by then.
QCoro::Task<> VistaPreviaDocumentoDialogo::mostrar(CargadorTicketPrevia cargador, QWidget* context,
                                                   VentaDocumentoResumen fila) {
    QWidget* ventana = ventanaParaOverlay(context);
    // With no window to cover there is nowhere to show the preview, so it ends without doing
    // anything.
    if (!ventana) co_return;
    // Computed before the branches, since the dialog branch moves the row away.
    const QString titulo = tituloPara(fila);
    if (usaDialogo(ventana->width())) {
        auto* dialogo = new VistaPreviaDocumentoDialogo(ventana, titulo, std::move(fila), std::move(cargador));
        co_await DialogoKit::abrirYEsperar(dialogo);
        co_return;
    }
    // Captures copies, because the page builder is handed over and must not refer to this
    // function's variables. The body then receives its own copies of both.
    ConstructorContenidoModal contenido = [fila, cargador](PaginaModal&) -> QWidget* {
        return new VistaPreviaCuerpo(fila, cargador);
    };
    auto espera = AppModalPantallaCompleta::mostrarSinTipo(std::move(contenido), titulo, {}, {}, context);
    co_await std::move(espera);
}

} // namespace nuvra
