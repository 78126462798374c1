// La pantalla de impresoras en su sección de tickets, para la impresora de red y para la
// del sistema, y la tarjeta de la cola con un trabajo en cada estado. El controlador no busca
// impresoras: la lista es la de muestra.

#include "core/impresion/cola_impresion_service.h"
#include "core/impresion/config_etiqueta.h"
#include "core/settings/app_settings_service.h"
#include "galeria.h"
#include "marco/registro.h"
#include "modulos/configuracion/impresoras_bluetooth/modulo_impresoras_bluetooth_controller.h"
#include "modulos/configuracion/impresoras_bluetooth/modulo_impresoras_bluetooth_pantalla.h"
#include "modulos/configuracion/impresoras_bluetooth/tarjeta_cola_impresion.h"
#include "modulos/configuracion/lector_codigo/lector_codigo_pantalla.h"

#include <QVBoxLayout>
#include <memory>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Stands in for the real controller under its own base type. The constructor picks the section to
// open, and onInit replaces the base version without calling it, so none of the base start-up
// runs; it copies the saved settings into the text fields and sets a fixed printer list.
class ImpresorasMuestra : public ModuloImpresorasBluetoothController {
public:
    explicit ImpresorasMuestra(const QString& seccionInicial = QStringLiteral("tickets")) {
        seccion = seccionInicial;
    }
    // Reads the settings as they are at this moment. They must be written before the controller
    // goes into the registry, which is the order ajustesMuestra follows.
    void onInit() override {
        ipCtrl = ajustes.impresoraIp.value();
        puertoCtrl = QString::number(ajustes.impresoraPuerto.value());
        const auto e = configEtiquetas();
        ipEtiquetasCtrl = e.ip;
        puertoEtiquetasCtrl = QString::number(e.puerto);
        anchoCtrl = TamanoEtiqueta::mm(e.anchoMm);
        altoCtrl = TamanoEtiqueta::mm(e.altoMm);
        impresorasSistema = QList<ImpresoraSistema>{
            {QStringLiteral("ipp://localhost/printers/Termica_80"), QStringLiteral("Térmica 80 mm mostrador"), false,
             true},
            {QStringLiteral("ipp://localhost/printers/Oficina"), QStringLiteral("Láser oficina (carta)"), true, true},
        };
    }
};

// Builds a job in the given state without passing through encolar, so nothing starts it and the
// state stays put. It has five blocks whatever the title, so enviados belongs between 0 and 5: 2
// reads as two of five sent, and 5 as complete.
TrabajoImpresionPtr trabajoMuestra(const char* titulo, const char* destino, EstadoTrabajoImpresion estado,
                                   int enviados = 0, bool cancelando = false, const char* error = nullptr) {
    auto t = std::make_shared<TrabajoImpresion>(
        QString::fromUtf8(titulo), QString::fromUtf8(destino),
        BloquesImpresion{QByteArray("a"), QByteArray("b"), QByteArray("c"), QByteArray("d"), QByteArray("e")},
        nullptr, std::nullopt);
    t->estado = estado;
    t->enviados = enviados;
    t->cancelacionSolicitada = cancelando;
    // With no error text the job keeps the mensajeError it was built with.
    if (error) t->mensajeError = QString::fromUtf8(error);
    return t;
}

// La cola compartida con un trabajo en cada estado; el más nuevo va al final de la lista.
void colaMuestra() {
    // Assigns the whole list instead of adding to it, so calling this from several captures does
    // not pile up jobs. "Imprimiendo" appears twice on purpose of the cases: one job has its
    // cancellation requested and the other is running normally, with a title long enough to test
    // the row's width.
    ColaImpresionService::compartida().trabajos = QList<TrabajoImpresionPtr>{
        trabajoMuestra("Ticket V-118", "Red 192.168.1.50:9100", EstadoTrabajoImpresion::terminado, 5),
        trabajoMuestra("Ticket V-119", "Red 192.168.1.50:9100", EstadoTrabajoImpresion::error, 2, false,
                       "No responde 192.168.1.50:9100 (tiempo de espera agotado)"),
        trabajoMuestra("Etiquetas (40)", "Red 192.168.1.60:9100", EstadoTrabajoImpresion::cancelado, 1),
        trabajoMuestra("Ticket V-120", "Red 192.168.1.50:9100", EstadoTrabajoImpresion::imprimiendo, 2, true),
        trabajoMuestra("Corte de caja del turno matutino, sucursal Centro", "Red 192.168.1.50:9100",
                       EstadoTrabajoImpresion::imprimiendo, 2),
        trabajoMuestra("Ticket V-121", "Red 192.168.1.50:9100", EstadoTrabajoImpresion::enCola),
    };
}

