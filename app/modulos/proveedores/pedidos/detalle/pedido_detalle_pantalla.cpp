/*
 * Builds the screen of one supplier order once, in the constructor, and from then on only
 * refreshes it from the controller, which holds the order, the search text and the count of unsent
 * marks. User actions go the other way: each click or menu choice calls a controller method, and
 * those that return a task are started through lanzar. redibujar_ copies the order into the
 * header, list and bottom bar, while redibujarSugerencias_ rebuilds the search results. The group
 * and line menus are shared between rows, so alTocar_ must store the touched group or line before
 * opening one.
 */
#include "modulos/proveedores/pedidos/detalle/pedido_detalle_pantalla.h"

#include "core/formato/formato_cantidad.h"
#include "core/formato/formato_moneda.h"
#include "core/network/mensajes_error_http.h"
#include "core/network/url_helpers.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_fila.h"
#include "core/ui/boton_icono.h"
#include "core/ui/enlace_texto_editable.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/miniaturas_remotas.h"
#include "core/ui/recarga_con_rueda.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/proveedores/pedidos/detalle/lineas_pedido_modelo.h"
#include "modulos/proveedores/pedidos/detalle/pedido_detalle_controller.h"
#include "modulos/proveedores/pedidos/dialogos_pedido.h"

#include <QCheckBox>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// Label given to lanzar with every task this screen starts, so they share one origin.
const QString kOrigenPantallaPedido = QStringLiteral("PedidoDetalle");

// The menu owns the new action, so clearing or deleting the menu removes it along with its
// connections. The action is returned for the caller to connect its triggered signal.
QAction* accionMenu(QMenu* menu, const QString& texto, const char* nombre) {
    auto* a = menu->addAction(texto);
    a->setObjectName(QString::fromLatin1(nombre));
    return a;
}

} // namespace

