/*
 * Puts together the automatic charges panel and ties it to one CargosAutoController, which holds
 * the search, the filters and the loaded data. User actions go one way: the search box, chips,
 * list rows and wheel reload call the controller and do not touch the widgets that show the
 * result. The way back is redibujarChips_ and redibujarLista_, registered as reactive parts, which
 * read the controller's values and rebuild the chips, the rows and the summary. The constructor
 * must create every widget those two use before registering them.
 */
#include "modulos/ventas/cobranza/cargos_auto/cargos_auto_pantalla.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/recarga_con_rueda.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/ventas/cobranza/cargos_auto/cargos_auto_controller.h"
#include "modulos/ventas/cobranza/cargos_auto/cargos_auto_lista.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPanelCargos = QStringLiteral(u"Cargos automáticos");
constexpr int kAltoChipPanelCargos = 28;

// Returns the chip without a parent; inserting it into a layout that already belongs to a widget
// gives it one. The icon colour is picked here from marcado and does not follow later changes of
// the checked state, which works because the chips are rebuilt on redraw instead of being updated.
QPushButton* chipPanelCargos(const QString& texto, bool marcado, const QString& icono = {}) {
    auto* chip = new QPushButton(texto);
    chip->setProperty("tipo", QStringLiteral("chip"));
    chip->setCheckable(true);
    chip->setChecked(marcado);
    chip->setFixedHeight(kAltoChipPanelCargos);
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    chip->setCursor(Qt::PointingHandCursor);
    if (!icono.isEmpty()) {
        const auto& c = AppTheme::actual().colores;
        chip->setIcon(iconoMaterial(icono, marcado ? c.onSecondaryContainer : c.onSurfaceVariant, 16));
        chip->setIconSize(QSize(16, 16));
    }
    return chip;
}

} // namespace

// The order of the steps matters: chips_, pila_, modelo_ and the summary labels are plain pointers
// that stay null until their part is built, and the redraw methods use them without checking.
CargosAutoPantalla::CargosAutoPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<CargosAutoController>()) {
    setObjectName(QStringLiteral("cargosAutoPantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* refrescar =
        new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Refrescar"), QStringLiteral("refrescar"));
    connect(refrescar, &QToolButton::clicked, this, [this] { lanzar(c_.cargar(), kOrigenPanelCargos); });
    AppTituloAppbar::Opciones op;
    op.acciones = {refrescar};
    raiz->addWidget(new AppTituloAppbar(QStringLiteral(u"Cargos automáticos"), op, this));

    AppTextfieldRedondeado::Opciones campo;
    campo.nombre = QStringLiteral("busquedaCargosAuto");
    campo.pista = QStringLiteral("Buscar cliente o concepto");
    campo.iconoInicio = QStringLiteral("search");
    campo.compacto = true;
    campo.alCambiar = [this](const QString& t) { c_.alCambiarBusqueda(t); };
    busqueda_ = new AppTextfieldRedondeado(campo);
    // The controller may already hold a search text, so the box starts from it; otherwise it could
    // look empty while the list is filtered.
    busqueda_->setTexto(c_.busquedaCtrl.texto());
    auto* margenBusqueda = new QVBoxLayout;
    margenBusqueda->setContentsMargins(12, 8, 12, 4);
    margenBusqueda->addWidget(busqueda_);
    raiz->addLayout(margenBusqueda);
    raiz->addWidget(construirChips_());
    auto* divisor = new QFrame;
    divisor->setFrameShape(QFrame::HLine);
    divisor->setFixedHeight(1);
    raiz->addWidget(divisor);

    pila_ = new QStackedWidget;
    // The pages of pila_ are chosen by number in redibujarLista_, so the order they are added in
    // is fixed: 0 loading, 1 list, 2 empty notice. A page inserted in between would shift the
    // others.
    pila_->addWidget(paginaCargandoCentrada(QStringLiteral("cargandoCargosAuto")));

    modelo_ = new ModeloPanelCargosAuto(this);
    DelegadoPanelCargosAuto::Acciones acciones;
    acciones.alTocar = [this](const ElementoPanelCargosAuto& e) {
        if (e.tipo == ElementoPanelCargosAuto::Tipo::cabecera)
            lanzar(c_.abrirCinta(e.grupo.idCliente, e.grupo.nombreCliente), kOrigenPanelCargos);
        else
            lanzar(c_.menuCargo(this, e.cargo), kOrigenPanelCargos);
    };
    acciones.alAbrirCinta = [this](const ElementoPanelCargosAuto& e) {
        lanzar(c_.abrirCinta(e.grupo.idCliente, e.grupo.nombreCliente), kOrigenPanelCargos);
    };
    // The row's button does what accionBoton() says for that element, while a tap elsewhere on a
    // charge opens its menu.
    acciones.alBoton = [this](const ElementoPanelCargosAuto& e) {
        lanzar(c_.accionCargo(e.accionBoton(), e.cargo), kOrigenPanelCargos);
    };
    acciones.alMantener = [this](const ElementoPanelCargosAuto& e) { c_.filtrarPorCliente(e.grupo); };
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("listaCargosAuto"));
    lista_->setModel(modelo_);
    // The view does not take ownership of a delegate set on it, so lista_ is passed as its parent
    // to have it deleted along with the list. The callbacks are moved in, so they must all be
    // assigned before this point.
    lista_->setItemDelegate(new DelegadoPanelCargosAuto(std::move(acciones), lista_));
    lista_->setFrameShape(QFrame::NoFrame);
    lista_->setSelectionMode(QAbstractItemView::NoSelection);
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, the view gets mouse moves only while a button is held down.
    lista_->setMouseTracking(true);
    // El clic derecho en la cabecera de un cliente hace lo que mantenerla presionada.
    lista_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lista_, &QListView::customContextMenuRequested, this, [this](const QPoint& punto) {
        const QModelIndex i = lista_->indexAt(punto);
        // A click below the last row gives an invalid index, and there is no element to read for
        // it.
        if (!i.isValid()) return;
        const ElementoPanelCargosAuto& e = modelo_->en(i.row());
        if (e.tipo == ElementoPanelCargosAuto::Tipo::cabecera) c_.filtrarPorCliente(e.grupo);
    });
    instalarRecargaConRueda(lista_, [this] { lanzar(c_.cargar(), kOrigenPanelCargos); });
    pila_->addWidget(lista_);

    auto* vacio = new QLabel(QStringLiteral(u"Sin cargos automáticos con este filtro.\nSe crean desde la "
                                            u"Cinta: mantén presionado un subgrupo → Cargo automático…"));
    vacio->setObjectName(QStringLiteral("vacioCargosAuto"));
    vacio->setAlignment(Qt::AlignCenter);
    vacio->setWordWrap(true);
    vacio->setContentsMargins(24, 24, 24, 24);
    pila_->addWidget(vacio);
    raiz->addWidget(pila_, 1);
    raiz->addWidget(construirResumen_());

    // Registered last, when all the widgets they redraw exist.
    parteReactiva(this, [this] { redibujarChips_(); });
    parteReactiva(this, [this] { redibujarLista_(); });
}

