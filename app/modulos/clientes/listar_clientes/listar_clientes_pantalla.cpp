/*
 * Builds the client list screen and keeps it in step with its controller. User actions go to the
 * controller, which changes its properties; redibujar_ reads them and updates the widgets. The
 * search field is the exception, synchronised in both directions through signals. Two stacks
 * choose what is seen: pila_ switches between the first load and the body, and listaOVacio_
 * between the rows and the empty message. Their indexes follow the order in which the pages are
 * added here.
 */
#include "modulos/clientes/listar_clientes/listar_clientes_pantalla.h"

#include "core/ui/app_barra_paginacion.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/recarga_con_rueda.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/clientes/listar_clientes/cliente_list_tile.h"
#include "modulos/clientes/listar_clientes/listar_clientes_controller.h"

#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPantallaClientes = QStringLiteral("ListarClientes");

} // namespace

ListarClientesPantalla::ListarClientesPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<ListarClientesController>()) {
    setObjectName(QStringLiteral("listarClientesPantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* nuevo = new BotonIcono(QStringLiteral("person_add"), QStringLiteral("Nuevo cliente"),
                                 QStringLiteral("nuevoCliente"));
    connect(nuevo, &QToolButton::clicked, this,
            [this] { lanzar(c_.irAAgregarCliente(), kOrigenPantallaClientes); });
    auto* refrescar = new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Refrescar"),
                                     QStringLiteral("refrescarClientes"));
    connect(refrescar, &QToolButton::clicked, this,
            [this] { lanzar(c_.listarClientes(), kOrigenPantallaClientes); });
    AppTituloAppbar::Opciones op;
    op.acciones = {nuevo, refrescar};
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Clientes Guardados"), op, this));

    pila_ = new QStackedWidget;
    // Index 0 of pila_ is the loading page; the body, added near the end, is index 1. redibujar_
    // selects them by number, so the order of these calls matters.
    pila_->addWidget(paginaCargandoCentrada(QStringLiteral("cargandoClientes")));

    auto* cuerpo = new QWidget;
    auto* v = new QVBoxLayout(cuerpo);
    v->setContentsMargins(0, 8, 0, 0);
    v->setSpacing(8);
    limpiar_ =
        new BotonIcono(QStringLiteral("close"), QStringLiteral("Limpiar"), QStringLiteral("limpiarBusqueda"));
    connect(limpiar_, &QToolButton::clicked, this, [this] { c_.limpiarBusqueda(); });
    AppTextfieldRedondeado::Opciones campo;
    campo.nombre = QStringLiteral("busquedaClientes");
    campo.pista = QStringLiteral(u"Buscar cliente…");
    campo.iconoInicio = QStringLiteral("search");
    campo.controlFinal = limpiar_;
    // Typing goes to the controller's text, whose change signal comes back to the field through
    // the connection below.
    campo.alCambiar = [this](const QString& t) { c_.busquedaController.ponerTexto(t); };
    busqueda_ = new AppTextfieldRedondeado(campo);
    busqueda_->setTexto(c_.busquedaController.texto());
    connect(&c_.busquedaController, &TextoEditable::textoCambiado, busqueda_, [this](const QString& t) {
        // The comparison cuts the echo: text that came from this field is already there, and
        // writing it again could move the cursor. Only changes made elsewhere, such as
        // limpiarBusqueda emptying the text, are copied in.
        if (busqueda_->texto() != t) busqueda_->setTexto(t);
    });
    v->addWidget(busqueda_);

    progreso_ = new QProgressBar;
    progreso_->setObjectName(QStringLiteral("progresoClientes"));
    // A range of 0 to 0 puts QProgressBar in its busy mode, suited to a wait of unknown length.
    progreso_->setRange(0, 0);
    progreso_->setTextVisible(false);
    progreso_->setFixedHeight(2);
    v->addWidget(progreso_);

    listaOVacio_ = new QStackedWidget;
    modelo_ = new ModeloClientesLista(this);
    AccionesClienteListTile acciones;
    acciones.editar = [this](const Cliente& cl) {
        lanzar(c_.irAActualizarClienteView(cl), kOrigenPantallaClientes);
    };
    acciones.expediente = [this](const Cliente& cl) { c_.irAExpedienteCrm(cl); };
    acciones.whatsapp = [this](const Cliente& cl) {
        lanzar(c_.abrirWhatsAppCliente(cl), kOrigenPantallaClientes);
    };
    acciones.llamar = [this](const Cliente& cl) {
        lanzar(c_.abrirLlamadaCliente(cl), kOrigenPantallaClientes);
    };
    acciones.cobranza = [this](const Cliente& cl) { c_.irACobranzaAbonos(cl); };
    acciones.estadoCuenta = [this](const Cliente& cl) {
        lanzar(c_.generarEstadoCuentaPdf(cl), kOrigenPantallaClientes);
    };
    acciones.historialCinta = [this](const Cliente& cl) {
        lanzar(c_.generarHistorialPagosCintaPdf(cl), kOrigenPantallaClientes);
    };
    acciones.historialHojas = [this](const Cliente& cl) {
        lanzar(c_.generarHistorialHojasPdf(cl), kOrigenPantallaClientes);
    };
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("listaClientes"));
    lista_->setModel(modelo_);
    // acciones is moved from here, so every callback has to be assigned before this line.
    // setItemDelegate does not take ownership of the delegate.
    lista_->setItemDelegate(new DelegadoClienteListTile(std::move(acciones), lista_));
    lista_->setFrameShape(QFrame::NoFrame);
    lista_->setSelectionMode(QAbstractItemView::NoSelection);
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, Qt reports mouse movement over the rows only while a button is held down.
    lista_->setMouseTracking(true);
    // Lets the view measure one row and reuse its size for the rest, which is cheaper with long
    // pages but requires every row to have the same height.
    lista_->setUniformItemSizes(true);
    lista_->viewport()->setAutoFillBackground(false);
    instalarRecargaConRueda(lista_, [this] { lanzar(c_.listarClientes(), kOrigenPantallaClientes); });
    // The rows are index 0 of listaOVacio_ and the empty message is index 1, as redibujar_
    // expects.
    listaOVacio_->addWidget(lista_);

    // La lista vacía también se desplaza, para que la rueda en el tope recargue.
    auto* desplazaVacio = new QScrollArea;
    desplazaVacio->setObjectName(QStringLiteral("vacioClientesArea"));
    desplazaVacio->setFrameShape(QFrame::NoFrame);
    desplazaVacio->setWidgetResizable(true);
    vacio_ = new QLabel;
    vacio_->setObjectName(QStringLiteral("vacioClientes"));
    vacio_->setAlignment(Qt::AlignCenter);
    vacio_->setWordWrap(true);
    desplazaVacio->setWidget(vacio_);
    instalarRecargaConRueda(desplazaVacio, [this] { lanzar(c_.listarClientes(), kOrigenPantallaClientes); });
    listaOVacio_->addWidget(desplazaVacio);
    v->addWidget(listaOVacio_, 1);

    AppBarraPaginacion::Datos datos;
    datos.tamanos = ListarClientesController::kTamanosPagina;
    // Only the page sizes are known at this point; the callbacks and page limits come with the
    // ponerDatos call in redibujar_.
    datos.tamano = c_.porPagina.value();
    paginacion_ = new AppBarraPaginacion(datos);
    paginacion_->setObjectName(QStringLiteral("paginacionClientes"));
    v->addWidget(paginacion_);
    pila_->addWidget(cuerpo);

    raiz->addWidget(
        new AppResponsivePageBody(
            QStringLiteral("Listado de clientes"),
            QStringLiteral(u"Busca por nombre, alias, teléfono, RFC o id. La lista está paginada para "
                           u"catálogos grandes."),
            pila_, 920, true),
        1);

    // Connected last because redibujar_ uses the widgets created above without checking them for
    // null.
    parteReactiva(this, [this] { redibujar_(); });
}

