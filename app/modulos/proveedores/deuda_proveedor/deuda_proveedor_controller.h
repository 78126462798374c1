#pragma once

#include "core/network/claves_en_duda.h"
#include "marco/controlador.h"
#include "marco/texto_editable.h"
#include "models/proveedor.h"

#include <QList>
#include <QProperty>
#include <QVariant>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiProveedorService;

// La deuda con un proveedor: se fija a un total nuevo o se le resta un pago.
class DeudaProveedorController : public Controlador {
    Q_OBJECT
public:
    // Sin argumentos, los de la ruta abierta.
    explicit DeudaProveedorController(std::optional<QVariant> argumentos = std::nullopt,
                                      bool cargarAlIniciar = true);

    void onInit() override;
    void onClose() override;

    QProperty<bool> ocupado{false};
    QProperty<QList<Proveedor>> proveedores;
    QProperty<std::optional<Proveedor>> seleccionado;
    TextoEditable nuevaDeuda{QStringLiteral("0")};
    TextoEditable montoPago{QStringLiteral("0")};

    QCoro::Task<> cargarProveedores();
    void seleccionarProveedor(const Proveedor& proveedor);
    void seleccionarPorId(qint64 id);
    QCoro::Task<> ajustarDeuda();
    QCoro::Task<> registrarPago();

    // "pago-proveedor-" + id + "-" + monto + "-" + milisegundos.
    static QString idempotencyKeyPago(qint64 idProveedor, double monto, qint64 milisegundos);

private:
    // El id del proveedor elegido; sin él avisa y no da nada.
    std::optional<qint64> idElegido_() const;

    ApiProveedorService& api_;
    // Las claves de los pagos cuyo envío quedó sin respuesta: el mismo pago otra vez lleva la
    // misma y el servidor no lo registra dos veces.
    ClavesEnDuda clavesPago_ = ClavesEnDuda::deSesion(QStringLiteral("pago-proveedor"));
    // El proveedor que pidió la ruta; se usa en la primera carga y nunca más.
    std::optional<qint64> idPendiente_;
    bool cargarAlIniciar_;
};

} // namespace nuvra
