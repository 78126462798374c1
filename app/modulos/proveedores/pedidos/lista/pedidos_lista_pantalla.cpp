/*
 * Builds the screen that lists supplier orders, with state filters, a create button and a card per
 * order. User actions call the controller, whose properties drive the widgets back: the filter
 * chips, the create button, the model's contents and the visible page of the stack. Cards are
 * painted by a delegate, not made of widgets, so the delegate also does its own hit testing and
 * reports taps through a callback. That callback opens the order or pops up the card's menu.
 */
#include "modulos/proveedores/pedidos/lista/pedidos_lista_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_bar_accion_principal.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/recarga_con_rueda.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/proveedores/pedidos/lista/pedidos_lista_controller.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPantallaPedidos = QStringLiteral("PedidosLista");

// Any state other than the two tested gets the blue, so an open order and an unfamiliar state look
// alike.
QColor colorEstadoPedido(const QString& estado) {
    if (estado == u"COMPLETADO") return QColor(0x2E, 0x7D, 0x32);
    if (estado == u"CANCELADO") return QColor(0x75, 0x75, 0x75);
    return QColor(0x15, 0x65, 0xC0);
}

} // namespace

// Serves only the title, for display and accessibility. The delegate needs more fields and takes
// the whole record through registroDeFila.
QVariant ModeloPedidosLista::dato(const PedidoProveedorResumen& p, int rol) const {
    if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole) return p.titulo;
    return {};
}

// alTocar receives the row, whether the tap fell on the menu button, and that button's rectangle
// in view coordinates for placing the menu.
DelegadoTarjetaPedido::DelegadoTarjetaPedido(std::function<bool()> verCosto,
                                             std::function<void(int, bool, QRect)> alTocar, QObject* parent)
    : QStyledItemDelegate(parent)
    , verCosto_(std::move(verCosto))
    , alTocar_(std::move(alTocar)) {}

// The height is the same for each row, which setUniformItemSizes on the list relies on. The lowest
// text in paint ends 87 px below the card's top, so with the 4 px margins kAlto needs at least 95.
QSize DelegadoTarjetaPedido::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex&) const {
    return {opcion.rect.width(), kAlto};
}

// Shared by paint and editorEvent so the area that reacts is the one drawn; keep both on this
// function. For a row at 0,0 of 400 by 100, the card spans y 4 to 95 and right() is 399, so the
// button is 40 by 40 at 355,10.
QRect DelegadoTarjetaPedido::rectMenu(const QRect& fila) {
    const QRect t = fila.adjusted(0, 4, 0, -4);
    return QRect(t.right() - 44, t.top() + 6, 40, 40);
}