// The order of construction matters: redibujar_ and redibujarSugerencias_ use the labels, stack,
// model and bars without null checks, so both are hooked up or called only at points where what
// they touch exists. c_ is looked up with buscar rather than created here, so the order's state
// lives outside the widget.
PedidoDetallePantalla::PedidoDetallePantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<PedidoDetalleController>())
    , miniaturas_(std::make_unique<MiniaturasRemotas>(
          QStringLiteral("pedido-sugerencias"),
          [](std::exception_ptr e, const QString&, const QString& direccion) {
              // A failed image only leaves a debug line with its address and the reason; the user
              // sees the broken image icon set in redibujarSugerencias_.
              qDebug().noquote() << QStringLiteral("pedido: imagen falló ") + direccion +
                                        QStringLiteral(": ") + mensajeDesdeDio(e);
          })) {
    setObjectName(QStringLiteral("pedidoDetallePantalla"));
    const auto& colores = AppTheme::actual().colores;
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* volver = new BotonIcono(QStringLiteral("arrow_back"), QStringLiteral("Volver"),
                                  QStringLiteral("volverPedido"));
    connect(volver, &QToolButton::clicked, this, [this] { c_.regresar(); });
    auto* editar = new BotonIcono(QStringLiteral("edit"), QStringLiteral(u"Editar título y notas"),
                                  QStringLiteral("editarEncabezadoPedido"));
    connect(editar, &QToolButton::clicked, this,
            [this] { lanzar(c_.editarEncabezado(), kOrigenPantallaPedido); });
    auto* refrescar = new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Refrescar"),
                                     QStringLiteral("refrescarPedido"));
    connect(refrescar, &QToolButton::clicked, this, [this] { lanzar(c_.cargar(), kOrigenPantallaPedido); });
    auto* mas = new BotonIcono(QStringLiteral("more_vert"), QStringLiteral("Opciones"),
                               QStringLiteral("opcionesPedido"));
    menuPedido_ = new QMenu(this);
    menuPedido_->setObjectName(QStringLiteral("menuPedido"));
    // The entries depend on the order's state, so they are rebuilt when the menu is about to show.
    // Filling starts by clearing, which is why the extra fill in the button's handler adds no
    // duplicates.
    connect(menuPedido_, &QMenu::aboutToShow, this, [this] { llenarMenuPedido_(); });
    connect(mas, &QToolButton::clicked, this, [this, mas] {
        llenarMenuPedido_();
        menuPedido_->popup(mas->mapToGlobal(QPoint(0, mas->height())));
    });
    llenarMenuPedido_();
    AppTituloAppbar::Opciones op;
    op.botonInicial = volver;
    op.acciones = {editar, refrescar, mas};
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Pedido"), op, this));

    // redibujar_ picks pages by number, so the order of insertion is fixed: 0 is the loading page,
    // 1 the message that the order could not be loaded, and 2 the content added further down.
    pila_ = new QStackedWidget;
    pila_->addWidget(paginaCargandoCentrada(QStringLiteral("cargandoPedido")));
    auto* sinPedido = new QLabel(QStringLiteral("No se pudo cargar el pedido"));
    sinPedido->setObjectName(QStringLiteral("sinPedido"));
    sinPedido->setAlignment(Qt::AlignCenter);
    pila_->addWidget(sinPedido);

    auto* contenido = new QWidget;
    auto* col = new QVBoxLayout(contenido);
    col->setContentsMargins(16, 12, 16, 0);
    col->setSpacing(10);

    // Encabezado.
    auto* cabeza = new QFrame;
    cabeza->setObjectName(QStringLiteral("encabezadoPedido"));
    cabeza->setProperty("tarjeta", true);
    auto* vc = new QVBoxLayout(cabeza);
    vc->setContentsMargins(14, 12, 14, 12);
    vc->setSpacing(6);
    auto* filaTitulo = new QHBoxLayout;
    titulo_ = textoDePedido(QString(), RolTexto::tituloGrande, "tituloPedido");
    estado_ = textoDePedido(QString(), RolTexto::etiquetaMediana, "estadoPedido");
    // The badge has no stretch in its row while the title takes the spare width; without wrapping,
    // the state stays on one line however long the title is.
    estado_->setWordWrap(false);
    estado_->setStyleSheet(
        QStringLiteral("QLabel#estadoPedido { border: 1px solid %1; border-radius: 10px; padding: 2px 8px; }")
            .arg(colores.outline.name()));
    filaTitulo->addWidget(titulo_, 1);
    filaTitulo->addWidget(estado_, 0, Qt::AlignTop);
    vc->addLayout(filaTitulo);
    notas_ = textoDePedido(QString(), RolTexto::cuerpoPequeno, "notasPedido");
    vc->addWidget(notas_);
    auto* filaAvance = new QHBoxLayout;
    todaLaLista_ = new QCheckBox(QStringLiteral("Toda la lista"));
    todaLaLista_->setObjectName(QStringLiteral("todaLaLista"));
    // The third state is needed to show a partly marked order. It also means that a click steps
    // through Qt's own cycle of three states, so the handler ignores the state of the box.
    todaLaLista_->setTristate(true);
    connect(todaLaLista_, &QCheckBox::clicked, this, [this] {
        const auto& p = c_.pedido.value();
        if (p) lanzar(c_.marcarVarias(!p->todoMarcado()), kOrigenPantallaPedido);
    });
    avance_ = new QProgressBar;
    avance_->setObjectName(QStringLiteral("avancePedido"));
    avance_->setTextVisible(false);
    // The bar counts in thousandths, which gives smooth progress whatever the number of lines;
    // redibujar_ does the scaling.
    avance_->setRange(0, 1000);
    avance_->setMaximumHeight(8);
    cuenta_ = textoDePedido(QString(), RolTexto::etiquetaMediana, "cuentaPedido");
    cuenta_->setWordWrap(false);
    filaAvance->addWidget(todaLaLista_);
    filaAvance->addWidget(avance_, 1);
    filaAvance->addWidget(cuenta_);
    vc->addLayout(filaAvance);
    col->addWidget(cabeza);

    // Aviso de palomitas pendientes.
    auto* aviso = new QFrame;
    aviso->setObjectName(QStringLiteral("avisoPendientes"));
    aviso->setStyleSheet(
        QStringLiteral("QFrame#avisoPendientes { background: rgba(255,179,0,0.18); border-radius: 12px; }"));
    auto* ha = new QHBoxLayout(aviso);
    ha->setContentsMargins(12, 8, 8, 8);
    auto* nube = new QLabel;
    nube->setPixmap(iconoMaterial(QStringLiteral("cloud_off"), QColor(0xB2, 0x6A, 0x00), 20).pixmap(20));
    ha->addWidget(nube, 0, Qt::AlignVCenter);
    textoPendientes_ = textoDePedido(QString(), RolTexto::cuerpoMediano, "textoPendientes");
    ha->addWidget(textoPendientes_, 1);
    auto* reintentar = new QPushButton(QStringLiteral("Reintentar"));
    reintentar->setObjectName(QStringLiteral("reintentarPendientes"));
    reintentar->setProperty("tipo", QStringLiteral("texto"));
    connect(reintentar, &QPushButton::clicked, this,
            [this] { lanzar(c_.enviarPendientes(), kOrigenPantallaPedido); });
    ha->addWidget(reintentar, 0, Qt::AlignVCenter);
    // The whole frame is kept, not just its label, because redibujar_ shows or hides the notice
    // with its icon and retry button as one piece.
    pendientes_ = aviso;
    col->addWidget(aviso);

    // Buscador.
    buscador_ = new QWidget;
    auto* hb = new QHBoxLayout(buscador_);
    hb->setContentsMargins(0, 0, 0, 0);
    hb->setSpacing(8);
    AppTextfieldRedondeado::Opciones ob;
    ob.nombre = QStringLiteral("buscadorPedido");
    ob.pista = QStringLiteral(u"Buscar artículo por nombre o SKU");
    ob.iconoInicio = QStringLiteral("search");
    auto* busca = new AppTextfieldRedondeado(ob);
    // The text is bound to the controller's field, so the filter reads it from there and this
    // widget keeps no copy of its own.
    enlazarLinea(busca->lineaEdicion(), c_.campoBuscador);
    hb->addWidget(busca, 1);
    AppTextfieldRedondeado::Opciones oc;
    oc.nombre = QStringLiteral("cantidadPedido");
    oc.etiqueta = QStringLiteral("Cant.");
    oc.pista = QStringLiteral("Cant.");
    // This is only a hint for on-screen keyboards. It does not reject letters typed on a physical
    // one, so the bound field can hold text that is not a number.
    oc.teclado = Qt::ImhFormattedNumbersOnly;
    auto* cant = new AppTextfieldRedondeado(oc);
    cant->lineaEdicion()->setAlignment(Qt::AlignCenter);
    cant->setFixedWidth(84);
    enlazarLinea(cant->lineaEdicion(), c_.campoCantidad);
    hb->addWidget(cant);
    auto* faltantes = new QPushButton(QStringLiteral("Faltantes"));
    faltantes->setObjectName(QStringLiteral("faltantesPedido"));
    faltantes->setToolTip(QStringLiteral(u"Agregar artículos bajo su stock mínimo"));
    connect(faltantes, &QPushButton::clicked, this,
            [this] { lanzar(c_.agregarFaltantes(), kOrigenPantallaPedido); });
    hb->addWidget(faltantes, 0, Qt::AlignBottom);
    col->addWidget(buscador_);
    sugerencias_ = new QFrame;
    sugerencias_->setObjectName(QStringLiteral("sugerenciasPedido"));
    sugerencias_->setProperty("tarjeta", true);
    filasSugerencias_ = new QVBoxLayout(sugerencias_);
    filasSugerencias_->setContentsMargins(4, 4, 4, 4);
    filasSugerencias_->setSpacing(0);
    col->addWidget(sugerencias_);
    // The results depend on two inputs that change at different times: the typed text and the
    // article catalogue. Watching the catalogue as well matters when the user types before it has
    // arrived, since the list would otherwise stay at no matches until the next keystroke.
    connect(&c_, &PedidoDetalleController::buscadorCambiado, this, [this] { redibujarSugerencias_(); });
    observar(sugerencias_, c_.articulos,
             [this](const QList<ArticuloListaItem>&) { redibujarSugerencias_(); });

    vacio_ = textoDePedido(QStringLiteral(u"Busca artículos o usa «Faltantes» para llenar el pedido."),
                           RolTexto::cuerpoMediano, "pedidoSinLineas");
    col->addWidget(vacio_);

    // Grupos y líneas.
    modelo_ = new ModeloLineasPedido(this);
    // Neither setModel nor setItemDelegate takes ownership, hence the explicit parents: the screen
    // for the model and the list for the delegate.
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("lineasPedido"));
    lista_->setModel(modelo_);
    lista_->setFrameShape(QFrame::NoFrame);
    lista_->setSelectionMode(QAbstractItemView::NoSelection);
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Makes the view receive mouse moves with no button pressed, which it does not get by default.
    lista_->setMouseTracking(true);
    DelegadoLineasPedido::Contexto ctx;
    // The delegate gets functions instead of values, so a change in rights or in the order's state
    // counts the next time it asks, with no need to build it again.
    ctx.editable = [this] { return c_.editable(); };
    ctx.verCosto = [this] { return c_.verCosto(); };
    ctx.alTocar = [this](const FilaPedidoDetalle& f, ZonaPedido z, const QRect& r) { alTocar_(f, z, r); };
    lista_->setItemDelegate(new DelegadoLineasPedido(std::move(ctx), lista_));
    instalarRecargaConRueda(lista_, [this] { lanzar(c_.cargar(), kOrigenPantallaPedido); });
    col->addWidget(lista_, 1);

    // One menu serves every group. Its actions read grupoMenu_ when triggered, not when connected,
    // so they act on the group that alTocar_ stored last. For the first three actions an empty
    // value would mean the whole order.
    menuGrupo_ = new QMenu(this);
    menuGrupo_->setObjectName(QStringLiteral("menuGrupoPedido"));
    connect(accionMenu(menuGrupo_, QStringLiteral("WhatsApp"), "whatsappGrupo"), &QAction::triggered, this,
            [this] { lanzar(c_.compartirWhatsApp(grupoMenu_), kOrigenPantallaPedido); });
    connect(accionMenu(menuGrupo_, QStringLiteral("Compartir archivo TXT"), "compartirTxtGrupo"),
            &QAction::triggered, this,
            [this] { lanzar(c_.compartirTxtArchivo(grupoMenu_), kOrigenPantallaPedido); });
    connect(accionMenu(menuGrupo_, QStringLiteral("Enviar por correo"), "correoGrupo"), &QAction::triggered,
            this, [this] { lanzar(c_.enviarCorreo(grupoMenu_), kOrigenPantallaPedido); });
    menuGrupo_->addSeparator();
    connect(accionMenu(menuGrupo_, QStringLiteral(u"Ingresar mercancía"), "ingresarGrupo"),
            &QAction::triggered, this, [this] {
                // Receiving goods needs a concrete group and has no whole-order form, so an empty
                // optional must be stopped here before it is dereferenced.
                if (grupoMenu_) lanzar(c_.ingresarGrupo(*grupoMenu_), kOrigenPantallaPedido);
            });
    // Works like the group menu, with lineaMenu_ holding a copy of the touched line; both actions
    // do nothing while it is empty.
    menuLinea_ = new QMenu(this);
    menuLinea_->setObjectName(QStringLiteral("menuLineaPedido"));
    connect(accionMenu(menuLinea_, QStringLiteral("Cambiar proveedor"), "cambiarProveedorLinea"),
            &QAction::triggered, this, [this] {
                if (lineaMenu_) lanzar(c_.cambiarProveedorLinea(*lineaMenu_), kOrigenPantallaPedido);
            });
    connect(accionMenu(menuLinea_, QStringLiteral("Quitar del pedido"), "quitarLinea"), &QAction::triggered,
            this, [this] {
                if (lineaMenu_) lanzar(c_.eliminarLinea(*lineaMenu_), kOrigenPantallaPedido);
            });
    pila_->addWidget(contenido);

    // Barra de abajo.
    barra_ = new QFrame;
    barra_->setObjectName(QStringLiteral("barraPedido"));
    barra_->setProperty("tarjeta", true);
    auto* hbar = new QHBoxLayout(barra_);
    hbar->setContentsMargins(16, 8, 12, 8);
    costo_ = textoDePedido(QString(), RolTexto::tituloPequeno, "costoPedido");
    QFont fc = costo_->font();
    fc.setBold(true);
    costo_->setFont(fc);
    hbar->addWidget(costo_, 1);
    txt_ = new QPushButton(QStringLiteral("TXT completo"));
    txt_->setObjectName(QStringLiteral("txtCompletoPedido"));
    txt_->setProperty("tipo", QStringLiteral("lleno"));
    connect(txt_, &QPushButton::clicked, this, [this] { lanzar(c_.generarTxt(), kOrigenPantallaPedido); });
    hbar->addWidget(txt_);

    auto* cuerpo = new QWidget;
    auto* vcuerpo = new QVBoxLayout(cuerpo);
    vcuerpo->setContentsMargins(0, 0, 0, 0);
    vcuerpo->setSpacing(0);
    vcuerpo->addWidget(pila_, 1);
    vcuerpo->addWidget(barra_);
    raiz->addWidget(
        new AppResponsivePageBody(
            QStringLiteral("Pedido a proveedores"),
            QStringLiteral(u"Agrega artículos; se agrupan por su proveedor preferido. Palomea uno por uno, "
                           u"por proveedor o toda la lista. El TXT usa el SKU de proveedor."),
            cuerpo, 920, true),
        1);
    // Comes after the menus, the model and the bar, because redibujar_ touches widgets from the
    // whole screen.
    parteReactiva(this, [this] { redibujar_(); });
    // With no order yet, redibujar_ returns before it reaches the suggestions. This call gives the
    // panel its first state, which is hidden while the search text is blank.
    redibujarSugerencias_();
}

