/*
 * Builds the cart's bottom sheet: a list model, a delegate that paints and handles each row by
 * hand, and the dialog that joins them to the cart actions. redibujar_ takes the rows from the
 * controller, loads them into the model and picks the empty or filled page. Row gestures go from
 * the delegate through alAccion to the controller's editors or to CarritoLocalService; removing or
 * emptying never touches the model directly, but relies on the reactive redraw. At program start
 * the file also registers the openers used by the article list controller and the shell button.
 */
#include "modulos/articulos/carrito_local_bottom_sheet.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "modulos/articulos/agregar_carrito_a_pedido_sheet.h"
#include "modulos/articulos/carrito_local_boton.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/services/carrito_local_service.h"
#include "modulos/ventas/services/venta_documento_salida_service.h"
#include "modulos/ventas/services/venta_pedido_proveedor_service.h"
#include "modulos/ventas/shell/ventas_shell_navigation.h"
#include "services/capacidades_service.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

namespace nuvra {

ModeloFilasCarrito::ModeloFilasCarrito(QObject* parent)
    : QAbstractListModel(parent)
    , fotos_(new FotosRenglonesArticulo(this)) {
    // Photos arrive later, identified by URL. Several rows can share one, so the loop goes through
    // them all and repaints each match instead of stopping at the first.
    connect(fotos_, &FotosRenglonesArticulo::cambio, this, [this](const QString& url) {
        for (int i = 0; i < filas_.size(); ++i)
            if (FotosRenglonesArticulo::urlDe(filas_[i].articulo) == url) Q_EMIT dataChanged(index(i), index(i));
    });
}

// Replaces everything with a model reset rather than comparing old and new rows, so indexes taken
// before the call are no longer valid afterwards.
void ModeloFilasCarrito::ponerFilas(QList<CarritoArticuloResumen> filas) {
    beginResetModel();
    filas_ = std::move(filas);
    endResetModel();
}

int ModeloFilasCarrito::rowCount(const QModelIndex& padre) const {
    // A valid parent means the view is asking for children of a row; a flat list has to answer 0.
    return padre.isValid() ? 0 : int(filas_.size());
}

QVariant ModeloFilasCarrito::data(const QModelIndex& indice, int rol) const {
    if (!indice.isValid() || indice.row() >= filas_.size()) return {};
    const CarritoArticuloResumen& f = filas_.at(indice.row());
    if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole) return f.articulo.nombre;
    // Hands the whole record over by value, so the delegate can go on using it after the model's
    // list has been replaced.
    if (rol == kRolRegistro) return QVariant::fromValue(f);
    if (rol == RolFoto) return fotos_->foto(f.articulo);
    if (rol == RolFotoFallida) return fotos_->fallida(f.articulo);
    return {};
}

// ---------------------------------------------------------------------------------------

QString DelegadoFilaCarritoLocal::lineaCantidades(const CarritoArticuloResumen& f) {
    // A custom price wins whenever it is set, even at 0; the article's sale price is used only
    // when there is none.
    const double precio = f.precioUnitarioPersonalizado.value_or(f.articulo.precioVenta);
    return QStringLiteral("Venta: ") + QString::number(f.cantidadVenta) + QStringLiteral(u" · Cotiz.: ") +
           QString::number(f.cantidadCotizacion) + QStringLiteral(u" · ") + formatoMoneda(precio);
}

// Works in coordinates relative to the row, and is shared by clicks and tooltips so that both
// agree. In a row 400 wide x0 is 284: x from 284 to 319 is costo, 320 to 355 texto, 356 to 391
// quitar, and the last 8 px are margin.
DelegadoFilaCarritoLocal::Zona DelegadoFilaCarritoLocal::zonaEn(int ancho, QPoint punto) {
    // Tres botones de 36 a la derecha: costo, texto, quitar.
    const int x0 = ancho - 8 - 3 * 36;
    if (punto.y() < (alto - 36) / 2 || punto.y() > (alto + 36) / 2 || punto.x() < x0 || punto.x() >= ancho - 8)
        return Zona::nada;
    switch ((punto.x() - x0) / 36) {
    case 0: return Zona::costo;
    case 1: return Zona::texto;
    default: return Zona::quitar;
    }
}

