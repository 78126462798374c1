/*
 * Builds the sale editor on top of a CrearVentaController found by tag, and registers it both as
 * the "/crear-venta" route and as the body the sales shell can create. The controller must already
 * be registered when the widget is constructed, because the whole interface is built once in the
 * constructor. From then on clicks go to the controller through callbacks that check it is still
 * there, and its signals and observed values come back to the refrescar functions, which repaint
 * widgets kept as members. The same blocks are moved between one and two columns as the width
 * changes, while totals and payment stay in a fixed footer.
 */
#include "modulos/ventas/crear_venta/crear_venta_pantalla.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_button_primary.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/modelo_lista.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/ventas/crear_venta/bloque_cliente_venta.h"
#include "modulos/ventas/crear_venta/buscador_venta_bloques.h"
#include "modulos/ventas/crear_venta/crear_venta_binding.h"
#include "modulos/ventas/crear_venta/crear_venta_controller.h"
#include "modulos/ventas/crear_venta/lista_gestos_carrito.h"
#include "modulos/ventas/crear_venta/pie_cotizacion_bloque.h"
#include "modulos/ventas/crear_venta/venta_carrito_tabla.h"
#include "modulos/ventas/crear_venta/venta_carrito_tarjetas.h"
#include "modulos/ventas/services/venta_lineas_service.h"
#include "modulos/ventas/shell/ventas_shell_piezas.h"
#include "routes/app_pages.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>

namespace nuvra {

namespace {

const QString kOrigenPantallaVenta = QStringLiteral("CrearVentaPantalla");

// The card is returned without a parent: it belongs to nobody until the caller adds it to a layout
// that is installed on a widget. The same holds for the labels made below.
QFrame* tarjetaPantallaVenta(const QString& nombre) {
    auto* t = new QFrame;
    t->setObjectName(nombre);
    t->setProperty("tarjeta", true);
    return t;
}

// Word wrap is on by default, so a caller that needs a single line has to turn it off afterwards,
// as filaTotalVenta does with amounts and construir_ with the side title.
QLabel* etiquetaPantallaVenta(const QString& nombre, const QString& estilo = {}) {
    auto* l = new QLabel;
    l->setObjectName(nombre);
    if (!estilo.isEmpty()) l->setProperty("estiloTexto", estilo);
    l->setWordWrap(true);
    return l;
}

// Una fila "texto … valor" del bloque de totales.
QWidget* filaTotalVenta(QLabel* titulo, QLabel* valor, bool negrita) {
    // The layout takes over both labels, so they live and die with the row. The stretch on the
    // title pushes the value to the right edge, and without wrapping an amount is not split over
    // two lines.
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    if (negrita) {
        titulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
        valor->setStyleSheet(QStringLiteral("font-weight: bold;"));
    }
    valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valor->setWordWrap(false);
    h->addWidget(titulo, 1);
    h->addWidget(valor);
    return w;
}

// Las acciones de un controlador que puede irse: nada si ya no está.
template <class F> std::function<void()> siVivoVenta(QPointer<CrearVentaController> c, F f) {
    // Two checks are needed: the QPointer turns null when the controller is destroyed, while
    // cerrado() covers one that is closed but whose object still exists. The functor receives the
    // controller as an argument so that callers need not capture a raw pointer to it.
    return [c, f] {
        if (c && !c->cerrado()) f(*c);
    };
}

// Same guard for callbacks that carry a row number. The index is passed on unchecked, so whoever
// reads the list with it must check the range first, as onDetalle does.
template <class F> std::function<void(int)> siVivoIndiceVenta(QPointer<CrearVentaController> c, F f) {
    return [c, f](int i) {
        if (c && !c->cerrado()) f(*c, i);
    };
}

// Lo que quedó pendiente mientras la pantalla no se veía, hecho en cuanto se muestra.
class AccionAlMostrarse : public QObject {
public:
    // The watched widget is also the parent, so the filter disappears together with it and needs
    // no explicit removal.
    explicit AccionAlMostrarse(QWidget* vigilado)
        : QObject(vigilado) {
        vigilado->installEventFilter(this);
    }
    // Holds a single action: assigning another replaces the one waiting. Three resets while the
    // screen is hidden therefore lead to one return to the top, not three.
    std::function<void()> pendiente;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        // The action is taken out before it is called, so it runs once even if it causes another
        // Show event or leaves a new pending action. The event itself still continues to the
        // widget.
        if (evento->type() == QEvent::Show && pendiente) std::exchange(pendiente, nullptr)();
        return QObject::eventFilter(objeto, evento);
    }
};

// El editor con su pie fijo llena el alto que le da la página, sin pedir el de todo su
// contenido: lo que no cabe baja dentro de su propio desplazamiento y el pie queda a la vista.
// (Con textos que se parten, su alto dependería del ancho y la página lo mediría entero.)
class EditorConPieFijo : public QWidget {
public:
    EditorConPieFijo() { setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding); }
    bool hasHeightForWidth() const override { return false; }
    std::function<void(int ancho)> alCambiarAncho;

protected:
    void resizeEvent(QResizeEvent* evento) override {
        // The callback also runs when only the height changed, so whatever is put in
        // alCambiarAncho must tolerate being called again with the same width.
        QWidget::resizeEvent(evento);
        if (alCambiarAncho) alCambiarAncho(evento->size().width());
    }
};

// Desde este ancho del editor, dos columnas: el buscador y el carrito a la derecha.
constexpr int kAnchoDosColumnas = 760;

// El renglón que cambió entre dos listas: el primero distinto o, si solo creció, el último.
int renglonCambiado(const QList<VentaLinea>& antes, const QList<VentaLinea>& ahora) {
    // Only article, quantity and name count as a change here. A row that differs just in its price
    // or in another field is treated as equal, and the cart does not scroll to it.
    const qsizetype comunes = std::min(antes.size(), ahora.size());
    for (qsizetype i = 0; i < comunes; ++i) {
        const VentaLinea& a = antes.at(i);
        const VentaLinea& b = ahora.at(i);
        if (a.idArticulo != b.idArticulo || a.cantidad != b.cantidad || a.nombreArticulo != b.nombreArticulo)
            return int(i);
    }
    // Going from 2 rows to 3 with the first two equal gives 2, the new row. Removing B from A, B,
    // C compares B with C at position 1 and gives 1. Removing the last row finds no difference and
    // gives -1, which means nothing to bring into view. From an empty list to 5 rows it gives 4.
    return ahora.size() > antes.size() ? int(ahora.size()) - 1 : -1;
}

} // namespace