// Defined here, where MiniaturasRemotas is a complete type, as std::unique_ptr requires in order
// to destroy miniaturas_.
PedidoDetallePantalla::~PedidoDetallePantalla() = default;

void PedidoDetallePantalla::llenarMenuPedido_() {
    // Deletes the actions the menu owns, and their connections go with them, so filling it again
    // and again does not make one choice run twice.
    menuPedido_->clear();
    const auto& p = c_.pedido.value();
    // Without an order the menu is built as for an open one: it offers completing and cancelling
    // but not reopening.
    const QString estado = p ? p->estado : QStringLiteral("ABIERTO");
    connect(accionMenu(menuPedido_, QStringLiteral("Marcar toda la lista"), "marcarTodo"),
            &QAction::triggered, this, [this] { lanzar(c_.marcarVarias(true), kOrigenPantallaPedido); });
    connect(accionMenu(menuPedido_, QStringLiteral("Desmarcar toda la lista"), "desmarcarTodo"),
            &QAction::triggered, this, [this] { lanzar(c_.marcarVarias(false), kOrigenPantallaPedido); });
    menuPedido_->addSeparator();
    connect(accionMenu(menuPedido_, QStringLiteral("TXT completo"), "txtCompleto"), &QAction::triggered, this,
            [this] { lanzar(c_.generarTxt(), kOrigenPantallaPedido); });
    connect(accionMenu(menuPedido_, QStringLiteral("Compartir completo por WhatsApp"), "whatsappCompleto"),
            &QAction::triggered, this, [this] { lanzar(c_.compartirWhatsApp(), kOrigenPantallaPedido); });
    connect(accionMenu(menuPedido_, QStringLiteral("Compartir TXT completo"), "compartirTxtCompleto"),
            &QAction::triggered, this, [this] { lanzar(c_.compartirTxtArchivo(), kOrigenPantallaPedido); });
    connect(accionMenu(menuPedido_, QStringLiteral("Enviar completo por correo"), "correoCompleto"),
            &QAction::triggered, this, [this] { lanzar(c_.enviarCorreo(), kOrigenPantallaPedido); });
    menuPedido_->addSeparator();
    // Each entry holds the state sent to the controller, the text shown and the object name of the
    // action.
    const QList<std::tuple<QString, QString, const char*>> estados{
        {QStringLiteral("COMPLETADO"), QStringLiteral("Marcar pedido como completado"), "estadoCompletado"},
        {QStringLiteral("ABIERTO"), QStringLiteral("Reabrir pedido"), "estadoAbierto"},
        {QStringLiteral("CANCELADO"), QStringLiteral("Cancelar pedido"), "estadoCancelado"}};
    for (const auto& [valor, texto, nombre] : estados) {
        // The current state is left out: an order in COMPLETADO offers reopening and cancelling. A
        // state outside these three would leave all of them on offer.
        if (estado == valor) continue;
        connect(accionMenu(menuPedido_, texto, nombre), &QAction::triggered, this,
                [this, valor] { lanzar(c_.cambiarEstado(valor), kOrigenPantallaPedido); });
    }
}