// Paints the row from top to bottom with a running y, so optional lines take no room when absent.
// The button positions here must match zonaEn, because the icons are only drawn and the hits are
// worked out separately.
void DelegadoFilaCarritoLocal::paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const {
    const std::optional<CarritoArticuloResumen> registro = registroDeFila<CarritoArticuloResumen>(indice);
    if (!registro) return;
    const CarritoArticuloResumen& f = *registro;
    const auto& c = AppTheme::actual().colores;
    const auto& tema = AppTheme::actual();
    QRect caja = opcion.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (indice.row() == filaArrastre_ && arrastreX_ < 0) {
        // Lo que asoma al arrastrar: rojo con el bote al final.
        p->fillRect(caja, QColor(0xE5, 0x39, 0x35));
        iconoMaterial(QStringLiteral("delete"), Qt::white, 24)
            .paint(p, QRect(caja.right() - 40, caja.center().y() - 12, 24, 24));
        // Only the local rectangle moves. With arrastreX_ at -50 the content slides 50 px left and
        // the same width of red is uncovered on the right.
        caja.translate(arrastreX_, 0);
        // The moved area needs an opaque background, or the red strip painted beneath would show
        // through the text and photo.
        p->fillRect(caja, tema.dialogo.fondo.isValid() ? tema.dialogo.fondo : c.surface);
    }
    const QRect foto(caja.left() + 8, caja.top() + (alto - 52) / 2, 52, 52);
    pintarFotoArticulo(*p, foto, f.articulo, indice.data(ModeloFilasCarrito::RolFoto).value<QPixmap>(),
                       indice.data(ModeloFilasCarrito::RolFotoFallida).toBool(), 24);
    const int x = foto.right() + 12;
    // Width left for text between the photo and the buttons. A row 400 wide starting at 0 has the
    // text at x = 71 and leaves 399 - 8 - 108 - 8 - 71 = 204 px.
    const int ancho = caja.right() - 8 - 3 * 36 - 8 - x;
    QFont negrita = tema.fuente(RolTexto::cuerpoMediano);
    negrita.setBold(true);
    QFont chica = tema.fuente(RolTexto::cuerpoPequeno);
    int y = caja.top() + 10;
    p->setFont(negrita);
    p->setPen(c.onSurface);
    const QFontMetrics mN(negrita);
    const QRect rNombre(x, y, ancho, mN.lineSpacing() * 2);
    QString nombre = f.articulo.nombre;
    // Word wrap does not add an ellipsis, so the name is shortened beforehand to roughly two
    // lines' worth: with 204 px per line, anything over 408 is cut to 400.
    if (mN.horizontalAdvance(nombre) > ancho * 2) nombre = mN.elidedText(nombre, Qt::ElideRight, ancho * 2 - 8);
    const QRect usado = p->boundingRect(rNombre, Qt::TextWordWrap, nombre);
    p->drawText(rNombre, Qt::TextWordWrap, nombre);
    // Advances by the height really used, so a one-line name pulls the next lines up; the cap
    // keeps a name that wraps further from pushing them beyond two lines.
    y += std::min(usado.height(), rNombre.height()) + 2;
    p->setFont(chica);
    const QFontMetrics mC(chica);
    const QString texto = f.textoPersonalizado.value_or(QString()).trimmed();
    // A custom text made only of spaces counts as absent and leaves no gap.
    if (!texto.isEmpty()) {
        p->setPen(c.onSurfaceVariant);
        p->drawText(QRect(x, y, ancho, mC.height()), Qt::AlignLeft, mC.elidedText(texto, Qt::ElideRight, ancho));
        y += mC.height();
    }
    p->setPen(c.onSurfaceVariant);
    p->drawText(QRect(x, y, ancho, mC.height()), Qt::AlignLeft, mC.elidedText(lineaCantidades(f), Qt::ElideRight, ancho));
    // QRect::right() is left + width - 1, hence the + 1 that makes this equal x0 in zonaEn: 399 -
    // 8 - 108 + 1 = 284 for a row 400 wide.
    const int xb = caja.right() - 8 - 3 * 36 + 1;
    const int yb = caja.top() + (alto - 36) / 2;
    const QList<std::pair<QString, QColor>> iconos{{QStringLiteral("price_change"), c.onSurfaceVariant},
                                                   {QStringLiteral("edit_note"), c.onSurfaceVariant},
                                                   {QStringLiteral("delete"), c.error}};
    for (int i = 0; i < iconos.size(); ++i)
        iconoMaterial(iconos[i].first, iconos[i].second, 20).paint(p, QRect(xb + i * 36 + 8, yb + 8, 20, 20));
    p->setPen(QPen(tema.divisor.color, 1));
    // Uses the original rectangle rather than caja, so the divider stays put while the content
    // slides.
    p->drawLine(opcion.rect.left(), opcion.rect.bottom(), opcion.rect.right(), opcion.rect.bottom());
    p->restore();
}

