/*
 * Shows the preview of the article chosen in the list and keeps it in step with the controller.
 * The outer widget reads the controller's reactive values, empties its layout and builds a new
 * card, or a placeholder when nothing is chosen. The card receives a snapshot of the article, the
 * display permissions and a set of callbacks, and lays everything out in its constructor;
 * afterwards only a change of width alters it. Gallery, web link and compatible articles come from
 * the hooks in EnlacesArticulos, which are tested before use, so a section whose hook is unset
 * simply does not appear.
 */
#include "modulos/articulos/listar_articulos/widgets/panel_vista_previa_articulo.h"

#include "core/formato/formato_cantidad.h"
#include "core/formato/formato_moneda.h"
#include "core/settings/app_settings_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/texto_copiable.h"
#include "core/ui/texto_resaltado_busqueda.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/articulos/listar_articulos/enlaces_articulos.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/listar_articulos/listar_articulos_pantalla.h"
#include "modulos/articulos/listar_articulos/widgets/chips_etiquetas.h"
#include "modulos/articulos/listar_articulos/widgets/descripcion_vista_previa.h"
#include "services/capacidades_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace nuvra {

namespace {

// El texto con lo buscado en negrita y color primario (HTML escapado).
QString htmlResaltadoVistaPrevia(const QString& consulta, const QString& texto) {
    const QString primario = AppTheme::actual().colores.primary.name();
    QString html;
    // Marks where the text already emitted ends. In "Cable USB" with a span at inicio 6 and largo
    // 3, the loop emits "Cable " plain, "USB" inside the span tag, and leaves desde at 9, so the
    // tail added after the loop is empty. With no spans the whole text goes out through that tail.
    // The spans must come in ascending order without overlapping, because each plain stretch is
    // measured from the end of the previous one.
    int desde = 0;
    for (const TramoResaltado& t : tramosResaltados(consulta, texto)) {
        // Each piece is escaped after it is cut. Escaping the whole text first would lengthen it
        // ("&" becomes "&amp;") and the span offsets would no longer fit.
        html += texto.mid(desde, t.inicio - desde).toHtmlEscaped();
        html += QStringLiteral("<span style=\"font-weight:800;color:%1\">").arg(primario) +
                texto.mid(t.inicio, t.largo).toHtmlEscaped() + QStringLiteral("</span>");
        desde = t.inicio + t.largo;
    }
    html += texto.mid(desde).toHtmlEscaped();
    return html;
}

// Builds one label of the preview. What is drawn (texto) and what is handed over as valor are
// separate, so a caller can show "SKU: " before the code and still pass the bare code. The
// caller's layout takes ownership of the returned label.
TextoCopiable* copiableVistaPrevia(const QString& consulta, const QString& texto, const QString& etiqueta,
                                   const QString& valor, const QString& clave, bool resaltar, int lineas) {
    auto* t = new TextoCopiable(texto, etiqueta, valor, clave);
    if (resaltar) {
        // The format is fixed by hand because a text without matches carries entities but no tags,
        // and Qt's automatic detection could take it for plain text and show "&amp;" literally.
        t->setTextFormat(Qt::RichText);
        t->setText(htmlResaltadoVistaPrevia(consulta, texto));
    }
    t->setWordWrap(lineas > 1);
    // Caps the height of wrapped labels: with a line spacing of 16 and 6 lines the limit is 16 × 6
    // + 4 = 100 pixels. Single-line labels neither wrap nor get a cap.
    if (lineas > 1) t->setMaximumHeight(t->fontMetrics().lineSpacing() * lineas + 4);
    return t;
}

} // namespace

// The 28 is the sum of the left and right margins of 14 that the constructor gives the root
// layout, so within the limits the carousel is as tall as it is wide. A panel of 300 gives 272,
// one of 150 stays at 140 and one of 400 stops at 340.
int PanelDetalleArticuloTablet::altoCarrusel(int anchoPanel) {
    return std::clamp(anchoPanel - 28, 140, 340);
}