CrearVentaPantalla::CrearVentaPantalla(bool embebido, std::optional<QString> tag, QWidget* parent)
    : QWidget(parent)
    , embebido_(embebido)
    , tag_(std::move(tag)) {
    setObjectName(QStringLiteral("crearVentaPantalla"));
    raiz_ = new QVBoxLayout(this);
    raiz_->setContentsMargins(0, 0, 0, 0);
    raiz_->setSpacing(0);
    // Without a controller the widget stays empty, and a later registration does not fill it. The
    // sheet window avoids this by registering its dependencies before it creates the screen.
    if (CrearVentaController* c = ctrlSafe()) construir_(*c);
}

// The tag keeps editors apart: the window for sheet 42 uses "crm_hoja_42" and so finds its own
// controller, not the shell's. A failure thrown during the lookup ends up as nullptr, the same
// result as a missing registration, so the constructor has one case to handle.
CrearVentaController* CrearVentaPantalla::ctrlSafe() const {
    const QString etiqueta = tag_.value_or(QString());
    auto c = intentarAhora([&]() -> CrearVentaController* {
        if (!registrado<CrearVentaController>(etiqueta)) return nullptr;
        return buscarSiExiste<CrearVentaController>(etiqueta);
    });
    return std::move(c).valorO(nullptr);
}

// The document takes precedence over the ticket, and the ticket is looked at only when there is no
// document. A document whose folio is blank therefore reads "Nueva venta" even if a ticket with a
// folio is present.
QString CrearVentaPantalla::tituloDocumento(const CrearVentaController& c) {
    QString folio;
    if (const auto& d = c.documentoActual.value()) {
        folio = d->folio.trimmed();
    } else if (const auto& t = c.ticketActual.value()) {
        folio = t->folio.trimmed();
    }
    return folio.isEmpty() ? QStringLiteral("Nueva venta") : folio;
}

QString CrearVentaPantalla::tituloAplicarIva(bool aplicaIva, double ivaPorcentaje) {
    // The tolerance absorbs rounding in the rate: 15.96 is 0.04 away and still reads 16%, whereas
    // 8 reads "8.00%". With the tax switched off the text is the 16% one, whatever rate was
    // passed.
    if (!aplicaIva || std::fabs(ivaPorcentaje - 16.0) < 0.05) return QStringLiteral("Aplicar IVA (16%)");
    return QStringLiteral("Aplicar IVA (%1%)").arg(ivaPorcentaje, 0, 'f', 2);
}

// The order of the cases matters: a sheet that must remain a quotation gets its own note even when
// it is already closed. An empty result means there is no work sheet, and refrescarAcciones_ then
// hides the label.
QString CrearVentaPantalla::notaHojaTrabajo(const CrearVentaController& c) {
    if (!c.idServicioHojaTrabajo) return {};
    if (c.hojaQuedaComoCotizacion())
        return QStringLiteral(u"La X o Guardar dejan cotización. Esta hoja no se convierte a venta al cerrarla.");
    if (c.hojaCerrada)
        return QStringLiteral(u"Hoja ya cerrada: puedes Guardar cotización o Generar Venta y quedará vinculada.");
    return QStringLiteral(
        u"La X o Guardar dejan cotización vinculada. Al cerrar la hoja se cobrará como venta (forma de pago).");
}

// Runs from destroyed, which QObject emits when the CrearVentaController part of the object has
// already been torn down. Nothing may be read from the controller here, so the function only hides
// the container.
void CrearVentaPantalla::vaciar_() {
    // El controlador se fue (la ventana de la hoja lo suelta al cerrar): caja vacía.
    if (cuerpo_) cuerpo_->hide();
}

