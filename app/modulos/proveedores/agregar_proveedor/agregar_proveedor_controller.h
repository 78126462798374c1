#pragma once

#include "marco/controlador.h"
#include "modulos/proveedores/datos_proveedor_formulario.h"

#include <QProperty>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiProveedorService;

// El alta de un proveedor con sus datos de contacto y su deuda inicial. Al crearlo (o al
// quedar guardado para cuando vuelva la red) regresa al menú de proveedores sin dejar el
// formulario en el historial.
class AgregarProveedorController : public Controlador {
    Q_OBJECT
public:
    static inline const QString kRutaMenu = QStringLiteral("/menu-principal-proveedores");

    AgregarProveedorController();

    void onClose() override;

    CamposProveedor campos;
    QProperty<bool> guardando{false};

    QCoro::Task<> guardarProveedor();

    // "proveedor-" + nombre|teléfono|contacto|deuda + "-" + milisegundos.
    static QString idempotencyKey(const Proveedor& proveedor, qint64 milisegundos);

private:
    void volverAlMenu_();

    ApiProveedorService& api_;
};

} // namespace nuvra
