/*
 * Builds the sales history view: search box, client filter, filter tags, card list and pagination
 * bar. The controller owns the state; clicks call its methods, and two reactive parts,
 * refrescarFiltros_ and refrescarLista_, read its values and redraw when they change. A stacked
 * area shows one page at a time: loading, list, empty or the tape view, which exists only while it
 * is selected. Controller coroutines are started with lanzar, so the interface does not wait for
 * them.
 */
#include "modulos/ventas/historial_ventas/historial_ventas_contenido.h"

#include "core/pdf/log_factura_pdf.h"
#include "core/settings/app_settings_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/app_barra_paginacion.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/boton_icono.h"
#include "core/ui/estilos_kit.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/vigia_tema.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/ventas/historial_ventas/historial_cinta_vista.h"
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"
#include "modulos/ventas/historial_ventas/tarjeta_historial.h"
#include "modulos/ventas/services/venta_documento_salida_service.h"

#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace nuvra {

namespace {

using AccionMenuHistorial = QCoro::Task<> (HistorialVentasController::*)(VentaDocumentoResumen);

// Cada valor del menú de la tarjeta con su acción.
const QHash<QString, AccionMenuHistorial>& accionesMenuHistorial() {
    using C = HistorialVentasController;
    // Built on the first call and kept for the rest of the run. The keys must equal the values the
    // card menu emits; one without an entry does nothing. "previa_factura" and "facturar" are
    // absent because onMenuSeleccionado handles them before looking here.
    static const QHash<QString, AccionMenuHistorial> acciones{
        {QStringLiteral("retomar"), &C::retomarSiEsCotizacion},
        {QStringLiteral("retomar_articulos"), &C::retomarArticulos},
        {QStringLiteral("editar_credito"), &C::editarDetalleCredito},
        {QStringLiteral("imprimir_ticket"), &C::generarTicket},
        {QStringLiteral("imprimir_venta"), &C::imprimirVenta},
        {QStringLiteral("imprimir_factura"), &C::imprimirFactura},
        {QStringLiteral("pdf_abrir"), &C::crearPdfYAbrir},
        {QStringLiteral("pdf_carta"), &C::crearPdfCartaYAbrir},
        {QStringLiteral("whatsapp"), &C::enviarDocumentoPorWhatsApp},
        {QStringLiteral("documento_email"), &C::enviarDocumentoPorCorreo},
        {QStringLiteral("txt_proveedor"), &C::generarTxtProveedor},
        {QStringLiteral("cambiar_forma_pago"), &C::cambiarFormaPagoVenta},
        {QStringLiteral("factura_estado"), &C::consultarEstadoFactura},
        {QStringLiteral("factura_xml"), &C::compartirXmlFactura},
        {QStringLiteral("factura_pdf"), &C::abrirPdfFacturaCfdi},
        {QStringLiteral("factura_pdf_share"), &C::compartirPdfFacturaCfdi},
        {QStringLiteral("factura_zip"), &C::compartirZipFacturaCfdi},
        {QStringLiteral("factura_email"), &C::enviarFacturaPorCorreo},
        {QStringLiteral("factura_cancelar"), &C::cancelarFactura},
        {QStringLiteral("cancelar_venta"), &C::cancelarVentaHistorial},
        {QStringLiteral("abonos_cobrar"), &C::abrirCobranza},
    };
    return acciones;
}

} // namespace

QString HistorialVentasContenido::etiquetaChipUnir(int n) {
    if (n == 0) return QStringLiteral("Unir");
    return QStringLiteral("Unir (%1)").arg(n);
}

// The count decides first: with 3 selected the text invites to merge, whatever the mode. With 0 or
// 1 and the mode active it asks for another document of the same kind, and only there does
// esCotizacion matter. With nothing selected and the mode off it explains how to begin.
QString HistorialVentasContenido::pistaSeleccionUnir(int n, bool modoSeleccion, bool esCotizacion) {
    if (n >= 2) return QStringLiteral("%1 seleccionadas. Toca Unir para fusionar.").arg(n);
    if (n == 1 || modoSeleccion)
        return esCotizacion ? QStringLiteral(u"Mantén pulsada o marca otra cotización abierta del mismo cliente.")
                            : QStringLiteral(u"Mantén pulsada o marca otra venta a crédito del mismo cliente.");
    return QStringLiteral(u"Mantén pulsada una cotización o una venta a crédito para unir.");
}