QSize DelegadoFilaCarritoLocal::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex&) const {
    return QSize(opcion.rect.width(), alto);
}

// Turns press, move and release into either a swipe to remove or a button tap. pulsado_, inicio_,
// filaArrastre_ and arrastreX_ carry the gesture between calls, since one delegate serves all
// rows. Returning true tells the view that the event has been handled.
bool DelegadoFilaCarritoLocal::editorEvent(QEvent* evento, QAbstractItemModel* m, const QStyleOptionViewItem& opcion,
                                          const QModelIndex& indice) {
    Q_UNUSED(m);
    // Una copia: la acción puede recargar el modelo.
    const std::optional<CarritoArticuloResumen> registro = registroDeFila<CarritoArticuloResumen>(indice);
    if (!registro) return false;
    const auto tipo = evento->type();
    if (tipo != QEvent::MouseButtonPress && tipo != QEvent::MouseMove && tipo != QEvent::MouseButtonRelease)
        return false;
    auto* raton = static_cast<QMouseEvent*>(evento);
    const QPoint punto = raton->position().toPoint();
    if (tipo == QEvent::MouseButtonPress) {
        pulsado_ = raton->button() == Qt::LeftButton;
        inicio_ = punto;
        return pulsado_;
    }
    if (tipo == QEvent::MouseMove) {
        if (!pulsado_) return false;
        const int dx = punto.x() - inicio_.x();
        // Solo hacia la izquierda.
        if (filaArrastre_ >= 0 || dx < -12) {
            filaArrastre_ = indice.row();
            arrastreX_ = std::min(0, dx);
            // The row height does not change; the signal is what makes the view lay out again and
            // repaint the row at its new offset.
            Q_EMIT sizeHintChanged(indice);
            return true;
        }
        return false;
    }
    pulsado_ = false;
    const CarritoArticuloResumen& fila = *registro;
    if (filaArrastre_ >= 0) {
        // The offset is saved and the drag state cleared before the action runs, because the
        // action may reload the rows and the repaint must not find a row still displaced.
        const int dx = arrastreX_;
        filaArrastre_ = -1;
        arrastreX_ = 0;
        Q_EMIT sizeHintChanged(indice);
        // A shorter swipe just lets the row spring back without doing anything.
        if (dx <= -umbralQuitar && alAccion) alAccion(Zona::quitar, fila);
        return true;
    }
    // Event positions are relative to the viewport; subtracting the row's corner gives the
    // coordinates zonaEn expects.
    const Zona z = zonaEn(opcion.rect.width(), punto - opcion.rect.topLeft());
    if (z != Zona::nada && alAccion) alAccion(z, fila);
    return true;
}

