#pragma once

#include "core/network/claves_en_duda.h"
#include "models/ahorro.h"
#include "services/api_cliente_base.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Filtros del historial de ahorros; cada uno va solo cuando se da.
struct FiltrosHistorialAhorro {
    std::optional<qint64> idAhorro{};
    std::optional<QString> tipo{};
    std::optional<QString> fuente{};
    std::optional<QString> desde{};
    std::optional<QString> hasta{};
};

// Cliente de las cuentas de ahorro. Cada cambio de una cinta contesta con la cinta
// completa ya actualizada.
class ApiAhorrosService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiAhorrosService();

    QCoro::Task<ResumenAhorro> resumen();
    QCoro::Task<CintaAhorro> cinta(qint64 idAhorro);
    QCoro::Task<CintaAhorro> crearCuenta(Json cuenta);
    QCoro::Task<CintaAhorro> actualizarCuenta(qint64 idAhorro, Json cuenta);
    QCoro::Task<> ocultarCuenta(qint64 idAhorro);
    QCoro::Task<CintaAhorro> crearGrupo(qint64 idAhorro, QString nombreGrupo);
    QCoro::Task<CintaAhorro> renombrarGrupo(qint64 idGrupo, QString nombreGrupo);
    QCoro::Task<CintaAhorro> agregarRenglon(qint64 idAhorro, QString nombreGrupo, QString textoCaptura,
                                            QString concepto, double monto, QString fuente);
    QCoro::Task<CintaAhorro> editarRenglon(qint64 idMovimiento, QString textoCaptura, QString concepto, double monto,
                                           QString fuente);
    QCoro::Task<CintaAhorro> quitarRenglon(qint64 idMovimiento);
    QCoro::Task<CintaAhorro> anularOperacion(qint64 idOperacion);
    QCoro::Task<CintaAhorro> operacion(qint64 idAhorro, bool retiro, double monto, QString metodoPago, QString fuente,
                                       QString nota, std::optional<QString> nombreGrupo,
                                       std::optional<ComprobanteArchivo> comprobante, QString idempotencyKey);
    QCoro::Task<CintaAhorro> rendimiento(qint64 idAhorro, double monto, QString nota,
                                         std::optional<ComprobanteArchivo> comprobante, QString idempotencyKey);
    QCoro::Task<CintaAhorro> transferir(qint64 idAhorro, qint64 idAhorroDestino, double monto, QString nota,
                                        QString idempotencyKey);
    QCoro::Task<CintaAhorro> pagarDeuda(qint64 idAhorro, QString tipoTitular, qint64 idTitular, double monto,
                                        QString nota, QString idempotencyKey);
    QCoro::Task<PaginaHistorialAhorro> historial(FiltrosHistorialAhorro filtros = {},
                                                 std::optional<qint64> antesDe = std::nullopt);
    // Nunca falla: sin dato, nada.
    QCoro::Task<std::optional<double>> bolsaPersonal();

private:
    // Las claves de las altas cuyo envío quedó sin respuesta: el reintento lleva la misma.
    ClavesEnDuda claves_;
};

namespace api {
// La parte "comprobante" de una operación de ahorros o de cuentas por pagar. Un tipo con
// "/" que no es tipo MIME válido lanza ErrorFormato antes de mandar nada.
void agregarComprobante(FormularioMultiparte& f, const ComprobanteArchivo& comprobante);
} // namespace api

} // namespace nuvra
