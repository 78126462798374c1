// La pantalla de reportes del almacén con cada juego de filtros, corriendo y con el último
// reporte nombrado; y dos reportes de muestra como salen en PDF.

#include "core/auth/app_capacidades.h"
#include "galeria.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "modulos/almacen/reportes/reportes_almacen_binding.h"
#include "modulos/almacen/reportes/reportes_almacen_controller.h"
#include "modulos/almacen/reportes/reportes_almacen_pantalla.h"
#include "modulos/almacen/services/pdf_reporte_almacen_base.h"
#include "services/api_almacen_service.h"
#include "services/capacidades_service.h"

#include <QWidget>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Builds gallery pages for the warehouse reports, either the live screen in a chosen state or a
// sample report rendered to PDF. For the screen, the shared registry is reset first, the binding
// supplies a controller, and its filters and state are filled in before the widget is created. For
// the PDF, sample JSON and fixed parameters become a tabular report, whose bytes are then turned
// into a widget. The capture entries at the end pair a name with a lambda that calls one of these
// two routes.
enum class EstadoGaleriaReportes { normal, corriendo, ultimo };

// Returns a new screen for the given report type. The registry is shared by the captures in the
// process, so whatever an earlier capture left in the controller or the capabilities has to be
// removed before this one is set up.
QWidget* reportesAlmacenGaleria(TipoReporteAlmacen tipo, EstadoGaleriaReportes estado) {
    auto& r = Registro::instancia();
    if (!r.registrado<ApiAlmacenService>()) r.crear<ApiAlmacenService>();
    // Replaced rather than reused: the ADMINISTRADOR role set below must not mix with capabilities
    // left by another capture.
    r.quitar<CapacidadesService>(QString(), true);
    AppCapacidades::Datos d;
    d.rol = QStringLiteral("ADMINISTRADOR");
    r.crear<CapacidadesService>().capacidades = AppCapacidades(d);
    r.quitar<ReportesAlmacenController>(QString(), true);
    // The binding has to run before the lookup on the next line, which expects a registered
    // controller.
    ReportesAlmacenBinding().dependencies();
    auto& c = buscar<ReportesAlmacenController>();
    // The single department has id 7, the same id selected below as the filter; change both
    // together or the selection will point to nothing in the list.
    c.departamentos = QList<Departamento>{Departamento{7, QStringLiteral("Tornillería"), QStringLiteral("N"), {}}};
    c.elegirTipo(tipo);
    c.idDepartamento = 7;
    // The running state is just this flag; no report is requested here.
    if (estado == EstadoGaleriaReportes::corriendo) c.generando = true;
    if (estado == EstadoGaleriaReportes::ultimo) {
        // Text that does not parse becomes an empty object, so the report would be built without
        // these two rows.
        const Json resp = json::parsear(QStringLiteral(R"({"filas":[{"sku":"A1"},{"sku":"B2"}]})")).value_or(Json::object());
        // parametros() is read after the type and department are set, so the last report carries
        // the same filters the screen shows.
        c.ultimo = construirReporteTabular(tipo, c.parametros(), resp, QDateTime::currentDateTime());
    }
    auto* p = new ReportesAlmacenPantalla;
    // Cleans the registry once the screen is gone. By the time destroyed is emitted the screen's
    // own destructor has finished, and the controller is removed before the capabilities service.
    QObject::connect(p, &QObject::destroyed, [] {
        Registro::instancia().quitar<ReportesAlmacenController>(QString(), true);
        Registro::instancia().quitar<CapacidadesService>(QString(), true);
    });
    return p;
}

using T = TipoReporteAlmacen;
using E = EstadoGaleriaReportes;

// Un reporte armado con filas de muestra, como lo arma la pantalla con la respuesta del
// servidor, en un momento fijo.
QWidget* pdfReporteAlmacenGaleria(T tipo, const char* respuesta, bool verCostos, bool conteoCiego) {
    // The dates are constants so that the PDF does not change with the day it is produced: a
    // period from 1 to 31 March 2025 and a cut-off of 6 March at 10:30, which is also passed below
    // as the report's moment.
    ParametrosReporte p;
    p.desde = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
    p.hasta = QDateTime(QDate(2025, 3, 31), QTime(18, 0));
    p.fecha = QDateTime(QDate(2025, 3, 6), QTime(10, 30));
    p.conteoCiego = conteoCiego;
    Json resp = json::parsear(QString::fromUtf8(respuesta)).value_or(Json::object());
    // Cost visibility travels inside the response, not in the parameters, so it is added to the
    // parsed sample before the report is built.
    resp["verCostos"] = verCostos;
    const ReporteTabular reporte = construirReporteTabular(tipo, p, resp, QDateTime(QDate(2025, 3, 6), QTime(10, 30)));
    // The report is captured by copy, so the lambda does not depend on this function's local
    // variable.
    const QByteArray pdf = esperarPdfImpresion([reporte] { return generarPdfReporteAlmacen(reporte); });
    return galeriaPdfImpresion(reporte.titulo, pdf);
}