bool DelegadoFilaCarritoLocal::helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcion,
                                        const QModelIndex&) {
    switch (zonaEn(opcion.rect.width(), evento->pos() - opcion.rect.topLeft())) {
    case Zona::costo: QToolTip::showText(evento->globalPos(), QStringLiteral("Editar costo"), vista); return true;
    case Zona::texto: QToolTip::showText(evento->globalPos(), QStringLiteral("Editar texto"), vista); return true;
    case Zona::quitar: QToolTip::showText(evento->globalPos(), QStringLiteral("Quitar del carrito"), vista); return true;
    case Zona::nada: break;
    }
    // Over the rest of the row, a tooltip left from one of the buttons is taken away.
    QToolTip::hideText();
    return true;
}

// ---------------------------------------------------------------------------------------

namespace {

QPushButton* botonHojaCarrito(const QString& texto, const QString& icono, const QString& nombre, bool lleno) {
    const auto& c = AppTheme::actual().colores;
    // Created without a parent; the layout it is later added to gives it one, and with that an
    // owner.
    auto* b = new QPushButton(iconoMaterial(icono, lleno ? c.onPrimary : c.primary, 18), texto);
    b->setObjectName(nombre);
    b->setProperty("tipo", lleno ? QStringLiteral("lleno") : QStringLiteral("contorno"));
    b->setMinimumHeight(40);
    return b;
}

} // namespace