void DelegadoTarjetaPedido::paint(QPainter* p, const QStyleOptionViewItem& opcion,
                                  const QModelIndex& indice) const {
    // A row without a record paints nothing. Returning here, before save(), keeps save and restore
    // paired.
    const std::optional<PedidoProveedorResumen> registro = registroDeFila<PedidoProveedorResumen>(indice);
    if (!registro) return;
    const PedidoProveedorResumen& pedido = *registro;
    const auto& tema = AppTheme::actual();
    const auto& c = tema.colores;
    const QRect t = opcion.rect.adjusted(0, 4, 0, -4);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    pintarTarjetaDeLista(p, t, (opcion.state & QStyle::State_HasFocus) != 0);
    const QRect menu = rectMenu(opcion.rect);
    // Trimming 9 px from each side of the 40 px button leaves the 22 px icon centred in it.
    iconoMaterial(QStringLiteral("more_vert"), c.onSurfaceVariant, 22).paint(p, menu.adjusted(9, 9, -9, -9));

    // Chip de estado a la izquierda del menú.
    const QFont fc = tema.fuente(RolTexto::etiquetaPequena);
    // The chip grows leftwards from the menu with 8 px of padding on each side of the text. If the
    // text measures 50 px, the chip is 66 wide, and with the menu at 355 it starts at 283.
    const int anchoChip = QFontMetrics(fc).horizontalAdvance(pedido.estado) + 16;
    const QRect chip(menu.left() - 6 - anchoChip, t.top() + 14, anchoChip, 22);
    const QColor ce = colorEstadoPedido(pedido.estado);
    p->setPen(QPen(ce, 1));
    p->setBrush(Qt::NoBrush);
    // The half-pixel inset centres the 1 px outline on whole pixels; with antialiasing it would
    // otherwise blur across two.
    p->drawRoundedRect(QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5), 11, 11);
    p->setFont(fc);
    p->setPen(c.onSurface);
    p->drawText(chip, Qt::AlignCenter, pedido.estado);

    const int x = t.left() + 16;
    // The title takes what the chip leaves free: with the chip at 283 and x at 16, 283 - 8 - 16 =
    // 259 px. A narrow card with a long state would give a negative width, hence the floor of 0.
    const int ancho = std::max(0, chip.left() - 8 - x);
    const QFont ft = tema.fuente(RolTexto::tituloMediano);
    QFont negrita = ft;
    negrita.setBold(true);
    p->setFont(negrita);
    p->setPen(c.onSurface);
    p->drawText(QRect(x, t.top() + 12, ancho, 26), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(negrita).elidedText(pedido.titulo, Qt::ElideRight, ancho));
    const QFont fs = tema.fuente(RolTexto::cuerpoPequeno);
    p->setFont(fs);
    p->setPen(c.onSurfaceVariant);
    // The detail line sits below the chip and the menu icon, so it can use the card's full inner
    // width. verCosto_ is asked on each paint, and an empty function means no cost is shown.
    const int anchoDetalle = t.right() - 16 - x;
    p->drawText(QRect(x, t.top() + 42, anchoDetalle, 20), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(fs).elidedText(PedidosListaController::detalle(pedido, verCosto_ && verCosto_()),
                                            Qt::ElideRight, anchoDetalle));
    const QString cuenta =
        QString::number(pedido.lineasMarcadas) + u'/' + QString::number(pedido.totalLineas);
    const int anchoCuenta = QFontMetrics(fs).horizontalAdvance(cuenta) + 4;
    // The count's width is reserved first so the bar ends 10 px before it. With 367 px inside and
    // a 24 px count, the bar gets 333.
    const QRect barra(x, t.top() + 74, std::max(0, anchoDetalle - anchoCuenta - 10), 6);
    p->setPen(Qt::NoPen);
    p->setBrush(c.surfaceContainerHighest);
    p->drawRoundedRect(barra, 3, 3);
    // An order without lines gives 0 instead of dividing by zero, and the clamp keeps the fill
    // inside the bar. With 3 of 12 lines marked the fraction is 0.25, which fills 83 of 333 px.
    const double fraccion =
        pedido.totalLineas > 0
            ? std::clamp(double(pedido.lineasMarcadas) / double(pedido.totalLineas), 0.0, 1.0)
            : 0;
    if (fraccion > 0) {
        p->setBrush(c.primary);
        p->drawRoundedRect(QRect(barra.left(), barra.top(), int(barra.width() * fraccion), barra.height()), 3,
                           3);
    }
    p->setPen(c.onSurfaceVariant);
    p->drawText(QRect(barra.right() + 10, t.top() + 67, anchoCuenta, 20), Qt::AlignRight | Qt::AlignVCenter,
                cuenta);
    // The view uses the same painter for the other rows, so the pen, brush, font and hint changes
    // must not leak out.
    p->restore();
}

// Acts on release, not on press. Press and double click are reported as handled so the base
// delegate doesn't process them; other event types go to the base class.
bool DelegadoTarjetaPedido::editorEvent(QEvent* evento, QAbstractItemModel* modelo,
                                        const QStyleOptionViewItem& opcion, const QModelIndex& indice) {
    if (evento->type() != QEvent::MouseButtonRelease)
        return evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::MouseButtonDblClick
                   ? true
                   : QStyledItemDelegate::editorEvent(evento, modelo, opcion, indice);
    const auto* raton = static_cast<QMouseEvent*>(evento);
    // Other mouse buttons neither open an order nor show the menu.
    if (raton->button() != Qt::LeftButton || !indice.isValid()) return false;
    const QRect menu = rectMenu(opcion.rect);
    if (alTocar_) alTocar_(indice.row(), menu.contains(raton->position().toPoint()), menu);
    return true;
}

