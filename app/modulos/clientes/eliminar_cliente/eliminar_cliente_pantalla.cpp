/*
 * Builds the screen for hiding, showing again or permanently deleting clients, with rows drawn by
 * a delegate instead of made of child widgets. The controller's properties feed redibujar_, which
 * fills the model, picks one of three stacked pages and repaints the list. The delegate paints
 * each row and, on a left-button release, finds which icon was hit and calls an action that
 * launches the matching controller coroutine. Painting, clicks and tooltips take the icon
 * positions from rectBoton, so what is seen and what responds stay aligned. The controller's
 * cargando flag dims the icons and also makes the delegate swallow clicks.
 */
#include "modulos/clientes/eliminar_cliente/eliminar_cliente_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_boton_mostrar_ocultos.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/recarga_con_rueda.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/clientes/eliminar_cliente/eliminar_cliente_controller.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolTip>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPantallaEliminar = QStringLiteral("EliminarCliente");
// Side of the clickable square, not of the icon: paint draws a 22-pixel icon centred inside it.
constexpr int kBotonEliminar = 36;
constexpr int kMargenEliminar = 16;
const QColor kRojoEliminar{0xDC, 0x26, 0x26};

// Sizes are in pixels, not points, because paint places the text lines at fixed pixel offsets
// inside a row of fixed height.
QFont fuenteEliminar(const QFont& base, int px, QFont::Weight peso = QFont::Normal) {
    QFont f = base;
    f.setPixelSize(px);
    f.setWeight(peso);
    return f;
}

} // namespace

// The name goes out under the display and accessibility roles and the second line under UserRole.
// The delegate's paint calls the same two static functions directly, so both routes give the same
// text.
QVariant ModeloEliminarClientes::dato(const Cliente& cliente, int rol) const {
    if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole)
        return EliminarClienteController::nombreMostrado(cliente);
    if (rol == Qt::UserRole) return EliminarClienteController::lineaSecundaria(cliente);
    return {};
}

DelegadoEliminarCliente::DelegadoEliminarCliente(Acciones acciones, QObject* parent)
    : QStyledItemDelegate(parent)
    , acciones_(std::move(acciones)) {}

QString DelegadoEliminarCliente::tooltipVisibilidad(const Cliente& cliente) {
    return cliente.estaOculto() ? QStringLiteral("Volver a mostrar en listados")
                                : QStringLiteral(u"Ocultar (borrado lógico)");
}

// Places the icons from the right edge inwards, deletion outermost. In a row spanning x 0 to 599,
// deletion covers 554 to 589 and visibility 516 to 551, which leaves two free pixels between them.
// Boton::ninguno gives a null rectangle, which contains no point.
QRect DelegadoEliminarCliente::rectBoton(const QRect& fila, Boton boton) {
    if (boton == Boton::ninguno) return {};
    const int orden = boton == Boton::eliminar ? 0 : 1;
    const int derecha = fila.right() - kMargenEliminar + 6 - orden * (kBotonEliminar + 2);
    return QRect(derecha - kBotonEliminar + 1, fila.center().y() - kBotonEliminar / 2, kBotonEliminar,
                 kBotonEliminar);
}

// The two squares never overlap, so the order of the search does not affect the answer.
DelegadoEliminarCliente::Boton DelegadoEliminarCliente::botonEn(const QRect& fila, const QPoint& punto) {
    for (Boton b : {Boton::visibilidad, Boton::eliminar})
        if (rectBoton(fila, b).contains(punto)) return b;
    return Boton::ninguno;
}

QSize DelegadoEliminarCliente::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex&) const {
    return {opcion.rect.width(), kAltoFila};
}

