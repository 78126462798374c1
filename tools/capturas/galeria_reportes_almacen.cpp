// La pantalla de reportes del almacén con cada juego de filtros, corriendo y con el último
// reporte nombrado.

#include "core/auth/app_capacidades.h"
#include "galeria.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "modulos/almacen/reportes/reportes_almacen_binding.h"
#include "modulos/almacen/reportes/reportes_almacen_controller.h"
#include "modulos/almacen/reportes/reportes_almacen_pantalla.h"
#include "services/api_almacen_service.h"
#include "services/capacidades_service.h"

#include <QWidget>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

enum class EstadoGaleriaReportes { normal, corriendo, ultimo };

QWidget* reportesAlmacenGaleria(TipoReporteAlmacen tipo, EstadoGaleriaReportes estado) {
    auto& r = Registro::instancia();
    if (!r.registrado<ApiAlmacenService>()) r.crear<ApiAlmacenService>();
    r.quitar<CapacidadesService>(QString(), true);
    AppCapacidades::Datos d;
    d.rol = QStringLiteral("ADMINISTRADOR");
    r.crear<CapacidadesService>().capacidades = AppCapacidades(d);
    r.quitar<ReportesAlmacenController>(QString(), true);
    ReportesAlmacenBinding().dependencies();
    auto& c = buscar<ReportesAlmacenController>();
    c.departamentos = QList<Departamento>{Departamento{7, QStringLiteral("Tornillería"), QStringLiteral("N"), {}}};
    c.elegirTipo(tipo);
    c.idDepartamento = 7;
    if (estado == EstadoGaleriaReportes::corriendo) c.generando = true;
    if (estado == EstadoGaleriaReportes::ultimo) {
        const Json resp = json::parsear(QStringLiteral(R"({"filas":[{"sku":"A1"},{"sku":"B2"}]})")).value_or(Json::object());
        c.ultimo = construirReporteTabular(tipo, c.parametros(), resp, QDateTime::currentDateTime());
    }
    auto* p = new ReportesAlmacenPantalla;
    QObject::connect(p, &QObject::destroyed, [] {
        Registro::instancia().quitar<ReportesAlmacenController>(QString(), true);
        Registro::instancia().quitar<CapacidadesService>(QString(), true);
    });
    return p;
}

using T = TipoReporteAlmacen;
using E = EstadoGaleriaReportes;

} // namespace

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