CargosAutoPantalla::~CargosAutoPantalla() = default;

QWidget* CargosAutoPantalla::construirChips_() {
    auto* lista = new QWidget;
    chips_ = new QHBoxLayout(lista);
    chips_->setContentsMargins(12, 4, 12, 8);
    chips_->setSpacing(6);
    // This stretch keeps the chips packed to the left and stays as the last item of the row;
    // redibujarChips_ counts on it being there.
    chips_->addStretch();
    auto* desliza = new QScrollArea;
    desliza->setObjectName(QStringLiteral("chipsCargosAuto"));
    desliza->setWidget(lista);
    desliza->setWidgetResizable(true);
    desliza->setFrameShape(QFrame::NoFrame);
    desliza->setFixedHeight(kAltoChipPanelCargos + 14);
    desliza->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desliza->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return desliza;
}

QWidget* CargosAutoPantalla::construirResumen_() {
    resumen_ = new QFrame;
    resumen_->setObjectName(QStringLiteral("resumenCargosAuto"));
    // A plain widget does not paint its palette background by itself; the fill has to be on for
    // the Window colour set below to show.
    resumen_->setAutoFillBackground(true);
    QPalette pal = resumen_->palette();
    pal.setColor(QPalette::Window, AppTheme::actual().colores.surfaceContainer);
    resumen_->setPalette(pal);
    auto* fila = new QHBoxLayout(resumen_);
    fila->setContentsMargins(16, 8, 16, 8);
    resumenConteos_ = new QLabel;
    resumenConteos_->setObjectName(QStringLiteral("conteosCargosAuto"));
    fila->addWidget(resumenConteos_, 1);
    auto* derecha = new QVBoxLayout;
    derecha->setSpacing(0);
    auto* leyenda = new QLabel(QStringLiteral("Mensual estimado"));
    QFont chica = leyenda->font();
    chica.setPixelSize(11);
    leyenda->setFont(chica);
    leyenda->setAlignment(Qt::AlignRight);
    resumenTotal_ = new QLabel;
    resumenTotal_->setObjectName(QStringLiteral("totalMensualCargosAuto"));
    QFont negrita = resumenTotal_->font();
    negrita.setBold(true);
    negrita.setPixelSize(15);
    resumenTotal_->setFont(negrita);
    resumenTotal_->setAlignment(Qt::AlignRight);
    derecha->addWidget(leyenda);
    derecha->addWidget(resumenTotal_);
    fila->addLayout(derecha);
    // Stays hidden until redibujarLista_ finds charges to sum up.
    resumen_->hide();
    return resumen_;
}