// The totals are written by hand and must follow the rows: units are 1250 - 2 + 12.5 + 0 = 1260.5,
// and sale value is 1875 - 1.8 + 23625 + 0 = 25498.2. The rows cover negative, fractional and zero
// stock, a long name and a very large cost.
const char* const kInventarioMuestra = R"({"filas":[
  {"nombreDepartamento":"TORNILLERÍA","sku":"TOR-1/4","nombreArticulo":"Tornillo hexagonal 1/4 x 2 pulgadas galvanizado","stock":1250,"precioCompra":0.85,"valorCosto":1062.5,"precioVenta":1.5,"valorVenta":1875},
  {"nombreDepartamento":"TORNILLERÍA","sku":"TUE-1/4","nombreArticulo":"Tuerca hexagonal 1/4","stock":-2,"precioCompra":0.4,"valorCosto":-0.8,"precioVenta":0.9,"valorVenta":-1.8},
  {"nombreDepartamento":"PINTURA","sku":"PIN-BL-19","nombreArticulo":"Pintura vinílica blanca 19 L","stock":12.5,"precioCompra":1234567.89,"valorCosto":15432098.63,"precioVenta":1890,"valorVenta":23625},
  {"nombreDepartamento":"PINTURA","sku":"BRO-4","nombreArticulo":"Brocha de 4 pulgadas","stock":0,"precioCompra":38,"valorCosto":0,"precioVenta":65,"valorVenta":0}],
  "totales":{"articulos":4,"unidades":1260.5,"valorCosto":15433160.33,"valorVenta":25498.2}})";

// Stock stays in these rows although the capture asks for a blind count; that choice is passed
// separately through conteoCiego.
const char* const kHojaMuestra = R"({"filas":[
  {"ubicacion":"A-01","sku":"TOR-1/4","nombreArticulo":"Tornillo hexagonal 1/4 x 2 pulgadas galvanizado","stock":1250},
  {"ubicacion":"A-02","sku":"TUE-1/4","nombreArticulo":"Tuerca hexagonal 1/4","stock":-2},
  {"ubicacion":"B-10","sku":"PIN-BL-19","nombreArticulo":"Pintura vinílica blanca 19 L","stock":12.5}]})";

} // namespace

// The state varies by entry: the count sheet shows a last report, the stock-at-date one is
// running, and the other four are normal.
NUVRA_CAPTURA(almacenReportesInventario,
              {"almacen-reportes-inventario", [] { return reportesAlmacenGaleria(T::inventarioGeneral, E::normal); }, {}, 1000})
NUVRA_CAPTURA(almacenReportesVentas,
              {"almacen-reportes-ventas", [] { return reportesAlmacenGaleria(T::ventasPeriodo, E::normal); }, {}, 1100})
NUVRA_CAPTURA(almacenReportesTop,
              {"almacen-reportes-mas-vendidos", [] { return reportesAlmacenGaleria(T::masVendidos, E::normal); }, {}, 1000})
NUVRA_CAPTURA(almacenReportesIngresos,
              {"almacen-reportes-ingresos", [] { return reportesAlmacenGaleria(T::ingresos, E::normal); }, {}, 1100})
NUVRA_CAPTURA(almacenReportesHoja,
              {"almacen-reportes-hoja-conteo", [] { return reportesAlmacenGaleria(T::hojaConteo, E::ultimo); }, {}, 1000})
NUVRA_CAPTURA(almacenReportesAFecha,
              {"almacen-reportes-a-fecha", [] { return reportesAlmacenGaleria(T::existenciasAFecha, E::corriendo); }, {}, 1000})
NUVRA_CAPTURA(almacenReportePdfInventario,
              {"almacen-reporte-pdf-inventario",
               [] { return pdfReporteAlmacenGaleria(T::inventarioGeneral, kInventarioMuestra, true, false); }, {}, 900, {1280}})
NUVRA_CAPTURA(almacenReportePdfHoja,
              {"almacen-reporte-pdf-hoja-conteo",
               [] { return pdfReporteAlmacenGaleria(T::hojaConteo, kHojaMuestra, false, true); }, {}, 900, {1280}})
