/*
 * Builds the article list screen and keeps it in step with its controller, which owns the search,
 * the filters and the paging. The widgets are made once; their signals call the controller, and
 * reactive parts refresh the search box, header, chips, list and paging bar from its values. The
 * window width is the second input: it is stored and the pieces that depend on it are refreshed by
 * hand, with changes at 768 and 980 pixels. The screen can stand alone, with title bar and cart
 * overlay, or be embedded with just its body. Without a registered controller it stays empty, so
 * the controller must be registered before the screen is created. The closing lines offer both
 * forms, one as a route and the other to the sales shell.
 */
#include "modulos/articulos/listar_articulos/listar_articulos_pantalla.h"

#include "core/auth/app_capacidades.h"
#include "core/settings/app_settings_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/ancho_ventana.h"
#include "core/ui/app_barra_paginacion.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/articulo_lista_skeleton.h"
#include "core/ui/boton_icono.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/articulos/carrito_local_fab_overlay.h"
#include "modulos/articulos/listar_articulos/listar_articulos_binding.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/listar_articulos/widgets/buscador_articulos.h"
#include "modulos/articulos/listar_articulos/widgets/busquedas_recientes_articulos.h"
#include "modulos/articulos/listar_articulos/widgets/filtros_etiquetas_movil.h"
#include "modulos/articulos/listar_articulos/widgets/filtros_etiquetas_sidebar.h"
#include "modulos/articulos/listar_articulos/widgets/panel_vista_previa_articulo.h"
#include "modulos/articulos/listar_articulos/widgets/lista_articulos_contenido.h"
#include "modulos/articulos/services/carrito_local_service.h"
#include "modulos/home/home_controller.h"
#include "modulos/ventas/shell/ventas_shell_piezas.h"
#include "routes/app_pages.h"
#include "services/capacidades_service.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// Desde este ancho la lista deja sitio al panel explicativo de la izquierda.
constexpr int kAnchoPanelListaArticulos = 1440;

// Las capacidades del usuario: las del servicio, si no la copia del inicio, si no ninguna.
std::optional<AppCapacidades> capacidadesListaArticulos() {
    if (auto* s = buscarSiExiste<CapacidadesService>()) return s->capacidades.value();
    if (auto* h = buscarSiExiste<HomeController>()) return h->capacidades.value();
    // Callers treat an empty answer as no permission: cost and supplier key stay hidden and the
    // add action of the title bar is not created.
    return std::nullopt;
}

// The chip is born checkable, with its mark taken from the state at the time the bar is rebuilt.
// Chips that act as plain buttons, such as order and price, switch that off afterwards.
QPushButton* chipListaArticulos(const QString& texto, const QString& nombre, bool marcado, QWidget* padre) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setProperty("tipo", QStringLiteral("chip"));
    b->setCheckable(true);
    b->setChecked(marcado);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(28);
    return b;
}

QFrame* separadorVerticalLista(QWidget* padre) {
    auto* s = new QFrame(padre);
    s->setProperty("divisor", QStringLiteral("vertical"));
    s->setFixedSize(1, 20);
    return s;
}

// Una fila que se desplaza a lo ancho, del alto dado.
QScrollArea* filaDesplazableLista(QWidget* contenido, int alto, QWidget* padre) {
    auto* s = new QScrollArea(padre);
    s->setFrameShape(QFrame::NoFrame);
    // El contenido toma su ancho natural y la fila se desplaza cuando no cabe.
    s->setWidgetResizable(false);
    s->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    s->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lugar para la barra de desplazamiento bajo los chips.
    s->setFixedHeight(alto + 14);
    // The scroll area becomes the owner of the content. As it does not resize it, whoever changes
    // the chips must call adjustSize on the content. A row asked for at 32 pixels ends up 46 high,
    // with the 14 for the bar.
    s->setWidget(contenido);
    s->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    // Has to come after setWidget, which turns the automatic background fill of the content on.
    contenido->setAutoFillBackground(false);
    return s;
}

// Empties the row for a rebuild. Layout items are deleted at once, but widgets wait for the event
// loop: the rebuild may come from a click on one of these very chips, whose signal is still being
// delivered.
void vaciarFilaLista(QHBoxLayout* fila) {
    while (auto* item = fila->takeAt(0)) {
        if (auto* w = item->widget()) w->deleteLater();
        delete item;
    }
}

} // namespace

ListarArticulosPantalla::ListarArticulosPantalla(std::optional<bool> embebido, QWidget* parent)
    : QWidget(parent)
    , embebido_(embebido) {
    setObjectName(QStringLiteral("listarArticulosPantalla"));
    raiz_ = new QVBoxLayout(this);
    raiz_->setContentsMargins(0, 0, 0, 0);
    raiz_->setSpacing(0);
    c_ = buscarSiExiste<ListarArticulosController>();
    // Nothing else is built without a controller, so the widget pointers have no widgets behind
    // them. That is why the methods below test c_ before touching any widget.
    if (!c_) return;
    c_->fijarContextoVista(this);
    construir_();
    // Connected after construir_, because aplicarAncho_ works on the body, the panels and the list
    // created there.
    alCambiarAnchoVentana(this, [this](int w) { aplicarAncho_(w); });
}

