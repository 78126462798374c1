/*
 * Builds the root screen: a title bar that is remade on each change and a stack of four tab bodies
 * that persist. The controller's index drives both: construirBarra_ runs as a reactive part,
 * replaces the bar, then has acomodarCuerpos_ create what the user may see and bring the current
 * box to the front. Capabilities are read on each pass, so a tab can appear or be hidden while the
 * screen lives. Alt+Left and the mouse's back button meet in atras_. Work that must not feed back
 * into the reactive part, such as leaving a forbidden tab or loading companies, is deferred until
 * the pass is over.
 */
#include "modulos/ventas/shell/ventas_shell_pantalla.h"

#include "core/auth/app_capacidades.h"
#include "core/navigation/app_nav.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/franja_estado/offline_status_banner.h"
#include "core/offline/sync_engine.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "marco/aplicacion.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/services/carrito_local_service.h"
#include "modulos/home/home_controller.h"
#include "modulos/home/home_pantalla.h"
#include "modulos/ventas/crear_venta/crear_venta_controller.h"
#include "modulos/ventas/shell/boton_con_insignia.h"
#include "modulos/ventas/shell/chip_switch_empresa.h"
#include "modulos/ventas/shell/ventas_shell_binding.h"
#include "modulos/ventas/shell/ventas_shell_controller.h"
#include "modulos/ventas/shell/ventas_shell_piezas.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"
#include "marco/resultado.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// El verde 600 de la paleta de Material: el destello tras agregar al carrito.
const QColor kVerdeDestello(0x43, 0xA0, 0x47);

// Has a layout from the start, so that a body can be added later; a tab with no body shows this
// empty box.
QWidget* cajaVaciaShell() {
    auto* w = new QWidget;
    auto* capa = new QVBoxLayout(w);
    capa->setContentsMargins(0, 0, 0, 0);
    return w;
}

// Las capacidades del menú de inventario: las del servicio, si no las del inicio.
std::optional<AppCapacidades> capacidadesMenuInventario() {
    // A registered service decides alone; HomeController is consulted only when there is no
    // service. With neither, the caller gets nullopt and shows no menu.
    if (auto* s = buscarSiExiste<CapacidadesService>()) return s->capacidades.value();
    if (auto* h = buscarSiExiste<HomeController>()) return h->capacidades.value();
    return std::nullopt;
}

BotonIcono* accionBarraShell(const QString& icono, const QString& tooltip, const QString& nombre,
                             const std::optional<QColor>& frente) {
    auto* b = new BotonIcono(icono, tooltip, nombre);
    // Without a given colour the button keeps its own.
    if (frente) b->setColorIcono(*frente);
    return b;
}

} // namespace

// Creation order matters: the stack and the shortcuts must exist before the reactive part starts,
// because construirBarra_ uses both without checking them.
VentasShellPantalla::VentasShellPantalla(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("ventasShellPantalla"));
    // Registers the controller if nobody has yet, so the screen also works when it is opened
    // before the shell was registered.
    if (!registrado<VentasShellController>()) VentasShellBinding().dependencies();
    c_ = buscarSiExiste<VentasShellController>();
    capa_ = new QVBoxLayout(this);
    capa_->setContentsMargins(0, 0, 0, 0);
    capa_->setSpacing(0);
    // With no controller only an empty layout remains: cuerpos() returns null, and neither
    // shortcuts nor event filter are installed.
    if (!c_) return;

    pila_ = new QStackedWidget(this);
    pila_->setObjectName(QStringLiteral("cuerposShell"));
    for (size_t i = 0; i < cajas_.size(); ++i) {
        cajas_[i] = cajaVaciaShell();
        cajas_[i]->setObjectName(QStringLiteral("cuerpoTab_") + QString::number(i));
        // The order of insertion makes the stack index equal to the tab's index, which
        // acomodarCuerpos_ relies on.
        pila_->addWidget(cajas_[i]);
    }
    // Inicio is created here and needs no capability; the other three bodies wait for
    // acomodarCuerpos_.
    auto* home = new HomePantalla(true);
    cajas_[0]->layout()->addWidget(home);
    cuerpos_[0] = home;
    capa_->addWidget(pila_, 1);

    auto* atajo = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this);
    // Answers only while the focus is on this screen or one of its children, so Alt+Left in
    // another window does not move the shell.
    atajo->setContext(Qt::WidgetWithChildrenShortcut);
    connect(atajo, &QShortcut::activated, this, [this] { atras_(); });
    atajoCrear_ = new QShortcut(teclaCrear, this);
    atajoCrear_->setObjectName(QStringLiteral("atajoVolverACrear"));
    // Covers the whole window, whichever widget has the focus; construirBarra_ switches it off
    // while the editor is showing.
    atajoCrear_->setContext(Qt::WindowShortcut);
    connect(atajoCrear_, &QShortcut::activated, this, [this] {
        // The permission is asked on each key press, since capabilities can change after the
        // shortcut was created.
        if (c_ && VentasShellTabs::visible(VentasShellTab::crearVenta, CapacidadesService::deSesion()))
            c_->seleccionarTab(VentasShellTab::crearVenta);
    });
    // A mouse press goes to the child under the pointer, not to this widget, so it is watched from
    // the application. The filter therefore sees the events of every object and must pass on what
    // is not its own. Qt drops it when the screen is destroyed.
    qApp->installEventFilter(this);

    parteReactiva(this, [this] { construirBarra_(); });
}