CarritoLocalBottomSheet::CarritoLocalBottomSheet(QWidget* ventana, ListarArticulosController& controller)
    : DialogoKit(ventana, true)
    , controller_(controller) {
    setObjectName(QStringLiteral("carritoLocalBottomSheet"));
    setAccessibleName(QStringLiteral("Carrito local"));
    const auto& tema = AppTheme::actual();
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("panelHojaCarrito"));
    panel_->setAutoFillBackground(true);
    // The selector names the panel so that its background and rounded corners do not spread to the
    // widgets inside it.
    panel_->setStyleSheet(QStringLiteral("#panelHojaCarrito { background: %1; border-top-left-radius: %2px; "
                                         "border-top-right-radius: %2px; }")
                              .arg(tema.dialogo.fondo.isValid() ? tema.dialogo.fondo.name() : tema.colores.surface.name())
                              .arg(tema.dialogo.radio));
    auto* col = new QVBoxLayout(panel_);
    col->setContentsMargins(16, 8, 16, 16);
    col->setSpacing(8);
    auto* asa = new QFrame;
    asa->setFixedSize(40, 4);
    asa->setStyleSheet(QStringLiteral("background:%1;border-radius:2px;").arg(tema.colores.outlineVariant.name()));
    col->addWidget(asa, 0, Qt::AlignHCenter);
    auto* encabezado = new QHBoxLayout;
    auto* titulo = new QLabel(QStringLiteral("Carrito local"));
    titulo->setProperty("estiloTexto", QStringLiteral("tituloGrande"));
    encabezado->addWidget(titulo, 1);
    auto* vaciar = new QPushButton(QStringLiteral("Vaciar"));
    vaciar->setObjectName(QStringLiteral("btnVaciarCarrito"));
    vaciar->setProperty("tipo", QStringLiteral("texto"));
    // The service is looked up on each click and not captured, and the list is not refreshed here:
    // the change in the cart triggers redibujar_.
    connect(vaciar, &QPushButton::clicked, this, [] {
        if (auto* carrito = buscarSiExiste<CarritoLocalService>()) carrito->vaciar();
    });
    encabezado->addWidget(vaciar);
    col->addLayout(encabezado);

    pila_ = new QStackedWidget;
    auto* vacio = new QLabel(QStringLiteral(u"No hay artículos en carrito"));
    vacio->setObjectName(QStringLiteral("carritoVacio"));
    vacio->setAlignment(Qt::AlignCenter);
    // Page 0 is the empty message and page 1 the rows; redibujar_ selects them by index, so the
    // order of the two addWidget calls matters.
    pila_->addWidget(vacio);

    auto* conFilas = new QWidget;
    auto* cf = new QVBoxLayout(conFilas);
    cf->setContentsMargins(0, 0, 0, 0);
    cf->setSpacing(8);
    vista_ = new QListView;
    vista_->setObjectName(QStringLiteral("filasCarritoLocal"));
    vista_->setFrameShape(QFrame::NoFrame);
    vista_->setSelectionMode(QAbstractItemView::NoSelection);
    vista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    vista_->setMouseTracking(true);
    modelo_ = new ModeloFilasCarrito(vista_);
    // A view does not take ownership of its delegate, so the delegate is made a child of the view
    // to be destroyed with it.
    auto* delegado = new DelegadoFilaCarritoLocal(vista_);
    // Capturing this is sound because the delegate belongs to the list, which belongs to this
    // sheet, so the callback goes away with it.
    delegado->alAccion = [this](DelegadoFilaCarritoLocal::Zona z, const CarritoArticuloResumen& f) {
        switch (z) {
        case DelegadoFilaCarritoLocal::Zona::costo:
            lanzar(controller_.abrirEditorCostoCarrito(f), QStringLiteral("Carrito"));
            break;
        case DelegadoFilaCarritoLocal::Zona::texto:
            lanzar(controller_.abrirEditorTextoCarrito(f), QStringLiteral("Carrito"));
            break;
        case DelegadoFilaCarritoLocal::Zona::quitar:
            if (auto* carrito = buscarSiExiste<CarritoLocalService>()) carrito->eliminarArticulo(f.articulo.idArticulo);
            break;
        case DelegadoFilaCarritoLocal::Zona::nada: break;
        }
    };
    vista_->setModel(modelo_);
    vista_->setItemDelegate(delegado);
    cf->addWidget(vista_, 1);
    lineaItems_ = new QLabel;
    lineaItems_->setObjectName(QStringLiteral("lineaItemsCarrito"));
    cf->addWidget(lineaItems_);
    auto* irVenta = botonHojaCarrito(QStringLiteral("Ir a generar venta"), QStringLiteral("point_of_sale"),
                                     QStringLiteral("btnIrGenerarVentaCarrito"), true);
    connect(irVenta, &QPushButton::clicked, this, [this] { irAGenerarVenta(); });
    cf->addWidget(irVenta);
    auto* fila = new QHBoxLayout;
    auto* txt = botonHojaCarrito(QStringLiteral("TXT proveedor"), QStringLiteral("description"),
                                 QStringLiteral("btnTxtProveedorCarrito"), false);
    connect(txt, &QPushButton::clicked, this, [this] { lanzar(generarTxtProveedor(), QStringLiteral("Carrito")); });
    auto* pedido = botonHojaCarrito(QStringLiteral("Agregar a pedido"), QStringLiteral("add_shopping_cart"),
                                    QStringLiteral("btnAgregarPedidoCarrito"), false);
    connect(pedido, &QPushButton::clicked, this, [this] { lanzar(agregarCarritoAPedido(), QStringLiteral("Carrito")); });
    fila->addWidget(txt, 1);
    fila->addWidget(pedido, 1);
    cf->addLayout(fila);
    etiquetas_ = botonHojaCarrito(QStringLiteral("Imprimir etiquetas"), QStringLiteral("qr_code"),
                                  QStringLiteral("btnImprimirEtiquetasCarrito"), false);
    connect(etiquetas_, &QPushButton::clicked, this, [this] { imprimirEtiquetas(); });
    cf->addWidget(etiquetas_);
    pila_->addWidget(conFilas);
    col->addWidget(pila_, 1);

    auto* fondo = new QVBoxLayout(this);
    fondo->setContentsMargins(0, 0, 0, 0);
    // The stretch takes up the height the panel leaves free and keeps it against the bottom edge.
    fondo->addStretch(1);
    fondo->addWidget(panel_);
    // Comes last because redibujar_ uses the model, the totals label, the labels button and the
    // page stack, which must all exist by then.
    parteReactiva(this, [this] { redibujar_(); });
}