void DelegadoEliminarCliente::paint(QPainter* p, const QStyleOptionViewItem& opcion,
                                    const QModelIndex& indice) const {
    const std::optional<Cliente> registro = registroDeFila<Cliente>(indice);
    if (!registro) return;
    const Cliente& cliente = *registro;
    const auto& c = AppTheme::actual().colores;
    const QRect r = opcion.rect;
    // An unset ocupado callback counts as idle; the check comes first because calling an empty
    // std::function throws.
    const bool ocupado = acciones_.ocupado && acciones_.ocupado();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (opcion.state & QStyle::State_MouseOver) p->fillRect(r, c.surfaceContainerLow);
    const QRect vis = rectBoton(r, Boton::visibilidad);
    const QRect eli = rectBoton(r, Boton::eliminar);
    const int m8 = (kBotonEliminar - 22) / 2;
    // The icon shows what a click will do, not the current state: a hidden client gets the open
    // eye. tooltipVisibilidad follows the same convention, so change both together.
    QIcon iconoVis =
        iconoMaterial(cliente.estaOculto() ? QStringLiteral("visibility") : QStringLiteral("visibility_off"),
                      c.onSurfaceVariant, 22);
    QIcon iconoEli = iconoMaterial(QStringLiteral("delete_forever"), kRojoEliminar, 22);
    const QIcon::Mode modo = ocupado ? QIcon::Disabled : QIcon::Normal;
    iconoVis.paint(p, vis.adjusted(m8, m8, -m8, -m8), Qt::AlignCenter, modo);
    iconoEli.paint(p, eli.adjusted(m8, m8, -m8, -m8), Qt::AlignCenter, modo);

    const int x = r.left() + kMargenEliminar;
    // The text stops 8 pixels before the visibility icon. With the 600-pixel row above, that is
    // 516 - 8 - 16 = 492 pixels; the floor of zero keeps a very narrow row from producing a
    // negative width.
    const int ancho = std::max(0, vis.left() - 8 - x);
    const QFont ft = fuenteEliminar(opcion.font, 14, QFont::Medium);
    p->setFont(ft);
    p->setPen(c.onSurface);
    p->drawText(QRect(x, r.top() + 9, ancho, 22), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(ft).elidedText(EliminarClienteController::nombreMostrado(cliente),
                                            Qt::ElideRight, ancho));
    const QFont fs = fuenteEliminar(opcion.font, 12);
    p->setFont(fs);
    p->setPen(c.onSurfaceVariant);
    p->drawText(QRect(x, r.top() + 31, ancho, 20), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(fs).elidedText(EliminarClienteController::lineaSecundaria(cliente),
                                            Qt::ElideRight, ancho));
    // The divider takes the last pixel line inside the row, so it needs no extra height from
    // sizeHint.
    p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c.outlineVariant);
    p->restore();
}

bool DelegadoEliminarCliente::editorEvent(QEvent* evento, QAbstractItemModel* modelo,
                                          const QStyleOptionViewItem& opcion, const QModelIndex& indice) {
    // Presses and double clicks are consumed without acting; the action waits for the release.
    // Other event types go to the base class.
    if (evento->type() != QEvent::MouseButtonRelease)
        return evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::MouseButtonDblClick
                   ? true
                   : QStyledItemDelegate::editorEvent(evento, modelo, opcion, indice);
    const auto* raton = static_cast<QMouseEvent*>(evento);
    if (raton->button() != Qt::LeftButton) return false;
    // The optional owns its Cliente, so the reference used below stays valid even if an action
    // makes the model replace its rows.
    const std::optional<Cliente> registro = registroDeFila<Cliente>(indice);
    if (!registro) return false;
    // Returns true although nothing is done: the click counts as handled while a request runs,
    // matching the dimmed icons.
    if (acciones_.ocupado && acciones_.ocupado()) return true;
    const Cliente& cliente = *registro;
    switch (botonEn(opcion.rect, raton->position().toPoint())) {
    case Boton::visibilidad:
        if (acciones_.alternarVisibilidad) acciones_.alternarVisibilidad(cliente);
        break;
    case Boton::eliminar:
        if (acciones_.eliminar) acciones_.eliminar(cliente);
        break;
    case Boton::ninguno:
        break;
    }
    return true;
}