// Lays out the card once: a scroll area with the content, and below it the row of actions, which
// stays in sight however long the content is. Later changes in the article are not picked up here;
// PanelVistaPreviaArticulo replaces the whole card instead.
PanelDetalleArticuloTablet::PanelDetalleArticuloTablet(Datos datos, QWidget* parent)
    : QFrame(parent), d_(std::move(datos)) {
    setObjectName(QStringLiteral("panelDetalleArticuloTablet"));
    setProperty("tarjeta", true);
    const TemaApp& t = AppTheme::actual();
    // Refers to the member and not to the parameter, whose contents have already been moved into
    // d_.
    const ArticuloListaItem& a = d_.articulo;
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(14, 14, 14, 14);
    raiz->setSpacing(8);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("panel-detalle-scroll-vertical"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* contenido = new QWidget;
    auto* col = new QVBoxLayout(contenido);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // QScrollArea needs the content to have its layout before setWidget, otherwise the content
    // would not become visible; widgets added to that layout later are fine.
    scroll->setWidget(contenido);
    raiz->addWidget(scroll, 1);

    const EnlacesArticulos& enlaces = EnlacesArticulos::actuales();
    const QStringList urls = a.urlsGaleria();
    if (enlaces.crearGaleriaCarrusel) {
        // The viewer, the title and the addresses are copied into the callback because it runs
        // long after these local variables are gone.
        const auto visor = enlaces.mostrarVisorGaleria;
        const QString titulo = a.nombre;
        carrusel_ = enlaces.crearGaleriaCarrusel(
            a, urls, altoCarrusel(width()),
            [visor, titulo, urls](int indice) {
                if (visor) lanzar(visor(indice, titulo, urls), QStringLiteral("GaleriaArticuloVisorCompleto"));
            },
            contenido);
        // The hook may also return null. carrusel_ then keeps its null value and ajustarAncho_
        // skips the height.
        if (carrusel_) {
            carrusel_->setObjectName(QStringLiteral("galeria-panel-%1-%2").arg(a.idArticulo).arg(urls.size()));
            // The badge is a child of the carousel outside any layout, so it floats over the
            // photos at the fixed position set by move.
            auto* insignia = new QLabel(QStringLiteral("Vista previa"), carrusel_);
            insignia->setObjectName(QStringLiteral("insigniaVistaPrevia"));
            insignia->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:8px;padding:2px 8px;"
                                                   "font-size:11px;font-weight:600;")
                                        .arg(t.colores.primaryContainer.name(), t.colores.onPrimaryContainer.name()));
            insignia->move(8, 8);
            col->addWidget(carrusel_);
            col->addSpacing(10);
        }
    }

    col->addWidget(copiableVistaPrevia(d_.consulta, a.nombre, QStringLiteral("Nombre"), a.nombre,
                                       QStringLiteral("copiar-nombre-vista-previa"), true, 6));
    // The label is looked up by object name, which works as long as TextoCopiable uses its clave
    // for that; if nothing is found the name just stays without bold.
    if (auto* nombre = contenido->findChild<QLabel*>(QStringLiteral("copiar-nombre-vista-previa"))) {
        QFont f = nombre->font();
        f.setBold(true);
        nombre->setFont(f);
    }
    col->addSpacing(6);
    // The highlight is computed over the text with its prefix, so the offsets match what is drawn.
    col->addWidget(copiableVistaPrevia(d_.consulta, QStringLiteral("SKU: ") + a.sku, QStringLiteral("SKU"), a.sku,
                                       QStringLiteral("copiar-sku-vista-previa"), true, 1));
    // Needs both the permission and a value; a key made only of spaces counts as absent and leaves
    // no gap, since the spacing is added inside the condition. The barcode below follows the same
    // rule without the permission.
    if (d_.mostrarClaveProveedor && !a.skuProveedor.trimmed().isEmpty()) {
        col->addSpacing(4);
        col->addWidget(copiableVistaPrevia(d_.consulta, QStringLiteral("Clave proveedor: ") + a.skuProveedor,
                                           QStringLiteral("Clave proveedor"), a.skuProveedor,
                                           QStringLiteral("copiar-clave-proveedor-vista-previa"), true, 2));
    }
    if (!a.codigoBarras.trimmed().isEmpty()) {
        col->addSpacing(4);
        col->addWidget(copiableVistaPrevia(d_.consulta, QStringLiteral(u"Código de barras: ") + a.codigoBarras,
                                           QStringLiteral(u"Código de barras"), a.codigoBarras,
                                           QStringLiteral("copiar-codigo-barras-vista-previa"), true, 1));
    }
    if (enlaces.crearLinkWebArticulo) {
        if (QWidget* link = enlaces.crearLinkWebArticulo(a, contenido)) col->addWidget(link);
    }
    col->addSpacing(4);

    auto* cifras = new QWidget;
    auto* filaCifras = new FilaAjustable(cifras, 12);
    filaCifras->setContentsMargins(0, 0, 0, 0);
    // Captures by reference, which is valid because it is only called inside this constructor. It
    // passes an empty query and no highlight, so the figures remain plain text.
    const auto cifra = [&](const QString& texto, const QString& etiqueta, const QString& valor, const QString& clave) {
        auto* l = copiableVistaPrevia({}, texto, etiqueta, valor, clave, false, 1);
        l->setStyleSheet(QStringLiteral("font-size:12px;font-weight:600;"));
        filaCifras->addWidget(l);
    };
    cifra(textoPrecioConIva(QStringLiteral("Precio"), a.precioVenta, 2), QStringLiteral("Precio c/IVA"),
          formatoMoneda(agregarIvaPrecio(a.precioVenta), {.decimales = 2}), QStringLiteral("copiar-precio-vista-previa"));
    // When the cost is hidden its label is not created at all, so no widget of the card holds the
    // figure.
    if (!d_.ocultarCosto)
        cifra(textoPrecioConIva(QStringLiteral("Costo"), a.precioCompra, 2), QStringLiteral("Costo c/IVA"),
              formatoMoneda(agregarIvaPrecio(a.precioCompra), {.decimales = 2}), QStringLiteral("copiar-costo-vista-previa"));
    // A service shows "Sin inventario" whatever number its stock holds, and that same text is
    // passed as valor.
    const QString stock = a.esServicio ? QStringLiteral("Sin inventario") : formatoCantidadStock(a.stock);
    cifra(QStringLiteral("Stock: ") + stock, QStringLiteral("Stock"), stock, QStringLiteral("copiar-stock-vista-previa"));
    auto* pedido = new QToolButton;
    pedido->setObjectName(QStringLiteral("btnAgregarAPedidoVistaPrevia"));
    pedido->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    pedido->setIcon(iconoMaterial(QStringLiteral("local_shipping"), t.colores.primary, 16));
    pedido->setText(QStringLiteral("A pedido"));
    pedido->setToolTip(QStringLiteral("Agregar a pedido a proveedor"));
    pedido->setAutoRaise(true);
    // The callback is tested at the moment of the click, since Datos may leave it empty; the
    // button then does nothing. The three buttons at the foot work the same way.
    connect(pedido, &QToolButton::clicked, this, [this] {
        if (d_.onAgregarAPedido) d_.onAgregarAPedido();
    });
    filaCifras->addWidget(pedido);
    col->addWidget(cifras);

    // Asks first whether there are visible labels, so that an article without them adds neither
    // the chips nor their spacing.
    if (!ChipsEtiquetasArticulo::visibles(a.etiquetas).isEmpty()) {
        col->addSpacing(8);
        const auto filtrar = d_.alFiltrarEtiqueta;
        col->addWidget(new ChipsEtiquetasArticulo(
            a.etiquetas, true,
            [filtrar](const EtiquetaArticulo& e) {
                if (filtrar) filtrar(e.idEtiqueta);
            },
            d_.etiquetaSeleccionada));
    }
    col->addSpacing(8);
    auto* descripcion = new DescripcionVistaPreviaExpandible(a);
    descripcion->setObjectName(QStringLiteral("desc-%1").arg(a.idArticulo));
    col->addWidget(descripcion);

    if (enlaces.crearSeccionCompatibles) {
        const auto agregar = d_.onAgregarCompatible;
        QWidget* compatibles = enlaces.crearSeccionCompatibles(
            a, d_.catalogo, d_.idsRelacionados, {},
            [agregar](ArticuloListaItem x) {
                if (agregar) agregar(x);
            },
            contenido);
        // The heading is created only once the section exists, so it never stands alone above
        // nothing.
        if (compatibles) {
            auto* titulo = new QLabel(QStringLiteral("Compatible con este producto"));
            titulo->setProperty("estiloTexto", QStringLiteral("tituloPequeno"));
            col->addSpacing(8);
            col->addWidget(titulo);
            col->addWidget(compatibles);
        }
    }
    // Absorbs the spare height, keeping short content against the top instead of spreading it out.
    col->addStretch(1);

    auto* acciones = new QHBoxLayout;
    acciones->setSpacing(6);
    auto* carrito = new QPushButton(iconoMaterial(QStringLiteral("add_shopping_cart"), t.colores.onPrimary, 20), QString());
    carrito->setObjectName(QStringLiteral("agregarCarritoVistaPrevia"));
    carrito->setToolTip(QStringLiteral("Agregar al carrito"));
    carrito->setProperty("tipo", QStringLiteral("lleno"));
    auto* compartir = new QPushButton(iconoMaterial(QStringLiteral("share"), t.colores.primary, 20), QString());
    compartir->setObjectName(QStringLiteral("compartirVistaPrevia"));
    compartir->setToolTip(QStringLiteral("Compartir"));
    compartir->setProperty("tipo", QStringLiteral("contorno"));
    botonDetalle_ = new QPushButton(iconoMaterial(QStringLiteral("open_in_new"), t.colores.primary, 20), QString());
    botonDetalle_->setObjectName(QStringLiteral("verDetalleVistaPrevia"));
    botonDetalle_->setToolTip(QStringLiteral("Ver detalle completo"));
    botonDetalle_->setProperty("tipo", QStringLiteral("contorno"));
    // The equal stretch gives the three buttons the same share of the row, which the calculation
    // in ajustarAncho_ takes for granted. Turning off autoDefault keeps Enter from pressing one of
    // them if the panel sits inside a dialog.
    for (QPushButton* b : {carrito, compartir, botonDetalle_}) {
        b->setMinimumHeight(48);
        b->setAutoDefault(false);
        acciones->addWidget(b, 1);
    }
    connect(carrito, &QPushButton::clicked, this, [this] {
        if (d_.onAgregarCarrito) d_.onAgregarCarrito();
    });
    connect(compartir, &QPushButton::clicked, this, [this] {
        if (d_.onCompartir) d_.onCompartir();
    });
    connect(botonDetalle_, &QPushButton::clicked, this, [this] {
        if (d_.onVerDetalle) d_.onVerDetalle();
    });
    raiz->addLayout(acciones);
    // Gives the carousel and the button a first state with the provisional width; resizeEvent
    // repeats the adjustment with the real one.
    ajustarAncho_(width());
}