// The order inside is binding: the cart, the blocks, both columns and the side title must exist
// before acomodar_ places them, and the signals are connected after the widgets they repaint have
// been created.
void CrearVentaPantalla::construir_(CrearVentaController& c) {
    c_ = &c;
    connect(&c, &QObject::destroyed, this, [this] { vaciar_(); });
    // The callbacks capture this weak pointer and not the reference, because the widgets can
    // outlive the controller: the sheet window releases it separately from the screen.
    QPointer<CrearVentaController> pc(&c);

    // The interface hangs from this one container, shortcuts included, so hiding it in vaciar_
    // removes the editor from view and silences its keys at the same time.
    cuerpo_ = new QWidget(this);
    auto* col = new QVBoxLayout(cuerpo_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // Las teclas valen con el foco en cualquier parte de la pantalla y repiten. F2 cobra con el
    // foco en cualquier parte de la ventana (la barra de abajo incluida) mientras el editor se
    // ve: un atajo de un widget oculto no se dispara.
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), cuerpo_);
    f2->setObjectName(QStringLiteral("atajoCobrar"));
    f2->setContext(Qt::WindowShortcut);
    f2->setAutoRepeat(true);
    connect(f2, &QShortcut::activated, this, [pc] {
        if (pc && !pc->cerrado()) lanzar(pc->cobrarConTecla(), kOrigenPantallaVenta);
    });
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), cuerpo_);
    esc->setObjectName(QStringLiteral("atajoLimpiarBusqueda"));
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    esc->setAutoRepeat(true);
    connect(esc, &QShortcut::activated, this, [pc] {
        if (pc && !pc->cerrado()) pc->limpiarBusquedaConTecla();
    });

    // An embedded editor has no title bar of its own, nor the button that starts a new document.
    // That is why refrescarColumna_ tests barra_ before changing its title.
    if (!embebido_) {
        AppTituloAppbar::Opciones o;
        auto* nuevo = new BotonIcono(QStringLiteral("note_add"), QStringLiteral(u"Nueva venta / cotización"),
                                     QStringLiteral("nuevaVentaCotizacion"));
        connect(nuevo, &QToolButton::clicked, this, siVivoVenta(pc, [](CrearVentaController& x) {
                    lanzar(x.iniciarDocumentoNuevo(), kOrigenPantallaVenta);
                }));
        o.acciones << nuevo;
        barra_ = new AppTituloAppbar(tituloDocumento(c), o, cuerpo_);
        barra_->setObjectName(QStringLiteral("barraCrearVenta"));
        col->addWidget(barra_);
    }

    // Los bloques del editor. En una ventana angosta van uno bajo otro en un desplazamiento;
    // en el escritorio, para que la caja vea siempre el buscador y los últimos renglones, el
    // buscador y el carrito ocupan a todo el alto la columna de la derecha (el carrito se
    // desplaza solo) y lo demás la izquierda, con el título del documento en lugar del panel
    // que lo explicaba.
    auto* cliente = new BloqueClienteVenta(c);
    cliente_ = cliente;
    // "Pago" queda al fondo de la columna izquierda en una ventana baja: se llega con Alt+P desde
    // cualquier parte del editor, sin el ratón.
    auto* pago = new QShortcut(BloqueClienteVenta::teclaFormaPago, cuerpo_);
    pago->setObjectName(QStringLiteral("atajoFormaPago"));
    pago->setContext(Qt::WindowShortcut);
    // The receiver is the client block itself, so the connection ends when the block is destroyed
    // and the raw pointer captured by the lambda is not used after that.
    connect(pago, &QShortcut::activated, cliente, [cliente] { cliente->enfocarFormaPago(); });
    auto* buscador = new BuscadorVentaBloque(c);
    buscador_ = buscador;
    compatibles_ = new CompatiblesPostAddBloque(c);
    auto* resultados = new ResultadosBusquedaVentaBloque(c);
    resultados_ = resultados;
    // ↑/↓ en el buscador recorren los resultados y Enter agrega el marcado; sin marcar, Enter
    // sigue siendo del buscador (un renglón único o el código exacto).
    EleccionConTeclado teclado;
    teclado.fila = [resultados](int fila) { resultados->agregarFila(fila); };
    teclado.filaActualSinFlechas = false;
    elegirConTeclado(buscador->campo()->lineaEdicion(), resultados->lista(), std::move(teclado));
    carrito_ = construirCarrito_(c);
    pieCotizacion_ = c.crearBloquePie();
    acciones_ = construirAcciones_(c);

    auto* contenido = new QWidget;
    contenido_ = new QVBoxLayout(contenido);
    contenido_->setContentsMargins(12, 12, 12, 24);
    contenido_->setSpacing(12);

    auto* espera = new QWidget;
    espera->setObjectName(QStringLiteral("esperaCrearVenta"));
    auto* centro = new QVBoxLayout(espera);
    centro->addStretch(1);
    centro->addWidget(new IndicadorCircular(40, 4, espera), 0, Qt::AlignHCenter);
    centro->addStretch(1);

    columna_ = new QStackedWidget;
    columna_->setObjectName(QStringLiteral("columnaCrearVenta"));
    // The order of insertion fixes the page numbers: 0 is the waiting indicator and 1 the editor.
    // refrescarColumna_ selects by these numbers and acomodar_ reads page 0 as "still loading", so
    // swapping the two lines would invert both.
    columna_->addWidget(espera);
    columna_->addWidget(contenido);
    auto* desliza = new QScrollArea;
    desliza->setObjectName(QStringLiteral("desplazamientoCrearVenta"));
    desliza->setWidgetResizable(true);
    desliza->setFrameShape(QFrame::NoFrame);
    desliza->setWidget(columna_);
    // Un documento nuevo empieza arriba, en el buscador, aunque el anterior se cobró desde el
    // pie. Si el editor no está a la vista (se fue al historial), al volver a mostrarse.
    auto* alMostrarse = new AccionAlMostrarse(this);
    // Focus is cleared before the search field is requested; the other way round, the new focus
    // could be the one removed. It is cleared only if it lies inside this screen, so a field
    // elsewhere in the application keeps its own.
    const auto volverArriba = [this, desliza] {
        desliza->verticalScrollBar()->setValue(0);
        if (QWidget* foco = QApplication::focusWidget(); foco && isAncestorOf(foco)) foco->clearFocus();
        if (c_) Q_EMIT c_->focoBusquedaPedido();
    };
    connect(&c, &CrearVentaController::formularioReiniciado, this, [this, alMostrarse, volverArriba] {
        if (isVisible())
            volverArriba();
        else
            alMostrarse->pendiente = volverArriba;
    });
    // Totales, descuento y cobro quedan fijos al pie, fuera del desplazamiento: con un
    // renglón o con cincuenta, y en la ventana más chica, el total y el botón que cobra se ven
    // sin bajar.
    auto* editorConPie = new EditorConPieFijo;
    editorConPie->setObjectName(QStringLiteral("editorConPie"));
    auto* fila = new QHBoxLayout(editorConPie);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(0);
    auto* izquierda = new QWidget(editorConPie);
    izquierda->setObjectName(QStringLiteral("columnaIzquierdaCrearVenta"));
    auto* pila = new QVBoxLayout(izquierda);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->setSpacing(0);
    tituloLado_ = etiquetaPantallaVenta(QStringLiteral("tituloDocumentoVenta"), QStringLiteral("titularPequeno"));
    tituloLado_->setWordWrap(false);
    tituloLado_->setContentsMargins(12, 12, 12, 0);
    tituloLado_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    pila->addWidget(tituloLado_);
    pila->addWidget(desliza, 1);
    pieFijo_ = new QWidget(izquierda);
    pieFijo_->setObjectName(QStringLiteral("pieFijoCrearVenta"));
    // With a Maximum height policy the footer does not grow beyond its size hint, and spare height
    // goes to the scroll area, which has the stretch.
    pieFijo_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* pie = new QVBoxLayout(pieFijo_);
    pie->setContentsMargins(12, 6, 12, 8);
    pie->setSpacing(6);
    pie->addWidget(construirTotales_(c));
    pie->addWidget(construirCobro_(c));
    pila->addWidget(pieFijo_);
    derecha_ = new QWidget(editorConPie);
    derecha_->setObjectName(QStringLiteral("columnaCarritoCrearVenta"));
    derechaCol_ = new QVBoxLayout(derecha_);
    derechaCol_->setContentsMargins(0, 12, 12, 8);
    derechaCol_->setSpacing(12);
    fila->addWidget(izquierda);
    fila->addWidget(derecha_, 1);
    editorConPie->alCambiarAncho = [this, izquierda](int ancho) {
        const bool dos = ancho >= kAnchoDosColumnas;
        // En dos columnas la izquierda (cliente, totales, cobro) lleva lo justo y el carrito
        // el resto: en 900 px sus tarjetas aún caben en un renglón.
        if (dos) {
            // The left column takes 40% of the width within limits: at 760 the result is 304 and
            // rises to 360, at 1000 it is 400, and at 1200 the 480 is cut to 460. At 759 there is
            // a single column.
            izquierda->setFixedWidth(std::clamp(ancho * 40 / 100, 360, 460));
        } else {
            // setFixedWidth sets both the minimum and the maximum, so both have to be released on
            // the way back. Otherwise the only visible column would stay at the width it had
            // beside the cart.
            izquierda->setMinimumWidth(0);
            izquierda->setMaximumWidth(QWIDGETSIZE_MAX);
        }
        acomodar_(dos);
    };
    // Places the blocks for the first time, before there is a real width. Until this call they
    // have no parent and are in no layout; the first resize then decides whether two columns fit.
    acomodar_(false);
    auto* pagina = new AppResponsivePageBody(tituloDocumento(c), descripcion, editorConPie, 920, false);
    col->addWidget(pagina, 1);
    raiz_->addWidget(cuerpo_);

    // A change in the lines also repaints the totals, since they are calculated from the lines; a
    // change in the totals alone leaves the cart untouched. The buttons are refreshed on each
    // signal, whatever groups it names.
    connect(&c, &CrearVentaController::actualizar, this, [this](CrearVentaController::GruposRedibujo grupos) {
        if (grupos.testFlag(CrearVentaController::GrupoRedibujo::lineas)) refrescarCarrito_();
        if (grupos & (CrearVentaController::GrupoRedibujo::totales | CrearVentaController::GrupoRedibujo::lineas)) refrescarTotales_();
        refrescarAcciones_();
    });
    connect(&c.descuentoController(), &TextoEditable::textoCambiado, this, [this] { refrescarTotales_(); });
    // The reads look idle, but they are what ties this block to those values. Reading them up
    // front keeps the dependency independent of branches further on: refrescarColumna_, for
    // example, skips the catalogue when cargando is false. Remove one, and a change in that value
    // may no longer repaint the screen.
    new ParteReactiva(this, [this] {
        if (!c_) return;
        // Lo que leen columna, título, totales y acciones: cualquier cambio los rehace.
        (void)c_->cargandoDocumento.value();
        (void)c_->cargando.value();
        (void)c_->catalogo.value();
        (void)c_->documentoActual.value();
        (void)c_->ticketActual.value();
        (void)c_->tipoDocumento.value();
        (void)c_->formaPago.value();
        (void)c_->aplicaIva.value();
        (void)c_->creditoDisponible.value();
        (void)c_->modoEdicionCredito.value();
        (void)c_->edicionCotizacion.value();
        (void)c_->vistaCarritoTabla.value();
        refrescarColumna_();
        refrescarTotales_();
        refrescarAcciones_();
    });
    refrescarCarrito_();
}