ListarClientesPantalla::~ListarClientesPantalla() = default;

void ListarClientesPantalla::redibujar_() {
    const bool cargando = c_.cargando.value();
    const QList<Cliente>& clientes = c_.clientes.value();
    // The full loading page shows only while there are no rows. A reload with rows on screen keeps
    // them and shows the thin bar instead, so changing page does not blank the list.
    pila_->setCurrentIndex(cargando && clientes.isEmpty() ? 0 : 1);
    // The text is not trimmed here, unlike for the empty message. A search of a single space shows
    // the clear button, yet the message is the one for no saved clients.
    limpiar_->setVisible(!c_.busqueda.value().isEmpty());
    progreso_->setVisible(cargando && !clientes.isEmpty());

    QList<ListarClienteItem> items;
    items.reserve(clientes.size());
    for (const Cliente& cl : clientes)
        items << ListarClienteItem::fromCliente(cl);
    modelo_->reemplazar(std::move(items));
    vacio_->setText(c_.busqueda.value().trimmed().isEmpty()
                        ? QStringLiteral(u"No hay clientes guardados aún")
                        : QStringLiteral(u"Ningún cliente coincide con la búsqueda"));
    listaOVacio_->setCurrentIndex(clientes.isEmpty() ? 1 : 0);
    ajustarAltoVacio_();

    const int pagina = c_.pagina.value();
    const int paginas = int(c_.totalPaginas.value());
    AppBarraPaginacion::Datos datos;
    datos.pagina = pagina;
    datos.paginas = paginas;
    // These limits match the ones paginaAnterior and paginaSiguiente check. On page 1 of 3 only
    // next is enabled, on page 2 both are, and with 0 or 1 pages neither is.
    datos.puedeAnterior = pagina > 1;
    datos.puedeSiguiente = pagina < paginas;
    datos.alAnterior = [this] { c_.paginaAnterior(); };
    datos.alSiguiente = [this] { c_.paginaSiguiente(); };
    datos.tamanos = ListarClientesController::kTamanosPagina;
    datos.tamano = c_.porPagina.value();
    datos.alCambiarTamano = [this](int n) { c_.cambiarPorPagina(n); };
    datos.extra = QStringLiteral("%1 cli.").arg(c_.total.value());
    paginacion_->ponerDatos(datos);
}

void ListarClientesPantalla::ajustarAltoVacio_() {
    // El texto se centra en una franja de la pantalla: más alta sin búsqueda que con ella.
    const double parte = c_.busqueda.value().trimmed().isEmpty() ? 0.35 : 0.25;
    // A height of 800 without a search gives 280, and with one 200. The floor of 48 keeps the
    // message readable in a small window: a height of 100 with a search would give only 25.
    vacio_->setFixedHeight(std::max(48, int(height() * parte)));
}

void ListarClientesPantalla::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    // The strip is a share of the screen's height, so it is recomputed on each resize; redibujar_
    // does it as well because the share depends on the search.
    ajustarAltoVacio_();
}

} // namespace nuvra
