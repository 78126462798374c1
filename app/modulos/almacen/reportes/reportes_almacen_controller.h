#pragma once

#include "marco/controlador.h"
#include "models/departamento.h"
#include "models/proveedor.h"
#include "modulos/almacen/models/reporte_tabular.h"
#include "modulos/almacen/reportes/reportes_almacen_definiciones.h"

#include <QDateTime>
#include <QList>
#include <QProperty>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiAlmacenService;

// Los reportes del almacén: el tipo y sus filtros viven lo que vive la ruta; cada salida
// vuelve a pedir el reporte al servidor.
class ReportesAlmacenController : public Controlador {
    Q_OBJECT
public:
    ReportesAlmacenController();

    void onInit() override;

    QProperty<TipoReporteAlmacen> tipo{TipoReporteAlmacen::inventarioGeneral};
    QProperty<QDateTime> desde;
    QProperty<QDateTime> hasta;
    QProperty<QDateTime> fecha;
    QProperty<std::optional<qint64>> idDepartamento;
    QProperty<std::optional<qint64>> idProveedor;
    QProperty<QString> agrupar{QStringLiteral("articulo")};
    QProperty<int> top{50};
    QProperty<bool> detalle{false};
    QProperty<bool> conteoCiego{true};
    QProperty<bool> generando{false};
    QProperty<QList<Departamento>> departamentos;
    QProperty<QList<Proveedor>> proveedores;
    QProperty<std::optional<ReporteTabular>> ultimo;

    bool puedeVerCostos() const;
    QList<TipoReporteAlmacen> tiposDisponibles() const;
    ParametrosReporte parametros() const;
    void elegirTipo(TipoReporteAlmacen nuevo);
    std::optional<QString> validar() const;
    QCoro::Task<> generar(SalidaReporte salida);
    QCoro::Task<> cargarCatalogos();
    void regresar();

private:
    // La consulta, el armado del reporte y su salida (PDF, compartir o CSV).
    QCoro::Task<> generar_(TipoReporteAlmacen t, ParametrosReporte p, SalidaReporte salida);
    ApiAlmacenService& api_;
};

// "Último: existencias bajo stock · 37 renglones".
QString textoUltimoReporteAlmacen(const ReporteTabular& r);

} // namespace nuvra
