/*
 * Builds the shell's bottom navigation bar: tab buttons, the background screens button with its
 * count, and the cart slot. One reactive part rebuilds the tabs and the cart when capabilities
 * change, and a separate one updates the count. The marked index is fixed at construction, so a
 * tap only reports the index to the callback. Widths are worked out again after each rebuild and
 * each resize.
 */
#include "modulos/ventas/shell/ventas_shell_bottom_bar.h"

#include "core/auth/app_capacidades.h"
#include "core/tareas_pendientes/abanico_tareas_pendientes.h"
#include "core/tareas_pendientes/tareas_pendientes_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/boton_icono.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/articulos/carrito_local_boton.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/ventas/shell/boton_con_insignia.h"
#include "modulos/ventas/shell/ventas_shell_pantalla.h"
#include "modulos/ventas/shell/ventas_shell_tab.h"
#include "services/capacidades_service.h"

#include <QHBoxLayout>
#include <QLayoutItem>
#include <QToolButton>

namespace nuvra {

namespace {

QFrame* divisorBarraShell() {
    auto* d = new QFrame;
    d->setFixedWidth(1);
    QColor c = AppTheme::actual().colores.outlineVariant;
    c.setAlphaF(0.45);
    // The colour is written with its alpha channel; the plain name would lose the transparency set
    // just above.
    d->setStyleSheet(QStringLiteral("background-color: %1; margin: 12px 0px;").arg(c.name(QColor::HexArgb)));
    return d;
}

// Taking an item out of a layout hands it to the caller, hence the manual delete. The widget goes
// through deleteLater because a rebuild may start from the click of a button in this same row,
// which must live until its handler returns.
void vaciarFila(QHBoxLayout* fila) {
    while (QLayoutItem* item = fila->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
}

} // namespace

// The index is the tab's enum value and not its position in the list, so hiding one tab does not
// shift the numbers of the others.
QList<VentasShellBottomBar::Destino> VentasShellBottomBar::destinosPara(const AppCapacidades& capacidades) {
    QList<Destino> r;
    for (VentasShellTab t : {VentasShellTab::inicio, VentasShellTab::venta, VentasShellTab::productos,
                             VentasShellTab::crearVenta}) {
        if (!VentasShellTabs::visible(t, capacidades)) continue;
        r.append(Destino{VentasShellTabs::etiqueta(t), VentasShellTabs::icono(t, false),
                         VentasShellTabs::icono(t, true), static_cast<int>(t)});
    }
    return r;
}

VentasShellBottomBar::VentasShellBottomBar(int indice, std::function<void(int)> alSeleccionar,
                                           QWidget* parent)
    : QFrame(parent)
    , indice_(indice)
    , alSeleccionar_(std::move(alSeleccionar)) {
    setObjectName(QStringLiteral("ventasShellBottomBar"));
    setProperty("barraNav", true);
    setFixedHeight(alto);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(4, 0, 4, 0);
    fila->setSpacing(0);
    zonaDestinos_ = new QWidget;
    filaDestinos_ = new QHBoxLayout(zonaDestinos_);
    filaDestinos_->setContentsMargins(0, 0, 0, 0);
    filaDestinos_->setSpacing(0);
    fila->addWidget(zonaDestinos_, 1);
    fila->addWidget(divisorBarraShell());
    // Has to run before the next line, since it creates the widget added there.
    construirPendientes_();
    fila->addWidget(pendientes_);
    fila->addWidget(divisorBarraShell());
    ranuraCarrito_ = new QWidget;
    ranuraCarrito_->setObjectName(QStringLiteral("ranuraCarrito"));
    ranuraCarrito_->setFixedWidth(72);
    // The slot owns this layout, and the cart rebuild casts it back to QHBoxLayout, so its type
    // must stay the same.
    new QHBoxLayout(ranuraCarrito_);
    ranuraCarrito_->layout()->setContentsMargins(0, 0, 0, 0);
    fila->addWidget(ranuraCarrito_);
    // Las capacidades cambian tras cargar: los destinos y el carrito las siguen.
    parteReactiva(this, [this] {
        construirDestinos_();
        construirCarrito_();
    });
}

void VentasShellBottomBar::construirDestinos_() {
    vaciarFila(filaDestinos_);
    // The old buttons and the spacer are already due for deletion, so the pointers that the width
    // pass walks are dropped before anything new is added.
    destinos_.clear();
    hueco_ = nullptr;
    const auto& c = AppTheme::actual().colores;
    for (const Destino& d : destinosPara(CapacidadesService::deSesion())) {
        const bool sel = d.indice == indice_;
        auto* b = new QToolButton;
        b->setObjectName(QStringLiteral("tab_") + QString::number(d.indice));
        b->setProperty("itemNav", true);
        b->setCheckable(true);
        b->setChecked(sel);
        // Qt refuses to uncheck the checked button of an auto-exclusive set, and the click handler
        // needs to be able to undo a check.
        b->setAutoExclusive(false);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setText(d.etiqueta);
        b->setAccessibleName(d.etiqueta);
        if (d.indice == int(VentasShellTab::crearVenta))
            b->setToolTip(d.etiqueta + QStringLiteral(" (") +
                          VentasShellPantalla::teclaCrear.toString(QKeySequence::NativeText) + u')');
        b->setCursor(Qt::PointingHandCursor);
        b->setIcon(iconoMaterial(sel ? d.iconoSel : d.icono, sel ? c.primary : c.onSurfaceVariant, 22));
        b->setIconSize(QSize(22, 22));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        const int indice = d.indice;
        // Qt has already toggled the checkable button when this signal arrives, so the handler
        // puts back the state from construction before it notifies. Setting the check does not
        // emit the signal again.
        connect(b, &QToolButton::clicked, this, [this, b, sel, indice] {
            // Marcar lo decide quien llama: la barra se vuelve a armar con la pestaña nueva.
            b->setChecked(sel);
            if (alSeleccionar_) alSeleccionar_(indice);
        });
        filaDestinos_->addWidget(b);
        destinos_.append(b);
    }
    // An empty widget at the end takes up the spare width in the wide layout and keeps the buttons
    // to the left.
    hueco_ = new QWidget;
    filaDestinos_->addWidget(hueco_);
    acomodar_();
}

void VentasShellBottomBar::construirPendientes_() {
    auto* boton = new BotonIcono(QStringLiteral("filter_none"), QStringLiteral("Pantallas en segundo plano"),
                                 QStringLiteral("botonPendientes"), nullptr, 22);
    pendientes_ = new BotonConInsignia(boton);
    pendientes_->setFixedWidth(56);
    connect(boton, &QToolButton::clicked, this,
            [this] { lanzar(mostrarAbanicoTareasPendientes(window()), QStringLiteral("Pendientes")); });
    // Hangs from the badge button, so a change in the task list refreshes the count without
    // rebuilding the tabs. Without the service the text is empty and the badge hides.
    parteReactiva(pendientes_, [this] {
        auto* s = buscarSiExiste<TareasPendientesService>();
        pendientes_->ponerInsignia(s ? textoInsigniaConteo(int(s->tareas.value().size()), 9) : QString());
    });
}

// The slot has a fixed width, so it keeps its place when the cart button is left out. The button
// needs the article controller by reference, which is why its registration is checked first.
void VentasShellBottomBar::construirCarrito_() {
    vaciarFila(static_cast<QHBoxLayout*>(ranuraCarrito_->layout()));
    if (!CapacidadesService::deSesion().puedeTabProductos() || !registrado<ListarArticulosController>())
        return;
    auto* boton = new CarritoLocalBoton(buscar<ListarArticulosController>(), 48);
    ranuraCarrito_->layout()->addWidget(boton);
    ranuraCarrito_->layout()->setAlignment(boton, Qt::AlignCenter);
}

void VentasShellBottomBar::resizeEvent(QResizeEvent* evento) {
    QFrame::resizeEvent(evento);
    acomodar_();
}

void VentasShellBottomBar::acomodar_() {
    // El ancho de la pantalla: la barra va de orilla a orilla de la ventana.
    const int ancho = window() ? window()->width() : width();
    // In a 600 px window, 600 less 8 of margins, 2 of dividers, 56 and 72 leaves 462, or about 115
    // for each of four tabs. At 768 the tabs take 96 or their text's width, and the spacer gets
    // the rest.
    const bool compacto = ancho <= anchoCompacto;
    for (QToolButton* b : destinos_) {
        if (compacto) {
            // Lifts the fixed width that an earlier wide pass may have left; otherwise the stretch
            // factor could not widen the button.
            b->setMinimumWidth(0);
            b->setMaximumWidth(QWIDGETSIZE_MAX);
            filaDestinos_->setStretchFactor(b, 1);
        } else {
            // El ancho de la barra, o el de su texto si es mayor (con la letra de Windows,
            // algo más ancha, «Productos» no cabía en él).
            b->setFixedWidth(qMax(anchoDestino, b->sizeHint().width()));
            filaDestinos_->setStretchFactor(b, 0);
        }
    }
    // The spacer and the buttons swap roles: just one side has a stretch factor at a time.
    if (hueco_) {
        hueco_->setVisible(!compacto);
        filaDestinos_->setStretchFactor(hueco_, compacto ? 0 : 1);
    }
}

} // namespace nuvra