void PanelDetalleArticuloTablet::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    ajustarAncho_(e->size().width());
}

void PanelDetalleArticuloTablet::ajustarAncho_(int ancho) {
    if (carrusel_) carrusel_->setFixedHeight(altoCarrusel(ancho));
    if (botonDetalle_) {
        // Los tres botones se reparten el ancho. La palabra va solo si el botón, medido con la
        // letra y los márgenes de la hoja de estilo, la deja entera; si no, queda el ícono (el
        // texto completo va en la ayuda).
        const int anchoBoton = std::max(0, (ancho - 28 - 12) / 3);
        // Applies the style sheet before measuring, since its font and padding change sizeHint. In
        // the width above, 28 is the side margins and 12 the two gaps of 6: a panel of 352 leaves
        // (352 − 28 − 12) / 3 = 104 per button.
        botonDetalle_->ensurePolished();
        // The word goes in first because sizeHint measures the current text. Trying it on every
        // pass also lets it come back when the panel widens again.
        botonDetalle_->setText(QStringLiteral("Detalle"));
        if (ancho < 300 || botonDetalle_->sizeHint().width() > anchoBoton) botonDetalle_->setText(QString());
    }
}

PanelVistaPreviaArticulo::PanelVistaPreviaArticulo(QWidget* parent)
    : QWidget(parent), c_(buscarSiExiste<ListarArticulosController>()) {
    setObjectName(QStringLiteral("panelVistaPreviaArticuloContenido"));
    capa_ = new QVBoxLayout(this);
    capa_->setContentsMargins(0, 0, 0, 0);
    // Without a registered controller the widget stays empty and no reactive part is set up.
    if (!c_) return;
    parteReactiva(this, [this] { reconstruir_(); });
}

