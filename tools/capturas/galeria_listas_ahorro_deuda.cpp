// "Lo que guardo" y "Lo que debo" con datos de muestra: las dos pestañas "Saldos", los dos
// historiales (grupos por día, una línea anulada y el renglón que pide más), la hoja para
// agregar una deuda y el diálogo de la persona nueva. Los controladores no cargan.
#include "galeria.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "modulos/ahorros/ahorros_controller.h"
#include "modulos/ahorros/ahorros_pantalla.h"
#include "modulos/ahorros/historial/ahorros_historial_controller.h"
#include "modulos/deudas/deudas_controller.h"
#include "modulos/deudas/deudas_pantalla.h"
#include "modulos/deudas/historial/deudas_historial_controller.h"
#include "modulos/ventas/cobranza/cinta/hojas_chip_cinta.h"
#include "services/api_ahorros_service.h"
#include "services/api_cuentas_cxp_service.h"

#include <QMainWindow>
#include <QTabBar>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

void registrarApisListas() {
    auto& r = Registro::instancia();
    if (!r.registrado<ApiAhorrosService>()) r.crear<ApiAhorrosService>();
    if (!r.registrado<ApiCuentasCxpService>()) r.crear<ApiCuentasCxpService>();
}

// El controlador de muestra se va con su página.
template <class T> void quitarAlIrse(QWidget* pagina) {
    // destroyed is emitted from QObject's destructor, when the page's own destructor has already
    // run, so the controller outlasts it. The page builders below register controllers without
    // removing earlier ones, so they rely on this cleanup before the next capture of the same
    // kind.
    QObject::connect(pagina, &QObject::destroyed, [] { Registro::instancia().quitar<T>(QString(), true); });
}

// Gives a local wall-clock time some days back as ISO text with its UTC offset. At UTC-6, hour 18
// and minute 5 end in T18:05:00-06:00. The conversion to a fixed offset is needed because Qt
// writes no offset for plain local times.
std::string momentoMuestra(int diasAtras, int hora, int minuto) {
    const QDate dia = ahora().toLocalTime().date().addDays(-diasAtras);
    const QDateTime local(dia, QTime(hora, minuto));
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate).toStdString();
}

// The sample goes through fromJson, so its keys must be the ones the model reads. The figures
// agree by hand: 7650 of 85000 is 9%, and 7650 + 32150.5 + 20000 gives the total of 59800.5. The
// second account has no goal, owner or notes, and the third has reached its goal.
ResumenAhorro resumenAhorroMuestra() {
    return ResumenAhorro::fromJson(Json{
        {"cuentas",
         Json::array({Json{{"idAhorro", 4},
                           {"nombre", "Camioneta de reparto"},
                           {"notas", "Enganche"},
                           {"nombreDueno", "Lucía Pérez"},
                           {"privada", true},
                           {"metaMonto", 85000},
                           {"avanceMeta", 9.0},
                           {"metaFecha", "2027-06-30"},
                           {"recordatorioFrecuencia", "QUINCENAL"},
                           {"recordatorioDia", 15},
                           {"saldo", 7650}},
                      Json{{"idAhorro", 5}, {"nombre", "Aguinaldos"}, {"saldo", 32150.5}},
                      Json{{"idAhorro", 6},
                           {"nombre", "Emergencias del negocio y reparaciones del local"},
                           {"nombreDueno", "Mario"},
                           {"metaMonto", 20000},
                           {"avanceMeta", 100.0},
                           {"saldo", 20000}}})},
        {"totalAhorrado", 59800.5}});
}

