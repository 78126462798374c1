// El inventario de licencias con datos de muestra: el menú con y sin el permiso de crear, la
// lista con atajos, chips y tarjetas en cada estado (y la hoja de un chip abierta), y el
// formulario de una compartida con asientos y de una simple. Nada se carga del servidor.

#include "core/auth/app_capacidades.h"
#include "galeria.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "modulos/licencias/agregar_licencia/agregar_licencia_controller.h"
#include "modulos/licencias/agregar_licencia/agregar_licencia_pantalla.h"
#include "modulos/licencias/listar_licencias/listar_licencias_controller.h"
#include "modulos/licencias/listar_licencias/listar_licencias_pantalla.h"
#include "modulos/licencias/menu_principal/menu_principal_licencias_controller.h"
#include "modulos/licencias/menu_principal/menu_principal_licencias_pantalla.h"
#include "services/api_licencia_service.h"
#include "services/capacidades_service.h"

#include <QMainWindow>
#include <QPushButton>
#include <QTimer>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// The menu, list and form builders call this first, so the services they depend on are registered
// before a controller or screen exists. Services already registered are kept, because several
// captures can run in one process. The capabilities are replaced whole on each call, so
// permissions from an earlier capture don't carry over. puedeCrear adds only acc.licencias.crear;
// the module and mutate permissions are granted either way.
void prepararGaleriaLicencias(bool puedeCrear) {
    auto& r = Registro::instancia();
    if (!r.registrado<ApiLicenciaService>()) r.crear<ApiLicenciaService>();
    if (!r.registrado<CapacidadesService>()) r.crear<CapacidadesService>();
    AppCapacidades::Datos d;
    d.rol = QStringLiteral("VENDEDOR");
    d.permisos = {QStringLiteral("mod.licencias"), QStringLiteral("acc.licencias.mutar")};
    if (puedeCrear) d.permisos.insert(QStringLiteral("acc.licencias.crear"));
    buscar<CapacidadesService>().capacidades = AppCapacidades(d);
}

// The order matters: permissions first, then a fresh controller, then the screen. Dropping the
// previous controller lets the captures with and without the create permission follow each other
// without sharing state.
QWidget* menuLicenciasGaleria(bool puedeCrear) {
    prepararGaleriaLicencias(puedeCrear);
    auto& r = Registro::instancia();
    r.quitar<MenuPrincipalLicenciasController>(QString(), true);
    r.poner(std::make_unique<MenuPrincipalLicenciasController>());
    return new MenuPrincipalLicenciasPantalla;
}

// diasVence is an offset in days from today: 120 expires in the future and -3 expired three days
// ago. Dates hang from ahora(), so a row stays equally near to its expiry whatever day the
// captures run. estado is stored as given and isn't derived from the dates.
Licencia licenciaMuestra(qint64 id, const QString& tipo, const QString& nombre, const QString& clave,
                         const QString& estado, int diasVence) {
    Licencia l;
    l.idLicencia = id;
    l.tipo = tipo;
    l.nombreProducto = nombre;
    l.claveProducto = clave;
    l.estado = estado;
    const QDate hoy = ahora().date();
    l.fechaCompra = QDateTime(hoy.addDays(-200), QTime(0, 0));
    // Zero means no expiry date, so the field keeps its default. A licence that expires today
    // can't be expressed with this helper.
    if (diasVence != 0) l.fechaVencimiento = QDateTime(hoy.addDays(diasVence), QTime(0, 0));
    return l;
}

QWidget* listaLicenciasGaleria(bool conHoja) {
    prepararGaleriaLicencias(true);
    auto& r = Registro::instancia();
    r.quitar<ListarLicenciasController>(QString(), true);
    // c refers to the controller held by the registry, so everything assigned below lands in the
    // registered instance. It is filled before the screen is created at the end.
    auto& c =
        r.poner(std::make_unique<ListarLicenciasController>(ListarLicenciasController::Opciones{false}));
    c.filtroEstado = QString();
    // These figures are set by hand and don't come from the five rows below. Only the alerts have
    // to add up among themselves: 3 expired plus 140 about to expire gives 143.
    c.totalLibres = 12;
    c.alertas = LicenciaAlertas{.vencidas = 3, .porVencer = 140, .total = 143};
    Licencia compartida =
        licenciaMuestra(1, QStringLiteral("WINDOWS_365"), QStringLiteral("Windows 365 Business"),
                        QStringLiteral("W365-ACME-0001"), QStringLiteral("EN_USO"), 120);
    compartida.esCompartida = QStringLiteral("S");
    compartida.maxAsientos = 5;
    // Three used seats match the three assignments below and leave two of the five free. Nothing
    // computes this here, so changing the assignments means changing this number too.
    compartida.asientosUsados = 3;
    compartida.usuarioCuenta = QStringLiteral("licencias@farmacialuna.mx");
    compartida.contrasenaCuenta = QStringLiteral("x");
    compartida.clienteNombre = QStringLiteral("FARMACIA LUNA");
    compartida.proveedorNombre = QStringLiteral("MAYORISTA DE SOFTWARE DEL NORTE");
    const auto asignacion = [](const QString& persona, const QString& equipo, const QString& usuario) {
        LicenciaAsignacion a;
        a.nombrePersona = persona;
        a.nombreEquipo = equipo;
        a.usuarioEquipo = usuario;
        return a;
    };
    // The assignments cover different ways of naming a seat: person and computer, computer and
    // user with no person, and a person's name long enough to strain the layout.
    compartida.asignaciones = {
        asignacion(QStringLiteral(u"Ana López"), QStringLiteral("CAJA-1"), QString()),
        asignacion(QString(), QStringLiteral("OFICINA"), QStringLiteral("gerencia")),
        asignacion(QStringLiteral(u"Luis Pérez Hernández, turno vespertino de fin de semana"),
                   QStringLiteral("LAPTOP-VENTAS-02"), QString())};
    // The rows differ in what affects their look: a shared licence in use, expiry far off (400
    // days), close (10) and past (-3), and a discarded one. Licences 2 and 4 have no product name,
    // only type and key.
    c.licencias = QList<Licencia>{
        compartida,
        licenciaMuestra(2, QStringLiteral("WINDOWS"), QString(),
                        QStringLiteral("VK7JG-NPHTM-C97JM-9MPGT-3V66T"), QStringLiteral("DISPONIBLE"), 400),
        licenciaMuestra(3, QStringLiteral("OFFICE"), QStringLiteral("Office Hogar y Empresas 2021"),
                        QStringLiteral("OFF-2021-XXXX"), QStringLiteral("DISPONIBLE"), 10),
        licenciaMuestra(4, QStringLiteral("KASPERSKY"), QString(), QStringLiteral("KAS-1Y-3PC"),
                        QStringLiteral("DISPONIBLE"), -3),
        licenciaMuestra(5, QStringLiteral("OTRO"), QStringLiteral("Antivirus de respaldo"),
                        QStringLiteral("AV-55"), QStringLiteral("DESCARTADA"), -40)};
    auto* p = new ListarLicenciasPantalla;
    if (conHoja) {
        // The zero delay leaves the click for the next turn of the event loop, after this function
        // has returned the page. With p as context, Qt drops the call if the page is destroyed
        // first. If no button is named chipEstado, the list simply stays without its sheet.
        QTimer::singleShot(0, p, [p] {
            if (auto* chip = p->findChild<QPushButton*>(QStringLiteral("chipEstado"))) chip->click();
        });
    }
    return p;
}