void CrearVentaPantalla::refrescarColumna_() {
    if (!c_ || !columna_) return;
    // A catalogue reload hides the editor only while there is nothing to show: with cargando true
    // and 200 articles already present, the editor stays. Loading a document always brings up the
    // waiting page, because the content on screen would belong to another one.
    const bool esperando = c_->cargandoDocumento.value() || (c_->cargando.value() && c_->catalogo.value().isEmpty());
    columna_->setCurrentIndex(esperando ? 0 : 1);
    // The footer and the right column lie outside the stack, so changing its page does not hide
    // them. They are hidden by hand to avoid showing totals and a payment button for a document
    // still loading.
    if (pieFijo_) pieFijo_->setVisible(!esperando);
    if (derecha_) derecha_->setVisible(dosColumnas_ && !esperando);
    if (barra_) barra_->setTitulo(tituloDocumento(*c_));
    if (tituloLado_) tituloLado_->setText(tituloDocumento(*c_));
}

void CrearVentaPantalla::acomodar_(bool dosColumnas) {
    // Resizing calls this constantly, so an unchanged arrangement returns at once. The count lets
    // the first call through: contenido_ is still empty then, although the requested mode may
    // equal the initial one.
    if (dosColumnas == dosColumnas_ && contenido_->count() > 0) return;
    dosColumnas_ = dosColumnas;
    // Deleting a QLayoutItem drops the wrapper and not the widget inside, so the blocks keep their
    // content and state while they move. The stretch is deleted completely; without this step,
    // each change of arrangement would leave one more behind.
    for (QLayout* l : {static_cast<QLayout*>(contenido_), static_cast<QLayout*>(derechaCol_)})
        while (QLayoutItem* item = l->takeAt(0))
            delete item;
    contenido_->addWidget(cliente_);
    // With one column the order is client, search, compatible items, results, cart, quotation
    // footer and actions. With two, the four from search to cart go to the right, and adding them
    // to the other layout also changes their parent.
    QVBoxLayout* busqueda = dosColumnas ? derechaCol_ : contenido_;
    busqueda->addWidget(buscador_);
    busqueda->addWidget(compatibles_);
    busqueda->addWidget(resultados_);
    busqueda->addWidget(carrito_, dosColumnas ? 1 : 0);
    contenido_->addWidget(pieCotizacion_);
    contenido_->addWidget(acciones_);
    contenido_->addStretch(1);
    tituloLado_->setVisible(dosColumnas);
    // The loading state is taken from the page on display, so widening the window during a load
    // does not make the right column appear early. refrescarColumna_ shows it once the wait is
    // over.
    const bool esperando = columna_ && columna_->currentIndex() == 0;
    derecha_->setVisible(dosColumnas && !esperando);
    // Only one of the two may scroll: in two columns the list does it by itself, and in one column
    // the list shows its full height and the page scrolls around it. Both views are set, since the
    // user can switch between them at any moment.
    for (ListaGestosCarrito* lista : {tarjetas_->lista(), tabla_->lista()})
        lista->setDesplazable(dosColumnas);
    pilaCarrito_->setSizePolicy(QSizePolicy::Preferred, dosColumnas ? QSizePolicy::Expanding : QSizePolicy::Preferred);
    // Al cambiar de acomodo el carrito empieza por lo más nuevo, el último renglón.
    lineasMostradas_.clear();
    // With the remembered list empty, renglonCambiado sees pure growth: 8 rows give 7, the last
    // one. The row is scrolled into view only in two columns; in one column this call recalculates
    // the fixed height.
    refrescarCarrito_();
}