bool DelegadoEliminarCliente::helpEvent(QHelpEvent* evento, QAbstractItemView* vista,
                                        const QStyleOptionViewItem& opcion, const QModelIndex& indice) {
    if (evento->type() == QEvent::ToolTip) {
        const std::optional<Cliente> cliente = registroDeFila<Cliente>(indice);
        // The tooltip depends on the client's state, so the record is read again here. Anywhere
        // else in the row, any tooltip still showing is hidden.
        if (cliente && botonEn(opcion.rect, evento->pos()) == Boton::visibilidad) {
            QToolTip::showText(evento->globalPos(), tooltipVisibilidad(*cliente), vista);
            return true;
        }
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(evento, vista, opcion, indice);
}

EliminarClientePantalla::EliminarClientePantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<EliminarClienteController>()) {
    setObjectName(QStringLiteral("eliminarClientePantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* ocultos = new AppBotonMostrarOcultos(
        c_.incluirOcultos, [this](bool v) { lanzar(c_.toggleIncluirOcultos(v), kOrigenPantallaEliminar); });
    ocultos->setObjectName(QStringLiteral("mostrarOcultosClientes"));
    observar(ocultos, c_.cargando, [ocultos](bool cargando) { ocultos->setEnabled(!cargando); });
    auto* refrescar = new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Refrescar lista"),
                                     QStringLiteral("refrescarListaClientes"));
    connect(refrescar, &QToolButton::clicked, this,
            [this] { lanzar(c_.recargarListar(), kOrigenPantallaEliminar); });
    AppTituloAppbar::Opciones op;
    op.acciones = {ocultos, refrescar};
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Eliminar / Ocultar clientes"), op, this));

    // The order of the addWidget calls matters: redibujar_ selects pages by number, with 0 for
    // loading, 1 for the list and 2 for the empty notice.
    pila_ = new QStackedWidget;
    pila_->addWidget(paginaCargandoCentrada(QStringLiteral("cargandoDepuracion")));
    modelo_ = new ModeloEliminarClientes(this);
    DelegadoEliminarCliente::Acciones acciones;
    // The controller's methods take the Cliente by value, so the coroutine keeps its own copy
    // after this reference is gone.
    acciones.alternarVisibilidad = [this](const Cliente& cl) {
        lanzar(c_.confirmarAlternarVisibilidad(cl), kOrigenPantallaEliminar);
    };
    acciones.eliminar = [this](const Cliente& cl) {
        lanzar(c_.confirmarEliminarPermanentemente(cl), kOrigenPantallaEliminar);
    };
    acciones.ocupado = [this] { return c_.cargando.value(); };
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("listaDepuracionClientes"));
    lista_->setModel(modelo_);
    // setItemDelegate does not take ownership, so lista_ is passed as parent to have the delegate
    // destroyed with it.
    lista_->setItemDelegate(new DelegadoEliminarCliente(std::move(acciones), lista_));
    lista_->setFrameShape(QFrame::NoFrame);
    lista_->setSelectionMode(QAbstractItemView::NoSelection);
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_->setMouseTracking(true);
    // Valid because sizeHint gives every row the same kAltoFila height; rows of varying height
    // would need this removed.
    lista_->setUniformItemSizes(true);
    pila_->addWidget(lista_);

    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("vacioDepuracionArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    vacio_ =
        new QLabel(QStringLiteral("No hay clientes para mostrar.\n\nDesliza hacia abajo para refrescar."));
    vacio_->setObjectName(QStringLiteral("vacioDepuracion"));
    vacio_->setAlignment(Qt::AlignCenter);
    vacio_->setWordWrap(true);
    area->setWidget(vacio_);
    instalarRecargaConRueda(area, [this] { lanzar(c_.recargarListar(), kOrigenPantallaEliminar); });
    pila_->addWidget(area);

    raiz->addWidget(
        new AppResponsivePageBody(QStringLiteral(u"Depuración de clientes"),
                                  QStringLiteral(u"Administra visibilidad de clientes (ocultar/mostrar) y "
                                                 u"eliminación permanente cuando sea necesario."),
                                  pila_, 920, true),
        1);
    // Comes last because redibujar_ dereferences modelo_, pila_ and lista_, which must be assigned
    // by then.
    parteReactiva(this, [this] { redibujar_(); });
}

void EliminarClientePantalla::redibujar_() {
    const bool cargando = c_.cargando.value();
    const QList<Cliente>& clientes = c_.clientes.value();
    modelo_->actualizar(clientes);
    // Rows already loaded stay visible during a reload. The loading page appears just when the
    // list is empty and a request is running; an empty list with no request shows the notice.
    pila_->setCurrentIndex(clientes.isEmpty() ? (cargando ? 0 : 2) : 1);
    // Los botones se pintan apagados mientras corre una petición.
    lista_->viewport()->update();
}

void EliminarClientePantalla::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    // The notice gets 35% of the screen height, truncated, but at least 60 pixels: a height of 610
    // gives 213, while 150 would give 52 and so becomes 60.
    vacio_->setFixedHeight(std::max(60, int(height() * 0.35)));
}

} // namespace nuvra
