/*
 * Flattens a Proveedor into one list row, and its field-by-field equality tells whether two rows
 * carry the same data.
 */
#pragma once

#include "models/proveedor.h"

#include <QString>

namespace nuvra {

// Un renglón de la lista de proveedores.
struct ListarProveedorItem {
    qint64 idProveedor = 0;
    QString nombreProveedor;
    QString telefonoProveedor;
    QString contactoProveedor;
    double deudaProveedor = 0;

    static ListarProveedorItem desdeProveedor(const Proveedor& proveedor) {
        // A supplier without an id gets 0, the same value a default-built row has.
        return {proveedor.idProveedor.value_or(0), proveedor.nombreProveedor, proveedor.telefonoProveedor,
                proveedor.contactoProveedor, proveedor.deudaProveedor};
    }

    bool operator==(const ListarProveedorItem&) const = default;
};

} // namespace nuvra
