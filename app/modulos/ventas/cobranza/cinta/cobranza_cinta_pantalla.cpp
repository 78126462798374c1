/*
 * Shows one client's cinta as a view over its controller. Widgets are built once, and the
 * parteReactiva blocks refill them when the controller values they read change. Touches travel the
 * other way, from chips, list and banner to controller calls, with the coroutines started through
 * lanzar. The body has to be built before those blocks, because it creates the labels, the list
 * and the empty layouts they use. The open chip decides whether the list shows the summary, a sale
 * or a manual subgroup, and which foot goes with it.
 */
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_pantalla.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/ventas/cobranza/cinta/banner_pagos_proximos_cinta.h"
#include "modulos/ventas/cobranza/cinta/barra_captura_cinta.h"
#include "modulos/ventas/cobranza/cinta/cinta_historial_archivado.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_captura_imagen.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "modulos/ventas/cobranza/cinta/gestos_lista_cinta.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPantallaCinta = QStringLiteral("Cinta");
// La fila deja 2 px arriba y abajo del chip del kit (30 de alto en la densidad compacta).
constexpr int kAltoFilaChipsCinta = 34;
// Milliseconds the left button must stay down for the chip to ask for its menu; a shorter press is
// an ordinary click.
constexpr int kMsPresionChipCinta = 500;

// Reserves a position in the column for widgets the constructor creates later, so their place on
// screen does not depend on creation order.
QVBoxLayout* lugarVacioCinta(QVBoxLayout* columna) {
    auto* l = new QVBoxLayout;
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    columna->addLayout(l);
    return l;
}

} // namespace

// --- Chip ---

ChipCinta::ChipCinta(const QString& etiqueta, bool seleccionado, const QString& icono, bool accion,
                     QWidget* parent)
    : QPushButton(etiqueta, parent)
    , etiqueta_(etiqueta) {
    setProperty("tipo", accion ? QStringLiteral("chipAccion") : QStringLiteral("chip"));
    // Must come before setChecked, which has no effect on a button that is not checkable. An
    // action chip therefore never shows as selected.
    setCheckable(!accion);
    setChecked(seleccionado);
    setFixedHeight(kAltoFilaChipsCinta - 4);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    // En la fila que se desplaza, cada chip conserva su ancho: nunca se recorta la etiqueta.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (!icono.isEmpty()) {
        const auto& c = AppTheme::actual().colores;
        // The colour is fixed here from the initial selection and does not follow a later
        // setChecked. Chips of the sliding row are recreated on each redraw, so theirs matches.
        setIcon(iconoMaterial(icono, seleccionado ? c.onSecondaryContainer : c.onSurfaceVariant, 14));
        setIconSize(QSize(14, 14));
    }
    presion_.setSingleShot(true);
    presion_.setInterval(kMsPresionChipCinta);
    // The flag goes up before the signal, so a release that arrives once the menu is requested is
    // already known to belong to the long press.
    connect(&presion_, &QTimer::timeout, this, [this] {
        menuPorPresion_ = true;
        Q_EMIT menuPedido(etiqueta_, mapToGlobal(puntoPresion_));
    });
}

// The context menu event asks for the same menu as the long press; accepting it keeps it from
// going on to the parent widget.
void ChipCinta::contextMenuEvent(QContextMenuEvent* e) {
    Q_EMIT menuPedido(etiqueta_, e->globalPos());
    e->accept();
}

void ChipCinta::mousePressEvent(QMouseEvent* e) {
    // The menu may take the mouse and the release may not reach the chip, so each press starts
    // with a clean flag.
    menuPorPresion_ = false;
    if (e->button() == Qt::LeftButton) {
        // Kept in chip coordinates and converted to global only when the timer fires, so the menu
        // opens where the press began.
        puntoPresion_ = e->position().toPoint();
        presion_.start();
    }
    QPushButton::mousePressEvent(e);
}

