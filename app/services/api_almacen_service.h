#pragma once

#include "models/almacen_models.h"
#include "services/api_cliente_base.h"

#include <QHash>
#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Cliente del almacén: conteos, ajustes, kardex, devoluciones a proveedor, series,
// reportes y la bandera de existencias con decimales. El ajuste, el conteo completo y la
// devolución se guardan en el equipo cuando no hay red, con sus cambios de existencias.
class ApiAlmacenService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiAlmacenService();

    QCoro::Task<QList<ConteoResumen>> obtenerConteos();
    QCoro::Task<ConteoDetalle> obtenerConteo(qint64 idConteo);
    QCoro::Task<qint64> crearConteo(std::optional<qint64> idDepartamento, QString observaciones,
                                    QString idempotencyKey);
    QCoro::Task<double> registrarConteoLinea(qint64 idConteo, qint64 idArticulo, double stockContado);
    QCoro::Task<qint64> cerrarConteo(qint64 idConteo, QString idempotencyKey);
    QCoro::Task<qint64> registrarConteoCompleto(qint64 idConteo, Json lineas, QString descripcion = {});
    // `delta` se manda tal cual (entero o decimal).
    QCoro::Task<ResultadoAjusteStock> ajustarStock(qint64 idArticulo, Json delta, QString motivo, QString nota,
                                                   QString descripcion, QString idempotencyKey);
    QCoro::Task<QList<MovimientoInventario>> obtenerMovimientos(qint64 idArticulo, QString fechaDesde,
                                                                QString fechaHasta);
    QCoro::Task<QList<DevolucionProveedor>> obtenerDevoluciones(QString fechaDesde, QString fechaHasta);
    QCoro::Task<DevolucionProveedor> obtenerDevolucion(qint64 idDevolucion);
    QCoro::Task<DevolucionProveedor> crearDevolucion(qint64 idProveedor, QString motivo, QString referencia,
                                                     bool aplicarADeuda, bool permitirNegativo,
                                                     QList<DevolucionLineaCaptura> lineas, QString idempotencyKey);
    QCoro::Task<QList<SerieArticulo>> buscarSeries(QString texto);
    QCoro::Task<ResultadoRegistroSeries> registrarSeries(qint64 idArticulo, QStringList series,
                                                         std::optional<qint64> idIngresoMercancia,
                                                         qint64 mesesGarantia, QString nota, QString idempotencyKey);
    QCoro::Task<SerieArticulo> actualizarSerie(qint64 idSerie, QString estado);
    QCoro::Task<> venderSeries(qint64 idArticulo, QString folio, QStringList series, qint64 mesesGarantia);
    QCoro::Task<Json> obtenerReporte(QString tipo, Json filtros);

    // La bandera es de la empresa: se guarda por empresa, así un cambio de empresa no
    // hereda la de la anterior.
    QCoro::Task<bool> stockDecimalActivo();

private:
    QHash<qint64, bool> stockDecimal_;
};

} // namespace nuvra