// Rebuilds the whole row instead of adjusting it, because the client chip comes and goes and each
// chip's look is decided when it is created.
void CargosAutoPantalla::redibujarChips_() {
    const QString estado = c_.filtroEstado.value();
    const std::optional<qint64> idCliente = c_.idClienteFiltro.value();
    const QString nombre = c_.nombreClienteFiltro.value();
    // Stops at one item so that the closing stretch survives; new chips are then inserted in front
    // of it.
    while (chips_->count() > 1) {
        QLayoutItem* item = chips_->takeAt(0);
        if (QWidget* w = item->widget()) {
            // The redraw may come from a click on one of these very chips, so the chip cannot be
            // destroyed on the spot while its signal is still being handled. It is hidden and
            // detached now, and deleted when control returns to the event loop.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        // Frees the layout's wrapper only; the chip it held is deleted separately.
        delete item;
    }
    // Next free position from the left. With a client filter its chip takes 0 and the states start
    // at 1; without one they start at 0. The stretch is pushed right each time.
    int pos = 0;
    if (idCliente) {
        auto* chip = chipPanelCargos(nombreVisibleClienteCargosAuto(nombre), true, QStringLiteral("person"));
        chip->setObjectName(QStringLiteral("chipCliente"));
        chip->setToolTip(QStringLiteral("Quitar filtro"));
        chip->setLayoutDirection(Qt::LeftToRight);
        chip->setText(chip->text() + QStringLiteral(u"  ✕"));
        connect(chip, &QPushButton::clicked, this, [this] { c_.quitarFiltroCliente(); });
        chips_->insertWidget(pos++, chip);
    }
    for (const auto& f : filtrosEstadoCargosAuto()) {
        auto* chip = chipPanelCargos(f.etiqueta, f.clave == estado);
        chip->setObjectName(QStringLiteral("chipEstado:") + f.clave);
        // A checkable button toggles before it emits clicked, so pressing the marked chip has
        // already unmarked it when this runs. The key is captured by value because f ends with its
        // loop turn.
        connect(chip, &QPushButton::clicked, this, [this, chip, clave = f.clave](bool) {
            // Elegir el chip ya marcado no cambia nada: sigue marcado.
            if (clave == c_.filtroEstado.value()) chip->setChecked(true);
            c_.cambiarFiltro(clave);
        });
        chips_->insertWidget(pos++, chip);
    }
    // El contenido nunca es más angosto que sus chips (ya con su estilo): en un teléfono la
    // fila se desplaza en vez de apretarlos hasta cortar su texto.
    const QMargins margenes = chips_->contentsMargins();
    // Adds up both margins, then the width of each chip plus one spacing. With margins of 12 and
    // 12, spacing 6 and three chips 80 wide: 24 + 3 × 86 = 282. The stretch has no widget and adds
    // nothing.
    int ancho = margenes.left() + margenes.right();
    for (int i = 0; i < chips_->count(); ++i)
        if (QWidget* w = chips_->itemAt(i)->widget()) {
            // Applies the style sheet now; a chip not yet shown could otherwise report a width
            // without its styled padding and font.
            w->ensurePolished();
            ancho += w->sizeHint().width() + chips_->spacing();
        }
    // The parent is the content of the scroll area, which resizes it with the window but respects
    // this minimum, and scrolls when the window is narrower.
    chips_->parentWidget()->setMinimumWidth(ancho);
}

void CargosAutoPantalla::redibujarLista_() {
    const bool cargando = c_.cargando.value();
    const auto& panel = c_.panel.value();
    const QList<GrupoClienteCargosAuto> grupos = c_.gruposPorCliente();
    // The loading page appears only when there is nothing to show yet. On a reload with a panel
    // already present, the current rows stay in view instead of blinking.
    if (cargando && !panel) {
        pila_->setCurrentIndex(0);
    } else if (!grupos.isEmpty()) {
        modelo_->reemplazar(elementosPanelCargosAuto(grupos));
        pila_->setCurrentIndex(1);
    } else {
        // Empties the model too, so the hidden list keeps no rows from the previous filter.
        modelo_->reemplazar({});
        pila_->setCurrentIndex(2);
    }
    // The summary asks hayCargos() and not grupos, so it can stay visible beside the empty notice.
    // The lines below dereference panel, which relies on hayCargos() being true only when there is
    // a panel.
    const bool conResumen = c_.hayCargos();
    resumen_->setVisible(conResumen);
    if (conResumen) {
        resumenConteos_->setText(resumenPanelCargosAuto(*panel));
        resumenTotal_->setText(formatoMoneda(panel->totalMensualEstimado));
    }
}

} // namespace nuvra