void ChipCinta::mouseReleaseEvent(QMouseEvent* e) {
    // Stopping the timer is what separates the two gestures: released at 200 ms it is a click,
    // held for 600 ms the menu was asked for at 500 and the release is swallowed below.
    presion_.stop();
    if (menuPorPresion_) {
        // La presión larga ya abrió el menú: no cuenta además como toque.
        menuPorPresion_ = false;
        // The base handler is skipped to avoid the click, so the pressed look has to be removed by
        // hand.
        setDown(false);
        e->accept();
        return;
    }
    QPushButton::mouseReleaseEvent(e);
}

// --- Pie ---

PieCuentaResumenCinta::PieCuentaResumenCinta(QWidget* parent)
    : QWidget(parent) {
    // The fixed vertical policy makes the layout give the foot exactly the height of sizeHint.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PieCuentaResumenCinta::poner(const QString& encabezado, const QList<ElementoListaCinta>& renglones) {
    encabezado_ = encabezado;
    renglones_ = renglones;
    // Runs over the foot's own copy, once all the rows are in, because the amount width is shared
    // among them.
    igualarAnchoMontosCinta(renglones_);
    // The height depends on the rows, so the layout must ask again; update is still needed for
    // when the size stays the same and only the content changes.
    updateGeometry();
    update();
}

QSize PieCuentaResumenCinta::sizeHint() const {
    // Mirrors the positions used in paintEvent: with a heading the rows start at 6 + 20 = 26. With
    // a heading and two rows of 30 the height is 26 + 60 + 6 = 92. A change in one of the two
    // methods needs the same change in the other.
    int alto = encabezado_.isEmpty() ? 8 : 26;
    for (const auto& r : renglones_)
        alto += r.alto(width());
    return {320, alto + 6};
}

void PieCuentaResumenCinta::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const auto& c = AppTheme::actual().colores;
    p.fillRect(rect(), c.surfaceContainerLow);
    p.fillRect(QRect(0, 0, width(), 1), c.outlineVariant);
    int y = 6;
    if (!encabezado_.isEmpty()) {
        QFont f = font();
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.setPen(c.onSurface);
        p.drawText(QRect(8, y, width() - 16, 18), Qt::AlignLeft | Qt::AlignVCenter, encabezado_);
        y += 20;
    }
    // Rows are painted by the list delegate, so foot and list look the same. Each step down uses
    // the same alto(width()) that sizeHint added up.
    for (const auto& r : renglones_) {
        const int alto = r.alto(width());
        DelegadoListaCinta::pintar(p, QRect(0, y, width() - 8, alto), r);
        y += alto;
    }
}

// --- Pantalla ---