// Events run from newest to oldest over three different days (0, 1 and 4 days ago), which gives
// the history its day groups. Money leaving the account carries a negative amount.
QList<EventoHistorialAhorro> eventosAhorroMuestra() {
    QList<EventoHistorialAhorro> r;
    const auto poner = [&r](int dias, int h, const char* tipo, double monto, const char* grupo, const char* concepto,
                            const char* fuente, bool anulado = false, bool comprobante = false) {
        Json e{{"idAhorro", 4},   {"nombreAhorro", "Camioneta de reparto"},
               {"tipo", tipo},    {"monto", monto},
               {"nombreGrupo", grupo}, {"concepto", concepto},
               {"fuente", fuente}, {"creadoEn", momentoMuestra(dias, h, 5)},
               {"nombreUsuario", "Lucía"}, {"anulado", anulado}};
        // The receipt key is added only when asked for, so the other events lack it altogether
        // instead of carrying an empty one.
        if (comprobante) e["comprobante"] = {{"accessUrl", "https://archivos.example.com/c/1.jpg"}, {"mimeType", "image/jpeg"}};
        r << EventoHistorialAhorro::fromJson(e);
    };
    poner(0, 18, "DEPOSITO", 1500, "Quincenas", "Quincena del 15, sucursal centro y ventas de mostrador", "BANCO",
          false, true);
    poner(0, 11, "RETIRO", -350, "Quincenas", "gasolina", "PERSONAL");
    poner(1, 9, "RENDIMIENTO", 42.75, "", "Intereses", "BANCO");
    poner(1, 8, "DEPOSITO", 800, "", "Depósito equivocado", "CAJA", true);
    poner(4, 13, "PAGO_DEUDA", -1200, "", "Abono a Materiales del Bajío", "CAJA");
    return r;
}

// The totals are typed in and have to follow the holders: suppliers 2876 - 150 = 2726, creditors
// 6500 + 0 = 6500, and 9226 between both. One holder is overdue. A zero and a negative balance are
// included to show those cases; the amount receivable doesn't come from these rows.
ResumenCxp resumenCxpMuestra() {
    return ResumenCxp::fromJson(Json{
        {"titulares",
         Json::array({Json{{"tipo", "PROVEEDOR"},
                           {"idTitular", 12},
                           {"nombre", "Materiales del Bajío"},
                           {"telefono", "477 123 4567"},
                           {"saldo", 2876},
                           {"proximoVencimiento", "2026-03-01"},
                           {"estadoVencimiento", "VENCIDA"}},
                      Json{{"tipo", "ACREEDOR"},
                           {"idTitular", 7},
                           {"nombre", "Renta del local de la calle Hidalgo"},
                           {"saldo", 6500},
                           {"proximoVencimiento", "2026-12-20"},
                           {"estadoVencimiento", "PRONTO"}},
                      Json{{"tipo", "ACREEDOR"}, {"idTitular", 8}, {"nombre", "Tío Beto"}, {"saldo", 0}},
                      Json{{"tipo", "PROVEEDOR"}, {"idTitular", 13}, {"nombre", "Papelería Martínez"}, {"saldo", -150}}})},
        {"totalProveedores", 2726},
        {"totalAcreedores", 6500},
        {"totalPagar", 9226},
        {"vencidas", 1},
        {"totalPorCobrar", 7400.5}});
}

QList<EventoHistorialCxp> eventosCxpMuestra() {
    QList<EventoHistorialCxp> r;
    const auto poner = [&r](int dias, int h, const char* origen, double monto, const char* titular, const char* grupo,
                            bool anulado = false) {
        Json e{{"tipo", "PROVEEDOR"},    {"idTitular", 12},          {"nombreTitular", titular},
               {"nombreGrupo", grupo},   {"monto", monto},           {"concepto", "varilla 3/8 y cemento gris"},
               {"origen", origen},       {"creadoEn", momentoMuestra(dias, h, 40)}, {"nombreUsuario", "Mario"},
               {"anulado", anulado}};
        // Wrapping origen in std::string makes this compare text; two const char* would compare
        // addresses. Payments also get a method and a source, and their concept replaces the
        // general one set above.
        if (std::string(origen) == "ABONO") {
            e["metodoPago"] = "EFECTIVO";
            e["fuente"] = "AHORRO";
            e["concepto"] = "Abono";
        }
        // The voiding time is the next full hour: an event of 17:40 is voided at 18:00. A voided
        // event therefore needs an hour of 22 or less, since 24 isn't a valid QTime.
        if (anulado) e["anuladoEn"] = momentoMuestra(dias, h + 1, 0);
        r << EventoHistorialCxp::fromJson(e);
    };
    poner(0, 10, "ABONO", -1500, "Materiales del Bajío", "Pagos");
    poner(0, 9, "MANUAL", 4226, "Materiales del Bajío", "Obra Juárez");
    poner(2, 17, "ABONO", -500, "", "Pagos", true);
    poner(3, 12, "INGRESO_CREDITO", 1800, "Papelería Martínez", "Compras");
    return r;
}

