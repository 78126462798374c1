// Los reportes sin servidor: el menú con el balance del periodo (de la empresa y propio),
// las tres pestañas de dinero con datos de muestra y el ranking de más vendidos.

#include "config/api_config.h"
#include "core/auth/app_capacidades.h"
#include "galeria.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "marco/texto_editable.h"
#include "modulos/reportes/dinero/reportes_dinero_binding.h"
#include "modulos/reportes/dinero/reportes_dinero_controller.h"
#include "modulos/reportes/dinero/reportes_dinero_pantalla.h"
#include "modulos/reportes/menu_reportes/menu_reportes_binding.h"
#include "modulos/reportes/menu_reportes/menu_reportes_controller.h"
#include "modulos/reportes/menu_reportes/menu_reportes_pantalla.h"
#include "modulos/ventas/mas_vendidos/mas_vendidos_binding.h"
#include "modulos/ventas/mas_vendidos/mas_vendidos_controller.h"
#include "modulos/ventas/mas_vendidos/mas_vendidos_pantalla.h"
#include "services/api_reportes_service.h"
#include "services/api_ventas_service.h"
#include "services/capacidades_service.h"

#include <QMainWindow>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Prepares what the three report screens share. The services are created only if absent, while the
// base address and the administrator role are set on every call, replacing whatever an earlier
// gallery left.
void asegurarServiciosReportes() {
    // Points the API at the local machine before any controller exists, so the loads that the
    // screens start do not reach a real server.
    ApiConfig::fijar(QStringLiteral("http://127.0.0.1:9"));
    auto& r = Registro::instancia();
    if (!r.registrado<ApiReportesService>()) r.crear<ApiReportesService>();
    if (!r.registrado<ApiVentasService>()) r.crear<ApiVentasService>();
    if (!r.registrado<CapacidadesService>()) r.crear<CapacidadesService>();
    buscar<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
}

QWidget* pantallaMenuReportes() {
    asegurarServiciosReportes();
    // The old controller is removed before the binding registers its own, so each menu capture
    // starts from a new one. The binding has to run before the screen is constructed.
    Registro::instancia().quitar<MenuReportesController>();
    MenuReportesBinding().dependencies();
    return new MenuReportesPantalla;
}

// Replaces the outcome of the menu's own load with sample data once the window exists. The two
// variants differ in a single value, alcance, which is "propio" or "empresa"; every amount is the
// same.
void balanceMuestra(bool propio) {
    auto* c = buscarSiExiste<MenuReportesController>();
    // With no controller registered there is nothing to fill, and the screen is captured as it is.
    if (!c) return;
    // The third article has an empty SKU, to show a row without a code.
    Json mas = Json::array({Json{{"nombreArticulo", "Cable UTP Cat6 305 m"}, {"sku", "UTP-6"}, {"totalCantidad", 14}, {"totalImporte", 27930}},
                            Json{{"nombreArticulo", "Cámara domo 2 MP"}, {"sku", "CAM-D2"}, {"totalCantidad", 9}, {"totalImporte", 8910}},
                            Json{{"nombreArticulo", "Conector RJ45"}, {"sku", ""}, {"totalCantidad", 250}, {"totalImporte", 1250}}});
    c->fechaDesde = QDate(2026, 3, 1);
    c->fechaHasta = QDate(2026, 3, 15);
    // The period repeats fechaDesde and fechaHasta set just above, and the two must agree. The
    // gross profit also follows from its neighbours: 184320.5 - 121000 = 63320.5.
    c->balance = BalanceOperativo::fromJson(Json{
        {"fechaDesde", "2026-03-01"},
        {"fechaHasta", "2026-03-15"},
        {"alcance", propio ? "propio" : "empresa"},
        {"ventas", {{"totalDocumentos", 128}, {"totalImporte", 184320.5}, {"costoEstimado", 121000}, {"utilidadBruta", 63320.5}}},
        {"cuentasPorCobrar", {{"totalSaldoPendiente", 42150}, {"totalClientesConDeuda", 17}}},
        {"deudaProveedores", {{"totalDeuda", 58200}, {"totalProveedoresConDeuda", 4}}},
        {"deudaAcreedores", {{"total", 12000}, {"cantidad", 2}}},
        {"inventario", {{"totalArticulos", 812}, {"unidadesStock", 5230}, {"valorCosto", 402000}, {"valorVenta", 611500}}},
        {"masVendidos", mas}});
    ResumenAhorro ahorro;
    ahorro.totalAhorrado = 35500;
    // Two default accounts, enough to give a count of two. The total of 35500 is set separately
    // and is not the sum of their balances.
    ahorro.cuentas = {CuentaAhorro{}, CuentaAhorro{}};
    c->resumenAhorro = ahorro;
    // Clears the error and the loading mark that the attempt without a server may have left;
    // otherwise they could remain alongside the sample balance.
    c->error = QString();
    c->cargando = false;
}

