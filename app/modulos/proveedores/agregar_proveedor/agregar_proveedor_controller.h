#pragma once

#include "core/network/claves_en_duda.h"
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

    // La "Idempotency-Key" del alta: "proveedor", nombre|teléfono|contacto|deuda y la hora, en
    // la forma segura de la cabecera; la del intento anterior mientras no se sepa si llegó.
    QString idempotencyKey(const Proveedor& proveedor);

private:
    void volverAlMenu_();

    ApiProveedorService& api_;
    ClavesEnDuda claves_;
};

} // namespace nuvra
