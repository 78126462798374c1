#pragma once

#include "core/network/claves_en_duda.h"
#include "models/cuenta_cxp.h"
#include "services/api_cliente_base.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Cliente de las deudas del propio negocio con proveedores y otros acreedores. Cada
// cambio de una cinta contesta con la cinta completa ya actualizada.
class ApiCuentasCxpService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiCuentasCxpService();

    QCoro::Task<ResumenCxp> resumen();
    QCoro::Task<CintaCxp> cinta(TipoTitularCxp tipo, qint64 idTitular);
    QCoro::Task<CintaCxp> crearGrupo(TipoTitularCxp tipo, qint64 idTitular, QString nombreGrupo);
    // Con `quitarFecha` la fecha de vencimiento se borra y la dada no cuenta.
    QCoro::Task<CintaCxp> actualizarGrupo(qint64 idCuentaCxp,
                                          std::optional<QString> nombreGrupo = std::nullopt,
                                          std::optional<QString> fechaVencimiento = std::nullopt,
                                          bool quitarFecha = false);
    QCoro::Task<CintaCxp> agregarRenglon(TipoTitularCxp tipo, qint64 idTitular, QString nombreGrupo,
                                         QString textoCaptura, QString concepto, double monto);
    QCoro::Task<CintaCxp> editarRenglon(qint64 idMovimiento, QString textoCaptura, QString concepto,
                                        double monto);
    QCoro::Task<CintaCxp> ocultarRenglon(qint64 idMovimiento);
    // Multiparte: nunca se guarda sin conexión.
    QCoro::Task<CintaCxp> abonar(TipoTitularCxp tipo, qint64 idTitular, double monto, QString metodoPago,
                                 QString fuente, QString nota, std::optional<QString> nombreGrupo,
                                 std::optional<ComprobanteArchivo> comprobante, QString idempotencyKey);
    QCoro::Task<CintaCxp> anularPago(qint64 idPago);
    QCoro::Task<PaginaHistorialCxp> historial(ClaseHistorialCxp clase = ClaseHistorialCxp::todo,
                                              QString busqueda = {},
                                              std::optional<qint64> antesDe = std::nullopt);
    QCoro::Task<QList<AcreedorCxp>> acreedores();
    QCoro::Task<AcreedorCxp> crearAcreedor(QString nombre, QString notas, QString telefono);
    QCoro::Task<> ocultarAcreedor(qint64 idAcreedor);

private:
    // Las claves de las altas cuyo envío quedó sin respuesta: el reintento lleva la misma.
    ClavesEnDuda claves_;
};

} // namespace nuvra
