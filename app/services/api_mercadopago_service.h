#pragma once

#include "modulos/mercadopago_config/models/mercadopago_models.h"
#include "services/api_cliente_base.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Con qué se liga un cobro aprobado: la venta, su folio y el abono (por su uuid o su id).
struct DatosAplicarCobro {
    std::optional<qint64> idVenta{};
    std::optional<QString> folio{};
    std::optional<QString> uuidAbono{};
    std::optional<qint64> idVentaAbono{};
};

struct ListaCobrosTerminal {
    QList<CobroTerminal> cobros;
    TotalesCobrosTerminal totales;
};

// Cliente de la terminal de tarjetas ("/mercadopago"). El programa nunca habla con
// Mercado Pago: el servidor guarda las credenciales, crea las órdenes en la terminal y
// recibe sus avisos. Nada de esta familia pasa por la cola sin conexión ni por la caché.
//
// Guarda la última configuración leída durante 120 s, por empresa: la de la empresa a la
// que se pidió, no la que esté activa cuando llega la respuesta, así un cambio de empresa a
// media lectura no deja las terminales de una puestas a la otra.
class ApiMercadoPagoService : public ApiClienteBase {
    Q_OBJECT
public:
    static constexpr qint64 vigenciaCacheMs = 120'000;

    ApiMercadoPagoService();
    // Otros límites (las pruebas de tiempo agotado).
    ApiMercadoPagoService(std::chrono::milliseconds limiteConexion,
                          std::chrono::milliseconds limiteRecepcion);

    // "mp-cobro-" / "mp-reembolso-" y un uuid nuevo.
    static QString nuevaClaveCobro();
    static QString nuevaClaveReembolso();
    // Dos decimales sobre el valor exacto del double (100.005 da 100.00).
    static double montoADosDecimales(double monto);

    // Siempre pregunta; la respuesta llena la caché. Sin "config": nada.
    QCoro::Task<std::optional<ConfigMercadoPago>> obtenerConfiguracion();
    // La de la caché mientras sirve; si no, pregunta, y si eso falla da lo último guardado
    // (de la edad o empresa que sea) o nada. Nunca falla.
    QCoro::Task<std::optional<ConfigMercadoPago>> obtenerConfiguracionCacheada();
    // Los textos van tal cual se dan: un campo sin retocar manda de vuelta su forma
    // enmascarada, que el servidor reconoce. Solo olvida la hora de la caché.
    QCoro::Task<std::optional<ConfigMercadoPago>>
    guardarConfiguracion(QString accessToken, bool activo, bool modoPrueba, QString webhookSecret);
    QCoro::Task<QList<TerminalMp>> buscarTerminales();
    QCoro::Task<> actualizarTerminal(QString terminalId, std::optional<QString> alias = std::nullopt,
                                     std::optional<bool> activo = std::nullopt);
    QCoro::Task<QString> cambiarModoTerminal(QString terminalId, QString modo);

    // Sin clave se hace una nueva. Quien repite un envío cuyo resultado no se supo pasa la
    // misma clave, y el servidor devuelve el cobro que ya hubiera creado.
    QCoro::Task<CobroTerminal> crearCobro(std::optional<qint64> idVenta, QString origen, QString terminalId,
                                          double monto, QString idempotencyKey = {});
    QCoro::Task<CobroTerminal> consultarCobro(qint64 idPagoTerminal, bool refrescar = false);
    QCoro::Task<CobroTerminal> cancelarCobro(qint64 idPagoTerminal);
    QCoro::Task<CobroTerminal> reembolsarCobro(qint64 idPagoTerminal, double monto,
                                               QString idempotencyKey = {});
    QCoro::Task<CobroTerminal> aplicarCobro(qint64 idPagoTerminal, DatosAplicarCobro datos = {});
    QCoro::Task<ListaCobrosTerminal> listarCobros(QString desde, QString hasta);

private:
    static std::optional<qint64> idEmpresaActiva_();

    std::optional<ConfigMercadoPago> config_;
    std::optional<QDateTime> leidaEn_;
    std::optional<qint64> idEmpresaConfig_;
};

} // namespace nuvra