// The cost is shown only if the user's capabilities allow it and the setting is on. A missing
// settings service counts as on, missing capabilities as a refusal: with no capabilities and the
// setting on, the inner condition is false and the answer is true, hidden.
bool ListarArticulosPantalla::ocultarCostoLista() {
    const auto caps = capacidadesListaArticulos();
    auto* ajustes = buscarSiExiste<AppSettingsService>();
    const bool ajuste = ajustes ? ajustes->verPrecioCompraArticulos.value() : true;
    return !(caps && caps->verPrecioCompra() && ajuste);
}

// Same two conditions as for the cost but with the opposite sense: true means show. Mind the
// difference when passing both to the delegate.
bool ListarArticulosPantalla::mostrarClaveProveedorLista() {
    const auto caps = capacidadesListaArticulos();
    auto* ajustes = buscarSiExiste<AppSettingsService>();
    const bool ajuste = ajustes ? ajustes->verSkuProveedorArticulos.value() : true;
    return caps && caps->verProveedor() && ajuste;
}

// Builds from the inside out: the column, then the area that sets it between labels and preview,
// then the margin, and last the body, which depends on whether the screen is embedded. Pieces
// created without a parent get one when they enter a layout or a container.
void ListarArticulosPantalla::construir_() {
    // La columna: cabecera, lista y paginación.
    columna_ = new QWidget;
    auto* col = new QVBoxLayout(columna_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* filaCabecera = new QHBoxLayout;
    filaCabecera->setSpacing(6);
    botonMenuEtiquetas_ = new BotonIcono(QStringLiteral("menu"), QStringLiteral("Mostrar menú de etiquetas"),
                                         QStringLiteral("menu-hamburguesa-etiquetas"));
    connect(botonMenuEtiquetas_, &QToolButton::clicked, this, [this] {
        if (c_) c_->alternarPanelEtiquetas();
    });
    filaCabecera->addWidget(botonMenuEtiquetas_);
    buscador_ = new BuscadorArticulos;
    buscador_->setObjectName(QStringLiteral("buscadorArticulos"));
    filaCabecera->addWidget(buscador_, 1);
    botonVistaCompacta_ = new BotonIcono(QStringLiteral("grid_view"), QStringLiteral("Vista compacta"),
                                         QStringLiteral("botonVistaCompacta"));
    connect(botonVistaCompacta_, &QToolButton::clicked, this, [this] {
        if (c_) lanzar(c_->alternarVistaCompacta(), QStringLiteral("ListarArticulos"));
    });
    filaCabecera->addWidget(botonVistaCompacta_);
    col->addLayout(filaCabecera);

    // El cuadro de búsqueda: lo escrito, lo confirmado y las sugerencias.
    // Lo que el campo repite del controlador (al aplicar una búsqueda) no es una tecla.
    connect(buscador_, &BuscadorArticulos::textoCambiado, this, [this](const QString& t) {
        if (c_ && t != c_->textoBuscador.value()) c_->cambiarBusqueda(t);
    });
    connect(buscador_, &BuscadorArticulos::buscar, this, [this](const QString& t) {
        if (!c_) return;
        // Must precede the confirmation, which takes no argument and searches for whatever
        // textoBuscador holds.
        c_->textoBuscador = t;
        c_->confirmarBusquedaDesdeCampo();
    });
    connect(buscador_, &BuscadorArticulos::incluirDescripcionCambiada, this, [this](bool v) {
        if (c_) c_->cambiarBuscarEnDescripcion(v);
    });
    connect(buscador_, &BuscadorArticulos::fraseElegida, this, [this](const QString& f) {
        if (c_) c_->aplicarFraseSugerida(f);
    });
    connect(buscador_, &BuscadorArticulos::productoElegido, this, [this](const ArticuloListaItem& a) {
        if (c_) c_->aplicarProductoSugerido(a);
    });
    connect(buscador_, &BuscadorArticulos::agregarAlCarrito, this, [this](const ArticuloListaItem& a) {
        if (!c_) return;
        const bool ok = c_->agregarAlCarrito(a, DestinoCarrito::venta);
        // The animation is announced whatever the result; the flash of the bar needs a true answer
        // from agregarAlCarrito.
        c_->notificarAnimacionCarritoAgregado();
        if (ok) c_->destellarAppBarCarritoAgregado();
    });
    connect(buscador_, &BuscadorArticulos::buscarPorImagen, this, [this] {
        lanzar(buscarPorImagen_(), QStringLiteral("ListarArticulosPantalla.buscarPorImagen"));
    });
    connect(buscador_, &BuscadorArticulos::escanear, this,
            [this] { lanzar(escanearCodigo_(), QStringLiteral("ListarArticulosPantalla.escanearCodigo")); });
    connect(buscador_, &BuscadorArticulos::limpiar, this, [this] {
        if (!c_) return;
        // Field, stored text and applied search are emptied together. If textoBuscador kept the
        // old text, the reactive part below could write it back into the field.
        buscador_->campo()->clear();
        c_->textoBuscador = QString();
        c_->aplicarBusquedaInmediata(QString());
    });
    parteReactiva(buscador_, [this] {
        if (!c_) return;
        const QString texto = c_->textoBuscador.value();
        // Written only when different: setText sends the cursor to the end, which would disturb
        // someone correcting the middle of a word.
        if (buscador_->campo()->text() != texto) buscador_->campo()->setText(texto);
        buscador_->setIncluirDescripcion(c_->buscarEnDescripcion.value());
        buscador_->setBuscandoImagen(c_->buscandoPorImagen.value());
        // The text travels along with the suggestions in one structure, so the box receives the
        // query and its results in a single call.
        SugerenciasBuscador s;
        s.consulta = texto;
        s.frases = c_->frasesSugeridas.value();
        s.producto = c_->productoSugerido.value();
        s.productosPorFrase = c_->productosSugeridosPorFrase.value();
        buscador_->setSugerencias(s);
    });

    // Las búsquedas recientes tienen su lugar bajo el campo.
    auto* recientes = new QWidget;
    recientes->setObjectName(QStringLiteral("lugarBusquedasRecientes"));
    {
        auto* capa = new QVBoxLayout(recientes);
        capa->setContentsMargins(0, 0, 0, 0);
        capa->addWidget(new BusquedasRecientesArticulos);
    }
    col->addWidget(recientes);

    resumen_ = new QLabel;
    resumen_->setObjectName(QStringLiteral("resumenListaArticulos"));
    resumen_->setProperty("estiloTexto", QStringLiteral("etiquetaMediana"));
    // With the automatic format a QLabel would draw text that looks like markup as rich text; this
    // shows it letter by letter.
    resumen_->setTextFormat(Qt::PlainText);
    col->addWidget(resumen_);

    chipsActivos_ = new QWidget;
    chipsActivos_->setObjectName(QStringLiteral("filtrosActivosChips"));
    filaChipsActivos_ = new QHBoxLayout(chipsActivos_);
    filaChipsActivos_->setContentsMargins(0, 0, 0, 0);
    filaChipsActivos_->setSpacing(2);
    // The scroll area is kept in a member because the whole row is hidden when no filter is
    // active. Hiding just the chips would leave its 46 pixels of height empty.
    filaFiltrosActivos_ = filaDesplazableLista(chipsActivos_, 32, this);
    filaFiltrosActivos_->setObjectName(QStringLiteral("filaFiltrosActivos"));
    col->addWidget(filaFiltrosActivos_);
    col->addSpacing(8);

    barraFiltros_ = new QWidget;
    barraFiltros_->setObjectName(QStringLiteral("filtrosBarraArticulos"));
    filaBarraFiltros_ = new QHBoxLayout(barraFiltros_);
    filaBarraFiltros_->setContentsMargins(0, 0, 0, 0);
    filaBarraFiltros_->setSpacing(6);
    col->addWidget(filaDesplazableLista(barraFiltros_, 32, this));
    col->addSpacing(10);

    // La lista.
    pilaLista_ = new QStackedWidget;
    // 88 is the row height of the detailed view. actualizarLista_ replaces this skeleton with one
    // of 56 when the compact view is in use.
    esqueleto_ = new ArticuloListaSkeleton(6, 88);
    esqueleto_->setObjectName(QStringLiteral("esqueletoListaArticulos"));
    // The stack has three pages: skeleton, empty notice and list. The skeleton goes in first, and
    // its replacement is later inserted at that same index 0.
    pilaLista_->addWidget(esqueleto_);

    vacia_ = new QWidget;
    vacia_->setObjectName(QStringLiteral("listaArticulosVacia"));
    auto* cv = new QVBoxLayout(vacia_);
    cv->addStretch(1);
    auto* icono = new QLabel;
    icono->setAlignment(Qt::AlignCenter);
    icono->setPixmap(iconoMaterial(QStringLiteral("inventory_2"), AppTheme::actual().colores.onSurfaceVariant, 64)
                         .pixmap(64, 64));
    cv->addWidget(icono);
    textoVacia_ = new QLabel;
    textoVacia_->setObjectName(QStringLiteral("textoListaVacia"));
    textoVacia_->setAlignment(Qt::AlignCenter);
    textoVacia_->setWordWrap(true);
    cv->addWidget(textoVacia_);
    auto* limpiar = new QPushButton(iconoMaterial(QStringLiteral("filter_alt_off"), AppTheme::actual().colores.primary, 18),
                                    QStringLiteral("Limpiar filtros"));
    limpiar->setObjectName(QStringLiteral("botonLimpiarFiltrosVacia"));
    limpiar->setProperty("tipo", QStringLiteral("contorno"));
    connect(limpiar, &QPushButton::clicked, this, [this] {
        if (c_) c_->limpiarFiltros();
    });
    botonLimpiarVacia_ = limpiar;
    cv->addWidget(limpiar, 0, Qt::AlignCenter);
    auto* agregar = new QPushButton(iconoMaterial(QStringLiteral("add"), AppTheme::actual().colores.onPrimary, 18),
                                    QStringLiteral(u"Agregar artículo"));
    agregar->setObjectName(QStringLiteral("botonAgregarArticuloVacia"));
    agregar->setProperty("tipo", QStringLiteral("lleno"));
    connect(agregar, &QPushButton::clicked, this, [this] {
        if (c_) lanzar(c_->mostrarAgregarArticulo(), QStringLiteral("ListarArticulos"));
    });
    botonAgregarVacia_ = agregar;
    cv->addWidget(agregar, 0, Qt::AlignCenter);
    cv->addStretch(1);
    pilaLista_->addWidget(vacia_);

    vista_ = new VistaListaArticulos;
    // The view does not take ownership of its model or its delegate, so both are given the view as
    // parent and are destroyed with it.
    modelo_ = new ModeloListaArticulos(vista_);
    delegado_ = new DelegadoArticuloListTile(vista_);
    vista_->setModel(modelo_);
    vista_->setItemDelegate(delegado_);
    vista_->alTirarParaRecargar = [this] {
        if (c_) lanzar(c_->recargarPaginaActual(), QStringLiteral("ListarArticulos"));
    };
    // The delegate asks through these functions instead of keeping copies, so quantities and
    // highlight reflect the controller's state at the time of asking. They must stay cheap, and
    // they have an answer for when there is no controller: 0 or false.
    delegado_->opciones.enCarrito = [this](qint64 id) { return c_ ? c_->totalEnCarritoPorArticulo(id) : 0; };
    delegado_->opciones.mejorCoincidencia = [this](const ArticuloListaItem& a) {
        return c_ && c_->esMejorCoincidenciaDestacada(a);
    };
    // Only the id is handed on; alAccionRenglon_ looks the article up again in the model. The
    // action travels as an int and is turned back into its enumeration there.
    delegado_->opciones.alAccion = [this](AccionTileArticulo accion, const ArticuloListaItem& a) {
        alAccionRenglon_(int(accion), a.idArticulo);
    };
    delegado_->opciones.alMantener = [this](const ArticuloListaItem& a) {
        if (c_) c_->mostrarSelectorCantidadRapida(a);
    };
    delegado_->opciones.alDeslizar = [this](const ArticuloListaItem& a, bool haciaDerecha) {
        if (!c_) return;
        // Swiping right adds the article to the sale, swiping left shares it.
        if (haciaDerecha)
            c_->agregarAlCarrito(a, DestinoCarrito::venta);
        else
            lanzar(c_->compartirArticulo(a), QStringLiteral("ListarArticulos"));
    };
    pilaLista_->addWidget(vista_);
    col->addWidget(pilaLista_, 1);

    // Starts with empty data; actualizarPaginacion_ supplies the pages and the button actions.
    paginacion_ = new AppBarraPaginacion(AppBarraPaginacion::Datos{});
    paginacion_->setObjectName(QStringLiteral("paginacionFooter"));
    col->addWidget(paginacion_);

    // El cuerpo: menú de etiquetas, columna y vista previa.
    auto* area = new QWidget;
    auto* filaArea = new QHBoxLayout(area);
    filaArea->setContentsMargins(0, 0, 0, 0);
    filaArea->setSpacing(0);
    lugarEtiquetasSidebar_ = new QWidget;
    lugarEtiquetasSidebar_->setObjectName(QStringLiteral("lugarEtiquetasSidebar"));
    {
        auto* capa = new QVBoxLayout(lugarEtiquetasSidebar_);
        capa->setContentsMargins(0, 0, 8, 0);
        capa->addWidget(new FiltrosEtiquetasSidebar);
    }
    // Hidden until reconstruirCabecera_ finds enough width, labels to show and the panel open.
    lugarEtiquetasSidebar_->hide();
    filaArea->addWidget(lugarEtiquetasSidebar_);
    // Stretch 3 against 1 for the preview: of 1200 pixels to share out, about 900 go to the list
    // and 300 to the preview, as far as their minimum sizes allow. With the preview hidden, the
    // column takes its share too.
    filaArea->addWidget(columna_, 3);
    filaArea->addSpacing(12);
    panelVistaPrevia_ = new QWidget;
    panelVistaPrevia_->setObjectName(QStringLiteral("panelVistaPreviaArticulo"));
    {
        auto* capa = new QVBoxLayout(panelVistaPrevia_);
        capa->setContentsMargins(0, 0, 0, 0);
        capa->addWidget(new PanelVistaPreviaArticulo);
    }
    filaArea->addWidget(panelVistaPrevia_, 1);

    auto* margen = new QWidget;
    auto* capaMargen = new QVBoxLayout(margen);
    capaMargen->setContentsMargins(14, 8, 14, embebido() ? 0 : 8);
    capaMargen->addWidget(area);
    // aplicarAncho_ looks for this widget by name, so the text must match in both places.
    margen->setObjectName(QStringLiteral("margenListaArticulos"));

    if (!embebido()) {
        QList<QWidget*> acciones;
        // The capabilities are read once, while building: the button is either created or left
        // out, not shown and hidden later.
        const auto caps = capacidadesListaArticulos();
        if (caps && caps->puedeAgregarArticulo()) {
            auto* b = new BotonIcono(QStringLiteral("add"), QStringLiteral(u"Agregar artículo"),
                                     QStringLiteral("accionAgregarArticulo"));
            connect(b, &QToolButton::clicked, this, [this] {
                if (c_) lanzar(c_->mostrarAgregarArticulo(), QStringLiteral("ListarArticulos"));
            });
            acciones.push_back(b);
        }
        AppTituloAppbar::Opciones op;
        op.acciones = acciones;
        op.ruta = QStringLiteral("/listar-articulos");
        auto* barra = new AppTituloAppbar(QStringLiteral("Inventario Guardado"), op, this);
        barra->setObjectName(QStringLiteral("appBarListarArticulos"));
        raiz_->addWidget(barra);
        auto* cuerpo = new AppResponsivePageBody(
            QStringLiteral(u"Inventario de artículos"),
            QStringLiteral(u"Busca por nombre o SKU, filtra resultados y comparte productos desde tu catálogo."), margen,
            1240, true, this);
        cuerpo->setObjectName(QStringLiteral("cuerpoListarArticulos"));
        // La búsqueda con sus botones, los filtros y la lista no caben en media ventana de
        // 1280 (ni de 1366): el panel explicativo se muestra desde 1440 px.
        cuerpo->mostrarPanelDesde(kAnchoPanelListaArticulos);
        cuerpo_ = cuerpo;
        // The overlay takes the controller by reference. Dereferencing is valid here because the
        // constructor leaves before construir_ when there is none.
        raiz_->addWidget(new CarritoLocalFabOverlay(*c_, cuerpo_, this), 1);
    } else {
        // When embedded, the margin widget is itself the body, with no title bar, explanatory
        // panel or cart overlay. aplicarAncho_ relies on this to find the layout.
        cuerpo_ = margen;
        raiz_->addWidget(cuerpo_, 1);
    }

    // These come last because their functions use widgets created all through this method. Each
    // one is tied to the widget it looks after, and it follows the controller values that its
    // function reads.
    parteReactiva(this, [this] { reconstruirCabecera_(); });
    parteReactiva(chipsActivos_, [this] { reconstruirChipsActivos_(); });
    parteReactiva(barraFiltros_, [this] { reconstruirBarraFiltros_(); });
    parteReactiva(vista_, [this] { actualizarLista_(); });
    parteReactiva(paginacion_, [this] { actualizarPaginacion_(); });
}

void ListarArticulosPantalla::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    // Covers the changes of size in which the window has a width not yet applied. If only the
    // height or the space inside the window changed, the widths match and nothing is rebuilt.
    if (c_ && anchoVentana(this) != anchoVentana_) aplicarAncho_(anchoVentana(this));
}