// Both controllers are registered and filled before the page is created, whichever tab will be
// shown, because the page holds the balances and the history together. Index 1 selects the
// history.
QWidget* paginaAhorros(bool historial) {
    registrarApisListas();
    auto& c = Registro::instancia().poner(std::make_unique<AhorrosController>(false));
    c.resumen = resumenAhorroMuestra();
    auto& h = Registro::instancia().poner(std::make_unique<AhorrosHistorialController>(false));
    h.estado.eventos = eventosAhorroMuestra();
    h.estado.hayMas = true;
    h.filtroFuente = QStringLiteral("BANCO");
    auto* p = new AhorrosPantalla;
    if (historial) p->pestanas()->setCurrentIndex(1);
    // Tied to the page once it exists, so its destruction removes both controllers.
    quitarAlIrse<AhorrosController>(p);
    quitarAlIrse<AhorrosHistorialController>(p);
    return p;
}

// Follows the same order as paginaAhorros: services, filled controllers, page, tab and cleanup.
QWidget* paginaDeudas(bool historial) {
    registrarApisListas();
    auto& c = Registro::instancia().poner(std::make_unique<DeudasController>(false));
    c.resumen = resumenCxpMuestra();
    auto& h = Registro::instancia().poner(std::make_unique<DeudasHistorialController>(false));
    h.estado.eventos = eventosCxpMuestra();
    h.estado.hayMas = true;
    auto* p = new DeudasPantalla;
    if (historial) p->pestanas()->setCurrentIndex(1);
    quitarAlIrse<DeudasController>(p);
    quitarAlIrse<DeudasHistorialController>(p);
    return p;
}

// Runs with the window already built and lays the sheet over the page. The window is its parent
// and so deletes it. The flags are changed before showing it, because changing them afterwards
// would hide it again.
void hojaAgregarDeuda(QMainWindow& ventana) {
    auto* hoja = new HojaChipCinta(&ventana, entradasHojaAQuienDebe(true));
    hoja->setWindowFlags(Qt::Widget);
    hoja->show();
    hoja->setGeometry(ventana.rect());
}

// A un ancho de teléfono (página entera) y a uno de escritorio (tarjeta).
int registrarNuevoAcreedor() {
    // Registers one page per width under the same name. ancho is captured by value, since the
    // builder may run after the loop variable is gone. The same number goes to the dialog and to
    // the page's width list, so the layout chosen matches the width of the image.
    for (int ancho : {420, 1280}) {
        registrarPagina({QStringLiteral("deudas-nuevo-acreedor"),
                         [ancho] {
                             auto* d = new DialogoNuevoAcreedor(nullptr, ancho);
                             d->setWindowFlags(Qt::Widget);
                             return static_cast<QWidget*>(d);
                         },
                         {},
                         560,
                         {ancho}});
    }
    // The value carries no meaning; it only gives the constant below something to be initialised
    // with.
    return 1;
}

// Initialising this constant is what calls the registration at program start-up. Nobody reads it,
// but removing it would take both pages of the new-creditor dialog out of the gallery.
const int kGaleriaNuevoAcreedor = registrarNuevoAcreedor();

} // namespace

// The history entries differ from the balance ones only in the flag that picks the tab. The last
// entry reuses the debts page on its balances tab and passes hojaAgregarDeuda as the step that
// receives the window.
NUVRA_CAPTURA(ahorrosSaldos, {"ahorros-saldos", [] { return paginaAhorros(false); }, {}, 760})
NUVRA_CAPTURA(ahorrosHistorial, {"ahorros-historial", [] { return paginaAhorros(true); }, {}, 900})
NUVRA_CAPTURA(deudasSaldos, {"deudas-saldos", [] { return paginaDeudas(false); }, {}, 760})
NUVRA_CAPTURA(deudasHistorial, {"deudas-historial", [] { return paginaDeudas(true); }, {}, 820})
NUVRA_CAPTURA(deudasAgregar, {"deudas-agregar", [] { return paginaDeudas(false); }, hojaAgregarDeuda, 700})
