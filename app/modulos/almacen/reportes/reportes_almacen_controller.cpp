/*
 * Holds the filters of the warehouse reports and takes the chosen report from request to output.
 * generar checks the period, raises the busy flag and awaits generar_, which asks the server,
 * builds the table through enSegundoPlano and opens, shares or exports it. Type and filters are
 * copied when a run starts, so edits made meanwhile don't alter it.
 */
#include "modulos/almacen/reportes/reportes_almacen_controller.h"

#include "core/navigation/app_nav.h"
#include "core/ui/app_snackbar.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "marco/segundo_plano.h"
#include "modulos/almacen/compartido/piezas_almacen.h"
#include "modulos/almacen/services/csv_reporte_almacen.h"
#include "modulos/almacen/services/pdf_reporte_almacen_base.h"
#include "services/api_almacen_service.h"
#include "services/api_departamento_service.h"
#include "services/api_proveedor_service.h"
#include "services/capacidades_service.h"

#include <QPointer>

namespace nuvra {

ReportesAlmacenController::ReportesAlmacenController()
    : api_(buscar<ApiAlmacenService>()) {
    // The clock is read once so the three defaults agree. On 7 March at 16:05 the period runs from
    // 1 March 00:00 to that moment, and the single date falls on 6 March.
    const QDateTime ahoraMismo = ahora();
    desde = QDateTime(QDate(ahoraMismo.date().year(), ahoraMismo.date().month(), 1), QTime(0, 0));
    hasta = ahoraMismo;
    fecha = ahoraMismo.addSecs(-24 * 3600);
}

void ReportesAlmacenController::onInit() {
    Controlador::onInit();
    if (auto* nav = Navegador::actual()) {
        const auto parametrosRuta = nav->parametros();
        if (parametrosRuta.contains(QStringLiteral("reporte"))) {
            const auto elegido = tipoReporteDesdeClave(parametrosRuta.value(QStringLiteral("reporte")));
            // A report named in the route is taken only if it is among the available types; an
            // unknown key or one that needs cost rights leaves the default type.
            if (elegido && tiposDisponibles().contains(*elegido)) tipo = *elegido;
        }
    }
    lanzar(cargarCatalogos(), QStringLiteral("Reportes de almacén"));
}

QCoro::Task<> ReportesAlmacenController::cargarCatalogos() {
    // Sin departamentos o sin proveedores el filtro ofrece solo "Todos".
    auto peticionDepartamentos = buscar<ApiDepartamentoService>().obtenerDepartamentos();
    // The task sits in a local, so it lives in the coroutine until the wait ends. Suppliers are
    // requested only after this answer, and a failure here doesn't stop them.
    auto listaDepartamentos = co_await intentar(peticionDepartamentos);
    if (listaDepartamentos) departamentos = std::move(*listaDepartamentos);
    auto peticionProveedores = buscar<ApiProveedorService>().obtenerProveedores();
    auto listaProveedores = co_await intentar(peticionProveedores);
    if (listaProveedores) proveedores = std::move(*listaProveedores);
}

bool ReportesAlmacenController::puedeVerCostos() const {
    return puedeVerCostosReportes(CapacidadesService::deSesion());
}

QList<TipoReporteAlmacen> ReportesAlmacenController::tiposDisponibles() const {
    return tiposReporteDisponibles(puedeVerCostos());
}

ParametrosReporte ReportesAlmacenController::parametros() const {
    ParametrosReporte p;
    p.desde = desde.value();
    p.hasta = hasta.value();
    p.fecha = fecha.value();
    p.idDepartamento = idDepartamento.value();
    // The name is looked up in the loaded list. If the list is empty or lacks the id, the id still
    // travels but no name is filled in.
    if (p.idDepartamento)
        for (const Departamento& d : departamentos.value())
            if (d.idDepartamento == p.idDepartamento) p.nombreDepartamento = d.nombreDepartamento;
    p.idProveedor = idProveedor.value();
    if (p.idProveedor)
        for (const Proveedor& pr : proveedores.value())
            if (pr.idProveedor == p.idProveedor) p.nombreProveedor = pr.nombreProveedor;
    p.agrupar = agrupar.value();
    p.top = top.value();
    p.detalle = detalle.value();
    p.conteoCiego = conteoCiego.value();
    return p;
}

void ReportesAlmacenController::elegirTipo(TipoReporteAlmacen nuevo) {
    ultimo = std::nullopt;
    // La utilidad no se agrupa por día.
    if (nuevo == TipoReporteAlmacen::utilidad && agrupar.value() == QStringLiteral("dia"))
        agrupar = QStringLiteral("articulo");
    // Set last, so whatever watches the type already finds the previous result cleared and a
    // grouping that suits the new type.
    tipo = nuevo;
}

std::optional<QString> ReportesAlmacenController::validar() const {
    return validarPeriodoReporte(tipo.value(), parametros());
}

QCoro::Task<> ReportesAlmacenController::generar(SalidaReporte salida) {
    // A call made during a run returns at once. Nothing suspends between this test and raising the
    // flag, so two calls on the same thread can't both get through.
    if (generando.value()) co_return;
    if (const auto mensaje = validar()) {
        AppSnackbar::validacion(*mensaje);
        co_return;
    }
    generando = true;
    auto generacion = generar_(tipo.value(), parametros(), salida);
    const auto generado = co_await intentar(generacion);
    if (!generado) avisarFallaAlmacen(generado, QStringLiteral("No se pudo generar el reporte: "));
    // Runs after success and failure alike. An early return added after the flag is raised would
    // leave it up and block later runs.
    generando = false;
}

// Type and parameters come by value because the coroutine goes on after its caller's temporaries
// are gone.
QCoro::Task<> ReportesAlmacenController::generar_(TipoReporteAlmacen t, ParametrosReporte p,
                                                  SalidaReporte salida) {
    const QString ruta = definicionReporte(t).ruta;
    const Json consulta = queryReporteJson(t, p);
    auto peticion = api_.obtenerReporte(ruta, consulta);
    Json respuesta = co_await std::move(peticion);
    const QDateTime momento = ahora();
    // The lambda owns copies of what it needs and touches no member, so the background work shares
    // nothing with the controller.
    auto armar = [t, p, respuesta = std::move(respuesta), momento] {
        return construirReporteTabular(t, p, respuesta, momento);
    };
    auto trabajo = enSegundoPlano(std::move(armar));
    ReporteTabular reporte = co_await std::move(trabajo);
    // Stored before the output step, so the report stays recorded even if opening, sharing or
    // saving it fails.
    ultimo = reporte;
    if (salida == SalidaReporte::verPdf) {
        auto apertura = abrirPdfReporteAlmacen(reporte);
        co_await std::move(apertura);
    } else if (salida == SalidaReporte::compartirPdf) {
        auto compartir = compartirPdfReporteAlmacen(reporte);
        co_await std::move(compartir);
    } else {
        auto exportacion = exportarCsvReporte(reporte);
        const QString archivo = co_await std::move(exportacion);
        if (!archivo.isEmpty())
            AppSnackbar::exito(QStringLiteral("Guardado en ") + archivo, QStringLiteral("Excel (CSV)"));
    }
}

void ReportesAlmacenController::regresar() {
    AppNav::popRouteOrFallback({QVariant(), QStringLiteral("/menu-almacen"), false});
}

QString textoUltimoReporteAlmacen(const ReporteTabular& r) {
    // The count spans the report's tables: 5 department rows and 120 detail rows read as 125.
    return QStringLiteral("Último: ") + r.titulo.toLower() + QLatin1Char(' ') + r.subtitulo.toLower() +
           QStringLiteral(" · ") + QString::number(r.totalFilas()) + QStringLiteral(" renglones");
}

} // namespace nuvra