void ListarArticulosPantalla::aplicarAncho_(int ancho) {
    if (!c_ || ancho == anchoVentana_) return;
    // Stored before any widget is touched: showing or hiding panels can cause another resizeEvent,
    // which then finds the same width and does not come in again.
    anchoVentana_ = ancho;
    const bool escritorioEmbebido = embebido() && ancho >= 980;
    // Standing alone, the margin widget is a descendant of the body and is found by name.
    // Embedded, it is the body, which findChild does not return, so the body's own layout is used.
    // If the layout is not a vertical box, the margins are left alone.
    if (auto* capa = qobject_cast<QVBoxLayout*>(cuerpo_->findChild<QWidget*>(QStringLiteral("margenListaArticulos"))
                                                     ? cuerpo_->findChild<QWidget*>(QStringLiteral("margenListaArticulos"))->layout()
                                                     : cuerpo_->layout())) {
        // Embedded at 1000 pixels the sides get 8; embedded at 900, or standing alone at any
        // width, they get 14. The bottom repeats the value chosen in construir_.
        const int lado = escritorioEmbebido ? 8 : 14;
        capa->setContentsMargins(lado, 8, lado, embebido() ? 0 : 8);
    }
    // The same 980 decides in alAccionRenglon_ whether a tap opens the detail. Both must change
    // together, or a tap could show the article twice or not at all.
    panelVistaPrevia_->setVisible(ancho >= 980);
    // The width is not a reactive value, so these three are called by hand. The active filter
    // chips do not depend on it and are left out.
    reconstruirCabecera_();
    reconstruirBarraFiltros_();
    actualizarLista_();
}

