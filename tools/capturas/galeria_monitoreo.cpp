// El monitoreo del equipo: la pantalla del administrador con tres empleados (una enfocada con
// su ruta), el texto para quien no vigila al equipo, el mapa a pantalla completa con y sin
// foco, y las tarjetas en 519 y 520 px, donde la sección pasa de apilada a lado a lado. Los
// tiles son de muestra y nada sale a la red: la lista se pone a mano en el controlador.

#include "galeria.h"
#include "geovia/src/api/api_monitoreo_service.h"
#include "geovia/src/config/geovia_config.h"
#include "geovia/src/ui/monitoreo_controller.h"
#include "geovia/src/ui/monitoreo_pantalla.h"
#include "geovia/src/ui/monitoreo_tarjeta_equipo.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/registro.h"

#include <QDateTime>
#include <QMainWindow>
#include <QTimer>
#include <QVBoxLayout>

using namespace nuvra;
using namespace nuvra::monitoreo;
using namespace nuvra::capturas;

namespace {

// Lets the cards be drawn without a controller: the list demands an action handler, and this one
// ignores what is pressed.
class SinAcciones : public AccionesTarjetaEquipo {
public:
    void tocar(std::optional<qint64>) override {}
    void intervalo(qint64, int) override {}
    void elegirFecha() override {}
    void verRuta(qint64) override {}
    void generarBitacora(qint64) override {}
    void quitarRuta() override {}
    void avisoEnLinea(qint64, bool) override {}
};

// The three cards cover different states: Ana focused with a route and totals, Beto without a
// fresh signal, Carla online but not focused. They are typed by hand and do not derive from the
// JSON in controladorDeMuestra, so a change there has to be repeated here.
QList<EquipoEmpleadoCard> tarjetasDeMuestra() {
    EquipoEmpleadoCard ana;
    ana.id = 7;
    ana.nombre = QStringLiteral("Ana López Hernández");
    ana.estado = QStringLiteral("Hace 12s");
    ana.etiqueta = QStringLiteral("Celular");
    ana.icono = QStringLiteral("smartphone");
    ana.senalFresca = true;
    ana.enFoco = true;
    ana.intervaloPersonal = true;
    // A personal interval of zero minutes is the edge case here; the other two cards use 8 and 5.
    ana.intervaloMinutos = 0;
    ana.fechaBitacora = QStringLiteral("2026-12-15");
    ana.colorRastro = QColor(0x39, 0x49, 0xAB);
    ana.velocidad = 42.5;
    ana.puntos = 312;
    ana.km = 18.46;
    // Agrees with its neighbours: 18.46 km at 10 km per litre is 1.846, shown as 1.85. Change the
    // three together.
    ana.litros = 1.85;
    ana.consumo = 10;
    ana.bitacoraGuardada = true;
    ana.tieneRuta = true;
    ana.avisoEnLinea = true;
    ana.conIntervalo = ana.conRuta = ana.conBitacora = ana.conAviso = true;

    EquipoEmpleadoCard beto;
    beto.id = 8;
    beto.nombre = QStringLiteral("Beto Ruiz");
    beto.estado = QStringLiteral("Offline · última 15/12/2026 08:05");
    beto.etiqueta = QStringLiteral("Windows");
    beto.icono = QStringLiteral("desktop_windows");
    beto.intervaloMinutos = 8;
    beto.colorRastro = QColor(0xC0, 0xCA, 0x33);
    beto.conIntervalo = beto.conRuta = beto.conBitacora = beto.conAviso = true;

    EquipoEmpleadoCard carla;
    carla.id = 9;
    carla.nombre = QStringLiteral("Carla Díaz");
    carla.estado = QStringLiteral("En línea");
    carla.etiqueta = QStringLiteral("Unidad");
    carla.icono = QStringLiteral("directions_car");
    carla.senalFresca = true;
    carla.intervaloMinutos = 5;
    carla.colorRastro = QColor(0xD8, 0x1B, 0x60);
    carla.conIntervalo = carla.conRuta = carla.conBitacora = carla.conAviso = true;
    return {ana, beto, carla};
}

QWidget* tarjetasConAncho(int ancho) {
    // Static because the list receives its address and goes on living after this function returns.
    static SinAcciones acciones;
    auto* caja = new QWidget;
    auto* col = new QVBoxLayout(caja);
    col->setContentsMargins(0, 0, 0, 0);
    auto* lista = new ListaEquipo(&acciones);
    // The width is fixed on the list and not on the box, so a wider window does not alter it. The
    // two captures, 519 and 520, differ by this one pixel, on either side of the layout change.
    lista->setFixedWidth(ancho);
    col->addWidget(lista, 0, Qt::AlignLeft | Qt::AlignTop);
    col->addStretch(1);
    lista->actualizar(tarjetasDeMuestra());
    return caja;
}

// Quién vigila al equipo en la galería; se lee en cada pregunta.
bool& vigila() {
    // Returned by reference so that controladorDeMuestra can switch it after the configuration is
    // installed; the callback reads the value of that moment.
    static bool v = false;
    return v;
}

// Un controlador nuevo con tres empleados; con `foco`, Ana enfocada con una ruta de hoy.
MonitoreoController& controladorDeMuestra(bool admin, bool foco) {
    auto& r = Registro::instancia();
    // Installed once and kept for later captures. That is why watchTeamFn asks vigila() instead of
    // capturing the admin argument of the first call.
    if (!GeoviaConfig::isRegistered()) {
        GeoviaCallbacks cb;
        cb.watchTeamFn = [] { return vigila(); };
        cb.configMonitoreoFn = [] { return true; };
        cb.offlineFn = [] { return false; };
        cb.onlineFn = [] { return true; };
        Geovia::install(std::make_unique<GeoviaConfig>(std::move(cb)));
    }
    if (!r.registrado<ApiMonitoreoService>()) r.crear<ApiMonitoreoService>();
    // A new controller is needed because the focus branch below sets fields and has no counterpart
    // that clears them: reusing it would leave Ana's route in the capture without focus.
    r.quitar<MonitoreoController>({}, true);
    // Arranca sin permiso para que no pida la lista; la pantalla lo lee ya con permiso.
    vigila() = false;
    MonitoreoBinding().dependencies();
    auto& c = buscar<MonitoreoController>();
    // Raised after buscar has returned the controller, so whatever ran up to that point still saw
    // no permission.
    vigila() = admin;
    const QString ahora = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // The records vary in shape as well as in values: "compartiendo" is a boolean for two
    // employees and "S" for Carla, whose unit has an id but an empty name. Carla also lacks the
    // interval and the report time, so missing keys are exercised too.
    const Json equipo = Json::array({
        Json{{"idUsuario", 7}, {"nombreCompleto", "Ana López Hernández"}, {"compartiendo", true},
             {"latitud", 19.4326}, {"longitud", -99.1332}, {"haceSegundos", 12}, {"intervaloSeg", 45},
             {"intervaloPersonalizado", true}, {"velocidadKmh", 42.5}, {"origenCliente", "MOVIL"},
             {"kmHoy", 18.46}, {"puntosGpsHoy", 312}, {"litrosHoy", 1.85}, {"reportadoEn", ahora.toStdString()}},
        Json{{"idUsuario", 8}, {"nombreCompleto", "Beto Ruiz"}, {"compartiendo", false}, {"latitud", 19.4390},
             {"longitud", -99.1420}, {"haceSegundos", 4000}, {"intervaloSeg", 420}, {"origenCliente", "ESCRITORIO"},
             {"reportadoEn", "2026-12-15T08:05:00"}},
        Json{{"idUsuario", 9}, {"nombreCompleto", "Carla Díaz"}, {"compartiendo", "S"}, {"latitud", 19.4260},
             {"longitud", -99.1250}, {"haceSegundos", 30}, {"idUnidad", 7}, {"nombreUnidad", ""},
             {"origenCliente", "MOVIL"}},
    });
    QList<Json> lista;
    // The array is const, so each record is copied before marcarHaceBase_ receives it, and that
    // copy is what enters the list.
    for (Json m : equipo) {
        MonitoreoController::marcarHaceBase_(m);
        lista.append(m);
    }
    c.equipo = lista;
    c.centroMapa = LatLng{19.4326, -99.1332};
    c.zoomMapa = 14;
    QMap<qint64, QList<LatLng>> rastros;
    // Twelve points for Beto and Carla; Ana has no trail here because her line is the focused
    // route. Beto's would reach his exact position, 19.4390, -99.1420, with one more step.
    for (int i = 0; i < 12; ++i) {
        rastros[8].append(LatLng{19.4330 + i * 0.0005, -99.1480 + i * 0.0005});
        rastros[9].append(LatLng{19.4200 + i * 0.0005, -99.1300 + i * 0.0004});
    }
    c.rastros = rastros;
    // The route ends at 19.4320, -99.1332, just south of Ana's position. The totals repeat those
    // of her record, so the panel and her card tell the same story.
    if (foco) {
        c.seleccionado = 7;
        QList<LatLng> ruta;
        for (int i = 0; i <= 30; ++i) ruta.append(LatLng{19.4200 + i * 0.0004, -99.1500 + i * 0.00056});
        c.recorrido = ruta;
        c.puntosGps = 312;
        c.km = 18.46;
        c.litros = 1.85;
        c.bitacoraGuardada = true;
    }
    c.mapaListo = true;
    return c;
}

QWidget* pantallaMonitoreo(bool admin, bool foco) {
    // The page takes no arguments: the sample reaches it through the controller left in the
    // registry, so this call must come before it is constructed.
    controladorDeMuestra(admin, foco);
    // Después de instalar la configuración del GPS, de la que sale la dirección de los tiles.
    precargarTilesMuestra(LatLng{19.4326, -99.1332}, 13, 16, 3);
    return new MonitoreoPantalla;
}

// Needs the controller that pantallaMonitoreo registered, so it works as the step that follows
// building the page. The window acts as parent of the full-screen map.
void abrirPantallaCompleta(QMainWindow& v) {
    auto& c = buscar<MonitoreoController>();
    lanzar(c.abrirMapaPantallaCompleta(&v), QStringLiteral("Galería"));
}

} // namespace