// Turns a touch reported by the delegate into a controller call. Group rows and line rows react to
// different zones, so the kind of row is settled first, and a zone with no meaning for that row is
// ignored.
void PedidoDetallePantalla::alTocar_(const FilaPedidoDetalle& f, ZonaPedido z, const QRect& r) {
    // The rectangle is in viewport coordinates, while popup expects global ones; its bottom left
    // corner makes the menu open just under the touched zone.
    const QPoint abajo = lista_->viewport()->mapToGlobal(r.bottomLeft());
    if (f.esGrupo) {
        switch (z) {
        case ZonaPedido::casilla:
            // Follows the same rule as the box for the whole list, limited to this group: a partly
            // marked group becomes fully marked, and only a full one is unmarked.
            lanzar(c_.marcarVarias(!f.grupo.todoMarcado(), f.grupo), kOrigenPantallaPedido);
            break;
        case ZonaPedido::txt:
            lanzar(c_.generarTxt(f.grupo), kOrigenPantallaPedido);
            break;
        case ZonaPedido::compartir:
            // The copy must be stored before opening, since popup returns at once and the action
            // runs later, when the row behind f may have been replaced.
            grupoMenu_ = f.grupo;
            menuGrupo_->popup(abajo);
            break;
        default:
            break;
        }
        return;
    }
    switch (z) {
    case ZonaPedido::casilla:
    // Touching the body of the row counts as touching its box, which gives a larger target for
    // marking.
    case ZonaPedido::fila:
        // Sends the wanted value rather than a request to toggle, so repeating the same call asks
        // for the same result.
        lanzar(c_.marcarLinea(f.linea, !f.linea.marcado), kOrigenPantallaPedido);
        break;
    case ZonaPedido::menos:
        // Sends the resulting quantity, not the step: a line with 3 asks for 2 here, and for 4
        // with the plus zone.
        lanzar(c_.cambiarCantidad(f.linea, f.linea.cantidad - 1), kOrigenPantallaPedido);
        break;
    case ZonaPedido::mas:
        lanzar(c_.cambiarCantidad(f.linea, f.linea.cantidad + 1), kOrigenPantallaPedido);
        break;
    case ZonaPedido::cantidad:
        // When the order cannot be edited, the quantity has nothing to open, so its zone behaves
        // like the rest of the row and marks the line.
        if (c_.editable())
            lanzar(c_.editarCantidad(f.linea), kOrigenPantallaPedido);
        else
            lanzar(c_.marcarLinea(f.linea, !f.linea.marcado), kOrigenPantallaPedido);
        break;
    case ZonaPedido::menuLinea:
        lineaMenu_ = f.linea;
        menuLinea_->popup(abajo);
        break;
    default:
        break;
    }
}