void ListarArticulosPantalla::reconstruirCabecera_() {
    if (!c_) return;
    // A negative width means that none has been applied yet; the window is asked directly so that
    // the first pass already has a usable number.
    const int w = anchoVentana_ < 0 ? anchoVentana(this) : anchoVentana_;
    const bool sidebar = c_->sidebarEtiquetasVisible();
    const bool abierto = c_->panelEtiquetasVisible.value();
    botonMenuEtiquetas_->setVisible(w >= 768 && sidebar);
    botonMenuEtiquetas_->setNombreIcono(abierto ? QStringLiteral("menu_open") : QStringLiteral("menu"));
    botonMenuEtiquetas_->setToolTip(abierto ? QStringLiteral(u"Ocultar menú de etiquetas")
                                            : QStringLiteral(u"Mostrar menú de etiquetas"));
    // At 800 pixels with labels available, the button is shown and the sidebar follows the open or
    // closed state. At 700 neither appears, and the compact view button takes over, since its
    // limit is 767.
    lugarEtiquetasSidebar_->setVisible(w >= 768 && sidebar && abierto);
    const bool compacta = c_->vistaCompacta();
    botonVistaCompacta_->setVisible(w <= 767);
    botonVistaCompacta_->setNombreIcono(compacta ? QStringLiteral("view_agenda") : QStringLiteral("grid_view"));
    botonVistaCompacta_->setToolTip(compacta ? QStringLiteral("Vista detallada") : QStringLiteral("Vista compacta"));
    const QString resumen = c_->textoResumenContexto();
    resumen_->setVisible(!resumen.isEmpty());
    // The text is cut to the width the column has at this moment, and to 80 pixels at least,
    // because before the first layout the column may still be very narrow. A later change of width
    // needs another call.
    resumen_->setText(resumen_->fontMetrics().elidedText(resumen, Qt::ElideRight, std::max(80, columna_->width())));
}

