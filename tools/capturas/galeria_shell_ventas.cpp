// El shell de ventas en cada pestaña, su barra inferior, el menú de empresas y el inicio de
// un administrador y de un usuario con pocos derechos, con datos de muestra. El servidor
// apunta a un puerto cerrado: toda carga falla en el acto y las cifras son las de muestra.

#include "config/api_config.h"
#include "core/auth/app_capacidades.h"
#include "core/settings/app_settings_service.h"
#include "core/tareas_pendientes/tareas_pendientes_service.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "galeria.h"
#include "marco/registro.h"
#include "modulos/home/home_controller.h"
#include "modulos/home/home_pantalla.h"
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"
#include "modulos/ventas/shell/chip_switch_empresa.h"
#include "modulos/ventas/shell/ventas_shell_binding.h"
#include "modulos/ventas/shell/ventas_shell_bottom_bar.h"
#include "modulos/ventas/shell/ventas_shell_controller.h"
#include "modulos/ventas/shell/ventas_shell_pantalla.h"
#include "services/api_empresa_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QMainWindow>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Builds the sales shell, its bottom bar, the company menu and the home page on top of a sample
// session. Each page function first calls asegurarSesionMuestra, which registers missing services
// and resets capabilities and companies in the shared registry, and only then creates widgets.
// Where figures, history or an open menu are wanted, a second step receives the main window and
// changes the controllers or widgets that already exist. Services survive from one capture to the
// next, so state that must differ between captures is assigned again instead of being left to
// creation.
AppCapacidades capacidadesMuestra(const QString& rol, const QStringList& codigos) {
    AppCapacidades::Datos d;
    d.rol = rol;
    for (const auto& c : codigos)
        d.permisos.insert(c);
    return AppCapacidades(d);
}

AppCapacidades administradorMuestra() {
    return capacidadesMuestra(QStringLiteral("ADMINISTRADOR"), {QStringLiteral("mod.ventas")});
}

// A seller with one sales page and the clients module, and without mod.ventas, to contrast with
// the administrator sample.
AppCapacidades pocosDerechosMuestra() {
    return capacidadesMuestra(QStringLiteral("VENDEDOR"),
                              {QStringLiteral("pag.ventas.historial"), QStringLiteral("mod.clientes")});
}

// Takes UTF-8 text because the sample names carry accents; a Latin-1 conversion would garble them.
// Fields other than id and name keep their defaults.
Empresa empresaMuestra(qint64 id, const char* nombre) {
    Empresa e;
    e.idEmpresa = id;
    e.nombreEmpresa = QString::fromUtf8(nombre);
    return e;
}

// Lo mínimo de la sesión para que el shell y el inicio existan.
void asegurarSesionMuestra(const AppCapacidades& capacidades) {
    // Set before the services below are created, so that none of them is built while another
    // server is configured.
    ApiConfig::fijar(QStringLiteral("http://127.0.0.1:9"));
    auto& r = Registro::instancia();
    if (!r.registrado<AppSettingsService>()) r.crear<AppSettingsService>();
    // The in-memory token is given only when the provider is created here; a provider that already
    // exists keeps the one it has.
    if (!r.registrado<AuthTokenProvider>())
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("muestra"));
    if (!r.registrado<AuthSessionStore>()) r.crear<AuthSessionStore>();
    if (!r.registrado<CapacidadesService>()) r.crear<CapacidadesService>();
    // Assigned on every call, even when the service already existed; otherwise the limited user's
    // capture could inherit the administrator's rights, or the reverse.
    buscar<CapacidadesService>().capacidades = capacidades;
    if (!r.registrado<ApiEmpresaService>()) r.crear<ApiEmpresaService>();
    if (!r.registrado<EmpresaContextoService>()) r.crear<EmpresaContextoService>();
    auto& empresas = buscar<EmpresaContextoService>();
    empresas.empresas = QList<Empresa>{empresaMuestra(3, "Ferretería del Norte Monterrey"),
                                       empresaMuestra(9, "Sucursal Centro")};
    // The active id and the active company are stored separately and must agree: id 3 is the first
    // entry of the list, which is the one taken on the next line.
    empresas.idEmpresaActiva = 3;
    empresas.empresaActiva = empresas.empresas.value().first();
    // Runs after the session services are registered, so whatever the binding creates can find
    // them.
    VentasShellBinding().dependencies();
    // The home controller keeps capabilities in a field of its own, so updating the service is not
    // enough when the controller already exists.
    if (auto* h = buscarSiExiste<HomeController>()) h->capacidades = capacidades;
}

// Las cifras del periodo, puestas después de que el inicio intentó cargar.
void cifrasMuestra(QMainWindow&) {
    auto* h = buscarSiExiste<HomeController>();
    if (!h) return;
    h->nombreUsuario = QStringLiteral("Ana");
    // Taken from the service and not from a fixed sample, so this step serves both the
    // administrator and the user with few rights.
    h->capacidades = buscar<CapacidadesService>().capacidades.value();
    h->totalDocumentosHoy = 12;
    // The cash figure matches the two collectors below: 3100 + 1250.5 = 4350.5.
    h->totalContadoHoy = 4350.5;
    h->totalCreditoHoy = 1200;
    VentaAbonoHistorial abono;
    abono.abono.montoAbono = 800;
    h->abonosHoy = QList<VentaAbonoHistorial>{abono};
    VentaHoyCobrador ana;
    ana.usuario = QStringLiteral("ana");
    ana.cobrado = 3100;
    VentaHoyCobrador luis;
    luis.usuario = QStringLiteral("luis");
    luis.cobrado = 1250.5;
    h->cobradoresHoy = QList<VentaHoyCobrador>{ana, luis};
    // The cash figures fit the ones above: 2000 delivered, 300 in reserve and 2850.5 pending make
    // 5150.5, which is 4350.5 in cash sales plus the 800 payment. The 150 in cajaPagosDeuda is
    // outside that sum.
    h->cajaEntregado = 2000;
    h->cajaReserva = 300;
    h->cajaPagosDeuda = 150;
    h->cajaPendiente = 2850.5;
    h->alertasListaSat = QList<AlertaListaSatCliente>{
        AlertaListaSatCliente{QStringLiteral("Comercializadora Sur"), QStringLiteral("CSU010101AB1")},
        AlertaListaSatCliente{QStringLiteral("Otro cliente"), QStringLiteral("OCL020202CD2")}};
    // The total is given, not computed, so it must be kept equal to 2 + 5 = 7.
    h->alertasLicencias = LicenciaAlertas{.vencidas = 2, .porVencer = 5, .total = 7};
    h->garantiasVencidas = GarantiaComposturaResumenVencidas{.total = 120};
}