QWidget* CrearVentaPantalla::construirCarrito_(CrearVentaController& c) {
    QPointer<CrearVentaController> pc(&c);
    auto* tarjeta = tarjetaPantallaVenta(QStringLiteral("bloqueCarrito"));
    auto* col = new QVBoxLayout(tarjeta);
    col->setContentsMargins(12, 8, 12, 12);
    auto* cabeza = new QHBoxLayout;
    vistaCarrito_ = etiquetaPantallaVenta(QStringLiteral("vistaCarrito"), QStringLiteral("etiquetaPequena"));
    vistaCarrito_->setStyleSheet(
        QStringLiteral("color: %1;").arg(AppTheme::actual().colores.onSurfaceVariant.name()));
    cabeza->addWidget(vistaCarrito_, 1);
    alternarVista_ = new BotonIcono(QStringLiteral("table_rows"), QStringLiteral("Cambiar a vista tabla"),
                                    QStringLiteral("alternarVistaCarrito"), tarjeta);
    connect(alternarVista_, &QToolButton::clicked, this,
            siVivoVenta(pc, [](CrearVentaController& x) {
                x.alternarVistaCarritoTabla();
                // El botón no se queda con el foco: lo siguiente que se escanee va al buscador.
                Q_EMIT x.focoBusquedaPedido();
            }));
    cabeza->addWidget(alternarVista_);
    col->addLayout(cabeza);

    pilaCarrito_ = new QStackedWidget(tarjeta);
    auto* vacio = new QLabel(QStringLiteral(u"Aún no agregas artículos"));
    vacio->setObjectName(QStringLiteral("carritoVacio"));
    vacio->setAlignment(Qt::AlignCenter);
    vacio->setMinimumHeight(48);
    // This has to be the first page, because refrescarCarrito_ selects the empty state by index 0.
    // The other two pages are selected by pointer, so their order is free.
    pilaCarrito_->addWidget(vacio);

    // Turns a controller method that takes a row number and returns a task into a guarded
    // callback. The task is handed to lanzar, since a click handler cannot wait for it.
    const auto abrir = [pc](auto metodo) {
        return siVivoIndiceVenta(pc, [metodo](CrearVentaController& x, int i) {
            lanzar((x.*metodo)(i), kOrigenPantallaVenta);
        });
    };
    AccionesCarritoTarjetas at;
    at.onDetalle = siVivoIndiceVenta(pc, [](CrearVentaController& x, int i) {
        const auto& ls = x.lineas().value();
        // The index comes from the row as it was drawn, and the list may have become shorter since
        // then. The check comes before the first at(), which requires a valid position.
        if (i < 0 || i >= ls.size()) return;
        if (!ls.at(i).idArticulo) {
            AppSnackbar::banner(QStringLiteral(u"Artículo"), QStringLiteral(u"No se pudo abrir el detalle de este artículo"));
            return;
        }
        lanzar(x.abrirDetalleArticuloDesdeCarrito(*ls.at(i).idArticulo), kOrigenPantallaVenta);
    });
    at.onEditarTexto = abrir(&CrearVentaController::abrirEditorTextoLineaDocumento);
    at.onEditarCosto = abrir(&CrearVentaController::abrirEditorCostoLineaDocumento);
    at.onImagen = abrir(&CrearVentaController::abrirSelectorImagenLineaDocumento);
    at.onEditarCantidad = abrir(&CrearVentaController::abrirEditorCantidadLineaDocumento);
    // This action repaints the cart itself. A toggle that leaves article, quantity and name alone
    // makes renglonCambiado return -1, so the list keeps its scroll position.
    at.onTogglePersonal = siVivoIndiceVenta(pc, [this](CrearVentaController& x, int i) {
        x.toggleLineaDineroPersonal(i);
        refrescarCarrito_();
    });
    at.onMenos = siVivoIndiceVenta(pc, [](CrearVentaController& x, int i) { x.decrementarCantidad(i); });
    at.onMas = siVivoIndiceVenta(pc, [](CrearVentaController& x, int i) { x.incrementarCantidad(i); });
    at.onEliminar = siVivoIndiceVenta(pc, [](CrearVentaController& x, int i) { x.eliminarLinea(i); });
    // Reordering carries two positions, origin and destination, which siVivoIndiceVenta cannot
    // carry, so the same guard is written out here.
    at.onReordenar = [pc](int o, int d) {
        if (pc && !pc->cerrado()) pc->reordenarLinea(o, d);
    };
    // The cards need an answer even when the controller is gone, so the lookup returns an empty
    // optional in that case.
    at.articulo = [pc](qint64 id) -> std::optional<ArticuloListaItem> {
        if (!pc) return std::nullopt;
        return pc->buscarArticuloPorId(id);
    };
    tarjetas_ = new VentaCarritoTarjetas({}, at);
    pilaCarrito_->addWidget(tarjetas_);

    AccionesCarritoTabla ab;
    ab.onAplicarNombre = [pc](int i, const QString& t) {
        if (pc && !pc->cerrado()) pc->aplicarNombreLineaTabla(i, t);
    };
    // The table reuses the callbacks of the cards, so an edit takes the same path in either view.
    // They must already be assigned at this point: a callback set in the first structure after
    // this line would not reach the table.
    ab.onEditarTexto = at.onEditarTexto;
    ab.onEditarCantidad = at.onEditarCantidad;
    ab.onEditarCosto = at.onEditarCosto;
    ab.onEliminar = at.onEliminar;
    ab.onReordenar = at.onReordenar;
    ab.onToggleDineroPersonal = at.onTogglePersonal;
    tabla_ = new VentaCarritoTabla({}, ab);
    pilaCarrito_->addWidget(tabla_);
    col->addWidget(pilaCarrito_, 1);
    return tarjeta;
}