void ListarArticulosPantalla::reconstruirChipsActivos_() {
    if (!c_) return;
    vaciarFilaLista(filaChipsActivos_);
    const auto chips = c_->chipsFiltrosActivos();
    // The row goes away whole when there are no filters, and comes back when one is set.
    filaFiltrosActivos_->setVisible(!chips.isEmpty());
    int i = 0;
    for (const auto& chip : chips) {
        auto* b = new QPushButton(iconoMaterial(QStringLiteral("close"), AppTheme::actual().colores.onSurfaceVariant, 14),
                                  chip.texto, chipsActivos_);
        // Named by position, chipFiltroActivo0, chipFiltroActivo1 and so on, so the same name can
        // belong to another filter after a rebuild.
        b->setObjectName(QStringLiteral("chipFiltroActivo%1").arg(i++));
        b->setProperty("tipo", QStringLiteral("chip"));
        // Puts the closing icon on the right of the text.
        b->setLayoutDirection(Qt::RightToLeft);
        // El alto lo pone el tema de los chips; pulido ya, la fila se mide con él.
        b->ensurePolished();
        // Copied because the list of chips is local and is gone by the time someone clicks. The
        // function may be empty, hence the test before the call.
        const auto quitar = chip.onQuitar;
        connect(b, &QPushButton::clicked, this, [quitar] {
            if (quitar) quitar();
        });
        filaChipsActivos_->addWidget(b);
    }
    // The scroll area does not resize its content; without this the row would keep the size it had
    // with the previous chips.
    chipsActivos_->adjustSize();
}