void PanelVistaPreviaArticulo::reconstruir_() {
    // The pointer is checked again because the controller can be destroyed between one rebuild and
    // the next.
    if (!c_) return;
    // The reads that follow discard their values: they are made for the reactive part, so that a
    // change in any of them runs this method again. They come before the early return so that they
    // also count while no article is chosen.
    auto& c = *c_;
    (void)c.versionCatalogo.value();
    (void)c.idsRelacionadosSeleccionado.value();
    (void)c.idArticuloSeleccionado.value();
    (void)c.articulos.value();
    (void)c.etiquetasFiltroAplicadas.value();
    const QString consulta = c.consultaBusquedaVisible();
    // takeAt hands over the layout item, which must be deleted here, but not its widget. The
    // widget is released with deleteLater because the rebuild can start from a click inside the
    // old card, whose handler is still running.
    while (QLayoutItem* it = capa_->takeAt(0)) {
        if (QWidget* w = it->widget()) w->deleteLater();
        delete it;
    }
    const std::optional<ArticuloListaItem> elegido = c.articuloSeleccionadoPanel();
    if (!elegido) {
        auto* vacio = new QLabel(QStringLiteral(u"Selecciona un artículo"));
        vacio->setObjectName(QStringLiteral("textoSinArticuloVistaPrevia"));
        vacio->setAlignment(Qt::AlignCenter);
        capa_->addWidget(vacio, 1);
        return;
    }
    // The callbacks hold a guarded pointer to the controller and their own copy of the article.
    // They do nothing once the controller is gone, and they act on the article the card shows even
    // if the selection has moved on.
    QPointer<ListarArticulosController> cp = c_;
    const ArticuloListaItem a = *elegido;
    PanelDetalleArticuloTablet::Datos d;
    d.articulo = a;
    d.consulta = consulta;
    d.ocultarCosto = ListarArticulosPantalla::ocultarCostoLista();
    d.mostrarClaveProveedor = ListarArticulosPantalla::mostrarClaveProveedorLista();
    d.catalogo = c.catalogoFusionadoConPaginaActual();
    d.idsRelacionados = c.idsRelacionadosSeleccionado.value();
    d.onVerDetalle = [cp, a] {
        if (cp) lanzar(cp->abrirDetalleArticulo(a), QStringLiteral("PanelVistaPreviaArticulo"));
    };
    d.onCompartir = [cp, a] {
        if (cp) lanzar(cp->compartirArticulo(a), QStringLiteral("PanelVistaPreviaArticulo"));
    };
    d.onAgregarCarrito = [cp, a] {
        if (cp) cp->agregarAlCarrito(a, DestinoCarrito::venta);
    };
    d.onAgregarAPedido = [cp, a] {
        if (cp) lanzar(cp->mostrarAgregarAPedidoProveedor(a), QStringLiteral("PanelVistaPreviaArticulo"));
    };
    d.onSeleccionarCompatible = [cp](const ArticuloListaItem& x) {
        if (cp) cp->seleccionarArticuloParaPanel(x.idArticulo);
    };
    d.onAgregarCompatible = [cp](const ArticuloListaItem& x) {
        if (cp) cp->agregarAlCarrito(x, DestinoCarrito::venta);
    };
    // With the controller gone, no label counts as selected.
    d.etiquetaSeleccionada = [cp](qint64 id) { return cp && cp->etiquetaFiltroEstaSeleccionada(id); };
    d.alFiltrarEtiqueta = [cp](qint64 id) {
        if (cp) cp->filtrarPorEtiquetaDesdeChip(id);
    };
    // Must be built before d is moved on the next line, because it reads the sizes of its lists.
    // Article 15 with 3 related ids and a catalogue of 120 gives "panel-15-3-120".
    clave_ = QStringLiteral("panel-%1-%2-%3").arg(a.idArticulo).arg(d.idsRelacionados.size()).arg(d.catalogo.size());
    auto* panel = new PanelDetalleArticuloTablet(std::move(d));
    panel->setProperty("clave", clave_);
    capa_->addWidget(panel, 1);
}

} // namespace nuvra