void CrearVentaPantalla::refrescarCarrito_() {
    if (!c_ || !pilaCarrito_) return;
    const bool tabla = c_->vistaCarritoTabla.value();
    vistaCarrito_->setText(tabla ? QStringLiteral("Vista tabla") : QStringLiteral("Vista tarjetas"));
    alternarVista_->setToolTip(tabla ? QStringLiteral("Cambiar a vista tarjetas")
                                     : QStringLiteral("Cambiar a vista tabla"));
    alternarVista_->setNombreIcono(tabla ? QStringLiteral("view_agenda") : QStringLiteral("table_rows"));
    // Only the view about to be shown receives the lines. The other keeps what it had, and is
    // brought up to date when a later refresh selects it; do not read the current cart from the
    // hidden view.
    const QList<VentaLinea> lineas = c_->lineas().value();
    ListaGestosCarrito* lista = nullptr;
    if (lineas.isEmpty()) {
        pilaCarrito_->setCurrentIndex(0);
    } else if (tabla) {
        tabla_->ponerLineas(lineas);
        pilaCarrito_->setCurrentWidget(tabla_);
        lista = tabla_->lista();
    } else {
        tarjetas_->ponerLineas(lineas);
        pilaCarrito_->setCurrentWidget(tarjetas_);
        lista = tarjetas_->lista();
    }
    // The comparison has to come before the remembered list is replaced. In the opposite order
    // both lists would be equal, the result would be -1 each time, and a newly added row would not
    // be scrolled into view.
    const int cambiado = renglonCambiado(lineasMostradas_, lineas);
    lineasMostradas_ = lineas;
    if (dosColumnas_) {
        // El carrito toma el alto de su columna y se desplaza solo: el renglón que acaba de
        // llegar (o de sumar) queda a la vista.
        pilaCarrito_->setMinimumHeight(0);
        // Lifts the fixed height that the single-column branch sets below. If it remained, the
        // cart could not fill its column after the window is widened.
        pilaCarrito_->setMaximumHeight(QWIDGETSIZE_MAX);
        if (lista && cambiado >= 0) lista->mostrarRenglon(cambiado);
        return;
    }
    pilaCarrito_->currentWidget()->adjustSize();
    // A QStackedWidget asks for the size of its largest page, including hidden ones. Fixing the
    // height to the current page keeps an empty or short cart from leaving a gap as tall as the
    // other view.
    pilaCarrito_->setFixedHeight(pilaCarrito_->currentWidget()->sizeHint().height());
}

QWidget* CrearVentaPantalla::construirTotales_(CrearVentaController& c) {
    QPointer<CrearVentaController> pc(&c);
    auto* tarjeta = tarjetaPantallaVenta(QStringLiteral("bloqueTotales"));
    auto* col = new QVBoxLayout(tarjeta);
    col->setContentsMargins(12, 8, 12, 12);
    aplicaIva_ = new QCheckBox(tarjeta);
    aplicaIva_->setObjectName(QStringLiteral("aplicaIva"));
    // It listens to clicked and not to toggled because setChecked in refrescarTotales_ does not
    // emit clicked. Repainting the box therefore does not come back to the controller as if the
    // user had changed it.
    connect(aplicaIva_, &QCheckBox::clicked, this, [pc](bool v) {
        if (pc && !pc->cerrado()) pc->alternarAplicaIva(v);
    });
    col->addWidget(aplicaIva_);
    subtotal_ = etiquetaPantallaVenta(QStringLiteral("subtotalVenta"));
    col->addWidget(filaTotalVenta(new QLabel(QStringLiteral("Subtotal")), subtotal_, false));
    tituloIva_ = etiquetaPantallaVenta(QStringLiteral("tituloIvaVenta"));
    iva_ = etiquetaPantallaVenta(QStringLiteral("ivaVenta"));
    filaIva_ = filaTotalVenta(tituloIva_, iva_, false);
    col->addWidget(filaIva_);

    auto* filaDescuento = new QHBoxLayout;
    filaDescuento->addWidget(new QLabel(QStringLiteral("Descuento (opcional)")), 1);
    AppTextfieldRedondeado::Opciones od;
    od.nombre = QStringLiteral("descuentoVenta");
    od.etiqueta = QStringLiteral("Descuento");
    od.pista = QStringLiteral("0");
    od.teclado = Qt::ImhFormattedNumbersOnly;
    od.compacto = true;
    // Holds back alCambiar while the field is being given its initial text, so that filling it is
    // not taken for typing. The flag is shared because the callback remains in use after this
    // function returns.
    auto listo = std::make_shared<bool>(false);
    od.alCambiar = [pc, listo](const QString& s) {
        if (*listo && pc && !pc->cerrado()) pc->descuentoController().ponerTexto(s);
    };
    auto* descuento = new AppTextfieldRedondeado(od, tarjeta);
    descuento->setTexto(c.descuentoController().texto());
    *listo = true;
    descuento->setFixedWidth(110);
    connect(&c.descuentoController(), &TextoEditable::textoCambiado, descuento, [descuento](const QString& s) {
        // Field and controller update each other, and this comparison closes the circle: text just
        // typed comes back equal and is not set again, so the field being edited is left alone. A
        // discount changed by the controller does differ and gets written.
        if (descuento->texto() != s) descuento->setTexto(s);
    });
    // Un guardado que el descuento detuvo deja el foco en el campo, con su error a la vista.
    connect(&c, &CrearVentaController::descuentoRechazado, descuento, [descuento] {
        if (QWidget* e = descuento->editor()) e->setFocus(Qt::OtherFocusReason);
    });
    descuento_ = descuento;
    filaDescuento->addWidget(descuento);
    col->addLayout(filaDescuento);

    auto* divisor = new QFrame(tarjeta);
    divisor->setProperty("tipo", QStringLiteral("divisor"));
    divisor->setFrameShape(QFrame::HLine);
    col->addWidget(divisor);
    total_ = etiquetaPantallaVenta(QStringLiteral("totalVenta"));
    col->addWidget(filaTotalVenta(new QLabel(QStringLiteral("TOTAL")), total_, true));
    formaPago_ = etiquetaPantallaVenta(QStringLiteral("formaPagoVenta"), QStringLiteral("cuerpoPequeno"));
    estadoCobro_ = etiquetaPantallaVenta(QStringLiteral("estadoCobroVenta"), QStringLiteral("cuerpoPequeno"));
    col->addWidget(formaPago_);
    col->addWidget(estadoCobro_);
    return tarjeta;
}