// Returns a reference to the model's own list, which the next redraw replaces; code that suspends
// or closes the sheet should take what it needs first.
const QList<CarritoArticuloResumen>& CarritoLocalBottomSheet::filas() const {
    return modelo_->filas();
}

void CarritoLocalBottomSheet::redibujar_() {
    // Se leen los mapas del carrito para redibujar con cada cambio.
    if (auto* carrito = buscarSiExiste<CarritoLocalService>()) {
        (void)carrito->venta.value();
        (void)carrito->cotizacion.value();
        (void)carrito->config.value();
        (void)carrito->articulos.value();
    }
    // Sums both counts over the rows: one with 2 for sale and 1 quoted plus one with 3 and 0 gives
    // 5 in venta and 1 in documento.
    auto filas = controller_.resumenCarrito();
    int venta = 0;
    int documento = 0;
    for (const auto& f : filas) {
        venta += f.cantidadVenta;
        documento += f.cantidadCotizacion;
    }
    // Must be read before the next line, which moves the list away and leaves it unfit for asking
    // whether it had rows.
    const bool hay = !filas.isEmpty();
    modelo_->ponerFilas(std::move(filas));
    lineaItems_->setText(QStringLiteral("Items en venta: ") + QString::number(venta) +
                         QStringLiteral(" | ya en documento: ") + QString::number(documento));
    etiquetas_->setVisible(puedeEtiquetas());
    pila_->setCurrentIndex(hay ? 1 : 0);
}

QList<DatosEtiquetaArticulo> CarritoLocalBottomSheet::etiquetasDesdeFilas(const QList<CarritoArticuloResumen>& filas) {
    QList<DatosEtiquetaArticulo> r;
    for (const auto& f : filas) {
        DatosEtiquetaArticulo d;
        d.nombre = f.articulo.nombre;
        d.sku = f.articulo.sku;
        d.codigoBarras = f.articulo.codigoBarras;
        // The label carries the article's sale price, not the custom price that the row may be
        // showing.
        d.precio = f.articulo.precioVenta;
        d.idArticulo = f.articulo.idArticulo;
        // An article that is only quoted still gets one label: a quantity of 0 gives 1 copy, 3
        // gives 3 and 900 is cut to 500.
        d.copias = std::clamp(f.cantidadVenta <= 0 ? 1 : f.cantidadVenta, 1, 500);
        r.push_back(d);
    }
    return r;
}

bool CarritoLocalBottomSheet::puedeEtiquetas() {
    auto* s = buscarSiExiste<CapacidadesService>();
    // Without a registered capabilities service the answer is no, so the button stays hidden and
    // imprimirEtiquetas returns at once.
    return s && s->capacidades.value().puedeImprimirEtiquetas();
}

void CarritoLocalBottomSheet::irAGenerarVenta() {
    auto* carrito = buscarSiExiste<CarritoLocalService>();
    // A cart with only quoted pieces is enough to go on; the sheet stays open when both totals add
    // up to nothing.
    if (!carrito || carrito->totalCarritoVenta() + carrito->totalCarritoCotizacion() <= 0) return;
    cerrarCon({});
    // Only a flag travels to the sale screen, not the rows. From here on no member of the sheet is
    // used, as it has just been closed.
    QVariantMap argumentos{{QStringLiteral("importarCarritoArticulos"), true}};
    lanzar(VentasShellNavigation::irACrearVentaConArgumentos(argumentos), QStringLiteral("Carrito"));
}

void CarritoLocalBottomSheet::imprimirEtiquetas() {
    if (!puedeEtiquetas()) return;
    // The list is built before closing because filas() reads the model, which belongs to the
    // sheet.
    const QList<DatosEtiquetaArticulo> lista = etiquetasDesdeFilas(filas());
    cerrarCon({});
    QVariantMap argumentos{{QStringLiteral("etiquetas"), QVariant::fromValue(lista)}};
    if (auto* nav = Navegador::actual()) nav->irA(QStringLiteral("/etiquetas"), argumentos);
}

