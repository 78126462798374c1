#pragma once

#include "core/network/claves_en_duda.h"
#include "marco/controlador.h"
#include "models/venta_documento.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <QVariant>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class TextoEditable;

// Los pagos de una venta: su saldo y sus movimientos, registrar un abono, eliminarlo,
// sus comprobantes y el complemento de pago (CFDI P) de cada movimiento. Toda acción se
// niega mientras otra corre (`cargando`).
class AbonosVentaController : public Controlador {
    Q_OBJECT
public:
    AbonosVentaController();
    ~AbonosVentaController() override;

    void onInit() override;
    void onClose() override;

    QProperty<bool> cargando{false};
    QProperty<std::optional<qint64>> idVenta;
    QProperty<std::optional<VentaDocumento>> venta;
    QProperty<std::optional<VentaTicket>> ticket;
    QProperty<QList<VentaAbono>> abonos;
    QProperty<QString> metodoPago{QStringLiteral("EFECTIVO")};
    TextoEditable& montoCtrl() { return *monto_; }
    TextoEditable& notaCtrl() { return *nota_; }

    QCoro::Task<> cargarDatos(qint64 idVenta);
    QCoro::Task<> registrarAbono();
    QCoro::Task<> anularAbono(VentaAbono abono);
    QCoro::Task<> abrirComprobanteAbono(VentaAbono abono);
    QCoro::Task<> compartirComprobanteAbono(VentaAbono abono);
    QCoro::Task<> timbrarComplementoPago(VentaAbono abono);
    QCoro::Task<> cancelarComplementoPago(VentaAbono abono);

    // Solo {"idVenta": entero mayor que 0}.
    static std::optional<qint64> idVentaDeArgumentos(const QVariant& argumentos);
    // El monto capturado; nada cuando no se lee o no es mayor que 0.
    static std::optional<double> leerMontoAbono(const QString& texto);
    // "abono-" + venta + "-" + monto con su parte decimal + "-" + milisegundos.
    static QString claveAbono(qint64 idVenta, double monto, qint64 ms);
    // El UUID del complemento timbrado en la respuesta; vacío si no viene.
    static QString uuidComplementoDe(const Json& respuesta);

    // Las entradas del menú de un movimiento, en orden: (texto, valor).
    QList<std::pair<QString, QString>> accionesDe(const VentaAbono& abono) const;
    // Corre la acción del menú con ese valor.
    QCoro::Task<> ejecutarAccion(QString valor, VentaAbono abono);

private:
    struct DatosLeidos {
        VentaDocumento venta;
        VentaTicket ticket;
        QList<VentaAbono> abonos;
    };
    // La venta, su ticket y sus movimientos; falla con la primera lectura que falle.
    QCoro::Task<DatosLeidos> leerDatos_(qint64 idVenta);
    // El comprobante de un movimiento, abierto en el visor o compartido.
    QCoro::Task<> comprobante_(VentaAbono abono, bool compartir);
    QCoro::Task<> entregarComprobante_(VentaTicket ticket, VentaAbono abono, bool compartir);
    // Del permiso al envío de la cancelación de un complemento y la recarga; no apaga el indicador.
    QCoro::Task<> cancelarComplemento_(VentaAbono abono, qint64 idVenta);

    TextoEditable* monto_;
    TextoEditable* nota_;
    // Las claves de los abonos cuyo envío quedó sin respuesta: el mismo abono otra vez lleva la
    // misma y el servidor no lo registra dos veces.
    // Las mismas que las de la cobranza: el abono a una nota es la misma acción.
    ClavesEnDuda clavesAbono_ = ClavesEnDuda::deSesion(QStringLiteral("abono-venta"));
};

} // namespace nuvra