// Fills the data of the three tabs every time and lets pestana choose the visible one: 0 for
// questions, 1 for reordering, 2 for anomalies. A change to the samples therefore needs no branch
// per tab.
QWidget* pantallaDinero(int pestana) {
    asegurarServiciosReportes();
    Registro::instancia().quitar<ReportesDineroController>();
    ReportesDineroBinding().dependencies();
    auto& c = buscar<ReportesDineroController>();
    c.indicePestana = pestana;
    // The conversation includes the three kinds of sender, usuario, asistente and sistema, the
    // last one carrying an error. The 14 reels and $27,930 in the answer repeat the figures of
    // balanceMuestra().
    c.mensajesNl = QList<MensajeChatNl>{
        {QStringLiteral("usuario"), QStringLiteral("¿Qué es lo que más se vende?"), 0},
        {QStringLiteral("asistente"),
         QStringLiteral("En marzo lo más vendido es el cable UTP Cat6 (14 bobinas, $27,930), seguido de la cámara domo 2 MP."), 0},
        {QStringLiteral("usuario"), QStringLiteral("¿Cuánto hay por cobrar?"), 0},
        {QStringLiteral("sistema"), QStringLiteral("No hay conexión con el servidor."), 0}};
    c.lineasReorden = QList<Json>{
        Json{{"idArticulo", 4}, {"sku", "UTP-6"}, {"nombre", "Cable UTP Cat6 305 m"}, {"stock", 1}, {"stockMinimo", 5},
             {"sugeridoPedir", 8}, {"prioridad", "urgente"}, {"capitalEstimado", 11200}},
        Json{{"idArticulo", 9}, {"sku", "RJ45"}, {"nombre", "Conector RJ45"}, {"stock", 80}, {"stockMinimo", 100},
             {"sugeridoPedir", 300}, {"prioridad", "normal"}, {"capitalEstimado", 900}}};
    // Sum of the capitalEstimado of both lines, 11200 + 900. The order text below likewise repeats
    // their sugeridoPedir, 8 and 300, so these values move together.
    c.capitalReorden = 12100;
    c.textoPedido = QStringLiteral("Pedido sugerido: 8 bobinas de cable UTP Cat6 y 300 conectores RJ45.");
    c.alertas = QList<Json>{
        Json{{"severidad", "alta"}, {"mensaje", "Venta bajo costo en Cámara domo 2 MP"}, {"codigo", "MARGEN_NEGATIVO"}},
        Json{{"severidad", "media"}, {"mensaje", "Descuentos altos esta semana"}, {"codigo", "DESCUENTO_ALTO"}}};
    c.resumenAnomaliasIa = QStringLiteral("Revisa el precio de la cámara domo: se vendió por debajo de su costo.");
    return new ReportesDineroPantalla;
}

// Returns the ranking screen without sample data: its controller comes from the binding, and
// rankingMuestra() fills it afterwards, when the window already exists.
QWidget* pantallaMasVendidos() {
    asegurarServiciosReportes();
    Registro::instancia().quitar<MasVendidosController>();
    MasVendidosBinding().dependencies();
    return new MasVendidosPantalla;
}

// Sin servidor la carga falla; encima va el ranking de muestra.
void rankingMuestra(QMainWindow&) {
    auto* c = buscarSiExiste<MasVendidosController>();
    // Leaves the screen untouched when its controller is not registered.
    if (!c) return;
    QList<MasVendidoItem> items;
    const char* nombres[] = {"Cable UTP Cat6 305 m", "Cámara domo 2 MP", "Conector RJ45", "Fuente 12 V 5 A",
                             "Grabador 8 canales con disco duro de 1 TB y salida HDMI"};
    // Runs parallel to nombres, and the loop below has its limit of 5 written by hand: adding an
    // article means changing both arrays and that limit. The 6.6 is there to show a fractional
    // quantity.
    const double cantidades[] = {14, 9, 250, 6.6, 3};
    for (int i = 0; i < 5; ++i) {
        MasVendidoItem m;
        m.nombreArticulo = QString::fromUtf8(nombres[i]);
        // The third row gets a null SKU; the others are numbered by position, so the codes are
        // SKU-1, SKU-2, SKU-4 and SKU-5.
        m.sku = i == 2 ? QString() : QStringLiteral("SKU-%1").arg(i + 1);
        m.totalCantidad = cantidades[i];
        // Amounts go down by 1000 per row, from 1000 * 5 + 250 = 5250 to 1250 in the last. The
        // ranking is thus in order by amount but not by quantity, where the third row has the
        // highest, 250.
        m.totalImporte = 1000.0 * (5 - i) + 250;
        items.append(m);
    }
    // The list is assigned when complete, and the loading mark is lifted after it, so the ranking
    // is already in place when loading ends.
    c->items = items;
    c->cargando = false;
}

} // namespace

// The menu and the ranking put their data in through the third entry, after their screens have
// been created, while the money tabs are already filled in the factory and leave that entry empty.
NUVRA_CAPTURA(menuReportesEmpresa, {"menu-reportes-empresa", [] { return pantallaMenuReportes(); },
                                    [](QMainWindow&) { balanceMuestra(false); }, 1400})
NUVRA_CAPTURA(menuReportesPropio, {"menu-reportes-propio", [] { return pantallaMenuReportes(); },
                                   [](QMainWindow&) { balanceMuestra(true); }, 900})
NUVRA_CAPTURA(reportesDineroPreguntar, {"reportes-dinero-preguntar", [] { return pantallaDinero(0); }, {}, 800})
NUVRA_CAPTURA(reportesDineroReorden, {"reportes-dinero-reorden", [] { return pantallaDinero(1); }, {}, 800})
NUVRA_CAPTURA(reportesDineroAnomalias, {"reportes-dinero-anomalias", [] { return pantallaDinero(2); }, {}, 800})
NUVRA_CAPTURA(masVendidos, {"mas-vendidos", [] { return pantallaMasVendidos(); }, rankingMuestra, 900})