// Writes the ticket settings and then registers a new sample controller; tipo chooses between the
// network and the system printer, and seccion the part of the page that opens. Call it before
// creating the page.
void ajustesMuestra(const QString& tipo, const QString& seccion = QStringLiteral("tickets")) {
    auto& r = Registro::instancia();
    // An existing settings service is reused, so values written by one capture remain for the next
    // ones. That is why the fields the page depends on are written again here on each call.
    if (!r.registrado<AppSettingsService>()) r.crear<AppSettingsService>();
    auto& a = r.buscar<AppSettingsService>();
    a.impresoraTipo = tipo;
    a.impresoraIp = QStringLiteral("192.168.1.50");
    a.impresoraPuerto = 9100;
    a.impresoraAnchoMm = 80;
    a.impresoraAbrirCajon = true;
    a.impresoraSistemaTicketUrl = QStringLiteral("ipp://localhost/printers/Termica_80");
    a.impresoraSistemaTicketNombre = QStringLiteral("Térmica 80 mm mostrador");
    // This sheet printer is not in the list that ImpresorasMuestra offers, while the ticket
    // printer above is. The page is thus seen with one saved printer that was found and another
    // that was not.
    a.impresoraSistemaHojaUrl = QStringLiteral("ipp://localhost/printers/Bodega");
    a.impresoraSistemaHojaNombre = QStringLiteral("Impresora de bodega");
    a.cabezaFamilia = QStringLiteral("EPSON");
    // The earlier controller has to go first, as it may hold another section and older settings.
    // The new one is registered under the base type, which is the type the page is written for.
    r.quitar<ModuloImpresorasBluetoothController>(QString(), true);
    r.poner<ModuloImpresorasBluetoothController>(std::make_unique<ImpresorasMuestra>(seccion));
}

// The shared queue is filled before the page exists, so its card has the jobs from the start.
QWidget* redCaptura() {
    ajustesMuestra(QStringLiteral("RED"));
    colaMuestra();
    return new ModuloImpresorasBluetoothPantalla;
}

QWidget* sistemaCaptura() {
    ajustesMuestra(QStringLiteral("SISTEMA"));
    return new ModuloImpresorasBluetoothPantalla;
}

// Shows the queue card alone, with no page or controller around it; the stretch at the end keeps
// it at the top at its natural height.
QWidget* colaCaptura() {
    colaMuestra();
    auto* w = new QWidget;
    auto* capa = new QVBoxLayout(w);
    capa->setContentsMargins(16, 16, 16, 16);
    capa->addWidget(new TarjetaColaImpresion(ColaImpresionService::compartida()));
    capa->addStretch(1);
    return w;
}

// La sección de etiquetas: a PDF con la impresora de Windows elegida, o a la red con una
// medida propia y ajustes TSPL.
QWidget* etiquetasCaptura(bool red) {
    // The label settings are written before ajustesMuestra because the controller it registers
    // copies the address, port and measures in onInit. ajustesMuestra does not touch
    // configEtiquetas, so they survive the call.
    auto& r = Registro::instancia();
    if (!r.registrado<AppSettingsService>()) r.crear<AppSettingsService>();
    auto& a = r.buscar<AppSettingsService>();
    a.impresoraSistemaEtiquetaUrl = QStringLiteral("ipp://localhost/printers/Oficina");
    a.impresoraSistemaEtiquetaNombre = QStringLiteral("Láser oficina (carta)");
    // Starts from the default configuration and changes the fields listed; the port, for one,
    // keeps its default. The width of 62.5 checks that a measure with decimals reaches the text
    // field. When red is false the defaults are used whole.
    a.configEtiquetas = red ? ConfigImpresoraEtiquetas{}.copyWith([](auto& c) {
        c.tipo = QStringLiteral("RED");
        c.ip = QStringLiteral("192.168.1.60");
        c.claveTamano = QStringLiteral("personalizado");
        c.anchoMm = 62.5;
        c.altoMm = 30;
        c.gapMm = 2.5;
        c.incluirPrecio = true;
        c.incluirCodigoBarras = true;
    })
                            : ConfigImpresoraEtiquetas{};
    // This "RED" is the type of the ticket printer. The type for labels is the one in
    // configEtiquetas, so both label captures pass the same value here.
    ajustesMuestra(QStringLiteral("RED"), QStringLiteral("etiquetas"));
    return new ModuloImpresorasBluetoothPantalla;
}

QWidget* lectorCaptura() {
    auto* p = new LectorCodigoPantalla;
    // The reading is handed over by code, with no reader connected. The sample text has two parts
    // separated by a bar.
    p->mostrarLectura(QStringLiteral("Cable UTP Cat 6 exterior|UTP6-EXT"));
    return p;
}

} // namespace

// None of these captures needs a window step: settings, queue and controller are all in place
// before the page is constructed.
NUVRA_CAPTURA(impresorasEtiquetasPdf, {QStringLiteral("impresoras-etiquetas-pdf"), [] { return etiquetasCaptura(false); }, {}, 1500})
NUVRA_CAPTURA(impresorasEtiquetasRed, {QStringLiteral("impresoras-etiquetas-red"), [] { return etiquetasCaptura(true); }, {}, 1900})
NUVRA_CAPTURA(lectorCodigo, {QStringLiteral("lector-codigo"), lectorCaptura, {}, 900})
NUVRA_CAPTURA(impresorasRed, {QStringLiteral("impresoras-tickets-red"), redCaptura, {}, 2500})
NUVRA_CAPTURA(impresorasSistema, {QStringLiteral("impresoras-tickets-sistema"), sistemaCaptura, {}, 2300})
NUVRA_CAPTURA(impresorasCola, {QStringLiteral("impresoras-cola"), colaCaptura, {}, 0})