CobranzaCintaPantalla::CobranzaCintaPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<CobranzaCintaController>()) {
    setObjectName(QStringLiteral("cobranzaCintaPantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    facturarVenta_ = new BotonIcono(QStringLiteral("receipt_long"), QStringLiteral("Facturar venta"),
                                    QStringLiteral("facturarVenta"));
    connect(facturarVenta_, &QToolButton::clicked, this,
            [this] { lanzar(c_.facturarVentaActiva(), kOrigenPantallaCinta); });
    auto* refrescar =
        new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Refrescar"), QStringLiteral("refrescar"));
    connect(refrescar, &QToolButton::clicked, this, [this] { lanzar(c_.cargar(), kOrigenPantallaCinta); });
    auto* accionesW = new QWidget;
    acciones_ = new QHBoxLayout(accionesW);
    acciones_->setContentsMargins(0, 0, 0, 0);
    acciones_->setSpacing(0);
    acciones_->addWidget(facturarVenta_);
    for (auto* accion : crearAccionesCompartirCinta(c_, this))
        acciones_->addWidget(accion);
    acciones_->addWidget(crearMenuHistorialCinta(c_, this));
    acciones_->addWidget(refrescar);
    auto* cargosAuto = new BotonIcono(QStringLiteral("event_repeat"), QStringLiteral(u"Cargos automáticos"),
                                      QStringLiteral("cargosAutomaticos"));
    connect(cargosAuto, &QToolButton::clicked, this,
            [this] { lanzar(c_.abrirPanelCargosAuto(), kOrigenPantallaCinta); });
    acciones_->addWidget(cargosAuto);
    AppTituloAppbar::Opciones op;
    op.acciones = {accionesW};
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Cinta"), op, this));

    // The page order matters: 0 is the loading page and 1 the body, and the reactive block below
    // picks them by index.
    pila_ = new QStackedWidget;
    pila_->addWidget(paginaCargandoCentrada(QStringLiteral("cargandoCinta")));
    pila_->addWidget(construirCuerpo_());
    raiz->addWidget(pila_, 1);

    parteReactiva(this, [this] {
        // The loading page covers the screen only while there is no cinta at all. A later refresh
        // keeps the body with the earlier data in view.
        const bool sinCinta = c_.cargando.value() && !c_.cinta.value().has_value();
        pila_->setCurrentIndex(sinCinta ? 0 : 1);
    });
    parteReactiva(this, [this] {
        const QString nombre = c_.nombreCliente.value().trimmed();
        nombre_->setText(nombre.isEmpty() ? QStringLiteral("Cliente") : nombre);
        nombre_->setToolTip(nombre_->text());
        total_->setText(formatoMoneda(c_.totalCabeceraVisible()));
    });
    // Chips and list live in separate blocks, so a change read by only one of them does not
    // rebuild the other.
    parteReactiva(this, [this] { redibujarChips_(); });
    parteReactiva(this, [this] { redibujarLista_(); });
    // The invoice button needs both conditions: a sale chip open and a sale that can be invoiced.
    parteReactiva(this, [this] {
        facturarVenta_->setVisible(c_.viendoNotasSistema() && c_.puedeFacturarVentaActiva());
    });

    // La captura, el pie con IVA y los gestos de los renglones.
    barraCaptura_ = new BarraCapturaCinta(c_);
    // These widgets fill the places that construirCuerpo_ left empty at the bottom of the column.
    lugarBarra_->addWidget(barraCaptura_);
    pieIva_ = new PieTotalConIva(c_);
    lugarPieSubgrupo_->addWidget(pieIva_);
    new GestosListaCinta(lista_, modelo_, c_);
    // The two values cast to void are read only to subscribe the block to them; their content is
    // not used here.
    parteReactiva(this, [this] {
        (void)c_.cinta.value();
        (void)c_.ventasConSaldo.value();
        const bool subgrupo = c_.viendoSubgrupoManual() && !c_.grupoActivo.value().trimmed().isEmpty();
        // The capture bar needs an open subgroup and neither of the two selection modes, while the
        // IVA foot needs only the subgroup. An empty active name counts as no subgroup.
        barraCaptura_->setVisible(subgrupo && !c_.modoFacturar.value() && !c_.modoFusionar.value());
        pieIva_->setVisible(subgrupo);
        chipSubgrupo_->setEnabled(!c_.guardando.value());
    });
    // tocarElemento_ emits this signal, and the meaning of the touch is decided here. The
    // invoicing mode goes first, so while it is on a locked row does not open its sheet.
    connect(this, &CobranzaCintaPantalla::movimientoTocado, this,
            [this](const CintaCxcMovimiento& m) {
                // En modo facturar el toque elige el renglón; fuera de él, uno facturado o
                // reservado abre la hoja de su documento.
                if (c_.modoFacturar.value())
                    c_.toggleSeleccionFacturar(m);
                else if (m.estaBloqueado())
                    lanzar(c_.menuRenglonFacturado(this, m), kOrigenPantallaCinta);
                else
                    c_.empezarEdicion(m);
            });
    // The point of the signal is ignored; the chip text alone decides between the sale menu and
    // the subgroup menu.
    connect(this, &CobranzaCintaPantalla::menuChipPedido, this, [this](const QString& chip, const QPoint&) {
        if (c_.esChipVentaSistema(chip))
            lanzar(c_.menuVentaChip(this, chip), kOrigenPantallaCinta);
        else
            lanzar(c_.menuSubgrupo(this, chip), kOrigenPantallaCinta);
    });
    // The chip row is a local of construirChips_, so it is recovered through the parent of its
    // last button. That button has to stay directly in that row for the cast to find it.
    ponerSeleccionCinta_(qobject_cast<QHBoxLayout*>(chipSubgrupo_->parentWidget()->layout()));
    // Focus waits for the next turn of the event loop, since the screen is not on display yet
    // while it is being built. With the bar as context, the call is dropped if the bar is
    // destroyed first.
    QTimer::singleShot(0, barraCaptura_, [b = barraCaptura_] { b->enfocar(); });

    // El aviso de pagos próximos y la franja de cargos del subgrupo.
    bannerPagos_ = new BannerPagosProximosCinta;
    lugarPagos_->addWidget(new AreaPagosProximosCinta(bannerPagos_));
    franjaCargos_ = new FranjaCargosAutoGrupo;
    lugarCargos_->addWidget(franjaCargos_);
    // Reads grupoActivo and ventasConSaldo so that both the banner and the strip are refilled when
    // either changes.
    parteReactiva(this, [this] {
        (void)c_.grupoActivo.value();
        (void)c_.ventasConSaldo.value();
        bannerPagos_->poner(c_.pagosProximosVisibles());
        franjaCargos_->poner(c_.cargosAutoGrupoActual());
    });
    // Leaving a payment to its date only hides the notice, with no coroutine to launch; the other
    // banner buttons start one through lanzar.
    connect(bannerPagos_, &BannerPagosProximosCinta::dejarASuFechaPedido, this,
            [this](const CintaCargoAuto& cargo) { c_.dejarPagoASuFecha(cargo); });
    connect(bannerPagos_, &BannerPagosProximosCinta::cobrarYaPedido, this, [this](const CintaCargoAuto& cargo) {
        lanzar(c_.accionCargoAuto(AccionCargoAuto::cobrarYa, cargo), kOrigenPantallaCinta);
    });
    connect(bannerPagos_, &BannerPagosProximosCinta::adelantarPedido, this, [this](const CintaCargoAuto& cargo) {
        lanzar(c_.accionCargoAuto(AccionCargoAuto::adelantar, cargo), kOrigenPantallaCinta);
    });
    // One handler serves the banner and the strip, so a charge opens the same menu from both.
    const auto abrirMenuCargo = [this](const CintaCargoAuto& cargo) {
        lanzar(c_.menuCargoAuto(this, cargo), kOrigenPantallaCinta);
    };
    connect(bannerPagos_, &BannerPagosProximosCinta::menuCargoPedido, this, abrirMenuCargo);
    connect(franjaCargos_, &FranjaCargosAutoGrupo::menuCargoPedido, this, abrirMenuCargo);
    connect(bannerPagos_, &BannerPagosProximosCinta::verTodosPedido, this,
            [this] { lanzar(c_.abrirPanelCargosAuto(), kOrigenPantallaCinta); });
}

CobranzaCintaPantalla::~CobranzaCintaPantalla() = default;

// Lays out the column from top to bottom. The order of the addWidget and lugarVacioCinta calls is
// the order on screen, and the empty places take no height until the constructor fills them.
QWidget* CobranzaCintaPantalla::construirCuerpo_() {
    auto* cuerpo = new QWidget;
    auto* col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(construirCabecera_());
    lugarPagos_ = lugarVacioCinta(col);
    col->addWidget(construirChips_());
    auto* divisor = new QFrame;
    divisor->setFrameShape(QFrame::HLine);
    divisor->setFixedHeight(1);
    col->addWidget(divisor);
    lugarCargos_ = lugarVacioCinta(col);

    progresoDetalle_ = new QProgressBar;
    progresoDetalle_->setObjectName(QStringLiteral("progresoDetalleCinta"));
    // A range from 0 to 0 turns the bar into a busy indicator with no percentage.
    progresoDetalle_->setRange(0, 0);
    progresoDetalle_->setTextVisible(false);
    progresoDetalle_->setFixedHeight(3);
    progresoDetalle_->hide();
    col->addWidget(progresoDetalle_);
    // Two indicators for two cases: the thin bar goes above a summary that already has content,
    // and this circle takes the place of a sale whose rows have not arrived.
    cargandoVenta_ = new IndicadorCircular(28, 3);
    cargandoVenta_->setObjectName(QStringLiteral("cargandoVentaCinta"));
    cargandoVenta_->hide();
    col->addWidget(cargandoVenta_, 0, Qt::AlignHCenter);

    // Model and delegate get the screen as parent because a QListView does not take ownership of
    // either.
    modelo_ = new ModeloListaCinta(this);
    delegado_ = new DelegadoListaCinta(this);
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("listaCinta"));
    lista_->setModel(modelo_);
    lista_->setItemDelegate(delegado_);
    lista_->setFrameShape(QFrame::NoFrame);
    lista_->setSelectionMode(QAbstractItemView::NoSelection);
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows differ in height, so the view has to ask for the size of each one instead of reusing
    // the first.
    lista_->setUniformItemSizes(false);
    // Touching a row must not take the keyboard focus away from the capture bar.
    lista_->setFocusPolicy(Qt::NoFocus);
    connect(lista_, &QListView::clicked, this, [this](const QModelIndex& i) { tocarElemento_(i.row()); });
    col->addWidget(lista_, 1);

    pieCuenta_ = new PieCuentaResumenCinta;
    pieCuenta_->setObjectName(QStringLiteral("pieCuentaCinta"));
    col->addWidget(pieCuenta_);
    lugarPieSubgrupo_ = lugarVacioCinta(col);
    lugarBarra_ = lugarVacioCinta(col);
    return cuerpo;
}