void ListarArticulosPantalla::reconstruirBarraFiltros_() {
    if (!c_) return;
    auto& c = *c_;
    // Los conteos de los chips de estado cambian cuando termina una carga.
    redibujarCon(c.cargando);
    vaciarFilaLista(filaBarraFiltros_);
    const int w = anchoVentana_ < 0 ? anchoVentana(this) : anchoVentana_;
    // Up to 767 pixels the labels sidebar is not shown, and this button gives access to those
    // filters instead.
    if (w <= 767) {
        auto* movil = new BotonFiltrosEtiquetasMovil(barraFiltros_);
        filaBarraFiltros_->addWidget(movil);
        filaBarraFiltros_->addWidget(separadorVerticalLista(barraFiltros_));
    }
    const QString estado = c.filtroEstado.value();
    struct ChipEstado {
        QString clave;
        QString etiqueta;
        qint64 cuenta;
        bool ofrecido;
    };
    // The last field decides whether the chip is offered at all, apart from its count: "Sin costo"
    // depends on a controller check, the others are offered as they are.
    const QList<ChipEstado> estados{
        {QStringLiteral("todos"), QStringLiteral("Todos"), c.totalArticulos(), true},
        {QStringLiteral("agotados"), QStringLiteral("Agotados"), c.totalAgotados(), true},
        {QStringLiteral("negativos"), QStringLiteral("Negativos"), c.totalNegativos(), true},
        {QStringLiteral("bajos"), QStringLiteral("Bajo stock"), c.totalBajos(), true},
        {QStringLiteral("sat_error"), QStringLiteral("Error SAT"), c.totalSatError(), true},
        {QStringLiteral("sin_costo"), QStringLiteral("Sin costo"), c.totalSinCosto(), c.puedeVerFiltroSinCosto()},
    };
    for (const auto& e : estados) {
        if (!e.ofrecido) continue;
        if (e.clave != QStringLiteral("todos") && e.cuenta <= 0 && e.clave != estado) continue;
        auto* b = chipListaArticulos(e.etiqueta + QStringLiteral(" (") + QString::number(e.cuenta) + QStringLiteral(")"),
                                     QStringLiteral("chipEstado_") + e.clave, e.clave == estado, barraFiltros_);
        // The click comes long after the local list of states is gone, so the function keeps its
        // own copy of the key.
        const QString clave = e.clave;
        connect(b, &QPushButton::clicked, this, [this, clave] {
            if (c_) c_->cambiarFiltrosEstado(clave);
        });
        filaBarraFiltros_->addWidget(b);
    }
    filaBarraFiltros_->addWidget(separadorVerticalLista(barraFiltros_));

    auto* limpiar = new QPushButton(iconoMaterial(QStringLiteral("filter_alt_off"), AppTheme::actual().colores.primary, 16),
                                    QStringLiteral("Limpiar"), barraFiltros_);
    limpiar->setObjectName(QStringLiteral("botonLimpiarFiltros"));
    limpiar->setProperty("tipo", QStringLiteral("contorno"));
    limpiar->setToolTip(QStringLiteral("Limpiar filtros"));
    connect(limpiar, &QPushButton::clicked, this, [this] {
        if (c_) c_->limpiarFiltros();
    });
    filaBarraFiltros_->addWidget(limpiar);

    const auto opciones = c.opcionesOrdenDisponibles();
    // The label shows the order really in force as the controller reports it. If its key is not
    // among the options on offer, the default text remains.
    const QString efectivo = c.ordenEfectivoParaUi();
    QString etiquetaOrden = QStringLiteral("Orden");
    for (const auto& [clave, etiqueta] : opciones)
        if (clave == efectivo) etiquetaOrden = etiqueta;
    auto* orden = chipListaArticulos(QStringLiteral("Orden: ") + etiquetaOrden, QStringLiteral("chipOrden"), false,
                                     barraFiltros_);
    // This chip opens a menu and has no marked state to keep.
    orden->setCheckable(false);
    orden->setToolTip(QStringLiteral("Ordenar listado"));
    // The button does not become the owner of a menu through setMenu; being its child is what
    // destroys the menu when the bar is rebuilt.
    auto* menu = new QMenu(orden);
    for (const auto& [clave, etiqueta] : opciones) {
        auto* accion = menu->addAction(etiqueta);
        // clave refers to the local list of options, so the action needs a copy that outlives this
        // method.
        const QString k = clave;
        connect(accion, &QAction::triggered, this, [this, k] {
            if (c_) c_->cambiarOrden(k);
        });
    }
    orden->setMenu(menu);
    filaBarraFiltros_->addWidget(orden);

    const QString precio = c.filtroPrecio.value();
    auto* botonPrecio = chipListaArticulos(precio == QStringLiteral("todos") ? QStringLiteral("Precio: Todos")
                                                                             : QStringLiteral("Precio: ") + precio,
                                           QStringLiteral("botonPrecio"), false, barraFiltros_);
    botonPrecio->setCheckable(false);
    connect(botonPrecio, &QPushButton::clicked, this, [this] {
        if (c_) c_->cambiarRangoPrecio();
    });
    filaBarraFiltros_->addWidget(botonPrecio);

    const QString depto = c.filtroDepartamento.value();
    int indiceDepto = 0;
    for (const QString& d : c.departamentosFiltroDisponibles()) {
        // Two keys are reserved and get a text of their own; any other value is shown as it comes.
        // The filter itself receives the key and not the text on the chip.
        const QString texto = d == QStringLiteral("todos")              ? QStringLiteral("Deptos: Todos")
                              : d == QStringLiteral("sin_departamento") ? QStringLiteral("Sin depto")
                                                                        : d;
        // El nombre del departamento lo escribe el usuario: el objeto lleva una clave fija y el
        // departamento va en una propiedad.
        auto* b = chipListaArticulos(texto, QStringLiteral("chipDepto%1").arg(indiceDepto++), d == depto,
                                     barraFiltros_);
        b->setProperty("departamento", d);
        connect(b, &QPushButton::clicked, this, [this, d] {
            if (c_) c_->cambiarFiltroDepartamento(d);
        });
        filaBarraFiltros_->addWidget(b);
    }
    // Gives the content its new natural width, as with the active filter chips, so that the scroll
    // range is right.
    barraFiltros_->adjustSize();
}