void CrearVentaPantalla::refrescarTotales_() {
    if (!c_ || !aplicaIva_) return;
    CrearVentaController& c = *c_;
    const bool aplica = c.aplicaIva.value();
    const double tasa = c.ivaPorcentaje();
    aplicaIva_->setChecked(aplica);
    aplicaIva_->setText(tituloAplicarIva(aplica, tasa));
    subtotal_->setText(formatoMoneda(c.lineasService().calcularSubtotal()));
    // Hides the row as a whole, title and amount. Both are still given their text below, so they
    // are already correct when the tax is switched on again.
    filaIva_->setVisible(aplica);
    tituloIva_->setText(QStringLiteral("IVA (%1%)").arg(tasa, 0, 'f', 0));
    iva_->setText(formatoMoneda(c.ivaMonto()));
    total_->setText(formatoMoneda(c.total()));
    // The error is passed on at each refresh, so the field follows the controller's current state
    // and does not keep a message from an earlier one.
    if (descuento_) descuento_->setError(c.errorDescuento());
    // A quotation collects nothing, so payment method and collection status are hidden. The status
    // also needs an existing document: a new sale shows its payment method but no outstanding
    // balance.
    const bool venta = c.tipoDocumento.value() != TipoDocumentoVenta::cotizacion;
    formaPago_->setVisible(venta);
    formaPago_->setText(QStringLiteral("Forma pago: ") + textoFormaPagoVenta(c.formaPago.value()) + QStringLiteral(" | Credito insuficiente: ") +
                        (c.creditoInsuficiente() ? QStringLiteral("SI") : QStringLiteral("NO")));
    const auto& doc = c.documentoActual.value();
    estadoCobro_->setVisible(venta && doc.has_value());
    if (doc) {
        estadoCobro_->setText(QStringLiteral("Estado cobro: ") + doc->estadoCobro +
                              QStringLiteral(" | Saldo pendiente: ") + formatoMoneda(doc->saldoPendiente));
    }
}

QWidget* CrearVentaPantalla::construirAcciones_(CrearVentaController& c) {
    QPointer<CrearVentaController> pc(&c);
    auto* bloque = new QWidget;
    bloque->setObjectName(QStringLiteral("bloqueAcciones"));
    auto* col = new QVBoxLayout(bloque);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* txt = new AppButtonSecondary(QStringLiteral("Generar TXT para proveedor"),
                                       siVivoVenta(pc, [](CrearVentaController& x) {
                                           lanzar(x.generarTxtProveedor(), kOrigenPantallaVenta);
                                       }),
                                       QStringLiteral("generarTxtProveedor"));
    txt->setIcon(iconoMaterial(QStringLiteral("description"), palette().color(QPalette::ButtonText), 18));
    col->addWidget(txt);

    bloqueCredito_ = new QWidget;
    auto* credito = new QVBoxLayout(bloqueCredito_);
    credito->setContentsMargins(0, 0, 0, 0);
    textoCredito_ = etiquetaPantallaVenta(QStringLiteral("textoEdicionCredito"), QStringLiteral("cuerpoPequeno"));
    textoCredito_->setStyleSheet(QStringLiteral("color: gray;"));
    credito->addWidget(textoCredito_);
    col->addWidget(bloqueCredito_);

    // These four buttons share a container so that credit editing can hide them in one step. The
    // supplier TXT button stays outside and remains available in that mode.
    documentoBotones_ = new QWidget;
    auto* docs = new QVBoxLayout(documentoBotones_);
    docs->setContentsMargins(0, 0, 0, 0);
    docs->setSpacing(8);
    auto* fila1 = new QHBoxLayout;
    fila1->setSpacing(8);
    cotizacion_ = new AppButtonSecondary(QStringLiteral("Generar Cotizacion"),
                                         siVivoVenta(pc, [](CrearVentaController& x) {
                                             lanzar(x.generarCotizacion(), kOrigenPantallaVenta);
                                         }),
                                         QStringLiteral("generarCotizacion"));
    cotizacionPdf_ = new AppButtonSecondary(QStringLiteral("Guardar cot y abrir PDF"),
                                            siVivoVenta(pc, [](CrearVentaController& x) {
                                                lanzar(x.generarCotizacionYAbrirPdf(), kOrigenPantallaVenta);
                                            }),
                                            QStringLiteral("cotizacionYPdf"));
    // Sin factor de estiramiento: los dos se reparten el ancho por igual, pero ninguno queda
    // más angosto que su texto (con factor, Qt solo respeta el mínimo de 64 de la hoja).
    fila1->addWidget(cotizacion_);
    fila1->addWidget(cotizacionPdf_);
    docs->addLayout(fila1);
    auto* fila2 = new QHBoxLayout;
    fila2->setSpacing(8);
    previo_ = new AppButtonSecondary(QStringLiteral("Previo factura"),
                                     siVivoVenta(pc, [](CrearVentaController& x) {
                                         lanzar(x.generarPrevioFactura(), kOrigenPantallaVenta);
                                     }),
                                     QStringLiteral("previoFactura"));
    cobrarFacturar_ = new AppButtonSecondary(QStringLiteral("Cobrar y facturar"),
                                             siVivoVenta(pc, [](CrearVentaController& x) {
                                                 lanzar(x.cobrarYFacturar(), kOrigenPantallaVenta);
                                             }),
                                             QStringLiteral("cobrarYFacturar"));
    fila2->addWidget(previo_);
    fila2->addWidget(cobrarFacturar_);
    docs->addLayout(fila2);
    col->addWidget(documentoBotones_);
    for (QPushButton* b :
         std::initializer_list<QPushButton*>{cotizacion_, cotizacionPdf_, previo_, cobrarFacturar_, txt})
        b->setMinimumHeight(44);

    notaHoja_ = etiquetaPantallaVenta(QStringLiteral("notaHojaTrabajo"), QStringLiteral("cuerpoPequeno"));
    notaHoja_->setStyleSheet(QStringLiteral("color: gray;"));
    col->addWidget(notaHoja_);
    return bloque;
}

