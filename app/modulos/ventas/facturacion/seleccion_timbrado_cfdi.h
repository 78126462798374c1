#pragma once

#include <QString>

namespace nuvra {

// Lo que el usuario eligió en la revisión previa al timbrado.
struct SeleccionTimbradoCfdi {
    // Vacío: timbrar con lo demás; "catalogo" o "publico": antes cambiar el receptor (y
    // entonces lo demás va vacío).
    QString opcionReceptor;
    QString metodoPagoSat;
    QString formaPagoSat;
    QString usoCfdi;
    // Como lo espera el servidor; vacío cuando la venta ya trae tasa de IVA.
    QString modoIva;

    bool operator==(const SeleccionTimbradoCfdi&) const = default;
};

} // namespace nuvra