// Chooses one of the three pages of the stack: skeleton while loading, notice if the page has no
// articles, list otherwise. It runs when the values it reads change and also when the width
// changes.
void ListarArticulosPantalla::actualizarLista_() {
    if (!c_) return;
    auto& c = *c_;
    const int w = anchoVentana_ < 0 ? anchoVentana(this) : anchoVentana_;
    // The compact preference applies only up to 767 pixels. Wider windows use the detailed row
    // even if the preference is on.
    const bool compacta = w <= 767 && c.vistaCompacta();
    const QString busqueda = c.busqueda.value().trimmed();
    // Las cantidades en el carrito de cada renglón (las pinta el delegado) salen de la venta y
    // la cotización en curso.
    if (auto* carrito = buscarSiExiste<CarritoLocalService>()) redibujarCon(carrito->venta, carrito->cotizacion);
    // The options are set before choosing the page, so when the list comes into view its rows are
    // drawn with the current search, permissions and size.
    auto& op = delegado_->opciones;
    op.busqueda = busqueda;
    op.compacto = compacta;
    op.ocultarCosto = ocultarCostoLista();
    op.mostrarClaveProveedor = mostrarClaveProveedorLista();
    op.acciones.galeria = c.puedeAbrirGaleria();
    op.acciones.compartir = c.puedeCompartir();
    op.acciones.compatibles = c.puedeMostrarCompatibles();
    if (c.cargando.value()) {
        const int alto = compacta ? 56 : 88;
        // A skeleton is replaced only when its row height differs, as between 88 and 56; otherwise
        // the one on show stays.
        if (esqueleto_->altoRenglon() != alto) {
            auto* nuevo = new ArticuloListaSkeleton(6, alto);
            nuevo->setObjectName(QStringLiteral("esqueletoListaArticulos"));
            pilaLista_->insertWidget(0, nuevo);
            // removeWidget takes the old skeleton out of the stack without destroying it, so it
            // has to be deleted separately. The member is updated last, once the old one is no
            // longer needed.
            pilaLista_->removeWidget(esqueleto_);
            esqueleto_->deleteLater();
            esqueleto_ = nuevo;
        }
        pilaLista_->setCurrentWidget(esqueleto_);
        // The model is not touched during a load: the previous rows remain in it behind the
        // skeleton until the new page is set.
        return;
    }
    const QList<ArticuloListaItem> pagina = c.articulosPagina();
    if (pagina.isEmpty()) {
        // Separates "nothing matches" from "there is nothing yet". Only in the first case does the
        // button to clear the filters make sense.
        const bool conCriterio = !busqueda.isEmpty() || c.hayFiltrosActivos();
        textoVacia_->setText(conCriterio ? QStringLiteral("No hay resultados con los criterios actuales.")
                                         : QStringLiteral(u"Aún no hay artículos en el catálogo."));
        botonLimpiarVacia_->setVisible(conCriterio);
        botonAgregarVacia_->setVisible(AppCapacidades(CapacidadesService::deSesion()).puedeAgregarArticulo());
        pilaLista_->setCurrentWidget(vacia_);
        return;
    }
    modelo_->ponerArticulos(pagina);
    // The compact view changes the height of the rows through the delegate's options, which the
    // model knows nothing about, so the view is told to lay them out again.
    vista_->doItemsLayout();
    pilaLista_->setCurrentWidget(vista_);
}