// Stacks the shell and its bottom bar in one frame, opened on the given tab for the given rights.
QWidget* shellEn(VentasShellTab tab, const AppCapacidades& capacidades) {
    asegurarSesionMuestra(capacidades);
    // Chosen before the shell is constructed, so it starts on this tab. The bar receives the same
    // index separately, which keeps the highlighted button and the page in step.
    buscar<VentasShellController>().indiceTab = static_cast<int>(tab);
    auto* marco = new QWidget;
    auto* capa = new QVBoxLayout(marco);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);
    // The stretch of 1 gives the shell the spare height, while the bar, added without stretch,
    // stays at the bottom. The bar's callback is empty, so pressing it changes nothing here.
    capa->addWidget(new VentasShellPantalla, 1);
    capa->addWidget(new VentasShellBottomBar(static_cast<int>(tab), [](int) {}));
    return marco;
}

// La pestaña de ventas cuando ya llegó el historial: los documentos llegan después de armar la
// pantalla, como en el programa.
void historialCargadoMuestra(QMainWindow&) {
    auto* c = buscarSiExiste<HistorialVentasController>();
    if (!c) return;
    // The documents come from the gallery's shared history samples; the page is put back to the
    // first to go with them.
    c->historial = muestrasHistorialGaleria();
    c->pagina = 1;
}

QWidget* barraInferiorMuestra() {
    asegurarSesionMuestra(administradorMuestra());
    auto& pendientes = TareasPendientesService::asegurarRegistrado();
    // Ten tasks with distinct ids from "0" to "9", collected in a local list and assigned once, so
    // the service does not pass through ten partial states.
    QList<TareaPendiente> lista;
    for (int i = 0; i < 10; ++i)
        lista.append(TareaPendiente{.id = QString::number(i),
                                    .tipo = QStringLiteral("ruta_apilada"),
                                    .titulo = QStringLiteral("Pantalla")});
    pendientes.tareas = lista;
    auto* marco = new QWidget;
    auto* capa = new QVBoxLayout(marco);
    // Pushes the bar to the bottom edge of the frame.
    capa->addStretch(1);
    capa->addWidget(new VentasShellBottomBar(2, [](int) {}));
    return marco;
}

QWidget* menuEmpresasMuestra() {
    asegurarSesionMuestra(administradorMuestra());
    auto* marco = new QWidget;
    auto* capa = new QVBoxLayout(marco);
    capa->addWidget(new ChipSwitchEmpresa, 0, Qt::AlignRight);
    capa->addStretch(1);
    return marco;
}

// Runs once the window exists, because the menu needs a real position on screen.
void abrirMenuEmpresas(QMainWindow& ventana) {
    auto* chip = ventana.findChild<ChipSwitchEmpresa*>();
    if (!chip) return;
    // popup() returns at once, unlike exec(), so the capture can go on with the menu open. The
    // point is the chip's lower left corner converted to global coordinates.
    chip->menu()->popup(chip->chip()->mapToGlobal(QPoint(0, chip->chip()->height())));
}

// Creates the home page directly, without the shell around it.
QWidget* inicioPocosDerechos() {
    asegurarSesionMuestra(pocosDerechosMuestra());
    return new HomePantalla(true);
}

} // namespace

// Pages that need nothing after being built pass {} as the second step; the two sales tab captures
// share a page and differ in whether the history is filled in.
NUVRA_CAPTURA(shellInicio,
              {"shell-inicio-admin", [] { return shellEn(VentasShellTab::inicio, administradorMuestra()); },
               cifrasMuestra, 900})
NUVRA_CAPTURA(shellVenta,
              {"shell-venta", [] { return shellEn(VentasShellTab::venta, administradorMuestra()); }, {}, 480})
NUVRA_CAPTURA(shellVentaConHistorial, {"shell-venta-con-historial",
                                       [] { return shellEn(VentasShellTab::venta, administradorMuestra()); },
                                       historialCargadoMuestra,
                                       720})
NUVRA_CAPTURA(shellProductos, {"shell-productos",
                               [] { return shellEn(VentasShellTab::productos, administradorMuestra()); },
                               {},
                               480})
NUVRA_CAPTURA(shellCrear, {"shell-crear",
                           [] { return shellEn(VentasShellTab::crearVenta, administradorMuestra()); },
                           {},
                           480})
NUVRA_CAPTURA(shellBarraInferior, {"shell-barra-inferior", [] { return barraInferiorMuestra(); }, {}, 200})
NUVRA_CAPTURA(shellMenuEmpresas,
              {"shell-menu-empresas", [] { return menuEmpresasMuestra(); }, abrirMenuEmpresas, 360})
NUVRA_CAPTURA(inicioPocosDerechos,
              {"inicio-pocos-derechos", [] { return inicioPocosDerechos(); }, cifrasMuestra, 700})