// Turns the mouse's back button into atras_ when the press lands inside this screen, and consumes
// it so that the widget underneath does not handle it too.
bool VentasShellPantalla::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::MouseButtonPress) {
        auto* raton = static_cast<QMouseEvent*>(evento);
        auto* w = qobject_cast<QWidget*>(objeto);
        // The same press also passes through the window object, which is not a QWidget and leaves
        // w null. isAncestorOf is false for widgets in another window, so dialogs keep their own
        // presses.
        if (raton->button() == Qt::BackButton && w && isVisible() && (w == this || isAncestorOf(w))) {
            atras_();
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// From Inicio there is no earlier tab to go to, so the route itself is popped; from any other tab
// the controller decides where to go.
void VentasShellPantalla::atras_() {
    if (!c_) return;
    if (c_->tabActual() == VentasShellTab::inicio) {
        AppNav::popRoute();
        return;
    }
    c_->manejarAtrasSistema();
}

QString VentasShellPantalla::tituloAppBar(int indiceTab) {
    switch (VentasShellTabs::desdeIndice(indiceTab)) {
    case VentasShellTab::inicio:
        return {};
    case VentasShellTab::venta:
        return QStringLiteral("Ventas");
    case VentasShellTab::productos:
        return QStringLiteral("Buscar productos");
    case VentasShellTab::crearVenta:
        break;
    }
    // El editor que no se pudo crear sin sus servicios da el título de un documento nuevo.
    const auto folio = intentarAhora([]() -> QString {
        // The open document goes first and the ticket second; a blank folio counts as missing. A
        // document with "  " and a ticket with " T-15 " give "T-15".
        auto* editor = buscarSiExiste<CrearVentaController>();
        if (!editor) return {};
        if (const auto doc = editor->documentoActual.value(); doc && !doc->folio.trimmed().isEmpty())
            return doc->folio.trimmed();
        if (const auto ticket = editor->ticketActual.value(); ticket && !ticket->folio.trimmed().isEmpty())
            return ticket->folio.trimmed();
        return {};
    });
    // A failed lookup and an empty folio end alike, in the title of a new document.
    if (folio && !folio->isEmpty()) return *folio;
    return QStringLiteral("Nueva venta");
}

QString VentasShellPantalla::tooltipSincronizacion(bool online, int pendientes) {
    // Being offline outranks the count: 3 pending without a connection shows no number, while
    // online they give "Sincronización (3 pendientes)".
    if (!online) return QStringLiteral("Sin internet — ver sincronización");
    if (pendientes <= 0) return QStringLiteral("Sincronización nube ↔ dispositivo");
    return QStringLiteral("Sincronización (") + QString::number(pendientes) + QStringLiteral(" pendientes)");
}

// Remakes the bar and adjusts everything that depends on the tab. What it reads here, or in the
// methods it calls, is what makes it run again, so any new reactive read added to this path also
// causes rebuilds.
void VentasShellPantalla::construirBarra_() {
    if (!c_) return;
    const int indice = c_->indiceTab.value();
    const AppCapacidades capacidades = CapacidadesService::deSesion();
    if (barra_) {
        capa_->removeWidget(barra_);
        // Deletion waits for the event loop: a rebuild can be set off by a button of this very
        // bar, which must outlive its own click.
        barra_->deleteLater();
    }
    barra_ = crearBarra_(indice);
    // Position 0 keeps the bar above the stack, which the constructor had already added.
    capa_->insertWidget(0, barra_);
    acomodarCuerpos_(indice, capacidades);
    // En «Crear» la tecla es del editor (cobra); dos atajos iguales a la vez no harían nada.
    atajoCrear_->setEnabled(VentasShellTabs::desdeIndice(indice) != VentasShellTab::crearVenta);

    // Una pestaña que el usuario no puede ver vuelve a Inicio tras este fotograma.
    const VentasShellTab tab = VentasShellTabs::desdeIndice(indice);
    // Selecting Inicio right here would change the index while the pass that read it is still
    // running.
    if (!VentasShellTabs::visible(tab, capacidades)) {
        AplicacionNuvra::alTerminarFotograma(this, [] {
            // Everything is looked up again because, by the time this runs, the controller may be
            // gone, the user may have changed tabs or the permission may have arrived.
            auto* c = buscarSiExiste<VentasShellController>();
            if (!c || c->tabActual() == VentasShellTab::inicio) return;
            if (!VentasShellTabs::visible(c->tabActual(), CapacidadesService::deSesion()))
                c->seleccionarTab(VentasShellTab::inicio);
        });
    }
    // Fuera de esta parte reactiva: la lista de empresas y su bandera de carga no deben
    // volver a dibujar la barra (una lista que falla al cargar no debe repetir la carga).
    if (!revisionPendiente_) {
        // Several rebuilds before control returns to the event loop share one check.
        revisionPendiente_ = true;
        QTimer::singleShot(0, this, [this] {
            // Lowered before the check, so that a rebuild caused by it can schedule the next one.
            revisionPendiente_ = false;
            revisarEmpresas_();
        });
    }
}

// Starts loading the companies only if the service exists, its list is empty and no load is under
// way. A list that stays empty is tried again at the next rebuild of the bar, not in a loop.
void VentasShellPantalla::revisarEmpresas_() {
    auto* empresas = buscarSiExiste<EmpresaContextoService>();
    if (!empresas || !empresas->empresas.value().isEmpty() || empresas->cargando.value()) return;
    lanzar(empresas->cargarEmpresas(), QStringLiteral("EmpresaContexto"));
}

// Creates a complete new bar for the tab. The values read along the way (flash, connection,
// pending count, folio) belong to the reactive pass of construirBarra_, so a change in them brings
// a fresh bar instead of an update of this one.
QWidget* VentasShellPantalla::crearBarra_(int indiceTab) {
    const VentasShellTab tab = VentasShellTabs::desdeIndice(indiceTab);
    std::optional<QColor> fondo;
    auto* carrito = buscarSiExiste<CarritoLocalService>();
    // The cart's green flash hides the connection colour for as long as it lasts.
    if (carrito && carrito->destelloAppBar.value()) {
        fondo = kVerdeDestello;
    } else {
        fondo = OfflineStatusColors::fondoAppBarSegunEstado();
    }
    // White goes only with a background set here; with none, the bar and its buttons keep their
    // usual colours.
    const std::optional<QColor> frente = fondo ? std::optional<QColor>(QColor(Qt::white)) : std::nullopt;

    AppTituloAppbar::Opciones o;
    o.botonInicialPropio = false;
    o.fondo = fondo;
    o.frente = frente;
    o.ruta = QStringLiteral("/");
    switch (tab) {
    case VentasShellTab::inicio: {
        if (registrado<EmpresaContextoService>()) o.acciones << new ChipSwitchEmpresa;
        auto* conectividad = buscarSiExiste<ConnectivityService>();
        // Both services are required: one gives the state to show, and without the sync engine
        // there is nothing to open.
        if (conectividad && registrado<SyncEngine>()) {
            const bool online = conectividad->online.value();
            const int pendientes = conectividad->pendientes.value();
            // A sync in progress wins over the connection: "sync" is shown even if online is
            // false.
            const QString icono = conectividad->estado.value() == OfflineSyncEstado::sincronizando
                                      ? QStringLiteral("sync")
                                      : (online ? QStringLiteral("cloud_sync") : QStringLiteral("cloud_off"));
            // With no coloured background, this button takes the colour of the sync state instead
            // of the default one.
            auto* b = accionBarraShell(
                icono, tooltipSincronizacion(online, pendientes), QStringLiteral("botonSincronizar"),
                frente ? frente : std::optional<QColor>(OfflineStatusColors::colorIconoSync()));
            QObject::connect(b, &QToolButton::clicked, b,
                             [] { HomeController::abrirRuta(QStringLiteral("/sincronizacion")); });
            auto* conInsignia = new BotonConInsignia(b);
            conInsignia->setObjectName(QStringLiteral("sincronizarConInsignia"));
            // The badge stops at 99: 120 pending show "99+", and 0 leaves it without text.
            conInsignia->ponerInsignia(textoInsigniaConteo(pendientes, 99));
            o.acciones << conInsignia;
        }
        auto* perfil = accionBarraShell(QStringLiteral("person"), QStringLiteral("Perfil"),
                                        QStringLiteral("botonPerfil"), frente);
        QObject::connect(perfil, &QToolButton::clicked, perfil,
                         [] { HomeController::abrirRuta(QStringLiteral("/perfil")); });
        auto* config = accionBarraShell(QStringLiteral("settings"), QStringLiteral("Configuración"),
                                        QStringLiteral("botonConfiguracion"), frente);
        QObject::connect(config, &QToolButton::clicked, config,
                         [] { HomeController::abrirRuta(QStringLiteral("/configuracion")); });
        auto* salir = accionBarraShell(QStringLiteral("logout"), QStringLiteral("Cerrar sesión"),
                                       QStringLiteral("botonCerrarSesion"), frente);
        QObject::connect(salir, &QToolButton::clicked, salir, [] {
            // Looked up at the click rather than captured, so the button holds no pointer to a
            // controller that may have been removed.
            if (auto* h = buscarSiExiste<HomeController>())
                lanzar(h->cerrarSesion(), QStringLiteral("Sesión"));
        });
        o.acciones << perfil << config << salir;
        break;
    }
    case VentasShellTab::venta:
        break;
    case VentasShellTab::productos: {
        const auto caps = capacidadesMenuInventario();
        if (!caps) break;
        const bool agregar = caps->puedeAgregarArticulo();
        const bool departamentos = caps->tiene(QStringLiteral("pag.articulos.departamentos"));
        const bool menuArticulos = caps->tiene(QStringLiteral("pag.articulos.menu"));
        // With no permitted entry the button is left out, rather than opening an empty menu.
        if (!agregar && !departamentos && !menuArticulos) break;
        auto* b = accionBarraShell(QStringLiteral("more_vert"), QStringLiteral("Más opciones de inventario"),
                                   QStringLiteral("menuInventario"), frente);
        b->setPopupMode(QToolButton::InstantPopup);
        // Child of the button, so it is destroyed together with the bar on each rebuild.
        auto* menu = new QMenu(b);
        if (agregar) {
            menu->addAction(QStringLiteral("Agregar artículo"), menu,
                            [] {
                                // The controller may not be registered at the moment of the click;
                                // the entry then does nothing.
                                if (registrado<ListarArticulosController>())
                                    lanzar(buscar<ListarArticulosController>().mostrarAgregarArticulo(),
                                           QStringLiteral("ListarArticulos"));
                            })
                ->setData(QStringLiteral("agregar"));
        }
        if (departamentos) {
            menu->addAction(QStringLiteral("Departamentos"), menu,
                            [] { HomeController::abrirRuta(QStringLiteral("/departamentos-articulos")); })
                ->setData(QStringLiteral("departamentos"));
        }
        if (menuArticulos) {
            menu->addAction(QStringLiteral("Más opciones"), menu,
                            [] { HomeController::abrirRuta(QStringLiteral("/menu-principal-articulos")); })
                ->setData(QStringLiteral("menu_articulos"));
        }
        b->setMenu(menu);
        o.acciones << b;
        break;
    }
    case VentasShellTab::crearVenta: {
        auto* b = accionBarraShell(QStringLiteral("note_add"), QStringLiteral("Nueva venta / cotización"),
                                   QStringLiteral("botonNuevoDocumento"), frente);
        QObject::connect(b, &QToolButton::clicked, b, [] {
            if (registrado<CrearVentaController>())
                lanzar(buscar<CrearVentaController>().iniciarDocumentoNuevo(), QStringLiteral("CrearVenta"));
        });
        o.acciones << b;
        break;
    }
    }
    auto* barra = new AppTituloAppbar(tituloAppBar(indiceTab), o);
    barra->setObjectName(QStringLiteral("barraShell"));
    return barra;
}

// Creates the bodies the user has just become able to see, hides those no longer allowed and shows
// the box of the current tab. A body is made even if its tab is not the current one, so it is
// ready before the first visit.
void VentasShellPantalla::acomodarCuerpos_(int indiceTab, const AppCapacidades& capacidades) {
    const auto& piezas = VentasShellPiezas::actuales();
    // The array follows the tab indices. Slot 0 stays empty because the constructor already made
    // Inicio, which is why the loop starts at 1.
    const std::array<std::function<QWidget*()>, 4> fabricas{std::function<QWidget*()>{}, piezas.cuerpoVenta,
                                                            piezas.cuerpoProductos, piezas.cuerpoCrear};
    for (int i = 1; i < 4; ++i) {
        const bool permitido = VentasShellTabs::visible(static_cast<VentasShellTab>(i), capacidades);
        const size_t k = static_cast<size_t>(i);
        // Runs on every rebuild of the bar, yet each body is made once. The attempt is repeated
        // only while the slot is null: no permission yet, no factory, a factory that returned
        // null, or a body destroyed elsewhere, which the QPointer turns to null.
        if (permitido && !cuerpos_[k] && fabricas[k]) {
            if (QWidget* cuerpo = fabricas[k]()) {
                cajas_[k]->layout()->addWidget(cuerpo);
                cuerpos_[k] = cuerpo;
            }
        }
        // Losing the permission hides the body but does not destroy it, so it comes back with its
        // state if the permission returns.
        if (cuerpos_[k]) cuerpos_[k]->setVisible(permitido);
    }
    pila_->setCurrentIndex(std::clamp(indiceTab, 0, 3));
}

} // namespace nuvra