void ListarArticulosPantalla::actualizarPaginacion_() {
    if (!c_) return;
    auto& c = *c_;
    AppBarraPaginacion::Datos d;
    d.pagina = c.paginaActual.value();
    d.paginas = c.totalPaginas();
    // On page 1 of 3 only next is enabled, on page 3 only previous. With 0 pages and the current
    // page at 1 both stay off.
    d.puedeAnterior = d.pagina > 1;
    d.puedeSiguiente = d.pagina < d.paginas;
    d.alAnterior = [this] {
        if (c_) c_->paginaAnterior();
    };
    d.alSiguiente = [this] {
        if (c_) c_->paginaSiguiente();
    };
    d.tamanos = {10, 20, 50};
    const int por = c.porPagina.value();
    // The selector needs one of its own values: a page size of 30 is displayed as 50. This affects
    // what is displayed and does not alter the controller's value.
    d.tamano = d.tamanos.contains(por) ? por : 50;
    d.alCambiarTamano = [this](int v) {
        if (c_) c_->cambiarPorPagina(v);
    };
    // Counts what passes the filters over all pages, not just the rows of the page in view.
    d.extra = QString::number(c.totalFiltradoVisible()) + QStringLiteral(" art.");
    paginacion_->ponerDatos(d);
}

// Runs the action of a row. The article is looked up by id among the rows in the model, so an
// action for a row that has since left the page ends without doing anything.
void ListarArticulosPantalla::alAccionRenglon_(int accion, qint64 idArticulo) {
    if (!c_) return;
    auto& c = *c_;
    const auto& lista = modelo_->articulos();
    const auto it = std::find_if(lista.begin(), lista.end(),
                                 [idArticulo](const ArticuloListaItem& a) { return a.idArticulo == idArticulo; });
    if (it == lista.end()) return;
    // A copy and not a reference into the model: an action may lead to the list being replaced
    // while the article is still in use here.
    const ArticuloListaItem a = *it;
    switch (AccionTileArticulo(accion)) {
    case AccionTileArticulo::tocar:
        c.seleccionarArticuloParaPanel(a.idArticulo);
        // The tap selects the article at any width, but the detail opens only where the preview is
        // hidden: at 800 both happen, at 1000 just the selection. A width not yet applied is
        // negative and counts as narrow.
        if (anchoVentana_ < 980) lanzar(c.abrirDetalleArticulo(a), QStringLiteral("ListarArticulos"));
        break;
    case AccionTileArticulo::galeria: lanzar(c.abrirGaleriaProducto(a), QStringLiteral("ListarArticulos")); break;
    case AccionTileArticulo::compartir: lanzar(c.compartirArticulo(a), QStringLiteral("ListarArticulos")); break;
    case AccionTileArticulo::compatibles:
        lanzar(c.mostrarCompatiblesRapido(a), QStringLiteral("ListarArticulos"));
        break;
    case AccionTileArticulo::agregar: c.agregarAlCarrito(a, DestinoCarrito::venta); break;
    case AccionTileArticulo::ingresoRapido:
        lanzar(c.mostrarIngresoStockRapido(a), QStringLiteral("ListarArticulos"));
        break;
    }
}

} // namespace nuvra

// Route form, standing alone. The binding registers the dependencies, and the controller has to be
// among them by the time the constructor looks for it, or the screen comes out empty.
NUVRA_RUTA(listarArticulos, QStringLiteral("/listar-articulos"),
           [] { return static_cast<QWidget*>(new ::nuvra::ListarArticulosPantalla()); },
           [] { ::nuvra::ListarArticulosBinding().dependencies(); })

static const bool nuvra_cuerpo_productos_lista = [] {
    ::nuvra::VentasShellPiezas::actuales().cuerpoProductos = [] {
        // The sales shell gets the embedded form. No binding is run here, so the controller must
        // already be registered when the shell calls this function.
        return static_cast<QWidget*>(new ::nuvra::ListarArticulosPantalla(true));
    };
    // The value itself has no meaning: initialising the constant is what makes the block run and
    // leaves the function set during static initialisation.
    return true;
}();
