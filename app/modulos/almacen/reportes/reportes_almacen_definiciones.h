#pragma once

#include "marco/json/json_fwd.h"
#include "modulos/almacen/models/reporte_tabular.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace nuvra {

class AppCapacidades;

enum class FiltroReporte { rango, fecha, departamento, proveedor, agrupar, top, detalle, conteoCiego };

enum class SalidaReporte { verPdf, compartirPdf, csv };

// Los trece reportes fijos del almacén, en el orden en que se ofrecen.
enum class TipoReporteAlmacen {
    inventarioGeneral,
    existenciasValorizadas,
    bajoStock,
    sinExistencia,
    ventasPeriodo,
    utilidad,
    masVendidos,
    sinMovimiento,
    ingresos,
    hojaConteo,
    existenciasAFecha,
    rotacion,
    historialPrecios,
};

struct DefinicionTipoReporte {
    TipoReporteAlmacen tipo = TipoReporteAlmacen::inventarioGeneral;
    QString clave;
    QString titulo;
    QString descripcion;
    // Recurso de ícono del selector.
    QString icono;
    // Último segmento de la ruta del servidor.
    QString ruta;
    QList<FiltroReporte> filtros;
    bool requiereCostos = false;

    bool tieneFiltro(FiltroReporte f) const { return filtros.contains(f); }
};

const QList<DefinicionTipoReporte>& catalogoReportesAlmacen();
const DefinicionTipoReporte& definicionReporte(TipoReporteAlmacen tipo);
// Recortada y en minúsculas, contra cada `clave`.
std::optional<TipoReporteAlmacen> tipoReporteDesdeClave(const std::optional<QString>& clave);

struct ParametrosReporte {
    QDateTime desde;
    QDateTime hasta;
    QDateTime fecha;
    std::optional<qint64> idDepartamento;
    QString nombreDepartamento;
    std::optional<qint64> idProveedor;
    QString nombreProveedor;
    QString agrupar = QStringLiteral("articulo");
    int top = 50;
    bool detalle = false;
    bool conteoCiego = true;
};

// Quien ve costos: "acc.reportes.utilidad" o, si no, "campo.articulos.precio_compra".
bool puedeVerCostosReportes(const AppCapacidades& capacidades);
QList<TipoReporteAlmacen> tiposReporteDisponibles(bool puedeVerCostos);

// La consulta del servidor, en el orden de siempre.
QList<QPair<QString, QVariant>> queryReporte(TipoReporteAlmacen tipo, const ParametrosReporte& p);
Json queryReporteJson(TipoReporteAlmacen tipo, const ParametrosReporte& p);
QStringList filtrosTextoReporte(TipoReporteAlmacen tipo, const ParametrosReporte& p);
// "20250307".
QString slugFechaReporte(const QDateTime& fecha);
// El mensaje del periodo inválido, solo para los reportes con periodo.
std::optional<QString> validarPeriodoReporte(TipoReporteAlmacen tipo, const ParametrosReporte& p);

// `ahora` da el nombre de los reportes del stock presente.
ReporteTabular construirReporteTabular(TipoReporteAlmacen tipo, const ParametrosReporte& p, const Json& respuesta,
                                       const QDateTime& ahora);

QList<FilaReporte> filasReporteAlmacen(const Json* valor);
QString dineroReporteAlmacen(const Json* valor);

} // namespace nuvra