PedidosListaPantalla::PedidosListaPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<PedidosListaController>()) {
    setObjectName(QStringLiteral("pedidosListaPantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* volver = new BotonIcono(QStringLiteral("arrow_back"), QStringLiteral("Volver"),
                                  QStringLiteral("volverPedidos"));
    connect(volver, &QToolButton::clicked, this, [this] { c_.regresar(); });
    auto* refrescar = new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Refrescar"),
                                     QStringLiteral("refrescarPedidos"));
    connect(refrescar, &QToolButton::clicked, this, [this] { lanzar(c_.cargar(), kOrigenPantallaPedidos); });
    auto* nuevo = new AppBarAccionPrincipal(
        QStringLiteral("add_shopping_cart"), QStringLiteral("Nuevo pedido"),
        [this] { lanzar(c_.nuevoPedido(), kOrigenPantallaPedidos); }, QStringLiteral("nuevoPedido"));
    // Mirrors the check at the start of nuevoPedido, so the button can't be pressed while a
    // creation is pending.
    observar(nuevo, c_.creando, [nuevo](bool v) { nuevo->setEnabled(!v); });
    AppTituloAppbar::Opciones op;
    op.botonInicial = volver;
    op.acciones = {refrescar, nuevo};
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Pedidos a proveedores"), op, this));

    auto* cuerpo = new QWidget;
    auto* col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(16, 12, 16, 0);
    col->setSpacing(8);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    auto* grupo = new QButtonGroup(this);
    // This list and nombres run in parallel, so additions must go at the same position in both:
    // index 2 pairs "Cancelados" and CANCELADO with chipCancelados. An empty optional stands for
    // all states.
    const QList<std::pair<QString, std::optional<QString>>> filtros{
        {QStringLiteral("Abiertos"), QStringLiteral("ABIERTO")},
        {QStringLiteral("Completados"), QStringLiteral("COMPLETADO")},
        {QStringLiteral("Cancelados"), QStringLiteral("CANCELADO")},
        {QStringLiteral("Todos"), std::nullopt}};
    const QStringList nombres{QStringLiteral("chipAbiertos"), QStringLiteral("chipCompletados"),
                              QStringLiteral("chipCancelados"), QStringLiteral("chipTodos")};
    for (int i = 0; i < filtros.size(); ++i) {
        auto* chip = new QPushButton(filtros.at(i).first);
        chip->setObjectName(nombres.at(i));
        chip->setProperty("tipo", QStringLiteral("chip"));
        chip->setCheckable(true);
        grupo->addButton(chip);
        // Copied because filtros is local to the constructor while the handlers live on.
        const auto estado = filtros.at(i).second;
        connect(chip, &QPushButton::clicked, this, [this, estado] { c_.cambiarFiltro(estado); });
        // The check mark follows filtroEstado. setChecked doesn't emit clicked, so this can't set
        // off another filter change. In an exclusive group the checked button ignores
        // setChecked(false); the mark moves when the matching chip is set to true.
        observar(chip, c_.filtroEstado, [chip, estado](const std::optional<QString>& actual) {
            chip->setChecked(actual == estado);
        });
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    col->addLayout(chips);

    // The order of addWidget calls fixes the indexes used at the end of the constructor: 0
    // loading, 1 empty message, 2 list.
    pila_ = new QStackedWidget;
    pila_->addWidget(paginaCargandoCentrada(QStringLiteral("cargandoPedidos")));
    auto* vacio = new QLabel(QStringLiteral(u"No hay pedidos. Toca «Nuevo pedido» para empezar."));
    vacio->setObjectName(QStringLiteral("sinPedidos"));
    vacio->setAlignment(Qt::AlignCenter);
    vacio->setWordWrap(true);
    pila_->addWidget(vacio);
    modelo_ = new ModeloPedidosLista(this);
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("listaPedidos"));
    lista_->setModel(modelo_);
    lista_->setFrameShape(QFrame::NoFrame);
    lista_->setSelectionMode(QAbstractItemView::NoSelection);
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_->setUniformItemSizes(true);
    lista_->setSpacing(0);
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("menuTarjetaPedido"));
    auto* ocultar = menu_->addAction(QStringLiteral("Ocultar"));
    ocultar->setObjectName(QStringLiteral("ocultarPedido"));
    connect(ocultar, &QAction::triggered, this, [this] {
        // The row was noted when the menu opened; the list can shrink before "Ocultar" is chosen,
        // so the range is checked again.
        if (filaMenu_ >= 0 && filaMenu_ < modelo_->rowCount())
            lanzar(c_.ocultar(modelo_->en(filaMenu_)), kOrigenPantallaPedidos);
    });
    // The view doesn't take ownership of its delegate; passing lista_ as the parent is what frees
    // it.
    lista_->setItemDelegate(
        new DelegadoTarjetaPedido([this] { return c_.verCosto(); },
                                  [this](int fila, bool enMenu, QRect r) {
                                      if (fila < 0 || fila >= modelo_->rowCount()) return;
                                      if (enMenu) {
                                          filaMenu_ = fila;
                                          // The rectangle comes in viewport coordinates and popup
                                          // expects global ones. filaMenu_ is set first because
                                          // the action reads it to know which order to hide.
                                          menu_->popup(lista_->viewport()->mapToGlobal(r.bottomLeft()));
                                          return;
                                      }
                                      lanzar(c_.abrir(modelo_->en(fila).idPedido), kOrigenPantallaPedidos);
                                  },
                                  lista_));
    instalarRecargaConRueda(lista_, [this] { lanzar(c_.cargar(), kOrigenPantallaPedidos); });
    pila_->addWidget(lista_);
    col->addWidget(pila_, 1);

    raiz->addWidget(
        new AppResponsivePageBody(
            QStringLiteral("Hacer pedido"),
            QStringLiteral(u"Arma listas de artículos agrupadas por proveedor, palomea lo que ya pediste o "
                           u"recibiste y exporta el TXT de cada proveedor."),
            cuerpo, 920, true),
        1);
    // Orders on hand always win over the loading page, so a refresh keeps the current cards
    // visible. No orders while loading gives page 0, no orders at rest gives 1, and 4 orders give
    // 2 even during a load.
    parteReactiva(this, [this] {
        const auto& pedidos = c_.pedidos.value();
        modelo_->reemplazar(pedidos);
        pila_->setCurrentIndex(pedidos.isEmpty() ? (c_.cargando.value() ? 0 : 1) : 2);
    });
}

} // namespace nuvra