void PedidoDetallePantalla::redibujarSugerencias_() {
    // takeAt hands the layout item to the caller, and deleting the item does not delete its
    // widget, so each is released separately. deleteLater keeps the row alive until control
    // returns to the event loop, which matters if the rebuild starts inside that row's own click;
    // hiding it first stops it from showing in the meantime.
    while (QLayoutItem* item = filasSugerencias_->takeAt(0)) {
        if (auto* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // Spaces alone count as no search, so the panel closes instead of listing the catalogue
    // unfiltered.
    if (c_.campoBuscador.texto().trimmed().isEmpty()) {
        sugerencias_->hide();
        return;
    }
    const QList<ArticuloListaItem> encontrados = c_.articulosFiltrados();
    // There is no early return: the loop below has nothing to go through, and the panel is still
    // shown with this message as its only row.
    if (encontrados.isEmpty()) {
        filasSugerencias_->addWidget(textoDePedido(QStringLiteral("Sin coincidencias"),
                                                   RolTexto::cuerpoMediano, "sinCoincidenciasPedido"));
    }
    const auto& colores = AppTheme::actual().colores;
    for (const ArticuloListaItem& a : encontrados) {
        auto* fila = new BotonFila;
        fila->setObjectName(QStringLiteral("sugerencia-") + QString::number(a.idArticulo));
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(8, 6, 8, 6);
        h->setSpacing(10);
        auto* mini = new QLabel;
        mini->setFixedSize(40, 40);
        mini->setAlignment(Qt::AlignCenter);
        mini->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;")
                                .arg(colores.surfaceContainerHighest.name()));
        // Stays as the picture when the article has no image, and until a requested one is ready.
        mini->setPixmap(
            iconoMaterial(QStringLiteral("inventory_2"), colores.onSurfaceVariant, 20).pixmap(20));
        if (const auto url = a.primeraImagenDisponible()) {
            const QString direccion = urlImagenArticuloPantalla(*url);
            // The row may be destroyed by a newer search before its image arrives. QPointer then
            // becomes null and poner leaves without touching it.
            QPointer<QLabel> destino(mini);
            // Serves both as the callback of a pending request and as a direct call. It asks for
            // the same address and size again, this time with an empty callback, and paints
            // whatever is ready.
            auto poner = [this, destino, direccion, nombre = a.nombre] {
                if (!destino) return;
                QImage imagen;
                const auto estado =
                    miniaturas_->pedir(direccion, QSize(80, 80), nombre, destino, {}, &imagen);
                if (estado == MiniaturasRemotas::Estado::lista && !imagen.isNull())
                    destino->setPixmap(QPixmap::fromImage(imagen.scaled(
                        QSize(40, 40), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)));
                else if (estado == MiniaturasRemotas::Estado::fallida)
                    destino->setPixmap(iconoMaterial(QStringLiteral("broken_image"),
                                                     AppTheme::actual().colores.onSurfaceVariant, 20)
                                           .pixmap(20));
            };
            QImage imagen;
            const auto estado = miniaturas_->pedir(direccion, QSize(80, 80), a.nombre, mini, poner, &imagen);
            // A request that is already settled, as ready or failed, is painted now; one still
            // loading is left to the callback.
            if (estado != MiniaturasRemotas::Estado::cargando) poner();
        }
        h->addWidget(mini);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(0);
        auto* nombre = new QLabel(a.nombre);
        nombre->setProperty("estiloTexto", nombreRolTexto(RolTexto::tituloPequeno));
        textos->addWidget(nombre);
        QStringList partes{QStringLiteral("SKU ") + a.sku};
        // The supplier's SKU is optional, and skipping it when empty avoids a bare label between
        // two separators.
        if (!a.skuProveedor.isEmpty()) partes << QStringLiteral("Prov. ") + a.skuProveedor;
        partes << QStringLiteral("Stock ") + formatoCantidadStock(a.stock);
        partes << c_.nombreProveedor(a.idProveedorPreferido);
        textos->addWidget(
            textoDePedido(partes.join(QStringLiteral(u" · ")), RolTexto::cuerpoPequeno, "detalleSugerencia"));
        h->addLayout(textos, 1);
        auto* mas = new QLabel;
        mas->setPixmap(iconoMaterial(QStringLiteral("add"), colores.primary, 20).pixmap(20));
        h->addWidget(mas);
        // The article is captured by copy, since the list of matches is local to this function and
        // is gone when the click comes.
        connect(fila, &QPushButton::clicked, this,
                [this, a] { lanzar(c_.agregarArticulo(a), kOrigenPantallaPedido); });
        filasSugerencias_->addWidget(fila);
    }
    // Decided last, so that text left in the search field does not keep the panel open once the
    // order stops being editable.
    sugerencias_->setVisible(c_.editable());
}

void PedidoDetallePantalla::redibujar_() {
    const auto& p = c_.pedido.value();
    const int pendientes = c_.pendientes.value();
    if (!p) {
        // The loading flag matters only while there is no order. A refresh with one already on
        // screen keeps the content visible instead of going back to the loading page.
        pila_->setCurrentIndex(c_.cargando.value() ? 0 : 1);
        barra_->hide();
        // Empties the list so that rows of a previous order do not linger behind the other page.
        modelo_->reemplazar({});
        return;
    }
    pila_->setCurrentIndex(2);
    barra_->show();
    titulo_->setText(p->titulo);
    estado_->setText(p->estado);
    notas_->setText(p->notas);
    notas_->setVisible(!p->notas.trimmed().isEmpty());
    const int total = int(p->lineas.size());
    const int marcadas = p->lineasMarcadas();
    {
        // Silences the box while it is updated from the data, so the change of state is not
        // announced as if the user had made it.
        const QSignalBlocker b(todaLaLista_);
        // Zero is tested before the total because an empty order has 0 of 0 marked and must appear
        // unchecked, not complete. With 2 of 5 the box is partial.
        todaLaLista_->setCheckState(marcadas == 0 ? Qt::Unchecked
                                                  : (marcadas == total ? Qt::Checked : Qt::PartiallyChecked));
    }
    todaLaLista_->setEnabled(total > 0);
    // The check avoids dividing zero by zero. The factor is a double so the fraction survives: 1
    // of 3 gives 333.33, cut to 333 out of 1000.
    avance_->setValue(total > 0 ? int(1000.0 * marcadas / total) : 0);
    cuenta_->setText(QString::number(marcadas) + u'/' + QString::number(total));
    pendientes_->setVisible(pendientes > 0);
    textoPendientes_->setText(
        QString::number(pendientes) +
        QStringLiteral(u" palomita(s) sin sincronizar; se enviarán al volver la señal."));
    const bool abierto = c_.editable();
    buscador_->setVisible(abierto);
    // Needed even when the search text has not changed, because whether the panel may show depends
    // on the order being editable.
    redibujarSugerencias_();
    vacio_->setVisible(total == 0);
    // filasDe flattens the order into one sequence of group and line rows, the same rows that
    // alTocar_ later receives.
    modelo_->reemplazar(ModeloLineasPedido::filasDe(*p));
    lista_->setVisible(total > 0);
    // Without the right to see costs, the same place shows the number of lines, so no amount
    // reaches the label.
    costo_->setText(c_.verCosto() ? QStringLiteral("Costo estimado: ") + formatoMoneda(p->costoEstimado())
                                  : QString::number(total) + QStringLiteral(u" artículo(s)"));
    txt_->setEnabled(total > 0);
}

} // namespace nuvra