QString HistorialVentasContenido::textoExtraPaginacion(int documentos, int n) {
    if (n == 0) return QStringLiteral("%1 doc.").arg(documentos);
    return QStringLiteral(u"%1 doc. · %2 sel.").arg(documentos).arg(n);
}

// Creates all the widgets first and connects the reactive parts at the end, since those use the
// tags, the list and the bar without checking that they exist. The controller comes from the
// registry and is not created here, so filters and search text already in it show up in a new
// view.
HistorialVentasContenido::HistorialVentasContenido(QMargins margen, bool modoAmplio, QWidget* parent)
    : QWidget(parent)
    , c_(buscar<HistorialVentasController>())
    , modoAmplio_(modoAmplio) {
    setObjectName(QStringLiteral("historialVentasContenido"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(margen);
    col->setSpacing(0);
    col->addWidget(construirBusqueda_());
    col->addSpacing(4);
    col->addWidget(construirFiltros_());
    col->addSpacing(4);

    auto* areaW = new QWidget;
    // Shows one of its pages at a time; refrescarLista_ chooses which.
    area_ = new QStackedLayout(areaW);
    cargando_ = new QWidget;
    auto* centro = new QVBoxLayout(cargando_);
    auto* indicador = new IndicadorCircular(40, 4);
    indicador->setObjectName(QStringLiteral("cargandoHistorial"));
    centro->addWidget(indicador, 0, Qt::AlignCenter);
    area_->addWidget(cargando_);

    modelo_ = new ModeloTarjetasHistorial(this);
    DelegadoTarjetaHistorial::Acciones acciones;
    // The guarded pointer becomes null if this view is destroyed, so an action that is still
    // running does not keep the address of a dead widget.
    QPointer<HistorialVentasContenido> yo(this);
    // The card actions capture the controller's address and not this, so they do not depend on the
    // view's members.
    auto* c = &c_;
    acciones.alTocar = [c, yo](const VentaDocumentoResumen& r) {
        lanzar(c->abrirVistaPreviaDocumento(yo, r), QStringLiteral("HistorialVentas"));
    };
    acciones.alAlternar = [c](const VentaDocumentoResumen& r) { c->toggleDocumentoParaUnir(r); };
    acciones.alMantener = [c](const VentaDocumentoResumen& r) { c->iniciarSeleccionUnirConLongPress(r); };
    acciones.alElegirMenu = [c](const QString& valor, const VentaDocumentoResumen& r) {
        onMenuSeleccionado(*c, valor, r);
    };
    // The service is looked up each time it is asked for, because it may not exist yet when the
    // view is built. While it does not exist, nothing is being generated.
    acciones.generando = [] {
        auto* s = buscarSiExiste<VentaDocumentoSalidaService>();
        return s && s->ocupado.value();
    };
    // Read at the moment of asking, not copied when building, so a later change of role is seen.
    acciones.esAdministrador = [c] { return c->esAdministrador.value(); };
    delegado_ = new DelegadoTarjetaHistorial(std::move(acciones), this);
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("listaHistorial"));
    lista_->setModel(modelo_);
    lista_->setItemDelegate(delegado_);
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Las tarjetas miden lo que la lista: al aparecer la barra vertical se vuelven a acomodar
    // al nuevo ancho en lugar de quedar más anchas y cortarse a la derecha.
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_->setResizeMode(QListView::Adjust);
    lista_->setSelectionMode(QAbstractItemView::NoSelection);
    lista_->setFrameShape(QFrame::NoFrame);
    // Without this the viewport receives mouse moves only while a button is held, and hovering
    // over a card would go unnoticed.
    lista_->setMouseTracking(true);
    lista_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // A scroll area gets its wheel events in the viewport, so the filter goes there and not on the
    // list itself.
    lista_->viewport()->installEventFilter(this);
    area_->addWidget(lista_);

    vacio_ = new QWidget;
    vacio_->setObjectName(QStringLiteral("historialVacio"));
    auto* colVacio = new QVBoxLayout(vacio_);
    colVacio->setContentsMargins(0, 160, 0, 0);
    auto* sin = new QLabel(QStringLiteral("Sin documentos"));
    sin->setObjectName(QStringLiteral("sinDocumentos"));
    sin->setAlignment(Qt::AlignHCenter);
    colVacio->addWidget(sin);
    colVacio->addStretch();
    // The empty page has its own filter so that the wheel can also reload when there are no
    // documents.
    vacio_->installEventFilter(this);
    area_->addWidget(vacio_);
    col->addWidget(areaW, 1);

    col->addSpacing(8);
    barra_ = new AppBarraPaginacion({}, this);
    col->addWidget(barra_);

    // Has to come after construirBusqueda_ and construirFiltros_, which create what it paints.
    parteReactiva(this, [this] { refrescarFiltros_(); });
    // Los filtros llevan los colores del tema en su hoja y los iconos en sus píxeles: se
    // vuelven a pintar con él (el icono del cliente quedaba oscuro sobre el fondo oscuro).
    pintarIconos_();
    alCambiarTema(this, [this] {
        refrescarFiltros_();
        pintarIconos_();
    });
    // Uses area_, modelo_, lista_, vacio_ and barra_, so it stays behind all of them.
    parteReactiva(this, [this] { refrescarLista_(); });
}

QWidget* HistorialVentasContenido::construirBusqueda_() {
    auto* w = new QWidget;
    auto* fila = new QHBoxLayout(w);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(8);
    limpiarBusqueda_ = new BotonIcono(QStringLiteral("close"), QStringLiteral(u"Limpiar búsqueda"),
                                      QStringLiteral("limpiarBusqueda"), nullptr, 18);
    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("txtBusqueda");
    op.pista = QStringLiteral(u"Buscar cliente, folio, monto, descripción o artículo…");
    if (modoAmplio_) op.etiqueta = QStringLiteral("Buscar");
    op.iconoInicio = QStringLiteral("search");
    op.compacto = !modoAmplio_;
    op.autocorregir = true;
    op.controlFinal = limpiarBusqueda_;
    auto* c = &c_;
    // The text travels both ways: typing writes to the controller, and a change in the controller,
    // such as clearing the search, comes back through textoCambiado.
    op.alCambiar = [c](const QString& t) { c->txtBusqueda.ponerTexto(t); };
    busqueda_ = new AppTextfieldRedondeado(op);
    // Set before connecting, so the field opens with the search the controller already had.
    busqueda_->setTexto(c_.txtBusqueda.texto());
    connect(&c_.txtBusqueda, &TextoEditable::textoCambiado, busqueda_, [this](const QString& t) {
        // The comparison cuts the loop: without it, what the user types would be written back into
        // the same field.
        if (busqueda_->texto() != t) busqueda_->setTexto(t);
    });
    connect(limpiarBusqueda_, &QToolButton::clicked, this, [c] { c->limpiarTextoBusqueda(); });
    fila->addWidget(busqueda_, 1);

    botonCliente_ = new QPushButton;
    botonCliente_->setObjectName(QStringLiteral("botonFiltroCliente"));
    botonCliente_->setCursor(Qt::PointingHandCursor);
    // The button carries its own layout because it holds an icon, a name and a second button for
    // removing the filter.
    auto* interior = new QHBoxLayout(botonCliente_);
    interior->setContentsMargins(10, 0, 6, 0);
    interior->setSpacing(4);
    iconoCliente_ = new QLabel;
    // Both labels let the mouse through so that a click on them reaches the button underneath. The
    // remove button does not, and takes its own clicks.
    iconoCliente_->setAttribute(Qt::WA_TransparentForMouseEvents);
    interior->addWidget(iconoCliente_);
    textoCliente_ = new QLabel;
    textoCliente_->setObjectName(QStringLiteral("textoFiltroCliente"));
    textoCliente_->setAttribute(Qt::WA_TransparentForMouseEvents);
    interior->addWidget(textoCliente_, 1);
    quitarCliente_ = new BotonIcono(QStringLiteral("close"), QString(), QStringLiteral("quitarFiltroCliente"), nullptr, 14);
    interior->addWidget(quitarCliente_);
    connect(quitarCliente_, &QToolButton::clicked, this, [c] { c->limpiarFiltroCliente(); });
    QPointer<HistorialVentasContenido> yo(this);
    connect(botonCliente_, &QPushButton::clicked, this,
            [c, yo] { lanzar(c->abrirFiltroCliente(yo), QStringLiteral("HistorialVentas")); });
    fila->addWidget(botonCliente_);
    // The button follows the height of the search line, with 40 as the minimum: a hint of 36 gives
    // 40 and one of 48 gives 48. If there is no line editor, 40 is used.
    const int alto = qMax(40, busqueda_->lineaEdicion() ? busqueda_->lineaEdicion()->sizeHint().height() : 40);
    botonCliente_->setFixedHeight(alto);
    return w;
}

// The button is created without a parent; adding it to the row's layout gives it one, and with it
// an owner.
QPushButton* HistorialVentasContenido::tag_(const QString& nombre, const QString& texto, QLayout* fila) {
    auto* t = new QPushButton(texto);
    t->setObjectName(nombre);
    t->setCursor(Qt::PointingHandCursor);
    fila->addWidget(t);
    return t;
}

// The theme colors are written into the style sheet as fixed values, so a tag keeps the old ones
// until it is painted again. That is why the theme change goes through refrescarFiltros_.
void HistorialVentasContenido::pintarTag_(QPushButton* tag, bool seleccionado) {
    const TemaApp& tema = AppTheme::actual();
    tag->setProperty("seleccionado", seleccionado);
    const QString base = QStringLiteral("QPushButton { padding: 3px 10px; min-height: 22px; border-radius: 8px; ");
    if (seleccionado)
        tag->setStyleSheet(base + QStringLiteral("background: %1; color: %2; border: 1px solid %3; font-weight: 600; }")
                                      .arg(estilos_kit::css(tema.colores.primaryContainer),
                                           estilos_kit::css(tema.colores.onPrimaryContainer),
                                           estilos_kit::css(tema.colores.primary)));
    else
        tag->setStyleSheet(base + QStringLiteral("background: transparent; color: %1; border: 1px solid %2; }")
                                      .arg(estilos_kit::css(tema.colores.onSurface),
                                           estilos_kit::css(tema.colores.outlineVariant)));
}

// Puts the document types in one row and the states, the merge chips and the hint in a second
// block. That block is a widget of its own so that the tape view can hide it whole.
QWidget* HistorialVentasContenido::construirFiltros_() {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* c = &c_;

    // Los filtros bajan a otro renglón cuando no caben: en un teléfono se leen enteros en lugar
    // de encogerse hasta cortar su texto.
    auto* primera = new QWidget;
    auto* f1 = new FilaAjustable(primera, 6, Qt::AlignLeft);
    tagTodos_ = tag_(QStringLiteral("tagTodos"), QStringLiteral("Todos"), f1);
    tagVentas_ = tag_(QStringLiteral("tagVentas"), QStringLiteral("Ventas"), f1);
    tagCotizaciones_ = tag_(QStringLiteral("tagCotizaciones"), QStringLiteral("Cotizaciones"), f1);
    tagCredito_ = tag_(QStringLiteral("tagCreditoPendiente"), QStringLiteral(u"Crédito pendiente"), f1);
    tagFacturado_ = tag_(QStringLiteral("tagFacturado"), QStringLiteral("Facturado"), f1);
    tagCinta_ = tag_(QStringLiteral("tagCinta"), QStringLiteral("Cinta"), f1);
    connect(tagTodos_, &QPushButton::clicked, this, [c] { c->limpiarFiltros(); });
    // The filter text comes from the same type conversion that refrescarFiltros_ reads back; a
    // text written by hand here could leave the tag unlit.
    connect(tagVentas_, &QPushButton::clicked, this, [c] { c->cambiarFiltroTipo(textoTipoDocumentoVenta(TipoDocumentoVenta::venta)); });
    connect(tagCotizaciones_, &QPushButton::clicked, this, [c] { c->cambiarFiltroTipo(textoTipoDocumentoVenta(TipoDocumentoVenta::cotizacion)); });
    connect(tagCredito_, &QPushButton::clicked, this, [c] { c->activarFiltroCreditoPendiente(); });
    connect(tagFacturado_, &QPushButton::clicked, this, [c] { c->activarFiltroFacturado(); });
    connect(tagCinta_, &QPushButton::clicked, this, [c] { c->activarVistaCinta(); });
    // Painted as unselected for now; the first pass of refrescarFiltros_ lights the right ones.
    for (auto* t : {tagTodos_, tagVentas_, tagCotizaciones_, tagCredito_, tagFacturado_, tagCinta_})
        pintarTag_(t, false);
    col->addWidget(primera);

    filaEstados_ = new QWidget;
    auto* colEstados = new QVBoxLayout(filaEstados_);
    colEstados->setContentsMargins(0, 0, 0, 0);
    colEstados->setSpacing(2);
    auto* segunda = new QWidget;
    auto* f2 = new FilaAjustable(segunda, 6, Qt::AlignLeft);
    tagEstadoTodos_ = tag_(QStringLiteral("tagEstadoTodos"), QStringLiteral("Estado: Todos"), f2);
    tagAbiertas_ = tag_(QStringLiteral("tagAbiertas"), QStringLiteral("Abiertas"), f2);
    tagCerradas_ = tag_(QStringLiteral("tagCerradas"), QStringLiteral("Cerradas"), f2);
    tagCanceladas_ = tag_(QStringLiteral("tagCanceladas"), QStringLiteral("Canceladas"), f2);
    // refrescarFiltros_ compares against these same state texts, so a change here must be made
    // there too.
    const QList<QPair<QPushButton*, QString>> estados{{tagEstadoTodos_, QString()},
                                                      {tagAbiertas_, QStringLiteral("ABIERTA")},
                                                      {tagCerradas_, QStringLiteral("CERRADA")},
                                                      {tagCanceladas_, QStringLiteral("CANCELADA")}};
    for (const auto& [t, e] : estados) {
        // The lambda keeps its own copy, because the list of states is gone when this method
        // returns.
        const QString estado = e;
        connect(t, &QPushButton::clicked, this, [c, estado] { c->cambiarFiltroEstado(estado); });
        pintarTag_(t, false);
    }
    chipUnir_ = tag_(QStringLiteral("chipUnir"), QStringLiteral("Unir"), f2);
    chipLimpiar_ = tag_(QStringLiteral("chipLimpiarUnir"), QStringLiteral("Limpiar"), f2);
    pintarTag_(chipUnir_, false);
    pintarTag_(chipLimpiar_, false);
    connect(chipUnir_, &QPushButton::clicked, this, [this] { tocarChipUnir_(); });
    connect(chipLimpiar_, &QPushButton::clicked, this, [c] { c->limpiarSeleccionUnir(); });
    colEstados->addWidget(segunda);
    pista_ = new QLabel;
    pista_->setObjectName(QStringLiteral("pistaUnir"));
    pista_->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
    pista_->setWordWrap(true);
    colEstados->addWidget(pista_);
    col->addWidget(filaEstados_);
    return w;
}

// With two or more selected it merges. With fewer and the mode already on, it says what is missing
// instead of turning the mode on again. With the mode off it turns it on, even if one document is
// already selected.
void HistorialVentasContenido::tocarChipUnir_() {
    const int n = int(c_.idsSeleccionUnir.value().size());
    if (n >= 2) {
        lanzar(c_.unirNotasSeleccionadas(), QStringLiteral("HistorialVentas"));
    } else if (c_.modoSeleccionUnir.value()) {
        AppSnackbar::banner(QStringLiteral("Unir"), QStringLiteral(u"Selecciona al menos 2 cotizaciones o 2 ventas a crédito"));
    } else {
        c_.activarModoSeleccionUnir();
    }
}

// Receives the controller as a parameter and uses no member of the view, so the card callback can
// call it without holding the view. It logs the choice before acting, so a value that matches no
// action also leaves a trace.
void HistorialVentasContenido::onMenuSeleccionado(HistorialVentasController& controlador, const QString& valor,
                                                  const VentaDocumentoResumen& r) {
    logFacturaPdf(QStringLiteral(u"Menú historial value=") + valor + QStringLiteral(" idVenta=") +
                  QString::number(r.idVenta) + QStringLiteral(" folio=") + r.folio + QStringLiteral(" estadoFactura=") +
                  r.estadoFactura + QStringLiteral(" puedeDescargarCfdi=") +
                  (r.puedeDescargarCfdi() ? QStringLiteral("true") : QStringLiteral("false")));
    const QString origen = QStringLiteral("HistorialVentas");
    if (valor == u"previa_factura") {
        lanzar(controlador.previaFactura(r), origen);
        return;
    }
    if (valor == u"facturar") {
        lanzar(controlador.iniciarFacturacion(r), origen);
        return;
    }
    // An unknown value yields a null pointer to member, which must be tested because calling
    // through it is undefined behavior.
    const AccionMenuHistorial accion = accionesMenuHistorial().value(valor, nullptr);
    if (accion) lanzar((controlador.*accion)(r), origen);
}

// Gives the button two shapes: a narrow one with just the icon when there is no client, and a
// wider, highlighted one with the name and the remove button when there is.
void HistorialVentasContenido::refrescarClienteFiltro_() {
    const TemaApp& tema = AppTheme::actual();
    const std::optional<Cliente> cliente = c_.clienteFiltro.value();
    if (!cliente) {
        textoCliente_->hide();
        quitarCliente_->hide();
        botonCliente_->setToolTip(QStringLiteral("Filtrar por cliente"));
        // Equal minimum and maximum fix the width at 44; the branch with a client has to set both
        // again to release it.
        botonCliente_->setMinimumWidth(44);
        botonCliente_->setMaximumWidth(44);
        botonCliente_->setStyleSheet(QStringLiteral("QPushButton { border-radius: 10px; }"));
        return;
    }
    // The alias goes first, then the name, and a generic word if both are blank, so the button
    // never shows an empty label.
    QString nombre = cliente->aliasCliente.trimmed();
    if (nombre.isEmpty()) nombre = cliente->nombreCliente.trimmed();
    if (nombre.isEmpty()) nombre = QStringLiteral("Cliente");
    botonCliente_->setToolTip(QStringLiteral("Cambiar filtro de cliente"));
    botonCliente_->setMinimumWidth(112);
    botonCliente_->setMaximumWidth(168);
    botonCliente_->setStyleSheet(QStringLiteral("QPushButton { border-radius: 10px; background: %1; border: 1.5px solid %2; }")
                                     .arg(estilos_kit::css(tema.colores.primaryContainer),
                                          estilos_kit::css(tema.colores.primary)));
    // Room for the name at the button's maximum width: 168 less 10 and 6 of margins, 20 of icon,
    // two gaps of 4 and 22 for the remove button leaves 102. If the margins, the spacing or the
    // icon change, this sum has to change with them.
    const int disponible = 168 - 10 - 6 - 20 - 4 - 4 - 22;
    // The name is cut to that room with an ellipsis, and the tooltip keeps it whole.
    textoCliente_->setText(textoCliente_->fontMetrics().elidedText(nombre, Qt::ElideRight, disponible));
    textoCliente_->setToolTip(nombre);
    textoCliente_->show();
    quitarCliente_->show();
}

void HistorialVentasContenido::pintarIconos_() {
    const QColor color = AppTheme::actual().colores.onSurface;
    iconoCliente_->setPixmap(iconoMaterial(QStringLiteral("person_search"), color, 20).pixmap(20));
    chipUnir_->setIcon(iconoMaterial(QStringLiteral("merge_type"), color, 16));
    chipLimpiar_->setIcon(iconoMaterial(QStringLiteral("close"), color, 16));
}

// Reads the controller's values and repaints the tags, the merge chips, the hint and the client
// button. It changes no filter, so it can be run again at any time, as the theme change does.
void HistorialVentasContenido::refrescarFiltros_() {
    const bool cinta = c_.vistaCinta.value();
    const QString filtro = c_.filtroTipo.value();
    const auto tipo = tipoDocumentoVentaDeTexto(filtro);
    const QString estado = c_.filtroEstado.value();
    const bool credito = c_.filtroCreditoPendiente.value();
    const bool facturado = c_.filtroFacturado.value();
    pintarTag_(tagTodos_, !cinta && filtro.isEmpty() && !credito && !facturado);
    // With the type set to sale and pending credit active, this tag stays off and "Crédito
    // pendiente" is the one lit.
    pintarTag_(tagVentas_, !cinta && tipo == TipoDocumentoVenta::venta && !credito && !facturado);
    pintarTag_(tagCotizaciones_, !cinta && tipo == TipoDocumentoVenta::cotizacion);
    pintarTag_(tagCredito_, !cinta && credito);
    pintarTag_(tagFacturado_, !cinta && facturado);
    pintarTag_(tagCinta_, cinta);
    pintarTag_(tagEstadoTodos_, estado.isEmpty());
    pintarTag_(tagAbiertas_, estado == u"ABIERTA");
    pintarTag_(tagCerradas_, estado == u"CERRADA");
    pintarTag_(tagCanceladas_, estado == u"CANCELADA");
    filaEstados_->setVisible(!cinta);

    const int n = int(c_.idsSeleccionUnir.value().size());
    const bool modo = c_.modoSeleccionUnir.value();
    chipUnir_->setText(etiquetaChipUnir(n));
    // The chip lights up from the first selected document even if the mode was not turned on with
    // it; the clear chip appears under the same condition, so there is a way out in both cases.
    pintarTag_(chipUnir_, modo || n >= 1);
    chipLimpiar_->setVisible(n >= 1 || modo);
    pista_->setText(pistaSeleccionUnir(n, modo, c_.seleccionUnirEsCotizacion()));

    limpiarBusqueda_->setVisible(c_.hayTextoBusqueda.value());
    refrescarClienteFiltro_();
}

// Chooses the visible page, fills the model with the current page's cards and updates the bar. The
// values are read at the top, before the early return of the tape view, so this part depends on
// them whichever branch it takes.
void HistorialVentasContenido::refrescarLista_() {
    const bool cinta = c_.vistaCinta.value();
    const QList<VentaDocumentoResumen>& todos = c_.historial.value();
    const int n = int(c_.idsSeleccionUnir.value().size());
    const bool activa = c_.modoSeleccionUnir.value() || n >= 1;
    const QList<qint64> marcados = c_.idsSeleccionUnir.value();
    const int pagina = c_.pagina.value();
    const int porPagina = c_.porPagina.value();
    const int paginas = c_.totalPaginas();
    // The result is discarded on purpose: reading it makes this part run again when the role
    // changes. The cards get the value through the delegate's callback, not from here.
    c_.esAdministrador.value();

    if (cinta) {
        const std::optional<Cliente> cliente = c_.clienteFiltro.value();
        const std::optional<qint64> idCliente = cliente ? cliente->idCliente : std::nullopt;
        const QString texto = c_.textoBusqueda.value();
        // The tape is created on entering it; while it stays open, a change of client or text is
        // passed to the existing one, without building another.
        if (!cinta_) {
            cinta_ = new HistorialCintaVista(idCliente, texto);
            cinta_->setObjectName(QStringLiteral("historialCintaVista"));
            area_->addWidget(cinta_);
        } else {
            cinta_->actualizarEntradas(idCliente, texto);
        }
        area_->setCurrentWidget(cinta_);
        barra_->hide();
        return;
    }
    if (cinta_) {
        // It leaves the area at once but is deleted when control returns to the event loop, so
        // pending events do not find it half destroyed. The null pointer makes the next visit
        // create a new one.
        area_->removeWidget(cinta_);
        cinta_->deleteLater();
        cinta_ = nullptr;
    }
    // Loading wins over the other two, so an empty list is not announced as having no documents
    // while the answer is still on its way.
    if (c_.cargando.value()) {
        area_->setCurrentWidget(cargando_);
    } else if (todos.isEmpty()) {
        area_->setCurrentWidget(vacio_);
    } else {
        area_->setCurrentWidget(lista_);
    }
    QList<ModeloTarjetasHistorial::Fila> filas;
    for (const VentaDocumentoResumen& r : c_.historialPagina()) {
        // The selection starts at its defaults and is filled in below, where it depends on the
        // other marked documents.
        ModeloTarjetasHistorial::Fila f{r, c_.colorFondoTarjetaHistorial(r), {}};
        f.seleccion.activa = activa;
        f.seleccion.elegible = c_.documentoElegibleParaUnir(r);
        f.seleccion.marcada = marcados.contains(r.idVenta);
        // A marked card can be toggled even if it is no longer eligible; otherwise it could not be
        // unmarked from the card itself. Outside selection mode no card can be toggled.
        f.seleccion.puedeAlternar = activa && (f.seleccion.elegible || f.seleccion.marcada);
        filas.push_back(std::move(f));
    }
    modelo_->poner(std::move(filas));

    // Depends on the whole history and not on the page shown, so during a reload with previous
    // rows the bar stays in place.
    barra_->setVisible(!todos.isEmpty());
    AppBarraPaginacion::Datos d;
    d.pagina = pagina;
    d.paginas = paginas;
    // On page 1 of 3 only "next" is enabled, on page 3 only "previous", and with a single page
    // neither.
    d.puedeAnterior = pagina > 1;
    d.puedeSiguiente = pagina < paginas;
    auto* c = &c_;
    d.alAnterior = [c] { c->paginaAnterior(); };
    d.alSiguiente = [c] { c->paginaSiguiente(); };
    d.tamanos = {10, 20, 50};
    // A page size outside the offered ones, such as 25, is shown as 50; the controller's value is
    // not changed here.
    d.tamano = (porPagina == 10 || porPagina == 20 || porPagina == 50) ? porPagina : 50;
    d.alCambiarTamano = [c](int t) { c->cambiarPorPagina(t); };
    d.extra = textoExtraPaginacion(int(todos.size()), n);
    barra_->ponerDatos(d);
}

void HistorialVentasContenido::recargarAlJalar_() {
    lanzar(c_.cargarHistorial(), QStringLiteral("HistorialVentas"));
}

bool HistorialVentasContenido::eventFilter(QObject* objeto, QEvent* evento) {
    // Sin gesto de jalar en el escritorio: girar la rueda hacia arriba estando ya en el
    // tope recarga, sin tocar filtros ni página.
    if (evento->type() == QEvent::Wheel && (objeto == lista_->viewport() || objeto == vacio_)) {
        const auto* rueda = static_cast<QWheelEvent*>(evento);
        // The empty page has nowhere to scroll, so it counts as being at the top. A list short
        // enough to need no scrolling is also at 0.
        const bool enTope = objeto == vacio_ || lista_->verticalScrollBar()->value() == 0;
        if (rueda->angleDelta().y() > 0 && enTope) {
            jalon_ += rueda->angleDelta().y();
            // A usual wheel notch is worth 120, so three upward notches in a row reach 360 and
            // reload. Turning down, or up before reaching the top, starts the count over: two up,
            // one down and one up leave 120.
            if (jalon_ >= 360) {
                // Reset before launching, so continuing to turn needs another full 360 to ask for
                // a second reload.
                jalon_ = 0;
                recargarAlJalar_();
            }
        } else {
            jalon_ = 0;
        }
    }
    // The event is passed on rather than consumed, so the list keeps scrolling normally while the
    // turns are counted.
    return QWidget::eventFilter(objeto, evento);
}

} // namespace nuvra
