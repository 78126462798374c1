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
    // Multiparte: nunca se guarda sin conexión. Sale anotado en el diario con sus campos y su
    // comprobante (hasta kMaximoComprobanteEnEquipo): sin respuesta queda en duda y la siguiente
    // sincronización lo repite con la misma clave, así el servidor registra un solo abono.
    QCoro::Task<CintaCxp> abonar(TipoTitularCxp tipo, qint64 idTitular, double monto, QString metodoPago,
                                 QString fuente, QString nota, std::optional<QString> nombreGrupo,
                                 std::optional<ComprobanteArchivo> comprobante, QString idempotencyKey,
                                 OpcionesEnvio envio = {});
    // Un comprobante más grande no se copia al equipo: el abono sale sin nota en el diario.
    static constexpr qsizetype kMaximoComprobanteEnEquipo = qsizetype(8) * 1024 * 1024;
    // La repetición de un abono que quedó en duda: la fila "abono_cinta" del outbox.
    QCoro::Task<CintaCxp> repetirAbono(Json payload, OpcionesEnvio envio);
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
