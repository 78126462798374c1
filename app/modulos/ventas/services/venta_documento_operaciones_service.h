#pragma once

#include "marco/controlador.h"
#include "marco/resultado.h"
#include "marco/trabajo_comprometido.h"
#include "models/venta_documento.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiVentasService;

struct DatosCrearOActualizarCotizacion {
    bool esEdicion = false;
    QString descripcion{};
    QString formaPago{};
    std::optional<qint64> idCliente{};
    std::optional<qint64> idCotizacion{};
    double descuentoMonto = 0;
    double ivaPorcentaje = 0;
    QList<VentaLinea> items{};
    QString nombreCliente{};
    QString notas{};
    std::optional<qint64> idCotizacionOrigen{};
    // El "Idempotency-Key" del alta.
    std::optional<QString> idempotencyKeyCrear{};
    // El UUID del alta; sin él (o si no es un UUID) se hace uno nuevo. Un reintento del
    // mismo documento manda el del primer intento.
    std::optional<QString> uuid{};
};

struct DatosConfirmarCotizacion {
    qint64 idVenta = 0;
    QString folioPago{};
    QString formaPago{};
    QString formaPagoSat{};
    std::optional<qint64> idCliente{};
    QString idempotencyKey{};
    QString nombreCliente{};
    QString terminacionTarjeta{};
    QString tipoCobro{};
    // La copia que tiene el editor de la cotización del servidor; solo hace falta para
    // dejar la confirmación en cola cuando no hay red.
    std::optional<VentaDocumento> documento{};
};

struct DatosVentaConfirmada {
    QString descripcion{};
    QString folioPago{};
    QString formaPago{};
    QString formaPagoSat{};
    std::optional<qint64> idCliente{};
    double descuentoMonto = 0;
    double ivaPorcentaje = 0;
    std::optional<qint64> idCotizacionOrigen{};
    // Recibe el id de la cotización recién creada y da el "Idempotency-Key" de su confirmación.
    std::function<QString(qint64)> claveConfirmar{};
    std::optional<QString> idempotencyKeyCrear{};
    QList<VentaLinea> items{};
    QString nombreCliente{};
    QString notas{};
    QString terminacionTarjeta{};
    QString tipoCobro{};
    // Como en DatosCrearOActualizarCotizacion.
    std::optional<QString> uuid{};
};

// El único lugar donde se escriben documentos de venta: cotizar, confirmar, vender de una
// vez, cancelar, leer el ticket completo y rehacer el detalle de una venta a crédito. Cada
// operación va al cliente de ventas; sin red (o si la petición falla por falta de red) cae
// a la base local, para poder vender sin conexión. Solo decide a dónde va la escritura: lo
// que se escribe lo arma quien llama. No guarda estado entre llamadas.
//
// Las fallas propias son ErrorHttp de clase desconocida sobre "/ventas/offline" (o la ruta
// del detalle de crédito) con la frase para el usuario.
//
// Cotizar, confirmar y vender de una vez dan su desenlace como valor: el documento (también el
// que quedó en el equipo, con su id negativo), lo que la cola guardó para después, o la falla
// que decide si la venta cae al equipo.
class VentaDocumentoOperacionesService : public Controlador {
    Q_OBJECT
public:
    // Toma el cliente de ventas registrado.
    VentaDocumentoOperacionesService();
    explicit VentaDocumentoOperacionesService(ApiVentasService& ventas, QObject* parent = nullptr);

    [[nodiscard]] QCoro::Task<Resultado<VentaDocumento>>
    crearOActualizarCotizacion(DatosCrearOActualizarCotizacion datos);
    [[nodiscard]] QCoro::Task<Resultado<VentaDocumento>> confirmarCotizacion(DatosConfirmarCotizacion datos);
    [[nodiscard]] QCoro::Task<Resultado<VentaDocumento>> crearVentaConfirmada(DatosVentaConfirmada datos);
    // Un id negativo (documento hecho sin red) siempre termina en OperacionGuardadaOffline.
    QCoro::Task<VentaDocumento> cancelarDocumento(qint64 idVenta);
    QCoro::Task<VentaTicket> obtenerTicketHidratado(qint64 idVenta);
    // Solo en línea; nunca se guarda en el equipo.
    QCoro::Task<VentaDocumento> actualizarDetalleCredito(qint64 idVenta, QString idempotencyKey,
                                                         QList<VentaLinea> items, QString notas,
                                                         double descuentoMonto, double ivaPorcentaje);

private:
    // Hay conectividad y base local registradas, no hay red y la base está abierta. Se mira
    // antes de hacer la petición.
    static bool usarOffline_();
    static QCoro::Task<std::optional<QString>> clienteLocalIdSiAplica_(std::optional<qint64> idCliente);
    // Confirma la cotización recién creada de una venta de una vez con su clave (la que la
    // respuesta del alta ya dejó en el diario).
    QCoro::Task<VentaDocumento> confirmarCotizacionCreada_(const DatosVentaConfirmada& d, VentaDocumento cotizacion,
                                                           QString claveConfirmacion, IdentidadSesion dueno);

    ApiVentasService& ventas_;
};

} // namespace nuvra