QWidget* CobranzaCintaPantalla::construirCabecera_() {
    auto* w = new QWidget;
    auto* fila = new QHBoxLayout(w);
    fila->setContentsMargins(12, 8, 12, 6);
    fila->setSpacing(8);
    nombre_ = new QLabel;
    nombre_->setObjectName(QStringLiteral("nombreClienteCinta"));
    // Ignoring the width hint lets a long name be cut instead of widening the screen or pushing
    // the total out; the tooltip carries the full name.
    nombre_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont f = nombre_->font();
    f.setPixelSize(16);
    f.setWeight(QFont::Black);
    nombre_->setFont(f);
    total_ = new QLabel;
    total_->setObjectName(QStringLiteral("totalCabeceraCinta"));
    total_->setFont(f);
    QPalette pal = total_->palette();
    pal.setColor(QPalette::WindowText, AppTheme::actual().colores.error);
    total_->setPalette(pal);
    fila->addWidget(nombre_, 1);
    fila->addWidget(total_);
    return w;
}

QWidget* CobranzaCintaPantalla::construirChips_() {
    auto* w = new QWidget;
    w->setFixedHeight(kAltoFilaChipsCinta);
    auto* fila = new QHBoxLayout(w);
    fila->setContentsMargins(8, 0, 8, 0);
    fila->setSpacing(6);
    // Sits outside the scroll area, so it stays in view however far the others slide. It starts
    // unselected and redibujarChips_ sets its state.
    chipResumen_ = new ChipCinta(kChipResumenCinta, false, QStringLiteral("summarize"));
    chipResumen_->setObjectName(QStringLiteral("chipResumen"));
    connect(chipResumen_, &QPushButton::clicked, this,
            [this] { lanzar(c_.seleccionarGrupo(kChipResumenCinta), kOrigenPantallaCinta); });
    fila->addWidget(chipResumen_);

    auto* lista = new QWidget;
    chips_ = new QHBoxLayout(lista);
    chips_->setContentsMargins(0, 0, 0, 0);
    chips_->setSpacing(6);
    // This trailing stretch keeps the chips to the left and must remain the last item:
    // redibujarChips_ empties the row down to one item and counts on it being this one.
    chips_->addStretch();
    auto* desliza = new QScrollArea;
    desliza->setObjectName(QStringLiteral("chipsCinta"));
    desliza->setWidget(lista);
    // The content grows with the area when there is room, and the minimum width set in
    // redibujarChips_ makes it slide when there is not.
    desliza->setWidgetResizable(true);
    desliza->setFrameShape(QFrame::NoFrame);
    desliza->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desliza->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fila->addWidget(desliza, 1);
    // Un botón con aspecto de chip de acción: no es un chip de la cinta ni pide menú.
    chipSubgrupo_ = new QPushButton(QStringLiteral("Subgrupo"));
    chipSubgrupo_->setProperty("tipo", QStringLiteral("chip"));
    chipSubgrupo_->setFixedHeight(kAltoFilaChipsCinta - 4);
    chipSubgrupo_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QFont fuenteChip = chipSubgrupo_->font();
    fuenteChip.setPixelSize(12);
    chipSubgrupo_->setFont(fuenteChip);
    chipSubgrupo_->setIcon(
        iconoMaterial(QStringLiteral("add"), AppTheme::actual().colores.onSurfaceVariant, 14));
    chipSubgrupo_->setIconSize(QSize(14, 14));
    chipSubgrupo_->setObjectName(QStringLiteral("chipSubgrupo"));
    // The chip is disabled while guardando is set, so a second subgroup cannot be requested from
    // here during a save.
    connect(chipSubgrupo_, &QPushButton::clicked, this,
            [this] { lanzar(c_.crearSubgrupoInteractivo(), kOrigenPantallaCinta); });
    fila->addWidget(chipSubgrupo_);
    return w;
}