// La acción que cierra el documento, en el pie fijo: "Cobrar" (o "Generar Venta") y, al
// editar una nota a crédito, "Guardar cambios en nota a crédito".
QWidget* CrearVentaPantalla::construirCobro_(CrearVentaController& c) {
    // Both buttons sit in the same place, and refrescarAcciones_ shows at most one of them: saving
    // needs credit editing and charging needs its absence. On a sheet that cannot become a sale,
    // neither is shown.
    QPointer<CrearVentaController> pc(&c);
    auto* fila = new QWidget;
    fila->setObjectName(QStringLiteral("filaCobro"));
    auto* col = new QVBoxLayout(fila);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    guardarCredito_ = new AppButtonPrimary(
        QStringLiteral(u"Guardar cambios en nota a crédito"),
        siVivoVenta(pc,
                    [](CrearVentaController& x) { lanzar(x.guardarEdicionCredito(), kOrigenPantallaVenta); }),
        QStringLiteral("guardarEdicionCredito"));
    cobrar_ = new AppButtonPrimary(
        QStringLiteral("Cobrar"),
        siVivoVenta(pc, [](CrearVentaController& x) { lanzar(x.generarVenta(), kOrigenPantallaVenta); }),
        QStringLiteral("cobrar"));
    for (AppButtonPrimary* b : {guardarCredito_, cobrar_}) {
        b->setMinimumHeight(44);
        col->addWidget(b);
    }
    return fila;
}

void CrearVentaPantalla::refrescarAcciones_() {
    // cobrar_ is the last widget created among those used here, so once it exists the others do
    // too. One check is enough as long as construirCobro_ keeps running after construirAcciones_.
    if (!c_ || !cobrar_) return;
    CrearVentaController& c = *c_;
    const bool ocupado = c.cargando.value();
    const bool credito = c.modoEdicionCredito.value();
    bloqueCredito_->setVisible(credito);
    guardarCredito_->setVisible(credito);
    documentoBotones_->setVisible(!credito);
    if (credito) {
        const auto& doc = c.documentoActual.value();
        const QString folio = doc ? doc->folio.trimmed() : QString();
        textoCredito_->setText(doc ? QStringLiteral(u"Editando nota a crédito #") + folio +
                                         QStringLiteral(u" — se cierra al liquidar")
                                   : QStringLiteral(u"Editando nota a crédito — se cierra al liquidar"));
    }
    const bool hoja = c.idServicioHojaTrabajo.has_value();
    const bool puedeVender = c.puedeGenerarVentaDesdeHoja();
    // Editing an existing quotation outranks coming from a work sheet: on a sheet with its
    // quotation open, the button reads "Actualizar Cotizacion". Only the text changes, and the
    // click runs generarCotizacion in the three cases.
    const QString primero = c.edicionCotizacionActiva() ? QStringLiteral("Actualizar Cotizacion")
                            : hoja                      ? QStringLiteral("Guardar Cotizacion")
                                                        : QStringLiteral("Generar Cotizacion");
    if (cotizacion_->etiqueta() != primero) cotizacion_->setEtiqueta(primero);
    // Charging and invoicing in one step is not offered from a work sheet, even if that sheet may
    // generate a sale. During credit editing the button is hidden along with its container.
    cobrarFacturar_->setVisible(puedeVender && !hoja);
    cobrar_->setVisible(puedeVender && !credito);
    // Only the label depends on credit: the click calls generarVenta either way, and the
    // controller decides how the sale is completed.
    const QString etiquetaCobro = c.requiereCredito()
                                      ? QStringLiteral("Generar Venta")
                                      : QStringLiteral("Cobrar");
    if (cobrar_->etiqueta() != etiquetaCobro) cobrar_->setEtiqueta(etiquetaCobro);
    for (AppButtonPrimary* b :
         std::initializer_list<AppButtonPrimary*>{guardarCredito_, cotizacion_, cotizacionPdf_, previo_, cobrarFacturar_,
                                                  cobrar_})
        b->setOcupado(ocupado);
    const QString nota = notaHojaTrabajo(c);
    notaHoja_->setText(nota);
    notaHoja_->setVisible(!nota.isEmpty());
}

} // namespace nuvra

// The route creates the screen without a tag and with its own title bar. The second function
// registers the dependencies and has to run before the first, because the constructor looks for
// the controller just once.
NUVRA_RUTA(crearVenta, QStringLiteral("/crear-venta"),
           [] { return static_cast<QWidget*>(new ::nuvra::CrearVentaPantalla()); },
           [] { ::nuvra::CrearVentaBinding().dependencies(); })

static const bool nuvra_cuerpo_crear_venta = [] {
    // The lambda runs while static variables are initialised, so the shell has these pieces
    // without calling anything in here. The variable exists only to trigger that call; its value
    // carries no information.
    auto& piezas = ::nuvra::VentasShellPiezas::actuales();
    piezas.cuerpoCrear = [] { return static_cast<QWidget*>(new ::nuvra::CrearVentaPantalla(true)); };
    piezas.aplicarArgumentosEditor = [](QVariantMap argumentos) -> QCoro::Task<> {
        // The controller is looked up at each call and not captured, because at registration time
        // none exists yet and it may later be replaced. If there is none, the arguments are
        // dropped and the task simply ends.
        auto* c = ::nuvra::buscarSiExiste<::nuvra::CrearVentaController>();
        if (!c) co_return;
        auto tarea = c->aplicarContextoCrm(std::move(argumentos));
        co_await std::move(tarea);
    };
    return true;
}();