// The options go in through the constructor, so they are complete before the controller is made;
// the field texts are written afterwards on the registered instance. compartida decides both the
// arguments and which group of fields gets filled.
QWidget* formularioLicenciaGaleria(bool compartida) {
    prepararGaleriaLicencias(true);
    auto& r = Registro::instancia();
    r.quitar<AgregarLicenciaController>(QString(), true);
    AgregarLicenciaController::Opciones o;
    o.cargarAlIniciar = false;
    // The shared form receives a map with idLicencia 1, while the simple one receives an invalid
    // QVariant, that is, no arguments.
    o.argumentos = compartida ? QVariant(QVariantMap{{QStringLiteral("idLicencia"), 1}}) : QVariant();
    auto& c = r.poner(std::make_unique<AgregarLicenciaController>(o));
    c.claveCtrl.ponerTexto(QStringLiteral("W365-ACME-0001"));
    c.fechaCompra = QDate(2026, 6, 1);
    if (compartida) {
        c.tipo = QStringLiteral("WINDOWS_365");
        c.esCompartida = true;
        c.nombreProductoCtrl.ponerTexto(QStringLiteral("Windows 365 Business"));
        c.usuarioCuentaCtrl.ponerTexto(QStringLiteral("licencias@farmacialuna.mx"));
        c.contrasenaCuentaCtrl.ponerTexto(QStringLiteral("secreta"));
        c.maxAsientosCtrl.ponerTexto(QStringLiteral("3"));
        c.fechaVencimiento = QDate(2027, 6, 1);
        // Rows have to be added before they are indexed: asignaciones[0] needs the first call. The
        // second row is left blank on purpose of the data, so the form shows one filled and one
        // empty assignment under a limit of three seats.
        c.agregarAsignacion();
        c.agregarAsignacion();
        c.asignaciones.value()[0]->personaCtrl.ponerTexto(QStringLiteral("Ana López"));
        c.asignaciones.value()[0]->equipoCtrl.ponerTexto(QStringLiteral("CAJA-1"));
    } else {
        c.tipo = QStringLiteral("OTRO");
        c.tipoOtroCtrl.ponerTexto(QStringLiteral("Punto de venta"));
        c.asignacionEquipoCtrl.ponerTexto(QStringLiteral("CAJA-2"));
    }
    return new AgregarLicenciaPantalla;
}

} // namespace

// Each entry joins an image name to a lambda. Registering it builds nothing; permissions,
// controller and screen are set up only when the lambda is called, so entries don't disturb each
// other at startup.
NUVRA_CAPTURA(licenciasMenu,
              {QStringLiteral("licencias-menu"), [] { return menuLicenciasGaleria(true); }, {}})
NUVRA_CAPTURA(licenciasMenuSinCrear,
              {QStringLiteral("licencias-menu-sin-crear"), [] { return menuLicenciasGaleria(false); }, {}})
NUVRA_CAPTURA(licenciasLista,
              {QStringLiteral("licencias-lista"), [] { return listaLicenciasGaleria(false); }, {}, 1000})
NUVRA_CAPTURA(licenciasListaHoja,
              {QStringLiteral("licencias-lista-hoja"), [] { return listaLicenciasGaleria(true); }, {}})
NUVRA_CAPTURA(licenciasFormularioCompartida, {QStringLiteral("licencias-formulario-compartida"),
                                              [] { return formularioLicenciaGaleria(true); },
                                              {},
                                              1800})
NUVRA_CAPTURA(licenciasFormularioSimple, {QStringLiteral("licencias-formulario-simple"),
                                          [] { return formularioLicenciaGaleria(false); },
                                          {},
                                          1200})