// Rebuilds the whole row of chips from the controller. The values are read at the top, so the
// block is subscribed to the merge sets even while the merge mode is off.
void CobranzaCintaPantalla::redibujarChips_() {
    const QStringList nombres = c_.nombresChips();
    const QString activo = c_.grupoActivo.value().trimmed();
    const bool fusion = c_.modoFusionar.value();
    const QSet<qint64> cuentas = c_.fusionCuentas.value();
    const QSet<qint64> ventas = c_.fusionVentas.value();
    (void)c_.cinta.value();

    // In merge mode the summary is not something to merge, so it shows unselected.
    chipResumen_->setChecked(!fusion && activo == kChipResumenCinta);
    // Takes from the front until only the stretch is left.
    while (chips_->count() > 1) {
        QLayoutItem* item = chips_->takeAt(0);
        if (QWidget* w = item->widget()) {
            // Fuera del árbol ya: el chip viejo no se encuentra ni se pinta mientras espera
            // su borrado.
            w->hide();
            w->setParent(nullptr);
            // Deletion is deferred because the redraw can start from the click of this very chip,
            // whose handler is still running.
            w->deleteLater();
        }
        // takeAt hands the layout item over to the caller; it is a separate object from the chip
        // and is freed separately.
        delete item;
    }
    int pos = 0;
    int ancho = 0;
    for (const QString& nombre : nombres) {
        // The summary has its own fixed chip, so repeating it here would show it twice.
        if (nombre == kChipResumenCinta) continue;
        const auto venta = c_.ventaDeChip(nombre);
        bool marcado = false;
        if (fusion) {
            // Merge marks are kept by id in two sets, sales and accounts, so the name must first
            // be resolved to one or the other. A name that matches neither stays unmarked.
            if (venta)
                marcado = ventas.contains(venta->idVenta);
            else if (const auto g = c_.grupoManualPorNombre(nombre))
                marcado = cuentas.contains(g->idCuenta);
        }
        const bool seleccionado = fusion ? marcado : nombre == activo;
        QString icono;
        // One icon at most. In merge mode only the marked chips carry one; outside it a sale shows
        // its receipt before the automatic charge is even considered.
        if (fusion && marcado)
            icono = QStringLiteral("check");
        else if (!fusion && venta)
            icono = QStringLiteral("receipt");
        else if (!fusion && c_.chipTieneCargoAuto(nombre))
            icono = QStringLiteral("repeat");
        auto* chip = new ChipCinta(nombre, seleccionado, icono);
        chip->setObjectName(QStringLiteral("chipCinta"));
        connect(chip, &QPushButton::clicked, this, [this, nombre] {
            // En modo de fusionar el chip se marca en lugar de abrirse.
            if (c_.modoFusionar.value())
                c_.toggleChipFusion(nombre);
            else
                lanzar(c_.seleccionarGrupo(nombre), kOrigenPantallaCinta);
        });
        // The menu is held back during a merge, where a long press on a chip would otherwise leave
        // the selection half done.
        connect(chip, &ChipCinta::menuPedido, this, [this](const QString& etiqueta, const QPoint& global) {
            if (!c_.modoFusionar.value()) Q_EMIT menuChipPedido(etiqueta, global);
        });
        chips_->insertWidget(pos++, chip);
        // The style has to be applied before measuring, or sizeHint would answer with the size of
        // an unstyled button.
        chip->ensurePolished();
        // Adds a gap for each chip, the last one included: chips of 80 and 100 with a spacing of 6
        // give 86 + 106 = 192.
        ancho += chip->sizeHint().width() + chips_->spacing();
    }
    // El contenido nunca es más angosto que sus chips: la fila se desplaza en vez de apretarlos.
    chips_->parentWidget()->setMinimumWidth(ancho);
}