// The first argument is the permission to watch the team and the second the focus. The
// "solo-admin" capture passes false for the permission, which is how the explanatory text appears.
NUVRA_CAPTURA(monitoreoAdmin, {QStringLiteral("monitoreo-admin"), [] { return pantallaMonitoreo(true, true); }, {}, 2200})
NUVRA_CAPTURA(monitoreoSoloAdmin, {QStringLiteral("monitoreo-solo-admin"), [] { return pantallaMonitoreo(false, false); }, {}, 600})
NUVRA_CAPTURA(monitoreoCompletaSinFoco, {QStringLiteral("monitoreo-completa-sin-foco"),
                                         [] { return pantallaMonitoreo(true, false); }, abrirPantallaCompleta, 760})
NUVRA_CAPTURA(monitoreoCompletaConFoco, {QStringLiteral("monitoreo-completa-con-foco"),
                                         [] { return pantallaMonitoreo(true, true); }, abrirPantallaCompleta, 760})
NUVRA_CAPTURA(monitoreoTarjetas519, {QStringLiteral("monitoreo-tarjetas-519"), [] { return tarjetasConAncho(519); },
                                     {}, 900, {560}})
NUVRA_CAPTURA(monitoreoTarjetas520, {QStringLiteral("monitoreo-tarjetas-520"), [] { return tarjetasConAncho(520); },
                                     {}, 900, {560}})