QCoro::Task<> CarritoLocalBottomSheet::generarTxtProveedor() {
    const QString contenido = VentaPedidoProveedorService::construirContenidoTxtDesdeCarrito(filas());
    // Content made only of blanks or line breaks counts as empty, so the user gets a notice
    // instead of a useless file.
    if (contenido.trimmed().isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Proveedor"),
                            QStringLiteral(u"No hay SKU/SKU proveedor válidos para generar el archivo"));
        co_return;
    }
    // The time in milliseconds keeps one export from taking the name of an earlier one.
    const QString nombre =
        QStringLiteral("pedido_proveedor_carrito_") + QString::number(Reloj::actual().ahoraMs()) + QStringLiteral(".txt");
    auto escritura = VentaDocumentoSalidaService::generarTxtDesdeContenido(contenido, nombre);
    co_await std::move(escritura);
}

QCoro::Task<> CarritoLocalBottomSheet::agregarCarritoAPedido() {
    // A copy is needed because the model's list can be replaced by a redraw while this coroutine
    // is suspended.
    QList<CarritoArticuloResumen> copia = filas();
    if (copia.isEmpty()) co_return;
    auto tarea = agregarCarritoAPedidoConAviso(std::move(copia), this);
    co_await std::move(tarea);
}

QCoro::Task<> CarritoLocalBottomSheet::mostrar(ListarArticulosController& controller, QWidget* context) {
    QWidget* ventana = ventanaParaOverlay(context ? context : controller.contextoVista());
    // With no window to cover, the task ends without showing anything and the caller gets no
    // error.
    if (!ventana) co_return;
    auto* hoja = new CarritoLocalBottomSheet(ventana, controller);
    // The task finishes when the sheet closes, so a caller that awaits it resumes only then.
    co_await DialogoKit::abrirYEsperar(hoja);
}

void CarritoLocalBottomSheet::ajustarAlto_() {
    // In a window 800 high the panel takes 736, leaving 64 px of dimmed background above it that
    // can be clicked to close.
    panel_->setFixedHeight(int(height() * 0.92));
}

void CarritoLocalBottomSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Dims the window behind the panel: 255 * 0.32 is 81.6, rounded to an alpha of 82.
    p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * 0.32)));
}

void CarritoLocalBottomSheet::resizeEvent(QResizeEvent* evento) {
    // The panel height is fixed, so it has to be recalculated on each resize or it would keep the
    // old window's proportion.
    ajustarAlto_();
    DialogoKit::resizeEvent(evento);
}

void CarritoLocalBottomSheet::mousePressEvent(QMouseEvent* evento) {
    // A press on the dimmed area closes the sheet with an empty result; presses on the panel go on
    // to the base class.
    if (!panel_->geometry().contains(evento->position().toPoint())) {
        cerrarCon({});
        return;
    }
    DialogoKit::mousePressEvent(evento);
}

} // namespace nuvra

// La hoja se abre desde la lista y desde el botón de la barra del shell.
static const bool nuvra_hoja_carrito_local = [] {
    ::nuvra::ListarArticulosController::ponerAbrirHojaCarrito(
        [](::nuvra::ListarArticulosController& c) { return ::nuvra::CarritoLocalBottomSheet::mostrar(c); });
    ::nuvra::CarritoLocalBoton::ponerAbrirCarrito([](::nuvra::ListarArticulosController& c) {
        ::nuvra::lanzar(c.abrirCarritoLocal(), QStringLiteral("Carrito"));
    });
    // The value only gives the static something to hold; what matters is that its initialiser has
    // run both registrations at program start. The controller's opener returns the sheet's task so
    // it can be awaited, while the button's launches abrirCarritoLocal and does not wait.
    return true;
}();