// Fills list, foot and indicators for the open view. Each branch must leave the foot either filled
// and shown or hidden, since it keeps the content of the previous view.
void CobranzaCintaPantalla::redibujarLista_() {
    // Read before the branches, along with revisionCinta, so the block depends on both in the
    // three views, even in the subgroup one, which does not use them.
    const bool cargandoDetalle = c_.cargandoDetalle.value();
    (void)c_.revisionCinta.value();
    QList<ElementoListaCinta> elementos;
    bool progreso = false;
    bool esperaVenta = false;
    if (c_.viendoResumen()) {
        const QList<SeccionResumenCinta> secciones = c_.seccionesResumen();
        elementos = elementosResumenCinta(secciones);
        const double total = c_.totalCinta() + c_.totalNotasSistema();
        pieCuenta_->poner(QStringLiteral(u"Cómo va la cuenta"), renglonesPieCuentaResumen(secciones, total));
        pieCuenta_->show();
        // The bar appears only over a summary that already has sections.
        progreso = cargandoDetalle && !secciones.isEmpty();
    } else if (c_.viendoNotasSistema()) {
        const QList<RenglonVentaCinta> renglones = c_.renglonesVentaActiva();
        // Rows already present stay in view during a reload; only an empty sale that is still
        // loading gives way to the circle.
        esperaVenta = cargandoDetalle && renglones.isEmpty();
        if (!esperaVenta) elementos = elementosVentaCinta(renglones);
        // With no heading, the foot is a single row with the total of the client, not of the open
        // sale.
        pieCuenta_->poner(QString(),
                          {elementoResumenCinta(c_.totalCliente(), QStringLiteral("Total"), true)});
        pieCuenta_->setVisible(!esperaVenta);
    } else {
        // Gathers the row being edited, the invoicing selection and the subtotal, so that
        // elementosSubgrupoCinta gets all it needs without touching the controller.
        EstadoSubgrupoCinta estado;
        estado.editando = c_.idMovimientoEditando.value();
        estado.modoFacturar = c_.modoFacturar.value();
        estado.seleccion = c_.seleccionFacturar.value();
        estado.subtotal = c_.subtotalGrupo();
        elementos = elementosSubgrupoCinta(c_.movimientosGrupo(), estado);
        pieCuenta_->hide();
    }
    progresoDetalle_->setVisible(progreso);
    cargandoVenta_->setVisible(esperaVenta);
    lista_->setVisible(!esperaVenta);
    // The position is saved before the model is refilled, because new content can send the list
    // back to the top. Setting it again is limited to the new range, so a shorter list ends at its
    // last rows.
    const int desplazamiento = lista_->verticalScrollBar()->value();
    modelo_->poner(std::move(elementos));
    lista_->verticalScrollBar()->setValue(desplazamiento);
}

void CobranzaCintaPantalla::tocarElemento_(int fila) {
    // Guards the access by index, since the row number comes from the view and not from the model.
    if (fila < 0 || fila >= modelo_->rowCount()) return;
    const ElementoListaCinta& e = modelo_->elemento(fila);
    // Headings, totals and other rows without a movement ignore the touch.
    if (e.tipo != ElementoListaCinta::Tipo::movimiento) return;
    Q_EMIT movimientoTocado(e.movimiento);
}

} // namespace nuvra
